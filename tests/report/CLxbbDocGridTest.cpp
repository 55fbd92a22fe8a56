/*
 * Checks what CLxbbDoc does to its grid: reading and setting lines, merging cells through
 * alignment codes, sizing, inserting and deleting. Most operations take their target from the
 * selection kept in bbData, so tests set that first and then call the document. Line styles and
 * colours belong to grid points, one more per direction than cells, and every structural change
 * has to keep those arrays, the cell arrays and the blocks' corners in step. Damaged grids must be
 * refused unchanged.
 */
#include "report/CLxbbDoc.h"

#include "report/LineSettings.h"
#include "tests/common/UiScript.h"
#include "tests/report/GridMaker.h"
#include "tests/report/ReportGridFixtures.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using reporttest::MakeGrid;

namespace {

// Mode 2 makes rectSel the target; tests set the mode back to 0 to work on the current cell alone.
// The corners are stored as given, so a test can pass them backwards or outside the grid.
void SelectRange(CLxbbData& g, int l, int t, int r, int b)
{
    g.nSelMode = 2;
    g.rectSel = GridRect{l, t, r, b};
    g.nCurCol = l;
    g.nCurRow = t;
}

// Takes the row first, while PointIndex takes the column first. At a point, first is the segment
// going down, the left edge of cell (r, c), and second is the one going right, its top edge. A
// right or bottom edge is therefore found at the next column's or row's point.
IntPair& Style(CLxbbData& g, int r, int c)
{
    return g.arrLineStyle[g.PointIndex(c, r)];
}

// Addressed like Style, with first and second meaning the same two segments.
IntPair& Colour(CLxbbData& g, int r, int c)
{
    return g.arrLineColor[g.PointIndex(c, r)];
}

// Makes every inner segment of the range thick.
void ThickenInner(CLxbbData& g, int l, int t, int r, int b)
{
    for (int i = t; i <= b; ++i) {
        // Starts at l + 1 because the segment at l is the outer left edge. The second loop leaves
        // out the top edge in the same way, by starting at t + 1.
        for (int j = l + 1; j <= r; ++j) {
            Style(g, i, j).first = 2;
        }
    }
    for (int i = t + 1; i <= b; ++i) {
        for (int j = l; j <= r; ++j) {
            Style(g, i, j).second = 2;
        }
    }
}

// The arrays run left, top, right, bottom. For ApplyLines a flag of 1 means "set this", while
// GetLineSettings uses the same flags for "uniform over the selection". Colours are not filled in,
// so they stay at the LineSettings defaults.
LineSettings Preset(int outer, int inner, bool setOuter, bool setInner)
{
    LineSettings s;
    const int flag = setOuter ? 1 : 0;
    s.styles = {outer, outer, outer, outer};
    s.styleFlags = {flag, flag, flag, flag};
    s.colourFlags = {flag, flag, flag, flag};
    s.innerStyle = inner;
    s.innerStyleFlag = s.innerColourFlag = setInner ? 1 : 0;
    return s;
}

class DocGridTest : public ::testing::Test {
protected:
    CLxbbDoc doc;
    // Refers into doc and so has to be declared after it. Assigning a grid to g replaces the
    // contents of the document's own grid.
    CLxbbData& g = doc.bbData;
};

TEST_F(DocGridTest, LineSettingsOfOneCellReportInnerLinesAsThinGreyAndMixed)
{
    g = MakeGrid(4, 4);
    g.nCurCol = 1;
    g.nCurRow = 2;
    Style(g, 2, 1).first = 2;  // left edge thick
    LineSettings s;
    ASSERT_TRUE(doc.GetLineSettings(s));
    EXPECT_EQ(s.styles, (std::array<int, 4>{2, 1, 1, 1}));
    EXPECT_EQ(s.styleFlags, (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(s.colours[0], 0xC0C0C0);
    // A single cell has no inner segments, so a thin grey line is reported, with both inner flags
    // at 0 to say that nothing uniform was found.
    EXPECT_EQ(s.innerStyle, 1);
    EXPECT_EQ(s.innerColour, 0xC0C0C0);
    EXPECT_EQ(s.innerStyleFlag, 0);
    EXPECT_EQ(s.innerColourFlag, 0);
    EXPECT_EQ(s.background, 0xFFFFFF);
    EXPECT_EQ(s.backgroundFlag, 1);
}

TEST_F(DocGridTest, InnerLinesAreUniformOnlyWithThreeRowsOrColumnsToSample)
{
    struct Case {
        int cols, rows;
        int flag;
    } cases[] = {{2, 2, 0}, {2, 3, 1}, {3, 2, 1}, {1, 1, 0}, {2, 1, 0}, {3, 1, 1}};
    // Flag 0 does not prove that the lines differ. In the 2 x 2 case all four inner segments are
    // thick, yet the answer is style 1 with flag 0; a third row or column is needed before the
    // lines are reported as uniform.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.cols) + "x" + std::to_string(k.rows));
        g = MakeGrid(6, 6);
        // The range starts at (1, 1), so ending at (k.cols, k.rows) makes it exactly that many
        // cells wide and high.
        SelectRange(g, 1, 1, k.cols, k.rows);
        ThickenInner(g, 1, 1, k.cols, k.rows);
        LineSettings s;
        ASSERT_TRUE(doc.GetLineSettings(s));
        EXPECT_EQ(s.innerStyleFlag, k.flag);
        EXPECT_EQ(s.innerStyle, k.flag ? 2 : 1);
    }
}

TEST_F(DocGridTest, OneDifferingSegmentClearsOnlyItsEdgesFlag)
{
    g = MakeGrid(5, 5);
    SelectRange(g, 3, 3, 1, 1);  // stored backwards
    // The range covers rows 1 to 3, so its bottom edge lies on the points of row 4. Changing the
    // colour there must leave the style flag of that edge at 1.
    Colour(g, 4, 2).second = 0xFF;  // bottom edge, middle segment
    g.arrCellColor[g.CellIndex(3, 2)] = 0xFF00;
    LineSettings s;
    ASSERT_TRUE(doc.GetLineSettings(s));
    EXPECT_EQ(s.colourFlags, (std::array<int, 4>{1, 1, 1, 0}));
    EXPECT_EQ(s.styleFlags, (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(s.backgroundFlag, 0);
    EXPECT_EQ(s.innerStyleFlag, 1);
}

TEST_F(DocGridTest, LineSettingsRefusedOnEmptyGridAndMultipleSelection)
{
    LineSettings s;
    // An odd value that no refused call may overwrite.
    s.innerStyle = 77;
    EXPECT_FALSE(doc.GetLineSettings(s));
    g = MakeGrid(4, 4);
    SelectRange(g, 0, 0, 1, 1);
    // A rectangle in arrSelRects besides rectSel makes the selection a multiple one.
    g.arrSelRects.append(GridRect{2, 2, 3, 3});
    EXPECT_FALSE(doc.GetLineSettings(s));
    EXPECT_EQ(s.innerStyle, 77);
    const CLxbbData before = g;
    doc.ApplyLines(Preset(2, 0, true, true));
    // ApplyLines returns nothing, so its refusal can be seen just from the unchanged grid.
    reporttest::ExpectSameFields(g, before);
}

TEST_F(DocGridTest, TopStyleFlagAloneChangesOnlyTheTopEdgeStyles)
{
    g = MakeGrid(5, 5);
    SelectRange(g, 1, 1, 3, 3);
    const CLxbbData before = g;
    // All flags are off but the styles and colours differ from the grid's, so a value applied
    // without its flag would show. Index 1 below is the top edge.
    LineSettings s = Preset(2, 2, false, false);
    s.colours = {0xFF, 0xFF, 0xFF, 0xFF};
    s.innerColour = 0xFF;
    s.styleFlags[1] = 1;
    doc.ApplyLines(s);
    // Runs to 5 inclusive, because 5 x 5 cells have 6 x 6 points. The top edge uses the points of
    // columns 1 to 3; the segment from point 4 already belongs to the next cell.
    for (int r = 0; r <= 5; ++r) {
        for (int c = 0; c <= 5; ++c) {
            const bool top = r == 1 && c >= 1 && c <= 3;
            EXPECT_EQ(Style(g, r, c).second, top ? 2 : 1) << r << "," << c;
            EXPECT_EQ(Style(g, r, c).first, 1) << r << "," << c;
        }
    }
    EXPECT_EQ(g.arrLineColor, before.arrLineColor);
    EXPECT_EQ(g.arrCellColor, before.arrCellColor);
}

TEST_F(DocGridTest, ThickFrameWithoutInnerLinesThenNoLinesKeepsColours)
{
    g = MakeGrid(5, 5);
    SelectRange(g, 1, 1, 3, 3);
    doc.ApplyLines(Preset(2, 0, true, true));  // 框粗网无, colours black
    LineSettings s;
    ASSERT_TRUE(doc.GetLineSettings(s));
    EXPECT_EQ(s.styles, (std::array<int, 4>{2, 2, 2, 2}));
    EXPECT_EQ(s.styleFlags, (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(s.colours, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(s.innerStyle, 0);
    EXPECT_EQ(s.innerStyleFlag, 1);
    // Outside the range nothing moved.
    EXPECT_EQ(Style(g, 0, 0), (IntPair{1, 1}));
    EXPECT_EQ(Style(g, 4, 4), (IntPair{1, 1}));
    EXPECT_EQ(Style(g, 4, 4).first, 1);  // the corner point past the range

    // 去掉边框线: styles 0 everywhere, outer colours left, inner black.
    LineSettings none = Preset(0, 0, true, true);
    // The outer colour flags are off, so the black set by the first call has to survive the
    // removal of the styles. Reading 0 instead of 0xC0C0C0 below proves it.
    none.colourFlags = {0, 0, 0, 0};
    doc.ApplyLines(none);
    ASSERT_TRUE(doc.GetLineSettings(s));
    EXPECT_EQ(s.styles, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(s.innerStyle, 0);
    EXPECT_EQ(s.colours, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(s.colourFlags, (std::array<int, 4>{1, 1, 1, 1}));
}

TEST_F(DocGridTest, BackgroundFillsTheRangeOnly)
{
    g = MakeGrid(4, 3);
    SelectRange(g, 1, 0, 2, 1);
    LineSettings s;
    s.background = 0x00FFFF;
    s.backgroundFlag = 1;
    doc.ApplyLines(s);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            const bool in = c >= 1 && c <= 2 && r <= 1;
            EXPECT_EQ(g.arrCellColor[g.CellIndex(c, r)], in ? 0x00FFFF : 0xFFFFFF);
        }
    }
    // With the line flags left at their defaults, the call must not touch the line styles.
    EXPECT_EQ(g.arrLineStyle, MakeGrid(4, 3).arrLineStyle);
}

TEST_F(DocGridTest, SpanAcrossColumnsThenPlainCodeOnOneCellDissolvesTheBlock)
{
    g = MakeGrid(8, 6);
    SelectRange(g, 2, 3, 5, 3);
    // Codes from 4 up merge cells, with the plain code as the remainder: 6 is 4 + 2. The last two
    // arguments choose which direction is set, and the result 1 means that something changed. Each
    // of the four cells stores the block's first and last column, 2 and 5.
    EXPECT_EQ(doc.SetSelectionAlignment(6, 0, true, false), 1);
    for (int c = 2; c <= 5; ++c) {
        const int i = g.CellIndex(c, 3);
        EXPECT_EQ(g.arrAlign[i], (IntPair{6, 0}));
        EXPECT_EQ(g.arrSpanStart[i].first, 2);
        EXPECT_EQ(g.arrSpanEnd[i].first, 5);
    }
    g.nSelMode = 0;
    g.nCurCol = 3;
    g.nCurRow = 3;
    // Cell 3 is in the middle of the block. Setting a plain code on it releases all four cells, as
    // a block cannot lose one member and stay a rectangle. Both corners go back to 0, not to the
    // cell's own column.
    EXPECT_EQ(doc.SetSelectionAlignment(0, 0, true, false), 1);
    for (int c = 2; c <= 5; ++c) {
        const int i = g.CellIndex(c, 3);
        EXPECT_EQ(g.arrAlign[i].first, 0) << c;
        EXPECT_EQ(g.arrSpanStart[i].first, 0);
        EXPECT_EQ(g.arrSpanEnd[i].first, 0);
    }
    // The same code again changes nothing.
    EXPECT_EQ(doc.SetSelectionAlignment(0, 0, true, false), 0);
}

// A single cell cannot form a block, so the code is reduced to its remainder by 4: 6 becomes 2,
// and 4 becomes 0, which the cell already has.
TEST_F(DocGridTest, SpanCodeOnOneCellBecomesItsPlainCode)
{
    g = MakeGrid(3, 3);
    g.nCurCol = 1;
    g.nCurRow = 1;
    EXPECT_EQ(doc.SetSelectionAlignment(0, 4, false, true), 0);  // 4 mod 4 = 0, as it is
    EXPECT_EQ(doc.SetSelectionAlignment(6, 0, true, false), 1);
    EXPECT_EQ(g.arrAlign[g.CellIndex(1, 1)], (IntPair{2, 0}));
}

TEST_F(DocGridTest, SpanCodesOnMultipleSelectionAreRefused)
{
    g = MakeGrid(6, 6);
    SelectRange(g, 0, 0, 1, 1);
    g.arrSelRects.append(GridRect{3, 3, 4, 4});
    const CLxbbData before = g;
    // Merging over several rectangles is refused as a whole: the result is 0 and not even one of
    // them is merged.
    EXPECT_EQ(doc.SetSelectionAlignment(6, 0, true, false), 0);
    EXPECT_EQ(doc.SetSelectionAlignment(0, 4, false, true), 0);
    reporttest::ExpectSameFields(g, before);
    // Plain codes reach both rectangles.
    EXPECT_EQ(doc.SetSelectionAlignment(1, 2, true, true), 1);
    EXPECT_EQ(g.arrAlign[g.CellIndex(0, 0)], (IntPair{1, 2}));
    EXPECT_EQ(g.arrAlign[g.CellIndex(4, 4)], (IntPair{1, 2}));
    EXPECT_EQ(g.arrAlign[g.CellIndex(2, 2)], (IntPair{0, 0}));
}

TEST_F(DocGridTest, SelectionAlignmentReportsUniformityAndSpansOfOneCell)
{
    g = MakeGrid(4, 4);
    SelectRange(g, 0, 0, 2, 1);
    ASSERT_EQ(doc.SetSelectionAlignment(2, 0, true, false), 1);
    // One cell with another vertical code clears the vertical flag and leaves the horizontal one.
    // The code reported is still (2, 0).
    g.arrAlign[g.CellIndex(1, 1)].second = 1;
    IntPair a;
    int hu = 0, vu = 0, multiple = 1;
    doc.GetSelectionAlignment(a, hu, vu, multiple);
    EXPECT_EQ(a, (IntPair{2, 0}));
    EXPECT_EQ(hu, 1);
    EXPECT_EQ(vu, 0);
    EXPECT_EQ(multiple, 0);

    SelectRange(g, 0, 2, 0, 3);
    ASSERT_EQ(doc.SetSelectionAlignment(0, 4, false, true), 1);
    g.nSelMode = 0;
    g.nCurCol = 0;
    g.nCurRow = 2;
    doc.GetSelectionAlignment(a, hu, vu, multiple);
    // The current cell is the top of a block over rows 2 and 3. Its codes are reported as stored,
    // but the merged direction counts as not uniform even though one cell is asked about.
    EXPECT_EQ(a, (IntPair{0, 4}));
    EXPECT_EQ(hu, 1);
    EXPECT_EQ(vu, 0);
}

TEST_F(DocGridTest, SizeSelectionAndSetSizesStayInsideTheGrid)
{
    g = MakeGrid(4, 4);
    g.arrColWidth[2] = 500;
    SelectRange(g, 1, 1, 2, 2);
    GridRect range;
    // The two flags start opposite to the answers expected, so a call that did not set them would
    // be caught.
    int w = 0, h = 0, wu = 1, hu = 0;
    doc.GetSizeSelection(range, w, h, wu, hu);
    EXPECT_EQ(range, (GridRect{1, 1, 2, 2}));
    // The width of the first column is given even though the second has 500; the flag wu tells
    // that they differ.
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 70);
    EXPECT_EQ(wu, 0);
    EXPECT_EQ(hu, 1);

    // Both directions are passed backwards. Columns 9 to 2 become 2 to 9 and are cut to 2 and 3;
    // rows 2 to 0 become 0 to 2.
    doc.SetSizes(GridRect{9, 2, 2, 0}, 450, 90, true, true);
    EXPECT_TRUE(g.HasConsistentSizes());
    EXPECT_EQ(g.arrColWidth, (QList<qint32>{300, 300, 450, 450}));
    EXPECT_EQ(g.arrRowHeight, (QList<qint32>{90, 90, 90, 70}));
}

TEST_F(DocGridTest, InsertedRowsCopyTheRowAtThePositionAndGrowBlocksOverIt)
{
    g = MakeGrid(3, 10);
    g.arrRowHeight[3] = 120;
    g.arrCellColor[g.CellIndex(1, 3)] = 0xFF;
    Style(g, 3, 1) = IntPair{2, 3};
    g.arrCellText[g.CellIndex(0, 3)] = QStringLiteral("旧第4行");
    // A block over rows 1 to 3 in column 2.
    SelectRange(g, 2, 1, 2, 3);
    ASSERT_EQ(doc.SetSelectionAlignment(0, 4, false, true), 1);
    // Rows 3 and 4 are new copies of row 3, which itself moves to 5. Height, colour and lines are
    // copied but the text is not, so it must be found in row 5 alone. Row 3 was the last of the
    // block, so the insertion falls inside it and its end moves from 3 to 5.
    doc.InsertRows(3, 2);
    ASSERT_TRUE(g.HasConsistentSizes());
    EXPECT_EQ(g.nRowNum, 12);
    for (int r : {3, 4, 5}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(g.arrRowHeight[r], 120);
        EXPECT_EQ(g.arrCellColor[g.CellIndex(1, r)], 0xFF);
        EXPECT_EQ(Style(g, r, 1).first, 2);
    }
    EXPECT_TRUE(g.arrCellText[g.CellIndex(0, 3)].isEmpty());
    EXPECT_TRUE(g.arrCellText[g.CellIndex(0, 4)].isEmpty());
    EXPECT_EQ(g.arrCellText[g.CellIndex(0, 5)], QStringLiteral("旧第4行"));
    const int i = g.CellIndex(2, 1);
    EXPECT_EQ(g.arrSpanStart[i].second, 1);
    EXPECT_EQ(g.arrSpanEnd[i].second, 5);
    EXPECT_TRUE(doc.IsGridIntact());
}

TEST_F(DocGridTest, InsertingIntoAnEmptyGridGivesFixedDefaults)
{
    // The rows go in while there are still no columns, so the grid has a row count but no cells.
    // With the 3 columns added it has 6 cells and 3 x 4 = 12 points, and all of them need defaults
    // as there was nothing to copy.
    doc.InsertRows(0, 2);
    doc.InsertColumns(0, 3);
    ASSERT_TRUE(g.HasConsistentSizes());
    EXPECT_EQ(g.arrRowHeight, (QList<qint32>{70, 70}));
    EXPECT_EQ(g.arrColWidth, (QList<qint32>{300, 300, 300}));
    EXPECT_EQ(g.arrLineStyle, QList<IntPair>(12, IntPair{1, 1}));
    EXPECT_EQ(g.arrLineColor, QList<IntPair>(12, IntPair{0xC0C0C0, 0xC0C0C0}));
    // White whatever the desktop's colours are.
    EXPECT_EQ(g.arrCellColor, QList<qint32>(6, 0xFFFFFF));
    EXPECT_EQ(g.arrNumFormat, QList<IntPair>(6, IntPair{2, 2}));

    CLxbbDoc other;
    // Positions outside the grid, here -5 and 99, are accepted too.
    other.InsertColumns(-5, 1);
    other.InsertRows(99, 1);
    EXPECT_EQ(other.bbData.arrCellColor, QList<qint32>(1, 0xFFFFFF));
}

TEST_F(DocGridTest, InsertedColumnsCopyTheColumnAndMoveBlocksAfterIt)
{
    g = MakeGrid(6, 2);
    g.arrColWidth[2] = 410;
    SelectRange(g, 3, 0, 5, 0);
    ASSERT_EQ(doc.SetSelectionAlignment(4, 0, true, false), 1);
    // The new column goes in ahead of the block, which moves whole from columns 3 to 5 to columns
    // 4 to 6. The new column takes the width 410 of the one at its position.
    doc.InsertColumns(2, 1);
    ASSERT_TRUE(g.HasConsistentSizes());
    EXPECT_EQ(g.arrColWidth, (QList<qint32>{300, 300, 410, 410, 300, 300, 300}));
    const int i = g.CellIndex(4, 0);
    EXPECT_EQ(g.arrSpanStart[i].first, 4);
    EXPECT_EQ(g.arrSpanEnd[i].first, 6);
    doc.InsertColumns(7, 2);  // appended after the last
    EXPECT_EQ(g.nColNum, 9);
    EXPECT_TRUE(doc.IsGridIntact());
}

TEST_F(DocGridTest, DeletingColumnsShrinksABlockOverThem)
{
    g = MakeGrid(10, 3);
    SelectRange(g, 3, 1, 8, 1);
    ASSERT_EQ(doc.SetSelectionAlignment(6, 0, true, false), 1);
    // The arguments are first column, first row, number of columns and number of rows. Columns 2,
    // 3 and 4 go; the block over 3 to 8 loses two cells, and what was 5 to 8 now stands at 2 to 5.
    ASSERT_TRUE(doc.DeleteRowsColumns(2, 0, 3, 0));
    ASSERT_TRUE(g.HasConsistentSizes());
    EXPECT_EQ(g.nColNum, 7);
    for (int c = 2; c <= 5; ++c) {
        const int i = g.CellIndex(c, 1);
        EXPECT_EQ(g.arrAlign[i].first, 6);
        EXPECT_EQ(g.arrSpanStart[i].first, 2);
        EXPECT_EQ(g.arrSpanEnd[i].first, 5);
    }
    // Down to one column the block is no block.
    ASSERT_TRUE(doc.DeleteRowsColumns(3, 0, 3, 0));
    EXPECT_EQ(g.arrAlign[g.CellIndex(2, 1)].first, 2);
    EXPECT_EQ(g.arrSpanStart[g.CellIndex(2, 1)].first, 0);
}

TEST_F(DocGridTest, DeletingTheLastRowsMovesTheCurrentCellAndEndsTheSelection)
{
    g = MakeGrid(3, 6);
    SelectRange(g, 0, 2, 2, 5);
    g.nCurCol = 1;
    g.nCurRow = 5;
    // Rows 4 and 5 go, and the current row and the bottom of the selection were both in them. Each
    // is pulled back to the new last row, 3, and the selection mode ends although the rectangle is
    // kept.
    ASSERT_TRUE(doc.DeleteRowsColumns(0, 4, 0, 2));
    EXPECT_EQ(g.nRowNum, 4);
    EXPECT_EQ(g.nCurRow, 3);
    EXPECT_EQ(g.nCurCol, 1);
    EXPECT_EQ(g.rectSel, (GridRect{0, 2, 2, 3}));
    EXPECT_EQ(g.nSelMode, 0);
    ASSERT_TRUE(g.HasConsistentSizes());
}

TEST_F(DocGridTest, DeletionsThatDoNotFitChangeNothing)
{
    g = MakeGrid(5, 5);
    const CLxbbData before = g;
    // A deletion is done completely or refused completely. The first case asks for columns 4 and 5
    // of a five-column grid, so its valid row must stay as well. Negative starts or counts and a
    // deletion of nothing are refused too.
    const int cases[][4] = {{4, 0, 2, 1},  {0, 0, 0, 0},  {-1, 0, 1, 0}, {0, -1, 0, 1}, {0, 0, -1, 1},
                            {0, 0, 1, -1}, {5, 5, 0, 0},  {5, 5, 1, 1},  {0, 3, 0, 3},  {2, 0, 4, 0}};
    for (const auto& k : cases) {
        EXPECT_FALSE(doc.DeleteRowsColumns(k[0], k[1], k[2], k[3])) << k[0] << k[1] << k[2] << k[3];
    }
    reporttest::ExpectSameFields(g, before);
    // Everything gone leaves an empty but consistent grid.
    ASSERT_TRUE(doc.DeleteRowsColumns(0, 0, 5, 5));
    EXPECT_TRUE(g.HasConsistentSizes());
    EXPECT_EQ(g.arrLineStyle.size(), 1);
    EXPECT_EQ(g.nCurCol, 0);
    EXPECT_EQ(g.nCurRow, 0);
}

// A point before the deleted part stays, one inside it moves to where the part began, and one
// behind it moves up by the number deleted. The result is then kept within the grid as it is now,
// so the call has to come after the deletion. Point (4, 4) becomes (4 - 2, 4 - 3) = (2, 1), and
// (9, 9) would be (7, 6) but ends at (3, 2).
TEST_F(DocGridTest, AdjustPointAfterDelete)
{
    g = MakeGrid(6, 6);
    ASSERT_TRUE(doc.DeleteRowsColumns(2, 1, 2, 3));  // now 4 columns, 3 rows
    struct Case {
        int x, y, wantX, wantY;
    } cases[] = {{0, 0, 0, 0}, {2, 1, 2, 1}, {3, 3, 2, 1}, {4, 4, 2, 1}, {5, 5, 3, 2}, {9, 9, 3, 2}, {-3, -1, 0, 0}};
    for (const Case& k : cases) {
        int x = k.x, y = k.y;
        doc.AdjustPointAfterDelete(x, y, 2, 1, 2, 3);
        EXPECT_EQ(x, k.wantX) << k.x;
        EXPECT_EQ(y, k.wantY) << k.y;
    }
}

// Every operation keeps the arrays at the sizes the counts ask for, on
// grids of many shapes and at every kind of position.
TEST_F(DocGridTest, EveryOperationKeepsTheSizeInvariant)
{
    struct Op {
        const char* name;
        std::function<void(CLxbbDoc&)> run;
    };
    // The positions are worked out from the document when an operation runs, because the ones
    // before it have already changed the size. Deletions that do not fit a small grid are refused,
    // so their results are ignored.
    const QList<Op> ops = {
        {"insert rows front", [](CLxbbDoc& d) { d.InsertRows(0, 2); }},
        {"insert rows middle", [](CLxbbDoc& d) { d.InsertRows(d.bbData.nRowNum / 2, 3); }},
        {"append rows", [](CLxbbDoc& d) { d.InsertRows(-1, 1); }},
        {"insert columns front", [](CLxbbDoc& d) { d.InsertColumns(0, 1); }},
        {"insert columns middle", [](CLxbbDoc& d) { d.InsertColumns(d.bbData.nColNum / 2, 2); }},
        {"append columns", [](CLxbbDoc& d) { d.InsertColumns(d.bbData.nColNum, 3); }},
        {"delete first row and column", [](CLxbbDoc& d) { d.DeleteRowsColumns(0, 0, 1, 1); }},
        {"delete last row", [](CLxbbDoc& d) { d.DeleteRowsColumns(0, d.bbData.nRowNum - 1, 0, 1); }},
        {"delete middle columns",
         [](CLxbbDoc& d) { d.DeleteRowsColumns(d.bbData.nColNum / 3, 0, d.bbData.nColNum / 2, 0); }},
        {"lines on all",
         [](CLxbbDoc& d) {
             // Far beyond every shape below, so the operation has to cut the range to the grid.
             SelectRange(d.bbData, 0, 0, 999, 999);
             d.ApplyLines(Preset(2, 1, true, true));
         }},
        {"span across columns",
         [](CLxbbDoc& d) {
             SelectRange(d.bbData, 0, 0, 2, 1);
             d.SetSelectionAlignment(6, 4, true, true);
         }},
        {"plain code over blocks",
         [](CLxbbDoc& d) {
             SelectRange(d.bbData, 1, 1, 1, 1);
             d.SetSelectionAlignment(0, 0, true, true);
         }},
        {"sizes", [](CLxbbDoc& d) { d.SetSizes(GridRect{-4, -4, 99, 99}, 100, 100, true, true); }},
    };
    const int shapes[][2] = {{0, 0}, {1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 4}, {6, 9}, {60, 3}, {4, 30}};
    for (const auto& shape : shapes) {
        CLxbbDoc d;
        d.bbData = MakeGrid(shape[0], shape[1]);
        // The second round meets what the first left behind, blocks and changed sizes included,
        // which a new grid would not offer.
        for (int round = 0; round < 2; ++round) {
            for (const Op& op : ops) {
                SCOPED_TRACE(std::to_string(shape[0]) + "x" + std::to_string(shape[1]) + " " + op.name);
                op.run(d);
                const CLxbbData& r = d.bbData;
                ASSERT_TRUE(r.HasConsistentSizes());
                // Counts the points directly from rows and columns, so the check does not rest on
                // HasConsistentSizes alone.
                ASSERT_EQ(r.arrLineStyle.size(), qsizetype(r.nRowNum + 1) * (r.nColNum + 1));
                ASSERT_TRUE(d.IsGridIntact());
                // A grid without cells has no valid current cell to ask about.
                if (r.CellCount() > 0) {
                    ASSERT_TRUE(r.IsCell(r.nCurCol, r.nCurRow));
                }
            }
        }
    }
}

TEST_F(DocGridTest, DamagedGridsAreRefusedWithAMessageAndLeftAsTheyWere)
{
    struct Damage {
        const char* name;
        // The first four make array sizes and counts disagree. The last two keep the sizes right
        // but give a merged cell a corner outside the 4 x 4 grid, at column 40 and at row -3,
        // which a check of sizes alone would miss.
        std::function<void(CLxbbData&)> make;
    } damages[] = {
        {"too few widths", [](CLxbbData& x) { x.arrColWidth.removeLast(); }},
        {"too few points", [](CLxbbData& x) { x.arrLineStyle.removeLast(); }},
        {"too many colours", [](CLxbbData& x) { x.arrCellColor.append(0); }},
        {"row count too big", [](CLxbbData& x) { x.nRowNum += 1; }},
        {"block past the right",
         [](CLxbbData& x) {
             x.arrAlign[1] = IntPair{6, 0};
             x.arrSpanEnd[1].first = 40;
         }},
        {"block above the top",
         [](CLxbbData& x) {
             x.arrAlign[5] = IntPair{0, 4};
             x.arrSpanStart[5].second = -3;
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        CLxbbDoc d;
        d.bbData = MakeGrid(4, 4);
        damage.make(d.bbData);
        SelectRange(d.bbData, 0, 0, 3, 3);
        // Taken after the selection is set, since the selection is among the fields compared at
        // the end.
        const CLxbbData before = d.bbData;
        EXPECT_FALSE(d.IsGridIntact());
        LineSettings s;
        EXPECT_FALSE(d.GetLineSettings(s));
        d.ApplyLines(Preset(2, 2, true, true));
        EXPECT_EQ(d.SetSelectionAlignment(6, 4, true, true), 0);
        d.InsertRows(1, 2);
        d.InsertColumns(1, 2);
        EXPECT_FALSE(d.DeleteRowsColumns(0, 0, 1, 1));
        reporttest::ExpectSameFields(d.bbData, before);

        lxtest::UiScript ui;
        ui.ExpectMessage(CLxbbDoc::DamagedGridText(), fw::IDOK);
        // True tells the caller to stop, and the user has been given the message. The operations
        // above refuse without scripting a message box, so a caller that wants the user told has
        // to ask here.
        EXPECT_TRUE(d.RefuseDamagedGrid());
    }
    CLxbbDoc sound;
    sound.bbData = MakeGrid(2, 2);
    EXPECT_FALSE(sound.RefuseDamagedGrid());
}

TEST_F(DocGridTest, SelectionOutsideTheGridIsKeptInside)
{
    g = MakeGrid(3, 3);
    // Every corner is past the last cell of the 3 x 3 grid, so the whole selection shrinks to cell
    // (2, 2).
    SelectRange(g, 7, 9, 12, 20);
    LineSettings s;
    ASSERT_TRUE(doc.GetLineSettings(s));
    doc.ApplyLines(Preset(2, 2, true, true));
    EXPECT_TRUE(g.HasConsistentSizes());
    EXPECT_EQ(Style(g, 2, 2), (IntPair{2, 2}));  // the last cell's left and top
    EXPECT_EQ(doc.SetSelectionAlignment(2, 0, true, false), 1);
    EXPECT_EQ(g.arrAlign[g.CellIndex(2, 2)].first, 2);
    g.nSelMode = 0;
    g.nCurCol = -4;
    g.nCurRow = 40;
    // Column -4 is taken as 0 and row 40 as 2, each coordinate moving to its nearest valid value.
    EXPECT_EQ(doc.SetSelectionAlignment(1, 0, true, false), 1);
    EXPECT_EQ(g.arrAlign[g.CellIndex(0, 2)].first, 1);
}

} // namespace
