/*
 * Checks how CLxbbDoc divides a report grid into printed pages. A table case builds a grid, gives
 * it the A4 settings and then its own changes, and compares the page counts and cell ranges with
 * the listed ones. Ranges are half-open, so one page's end is the next one's start. The plain
 * tests at the end check the sums, the body range and the break lookup by themselves.
 */
#include "report/CLxbbDoc.h"

#include "tests/report/GridMaker.h"

#include <QList>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using reporttest::MakeGrid;

// gtest finds this by argument-dependent lookup when it prints a failed comparison, so it must
// stay in the global namespace with PageCells. The round bracket marks c1 and r1 as one past the
// last cell.
void PrintTo(const PageCells& p, std::ostream* os)
{
    *os << "[" << p.c0 << "," << p.r0 << " - " << p.c1 << "," << p.r1 << ")";
}

namespace {

// A4 portrait with 20 mm margins: 1700 x 2570 of room at 100 %.
void A4(CLxbbData& g)
{
    // Lengths are in tenths of a millimetre: 2100 less two margins of 200 gives the 1700.
    g.sizePaper = QSize(2100, 2970);
    g.rectBound = GridRect{200, 200, 200, 200};
    g.rectStatic = GridRect{0, 0, 0, 0};
    g.nLpFact = 100;
    g.arrColBreak.clear();
    g.arrRowBreak.clear();
}

struct PaginationCase {
    const char* name;
    int cols;
    int rows;
    std::function<void(CLxbbDoc&)> setup;
    QSize pages;                // page columns, page rows
    QList<PageCells> ranges;    // page (i, 0) for i < page columns, then (0, j) for j >= 1
};

class Pagination : public ::testing::TestWithParam<PaginationCase> {};

TEST_P(Pagination, CountsAndRanges)
{
    const PaginationCase& c = GetParam();
    CLxbbDoc doc;
    doc.bbData = MakeGrid(c.cols, c.rows);
    A4(doc.bbData);
    // Runs after A4 so that a case can override its settings, and before the copy below, so that
    // the later comparisons show only what pagination itself changed.
    c.setup(doc);
    const CLxbbData before = doc.bbData;
    EXPECT_EQ(doc.CountPages(doc.bbData.nLpFact), c.pages);
    QList<PageCells> got;
    for (int i = 0; i < c.pages.width(); ++i) {
        got.append(doc.GetPageRange(i, 0));
    }
    // Starts at 1 because the first loop has already taken page (0, 0).
    for (int j = 1; j < c.pages.height(); ++j) {
        got.append(doc.GetPageRange(0, j));
    }
    EXPECT_EQ(got, c.ranges);
    // Pagination reads the grid and leaves it as it was.
    EXPECT_EQ(doc.bbData.arrRowHeight, before.arrRowHeight);
    EXPECT_EQ(doc.bbData.rectStatic, before.rectStatic);
    EXPECT_EQ(doc.bbData.nLpFact, before.nLpFact);
    EXPECT_EQ(doc.arrChangeCount, (std::array<int, 10>{}));
}

// Plain columns are 300 wide and rows 70 high, so 1700 x 2570 takes five columns (1500) and 36
// rows (2520). Fixed cells {1, 2, 1, 1} leave 1700 - 600 = 1100 by 2570 - 210 = 2360, which is
// three columns and 33 rows a page. A column that would exactly fill the room goes to the next
// page: without margins seven columns make 2100, yet six are taken.
const PaginationCase kCases[] = {
    {"FitsOnePage", 5, 10, [](CLxbbDoc&) {}, {1, 1}, {{0, 0, 5, 10}}},
    {"ThreePageHeights", 5, 100, [](CLxbbDoc&) {}, {1, 3}, {{0, 0, 5, 36}, {0, 36, 5, 72}, {0, 72, 5, 100}}},
    {"FixedRegionRepeats", 10, 50,
     [](CLxbbDoc& d) { d.bbData.rectStatic = GridRect{1, 2, 1, 1}; },
     {3, 2}, {{1, 2, 4, 35}, {4, 2, 7, 35}, {7, 2, 9, 35}, {1, 35, 4, 49}}},
    {"ScaleHundred", 12, 10, [](CLxbbDoc&) {}, {3, 1}, {{0, 0, 5, 10}, {5, 0, 10, 10}, {10, 0, 12, 10}}},
    {"ScaleFiftyHoldsTwiceAsMany", 12, 10,
     [](CLxbbDoc& d) { d.bbData.nLpFact = 50; }, {2, 1}, {{0, 0, 11, 10}, {11, 0, 12, 10}}},
    // A break stored at k ends a page after body column k + 1.
    {"ColumnBreakAfterNextColumn", 10, 10,
     [](CLxbbDoc& d) { d.bbData.arrColBreak = {2}; },
     {3, 1}, {{0, 0, 4, 10}, {4, 0, 9, 10}, {9, 0, 10, 10}}},
    {"RowBreakAfterNextRow", 5, 20,
     [](CLxbbDoc& d) { d.bbData.arrRowBreak = {4}; }, {1, 2}, {{0, 0, 5, 6}, {0, 6, 5, 20}}},
    {"ColumnStateIgnoresBreaks", 4, 10,
     [](CLxbbDoc& d) {
         // A break at 0 would end the first page before column 2; with bPrintByColumns set, all
         // four columns stay together.
         d.bbData.arrColBreak = {0};
         d.bPrintByColumns = 1;
     },
     {1, 1}, {{0, 0, 4, 10}}},
    {"WideColumnAlone", 3, 10,
     [](CLxbbDoc& d) { d.bbData.arrColWidth = {300, 2000, 300}; },
     {3, 1}, {{0, 0, 1, 10}, {1, 0, 2, 10}, {2, 0, 3, 10}}},
    // The last column filling the page gives one more page of fixed cells only.
    {"WideLastColumnAddsEmptyPage", 2, 10,
     [](CLxbbDoc& d) { d.bbData.arrColWidth = {300, 2000}; },
     {3, 1}, {{0, 0, 1, 10}, {1, 0, 2, 10}, {2, 0, 2, 10}}},
    // Each body row counts with the 3 fixed rows: 280 of 2360.
    {"RowByRowState", 5, 20,
     [](CLxbbDoc& d) {
         d.bbData.rectStatic = GridRect{0, 2, 0, 1};
         // 2360 / 280 gives eight rows a page. The break at 5 would have ended the first page
         // before row 7, but it runs on to row 10.
         d.bbData.arrRowBreak = {5};
         d.bPrintByRows = 1;
     },
     {1, 3}, {{0, 2, 5, 10}, {0, 10, 5, 18}, {0, 18, 5, 19}}},
    {"ZeroHeightRowsTakeNoRoom", 5, 100,
     [](CLxbbDoc& d) {
         // Only the even rows take height. The 36th of them is row 70, and the hidden row 71 still
         // fits behind it, so the page ends before row 72.
         for (int r = 1; r < 100; r += 2) {
             d.bbData.arrRowHeight[r] = 0;
         }
     },
     {1, 2}, {{0, 0, 5, 72}, {0, 72, 5, 100}}},
    // Ten columns of 300 need two pages; with every other one hidden, one.
    {"ZeroWidthColumnsTakeNoRoom", 10, 5,
     [](CLxbbDoc& d) {
         for (int c = 0; c < 10; c += 2) {
             d.bbData.arrColWidth[c] = 0;
         }
     },
     {1, 1}, {{0, 0, 10, 5}}},
    {"MarginsLeaveNoRoom", 5, 5,
     [](CLxbbDoc& d) { d.bbData.rectBound = GridRect{1000, 200, 1100, 200}; }, {0, 0}, {}},
    {"FixedRowsCoverEveryRow", 5, 5,
     [](CLxbbDoc& d) { d.bbData.rectStatic = GridRect{0, 3, 0, 2}; }, {0, 0}, {}},
    {"FixedColumnsLeaveNoWidth", 8, 5,
     [](CLxbbDoc& d) { d.bbData.rectStatic = GridRect{3, 0, 3, 0}; }, {0, 0}, {}},
    // Values read from a file: negative margins count as 0, fixed counts
    // beyond the grid are cut to it, a scale off the list is kept on it.
    {"NegativeMarginsCountAsZero", 8, 5,
     [](CLxbbDoc& d) { d.bbData.rectBound = GridRect{-500, -500, -500, -500}; },
     {2, 1}, {{0, 0, 6, 5}, {6, 0, 8, 5}}},
    {"NegativeFixedCountsIgnored", 5, 10,
     [](CLxbbDoc& d) { d.bbData.rectStatic = GridRect{-2, -7, -1, -3}; }, {1, 1}, {{0, 0, 5, 10}}},
    {"FixedCountsBeyondGridLeaveNoBody", 5, 10,
     [](CLxbbDoc& d) { d.bbData.rectStatic = GridRect{0, 900, 0, 900}; }, {0, 0}, {}},
    {"ZeroScaleKeptOnList", 12, 10,
     [](CLxbbDoc& d) { d.bbData.nLpFact = 0; }, {1, 1}, {{0, 0, 12, 10}}},
    {"NegativeSizesTakeNoRoom", 6, 5,
     [](CLxbbDoc& d) { d.bbData.arrColWidth = {-900, 300, 300, 300, 300, 300}; },
     {1, 1}, {{0, 0, 6, 5}}},
    {"EmptyGrid", 0, 0, [](CLxbbDoc&) {}, {0, 0}, {}},
};

// The prefix makes this suite Grids/Pagination, so the plain tests below can use the name
// Pagination without a fixture clash. Case names become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(Grids, Pagination, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PaginationCase>& info) { return std::string(info.param.name); });

TEST(Pagination, ExtentsAndBody)
{
    CLxbbDoc doc;
    doc.bbData = MakeGrid(4, 3);
    A4(doc.bbData);
    doc.bbData.arrColWidth = {100, 200, 300, 400};
    doc.bbData.arrRowHeight = {10, 20, 30};
    // Ends are exclusive: columns 1 and 2 give 200 + 300, rows 0 and 1 give 10 + 20. Ends past the
    // grid, such as 99, are cut to it.
    EXPECT_EQ(doc.SumExtent(1, 0, 3, 2), QSize(500, 30));
    EXPECT_EQ(doc.SumExtent(2, 2, 2, 2), QSize(0, 0));
    EXPECT_EQ(doc.SumExtent(0, 0, 99, 99), QSize(1000, 60));

    doc.bbData.rectStatic = GridRect{1, 1, 1, 0};
    PageCells body;
    ASSERT_TRUE(doc.GetBodyRange(body));
    EXPECT_EQ(body, (PageCells{1, 1, 3, 3}));
    QSize room;
    ASSERT_TRUE(doc.GetPrintableSize(100, room));
    EXPECT_EQ(room, QSize(1700 - 500, 2570 - 10));
    // The scale acts on the paper's room alone: it halves to 850 x 1285 at 200 %, while the fixed
    // columns (100 + 400) and the fixed row (10) come off at full size.
    ASSERT_TRUE(doc.GetPrintableSize(200, room));
    EXPECT_EQ(room, QSize(850 - 500, 1285 - 10));

    doc.bbData.rectStatic = GridRect{2, 0, 2, 0};
    EXPECT_FALSE(doc.GetBodyRange(body));
    EXPECT_FALSE(doc.GetPrintableSize(100, room));
}

TEST(Pagination, BreakMembership)
{
    CLxbbDoc doc;
    doc.bbData = MakeGrid(5, 5);
    doc.bbData.arrColBreak = {1, 3};
    doc.bbData.arrRowBreak = {2};
    EXPECT_TRUE(doc.IsColumnBreak(3));
    EXPECT_FALSE(doc.IsColumnBreak(2));
    EXPECT_TRUE(doc.IsRowBreak(2));
    EXPECT_FALSE(doc.IsRowBreak(-1));
}

} // namespace
