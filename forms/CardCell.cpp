/*
 * Holds, wraps and draws the single cells of a card and finds the box around a set of them. A cell
 * carries its text, rectangle, borders and layout flags; drawing works straight in the rectangle's
 * numbers, so the cell must already be in device units. Drawing puts down the borders first, then
 * asks for the text's lines and gives each an equal band of the height. Overlay printing skips the
 * borders and the cells not marked for it.
 */
#include "forms/CardCell.h"

#include "core/FileToolText.h"
#include "platform/GbkText.h"
#include "ui/PrintDC.h"

#include <QLatin1Char>
#include <QStringView>

#include <algorithm>

void CardCell::SetDefaults()
{
    *this = CardCell();
}

// Overwrites every field, so a reused cell keeps nothing of its former content. Without a look
// argument the text is plain, centred and included in overlay printing.
void CardCell::Set(const QString& text, const CardBounds& box, const CardBorders& borders, const CardCellLook& look)
{
    sText = text;
    nLeft = box.left;
    nTop = box.top;
    nRight = box.right;
    nBottom = box.bottom;
    nLeftBorder = borders.left;
    nTopBorder = borders.top;
    nRightBorder = borders.right;
    nBottomBorder = borders.bottom;
    bOverlay = look.overlay;
    arExtra = look.extra;
    nAlign = look.align;
    bPlainText = look.plainText;
}

void CardCell::MakeTitle(int height, const QString& text)
{
    // text may be this cell's own, which the defaults clear.
    const QString title = text;
    SetDefaults();
    sText = title;
    // nTop is 0 after the defaults, so the bottom equals the height. Left and right stay 0;
    // whoever places the title band must supply its width.
    nBottom = nTop + height;
    nLeftBorder = nTopBorder = nRightBorder = nBottomBorder = 0;
    bOverlay = 0;
    arExtra[0] = 0;
}

// Plain text is split at backslashes only. Other text also gets four leading spaces on each split
// line that lacks them, and is then cut to the width; the pieces that follow a cut are not
// indented.
QStringList CardCell::TextLines(int charsPerLine) const
{
    QStringList lines = sText.split(QLatin1Char('\\'));
    if (bPlainText) {
        return lines;
    }
    static const QString indent(4, QLatin1Char(' '));
    QStringList out;
    for (QString line : lines) {
        if (!line.startsWith(indent)) {
            line.prepend(indent);
        }
        // Cut at the first character boundary at or after n - 1 bytes, so a
        // two-byte character is never split; the rest goes on the next line.
        while (GbkLength(line) > charsPerLine) {
            const int cutBytes = std::max(1, charsPerLine - 1);
            QString head = GbkLeft(line, cutBytes);
            if (GbkLength(head) < cutBytes && head.size() < line.size()) {
                // Takes in the character that straddles the cut. With 10 bytes per line the cut is
                // at 9: four spaces and two Chinese characters fill 8, and the third is added
                // whole, giving 10.
                head = line.left(head.size() + GbkCharUnits(line, head.size()));
            }
            // An empty head would never shorten the line, so the loop ends and the rest goes out
            // as it is.
            if (head.isEmpty()) {
                break;
            }
            out.append(head);
            line = line.mid(head.size());
        }
        out.append(line);
    }
    return out;
}

void CardCell::Draw(PrintDC& dc, const LOGFONT& font, COLORREF colour, bool overlay) const
{
    // The overlay flag counts only on a printer; on the window borders and text are drawn
    // regardless.
    const bool overlayMode = overlay && dc.IsPrinting();
    if (overlayMode && !bOverlay) {
        return;
    }
    const int w = dc.IsPrinting() ? PrinterUnitsPerQuarterMm(dc.Device()) : 1;
    int textLeft = nLeft;
    int textTop = nTop;
    if (!overlayMode) {
        dc.SelectPen(w, 0x000000);
        if (nLeftBorder) {
            dc.MoveTo(nLeft, nTop);
            dc.LineTo(nLeft, nBottom);
            ++textLeft;
            if (nLeftBorder == 2) {
                dc.MoveTo(nLeft + w, nTop);
                dc.LineTo(nLeft + w, nBottom);
                ++textLeft;
            }
        }
        if (nTopBorder) {
            dc.MoveTo(nLeft, nTop);
            dc.LineTo(nRight, nTop);
            ++textTop;
            if (nTopBorder == 2) {
                dc.MoveTo(nLeft, nTop + w);
                dc.LineTo(nRight, nTop + w);
                ++textTop;
            }
        }
        if (nRightBorder) {
            dc.MoveTo(nRight, nTop);
            // Runs one pen width past the bottom so that the corner with the bottom line closes.
            // Second lines on the right and bottom lie outside the rectangle, those on the left
            // and top inside it.
            dc.LineTo(nRight, nBottom + w);
            if (nRightBorder == 2) {
                dc.MoveTo(nRight + w, nTop);
                dc.LineTo(nRight + w, nBottom + w);
            }
        }
        if (nBottomBorder) {
            dc.MoveTo(nLeft, nBottom);
            dc.LineTo(nRight + w, nBottom);
            if (nBottomBorder == 2) {
                dc.MoveTo(nLeft, nBottom + w);
                dc.LineTo(nRight + w, nBottom + w);
            }
        }
        dc.SelectPen(0, 0x000000);
    }
    if (sText.isEmpty()) {
        return;
    }

    const LOGFONT oldFont = dc.SelectFont(font);
    const unsigned oldAlign = dc.SetTextAlign(unsigned(nAlign));
    const COLORREF oldColour = dc.SetTextColor(colour);

    int x = (nLeft + nRight) / 2;
    if (nAlign == int(TA_LEFT)) {
        x = nLeft + 2 * w + 3;
    } else if (nAlign == int(TA_RIGHT)) {
        x = nRight - 5;
    }
    const QSize t = dc.GetTextExtent(QStringLiteral("T"));
    int n = t.width() > 0 ? (nRight - nLeft) / t.width() : 0;
    // Wrap width in characters, measured by the letter T. A cell 200 wide with a T of 8 gives 25,
    // less 4 is 21; below 6 it is fixed at 2.
    n = n >= 6 ? n - 4 : 2;
    const QStringList lines = TextLines(n);

    const int areaHeight = nBottom - textTop;
    const int inset = 2 * w - 2;
    const int count = int(lines.size());
    for (int i = 0; i < count; ++i) {
        // Each band edge is computed from the whole height, so rounding does not add up: a height
        // of 50 with 3 lines gives edges 0, 16, 33 and 50.
        const int bandTop = textTop + areaHeight * i / count;
        const int bandBottom = textTop + areaHeight * (i + 1) / count;
        const int y = bandTop + (bandBottom - bandTop - t.height()) / 2;
        // The opaque fill must not wipe out the borders. After a double left border the clip
        // starts at nLeft + 2w, just past the second line, on window and printer alike.
        const QRect clip = RectLTRB(textLeft + inset, bandTop + inset, nRight - inset, bandBottom);
        dc.ExtTextOut(x, y, ETO_CLIPPED | ETO_OPAQUE, clip, lines[i]);
    }

    dc.SetTextColor(oldColour);
    dc.SetTextAlign(oldAlign);
    dc.SelectFont(oldFont);
}

CardBounds CardCellArray::GetBounds() const
{
    if (isEmpty()) {
        return {};
    }
    CardBounds b{first().nLeft, first().nTop, first().nRight, first().nBottom};
    for (const CardCell& c : *this) {
        b.left = std::min(b.left, c.nLeft);
        b.top = std::min(b.top, c.nTop);
        b.right = std::max(b.right, c.nRight);
        b.bottom = std::max(b.bottom, c.nBottom);
    }
    return b;
}
