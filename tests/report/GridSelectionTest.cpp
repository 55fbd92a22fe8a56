/*
 * Exercises the functions that read and change the selection of a report grid, on grids built in
 * memory. They share state through the grid itself: nSelMode decides whether the current cell or
 * the rectangles count, rectSel is the rectangle being drawn and arrSelRects keeps those added
 * earlier. A test sets these fields directly, calls a function and then checks the fields or the
 * returned text. The number format functions return the old formats as text, which
 * RestoreNumberFormats reads back to undo a change.
 */
#include "report/GridSelection.h"

#include "report/CLxbbData.h"
#include "tests/report/ReportGridFixtures.h"

#include <gtest/gtest.h>

using namespace GridSelection;
using reporttest::MakeGrid;

namespace {

TEST(GridSelection, ClampSelectionLimitsEachCoordinateToTheGrid)
{
    CLxbbData g = MakeGrid(5, 3);
    // In a grid of 5 columns and 3 rows the columns end at 4 and the rows at 2, so 7 becomes 2 and
    // 9 becomes 4. Top 2 stays below bottom 0: clamping does not put the corners in order.
    g.rectSel = GridRect{-1, 7, 9, -2};
    ClampSelection(g);
    EXPECT_EQ(g.rectSel, (GridRect{0, 2, 4, 0}));

    CLxbbData empty;
    empty.rectSel = GridRect{3, 3, -3, -3};
    ClampSelection(empty);
    EXPECT_EQ(empty.rectSel, GridRect{});
}

TEST(GridSelection, CellsAndHeadersAreSelectedOnlyInCellRangeMode)
{
    CLxbbData g = MakeGrid(4, 5);
    g.rectSel = GridRect{3, 1, 0, 2}; // rows 1 and 2, every column
    g.arrSelRects = {GridRect{1, 0, 1, 4}, GridRect{7, 7, 9, 9}};
    // Cell (0, 1) lies inside rectSel, yet it does not count as selected until nSelMode is 2.
    EXPECT_FALSE(IsCellSelected(g, 0, 1));
    g.nSelMode = 2;
    const struct {
        int col, row;
        bool selected;
    } cases[] = {
        {0, 1, true}, {3, 2, true}, {0, 3, false}, {1, 4, true}, {2, 4, false},
        {-1, 1, true},  // header of a row the rectangle spans
        {-1, 3, false}, // row 3 is only partly selected
        {1, -1, true},  // column 1 is selected over every row
        {2, -1, false},
        {-1, -1, false},
        {8, 8, false},  // a rectangle outside the grid selects nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsCellSelected(g, c.col, c.row), c.selected) << c.col << "," << c.row;
    }
    // The corner header (-1, -1) counts as selected once the whole grid is.
    g.rectSel = GridRect{0, 0, 3, 4};
    EXPECT_TRUE(IsCellSelected(g, -1, -1));
    EXPECT_TRUE(RectContainsCell(g, GridRect{2, 2, 0, 0}, 1, 1));
    EXPECT_FALSE(RectContainsCell(g, GridRect{0, 0, 2, 2}, -2, 1));
}

TEST(GridSelection, CtrlAddsRectanglesAndAPlainPressDiscardsThem)
{
    CLxbbData g = MakeGrid(6, 6);
    g.rectSel = GridRect{3, 3, 1, 1};
    // The old rectangle is stored with its corners in order, 1, 1, 3, 3. The new one takes only
    // left and top from the pressed cell and keeps right and bottom.
    EXPECT_FALSE(ExtendMultiSelection(g, 4, 5, false, true));
    EXPECT_EQ(g.nSelMode, 2);
    EXPECT_EQ(g.arrSelRects, (QList<GridRect>{GridRect{1, 1, 3, 3}}));
    EXPECT_EQ(g.rectSel, (GridRect{4, 5, 1, 1}));

    // With the first flag set the list is neither extended nor discarded, whatever the second flag
    // says.
    EXPECT_FALSE(ExtendMultiSelection(g, 0, 0, true, true));
    EXPECT_FALSE(ExtendMultiSelection(g, 0, 0, true, false));
    EXPECT_EQ(g.arrSelRects.size(), 1);

    EXPECT_FALSE(ExtendMultiSelection(g, 40, -3, false, true));
    EXPECT_EQ(g.rectSel.left, 5);
    EXPECT_EQ(g.rectSel.top, 0);

    // True reports that stored rectangles were dropped; the same call on an empty list returns
    // false.
    EXPECT_TRUE(ExtendMultiSelection(g, 0, 0, false, false));
    EXPECT_TRUE(g.arrSelRects.isEmpty());
    EXPECT_FALSE(ExtendMultiSelection(g, 0, 0, false, false));
}

TEST(GridSelection, NumberFormatOfTheSelectionIsSetAndRestored)
{
    CLxbbData g = MakeGrid(3, 3);
    g.nSelMode = 2;
    g.nCurCol = 1;
    g.nCurRow = 1;
    g.rectSel = GridRect{1, 1, 2, 1};
    IntPair format;
    bool uniform = false;
    GetSelectionNumberFormat(g, format, uniform);
    EXPECT_EQ(format, (IntPair{2, 2}));
    EXPECT_TRUE(uniform);

    // With the last argument false nothing is written and no undo text is returned.
    EXPECT_EQ(SetSelectionNumberFormat(g, 0, 0, false), QString());
    EXPECT_EQ(g.arrNumFormat[g.CellIndex(1, 1)], (IntPair{2, 2}));

    // Each line of the undo text holds column, row and the two old format numbers.
    const QString undo = SetSelectionNumberFormat(g, 0, 0, true);
    EXPECT_EQ(undo, QStringLiteral("1 1 2 2\n2 1 2 2\n"));
    EXPECT_EQ(g.arrNumFormat[g.CellIndex(1, 1)], (IntPair{0, 0}));
    EXPECT_EQ(g.arrNumFormat[g.CellIndex(2, 1)], (IntPair{0, 0}));
    EXPECT_EQ(SetSelectionNumberFormat(g, 0, 0, true), QString()); // nothing differs any more

    const QString redo = RestoreNumberFormats(g, undo);
    EXPECT_EQ(redo, QStringLiteral("1 1 0 0\n2 1 0 0\n"));
    EXPECT_EQ(g.arrNumFormat[g.CellIndex(1, 1)], (IntPair{2, 2}));
    EXPECT_EQ(g.arrNumFormat[g.CellIndex(2, 1)], (IntPair{2, 2}));

    // A differing cell clears the uniform flag, while the format reported is still that of the
    // current cell (1, 1).
    g.arrNumFormat[g.CellIndex(2, 1)] = IntPair{-1, 4};
    GetSelectionNumberFormat(g, format, uniform);
    EXPECT_EQ(format, (IntPair{2, 2}));
    EXPECT_FALSE(uniform);
}

TEST(GridSelection, RestoreReadsWhatItCanAndSkipsCellsOutsideTheGrid)
{
    CLxbbData g = MakeGrid(2, 2);
    const QString redo = RestoreNumberFormats(g, QStringLiteral("0 0 4\n1 1 -1 3\n9 9 0 0\n-1 0 0 0\nx\n0 1 5 5"));
    EXPECT_EQ(g.arrNumFormat[g.CellIndex(0, 0)], (IntPair{4, 2}));
    EXPECT_EQ(g.arrNumFormat[g.CellIndex(1, 1)], (IntPair{-1, 3}));
    EXPECT_EQ(g.arrNumFormat[g.CellIndex(0, 1)], (IntPair{2, 2})); // the last line lacks its line feed
    EXPECT_EQ(redo, QStringLiteral("0 0 2 2\n1 1 2 2\n"));
}

TEST(GridSelection, NumberFormatInTextModesActsOnTheCurrentCell)
{
    CLxbbData g = MakeGrid(2, 2);
    g.nSelMode = 1;
    g.nCurCol = 1;
    g.rectSel = GridRect{0, 0, 1, 1};
    // The rectangle covers all four cells, but in mode 1 only cell (1, 0) changes.
    EXPECT_EQ(SetSelectionNumberFormat(g, 1, 3, true), QStringLiteral("1 0 2 2\n"));
    g.nCurCol = 5; // a current cell outside the grid changes nothing
    EXPECT_EQ(SetSelectionNumberFormat(g, 0, 0, true), QString());
}

TEST(GridSelection, NumberFormatRefusesPairsOutsideTheDecimalRange)
{
    CLxbbData g = MakeGrid(2, 2);
    const IntPair refused[] = {{-1, 3}, {-2, 0}, {3, 2}, {0, 7}, {7, 7}};
    for (const IntPair& pair : refused) {
        EXPECT_EQ(SetSelectionNumberFormat(g, pair.first, pair.second, true), QString());
        // An empty result also means that nothing differed, so the stored format is checked too.
        EXPECT_EQ(g.arrNumFormat[g.CellIndex(0, 0)], (IntPair{2, 2}));
    }
    EXPECT_EQ(SetSelectionNumberFormat(g, -1, 0, true), QStringLiteral("0 0 2 2\n"));
    EXPECT_EQ(SetSelectionNumberFormat(g, 6, 6, true), QStringLiteral("0 0 -1 0\n"));
}

TEST(GridSelection, SumExpressionJoinsTheSelectedNumbers)
{
    CLxbbData g = MakeGrid(3, 2, {"1,000", "\x1b" "G2 5", "合计", "-", "3.5\x01" "x", "\x01" "7"});
    EXPECT_EQ(BuildSelectionSumExpression(g, 0), QString());
    g.nSelMode = 2;
    g.arrSelRects = {GridRect{2, 1, 2, 1}};
    g.rectSel = GridRect{1, 1, 0, 0};
    // The \x01 splits a text into parts and the argument picks one. Part 0 gives 25 from "2 5" and
    // 3.5; "1,000" and "-" add nothing.
    EXPECT_EQ(BuildSelectionSumExpression(g, 0), QStringLiteral("25+3.5+"));
    EXPECT_EQ(BuildSelectionSumExpression(g, 1), QStringLiteral("7+"));
    g.nSelMode = 1;
    g.nCurCol = 1;
    g.nCurRow = 1;
    EXPECT_EQ(BuildSelectionSumExpression(g, 0), QStringLiteral("3.5+"));
}

} // namespace
