// The areas that calculation and audit walk, their labels, and the walk
// with and without formula passes.
#include "report/ReportRangeWalk.h"
#include "tests/report/GridMaker.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// The cells visited, as labels, until the walk finishes; a visited cell is
// counted when count says its formula belongs to the pass.
QStringList Walk(ReportRangeWalk& walk, const std::function<bool(int column, int row, int pass)>& count = {})
{
    QStringList cells;
    for (int guard = 0; !walk.IsFinished() && guard < 10000; ++guard) {
        cells.append(ReportRangeWalk::CellLabel(walk.Column(), walk.Row()) + QLatin1Char('/')
                     + QString::number(walk.Pass()));
        if (!count || count(walk.Column(), walk.Row(), walk.Pass())) {
            walk.CountCell();
        }
        walk.Advance();
    }
    return cells;
}

TEST(ReportRangeWalk, AreasAndLabelsOfEachSelectionMode)
{
    CLxbbData grid = reporttest::MakeGrid(3, 9);
    struct Case {
        int mode;
        QList<GridRect> earlier;
        GridRect current;
        int areas;
        const char* label;
    } cases[] = {
        {0, {}, GridRect{1, 1, 2, 2}, 1, "全部：A1 至 C9"},
        {1, {}, GridRect{}, 1, "单元格：B4"},
        {2, {}, GridRect{2, 5, 0, 1}, 1, "单区域：A2 至 C6"},
        {2, {}, GridRect{0, 0, 2, 8}, 1, "全部：A1 至 C9"},
        {2, {}, GridRect{1, 2, 1, 2}, 1, "单元格：B3"},
        {2, {GridRect{0, 0, 0, 0}, GridRect{1, 1, 2, 2}, GridRect{2, 8, 0, 7}}, GridRect{1, 3, 1, 3}, 4,
         "多区域：共 4 个区域"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        grid.nSelMode = c.mode;
        grid.nCurCol = 1;
        grid.nCurRow = 3;
        grid.arrSelRects = c.earlier;
        grid.rectSel = c.current;
        const QList<GridRect> areas = ReportRangeWalk::SelectionAreas(grid);
        ASSERT_EQ(areas.size(), c.areas);
        EXPECT_EQ(ReportRangeWalk::AreaLabel(areas, 3, 9), QString::fromUtf8(c.label));
        if (c.areas == 4) {
            EXPECT_EQ(areas.at(2), (GridRect{0, 7, 2, 8}));   // normalised
            EXPECT_EQ(areas.last(), c.current);                // the current rectangle last
        }
    }
}

TEST(ReportRangeWalk, WithoutPassesEachAreaIsWalkedOnceRowByRow)
{
    ReportRangeWalk walk({GridRect{0, 0, 1, 1}, GridRect{2, 3, 2, 4}}, false);
    EXPECT_TRUE(walk.IsAtStart());
    EXPECT_EQ(Walk(walk, [](int, int, int) { return false; }),
              (QStringList{"A1/0", "B1/0", "A2/0", "B2/0", "C4/0", "C5/0"}));
    EXPECT_TRUE(walk.IsFinished());
    EXPECT_FALSE(walk.IsAtStart());
}

TEST(ReportRangeWalk, PassesRepeatAnAreaUntilEveryCellCountedAndRestartForTheNext)
{
    // Prefixes of the formulas: B1 is pass 1, A2 pass 2, the rest pass 0.
    QMap<QString, int> prefix{{QStringLiteral("B1"), 1}, {QStringLiteral("A2"), 2}};
    ReportRangeWalk walk({GridRect{0, 0, 1, 1}, GridRect{2, 0, 2, 0}}, true);
    const QStringList cells = Walk(walk, [&](int column, int row, int pass) {
        return prefix.value(ReportRangeWalk::CellLabel(column, row)) == pass;
    });
    EXPECT_EQ(cells, (QStringList{"A1/0", "B1/0", "A2/0", "B2/0", "A1/1", "B1/1", "A2/1", "B2/1", "A1/2", "B1/2",
                                  "A2/2", "B2/2", "C1/0"}));
}

TEST(ReportRangeWalk, AWalkEndsEvenWhenACellNeverCounts)
{
    ReportRangeWalk walk({GridRect{0, 0, 0, 0}}, true);
    const QStringList cells = Walk(walk, [](int, int, int) { return false; });
    EXPECT_EQ(cells.size(), ReportRangeWalk::kLastPass + 1);
    EXPECT_TRUE(walk.IsFinished());
    // A report without cells has nothing to walk.
    ReportRangeWalk empty({GridRect{0, 0, -1, -1}}, true);
    EXPECT_TRUE(empty.IsFinished());
}

} // namespace
