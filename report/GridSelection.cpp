/*
 * Turns the grid's selection state into plain rectangles and reads or changes the cells under
 * them. SelectionRects is the common base: it clips the selected ranges to the grid, or falls back
 * to the current cell, so the number format and sum functions can index cells without further
 * range checks. Changes to number formats are returned as lines of text, which
 * RestoreNumberFormats applies while building the text for the opposite step.
 */
#include "report/GridSelection.h"

#include "report/CLxbbData.h"
#include "report/CReportUndoRecord.h"
#include "report/CellText.h"
#include "report/ReportCursor.h"
#include "ui/GridCursor.h"

#include <algorithm>

namespace GridSelection {

namespace {

// The part of a normalised rectangle that lies in the grid; false when none.
bool IntersectGrid(const CLxbbData& grid, const GridRect& rect, GridRect& out)
{
    // Clipping a rectangle wholly outside crosses its edges: with 5 columns, columns 6 to 8 become
    // left 6, right 4, which the test below rejects. out is overwritten even then, so use it only
    // after true.
    out = GridRect{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, grid.nColNum - 1),
                   std::min(rect.bottom, grid.nRowNum - 1)};
    return out.left <= out.right && out.top <= out.bottom;
}

// One cell as "col row first second" and a newline. RestoreNumberFormats reads the same order and
// needs the closing newline.
QString FormatLine(int col, int row, const IntPair& format)
{
    return QStringLiteral("%1 %2 %3 %4\n").arg(col).arg(row).arg(format.first).arg(format.second);
}

} // namespace

void OrderPair(int& a, int& b)
{
    if (a > b) {
        std::swap(a, b);
    }
}

// Carries the corners through a GridCursor as anchor and current cell, so its Clamp rule decides
// the limits.
GridRect ClampedRect(const CLxbbData& grid, const GridRect& rect)
{
    GridCursor limited(grid.nColNum, grid.nRowNum);
    limited.nAnchorCol = rect.left;
    limited.nAnchorRow = rect.top;
    limited.nCurCol = rect.right;
    limited.nCurRow = rect.bottom;
    limited.Clamp();
    return GridRect{limited.nAnchorCol, limited.nAnchorRow, limited.nCurCol, limited.nCurRow};
}

// In mode 2 the stored ranges come first and the current one last; each is normalised because its
// corners may be in any order. In other modes the result is the current cell, or empty when that
// is no cell.
QList<GridRect> SelectionRects(const CLxbbData& grid)
{
    QList<GridRect> rects;
    GridRect inside;
    if (grid.nSelMode == 2) {
        for (const GridRect& rect : grid.arrSelRects) {
            if (IntersectGrid(grid, rect.Normalized(), inside)) {
                rects.append(inside);
            }
        }
        if (IntersectGrid(grid, grid.rectSel.Normalized(), inside)) {
            rects.append(inside);
        }
    } else if (grid.IsCell(grid.nCurCol, grid.nCurRow)) {
        rects.append(GridRect{grid.nCurCol, grid.nCurRow, grid.nCurCol, grid.nCurRow});
    }
    return rects;
}

// The smallest rectangle around all selected ranges; bound is left untouched when there are none.
bool SelectionBounds(const CLxbbData& grid, GridRect& bound)
{
    const QList<GridRect> rects = SelectionRects(grid);
    if (rects.isEmpty()) {
        return false;
    }
    bound = rects.front();
    for (const GridRect& r : rects) {
        bound.left = std::min(bound.left, r.left);
        bound.top = std::min(bound.top, r.top);
        bound.right = std::max(bound.right, r.right);
        bound.bottom = std::max(bound.bottom, r.bottom);
    }
    return true;
}

void ClampSelection(CLxbbData& grid)
{
    ReportCursor(grid).ClampRange();
}

// An index of -1 stands for a whole row or column, and both for the whole grid. With 4 columns, a
// rectangle over columns 0 to 3 and rows 2 to 5 contains (-1, 3), but one over columns 0 to 2 does
// not.
bool RectContainsCell(const CLxbbData& grid, const GridRect& rect, int col, int row)
{
    const GridRect r = rect.Normalized();
    const bool allColumns = r.left <= 0 && r.right >= grid.nColNum - 1;
    const bool allRows = r.top <= 0 && r.bottom >= grid.nRowNum - 1;
    const bool hasCol = col >= r.left && col <= r.right;
    const bool hasRow = row >= r.top && row <= r.bottom;
    if (col == -1 && row == -1) {
        return allColumns && allRows;
    }
    if (col == -1) {
        return row >= 0 && allColumns && hasRow;
    }
    if (row == -1) {
        return col >= 0 && allRows && hasCol;
    }
    return col >= 0 && row >= 0 && hasCol && hasRow;
}

bool IsCellSelected(const CLxbbData& grid, int col, int row)
{
    if (grid.nSelMode != 2) {
        return false;
    }
    // One rectangle must satisfy the test alone; two that only together span a row do not select
    // its -1 position.
    const QList<GridRect> rects = SelectionRects(grid);
    return std::any_of(rects.begin(), rects.end(),
                       [&](const GridRect& r) { return RectContainsCell(grid, r, col, row); });
}

// Returns true only when a call without shift or ctrl dropped stored ranges. Shift leaves the list
// as it is, and takes precedence over ctrl.
bool ExtendMultiSelection(CLxbbData& grid, int col, int row, bool shift, bool ctrl)
{
    if (shift) {
        return false;
    }
    if (!ctrl) {
        const bool had = !grid.arrSelRects.isEmpty();
        grid.arrSelRects.clear();
        return had;
    }
    ReportCursor(grid).StartNextRange(col, row);
    return false;
}

// The current cell supplies the format and every selected cell is compared with it, stopping at
// the first difference. Without a current cell the result is 2, 2 and uniform.
void GetSelectionNumberFormat(const CLxbbData& grid, IntPair& format, bool& uniform)
{
    uniform = true;
    if (!grid.IsCell(grid.nCurCol, grid.nCurRow)) {
        format = IntPair{2, 2};
        return;
    }
    format = grid.arrNumFormat[grid.CellIndex(grid.nCurCol, grid.nCurRow)];
    for (const GridRect& rect : SelectionRects(grid)) {
        for (int r = rect.top; r <= rect.bottom; ++r) {
            for (int c = rect.left; c <= rect.right; ++c) {
                if (!(grid.arrNumFormat[grid.CellIndex(c, r)] == format)) {
                    uniform = false;
                    return;
                }
            }
        }
    }
}

QString SetSelectionNumberFormat(CLxbbData& grid, int least, int most, bool apply)
{
    QString undo;
    // Only the text type (-1, 0) or 0 <= least <= most <= 6 reaches the cells.
    const bool valid = least < 0 ? (least == -1 && most == 0) : (least <= most && most <= 6);
    if (!apply || !valid) {
        return undo;
    }
    const IntPair wanted{least, most};
    for (const GridRect& rect : SelectionRects(grid)) {
        for (int r = rect.top; r <= rect.bottom; ++r) {
            for (int c = rect.left; c <= rect.right; ++c) {
                IntPair& format = grid.arrNumFormat[grid.CellIndex(c, r)];
                // Skipping equal cells keeps the undo text to real changes. It also means a cell
                // in two overlapping ranges is recorded once, with its format from before the
                // call.
                if (!(format == wanted)) {
                    undo += FormatLine(c, r, format);
                    format = wanted;
                }
            }
        }
    }
    return undo;
}

// Swaps the recorded formats in and returns the replaced ones in the same form, so passing the
// result back reverses the step.
QString RestoreNumberFormats(CLxbbData& grid, const QString& undo)
{
    QString redo;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = undo.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            break;
        }
        int values[4] = {0, 0, 2, 2};
        const int read = CReportUndoRecord::ScanInts(QStringView(undo).mid(start, end - start), values);
        // Must move on before the check below, or a skipped line would be read again forever.
        start = end + 1;
        if (read < 2 || !grid.IsCell(values[0], values[1])) {
            continue;
        }
        IntPair& format = grid.arrNumFormat[grid.CellIndex(values[0], values[1])];
        const IntPair stored{values[2], values[3]};
        if (!(format == stored)) {
            redo += FormatLine(values[0], values[1], format);
            format = stored;
        }
    }
    return redo;
}

// Joins the numeric cells row by row, each followed by a plus: "1 200", "abc" and "3.5" give
// "1200+3.5+". Mode 0 returns early because SelectionRects would otherwise supply the current
// cell.
QString BuildSelectionSumExpression(const CLxbbData& grid, int editState)
{
    QString sum;
    if (grid.nSelMode == 0) {
        return sum;
    }
    for (const GridRect& rect : SelectionRects(grid)) {
        for (int r = rect.top; r <= rect.bottom; ++r) {
            for (int c = rect.left; c <= rect.right; ++c) {
                const QString value = CellText::GetPartVisibleText(grid.arrCellText[grid.CellIndex(c, r)], editState)
                                          .remove(QLatin1Char(' '));
                if (CellText::IsCellNumber(value)) {
                    sum += value;
                    sum += QLatin1Char('+');
                }
            }
        }
    }
    return sum;
}

} // namespace GridSelection
