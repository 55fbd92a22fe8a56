/*
 * Starts the summation, calculation and audit dialogs and writes their results into the report.
 * CanSum and CanRunOnSubTable serve both the menu state and the handlers, so a command that
 * arrives by another path meets the same conditions. After OK, each handler passes the dialog's
 * lists to StoreRunResults, naming the cell part each list belongs to. That method checks the
 * lists against the grid, stores the parts that differ and pushes one undo record with the old
 * texts.
 */
#include "report_editor/ReportSumCommands.h"

#include "platform/fw/ModalSeam.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/CellText.h"
#include "report/ReportSumDialog.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportAuditDialog.h"
#include "report_editor/ReportCalcDialog.h"
#include "resources/ReportCalcIds.h"
#include "resources/ReportSumIds.h"

namespace {

// Writes part n of every cell whose part differs; a cell left equal keeps its
// text exactly, so an unchanged run leaves nothing to undo.
void StoreChangedParts(CLxbbData& grid, const QStringList& parts, int n)
{
    for (int i = 0; i < grid.CellCount() && i < parts.size(); ++i) {
        QString& cell = grid.arrCellText[i];
        if (CellText::GetPartVisibleText(cell, n) == parts[i]) {
            continue;
        }
        // Part 0 first merges the new visible text into the existing cell through
        // ReplaceVisibleText; other parts are put in as they come.
        cell = CellText::ReplaceCellPart(cell, n == 0 ? CellText::ReplaceVisibleText(cell, parts[i]) : parts[i], n);
    }
}

} // namespace

ReportSumCommands::ReportSumCommands(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor)
    : m_view(view), m_doc(doc), m_cursor(cursor)
{
    MapCommand(ID_REPORT_SUMMATION, [this] { OnSummation(); });
    MapUpdate(ID_REPORT_SUMMATION, [this](fw::CmdUI& ui) { ui.Enable(CanSum()); });
    MapCommand(ID_REPORT_CALCULATION, [this] { OnReportCalculation(); });
    MapUpdate(ID_REPORT_CALCULATION, [this](fw::CmdUI& ui) { ui.Enable(CanRunOnSubTable(false)); });
    MapCommand(ID_REPORT_AUDIT, [this] { OnAudit(); });
    MapUpdate(ID_REPORT_AUDIT, [this](fw::CmdUI& ui) { ui.Enable(CanRunOnSubTable(true)); });
}

bool ReportSumCommands::CanSum() const
{
    const CLxbbDoc* doc = &m_doc;
    if (!m_view.IsEditable() || !doc->bSubTable) {
        return false;
    }
    // Summation reads the reports of other account sets into this one, as
    // loading reports does: it needs the report right "04" (载入报表).
    if (!doc->Module() || !doc->Module()->HasReportRight(QStringLiteral("04"))) {
        return false;
    }
    // A report outside the database needs no number. One inside it needs both: nNo 0, or an empty
    // sSubNo, refuses the run.
    return !doc->bInDatabase || (doc->nNo > 0 && !doc->sSubNo.isEmpty());
}

void ReportSumCommands::OnSummation()
{
    CLxbbDoc* doc = &m_doc;
    if (!CanSum()) {
        return;
    }
    ReportSumDialog dialog(doc, &m_view);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    StoreRunResults(dialog.Values(), doc->bSubTable ? 3 : 0, {}, -1, CReportUndoRecord::kRange);
}

bool ReportSumCommands::CanRunOnSubTable(bool audit) const
{
    const CLxbbDoc* doc = &m_doc;
    if (!m_view.IsEditable() || !doc->bSubTable) {
        return false;
    }
    // Calculation is refused while audit formulas (state 2) are shown, and audit while fetch
    // formulas (state 1) are shown.
    if (doc->nEditState == (audit ? 1 : 2)) {
        return false;
    }
    return !doc->bInDatabase || (doc->nNo > 0 && !doc->sSubNo.isEmpty());
}

void ReportSumCommands::OnReportCalculation()
{
    CLxbbDoc* doc = &m_doc;
    if (!CanRunOnSubTable(false)) {
        return;
    }
    ReportCalcDialog dialog(doc, &m_view);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    const QStringList values = dialog.Values();
    StoreRunResults(values, doc->bSubTable ? 3 : 0, dialog.Formulas(), 1, CReportUndoRecord::kCalculation);
}

void ReportSumCommands::OnAudit()
{
    CLxbbDoc* doc = &m_doc;
    if (!CanRunOnSubTable(true)) {
        return;
    }
    ReportAuditDialog dialog(doc, &m_view);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    // With -1 as the value part, the empty value list is neither measured against the grid nor
    // written.
    StoreRunResults({}, -1, dialog.Formulas(), 2, CReportUndoRecord::kAudit);
}

void ReportSumCommands::StoreRunResults(const QStringList& values, int valuePart, const QStringList& formulas,
                                int formulaPart, int kind)
{
    CLxbbDoc* doc = &m_doc;
    CLxbbData& g = doc->bbData;
    // Results of another shape (the grid changed under the dialog) are not stored.
    if ((valuePart >= 0 && values.size() != g.CellCount()) || (formulaPart >= 0 && formulas.size() != g.CellCount())
        || g.arrCellText.size() != g.CellCount()) {
        return;
    }
    // A full copy, because g refers to the live grid and the old texts are needed after the parts
    // are stored.
    const CLxbbData before = g;
    // The window turns to the value part even when the run changes no cell, since this comes
    // before the test for changes.
    doc->nEditState = doc->bSubTable ? 3 : 0;
    if (valuePart >= 0) {
        StoreChangedParts(g, values, valuePart);
    }
    if (formulaPart >= 0) {
        StoreChangedParts(g, formulas, formulaPart);
    }
    m_view.RefreshAllPanes(false);
    GridRect changed;
    // Compares the grid with the copy, returning the old texts and setting changed to where they
    // belong. An empty result means there is nothing to undo.
    const QString oldTexts = g.GetRangeText(before, changed);
    if (oldTexts.isEmpty()) {
        return;
    }
    CReportUndoRecord record;
    record.nKind = kind;
    record.nCaretPos = 0;
    // The record is anchored at the top left cell of the changed range, not at the current cell.
    record.nCol = changed.left;
    record.nRow = changed.top;
    record.sText = oldTexts;
    doc->PushUndoRecord(record, false, true, true);
}
