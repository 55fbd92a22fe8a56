/*
 * Drives ReportCursor over grids from MakeGrid and checks what it writes back into the CLxbbData
 * it was built on. The cursor keeps its state in the grid's own fields, so the tests read rectSel,
 * nSelMode, nCaret and the text range from the grid after each call. In the cases here mode 0 goes
 * with a single cell or a bare caret, 1 with a text range and 2 with a cell range.
 */
#include "report/ReportCursor.h"

#include "report/CLxbbData.h"
#include "tests/report/GridMaker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct CursorCase {
    std::string name;
    std::function<void(ReportCursor&)> act;  // from a 6 x 5 grid, current (2, 1), range (1, 1)-(3, 2), mode 2
    QPoint current;
    GridRect range;
    int mode;
};

TEST(ReportCursorTest, MovesAndSelectionsWriteTheGridsCursor)
{
    // A range is written as fixed column and row, then moving column and row, and is not sorted:
    // extending from (1, 1) to (0, 4) gives {1, 1, 0, 4}. Columns are clamped to 0-5 and rows to
    // 0-4, so (9, -2) becomes (5, 0).
    const std::vector<CursorCase> cases = {
        {"extend moves the second corner only", [](ReportCursor& c) { c.ExtendTo(0, 4); }, {2, 1}, {1, 1, 0, 4}, 2},
        {"extend stops at the grid's edge", [](ReportCursor& c) { c.ExtendTo(6, -1); }, {2, 1}, {1, 1, 5, 0}, 2},
        {"collapse onto the current cell", [](ReportCursor& c) { c.Collapse(); }, {2, 1}, {2, 1, 2, 1}, 0},
        {"move to a cell drops the range", [](ReportCursor& c) { c.MoveTo(4, 3); }, {4, 3}, {4, 3, 4, 3}, 0},
        {"move beyond the grid is clamped", [](ReportCursor& c) { c.MoveTo(9, -2); }, {5, 0}, {5, 0, 5, 0}, 0},
        {"select a cell leaves the current cell", [](ReportCursor& c) { c.SelectCell(0, 4); }, {2, 1}, {0, 4, 0, 4},
         0},
        {"row header selects the whole row", [](ReportCursor& c) { c.SelectLines(-1, 3); }, {0, 3}, {0, 3, 5, 3}, 2},
        {"column header selects the whole column", [](ReportCursor& c) { c.SelectLines(4, -1); }, {4, 0},
         {4, 0, 4, 4}, 2},
        {"corner box selects everything", [](ReportCursor& c) { c.SelectLines(-1, -1); }, {0, 0}, {0, 0, 5, 4}, 2},
        {"shift on a row header spans every column", [](ReportCursor& c) { c.ExtendLines(-1, 4); }, {0, 1},
         {0, 1, 5, 4}, 2},
        {"shift on a column header moves the corner's column", [](ReportCursor& c) { c.ExtendLines(5, -1); },
         {2, 0}, {1, 0, 5, 4}, 2},
    };
    for (const CursorCase& k : cases) {
        SCOPED_TRACE(k.name);
        CLxbbData g = reporttest::MakeGrid(6, 5);
        g.nCurCol = 2;
        g.nCurRow = 1;
        g.rectSel = GridRect{1, 1, 3, 2};
        g.nSelMode = 2;
        g.nCaret = 3;
        ReportCursor cursor(g);
        k.act(cursor);
        EXPECT_EQ(cursor.Current(), k.current);
        EXPECT_EQ(g.rectSel, k.range);
        EXPECT_EQ(g.nSelMode, k.mode);
    }
}

TEST(ReportCursorTest, AStoredRangeIsReadAsItIsAndHeaderPressesPutTheCaretAtTheStart)
{
    CLxbbData g = reporttest::MakeGrid(4, 4);
    // The fixed corner lies below and to the right of the moving one. Anchor and MovingCorner keep
    // that order, while Selection gives the sorted rectangle from (0, 1) to (3, 3).
    g.rectSel = GridRect{3, 3, 0, 1};
    g.nCaret = 2;
    ReportCursor cursor(g);
    const GridCursor range = cursor.Range();
    EXPECT_EQ(range.Anchor(), QPoint(3, 3));
    EXPECT_EQ(cursor.MovingCorner(), QPoint(0, 1));
    EXPECT_EQ(range.Selection(), QRect(QPoint(0, 1), QPoint(3, 3)));
    cursor.SelectLines(-1, 2);
    EXPECT_EQ(g.nCaret, 0);
}

TEST(ReportCursorTest, TheCaretMovesAloneOrExtendsTheTextRange)
{
    CLxbbData g = reporttest::MakeGrid(2, 2);
    g.nTextSelStart = 1;
    g.nTextSelEnd = 4;
    ReportCursor cursor(g);
    cursor.PlaceCaret(3);
    EXPECT_EQ(g.nCaret, 3);
    EXPECT_EQ(g.nTextSelStart, 3);
    EXPECT_EQ(g.nTextSelEnd, 3);
    EXPECT_EQ(g.nSelMode, 0);
    // The caret and the moving end go to 1 while the start stays at 3, so the text range is stored
    // running backwards.
    cursor.ExtendText(1);
    EXPECT_EQ(g.nCaret, 1);
    EXPECT_EQ(g.nTextSelStart, 3);
    EXPECT_EQ(g.nTextSelEnd, 1);
    EXPECT_EQ(g.nSelMode, 1);
    // A cell move drops the text range with the cell range.
    cursor.MoveTo(1, 1);
    EXPECT_EQ(g.nSelMode, 0);
}

} // namespace
