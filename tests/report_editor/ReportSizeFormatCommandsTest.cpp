// Setting sizes and number formats in a report window: what reaches the
// grid, the one undo step and its reversal, and that a choice which changes
// nothing records nothing.
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/NumberFormatDialog.h"
#include "report_editor/ReportRowColumnCommands.h"
#include "report_editor/ReportUndoCommands.h"
#include "report_editor/RowHeightColumnWidthDialog.h"
#include "resources/ReportRowIds.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/report/ReportGridFixtures.h"
#include "tests/report_editor/ReportWindowFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>

#include <array>

using reporttest::MakeGrid;

namespace {

using SizeFormatCommands = editortest::ReportWindow;

// Mode 2 makes rectSel count as the selection, and the current cell is set to its top left corner
// so that the two agree. The tests call this before Open, and the document starts with the
// selection in place.
void SelectRange(CLxbbData& g, GridRect rect)
{
    g.nSelMode = 2;
    g.rectSel = rect;
    g.nCurCol = rect.left;
    g.nCurRow = rect.top;
}

// Dialog 829 answered with a height and a width (nullptr: that group kept).
void AnswerSizes(lxtest::UiScript& ui, const char* height, const char* width)
{
    ui.ExpectDialog(IDD_REPORT_SIZES, [=](QDialog& d) {
        const auto set = [&](const char* text, int keepId, int editId) {
            auto* keep = lxtest::Control<QCheckBox>(d, keepId);
            // The box is clicked only when its state differs from the wanted one: checked for a
            // null text, unchecked otherwise. A second click would turn it back. click() also
            // sends the clicked signal as a user's click does, which setChecked() would not.
            if ((text == nullptr) != keep->isChecked()) {
                keep->click();
            }
            if (text) {
                lxtest::Control<QLineEdit>(d, editId)->setText(QString::fromUtf8(text));
            }
        };
        set(height, RowHeightColumnWidthDialog::IDC_KEEP_ROWS, RowHeightColumnWidthDialog::IDC_HEIGHT);
        set(width, RowHeightColumnWidthDialog::IDC_KEEP_COLUMNS, RowHeightColumnWidthDialog::IDC_WIDTH);
        static_cast<RowHeightColumnWidthDialog&>(d).OnCommand(fw::IDOK);
    });
}

TEST_F(SizeFormatCommands, SizesApplyToTheRangeAndUndoInOneStep)
{
    CLxbbData grid = MakeGrid(5, 6);
    // The rectangle includes both ends: columns 1 to 3 and rows 2 to 3.
    SelectRange(grid, GridRect{1, 2, 3, 3});
    CLxbbDoc* doc = Open(grid);
    ASSERT_TRUE(doc && view);
    // A copy for the undo check; the reference g below follows the live document instead.
    const CLxbbData before = doc->bbData;
    EXPECT_TRUE(fw::QueryCommand(view, ID_REPORT_ROW_HEIGHT_COLUMN_WIDTH).enabled);
    {
        lxtest::UiScript ui;
        // The dialog takes millimetres, the grid keeps tenths: 12.5 becomes 125 and 40 becomes
        // 400.
        AnswerSizes(ui, "12.5", "40");
        ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_ROW_HEIGHT_COLUMN_WIDTH));
    }
    const CLxbbData& g = doc->bbData;
    EXPECT_EQ(g.arrRowHeight, (QList<qint32>{70, 70, 125, 125, 70, 70}));
    EXPECT_EQ(g.arrColWidth, (QList<qint32>{300, 400, 400, 400, 300}));
    const QList<CReportUndoRecord>& undo = doc->undoStack.Records(true);
    // Height and width come from one OK, so they share one record, and a single undo below has to
    // bring both back.
    ASSERT_EQ(undo.size(), 1);
    EXPECT_EQ(undo.back().nKind, CReportUndoRecord::kSizes);
    EXPECT_TRUE(doc->IsModified());
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(doc->bbData.arrRowHeight, before.arrRowHeight);
    EXPECT_EQ(doc->bbData.arrColWidth, before.arrColWidth);
    view->Commands()->undo.OnRedo();
    EXPECT_EQ(doc->bbData.arrRowHeight[3], 125);
    EXPECT_EQ(doc->bbData.arrColWidth[1], 400);
}

TEST_F(SizeFormatCommands, UnchangedSizesRecordNothing)
{
    struct Case {
        const char* height;
        // "7.0" and "30.0" are the 70 and 300 the grid already has, so typed values are compared
        // with the present ones and not taken as a change. The other cases keep one group or both.
        const char* width;
    } cases[] = {{"7.0", "30.0"}, {nullptr, "30"}, {nullptr, nullptr}};
    for (const Case& k : cases) {
        CLxbbDoc* doc = Open(MakeGrid(4, 4));
        ASSERT_TRUE(doc && view);
        lxtest::UiScript ui;
        AnswerSizes(ui, k.height, k.width);
        ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_ROW_HEIGHT_COLUMN_WIDTH));
        EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
        EXPECT_EQ(doc->arrChangeCount, (std::array<int, 10>{}));
        app.CloseAllDocuments(true);
    }
}

TEST_F(SizeFormatCommands, TheGridRefusesSizesBeyondTheLimit)
{
    CLxbbDoc* doc = Open(MakeGrid(3, 3));
    ASSERT_TRUE(doc && view);
    const struct {
        // SetSizes takes the width before the height. 2001 is the first value over the limit, and
        // negative values are refused as well. A refused value leaves the old size; it is not cut
        // to the limit.
        int width, height;
    } cases[] = {{2001, 2001}, {-1, -5}, {99999, 2001}};
    for (const auto& k : cases) {
        doc->SetSizes(GridRect{0, 0, 2, 2}, k.width, k.height, true, true);
        EXPECT_EQ(doc->bbData.arrColWidth, QList<qint32>(3, 300));
        EXPECT_EQ(doc->bbData.arrRowHeight, QList<qint32>(3, 70));
    }
    // Each dimension is judged by itself: the width of 2000 is exactly at the limit and goes in,
    // while the height of 2001 next to it is dropped.
    doc->SetSizes(GridRect{0, 0, 2, 2}, 2000, 2001, true, true);  // the width still fits
    EXPECT_EQ(doc->bbData.arrColWidth, QList<qint32>(3, 2000));
    EXPECT_EQ(doc->bbData.arrRowHeight, QList<qint32>(3, 70));
}

TEST_F(SizeFormatCommands, NumberFormatAppliesToTheSelectionAndUndoes)
{
    CLxbbData grid = MakeGrid(4, 4);
    SelectRange(grid, GridRect{0, 0, 1, 1});
    CLxbbDoc* doc = Open(grid);
    ASSERT_TRUE(doc && view);
    const CLxbbData before = doc->bbData;
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_NUMBER_FORMAT, [](QDialog& d) {
            auto& dlg = static_cast<NumberFormatDialog&>(d);
            // Each spin upwards adds one to the second number of the format, so two of them turn
            // {2, 2} into {2, 4}.
            dlg.OnSpin(NumberFormatDialog::IDC_MOST_SPIN, true);
            dlg.OnSpin(NumberFormatDialog::IDC_MOST_SPIN, true);
            dlg.OnCommand(fw::IDOK);
        });
        ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_NUMBER_FORMAT));
    }
    const CLxbbData& g = doc->bbData;
    EXPECT_EQ(g.arrNumFormat[g.CellIndex(1, 1)], (IntPair{2, 4}));
    // Column 2 lies just outside the selection and has to keep its format.
    EXPECT_EQ(g.arrNumFormat[g.CellIndex(2, 1)], (IntPair{2, 2}));
    ASSERT_EQ(doc->undoStack.Records(true).size(), 1);
    EXPECT_EQ(doc->undoStack.Records(true).back().nKind, CReportUndoRecord::kNumberFormats);
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(doc->bbData.arrNumFormat, before.arrNumFormat);

    // The text type, then the same again: the second changes nothing.
    for (int i = 0; i < 2; ++i) {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_NUMBER_FORMAT, [](QDialog& d) {
            lxtest::Control<QRadioButton>(d, NumberFormatDialog::IDC_TEXT_TYPE)->click();
            static_cast<NumberFormatDialog&>(d).OnCommand(fw::IDOK);
        });
        ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_NUMBER_FORMAT));
    }
    // The text type is stored as -1 in the first number, with 0 in the second. g still refers to
    // the document's own data and so shows the state after both rounds.
    EXPECT_EQ(g.arrNumFormat[g.CellIndex(g.nCurCol, g.nCurRow)], (IntPair{-1, 0}));
    EXPECT_EQ(doc->undoStack.Records(true).size(), 1);
}

TEST_F(SizeFormatCommands, MixedSelectionKeptChangesNoCell)
{
    CLxbbData grid = MakeGrid(3, 3);
    // One cell of the selected row now differs from its neighbours, which makes the selection
    // mixed.
    grid.arrNumFormat[grid.CellIndex(1, 0)] = IntPair{0, 3};
    SelectRange(grid, GridRect{0, 0, 2, 0});
    CLxbbDoc* doc = Open(grid);
    ASSERT_TRUE(doc && view);
    const CLxbbData before = doc->bbData;
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_NUMBER_FORMAT, [](QDialog& d) {
        // For a mixed selection the dialog opens with its keep box already checked, so a plain OK
        // must not level the formats.
        EXPECT_TRUE(lxtest::Control<QCheckBox>(d, NumberFormatDialog::IDC_KEEP)->isChecked());
        static_cast<NumberFormatDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_NUMBER_FORMAT));
    reporttest::ExpectSameFields(doc->bbData, before);
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
    EXPECT_EQ(doc->arrChangeCount, (std::array<int, 10>{}));
}

TEST_F(SizeFormatCommands, ReadOnlyReportsRefuseFormatsButTakeSizes)
{
    CLxbbDoc* doc = Open(MakeGrid(3, 3), true);
    ASSERT_TRUE(doc && view);
    doc->bReadOnly = 1;
    EXPECT_FALSE(fw::QueryCommand(view, ID_REPORT_NUMBER_FORMAT).enabled);
    // Called past the disabled command, so the handler's own check is what stops it.
    view->Commands()->rows.OnNumberFormat();  // no dialog
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
    EXPECT_TRUE(fw::QueryCommand(view, ID_REPORT_ROW_HEIGHT_COLUMN_WIDTH).enabled);
    lxtest::UiScript ui;
    // A null width keeps the columns, so only the heights change, from 70 to 100.
    AnswerSizes(ui, "10", nullptr);
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_ROW_HEIGHT_COLUMN_WIDTH));
    EXPECT_EQ(doc->bbData.arrRowHeight[0], 100);
    // The new height is seen in the open grid, but it is not counted as a change because a
    // read-only report takes it for viewing only.
    EXPECT_EQ(doc->arrChangeCount, (std::array<int, 10>{}));  // never saved
    app.CloseAllDocuments(true);

    doc = Open(MakeGrid(0, 0));
    ASSERT_TRUE(doc && view);
    // A grid without cells has nothing to size or format, so both commands are off although this
    // report is not read-only.
    EXPECT_FALSE(fw::QueryCommand(view, ID_REPORT_ROW_HEIGHT_COLUMN_WIDTH).enabled);
    EXPECT_FALSE(fw::QueryCommand(view, ID_REPORT_NUMBER_FORMAT).enabled);
}

} // namespace
