// Inserting and deleting rows and columns in a report window: the grid
// afterwards, the undo step and its snapshot, the shape changes kept for
// the save, and what is refused.
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportRowColumnCommands.h"
#include "report_editor/ReportUndoCommands.h"
#include "report_editor/RowColumnOpDialog.h"
#include "resources/ReportRowIds.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/report/ReportGridFixtures.h"
#include "tests/report_editor/ReportWindowFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QString>

#include <string>

using reporttest::MakeGrid;

namespace {

using RowCommands = editortest::ReportWindow;

// Dialog 825 answered with these texts and OK.
void Answer(lxtest::UiScript& ui, const char* startRow, const char* startCol, const char* rows, const char* cols)
{
    // The answers run only when the dialog opens, after this function has returned. The lambda
    // therefore captures the array of strings by value.
    const QString texts[4] = {QString::fromUtf8(startRow), QString::fromUtf8(startCol), QString::fromUtf8(rows),
                              QString::fromUtf8(cols)};
    ui.ExpectDialog(IDD_REPORT_ROWS_COLUMNS, [=](QDialog& d) {
        // The ids stand in the same order as the texts above, start row, start column, row count,
        // column count, and the loop pairs them by index.
        const int ids[4] = {RowColumnOpDialog::IDC_START_ROW, RowColumnOpDialog::IDC_START_COL,
                            RowColumnOpDialog::IDC_ROW_COUNT, RowColumnOpDialog::IDC_COL_COUNT};
        for (int i = 0; i < 4; ++i) {
            lxtest::Control<QLineEdit>(d, ids[i])->setText(texts[i]);
        }
        static_cast<RowColumnOpDialog&>(d).OnCommand(fw::IDOK);
    });
}

TEST_F(RowCommands, InsertingIntoANewEmptyReport)
{
    CLxbbDoc* doc = Open(MakeGrid(0, 0));
    ASSERT_TRUE(doc && view);
    // An empty grid has nothing to delete but must accept an insertion, as that is the way it gets
    // its first cells.
    EXPECT_TRUE(fw::QueryCommand(view, ID_REPORT_INSERT_ROWS_COLUMNS).enabled);
    EXPECT_FALSE(fw::QueryCommand(view, ID_REPORT_DELETE_ROWS_COLUMNS).enabled);
    lxtest::UiScript ui;
    Answer(ui, "1", "A", "10", "5");
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_INSERT_ROWS_COLUMNS));
    const CLxbbData& g = doc->bbData;
    EXPECT_EQ(g.nRowNum, 10);
    EXPECT_EQ(g.nColNum, 5);
    EXPECT_TRUE(g.HasConsistentSizes());
    // With no neighbour to copy from, new rows are 70 high, new columns 300 wide and all 10 * 5 =
    // 50 cells white.
    EXPECT_EQ(g.arrRowHeight, QList<qint32>(10, 70));
    EXPECT_EQ(g.arrColWidth, QList<qint32>(5, 300));
    EXPECT_EQ(g.arrCellColor, QList<qint32>(50, 0xFFFFFF));
    // Rows and columns added by one dialog make one shape change that carries both counts.
    ASSERT_EQ(doc->arrShapeChange.size(), 1);
    EXPECT_EQ(doc->arrShapeChange[0].nRows, 10);
    EXPECT_EQ(doc->arrShapeChange[0].nCols, 5);
}

TEST_F(RowCommands, InsertedRowsComeBeforeTheRowAtThePosition)
{
    CLxbbData grid = MakeGrid(3, 10);
    grid.arrRowHeight[3] = 99;
    grid.arrCellText[grid.CellIndex(0, 3)] = QStringLiteral("第4行");
    CLxbbDoc* doc = Open(grid);
    ASSERT_TRUE(doc && view);
    lxtest::UiScript ui;
    // The dialog counts rows from 1, so "4" is index 3. Two rows go in there and the old row moves
    // from index 3 to 5. A column count of 0 leaves the columns alone.
    Answer(ui, "4", "A", "2", "0");
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_INSERT_ROWS_COLUMNS));
    const CLxbbData& g = doc->bbData;
    EXPECT_EQ(g.nRowNum, 12);
    EXPECT_EQ(g.arrCellText[g.CellIndex(0, 5)], QStringLiteral("第4行"));
    EXPECT_TRUE(g.arrCellText[g.CellIndex(0, 3)].isEmpty());
    // The new rows at 3 and 4 take the height of the row they push down, so 99 stands three times.
    EXPECT_EQ(g.arrRowHeight.mid(3, 3), (QList<qint32>{99, 99, 99}));
    const QList<CReportUndoRecord>& undo = doc->undoStack.Records(true);
    ASSERT_EQ(undo.size(), 1);
    EXPECT_EQ(undo.back().nKind, CReportUndoRecord::kShape);
    // The snapshot holds start column, start row, column count and row count, both starts from 0,
    // with a space after each number.
    EXPECT_EQ(undo.back().sText, QStringLiteral("0 3 0 2 "));
}

TEST_F(RowCommands, DeletingRowsRecordsNegativeCounts)
{
    CLxbbDoc* doc = Open(MakeGrid(4, 8));
    ASSERT_TRUE(doc && view);
    lxtest::UiScript ui;
    // Rows 2 to 4 go, which leaves 8 - 3 = 5. The record names index 1 and the count -3, so the
    // sign tells a deletion from an insertion.
    Answer(ui, "2", "A", "3", "0");
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_DELETE_ROWS_COLUMNS));
    EXPECT_EQ(doc->bbData.nRowNum, 5);
    const QList<CReportUndoRecord>& undo = doc->undoStack.Records(true);
    ASSERT_EQ(undo.size(), 1);
    EXPECT_EQ(undo.back().sText, QStringLiteral("0 1 0 -3 "));
    ASSERT_EQ(doc->arrShapeChange.size(), 1);
    EXPECT_EQ(doc->arrShapeChange[0].nRows, -3);
}

// Insert or delete, then undo: the grid is the one before, field by field.
TEST_F(RowCommands, UndoGivesBackTheGridExactly)
{
    struct Case {
        int cols, rows;
        bool insert;
        const char *startRow, *startCol, *countRows, *countCols;
    } cases[] = {
        {3, 4, true, "1", "A", "2", "1"},  {3, 4, true, "5", "D", "1", "2"}, {6, 9, true, "3", "B", "0", "4"},
        {3, 4, false, "1", "A", "1", "1"}, {6, 9, false, "4", "C", "6", "3"}, {1, 1, false, "1", "A", "1", "1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.cols) + "x" + std::to_string(k.rows) + (k.insert ? " insert" : " delete"));
        CLxbbData grid = MakeGrid(k.cols, k.rows);
        for (int i = 0; i < grid.CellCount(); ++i) {
            // Each cell gets its own text and colour, so a cell put back in the wrong place shows
            // up in the comparison.
            grid.arrCellText[i] = QString::number(i);
            grid.arrCellColor[i] = 0x10 * i;
        }
        CLxbbDoc* doc = Open(grid);
        ASSERT_TRUE(doc && view);
        // The copy is taken from the opened document and not from the fixture grid, so only the
        // command and its undo lie between the two states compared.
        const CLxbbData before = doc->bbData;
        {
            lxtest::UiScript ui;
            Answer(ui, k.startRow, k.startCol, k.countRows, k.countCols);
            ASSERT_TRUE(fw::ExecuteCommand(view, k.insert ? ID_REPORT_INSERT_ROWS_COLUMNS : ID_REPORT_DELETE_ROWS_COLUMNS));
        }
        EXPECT_TRUE(doc->bbData.HasConsistentSizes());
        // Both counts packed into one number, which works while there are fewer than 100 columns.
        // A 3 x 4 grid gives 403, and 604 once two rows and a column are inserted.
        EXPECT_NE(doc->bbData.nRowNum * 100 + doc->bbData.nColNum, before.nRowNum * 100 + before.nColNum);
        view->Commands()->undo.OnUndo();
        reporttest::ExpectSameFields(doc->bbData, before);
        // Undo must also withdraw the shape change waiting for the save, and redo must put it back
        // once. Otherwise the save would carry a reshaping that the grid no longer has.
        EXPECT_TRUE(doc->arrShapeChange.isEmpty());
        view->Commands()->undo.OnRedo();
        EXPECT_TRUE(doc->bbData.HasConsistentSizes());
        EXPECT_EQ(doc->arrShapeChange.size(), 1);
        app.CloseAllDocuments(true);
    }
}

TEST_F(RowCommands, LimitsAndReadOnlyReportsAreRefused)
{
    // 900 rows already reach the limit, so not even one more may be inserted.
    CLxbbDoc* doc = Open(MakeGrid(2, 900));
    ASSERT_TRUE(doc && view);
    EXPECT_FALSE(fw::QueryCommand(view, ID_REPORT_INSERT_ROWS_COLUMNS).enabled);
    // The handler is called directly, past the disabled command, and has to refuse by itself
    // before it opens a dialog.
    view->Commands()->rows.OnInsertRowsColumns();  // no dialog
    EXPECT_EQ(doc->bbData.nRowNum, 900);
    app.CloseAllDocuments(true);

    doc = Open(MakeGrid(3, 3), true);
    ASSERT_TRUE(doc && view);
    doc->bReadOnly = 1;
    EXPECT_FALSE(fw::QueryCommand(view, ID_REPORT_INSERT_ROWS_COLUMNS).enabled);
    EXPECT_FALSE(fw::QueryCommand(view, ID_REPORT_DELETE_ROWS_COLUMNS).enabled);
    view->Commands()->rows.OnInsertRowsColumns();
    view->Commands()->rows.OnDeleteRowsColumns();
    EXPECT_EQ(doc->bbData.nRowNum, 3);
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
    app.CloseAllDocuments(true);

    // Counts of nothing record nothing.
    doc = Open(MakeGrid(3, 3));
    ASSERT_TRUE(doc && view);
    lxtest::UiScript ui;
    Answer(ui, "1", "A", "0", "0");
    // The command itself runs and the dialog is accepted; it is the two counts of 0 that keep the
    // undo stack and the shape list empty.
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_INSERT_ROWS_COLUMNS));
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
    EXPECT_TRUE(doc->arrShapeChange.isEmpty());
}

} // namespace
