#pragma once
// One labelled, bordered cell of a card (an asset card, a payment order):
// its text (a backslash breaks the line), its rectangle in the module's
// design units, the border style of each side (0 none, 1 single, 2 double)
// and how its text is laid out and whether overlay printing prints it.
#include "core/LOGFONT.h"
#include "platform/COLORREF.h"
#include "core/EdgeRect.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>

class PrintDC;

// A rectangle in design units: a cell's own, or the box around every cell.
using CardBounds = EdgeRect;

// The border style of each side of a cell: 0 none, 1 single, 2 double.
struct CardBorders {
    int left = 1;
    int top = 1;
    int right = 0;
    int bottom = 0;
};

// How a cell's text is laid out and printed.
struct CardCellLook {
    int overlay = 1;                         // overlay printing prints the text
    int align = 6;                           // TA_LEFT 0, TA_RIGHT 2, TA_CENTER 6
    int plainText = 1;                       // 0: the text wraps to the cell's width
    std::array<int, 5> extra{1, 1, 0, 2, 2}; // the owner's own settings
};

class CardCell {
public:
    CardCell() = default;

    // Empty text, zero rectangle, single left and top borders only.
    void SetDefaults();
    void Set(const QString& text, const CardBounds& box, const CardBorders& borders, const CardCellLook& look = {});
    // The title band: no borders, left out of overlay printing.
    void MakeTitle(int height, const QString& text);

    // Draws the cell at its rectangle (device units). In overlay printing
    // no lines are drawn, and the text only of cells marked for it.
    void Draw(PrintDC& dc, const LOGFONT& font, COLORREF colour, bool overlay) const;

    // The lines the text is drawn in; charsPerLine is the wrap width in GBK
    // bytes (used only for a text that is not plain).
    QStringList TextLines(int charsPerLine) const;

    friend bool operator==(const CardCell&, const CardCell&) = default;

    QString sText;
    int nLeft = 0;
    int nTop = 0;
    int nRight = 0;
    int nBottom = 0;
    int nLeftBorder = 1;
    int nTopBorder = 1;
    int nRightBorder = 0;
    int nBottomBorder = 0;
    std::array<int, 5> arExtra{1, 1, 0, 2, 2};  // the owner's own settings; drawing ignores them
    int bPlainText = 1;
    int nAlign = 6;  // TA_LEFT 0, TA_RIGHT 2, TA_CENTER 6
    int bOverlay = 1;

    QRect Rect() const { return QRect(nLeft, nTop, nRight - nLeft, nBottom - nTop); }
};

class CardCellArray : public QList<CardCell> {
public:
    // Least left, least top, greatest right, greatest bottom; all 0 without cells.
    CardBounds GetBounds() const;
};
