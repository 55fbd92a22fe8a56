/*
 * Lays out, paints, prints and edits a form with a title, notes, header blocks and a table of text
 * rows, on top of CLxFormView. RefreshFromDocument loads the definition and sets the row counts
 * and column widths. OnDraw has PrepareMetrics fix the geometry of one paint, which GetRowY,
 * GetColumnTextX and GetVisibleRowCount hand out while m_painting is set. The editing commands
 * come from the commands mapped in the constructor or from the key table; those that write to many
 * cells check each value first and report refusals after the loop. Find and replace work within
 * the selected block of cells or, without one, the whole table.
 */
#include "forms/CSecondView.h"

#include "core/FileToolText.h"
#include "core/InputValidation.h"
#include "core/TextHelpers.h"
#include "forms/FindReplaceDialog.h"
#include "forms/FormNote.h"
#include "platform/GbkText.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "ui/CPrintInfo.h"
#include "ui/PrintDC.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

const QString kText = QStringLiteral("TEXT");

bool IsHeadOrFoot(QStringView area)
{
    // TAIL counts as a foot area here; GetColumnTextX passes it to the base class under the name
    // FOOT.
    return area == u"HEAD" || area == u"FOOT" || area == u"TAIL";
}

// Keys of the editing commands; each runs only while its command is enabled.
struct KeyCommand {
    int key;
    Qt::KeyboardModifiers modifiers;
    int command;
};

// keyPressEvent compares the modifiers exactly, so Ctrl+Shift+C does not copy. Key_Return and
// Key_Enter are separate codes for the main key and the keypad key, hence the doubled rows for row
// insertion.
const KeyCommand kKeyCommands[] = {
    {Qt::Key_C, Qt::ControlModifier, fw::ID_EDIT_COPY},
    {Qt::Key_X, Qt::ControlModifier, fw::ID_EDIT_CUT},
    {Qt::Key_V, Qt::ControlModifier, fw::ID_EDIT_PASTE},
    {Qt::Key_B, Qt::ControlModifier, ID_PASTE_IN_CELLS},
    {Qt::Key_L, Qt::ControlModifier, ID_PASTE_IN_COLUMN},
    {Qt::Key_T, Qt::ControlModifier, ID_OVERLAY_PRINT},
    {Qt::Key_A, Qt::ControlModifier, fw::ID_EDIT_SELECT_ALL},
    {Qt::Key_H, Qt::ControlModifier, fw::ID_EDIT_REPLACE},
    {Qt::Key_Return, Qt::ShiftModifier, ID_INSERT_ROW_BEFORE},
    {Qt::Key_Enter, Qt::ShiftModifier, ID_INSERT_ROW_BEFORE},
    {Qt::Key_Return, Qt::ControlModifier, ID_INSERT_ROW_AFTER},
    {Qt::Key_Enter, Qt::ControlModifier, ID_INSERT_ROW_AFTER},
    {Qt::Key_Delete, Qt::NoModifier, ID_ITEM_DELETE},
};

} // namespace

CSecondView::CSecondView()
{
    MapCommand(ID_OVERLAY_PRINT, [this] { OnOverlayPrint(); });
    MapCommand(ID_PASTE_IN_CELLS, [this] { OnPasteIntoCells(); });
    MapUpdate(ID_PASTE_IN_CELLS, [this](fw::CmdUI& ui) {
        ui.Enable(bEditable && Cursor().IsOneArea() && ClipboardHasText());
    });
    MapCommand(ID_PASTE_IN_COLUMN, [this] { OnFillColumn(); });
    // The current cell is the source of the fill, so a table of one row has nothing to fill.
    MapUpdate(ID_PASTE_IN_COLUMN,
              [this](fw::CmdUI& ui) { ui.Enable(bEditable && Cursor().InText() && nTextRows > 1); });
    MapCommand(ID_INSERT_ROW_BEFORE, [this] { OnInsertRowAt(); });
    // The handler needs more than this test: InsertBlankRow also asks CanAppendRows and does
    // nothing when the form cannot grow.
    MapUpdate(ID_INSERT_ROW_BEFORE, [this](fw::CmdUI& ui) { ui.Enable(bEditable && Cursor().InText()); });
    MapCommand(ID_INSERT_ROW_AFTER, [this] { OnInsertRowAfter(); });
    MapUpdate(ID_INSERT_ROW_AFTER, [this](fw::CmdUI& ui) { ui.Enable(bEditable && Cursor().InText()); });
    MapCommand(fw::ID_EDIT_SELECT_ALL, [this] { OnSelectAll(); });
    MapCommand(fw::ID_EDIT_FIND, [this] { OnFind(); });
    MapCommand(fw::ID_EDIT_REPEAT, [this] { OnFindNext(); });
    MapUpdate(fw::ID_EDIT_REPEAT, [this](fw::CmdUI& ui) { ui.Enable(!sFindText.isEmpty()); });
    MapCommand(fw::ID_EDIT_REPLACE, [this] { OnReplace(); });
    MapUpdate(fw::ID_EDIT_REPLACE, [this](fw::CmdUI& ui) { ui.Enable(bEditable && Cursor().InText()); });
}

CSecondView::~CSecondView() = default;

// ---- hooks ----------------------------------------------------------------------------------

void CSecondView::FillNoteText(FormNote& note)
{
    (void)note;
}

// Called by OnInitialUpdate once the base class has finished its own initial update, ahead of
// OnInitialUpdateHook2.
void CSecondView::OnInitialUpdateHook() {}

void CSecondView::OnInitialUpdateHook2() {}

// Returns a text colour, in spite of the name. DrawCellString asks it with the cell's column and
// row, so single cells can be coloured apart from their area; text placed by PERCENT takes the
// area colour directly.
COLORREF CSecondView::GetAreaFont(int col, int row, const QString& area)
{
    (void)col;
    (void)row;
    return GetAreaTextColor(area);
}

void CSecondView::DrawHeading(PrintDC& dc)
{
    DrawTitle(dc);
}

void CSecondView::DrawTitle(PrintDC& dc)
{
    // Nothing is drawn before RefreshFromDocument has set bHasDefinition, nor when no text row
    // fits the page or window.
    if (!bHasDefinition || GetVisibleRowCount(dc.IsPrinting()) <= 0) {
        return;
    }
    DrawCellText(0, dc, definition.sFna, QStringLiteral("MID"), QStringLiteral("TOPIC"));
    for (const FormNote& stored : definition.m_notes) {
        // The test is on the stored note, before FillNoteText runs, so a note stored without words
        // stays undrawn whatever that hook would put in.
        if (stored.sWords.isEmpty() || !stored.bIsUse) {
            continue;
        }
        // FillNoteText gets a copy: what it fills in lasts for this drawing only, and the next one
        // starts again from the stored words.
        FormNote note = stored;
        FillNoteText(note);
        const QString area = note.bIsTail ? QStringLiteral("FOOT") : QStringLiteral("HEAD");
        // The position is kept in percent; the cell length above it is not a position.
        DrawCellString(note.nRow, note.Position() * 10, dc, note.sWords, QStringLiteral("PERCENT"), area, 0);
    }
    DrawHeaderBlocks(dc);
}

// ---- state ------------------------------------------------------------------------------------

void CSecondView::InitViewState()
{
    // A zero nTextOriginY makes GetRowY ask the base class, and a zero nVisibleRows does the same
    // for GetVisibleRowCount, so no figures of an earlier paint are used.
    nTextOriginY = 0;
    nRowPitch = 0;
    nOriginRow = 0;
    nVisibleRows = 0;
    arCharWidth[0] = 0;
    bOverlay = 0;
    CLxFormView::InitViewState();
}

void CSecondView::OnInitialUpdate()
{
    bDeleting = 0;
    CLxFormView::OnInitialUpdate();
    OnInitialUpdateHook();
    OnInitialUpdateHook2();
}

void CSecondView::RefreshFromDocument()
{
    bHasDefinition = 1;
    // The header blocks draw the rules of the column-header rows.
    bRuleHeader = 0;
    // A definition that already has columns is kept as it is; only one without columns is read
    // from the database.
    if (definition.m_columns.isEmpty() && pDatabase) {
        definition = FormDefinition(pDatabase, nFlag, 0);
        try {
            definition.LoadForm();
        } catch (const CDaoException& e) {
            // A failed load is reported and the method goes on; the test of the counts below then
            // decides whether there is anything to lay out.
            fw::ReportException(e);
        }
    }
    const int shown = definition.GetShownCount();
    // Without a shown column or a header row the earlier row counts and column widths stay
    // untouched.
    if (shown < 1 || definition.nTopNum < 1) {
        return;
    }
    ClearAreaFields();
    SetAreaRowCounts(nTextRows, definition.nTopNum, nFormFootRows, definition.GetNoteRowCount(0, 0),
                     definition.GetNoteRowCount(1, 0));
    nColumns = shown;
    // Each shown column starts with a width of 8 characters. SyncColumnWidths runs last, once the
    // column count is set and the print settings have been read.
    arColumnWidth = QList<int>(nColumns, 8);
    // The print settings are read under the form number as text, so the mode has to be set before
    // Load is called with it.
    printSettings.m_sFieldMode = QString::number(definition.nForm);
    if (pDatabase) {
        try {
            printSettings.Load(pDatabase, nFlag, printSettings.m_sFieldMode);
        } catch (const CDaoException& e) {
            fw::ReportException(e);
        }
    }
    SyncColumnWidths();
}

void CSecondView::OnEditDelete()
{
    // bDeleting is 1 just for the length of the base class's deletion, so code reached from there
    // can tell it from other changes.
    bDeleting = 1;
    CLxFormView::OnEditDelete();
    bDeleting = 0;
}

// ---- geometry -----------------------------------------------------------------------------------

QList<int> CSecondView::SpreadColumns(const QList<int>& widths, int charWidth, int left, int available)
{
    // Gives one left edge per column and the right edge of the last one. Example: widths 4, 9, 3
    // with charWidth 10, left 20 and available 220 need (1+5+10+4)*10 = 200, so 20 are spare and
    // each column gets 6 more. The edges are 30, 86, 192 and 240, the last being left + available.
    QList<int> x{left + charWidth};
    const int n = int(widths.size());
    if (n == 0) {
        // Nothing to share the spare width among.
        return x;
    }
    qint64 natural = 1;
    for (int w : widths) {
        natural += w + 1;
    }
    natural *= charWidth;
    // When the columns need more than is available the spare width is 0 rather than negative: they
    // keep their natural width and run past the right side, where scrolling reaches them.
    const qint64 spare = std::max<qint64>(0, available - natural);
    const qint64 share = spare / n;
    for (int i = 0; i < n; ++i) {
        qint64 next = x.last() + qint64(widths[i] + 1) * charWidth + share;
        // The division leaves up to n - 1 units over. They go to the last column, so that its edge
        // meets the right margin exactly.
        if (i == n - 1) {
            next += spare - n * share;
        }
        x.append(int(next));
    }
    return x;
}

QList<int> CSecondView::PageColumns(const QList<int>& widths, int charWidth, int left, int available)
{
    // Fits the columns to the page, shrinking them if need be, where SpreadColumns only widens.
    // Example: widths 4, 4, 8 with charWidth 10, left 20 and available 228 make 20 units, so the
    // first two columns are each 57 wide. The first is cut to 50 and carries 7; the second is cut
    // to 50, the carry becomes 14 and adds a character, giving 60. The edges are 30, 80, 140 and
    // 248.
    QList<int> x{left + charWidth};
    const int n = int(widths.size());
    if (n == 0) {
        return x;
    }
    qint64 units = 1;
    for (int w : widths) {
        units += w + 1;
    }
    double carry = 0;
    for (int i = 0; i < n; ++i) {
        if (i == n - 1) {
            // The last edge is set outright, so rounding in the columns before it cannot move the
            // table's right side.
            x.append(left + available);
            break;
        }
        const double exact = double(widths[i] + 1) * available / double(units);
        // Widths are cut to whole characters; with a charWidth of 0 there is no character grid,
        // and the exact width is merely cut to an integer.
        qint64 width = charWidth > 0 ? qint64(exact / charWidth) * charWidth : qint64(exact);
        carry += exact - double(width);
        // What the cutting lost is collected, and a column gets one more character once more than
        // a character's width has come together.
        if (charWidth > 0 && carry > charWidth) {
            width += charWidth;
            carry -= charWidth;
        }
        x.append(int(x.last() + width));
    }
    return x;
}

QList<int> CSecondView::LaidOutWidths(bool printing)
{
    (void)printing;
    // Widths held beyond the shown columns are left out. ComputeColumnPositions asks separately
    // for window and page, though the answer here is the same.
    return arColumnWidth.mid(0, nColumns);
}

// For the window arColumnPos holds the window edges followed by the page edges; for printing, the
// page edges alone. With 3 columns that is 8 entries against 4. The edges of the current mode are
// therefore at the front, where GetColumnTextX indexes them by column.
void CSecondView::ComputeColumnPositions(bool printing)
{
    arColumnPos.clear();
    if (!printing) {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const std::array<int, 4> m = GetMargins(false);
        if (width() < bar || height() < bar) {
            // A window smaller than a scroll bar has no usable width. Zeros keep the number of
            // entries right, so the size test in GetColumnTextX still holds.
            arColumnPos = QList<int>(nColumns + 1, 0);
        } else {
            arColumnPos = SpreadColumns(LaidOutWidths(false), GetCharUnit(false), m[0], width() - bar - m[0] - m[2]);
        }
    }
    const std::array<int, 4> p = GetMargins(true);
    arColumnPos += PageColumns(LaidOutWidths(true), GetCharUnit(true), p[0], GetPageSize(true).width() - p[0] - p[2]);
    m_printing = printing;
}

int CSecondView::GetColumnTextX(int col, bool printing, const QString& area, int row, bool fieldIndex)
{
    if (IsHeadOrFoot(area)) {
        return CLxFormView::GetColumnTextX(col, printing, area == u"TAIL" ? QStringLiteral("FOOT") : area, row,
                                           fieldIndex);
    }
    // The size tells whether the list belongs to the present number of columns; see
    // ComputeColumnPositions for the two layouts.
    const qsizetype expected = printing ? nColumns + 1 : 2 * (nColumns + 1);
    // Outside a paint the window or the widths may have changed since.
    if (!m_painting || m_printing != printing || arColumnPos.size() != expected) {
        ComputeColumnPositions(printing);
    }
    // A column past the last yields the right edge of the table, a negative one the left edge.
    return arColumnPos.value(std::clamp(col, 0, nColumns));
}

int CSecondView::GetVisibleRowCount(bool printing)
{
    // The count is reused only in a paint on screen. PrepareMetrics gets its value by calling the
    // base class by name, so it never reads back its own old figure.
    if (!printing && m_painting && nVisibleRows > 0) {
        return nVisibleRows;
    }
    return CLxFormView::GetVisibleRowCount(printing);
}

int CSecondView::GetRowY(int row, PrintDC* dc, const QString& area)
{
    // Within a paint text rows lie at equal distances. With nTextOriginY 100, nOriginRow 5 and
    // nRowPitch 24, row 7 is at 100 + 2*24 = 148. Other areas, and calls outside a paint, go to
    // the base class.
    if (area == kText && m_painting && nTextOriginY > 0) {
        return nTextOriginY + (row - nOriginRow) * nRowPitch;
    }
    return CLxFormView::GetRowY(row, dc, area);
}

void CSecondView::PrepareMetrics(PrintDC& dc)
{
    const bool printing = dc.IsPrinting();
    // Cleared first and set last: as long as it is 0, GetRowY leaves text rows to the base class,
    // and no half-finished origin or pitch is used while the metrics are worked out.
    nTextOriginY = 0;
    nVisibleRows = CLxFormView::GetVisibleRowCount(printing);
    const QString areas[] = {QStringLiteral("TOPIC"), QStringLiteral("HEAD"), kText, QStringLiteral("TAIL")};
    for (int i = 0; i < 4; ++i) {
        arCharWidth[size_t(i)] = GetTextWidth(QStringLiteral("T"), areas[i], printing);
    }
    ComputeColumnPositions(printing);
    const int first = GetFirstVisibleRow(&dc);
    nRowPitch = GetAreaLogFont(kText, printing).lfHeight + GetRowSpacing(printing);
    nOriginRow = first;
    nTextOriginY = CLxFormView::GetRowY(first, &dc, kText);
}

// ---- painting ------------------------------------------------------------------------------------

void CSecondView::OnDraw(PrintDC& dc)
{
    const bool printing = dc.IsPrinting();
    // PaintEnd clears the flag however OnDraw is left, including the early return, so the figures
    // of this paint are not used after it.
    m_painting = true;
    struct PaintEnd {
        bool& flag;
        ~PaintEnd() { flag = false; }
    } paintEnd{m_painting};
    PrepareMetrics(dc);
    if (nVisibleRows <= 0) {
        return;
    }
    // An overlay print leaves off the grid and the heading and puts only the areas on the paper.
    if (!(printing && bOverlay)) {
        DrawGridLines(dc);
        DrawHeading(dc);
    }
    DrawAreas(dc);
}

void CSecondView::DrawTextArea(PrintDC& dc)
{
    const bool printing = dc.IsPrinting();
    const int first = GetFirstVisibleRow(&dc);
    const int n = GetVisibleRowCount(printing);
    if (n <= 0) {
        return;
    }
    std::array<int, 4> range{};
    // GetSearchRange serves here as the test for a selected block of cells; the range itself is
    // not used.
    if (GetSearchRange(range) && !(printing && bOverlay)) {
        DrawGridLines(dc);
    }
    int fromCol = 0;
    int toCol = nColumns - 1;
    if (!printing) {
        // Only the columns the window shows.
        const int left = GetScrollX();
        const int right = left + ClientRect().width();
        // Columns cut by the window's edge are still drawn. With edges at 0, 100, 200 and 300, a
        // scroll position of 150 and a window 100 wide, columns 1 and 2 remain. toCol never falls
        // below fromCol.
        while (fromCol < nColumns && GetColumnX(fromCol + 1, false, kText, 0) < left) {
            ++fromCol;
        }
        while (toCol > fromCol && GetColumnX(toCol, false, kText, 0) > right) {
            --toCol;
        }
    }
    // The page may hold more rows than the table has, so the loop stops at nTextRows as well.
    for (int row = first; row < first + n && row < nTextRows; ++row) {
        for (int col = fromCol; col <= toCol; ++col) {
            DrawCell(dc, row, col, kText);
        }
    }
    if (printing) {
        // On paper the rules are drawn after the texts, and the selection is not shown.
        if (!bOverlay) {
            DrawGridLines(dc);
        }
        return;
    }
    InvertSelection(dc);
    // From here on GetRowY asks the base class for text rows again, even in the rest of this
    // paint.
    nTextOriginY = 0;
}

void CSecondView::DrawCellString(int row, int col, PrintDC& dc, const QString& text, const QString& align,
                                 const QString& area, int offsetY)
{
    const bool printing = dc.IsPrinting();
    dc.SelectFont(GetAreaLogFont(area, printing));
    const int y = GetRowY(row, &dc, area) + offsetY;
    // For PERCENT, col is a position and not a column: DrawTitle passes ten times the percentage,
    // so 25 percent arrives as 250. The text is drawn without background and is not clipped to a
    // cell.
    if (align == u"PERCENT") {
        const COLORREF previous = dc.SetTextColor(GetAreaTextColor(area));
        const int mode = dc.SetBkMode(TRANSPARENT);
        dc.TextOut(GetColumnTextX(col, printing, area, 0, false), y, text);
        dc.SetBkMode(mode);
        dc.SetTextColor(previous);
        return;
    }
    const QRect cell = GetCellRect(row, col, area, &dc);
    // Half a letter stays free on both sides. For a cell from 100 to 200 with a T 8 wide, text
    // lies between 104 and 196; a text 40 wide starts at 156 for RIGHT, 130 for MID and 104
    // otherwise.
    const int half = GetTextWidth(QStringLiteral("T"), area, printing) / 2;
    const int left = cell.left() + half;
    const int right = cell.right() - half;
    const int width = GetTextWidth(text, area, printing);
    int x = left;
    if (align == u"RIGHT") {
        x = right - width;
    } else if (align == u"MID") {
        x = left + (right - left - width) / 2;
    }
    const COLORREF previous = dc.SetTextColor(GetAreaFont(col, row, area));
    const COLORREF back = dc.SetBkColor(0xFFFFFF);
    const int mode = dc.SetBkMode(OPAQUE);
    const QRect clip(QPoint(cell.left(), y), QPoint(right, cell.bottom()));
    dc.ExtTextOut(x, y, ETO_CLIPPED | ETO_OPAQUE, clip, text);
    // The clip ends half a letter before the cell does, so the strip left over is painted white to
    // clear the cell across its full width.
    if (cell.right() > right) {
        dc.FillSolidRect(QRect(QPoint(right + 1, y), QPoint(cell.right(), cell.bottom())), 0xFFFFFF);
    }
    dc.SetBkMode(mode);
    dc.SetBkColor(back);
    dc.SetTextColor(previous);
}

// A single backslash breaks the line and a double one stands for a backslash: A\B\\C gives the
// lines A and B\C. A backslash at the end adds an empty line. Empty text still gives one empty
// line, so the result has at least one entry and DrawBlockText can divide by the number of lines.
QStringList CSecondView::SplitBlockText(const QString& text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            line += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'\\') {
            line += u'\\';
            ++i;
        } else {
            lines << line;
            line.clear();
        }
    }
    lines << line;
    return lines;
}

void CSecondView::DrawBlockText(PrintDC& dc, const QRect& rect, const QString& text, const QString& area,
                                const QString& align, COLORREF colour)
{
    const bool printing = dc.IsPrinting();
    const QStringList lines = SplitBlockText(text);
    const int k = int(lines.size());
    const int g = GetAreaLogFont(area, printing).lfHeight;
    const int h = rect.height();
    // The spare height is shared equally above and below each line. Two lines of height 20 in a
    // rectangle 100 high get 15 each side, so their texts start at 15 and 65. If the lines do not
    // fit, the margin is 0 and they follow each other from the top.
    const int margin = h >= k * g ? (h - k * g) / (2 * k) : 0;
    // The few pixels kept free beside the rules on screen, at the same size on paper.
    const int unit = printing ? PrinterUnitsPerQuarterMm(dc.Painter().device()) : 1;
    dc.SelectFont(GetAreaLogFont(area, printing));
    const COLORREF previous = dc.SetTextColor(colour);
    const int mode = dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < k; ++i) {
        const int top = rect.top() + i * (g + 2 * margin);
        const int width = GetTextWidth(lines[i], area, printing);
        int x = rect.right() - 2 * unit - width;
        // This comes before the alignment: a line too wide for the rectangle starts at its left
        // side, so that its beginning shows and its end is cut. An align other than MID or LEFT
        // means right-aligned.
        if (rect.width() < width + 5 * unit) {
            x = rect.left();
        } else if (align == u"MID") {
            x = rect.left() + (rect.width() - width) / 2;
        } else if (align == u"LEFT") {
            x = rect.left() + 2 * unit;
        }
        const QRect band(rect.left(), top, rect.width(), g + 2 * margin);
        dc.ExtTextOut(x, top + margin, ETO_CLIPPED, band, lines[i]);
    }
    dc.SetBkMode(mode);
    dc.SetTextColor(previous);
}

void CSecondView::DrawHeaderBlocks(PrintDC& dc)
{
    const bool printing = dc.IsPrinting();
    const QString formHead = QStringLiteral("FORMHEAD");
    const int pen = printing ? PrinterUnitsPerQuarterMm(dc.Painter().device()) : 1;
    for (const FormHeaderBlock& block : definition.m_headerBlocks) {
        // Block rows and columns count from 1 and include both ends, whereas rules and column
        // edges count from 0. A block over rows 1 to 2 in column 3 lies between rules 0 and 2 and
        // edges 2 and 3.
        const int top = GetRowRuleY(block.nRow1 - 1, &dc, formHead);
        const int bottom = GetRowRuleY(block.nRow2, &dc, formHead);
        const int left = GetColumnX(block.nCol1 - 1, printing, kText, 0);
        const int right = GetColumnX(block.nCol2, printing, kText, 0);
        dc.SelectPen(pen, COLORREF(printSettings.FormLine));
        // Only the left and top rules belong to the block, and one that would fall at coordinate 0
        // is left out.
        if (left > 0) {
            dc.MoveTo(left, top);
            dc.LineTo(left, bottom);
        }
        if (top > 0) {
            dc.MoveTo(left, top);
            dc.LineTo(right, top);
        }
        DrawBlockText(dc, QRect(QPoint(left, top), QPoint(right, bottom)), block.sWords, formHead,
                      QStringLiteral("MID"), GetAreaTextColor(formHead));
    }
}

void CSecondView::DrawCellRangeText(PrintDC& dc, const QString& text, int col0, int row0, int col1, int row1,
                                    const QString& area, const QString& align)
{
    const bool printing = dc.IsPrinting();
    const int line = printing ? PrinterUnitsPerQuarterMm(dc.Painter().device()) : 1;
    const int left = GetColumnX(col0, printing, area, row0);
    const int right = GetColumnX(col1 + 1, printing, area, row0);
    const int top = GetRowRuleY(row0, &dc, area);
    const int bottom = GetRowRuleY(row1 + 1, &dc, area);
    // The rectangle is drawn in by one line width on each side, so that the white fill does not
    // wipe out the rules around the cells. col1 and row1 are included in the range, hence the + 1
    // above.
    const QRect rect = QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(line, line, -line, -line);
    if (rect.isEmpty()) {
        return;
    }
    dc.FillSolidRect(rect, 0xFFFFFF);
    DrawBlockText(dc, rect, text, area, align, GetAreaTextColor(area));
}

// Draws the rules on both sides of the column through the form foot. No pen is selected here, so
// the caller must have the right one in the device context.
void CSecondView::DrawFootColumnRules(int col, PrintDC& dc)
{
    if (bOverlay || col < 0) {
        return;
    }
    const bool printing = dc.IsPrinting();
    const QString formFoot = QStringLiteral("FORMFOOT");
    const int top = GetRowRuleY(0, &dc, formFoot);
    const int bottom = GetRowRuleY(nFormFootRows, &dc, formFoot);
    for (int x : {GetColumnX(col, printing, kText, 0), GetColumnX(col + 1, printing, kText, 0)}) {
        dc.MoveTo(x, top);
        dc.LineTo(x, bottom);
    }
}

// ---- printing --------------------------------------------------------------------------------------

bool CSecondView::OnPreparePrinting(CPrintInfo& info)
{
    // The direct-print command keeps printing without the dialog as well.
    info.m_bDirect = info.m_bDirect || bPrintDirect != 0;
    // The outcome is kept in bPrintAccepted as well as returned, so it can still be asked after
    // this call.
    bPrintAccepted = CLxFormView::OnPreparePrinting(info) ? 1 : 0;
    return bPrintAccepted != 0;
}

void CSecondView::OnOverlayPrint()
{
    // The drawing methods read bOverlay while the pages are made, so it has to stay set until
    // Print returns; the window is then painted again with the flag off.
    bOverlay = 1;
    Print(fw::ID_FILE_PRINT);
    bOverlay = 0;
    update();
}

// ---- editing over many cells ------------------------------------------------------------------------

bool CSecondView::AcceptsValue(int row, int col, const QString& value, QString* why)
{
    QString current, type;
    int limit1 = 0, limit2 = 0;
    const QString area = Cursor().InText() ? kText : Cursor().szCurArea();
    GetCell(row, col, area, current, type, limit1, limit2, false);
    // A value with a null character is refused without setting why, so a caller may get false with
    // no text to show.
    return !value.contains(QChar(u'\0')) && CellTakes(row, col, area, value, QString(), 0, type, limit1, limit2, why);
}

void CSecondView::OnPasteIntoCells()
{
    if (!bEditable || !Cursor().IsOneArea() || !ClipboardHasText()) {
        return;
    }
    const QString clip = QGuiApplication::clipboard()->text();
    int rows = 0, columns = 0;
    MeasureTabbedText(clip, rows, columns);
    // Only a clipboard text of exactly one cell is spread over the selection; one with several
    // rows or columns changes nothing.
    if (rows != 1 || columns != 1) {
        return;
    }
    const QString value = GetTabbedCell(clip, 0, 0);
    const QString area = Cursor().szCurArea();
    // The names bind to the fields of the selection block in their order, row first. The arrays
    // filled by GetSearchRange have the column first.
    const auto [row0, col0, row1, col1] = Cursor().Selection();
    QString tooLarge;
    for (int row = row0; row <= row1; ++row) {
        for (int col = col0; col <= col1; ++col) {
            if (!CanEditCell(row, col, area)) {
                continue;
            }
            QString why;
            if (!AcceptsValue(row, col, value, &why)) {
                // A refusal without a reason keeps the earlier message. If several cells refuse
                // with a reason, the last one is shown, once, after the loop.
                tooLarge = why.isEmpty() ? tooLarge : why;
                continue;
            }
            SetCellText(row, col, area, value);
            OnCellChanged(value, row, col, kText);
        }
    }
    Cursor().CaretToStart();
    bModified = 1;
    RefreshLoadedText();
    update();
    if (!tooLarge.isEmpty()) {
        fw::AfxMessageBox(tooLarge, fw::MB_ICONEXCLAMATION);
    }
}

void CSecondView::OnFillColumn()
{
    if (!Cursor().InText() || !bEditable || nTextRows < 2) {
        return;
    }
    QString value, type;
    int limit1 = 0, limit2 = 0;
    GetCell(Cursor().nCurRow(), Cursor().nCurCol(), kText, value, type, limit1, limit2, false);
    QString refusal;
    for (int row = 0; row < nTextRows; ++row) {
        if (!CanEditCell(row, Cursor().nCurCol(), kText)) {
            continue;
        }
        // Rows with nothing in any column are skipped, so the fill does not turn blank rows into
        // entries: with rows 0 to 3 filled out of 10, only those four can receive the value.
        bool holdsValue = false;
        for (int col = 0; col < nColumns && !holdsValue; ++col) {
            QString cell, cellType;
            int l1 = 0, l2 = 0;
            GetCell(row, col, kText, cell, cellType, l1, l2, false);
            holdsValue = !cell.isEmpty();
        }
        if (!holdsValue) {
            continue;
        }
        QString why;
        if (!AcceptsValue(row, Cursor().nCurCol(), value, &why)) {
            // The first reason is the one shown; the remaining rows are still filled.
            if (refusal.isEmpty()) {
                refusal = why;
            }
            continue;
        }
        SetCellText(row, Cursor().nCurCol(), kText, value);
        OnCellChanged(value, row, Cursor().nCurCol(), kText);
    }
    Cursor().CaretToStart();
    bModified = 1;
    RefreshLoadedText();
    update();
    if (!refusal.isEmpty()) {
        fw::AfxMessageBox(refusal, fw::MB_ICONEXCLAMATION);
    }
}

void CSecondView::RefreshLoadedText()
{
    // The changes were reported already; leaving the cell must not report them again.
    QString type;
    int limit1 = 0, limit2 = 0;
    QString text = Cursor().sLoadedText();
    GetCell(Cursor().nLoadedRow(), Cursor().nLoadedCol(), Cursor().szLoadedArea(), text, type, limit1, limit2, false);
    Cursor().SetLoadedText(text);
}

void CSecondView::InsertBlankRow(bool after)
{
    if (!CanAppendRows() || !bEditable || !Cursor().InText()) {
        return;
    }
    // Taken before ResizeRows makes room, so that oldRows - 1 is the last row of the old table.
    // With 10 rows and the cursor in row 3, inserting after it calls InsertRows(4, 9, 1).
    const int oldRows = nTextRows;
    ResizeRows(1);
    InsertRows(after ? Cursor().nCurRow() + 1 : Cursor().nCurRow(), oldRows - 1, 1);
    // The cursor moves to the new blank row. When inserting before, its row number already is that
    // of the new row.
    if (after) {
        Cursor().SetRow(Cursor().nCurRow() + 1);
    }
    // The count must include the new row before the cell is loaded and the scroll sizes are worked
    // out.
    ++nTextRows;
    Cursor().SetCaret(0);
    LoadCurrentCell();
    UpdateScrollSizes(true);
}

void CSecondView::OnInsertRowAt()
{
    InsertBlankRow(false);
}

void CSecondView::OnInsertRowAfter()
{
    InsertBlankRow(true);
}

void CSecondView::OnSelectAll()
{
    const QString area = Cursor().szCurArea();
    if (area == u"HEAD" || area == u"FOOT") {
        // In a head or foot field: the field's text, not the table's rows.
        const int row = Cursor().nCurRow();
        const int col = Cursor().nCurCol();
        QString text, type;
        int limit1 = 0, limit2 = 0;
        GetCell(row, col, area, text, type, limit1, limit2, false);
        // The anchor at the field's start and the caret at the text's length in GBK bytes together
        // select the whole text.
        Cursor().SetAnchor(row, col, area, 0);
        SetCurrentCell(row, col, GbkLength(text), area, 0, 0, false);
        return;
    }
    // Elsewhere the selection is made the way a header click in the FORMHEADL area makes it.
    HandleHeaderClick(0, 0, QStringLiteral("FORMHEADL"));
}

// ---- find and replace ---------------------------------------------------------------------------------

QString CSecondView::GetFindPreset()
{
    QString text, type;
    int limit1 = 0, limit2 = 0;
    GetCell(Cursor().nCurRow(), Cursor().nCurCol(), Cursor().szCurArea(), text, type, limit1, limit2, false);
    if (Cursor().HasTextSelection()) {
        // The selection counts GBK bytes, while the string is indexed by characters. In 表1 the
        // first character takes two bytes, so byte 2 is index 1.
        const qsizetype a = GbkIndexAtByte(text, Cursor().SelStart());
        const qsizetype b = GbkIndexAtByte(text, Cursor().SelEnd());
        return text.mid(a, b - a);
    }
    return text;
}

// The range is filled as first column, first row, last column, last row. The result tells whether
// it is a selected block of several text cells; otherwise it spans the table.
bool CSecondView::GetSearchRange(std::array<int, 4>& range) const
{
    if (Cursor().IsTextBlock() && Cursor().HasMultiCellSelection()) {
        const FormCursor::Block block = Cursor().Selection();
        range = {block.col0, block.row0, block.col1, block.row1};
        return true;
    }
    // An empty table still gives the one-cell range 0 to 0, so callers check rows and columns
    // against the real counts before they read a cell.
    range = {0, 0, std::max(nColumns - 1, 0), std::max(nTextRows - 1, 0)};
    return false;
}

bool CSecondView::FindFrom(int startRow, int startCol, bool includeStart)
{
    const auto [c0, r0, c1, r1] = arFindRange;
    const int width = c1 - c0 + 1;
    const qint64 count = qint64(width) * (r1 - r0 + 1);
    if (sFindText.isEmpty() || width <= 0 || count <= 0) {
        return false;
    }
    const bool inside = startRow >= r0 && startRow <= r1 && startCol >= c0 && startCol <= c1;
    // From a start outside the range the walk would never come back to it:
    // the whole range is searched once from its first cell.
    const qint64 start = inside ? qint64(startRow - r0) * width + (startCol - c0) : 0;
    // The walk goes row by row and wraps round. In columns 1 to 3 and rows 2 to 4 there are 9
    // cells, and row 3, column 2 is index 4. Without the start cell the order is 5, 6, 7, 8, 0, 1,
    // 2, 3; index 5 is row 3, column 3.
    const qint64 firstStep = inside && !includeStart ? 1 : 0;
    const qint64 steps = inside && !includeStart ? count - 1 : count;
    for (qint64 s = firstStep; s < firstStep + steps; ++s) {
        const qint64 index = (start + s) % count;
        const int row = r0 + int(index / width);
        const int col = c0 + int(index % width);
        // arFindRange is kept between searches, so it may reach past a table that has become
        // smaller since.
        if (row >= nTextRows || col >= nColumns) {
            continue;
        }
        QString text, type;
        int limit1 = 0, limit2 = 0;
        GetCell(row, col, kText, text, type, limit1, limit2, false);
        // Both comparisons distinguish upper and lower case.
        const bool match = bWholeCell ? text == sFindText : text.contains(sFindText);
        if (match) {
            SetCurrentCell(row, col, 0, kText);
            EnsureCurrentCellVisible();
            update();
            return true;
        }
    }
    fw::AfxMessageBox(QStringLiteral("找不到“") + sFindText + QStringLiteral("”！"), fw::MB_ICONINFORMATION);
    return false;
}

void CSecondView::OnFind()
{
    std::array<int, 4> range{};
    const bool block = GetSearchRange(range);
    FindReplaceDialog dialog(this, 1, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    // Stored only after the dialog is confirmed: cancelling leaves the range of the previous
    // search for OnFindNext.
    arFindRange = range;
    if (block) {
        FindFrom(range[3], range[2], false);
    } else {
        FindFrom(Cursor().nCurRow(), Cursor().nCurCol(), false);
    }
}

void CSecondView::OnFindNext()
{
    if (sFindText.isEmpty()) {
        return;
    }
    if (!Cursor().InText()) {
        // A start of -1 lies outside any range, so FindFrom searches the whole range from its
        // first cell.
        FindFrom(-1, -1, false);
        return;
    }
    FindFrom(Cursor().nCurRow(), Cursor().nCurCol(), false);
}

void CSecondView::OnReplace()
{
    if (!bEditable || !Cursor().InText()) {
        return;
    }
    std::array<int, 4> range{};
    // The result is ignored: without a selected block the replacement runs over the whole table.
    GetSearchRange(range);
    FindReplaceDialog dialog(this, 0, this);
    if (dialog.DoModal() != fw::IDOK || sReplaceFind.isEmpty()) {
        return;
    }
    const auto [c0, r0, c1, r1] = range;
    int changed = 0;
    // A replaced text a cell cannot hold leaves the cell as it was, and the
    // first such refusal is told once the others are replaced.
    QString refusal;
    for (int row = r0; row <= r1 && row < nTextRows; ++row) {
        for (int col = c0; col <= c1 && col < nColumns; ++col) {
            if (!CanEditCell(row, col, kText)) {
                continue;
            }
            QString text, type;
            int limit1 = 0, limit2 = 0;
            GetCell(row, col, kText, text, type, limit1, limit2, false);
            if (bWholeCell ? text != sReplaceFind : !text.contains(sReplaceFind)) {
                continue;
            }
            const QString replaced = ReplaceAll(text, sReplaceFind, sReplaceText);
            QString why;
            // The test uses the type and limits just read with the text, before anything is
            // written; a refused cell is not counted as changed.
            if (!CellTakes(row, col, kText, replaced, QString(), 0, type, limit1, limit2, &why)) {
                if (refusal.isEmpty()) {
                    refusal = why;
                }
                continue;
            }
            SetCellText(row, col, kText, replaced);
            OnCellChanged(replaced, row, col, kText);
            ++changed;
        }
    }
    // If no cell was replaced, the caret, the modified flag and the loaded text stay as they were.
    if (changed > 0) {
        Cursor().CaretToStart();
        bModified = 1;
        RefreshLoadedText();
        update();
    }
    if (!refusal.isEmpty()) {
        fw::AfxMessageBox(refusal, fw::MB_ICONEXCLAMATION);
    }
}

// ---- keys ----------------------------------------------------------------------------------------------

void CSecondView::keyPressEvent(QKeyEvent* event)
{
    // Other modifier bits are dropped. Qt marks keypad keys with one of their own, which would
    // keep the keypad's Ctrl+Enter from matching the table.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    for (const KeyCommand& k : kKeyCommands) {
        if (event->key() == k.key && mods == k.modifiers) {
            fw::ExecuteCommand(this, k.command);
            // The key ends here even if its command is disabled, and does not reach the base
            // class.
            return;
        }
    }
    if (bEnterMovesDown && mods == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Plain Enter is handed to the base class as a Down key. Enter with Shift or Ctrl has
        // already been taken by the table above as a row insertion.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        CLxFormView::keyPressEvent(&down);
        return;
    }
    CLxFormView::keyPressEvent(event);
}
