/*
 * Moves the current cell, the selection rectangle and the caret of a report grid, all of which are
 * kept in the grid itself. Range moves work on a GridCursor copy: Range reads the rectangle, the
 * copy is moved, and StoreRange writes it back. The rectangle's left and top are the anchor and
 * its right and bottom the moving corner, so left may be greater than right until it is
 * normalised.
 */
#include "report/ReportCursor.h"

#include "report/CLxbbData.h"

#include <algorithm>

QPoint ReportCursor::Current() const
{
    return {m_grid.nCurCol, m_grid.nCurRow};
}

QPoint ReportCursor::MovingCorner() const
{
    return {m_grid.rectSel.right, m_grid.rectSel.bottom};
}

GridCursor ReportCursor::Range() const
{
    // What the report stored is kept as it is: only moves are clamped.
    GridCursor range(m_grid.nColNum, m_grid.nRowNum);
    range.nAnchorCol = m_grid.rectSel.left;
    range.nAnchorRow = m_grid.rectSel.top;
    range.nCurCol = m_grid.rectSel.right;
    range.nCurRow = m_grid.rectSel.bottom;
    return range;
}

void ReportCursor::StoreRange(const GridCursor& range)
{
    m_grid.rectSel = GridRect{range.nAnchorCol, range.nAnchorRow, range.nCurCol, range.nCurRow};
}

void ReportCursor::SetMode(int mode)
{
    m_grid.nSelMode = mode;
}

void ReportCursor::ClampRange()
{
    GridCursor range = Range();
    range.Clamp();
    StoreRange(range);
}

void ReportCursor::StartNextRange(int col, int row)
{
    // The finished rectangle is stored normalised before the anchor moves. Right and bottom keep
    // their old values here, until a call such as ExtendTo sets them.
    SetMode(2);
    m_grid.arrSelRects.append(m_grid.rectSel.Normalized());
    GridCursor cell(m_grid.nColNum, m_grid.nRowNum);
    cell.MoveTo(col, row);
    m_grid.rectSel.left = cell.nCurCol;
    m_grid.rectSel.top = cell.nCurRow;
}

void ReportCursor::SetCurrent(int col, int row)
{
    // The inner max keeps the upper limit at 0 for a grid without columns, as std::clamp needs low
    // <= high. With 5 columns, 9 becomes 4.
    m_grid.nCurCol = std::clamp(col, 0, std::max(0, m_grid.nColNum - 1));
    m_grid.nCurRow = std::clamp(row, 0, std::max(0, m_grid.nRowNum - 1));
}

void ReportCursor::Collapse()
{
    m_grid.rectSel = GridRect{m_grid.nCurCol, m_grid.nCurRow, m_grid.nCurCol, m_grid.nCurRow};
    SetMode(0);
}

void ReportCursor::SelectCell(int col, int row)
{
    // Unlike MoveTo, this leaves the grid's current cell where it was.
    GridCursor range = Range();
    range.MoveTo(col, row);
    StoreRange(range);
    SetMode(0);
}

void ReportCursor::MoveTo(int col, int row)
{
    // The current cell has to be set first, because Collapse builds the rectangle from it.
    SetCurrent(col, row);
    Collapse();
}

void ReportCursor::ExtendTo(int col, int row)
{
    GridCursor range = Range();
    range.ExtendTo(col, row);
    StoreRange(range);
    SetMode(2);
}

void ReportCursor::SelectLines(int col, int row)
{
    GridCursor range = Range();
    const int lastCol = m_grid.nColNum - 1;
    const int lastRow = m_grid.nRowNum - 1;
    // A negative index stands for a header: both for the whole grid, col alone for a full row,
    // otherwise a full column.
    if (col < 0 && row < 0) {
        range.MoveTo(0, 0);
        range.ExtendTo(lastCol, lastRow);
        m_grid.nCurCol = 0;
        m_grid.nCurRow = 0;
    } else if (col < 0) {
        range.MoveTo(0, row);
        range.ExtendTo(lastCol, row);
        m_grid.nCurCol = 0;
        m_grid.nCurRow = row;
    } else {
        range.MoveTo(col, 0);
        range.ExtendTo(col, lastRow);
        m_grid.nCurCol = col;
        m_grid.nCurRow = 0;
    }
    StoreRange(range);
    SetMode(2);
    m_grid.nCaret = 0;
    ClampRange();
}

void ReportCursor::PlaceCaret(int at)
{
    m_grid.nCaret = at;
    m_grid.nTextSelStart = m_grid.nTextSelEnd = at;
}

void ReportCursor::ExtendText(int at)
{
    m_grid.nCaret = at;
    // The start stays where PlaceCaret put it, so the end may lie before it.
    m_grid.nTextSelEnd = at;
    SetMode(1);
}

void ReportCursor::ExtendLines(int col, int row)
{
    // The anchor stays on the axis being extended: in 10 columns, row 2 selected as 0,2,9,2 and
    // extended to row 5 becomes 0,2,9,5.
    GridRect& r = m_grid.rectSel;
    if (col < 0) {
        r.left = 0;
        r.right = m_grid.nColNum - 1;
        m_grid.nCurCol = 0;
    } else {
        r.right = col;
    }
    if (row < 0) {
        r.top = 0;
        r.bottom = m_grid.nRowNum - 1;
        m_grid.nCurRow = 0;
    } else {
        r.bottom = row;
    }
    SetMode(2);
    m_grid.nCaret = 0;
    ClampRange();
}
