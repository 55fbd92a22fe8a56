/*
 * Checks the grid held in memory: its starting values, what copying carries over, and the text
 * exchange that undo is built on. PasteText writes tab-separated lines into the cells and returns
 * the texts it replaced in the same form, so its result can be pasted back. GetRangeText produces
 * such a text by comparing two grids and also reports the rectangle it belongs to. Both use the
 * kUnchanged character for a cell that is to be left alone.
 */
#include "report/CLxbbData.h"
#include "tests/report/ReportGridFixtures.h"

#include <gtest/gtest.h>

using reporttest::Cell;
using reporttest::MakeGrid;

namespace {

// As a cell's whole text this means "leave the cell as it is". An empty text is different: it
// clears the cell.
const QString kSame = QString(QChar(CLxbbData::kUnchanged));

TEST(ReportGrid, FreshGridHoldsTheStandardValues)
{
    const CLxbbData g;
    EXPECT_EQ(g.nRowNum, 0);
    EXPECT_EQ(g.nColNum, 0);
    EXPECT_TRUE(g.arrCellText.isEmpty());
    EXPECT_TRUE(g.arrRowHeight.isEmpty());
    EXPECT_TRUE(g.arrColWidth.isEmpty());
    // Points number (rows + 1) x (columns + 1), so even 0 x 0 cells need one. The sizes are
    // asserted first because element 0 is read next.
    ASSERT_EQ(g.arrLineStyle.size(), 1);
    ASSERT_EQ(g.arrLineColor.size(), 1);
    EXPECT_EQ(g.arrLineStyle[0], (IntPair{1, 1}));
    EXPECT_EQ(g.arrLineColor[0], (IntPair{0xC0C0C0, 0xC0C0C0}));
    // The same text opens a saved report as its signature.
    EXPECT_EQ(g.sCopyRight, QStringLiteral("Lxbb-> 1.0"));
    EXPECT_EQ(g.rectBound, (GridRect{200, 250, 200, 200}));
    EXPECT_EQ(g.rectStatic, (GridRect{1, 2, 1, 1}));
    EXPECT_EQ(g.sizePaper, QSize(2100, 2970));
    EXPECT_EQ(g.nScrFact, 100);
    EXPECT_EQ(g.nLpFact, 100);
    EXPECT_EQ(g.bIsRowFirst, 0);
    EXPECT_EQ(g.nSelMode, 0);
    EXPECT_EQ(g.rectSel, GridRect{});
    EXPECT_EQ(g.varSet.GetSize(), 0);
    EXPECT_EQ(g.varSet.nSoft, 0);
    // The one grid point of the empty grid is consistent with 0 x 0 cells.
    EXPECT_TRUE(g.HasConsistentSizes());
}

TEST(ReportGrid, AssignmentCopiesEverythingButTheVariableSet)
{
    CLxbbData a = MakeGrid(2, 2, {QStringLiteral("收入"), QStringLiteral("1\x01" "bb(1)")});
    a.sNa = QStringLiteral("资产负债表");
    a.sTableNa = QStringLiteral("一月");
    a.srptNo = QStringLiteral("01");
    a.sLongText = QStringLiteral("program");
    a.sWritePsd = QStringLiteral("w");
    a.sReadPsd = QStringLiteral("r");
    a.arrColBreak = {1};
    a.arrRowBreak = {0, 1};
    a.bIsRowFirst = 3;
    a.nCurCol = 1;
    a.nCaret = 4;
    a.nSelMode = 2;
    a.arrSelRects = {GridRect{0, 0, 1, 0}};
    a.rectSel = GridRect{1, 1, 0, 0};
    a.varSet.Add(VarItem(QStringLiteral("#a"), QStringLiteral("1"), 4, QString()));

    CLxbbData b;
    // The target gets variables of its own, to show that assignment neither replaces nor clears
    // them. Code that wants the variables too has to copy varSet separately.
    b.varSet.nSoft = 3;
    b.varSet.Add(VarItem(QStringLiteral("#b"), QStringLiteral("2"), 4, QString()));
    const VarSet bVars = b.varSet;
    b = a;
    reporttest::ExpectSameFields(a, b);
    EXPECT_EQ(b.varSet.nSoft, 3);
    reporttest::ExpectSameVariables(b.varSet, bVars);

    const CLxbbData c(a);
    reporttest::ExpectSameFields(a, c);
    // A copy-constructed grid has no earlier variables to keep, so its set starts empty although a
    // holds one.
    EXPECT_EQ(c.varSet.GetSize(), 0);

    // The copy is a value: changing it leaves the original alone.
    b.arrCellText[0] = QStringLiteral("支出");
    EXPECT_EQ(Cell(a, 0, 0), QStringLiteral("收入"));
}

// One paste: a cols x rows grid filled row by row from before, the text pasted at (col0, row0),
// the returned old texts, and the cells afterwards.
struct PasteCase {
    const char* name;
    int cols, rows;
    QStringList before;
    QString text;
    int col0, row0;
    QString result;
    QStringList after;
};

TEST(ReportGrid, PasteTextWritesWhatFitsAndReturnsTheOldTexts)
{
    const QString x03 = kSame;
    // In the edge case the paste starts at the last cell, f. The 1 lands there, the 2 is past the
    // right edge and the second line past the bottom, so just f comes back. The three kinds of
    // line break, \r\n, \n\r and a lone \r, each end one row. In "1\n2" the 2 has no break after
    // it and is dropped. The start (-1, -5) becomes (0, 0), while column 2 of a two-column grid
    // pastes nothing.
    const PasteCase cases[] = {
        {"one row", 3, 2, {"a", "b", "c", "d", "e", "f"}, "x\ty\n", 0, 0, "a\tb\n", {"x", "y", "c", "d", "e", "f"}},
        {"0x03 and an equal text leave the cell", 3, 1, {"a", "b", "c"}, x03 + "\tb\tz\n", 0, 0,
         x03 + "\t" + x03 + "\tc\n", {"a", "b", "z"}},
        {"cut at the right and bottom edges", 3, 2, {"a", "b", "c", "d", "e", "f"}, "1\t2\n3\t4\n", 2, 1, "f\n",
         {"a", "b", "c", "d", "e", "1"}},
        {"line breaks of every kind", 2, 3, {}, "1\t2\r\n3\t4\n\r5\t6\r", 0, 0, "\t\n\t\n\t\n",
         {"1", "2", "3", "4", "5", "6"}},
        {"a last line without a line break is not counted", 1, 3, {"a", "b", "c"}, "1\n2", 0, 0, "a\n",
         {"1", "b", "c"}},
        {"a negative start is taken as the first cell", 2, 1, {"a", "b"}, "z\n", -1, -5, "a\n", {"z", "b"}},
        {"a start outside the grid pastes nothing", 2, 1, {"a", "b"}, "z\n", 2, 0, "", {"a", "b"}},
        {"Chinese texts and parts", 2, 1, {"一\x01" "f1", ""}, "二\x01" "f2\t三\n", 0, 0,
         "一\x01" "f1\t\n", {"二\x01" "f2", "三"}},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        CLxbbData g = MakeGrid(c.cols, c.rows, c.before);
        EXPECT_EQ(g.PasteText(c.text, c.col0, c.row0), c.result);
        QStringList after = c.after;
        // A case may name just its leading cells; the rest are expected to be empty.
        while (after.size() < g.CellCount()) {
            after.append(QString());
        }
        EXPECT_EQ(g.arrCellText, after);
    }
}

TEST(ReportGrid, PastingTheResultBackUndoesThePaste)
{
    const CLxbbData original = MakeGrid(4, 3, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    CLxbbData g = original;
    const QString paste = QStringLiteral("1\t") + kSame + QStringLiteral("\t中\n4\t5\tk\n");
    // The range held f, g, h over j, k, l. The second cell is skipped by its mark, so the result
    // is f, mark, h over j, k, l, and pasting it back needs no other record.
    const QString undo = g.PasteText(paste, 1, 1);
    EXPECT_EQ(Cell(g, 1, 1), "1");
    EXPECT_EQ(Cell(g, 2, 1), "g");
    EXPECT_EQ(Cell(g, 3, 1), "中");
    EXPECT_EQ(Cell(g, 3, 2), "k");
    // Undoing is itself a paste and returns the texts it replaced, which makes its result the redo
    // text.
    const QString redo = g.PasteText(undo, 1, 1);
    EXPECT_EQ(g.arrCellText, original.arrCellText);
    g.PasteText(redo, 1, 1);
    EXPECT_EQ(Cell(g, 1, 1), "1");
    EXPECT_EQ(Cell(g, 3, 1), "中");
}

TEST(ReportGrid, RangeTextOfEqualGridsIsEmpty)
{
    const CLxbbData a = MakeGrid(3, 6, {"x", "y"});
    GridRect rect{9, 9, 9, 9};
    EXPECT_EQ(a.GetRangeText(a, rect), QString());
    // Without a difference the rectangle comes back inverted, from the last cell to (0, 0).
    // Callers must go by the empty text before using it.
    EXPECT_EQ(rect, (GridRect{2, 5, 0, 0}));

    const CLxbbData empty;
    GridRect untouched{7, 7, 7, 7};
    EXPECT_EQ(a.GetRangeText(empty, untouched), QString());
    // With an empty grid there are no common cells, and the rectangle is left as it was passed in.
    EXPECT_EQ(untouched, (GridRect{7, 7, 7, 7}));
}

TEST(ReportGrid, RangeTextHoldsTheOtherGridsTextsOverTheChangedRectangle)
{
    CLxbbData a = MakeGrid(4, 6);
    CLxbbData other = a;
    other.arrCellText[other.CellIndex(2, 5)] = QStringLiteral("旧\x01" "f");
    GridRect rect;
    EXPECT_EQ(a.GetRangeText(other, rect), QStringLiteral("旧\x01" "f\n"));
    EXPECT_EQ(rect, (GridRect{2, 5, 2, 5}));

    // A second difference at (0, 3) stretches the rectangle to columns 0 to 2 and rows 3 to 5. Two
    // of its nine cells differ; the other seven carry the mark.
    other.arrCellText[other.CellIndex(0, 3)] = QStringLiteral("z");
    EXPECT_EQ(a.GetRangeText(other, rect),
              QStringLiteral("z\t") + kSame + "\t" + kSame + "\n" + kSame + "\t" + kSame + "\t" + kSame + "\n" + kSame
                  + "\t" + kSame + "\t旧\x01" "f\n");
    EXPECT_EQ(rect, (GridRect{0, 3, 2, 5}));
}

TEST(ReportGrid, RangeTextComparesOnlyTheCellsBothGridsHave)
{
    // The grids share 2 columns and 2 rows. Within them b against x at (1, 0) is the one
    // difference; c, d, e and the text in the third row lie outside. Each grid needs its own
    // CellIndex, as the index depends on its column count.
    CLxbbData wide = MakeGrid(5, 2, {"a", "b", "c", "d", "e"});
    CLxbbData narrow = MakeGrid(2, 3, {"a", "x"});
    narrow.arrCellText[narrow.CellIndex(0, 2)] = QStringLiteral("beyond");
    GridRect rect;
    EXPECT_EQ(wide.GetRangeText(narrow, rect), QStringLiteral("x\n"));
    EXPECT_EQ(rect, (GridRect{1, 0, 1, 0}));
}

// As an edit records its undo step: the copy before, the edit, the range
// text against the copy pasted back at the rectangle's corner.
TEST(ReportGrid, RangeTextAndPasteUndoAndRedoAnEdit)
{
    CLxbbData g = MakeGrid(5, 4);
    for (int i = 0; i < g.CellCount(); ++i) {
        g.arrCellText[i] = QString::number(i);
    }
    const CLxbbData before = g;
    g.arrCellText[g.CellIndex(1, 1)] = QStringLiteral("改");
    // Cells 6 and 13 change, so the rectangle is (1, 1) to (3, 2). Clearing one of them tests that
    // the redo text brings back an empty cell rather than skipping it.
    g.arrCellText[g.CellIndex(3, 2)].clear();
    const CLxbbData edited = g;

    GridRect rect;
    const QString undo = g.GetRangeText(before, rect);
    ASSERT_FALSE(undo.isEmpty());
    const QString redo = g.PasteText(undo, rect.left, rect.top);
    EXPECT_EQ(g.arrCellText, before.arrCellText);
    g.PasteText(redo, rect.left, rect.top);
    EXPECT_EQ(g.arrCellText, edited.arrCellText);
}

} // namespace
