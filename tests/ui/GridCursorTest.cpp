/*
 * Checks a cursor that keeps a current cell and an anchor within a grid. A plain move takes the
 * anchor along, extending leaves it in place, and the selection is the rectangle between the two
 * whichever way it was drawn. The table runs one action per case and compares the whole state.
 */
#include "ui/GridCursor.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

struct CursorCase {
    std::string name;
    std::function<void(GridCursor&)> act;  // starts on a 5 x 4 grid at (2, 1)
    QPoint current;
    QPoint anchor;
    QRect selection;
};

// Both corners are inclusive, as QRect counts them when built from two points, so Cells(3, 1, 3,
// 1) is one cell and not empty.
QRect Cells(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST(GridCursorTest, MovesExtendsAndClampsAtTheEdges)
{
    // Clamping must survive overflow: 2 + INT_MAX does not fit an int, yet the column has to end
    // at 4. With direct writes, column 7 becomes 4 and anchor row -2 becomes 0 once Clamp is
    // called. A 3 x 2 extent brings (4, 3) back to (2, 1), where the anchor already is, so the
    // range disappears.
    const std::vector<CursorCase> cases = {
        {"move right", [](GridCursor& c) { c.MoveBy(1, 0); }, {3, 1}, {3, 1}, Cells(3, 1, 3, 1)},
        {"move stops at the last column", [](GridCursor& c) { c.MoveBy(10, 0); }, {4, 1}, {4, 1}, Cells(4, 1, 4, 1)},
        {"move stops at the first row", [](GridCursor& c) { c.MoveBy(0, -3); }, {2, 0}, {2, 0}, Cells(2, 0, 2, 0)},
        {"huge steps do not wrap", [](GridCursor& c) { c.MoveBy(INT_MAX, INT_MIN); }, {4, 0}, {4, 0},
         Cells(4, 0, 4, 0)},
        {"extend down and left keeps the anchor", [](GridCursor& c) { c.MoveBy(-2, 2, true); }, {0, 3}, {2, 1},
         Cells(0, 1, 2, 3)},
        {"extend past the corner clamps the current cell", [](GridCursor& c) { c.ExtendTo(9, 9); }, {4, 3}, {2, 1},
         Cells(2, 1, 4, 3)},
        {"extend then move collapses", [](GridCursor& c) { c.ExtendTo(4, 3); c.MoveBy(-1, 0); }, {3, 3}, {3, 3},
         Cells(3, 3, 3, 3)},
        {"collapse keeps the current cell", [](GridCursor& c) { c.ExtendTo(0, 0); c.Collapse(); }, {0, 0}, {0, 0},
         Cells(0, 0, 0, 0)},
        {"move to a negative cell clamps to the origin", [](GridCursor& c) { c.MoveTo(-5, -1); }, {0, 0}, {0, 0},
         Cells(0, 0, 0, 0)},
        {"fields written directly come back inside", [](GridCursor& c) { c.nCurCol = 7; c.nAnchorRow = -2; c.Clamp(); },
         {4, 1}, {2, 0}, Cells(2, 0, 4, 1)},
        {"a smaller extent pulls both corners in",
         [](GridCursor& c) { c.ExtendTo(4, 3); c.SetExtent(3, 2); }, {2, 1}, {2, 1}, Cells(2, 1, 2, 1)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        GridCursor cursor(5, 4);
        cursor.MoveTo(2, 1);
        k.act(cursor);
        EXPECT_EQ(cursor.Current(), k.current);
        EXPECT_EQ(cursor.Anchor(), k.anchor);
        EXPECT_EQ(cursor.Selection(), k.selection);
        // A single cell is a selection but not a range.
        EXPECT_EQ(cursor.HasRange(), k.current != k.anchor);
    }
}

TEST(GridCursorTest, ContainsOnlyTheNormalisedRectangle)
{
    GridCursor cursor(6, 6);
    cursor.MoveTo(4, 1);
    // Extending down and to the left makes the anchor the top right corner, so the columns must be
    // put in order: 1 to 4, with rows 1 to 3.
    cursor.ExtendTo(1, 3);
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col)
            EXPECT_EQ(cursor.Contains(col, row), col >= 1 && col <= 4 && row >= 1 && row <= 3) << col << "," << row;
    EXPECT_FALSE(cursor.Contains(-1, 2));
}

TEST(GridCursorTest, AGridWithoutCellsSelectsNothing)
{
    // Without cells the current cell still reads (0, 0), so a caller must ask IsEmptyGrid or
    // Selection, not Current.
    GridCursor cursor;
    cursor.MoveBy(3, 3, true);
    EXPECT_EQ(cursor.Current(), QPoint(0, 0));
    EXPECT_TRUE(cursor.Selection().isEmpty());
    EXPECT_FALSE(cursor.Contains(0, 0));
    // One side of zero is enough to make the grid empty.
    cursor.SetExtent(0, 5);
    EXPECT_TRUE(cursor.IsEmptyGrid());
    EXPECT_FALSE(cursor.Contains(0, 0));
}

} // namespace
