// The report view's commands that insert and delete rows and columns. Each
// keeps the grid as it was on the snapshot stack, records the shape change
// for the save and pushes one undo step; what the dialog passed is checked
// again here, so no caller can pass the editor's limits.
#include "report_editor/CLxbbView.h"

#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "platform/fw/ModalSeam.h"
#include "report_editor/RowColumnOpDialog.h"
#include "resources/ReportRowIds.h"
#include "resources/Resource.h"

#include <QString>

namespace {

// The request of dialog 825, or false when it was cancelled.
bool AskRowsColumns(const CLxbbData& g, RowColumnOpDialog& dialog)
{
    dialog.nRows = g.nRowNum;
    dialog.nColumns = g.nColNum;
    dialog.nCurRow = g.nCurRow;
    dialog.nCurCol = g.nCurCol;
    return dialog.DoModal() == fw::IDOK;
}

// Keeps the grid for undo and records the change: counts are negative for a deletion.
void RecordShapeChange(CLxbbDoc* doc, int col, int row, int cols, int rows)
{
    doc->undoStack.PushSnapshot(doc->bbData, true);
    doc->arrShapeChange.append(ShapeChange{col, row, cols, rows});
    CReportUndoRecord record;
    record.nKind = CReportUndoRecord::kShape;
    record.sText = QStringLiteral("%1 %2 %3 %4 ").arg(col).arg(row).arg(cols).arg(rows);
    doc->PushUndoRecord(record, true, true, true);
}

} // namespace

void CLxbbView::MapRowCommands()
{
    MapCommand(ID_REPORT_INSERT_ROWS_COLUMNS, [this] { OnInsertRowsColumns(); });
    MapUpdate(ID_REPORT_INSERT_ROWS_COLUMNS, [this](fw::CmdUI& ui) {
        const CLxbbDoc* doc = GetDocument();
        const CLxbbData& g = Grid();
        ui.Enable(doc && !doc->bReadOnly && g.nRowNum < RowColumnOpDialog::kMaxRows
                  && g.nColNum < RowColumnOpDialog::kMaxColumns);
    });
    MapCommand(ID_REPORT_DELETE_ROWS_COLUMNS, [this] { OnDeleteRowsColumns(); });
    MapUpdate(ID_REPORT_DELETE_ROWS_COLUMNS, [this](fw::CmdUI& ui) { ui.Enable(IsEditable()); });
}

void CLxbbView::OnInsertRowsColumns()
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || doc->bReadOnly || doc->RefuseDamagedGrid()) {
        return;
    }
    const CLxbbData& g = doc->bbData;
    if (g.nRowNum >= RowColumnOpDialog::kMaxRows || g.nColNum >= RowColumnOpDialog::kMaxColumns) {
        return;
    }
    RowColumnOpDialog dialog(1, this);
    if (!AskRowsColumns(g, dialog)) {
        return;
    }
    const int rows = dialog.nRowCount;
    const int cols = dialog.nColCount;
    if (rows < 0 || cols < 0 || (rows == 0 && cols == 0) || g.nRowNum + rows > RowColumnOpDialog::kMaxRows
        || g.nColNum + cols > RowColumnOpDialog::kMaxColumns) {
        return;
    }
    RecordShapeChange(doc, dialog.nStartCol, dialog.nStartRow, cols, rows);
    doc->InsertColumns(dialog.nStartCol, cols);
    doc->InsertRows(dialog.nStartRow, rows);
    RefreshAllPanes(true);
}

void CLxbbView::OnDeleteRowsColumns()
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || !IsEditable() || doc->RefuseDamagedGrid()) {
        return;
    }
    const CLxbbData& g = doc->bbData;
    RowColumnOpDialog dialog(0, this);
    if (!AskRowsColumns(g, dialog)) {
        return;
    }
    const int col = dialog.nStartCol;
    const int row = dialog.nStartRow;
    const int cols = dialog.nColCount;
    const int rows = dialog.nRowCount;
    if (!doc->CanDeleteRowsColumns(col, row, cols, rows)) {
        return;
    }
    RecordShapeChange(doc, col, row, -cols, -rows);
    doc->DeleteRowsColumns(col, row, cols, rows);
    RefreshAllPanes(true);
}
