// Undo and redo in a report window: each kind restored and restored back,
// the edit state of the change, the counters and read-only reports.
#include "platform/fw/FrameworkIds.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportUndoCommands.h"
#include "tests/report_editor/ReportEditorKeys.h"
#include "tests/report_editor/ReportWindowFixture.h"

#include <QList>
#include <QString>

using editortest::Press;
using editortest::ReportWindow;
using editortest::Type;
using reporttest::MakeGrid;

namespace {

// Drives typing, recorded changes, undo and redo through a report window and compares the
// document's grid, edit state, undo stack and counters with what they should be. A change is made
// either with key presses or by altering the grid directly and then pushing a record that
// describes it. Undo moves a record from Records(true) to Records(false) and redo moves it back,
// while arrChangeCount and arrShapeChange go down and up with them. NoChanges is the shared check
// that both are back to nothing.
bool NoChanges(const CLxbbDoc* doc)
{
    for (int c : doc->arrChangeCount) {
        // A count below zero is a change as well, so the test is for nonzero.
        if (c != 0) {
            return false;
        }
    }
    return doc->arrShapeChange.isEmpty();
}

TEST_F(ReportWindow, UndoingEveryChangeLeavesTheCountersAtZero)
{
    CLxbbDoc* doc = Open(MakeGrid(3, 3, {QStringLiteral("1"), QStringLiteral("2")}));
    ASSERT_TRUE(doc && view);
    // A full copy, because the edits below alter doc->bbData in place.
    const CLxbbData stored = doc->bbData;
    Type(view, QStringLiteral("ab"));
    Press(view, Qt::Key_Down);
    Type(view, QStringLiteral("c"));
    // A size change as the height dialog records it.
    const QList<qint32> widths = doc->bbData.arrColWidth;
    const QList<qint32> heights = doc->bbData.arrRowHeight;
    doc->bbData.arrColWidth[1] = 500;
    CReportUndoRecord sizes;
    // The old sizes go in as arguments while the document already holds the new width, so the
    // copies must be made before the change and the record built after it.
    ASSERT_TRUE(doc->BuildSizeUndoText(widths, heights, sizes));
    doc->PushUndoRecord(sizes, true, true, true);
    EXPECT_FALSE(NoChanges(doc));

    // Ends only because each OnUndo takes one record off the list.
    while (!doc->undoStack.Records(true).isEmpty()) {
        view->Commands()->undo.OnUndo();
    }
    EXPECT_TRUE(NoChanges(doc));
    EXPECT_EQ(doc->bbData.arrCellText, stored.arrCellText);
    EXPECT_EQ(doc->bbData.arrColWidth, stored.arrColWidth);
    // Typing "ab" in one cell is a single record; with "c" and the size change that makes three.
    EXPECT_EQ(doc->undoStack.Records(false).size(), 3);

    // Redo brings every change back, in order.
    while (!doc->undoStack.Records(false).isEmpty()) {
        view->Commands()->undo.OnRedo();
    }
    // The letters went in front of the "1" that the cell already held.
    EXPECT_EQ(doc->bbData.arrCellText.value(0), QStringLiteral("ab1"));
    // Key_Down moved one row on, and with three columns that is index 3.
    EXPECT_EQ(doc->bbData.arrCellText.value(3), QStringLiteral("c"));
    EXPECT_EQ(doc->bbData.arrColWidth[1], 500);
    // Counter 0 has the two typed cells, counter 4 the size change.
    EXPECT_EQ(doc->arrChangeCount[0], 2);
    EXPECT_EQ(doc->arrChangeCount[4], 1);
}

TEST_F(ReportWindow, UndoGoesBackToTheEditStateOfTheChange)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 2, {QStringLiteral("10")}));
    ASSERT_TRUE(doc && view);
    doc->nEditState = 1;
    Type(view, QStringLiteral("a1"));
    // In edit state 1 the typed text goes behind the separator and the "10" stays in front. The
    // literal is split because "\x01a1" would be read as one longer hex escape.
    EXPECT_EQ(doc->bbData.arrCellText.value(0), QStringLiteral("10\x01") + QStringLiteral("a1"));
    // Moved away from 1 so that the undo has a state to go back to.
    doc->nEditState = 0;
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(doc->nEditState, 1);
    EXPECT_EQ(doc->bbData.arrCellText.value(0), QStringLiteral("10"));
    EXPECT_EQ(doc->undoStack.Records(false).size(), 1);
    // A new change makes the redo unreachable.
    Type(view, QStringLiteral("b"));
    EXPECT_TRUE(doc->undoStack.Records(false).isEmpty());
    // Kept for comparison, so the check does not depend on where the "b" was put.
    const QString now = doc->bbData.arrCellText.value(0);
    view->Commands()->undo.OnRedo();
    EXPECT_EQ(doc->bbData.arrCellText.value(0), now);
}

TEST_F(ReportWindow, AttributeKindsAreUndoneAndRedone)
{
    CLxbbDoc* doc = Open(MakeGrid(3, 3));
    ASSERT_TRUE(doc && view);
    // A reference, so the checks after each undo and redo read the document's current grid; the
    // copy below keeps the old one.
    CLxbbData& g = doc->bbData;
    const CLxbbData before = g;

    g.arrAlign[4] = IntPair{1, 2};
    CReportUndoRecord formats;
    ASSERT_TRUE(doc->BuildCellFormatUndoText(before.arrAlign, before.arrSpanStart, before.arrSpanEnd, formats));
    doc->PushUndoRecord(formats, true, true, true);

    g.arrLineStyle[5] = IntPair{2, 2};
    g.arrCellColor[2] = 0x0000FF;
    CReportUndoRecord lines;
    ASSERT_TRUE(doc->BuildLineUndoText(before.arrLineStyle, before.arrLineColor, before.arrCellColor, lines));
    doc->PushUndoRecord(lines, true, true, true);

    g.arrNumFormat[1] = IntPair{0, 4};
    CReportUndoRecord numbers;
    numbers.nKind = CReportUndoRecord::kNumberFormats;
    // Written out by hand, unlike the two records above; undoing it must give back the format
    // saved in the copy.
    numbers.sText = QStringLiteral("1 0 2 2\n");
    doc->PushUndoRecord(numbers, true, true, true);
    EXPECT_EQ(doc->arrChangeCount[5] + doc->arrChangeCount[6] + doc->arrChangeCount[7], 3);

    // Newest first: number formats, then lines and colors, then alignment.
    for (int i = 0; i < 3; ++i) {
        view->Commands()->undo.OnUndo();
    }
    EXPECT_EQ(g.arrAlign, before.arrAlign);
    EXPECT_EQ(g.arrLineStyle, before.arrLineStyle);
    EXPECT_EQ(g.arrCellColor, before.arrCellColor);
    EXPECT_EQ(g.arrNumFormat, before.arrNumFormat);
    EXPECT_TRUE(NoChanges(doc));
    for (int i = 0; i < 3; ++i) {
        view->Commands()->undo.OnRedo();
    }
    EXPECT_EQ(g.arrAlign[4], (IntPair{1, 2}));
    EXPECT_EQ(g.arrLineStyle[5], (IntPair{2, 2}));
    EXPECT_EQ(g.arrCellColor[2], 0x0000FF);
    EXPECT_EQ(g.arrNumFormat[1], (IntPair{0, 4}));
}

TEST_F(ReportWindow, UndoingAnInsertionRestoresTheWholeGrid)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 2, {QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_TRUE(doc && view);
    // Set before the grid is replaced, so that it can be looked for after the undo.
    doc->bbData.varSet.nNo = 7;
    const CLxbbData before = doc->bbData;
    // Two rows inserted at row 1, as the insertion records it.
    doc->undoStack.PushSnapshot(doc->bbData, true);
    // Overwrites the whole grid, so the snapshot has to be taken before it. The record below holds
    // only four numbers; the cells themselves come back from the snapshot.
    doc->bbData = MakeGrid(2, 4, {QStringLiteral("a"), QStringLiteral("b")});
    // The same four numbers as in the record text; the last one is read back as nRows after the
    // redo.
    doc->arrShapeChange.append(ShapeChange{0, 1, 0, 2});
    CReportUndoRecord shape;
    shape.nKind = CReportUndoRecord::kShape;
    shape.sText = QStringLiteral("0 1 0 2 ");
    doc->PushUndoRecord(shape, true, true, true);

    view->Commands()->undo.OnUndo();
    EXPECT_EQ(doc->bbData.nRowNum, 2);
    EXPECT_EQ(doc->bbData.arrRowHeight, before.arrRowHeight);
    EXPECT_EQ(doc->bbData.arrCellText, before.arrCellText);
    EXPECT_TRUE(doc->arrShapeChange.isEmpty());
    // The variables stay those of the report.
    EXPECT_EQ(doc->bbData.varSet.nNo, 7);
    view->Commands()->undo.OnRedo();
    EXPECT_EQ(doc->bbData.nRowNum, 4);
    ASSERT_EQ(doc->arrShapeChange.size(), 1);
    EXPECT_EQ(doc->arrShapeChange[0].nRows, 2);
    // Undone once more past a save: the opposite change is remembered.
    doc->arrShapeChange.clear();
    view->Commands()->undo.OnUndo();
    ASSERT_EQ(doc->arrShapeChange.size(), 1);
    // With the list emptied there is no entry of +2 left to take away, so undoing the insertion is
    // entered as two rows removed.
    EXPECT_EQ(doc->arrShapeChange[0].nRows, -2);
    // A shape record without its snapshot does nothing.
    doc->PushUndoRecord(shape, true, true, true);
    while (doc->undoStack.SnapshotCount(true) > 0) {
        // Popped into a throwaway grid, which leaves the record on the stack without its snapshot.
        CLxbbData dropped;
        doc->undoStack.PopSnapshot(true, dropped);
    }
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(doc->bbData.nRowNum, 2);
}

TEST_F(ReportWindow, UndoNeverChangesAReadOnlyReport)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 2));
    ASSERT_TRUE(doc && view);
    Type(view, QStringLiteral("x"));
    doc->bReadOnly = 1;
    EXPECT_FALSE(fw::QueryCommand(view, fw::ID_EDIT_UNDO).enabled);
    // Called directly, past the disabled command, so the handler itself has to refuse.
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(doc->bbData.arrCellText.value(0), QStringLiteral("x"));
    EXPECT_EQ(doc->undoStack.Records(true).size(), 1);
    doc->bReadOnly = 0;
    EXPECT_TRUE(fw::QueryCommand(view, fw::ID_EDIT_UNDO).enabled);
    EXPECT_FALSE(fw::QueryCommand(view, fw::ID_EDIT_REDO).enabled);
    EXPECT_TRUE(fw::ExecuteCommand(view, fw::ID_EDIT_UNDO));
    EXPECT_EQ(doc->bbData.arrCellText.value(0), QString());
    EXPECT_TRUE(fw::QueryCommand(view, fw::ID_EDIT_REDO).enabled);
}

TEST_F(ReportWindow, TwentyChangesAreKept)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 1));
    ASSERT_TRUE(doc && view);
    // Leaving the cell after each letter keeps the letters from joining into one record, so this
    // makes 21 records, one more than are kept.
    for (int i = 0; i < 21; ++i) {
        Type(view, QStringLiteral("x"));
        Press(view, Qt::Key_Right);
    }
    EXPECT_EQ(doc->undoStack.Records(true).size(), 20);
    while (!doc->undoStack.Records(true).isEmpty()) {
        view->Commands()->undo.OnUndo();
    }
    // The first change can no longer be undone.
    EXPECT_EQ(doc->bbData.arrCellText.value(0), QStringLiteral("x"));
    // 21 changes were counted and 20 undone; dropping the oldest record does not lower the
    // counter.
    EXPECT_EQ(doc->arrChangeCount[0], 1);
}

} // namespace
