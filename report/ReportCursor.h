#pragma once
// The current cell and the selection of a report grid, read and written
// where the grid keeps them (they are saved with the report): the cell the
// caret stands in (nCurCol, nCurRow), the cell range from its anchor, the
// first corner of rectSel, to its moving corner, the second one, and the
// selection mode (0 the current cell, 1 a text range in it, 2 cell ranges).
// The view and the document move the current cell, the cell range, the
// text range and the mode through this object, and the limits of a range
// are those of GridCursor.
#include "ui/GridCursor.h"

#include <QPoint>

class CLxbbData;

class ReportCursor {
public:
    explicit ReportCursor(CLxbbData& grid) : m_grid(grid) {}

    QPoint Current() const;
    // Where a move with Shift continues from.
    QPoint MovingCorner() const;
    // The range as stored: anchor and moving corner, not normalised.
    GridCursor Range() const;

    // The current cell, kept inside the grid; the selection stays.
    void SetCurrent(int col, int row);
    // Nothing but the current cell selected: the range collapses onto it
    // and the mode returns to 0.
    void Collapse();
    // The current cell goes to the cell and nothing else stays selected.
    void MoveTo(int col, int row);
    // The range collapses onto the cell (kept inside the grid) and the mode
    // returns to 0; the current cell stays, for the caller to move.
    void SelectCell(int col, int row);
    // Cell ranges: the moving corner goes to the cell (kept inside the
    // grid); the anchor and the current cell stay.
    void ExtendTo(int col, int row);
    // A press on a header: a column of -1 stands for every column (a row
    // header), a row of -1 for every row (a column header), both for the
    // corner box. Select starts the range at the lines, Extend moves the
    // moving corner to them; whole lines take the current cell to their
    // start. Either way the mode is cell ranges and the caret goes to 0.
    void SelectLines(int col, int row);
    void ExtendLines(int col, int row);

    // The mode alone: the range and the caret stay.
    void ShowCurrentCell() { SetMode(0); }
    void ShowTextRange() { SetMode(1); }
    void ShowCellRanges() { SetMode(2); }

    // Both corners of the range limited to the grid, after the grid or the
    // fields changed.
    void ClampRange();
    // Ctrl with a press or a movement key: the range joins the earlier
    // ones and a new one starts at the cell (its moving corner stays), in
    // cell-range mode.
    void StartNextRange(int col, int row);

    // The text range inside the current cell, in visible bytes: the caret
    // (nCaret) is its moving end.
    // The caret goes to the position and no text is selected.
    void PlaceCaret(int at);
    // The caret goes to the position and the text from where the range
    // started to it is selected (mode 1).
    void ExtendText(int at);

private:
    void SetMode(int mode);
    void StoreRange(const GridCursor& range);

    CLxbbData& m_grid;
};
