/*
 * Copies, resets and checks report grids, and turns differences between cell texts into tables
 * that can be pasted back. GetRangeText describes how another grid differs, and PasteText applies
 * such a table at a start cell while building the table that reverses it. Both reach into
 * arrCellText by the row and column counts without checking its length, so the list must match the
 * counts; HasConsistentSizes tells whether it does.
 */
#include "report/CLxbbData.h"

#include "core/FileToolText.h"

#include <algorithm>

GridRect GridRect::Normalized() const
{
    // Each axis is ordered by itself, so {5, 1, 2, 3} becomes {2, 1, 5, 3}.
    return GridRect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

CLxbbData::CLxbbData()
{
    // The member initialisers alone leave the grid-point lists empty and the signature and page
    // unset.
    SetDefaults();
}

CLxbbData::CLxbbData(const CLxbbData& other)
{
    Assign(other);
}

CLxbbData& CLxbbData::operator=(const CLxbbData& other)
{
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

// A field added to the class must be added here by hand, or copies silently lose it. Callers that
// need the variables too copy varSet separately, as LoadFromDatabase does.
void CLxbbData::Assign(const CLxbbData& other)
{
    sTableNa = other.sTableNa;
    srptNo = other.srptNo;
    sLongText = other.sLongText;
    sNa = other.sNa;
    sCopyRight = other.sCopyRight;
    sWritePsd = other.sWritePsd;
    sReadPsd = other.sReadPsd;
    nRowNum = other.nRowNum;
    nColNum = other.nColNum;
    arrRowHeight = other.arrRowHeight;
    arrColWidth = other.arrColWidth;
    arrLineStyle = other.arrLineStyle;
    arrLineColor = other.arrLineColor;
    arrCellColor = other.arrCellColor;
    arrAlign = other.arrAlign;
    arrSpanStart = other.arrSpanStart;
    arrSpanEnd = other.arrSpanEnd;
    arrNumFormat = other.arrNumFormat;
    arrCellText = other.arrCellText;
    rectBound = other.rectBound;
    rectStatic = other.rectStatic;
    sizePaper = other.sizePaper;
    arrColBreak = other.arrColBreak;
    arrRowBreak = other.arrRowBreak;
    bIsRowFirst = other.bIsRowFirst;
    nScrFact = other.nScrFact;
    nLpFact = other.nLpFact;
    nCurCol = other.nCurCol;
    nCurRow = other.nCurRow;
    nFirstChar = other.nFirstChar;
    nCaret = other.nCaret;
    nSelMode = other.nSelMode;
    arrSelRects = other.arrSelRects;
    rectSel = other.rectSel;
    nTextSelStart = other.nTextSelStart;
    nTextSelEnd = other.nTextSelEnd;
}

void CLxbbData::SetDefaults()
{
    sTableNa.clear();
    srptNo.clear();
    sLongText.clear();
    sNa.clear();
    sCopyRight = QString::fromLatin1(kSignature);
    sWritePsd.clear();
    sReadPsd.clear();
    nRowNum = 0;
    nColNum = 0;
    arrRowHeight.clear();
    arrColWidth.clear();
    // A grid of 0 by 0 cells still has (0 + 1) * (0 + 1) = 1 corner, so one entry here and in the
    // colours keeps HasConsistentSizes true.
    arrLineStyle = {IntPair{1, 1}};
    arrLineColor = {IntPair{0xC0C0C0, 0xC0C0C0}};
    arrCellColor.clear();
    arrAlign.clear();
    arrSpanStart.clear();
    arrSpanEnd.clear();
    arrNumFormat.clear();
    arrCellText.clear();
    // Margins of 20 mm, with 25 mm at the top, on a 210 by 297 mm portrait sheet.
    rectBound = GridRect{200, 250, 200, 200};
    rectStatic = GridRect{1, 2, 1, 1};
    sizePaper = QSize(2100, 2970);
    arrColBreak.clear();
    arrRowBreak.clear();
    bIsRowFirst = 0;
    nScrFact = 100;
    nLpFact = 100;
    nCurCol = 0;
    nCurRow = 0;
    nFirstChar = 0;
    nCaret = 0;
    nSelMode = 0;
    arrSelRects.clear();
    rectSel = GridRect{};
    nTextSelStart = 0;
    nTextSelEnd = 0;
    varSet.Clear();
}

bool CLxbbData::HasConsistentSizes() const
{
    // Two negative counts would multiply to a positive cell count, so they are refused first. For
    // 2 rows and 3 columns the lists need 6 cells, 12 points, 2 heights and 3 widths.
    if (nRowNum < 0 || nColNum < 0) {
        return false;
    }
    const qsizetype cells = qsizetype(nRowNum) * nColNum;
    const qsizetype points = qsizetype(nRowNum + 1) * (nColNum + 1);
    return arrCellText.size() == cells && arrCellColor.size() == cells && arrAlign.size() == cells
        && arrSpanStart.size() == cells && arrSpanEnd.size() == cells && arrNumFormat.size() == cells
        && arrLineStyle.size() == points && arrLineColor.size() == points && arrRowHeight.size() == nRowNum
        && arrColWidth.size() == nColNum;
}

QString CLxbbData::PasteText(const QString& text, int col0, int row0)
{
    col0 = std::max(col0, 0);
    row0 = std::max(row0, 0);
    // One pass over the table instead of a search per cell: undo texts can
    // span the whole grid.
    const QList<QStringList> table = SplitTabbedText(text);
    // The last entry of the split is left out unless it is the only one: 3 entries give 2 rows, 1
    // entry gives 1.
    const int rows = std::max(1, int(table.size()) - 1);
    // The first line sets the width for all rows: longer lines are cut, and fields missing from
    // shorter ones count as empty and clear their cells.
    const int cols = table.isEmpty() ? 0 : int(table.front().size());
    QString result;
    const QString unchanged{QChar(kUnchanged)};
    for (int i = 0; i < rows && row0 + i < nRowNum; ++i) {
        const QStringList* line = i < table.size() ? &table[i] : nullptr;
        for (int j = 0; j < cols && col0 + j < nColNum; ++j) {
            const QString field = line && j < line->size() ? line->at(j) : QString();
            QString& cell = arrCellText[CellIndex(col0 + j, row0 + i)];
            if (field != unchanged && field != cell) {
                // The old text must be taken before the next line overwrites it.
                result += cell;
                cell = field;
            } else {
                result += unchanged;
            }
            // A row also ends at the grid's right edge: 5 columns pasted at column 2 of a 4-column
            // grid return 2 fields per row.
            result += j != cols - 1 && col0 + j != nColNum - 1 ? QLatin1Char('\t') : QLatin1Char('\n');
        }
    }
    return result;
}

QString CLxbbData::GetRangeText(const CLxbbData& other, GridRect& rect) const
{
    const int rows = std::min(nRowNum, other.nRowNum);
    const int cols = std::min(nColNum, other.nColNum);
    if (rows <= 0 || cols <= 0) {
        return QString();
    }
    // Starts inside out so that the first difference sets all four sides. With 4 shared columns
    // and 3 rows it is {3, 2, 0, 0}; differences at (1, 0) and (2, 2) make it {1, 0, 2, 2}.
    // Without a difference it stays like this, so test the result before using rect.
    rect = GridRect{cols - 1, rows - 1, 0, 0};
    // The rectangle alone can't tell: for one shared cell the start value equals a difference at
    // (0, 0).
    bool any = false;
    for (int r = 0; r < rows; ++r) {
        // Each grid steps by its own column count, as the widths may differ.
        const QString* mine = arrCellText.constData() + qsizetype(r) * nColNum;
        const QString* theirs = other.arrCellText.constData() + qsizetype(r) * other.nColNum;
        for (int c = 0; c < cols; ++c) {
            if (mine[c] != theirs[c]) {
                any = true;
                rect.left = std::min(rect.left, c);
                rect.top = std::min(rect.top, r);
                rect.right = std::max(rect.right, c);
                rect.bottom = std::max(rect.bottom, r);
            }
        }
    }
    if (!any) {
        return QString();
    }
    QString result;
    for (int r = rect.top; r <= rect.bottom; ++r) {
        const QString* mine = arrCellText.constData() + qsizetype(r) * nColNum;
        const QString* theirs = other.arrCellText.constData() + qsizetype(r) * other.nColNum;
        for (int c = rect.left; c <= rect.right; ++c) {
            if (mine[c] != theirs[c]) {
                result += theirs[c];
            } else {
                // An empty field would clear the cell when pasted, so equal cells need the marker.
                result += QChar(kUnchanged);
            }
            result += c < rect.right ? QLatin1Char('\t') : QLatin1Char('\n');
        }
    }
    return result;
}
