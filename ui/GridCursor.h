#pragma once
// The current cell of a grid and the selection it spans: the cell the caret
// stands in, the anchor the selection was started from, and the rectangle
// between the two. Plain data without a window: a view keeps one, moves it
// with the keys and the mouse, and asks it what is selected. Every move is
// kept inside the grid's extent.
//
// Columns run along x and rows along y; a rectangle holds its last column
// and row (QRect(topLeft, bottomRight)).
#include <QPoint>
#include <QRect>

class GridCursor {
public:
    GridCursor() = default;
    GridCursor(int columns, int rows) { SetExtent(columns, rows); }

    // The grid's size; the current cell and the anchor are clamped to it.
    void SetExtent(int columns, int rows);
    int ColumnCount() const { return m_columns; }
    int RowCount() const { return m_rows; }
    bool IsEmptyGrid() const { return m_columns <= 0 || m_rows <= 0; }

    QPoint Current() const { return {nCurCol, nCurRow}; }
    QPoint Anchor() const { return {nAnchorCol, nAnchorRow}; }

    // The current cell and the anchor both go to the cell: nothing else is
    // selected.
    void MoveTo(int col, int row);
    // The current cell goes to the cell, the anchor stays: the selection
    // grows or shrinks to the rectangle between them.
    void ExtendTo(int col, int row);
    // A move by whole cells from the current cell, stopping at the edges;
    // extend keeps the anchor.
    void MoveBy(int dCol, int dRow, bool extend = false);
    // The anchor comes back to the current cell.
    void Collapse();
    // The current cell and the anchor limited to the extent; after fields
    // were written directly.
    void Clamp();

    // More than one cell between the anchor and the current cell.
    bool HasRange() const { return nCurCol != nAnchorCol || nCurRow != nAnchorRow; }
    // The selection normalised: left and top at most right and bottom. An
    // empty rectangle for a grid without cells.
    QRect Selection() const;
    bool Contains(int col, int row) const;

    bool operator==(const GridCursor&) const = default;

    // Read freely; written directly, Clamp() puts them back inside.
    int nCurCol = 0;
    int nCurRow = 0;
    int nAnchorCol = 0;
    int nAnchorRow = 0;

private:
    int m_columns = 0;
    int m_rows = 0;
};
