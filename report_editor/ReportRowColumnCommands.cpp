/*
 * Runs the commands that change a report's shape, its row and column sizes and its number formats.
 * The constructor binds each menu id to a handler and an enabling test, and the handler tests its
 * own conditions again before it opens a dialog. Data then goes from the grid into the dialog,
 * back out of it on OK, and into the document's grid operations. Shape changes are recorded before
 * the grid is touched, because undo needs the whole grid as it was. Sizes and formats are recorded
 * afterwards, because their undo text comes out of the change itself.
 */
#include "report_editor/ReportRowColumnCommands.h"

#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "platform/fw/ModalSeam.h"
#include "report/GridSelection.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/NumberFormatDialog.h"
#include "report_editor/RowColumnOpDialog.h"
#include "report_editor/RowHeightColumnWidthDialog.h"
#include "resources/ReportRowIds.h"
#include "resources/Resource.h"

#include <QString>

namespace {

// The request of dialog 825, or false when it was cancelled.
bool AskRowsColumns(const CLxbbData& g, RowColumnOpDialog& dialog)
{
    // The dialog starts from the grid's size and current cell. The caller reads the start and
    // counts from the same object afterwards, and only when this returns true.
    dialog.nRows = g.nRowNum;
    dialog.nColumns = g.nColNum;
    dialog.nCurRow = g.nCurRow;
    dialog.nCurCol = g.nCurCol;
    return dialog.DoModal() == fw::IDOK;
}

// Keeps the grid for undo and records the change: counts are negative for a deletion.
void RecordShapeChange(CLxbbDoc* doc, int col, int row, int cols, int rows)
{
    // Must run while the grid still has its old shape, so callers record first and change the grid
    // second.
    doc->undoStack.PushSnapshot(doc->bbData, true);
    doc->arrShapeChange.append(ShapeChange{col, row, cols, rows});
    CReportUndoRecord record;
    record.nKind = CReportUndoRecord::kShape;
    // Order is column, row, columns, rows, each followed by a space. Inserting two rows at row 5
    // with column 3 gives "3 5 0 2 "; deleting them gives "3 5 0 -2 ".
    record.sText = QStringLiteral("%1 %2 %3 %4 ").arg(col).arg(row).arg(cols).arg(rows);
    doc->PushUndoRecord(record, true, true, true);
}

} // namespace

ReportRowColumnCommands::ReportRowColumnCommands(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor)
    : m_view(view), m_doc(doc), m_cursor(cursor)
{
    MapCommand(ID_REPORT_INSERT_ROWS_COLUMNS, [this] { OnInsertRowsColumns(); });
    MapUpdate(ID_REPORT_INSERT_ROWS_COLUMNS, [this](fw::CmdUI& ui) {
        const CLxbbData& g = m_doc.bbData;
        // A grid that is full in one direction disables the command for both, so rows cannot be
        // added once the columns are at their limit.
        ui.Enable(!m_doc.bReadOnly && g.nRowNum < RowColumnOpDialog::kMaxRows
                  && g.nColNum < RowColumnOpDialog::kMaxColumns);
    });
    MapCommand(ID_REPORT_DELETE_ROWS_COLUMNS, [this] { OnDeleteRowsColumns(); });
    MapUpdate(ID_REPORT_DELETE_ROWS_COLUMNS, [this](fw::CmdUI& ui) { ui.Enable(m_view.IsEditable()); });
    // Sizes only change the view of a read-only report: it is never saved.
    MapCommand(ID_REPORT_ROW_HEIGHT_COLUMN_WIDTH, [this] { OnRowHeightColumnWidth(); });
    MapUpdate(ID_REPORT_ROW_HEIGHT_COLUMN_WIDTH, [this](fw::CmdUI& ui) { ui.Enable(!m_view.IsEmptyGrid()); });
    MapCommand(ID_REPORT_NUMBER_FORMAT, [this] { OnNumberFormat(); });
    MapUpdate(ID_REPORT_NUMBER_FORMAT, [this](fw::CmdUI& ui) { ui.Enable(m_view.IsEditable()); });
}

void ReportRowColumnCommands::OnInsertRowsColumns()
{
    CLxbbDoc* doc = &m_doc;
    if (doc->bReadOnly || doc->RefuseDamagedGrid()) {
        return;
    }
    const CLxbbData& g = doc->bbData;
    if (g.nRowNum >= RowColumnOpDialog::kMaxRows || g.nColNum >= RowColumnOpDialog::kMaxColumns) {
        return;
    }
    RowColumnOpDialog dialog(1, &m_view);
    if (!AskRowsColumns(g, dialog)) {
        return;
    }
    const int rows = dialog.nRowCount;
    const int cols = dialog.nColCount;
    // Two zero counts stop here, so no empty undo step is pushed. The sums use the present grid
    // size: a grid three rows short of kMaxRows takes three more rows and refuses four.
    if (rows < 0 || cols < 0 || (rows == 0 && cols == 0) || g.nRowNum + rows > RowColumnOpDialog::kMaxRows
        || g.nColNum + cols > RowColumnOpDialog::kMaxColumns) {
        return;
    }
    RecordShapeChange(doc, dialog.nStartCol, dialog.nStartRow, cols, rows);
    doc->InsertColumns(dialog.nStartCol, cols);
    doc->InsertRows(dialog.nStartRow, rows);
    m_view.RefreshAllPanes(true);
}

void ReportRowColumnCommands::OnDeleteRowsColumns()
{
    CLxbbDoc* doc = &m_doc;
    if (!m_view.IsEditable() || doc->RefuseDamagedGrid()) {
        return;
    }
    const CLxbbData& g = doc->bbData;
    RowColumnOpDialog dialog(0, &m_view);
    if (!AskRowsColumns(g, dialog)) {
        return;
    }
    const int col = dialog.nStartCol;
    const int row = dialog.nStartRow;
    const int cols = dialog.nColCount;
    const int rows = dialog.nRowCount;
    // Asked before anything is recorded, so a refused range leaves neither a snapshot nor a shape
    // change behind.
    if (!doc->CanDeleteRowsColumns(col, row, cols, rows)) {
        return;
    }
    RecordShapeChange(doc, col, row, -cols, -rows);
    doc->DeleteRowsColumns(col, row, cols, rows);
    m_view.RefreshAllPanes(true);
}

void ReportRowColumnCommands::OnRowHeightColumnWidth()
{
    CLxbbDoc* doc = &m_doc;
    if (m_view.IsEmptyGrid() || doc->RefuseDamagedGrid()) {
        return;
    }
    CLxbbData& g = doc->bbData;
    RowHeightColumnWidthDialog dialog(&m_view);
    GridRect range;
    // Supplies the dialog's starting values: the range, the width and height, and the two flags
    // that say which of them to set.
    doc->GetSizeSelection(range, dialog.nWidth, dialog.nHeight, dialog.bSetWidth, dialog.bSetHeight);
    dialog.nStartCol = range.left;
    dialog.nStartRow = range.top;
    dialog.nEndCol = range.right;
    dialog.nEndRow = range.bottom;
    dialog.arrRowHeight = g.arrRowHeight;
    dialog.arrColWidth = g.arrColWidth;
    dialog.nRows = g.nRowNum;
    dialog.nColumns = g.nColNum;
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    // These copies must be taken before SetSizes, since g refers to the live grid and would show
    // only the new sizes afterwards.
    const QList<qint32> oldWidths = g.arrColWidth;
    const QList<qint32> oldHeights = g.arrRowHeight;
    doc->SetSizes(GridRect{dialog.nStartCol, dialog.nStartRow, dialog.nEndCol, dialog.nEndRow}, dialog.nWidth,
                  dialog.nHeight, dialog.bSetWidth != 0, dialog.bSetHeight != 0);
    CReportUndoRecord record;
    // The undo text is built from the old lists against the changed grid. When it reports nothing
    // to undo, the handler leaves without a repaint or an undo step.
    if (!doc->BuildSizeUndoText(oldWidths, oldHeights, record)) {
        return;
    }
    m_view.RefreshAllPanes(true);
    m_view.EnsureCellVisible(0, true);
    doc->PushUndoRecord(record, true, true, true);
}

void ReportRowColumnCommands::OnNumberFormat()
{
    CLxbbDoc* doc = &m_doc;
    if (!m_view.IsEditable() || doc->RefuseDamagedGrid()) {
        return;
    }
    IntPair format;
    bool uniform = true;
    GridSelection::GetSelectionNumberFormat(doc->bbData, format, uniform);
    NumberFormatDialog dialog(format.first, format.second, uniform, &m_view);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    const auto [least, most] = dialog.GetFormat();
    CReportUndoRecord record;
    record.nKind = CReportUndoRecord::kNumberFormats;
    // The call both applies the format and returns the undo text. An empty text ends the command
    // without a repaint or an undo step.
    record.sText = GridSelection::SetSelectionNumberFormat(doc->bbData, least, most, dialog.nKeep == 0);
    if (record.sText.isEmpty()) {
        return;
    }
    m_view.RefreshAllPanes(false);
    doc->PushUndoRecord(record, true, true, true);
}
