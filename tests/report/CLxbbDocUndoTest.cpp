/*
 * Checks how a report document records changes as text, puts them back and keeps them on its undo
 * and redo stacks. A builder compares lists saved before an edit with the live grid in bbData and
 * writes the old values of what differs; the matching applier reads that text back into the grid.
 * PushUndoRecord then files a record on one of the two stacks and moves change counters in
 * arrChangeCount. Records of kind 10 also rely on a grid snapshot, which is pushed separately, so
 * the records and snapshots of a stack have to stay in step.
 */
#include "report/CLxbbDoc.h"

#include "report/CReportUndoRecord.h"
#include "report/ReportUndoStack.h"
#include "tests/report/GridMaker.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

using reporttest::MakeGrid;

namespace {

CReportUndoRecord Record(int kind, const QString& text = QString(), int col = 0, int row = 0)
{
    CReportUndoRecord r;
    r.nKind = kind;
    r.sText = text;
    r.nCol = col;
    r.nRow = row;
    return r;
}

bool AllZero(const CLxbbDoc& doc)
{
    for (int c : doc.arrChangeCount) {
        if (c != 0) {
            return false;
        }
    }
    return true;
}

// Each test starts from a grid of three columns, 300 wide, and two rows, 70 high, which gives six
// cells numbered from 0.
class UndoDocTest : public ::testing::Test {
protected:
    void SetUp() override { doc.bbData = MakeGrid(3, 2); }
    CLxbbDoc doc;
};

TEST_F(UndoDocTest, SizeTextHoldsTheOldValuesOfChangedColumnsThenRows)
{
    // The old lists have to be copied before the edit, because the builder finds changes by
    // comparing them with the live grid. QList shares its data until one side is written, so the
    // copies keep 300 and 70.
    const QList<qint32> oldWidths = doc.bbData.arrColWidth;
    const QList<qint32> oldHeights = doc.bbData.arrRowHeight;
    doc.bbData.arrColWidth[2] = 450;
    doc.bbData.arrRowHeight[0] = 0;
    doc.bbData.arrRowHeight[1] = 90;
    CReportUndoRecord r;
    ASSERT_TRUE(doc.BuildSizeUndoText(oldWidths, oldHeights, r));
    EXPECT_EQ(r.nKind, 3);
    // A line holds the array (0 widths, 1 heights), the index and the old value. Column 2 went
    // from 300 to 450, so "0 2 300" is written; columns 0 and 1 did not change and get no line.
    EXPECT_EQ(r.sText, QStringLiteral("0 2 300\n1 0 70\n1 1 70\n"));

    // Nothing changed: no text.
    // Negative and wide values are written whole.
    const QList<qint32> widthsNow = doc.bbData.arrColWidth;
    // The width -40 just has to differ from the old value in the list passed below. What lands in
    // the text is that old value, the smallest 32-bit integer, and the two equal columns add
    // nothing.
    doc.bbData.arrColWidth[0] = -40;
    CReportUndoRecord negative;
    ASSERT_TRUE(doc.BuildSizeUndoText({-2147483647 - 1, 300, 450}, doc.bbData.arrRowHeight, negative));
    EXPECT_EQ(negative.sText, QStringLiteral("0 0 -2147483648\n"));
    // The record r was built with column 0 at 300 and has no line for it, so -40 left in place
    // would survive the apply and break the comparison with oldWidths.
    doc.bbData.arrColWidth = widthsNow;

    CReportUndoRecord none;
    // With no difference the builder returns false and leaves the text empty, which tells a caller
    // that there is nothing to push.
    EXPECT_FALSE(doc.BuildSizeUndoText(doc.bbData.arrColWidth, doc.bbData.arrRowHeight, none));
    EXPECT_TRUE(none.sText.isEmpty());

    // Applying also moves the grid's current cell and caret to the position held in the record, so
    // the position gets values of its own here.
    r.nCol = 1;
    r.nRow = 1;
    r.nCaretPos = 4;
    doc.ApplySizeUndoText(r);
    EXPECT_EQ(doc.bbData.arrColWidth, oldWidths);
    EXPECT_EQ(doc.bbData.arrRowHeight, oldHeights);
    EXPECT_EQ(doc.bbData.nCurCol, 1);
    EXPECT_EQ(doc.bbData.nCurRow, 1);
    EXPECT_EQ(doc.bbData.nCaret, 4);
}

TEST_F(UndoDocTest, CellFormatAndLineTextsAsTheirKindsWriteThem)
{
    const CLxbbData before = doc.bbData;
    CLxbbData& g = doc.bbData;
    // One entry is changed in each of the three arrays the record covers, at different indexes, so
    // a mixed-up array or index would show in the text.
    g.arrAlign[4] = IntPair{2, 1};
    g.arrSpanStart[5] = IntPair{1, 1};
    g.arrSpanEnd[1] = IntPair{2, 1};
    CReportUndoRecord formats;
    ASSERT_TRUE(doc.BuildCellFormatUndoText(before.arrAlign, before.arrSpanStart, before.arrSpanEnd, formats));
    EXPECT_EQ(formats.nKind, 4);
    // The first number picks alignment, span start or span end. A cell outside any span holds its
    // own column and row as start and end: cell 5 is row 1 times 3 plus column 2, hence the old
    // pair 2 1, and cell 1 gives 1 0.
    EXPECT_EQ(formats.sText, QStringLiteral("0 4 0 0\n1 5 2 1\n2 1 1 0\n"));

    g.arrLineStyle[7] = IntPair{2, 0};
    g.arrLineColor[0] = IntPair{255, 65280};
    g.arrCellColor[3] = 0x00FF00;
    CReportUndoRecord lines;
    ASSERT_TRUE(doc.BuildLineUndoText(before.arrLineStyle, before.arrLineColor, before.arrCellColor, lines));
    EXPECT_EQ(lines.nKind, 5);
    // Line styles and line colours store pairs, but a cell colour is one number, so array 2 fills
    // the fourth place with 0. The old colours appear in decimal: 12632256 is 0xC0C0C0 and
    // 16777215 is 0xFFFFFF.
    EXPECT_EQ(lines.sText, QStringLiteral("0 7 1 1\n1 0 12632256 12632256\n2 3 16777215 0\n"));

    doc.ApplyCellFormatUndoText(formats);
    doc.ApplyLineUndoText(lines);
    EXPECT_EQ(g.arrAlign, before.arrAlign);
    EXPECT_EQ(g.arrSpanStart, before.arrSpanStart);
    EXPECT_EQ(g.arrSpanEnd, before.arrSpanEnd);
    EXPECT_EQ(g.arrLineStyle, before.arrLineStyle);
    EXPECT_EQ(g.arrLineColor, before.arrLineColor);
    EXPECT_EQ(g.arrCellColor, before.arrCellColor);
}

TEST_F(UndoDocTest, AppliersReadLinesAsTheStoredTextsMayHoldThem)
{
    struct Case {
        int kind;
        QString text;
        QList<qint32> widths;        // kind 3: widths after
        QList<qint32> heights;       // kind 3: heights after
        QList<IntPair> align;        // kind 4: alignments after
        QList<qint32> cellColours;   // kind 5: cell colours after
    };
    const QList<qint32> w = {300, 300, 300};
    const QList<qint32> h = {70, 70};
    const QList<IntPair> a(6, IntPair{0, 0});
    const QList<qint32> cc(6, 0xFFFFFF);
    // In the first case 7 is not zero, so index 1 of the heights becomes 5, and "0 0" lacks its
    // value, so width 0 becomes 0. In the second case the one-character line "1" stops the reading
    // and "0 1 2" is not applied.
    const Case cases[] = {
        // Any non-zero first number names the row heights; missing numbers are 0.
        {3, QStringLiteral("7 1 5\n0 0\n"), {0, 300, 300}, {70, 5}, a, cc},
        // A line shorter than two characters ends the reading.
        {3, QStringLiteral("0 0 1\n1\n0 1 2\n"), {1, 300, 300}, h, a, cc},
        // No line feed: nothing.
        {3, QStringLiteral("0 0 1"), w, h, a, cc},
        // An index beyond the array grows it; a negative one is skipped.
        {3, QStringLiteral("0 4 9\n0 -1 9\n"), {300, 300, 300, 0, 9}, h, a, cc},
        // Kind 4: an unknown array skips its line; lines under three characters stop.
        {4, QStringLiteral("3 0 1 1\n0 1 2 2\n0\n0 2 1 1\n"), w, h,
         QList<IntPair>{{0, 0}, {2, 2}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, cc},
        // Signs are read; a number past the int range is clamped to it.
        {3, QStringLiteral("0 0 -5\n0 1 +7\n0 2 99999999999999999999\n1 0 -99999999999\n"), {-5, 7, 2147483647},
         {-2147483647 - 1, 70}, a, cc},
        // Kind 5, array 2 keeps only its first value.
        {5, QStringLiteral("2 5 255 77\n"), w, h, a, QList<qint32>{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The grid is rebuilt for each case, since an earlier one may have grown an array, as
        // index 4 does to the widths.
        doc.bbData = MakeGrid(3, 2);
        const CReportUndoRecord r = Record(c.kind, c.text);
        switch (c.kind) {
        case 3: doc.ApplySizeUndoText(r); break;
        case 4: doc.ApplyCellFormatUndoText(r); break;
        default: doc.ApplyLineUndoText(r); break;
        }
        // All four arrays are compared whatever the kind, so a line written into the wrong array
        // fails too.
        EXPECT_EQ(doc.bbData.arrColWidth, c.widths);
        EXPECT_EQ(doc.bbData.arrRowHeight, c.heights);
        EXPECT_EQ(doc.bbData.arrAlign, c.align);
        EXPECT_EQ(doc.bbData.arrCellColor, c.cellColours);
    }
}

TEST_F(UndoDocTest, EachKindMovesItsCounter)
{
    // In this table kinds 0, 1 and 2 move the counter numbered like the edit state, and kinds 3 to
    // 6 move the counter one above their own number. Kind 102 moves counter 1 and a second one,
    // while 10 and the unknown 77 move none.
    struct Case {
        int kind;
        int editState;
        int subTable;
        QList<int> counters;  // the counters that move
    } const cases[] = {
        {0, 0, 0, {0}}, {1, 2, 0, {2}}, {2, 3, 0, {3}},     {102, 0, 0, {1, 0}}, {102, 3, 1, {1, 3}},
        {103, 1, 0, {2}}, {3, 0, 0, {4}}, {4, 1, 0, {5}}, {5, 0, 0, {6}},       {6, 0, 0, {7}},
        {10, 0, 0, {}},   {77, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CLxbbDoc d;
        d.bSubTable = c.subTable;
        d.nEditState = c.editState;
        // The flags say, in order, whether to take the document's position, whether the target is
        // the undo stack rather than the redo stack, and whether this is a new edit that empties
        // the redo side.
        d.PushUndoRecord(Record(c.kind), false, true, true);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(d.arrChangeCount[size_t(i)], c.counters.contains(i) ? 1 : 0) << "counter " << i;
        }
        // Onto the redo stack the counter goes back.
        d.PushUndoRecord(Record(c.kind), false, false, false);
        EXPECT_TRUE(AllZero(d));
    }
    // A read-only report counts nothing.
    CLxbbDoc readOnly;
    readOnly.bReadOnly = 1;
    readOnly.PushUndoRecord(Record(0), false, true, true);
    EXPECT_TRUE(AllZero(readOnly));
}

TEST_F(UndoDocTest, PushTakesThePositionAndTheEditState)
{
    doc.bbData.nCurCol = 2;
    doc.bbData.nCurRow = 1;
    doc.bbData.nCaret = 3;
    doc.nEditState = 1;
    // The record starts with a position and edit state unlike the document's, so the values found
    // on the stack show which side won.
    CReportUndoRecord r = Record(0, QStringLiteral("x"), 0, 0);
    r.nEditState = 3;
    doc.PushUndoRecord(r, true, true, true);
    const CReportUndoRecord& top = doc.undoStack.Records(true).last();
    EXPECT_EQ(top.nCol, 2);
    EXPECT_EQ(top.nRow, 1);
    EXPECT_EQ(top.nCaretPos, 3);
    EXPECT_EQ(top.nEditState, 1);
    // Without taking the position the record keeps its own.
    doc.PushUndoRecord(Record(2, QStringLiteral("y"), 1, 0), false, true, true);
    // The document still stands at column 2, row 1, so 1 and 0 can come just from the record.
    EXPECT_EQ(doc.undoStack.Records(true).last().nCol, 1);
    EXPECT_EQ(doc.undoStack.Records(true).last().nRow, 0);
}

TEST_F(UndoDocTest, TypingStepsStayOpenUntilClosed)
{
    doc.nEditState = 0;
    // Kind 1 is a typing step that is still open. It counts as open for its own cell and for the
    // edit state it was pushed with; a change of either makes the answer false.
    doc.PushUndoRecord(Record(1, QString(), 1, 1), false, true, true);
    EXPECT_TRUE(doc.IsOpenTypingStep(1, 1));
    EXPECT_FALSE(doc.IsOpenTypingStep(0, 1));
    doc.nEditState = 1;
    EXPECT_FALSE(doc.IsOpenTypingStep(1, 1));
    doc.nEditState = 0;
    doc.CloseTypingStep();
    EXPECT_FALSE(doc.IsOpenTypingStep(1, 1));
    // Closing keeps the record on the stack and turns its kind from 1 into 0.
    EXPECT_EQ(doc.undoStack.Records(true).last().nKind, 0);
    // Closing a closed step, or an empty stack, changes nothing.
    doc.CloseTypingStep();
    CLxbbDoc empty;
    empty.CloseTypingStep();
    EXPECT_TRUE(empty.undoStack.Records(true).isEmpty());
}

TEST_F(UndoDocTest, TheStackKeepsTwentyAndDropsTheOldestShapeWithItsSnapshot)
{
    // The first change inserts rows: its record and the grid before it.
    CLxbbData first = MakeGrid(1, 1, {QStringLiteral("first")});
    // The snapshot goes onto the same stack as its record of kind 10, one snapshot for one record.
    doc.undoStack.PushSnapshot(first, true);
    doc.PushUndoRecord(Record(10, QStringLiteral("0 1 0 1 ")), false, true, true);
    CLxbbData second = MakeGrid(1, 1, {QStringLiteral("second")});
    doc.undoStack.PushSnapshot(second, true);
    doc.PushUndoRecord(Record(10, QStringLiteral("0 2 0 1 ")), false, true, true);
    // Two records of kind 10 and these 18 fill the stack to exactly 20, so nothing has been
    // dropped yet.
    for (int i = 0; i < 18; ++i) {
        doc.PushUndoRecord(Record(0, QString::number(i)), false, true, true);
    }
    EXPECT_EQ(doc.undoStack.Records(true).size(), 20);
    EXPECT_EQ(doc.undoStack.SnapshotCount(true), 2);

    // The 21st change drops the first together with its snapshot.
    doc.PushUndoRecord(Record(0, QStringLiteral("21")), false, true, true);
    ASSERT_EQ(doc.undoStack.Records(true).size(), 20);
    EXPECT_EQ(doc.undoStack.Records(true).first().sText, QStringLiteral("0 2 0 1 "));
    EXPECT_EQ(doc.undoStack.Records(true).last().sText, QStringLiteral("21"));
    ASSERT_EQ(doc.undoStack.SnapshotCount(true), 1);
    // The remaining shape record still finds its own snapshot.
    CLxbbData kept;
    ASSERT_TRUE(doc.undoStack.PopSnapshot(true, kept));
    // The text "second" proves that the older snapshot was dropped. Had the newer one gone
    // instead, the count would still be 1 but the remaining record would restore the wrong grid.
    EXPECT_EQ(kept.arrCellText, second.arrCellText);
}

TEST_F(UndoDocTest, ANewEditEmptiesTheRedoStacks)
{
    doc.PushUndoRecord(Record(0), false, false, false);
    // The redo side now holds a record and a snapshot, and a new edit has to clear both.
    doc.undoStack.PushSnapshot(doc.bbData, false);
    // Feeding the undo stack from a redo keeps the redo stack.
    doc.PushUndoRecord(Record(0), false, true, false);
    EXPECT_EQ(doc.undoStack.Records(false).size(), 1);
    doc.PushUndoRecord(Record(0), false, true, true);
    EXPECT_TRUE(doc.undoStack.Records(false).isEmpty());
    EXPECT_EQ(doc.undoStack.SnapshotCount(false), 0);

    CReportUndoRecord r;
    EXPECT_FALSE(doc.PopUndoRecord(false, r));
    // Two records went onto the undo stack above, so two pops succeed and the third reports an
    // empty stack.
    ASSERT_TRUE(doc.PopUndoRecord(true, r));
    ASSERT_TRUE(doc.PopUndoRecord(true, r));
    EXPECT_FALSE(doc.PopUndoRecord(true, r));
}

} // namespace
