#pragma once
// The selection of a report grid as the report document works with it: the
// current cell, a text range inside it (selection mode 1), or cell
// rectangles (mode 2: the earlier rectangles plus the current one), and the
// commands that act on every selected cell. Rectangles and cells outside the
// grid are clamped to it, never used as they are.
#include <QList>
#include <QString>

class CLxbbData;
struct GridRect;
struct IntPair;

namespace GridSelection {

// Swaps the two so that a <= b.
void OrderPair(int& a, int& b);

// The rectangle limited to the grid's cells; an empty one for a grid
// without cells.
GridRect ClampedRect(const CLxbbData& grid, const GridRect& rect);
// The rectangles a command walks, normalised and limited to the grid: in
// mode 2 the earlier rectangles and the current one, else the current cell.
// Rectangles wholly outside the grid are left out.
QList<GridRect> SelectionRects(const CLxbbData& grid);
// The bounding rectangle of SelectionRects; false when there is none.
bool SelectionBounds(const CLxbbData& grid, GridRect& bound);

// Each coordinate of the current rectangle limited to the grid.
void ClampSelection(CLxbbData& grid);
// Whether the normalised rectangle holds the cell; a column of -1 asks for
// the header of the row (the rectangle spans every column), a row of -1 for
// the header of the column, both for the corner (the whole grid).
bool RectContainsCell(const CLxbbData& grid, const GridRect& rect, int col, int row);
// Only in cell-range mode: whether any selection rectangle holds the cell.
bool IsCellSelected(const CLxbbData& grid, int col, int row);
// On a press or movement key: without Shift or Ctrl the earlier rectangles
// go (true when there were some, to repaint); Ctrl alone keeps the current
// rectangle among them and starts a new one at the cell; Shift changes
// nothing.
bool ExtendMultiSelection(CLxbbData& grid, int col, int row, bool shift, bool ctrl);

// The current cell's number format, and whether every selected cell has it.
void GetSelectionNumberFormat(const CLxbbData& grid, IntPair& format, bool& uniform);
// Gives every selected cell the format (nothing without apply or for a pair
// that is neither the text type (-1, 0) nor 0..6 decimals); returns one
// line "col row oldLeast oldMost\n" per changed cell.
QString SetSelectionNumberFormat(CLxbbData& grid, int least, int most, bool apply);
// Applies such lines (missing decimals read as 2 and 2; a last line without
// its line feed is ignored) and returns the lines that undo it.
QString RestoreNumberFormats(CLxbbData& grid, const QString& undo);
// The numbers of the selected cells' parts (of the edit state) joined by
// "+", with a "+" after the last; empty in selection mode 0.
QString BuildSelectionSumExpression(const CLxbbData& grid, int editState);

} // namespace GridSelection
