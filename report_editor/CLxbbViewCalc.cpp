// The report view's edit states, print order, variable table, calculation
// and audit. A dialog works on its own copy of the report; its results come
// back here as one undo step, so a cancelled run changes nothing.
#include "report_editor/CLxbbView.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/CellText.h"
#include "report_editor/ReportAuditDialog.h"
#include "report_editor/ReportCalcDialog.h"
#include "resources/ReportCalcIds.h"
#include "resources/Resource.h"
#include "shell/VariableTableDialog.h"

namespace {

// The change counter of other settings, which the variables belong to.
constexpr int kSettingsChange = 8;

// Writes part n of every cell whose part differs; a cell left equal keeps its
// text exactly, so an unchanged run leaves nothing to undo.
void StoreChangedParts(CLxbbData& grid, const QStringList& parts, int n)
{
    for (int i = 0; i < grid.CellCount() && i < parts.size(); ++i) {
        QString& cell = grid.arrCellText[i];
        if (CellText::GetPartVisibleText(cell, n) == parts[i]) {
            continue;
        }
        cell = CellText::ReplaceCellPart(cell, n == 0 ? CellText::ReplaceVisibleText(cell, parts[i]) : parts[i], n);
    }
}

} // namespace

void CLxbbView::MapStateCommands()
{
    const struct {
        int id;
        int state;
    } states[] = {{ID_EDIT_STATE_TEXT, 0}, {ID_EDIT_STATE_SUBTABLE, 3}, {ID_EDIT_STATE_FETCH, 1}, {ID_EDIT_STATE_AUDIT, 2}};
    for (const auto& s : states) {
        const int state = s.state;
        MapCommand(s.id, [this, state] { SetEditState(state); });
        MapUpdate(s.id, [this, state](fw::CmdUI& ui) {
            const CLxbbDoc* doc = GetDocument();
            ui.SetCheck(doc && doc->nEditState == state ? 1 : 0);
            if (state == 3) {
                ui.Enable(!IsEmptyGrid() && doc && doc->bSubTable);
            } else if (state != 0) {
                ui.Enable(!IsEmptyGrid());
            }
        });
    }
    MapCommand(ID_PRINT_BY_ROWS, [this] { OnPrintByRows(); });
    MapUpdate(ID_PRINT_BY_ROWS, [this](fw::CmdUI& ui) {
        ui.SetCheck(GetDocument() && GetDocument()->bPrintByRows ? 1 : 0);
    });
    MapCommand(ID_PRINT_BY_COLUMNS, [this] { OnPrintByColumns(); });
    MapUpdate(ID_PRINT_BY_COLUMNS, [this](fw::CmdUI& ui) {
        ui.SetCheck(GetDocument() && GetDocument()->bPrintByColumns ? 1 : 0);
    });
    MapCommand(ID_VARIABLE_TABLE, [this] { OnVariableTable(); });
    MapUpdate(ID_VARIABLE_TABLE, [this](fw::CmdUI& ui) { OnUpdateEditable(ui); });
    MapCommand(ID_REPORT_CALCULATION, [this] { OnReportCalculation(); });
    MapUpdate(ID_REPORT_CALCULATION, [this](fw::CmdUI& ui) { ui.Enable(CanRunOnSubTable(false)); });
    MapCommand(ID_REPORT_AUDIT, [this] { OnAudit(); });
    MapUpdate(ID_REPORT_AUDIT, [this](fw::CmdUI& ui) { ui.Enable(CanRunOnSubTable(true)); });
    MapCommand(fw::ID_HELP, [this] { OnHelp(); });
}

void CLxbbView::OnUpdateEditable(fw::CmdUI& ui) const
{
    ui.Enable(IsEditable());
}

bool CLxbbView::CanRunOnSubTable(bool audit) const
{
    const CLxbbDoc* doc = GetDocument();
    if (!IsEditable() || !doc->bSubTable) {
        return false;
    }
    if (doc->nEditState == (audit ? 1 : 2)) {
        return false;
    }
    return !doc->bInDatabase || (doc->nNo > 0 && !doc->sSubNo.isEmpty());
}

void CLxbbView::SetEditState(int state)
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || doc->nEditState == state) {
        return;
    }
    doc->nEditState = state;
    RefreshAllPanes(false);
}

void CLxbbView::OnPrintByRows()
{
    if (CLxbbDoc* doc = GetDocument()) {
        doc->bPrintByRows = !doc->bPrintByRows;
        if (doc->bPrintByRows) {
            doc->bPrintByColumns = 0;
        }
    }
}

void CLxbbView::OnPrintByColumns()
{
    if (CLxbbDoc* doc = GetDocument()) {
        doc->bPrintByColumns = !doc->bPrintByColumns;
        if (doc->bPrintByColumns) {
            doc->bPrintByRows = 0;
        }
    }
}

void CLxbbView::OnVariableTable()
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || !IsEditable()) {
        return;
    }
    VariableTableDialog dialog(doc->bbData.varSet, this);
    if (dialog.DoModal() != fw::IDOK || dialog.m_varSet.Equals(doc->bbData.varSet)) {
        return;
    }
    doc->bbData.varSet = dialog.m_varSet;
    ++doc->arrChangeCount[kSettingsChange];
}

void CLxbbView::OnReportCalculation()
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || !CanRunOnSubTable(false)) {
        return;
    }
    ReportCalcDialog dialog(doc, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    const QStringList values = dialog.Values();
    StoreRunResults(values, doc->bSubTable ? 3 : 0, dialog.Formulas(), 1, CReportUndoRecord::kCalculation);
}

void CLxbbView::OnAudit()
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || !CanRunOnSubTable(true)) {
        return;
    }
    ReportAuditDialog dialog(doc, this);
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    StoreRunResults({}, -1, dialog.Formulas(), 2, CReportUndoRecord::kAudit);
}

void CLxbbView::StoreRunResults(const QStringList& values, int valuePart, const QStringList& formulas,
                                int formulaPart, int kind)
{
    CLxbbDoc* doc = GetDocument();
    CLxbbData& g = doc->bbData;
    // Results of another shape (the grid changed under the dialog) are not stored.
    if ((valuePart >= 0 && values.size() != g.CellCount()) || (formulaPart >= 0 && formulas.size() != g.CellCount())
        || g.arrCellText.size() != g.CellCount()) {
        return;
    }
    const CLxbbData before = g;
    doc->nEditState = doc->bSubTable ? 3 : 0;
    if (valuePart >= 0) {
        StoreChangedParts(g, values, valuePart);
    }
    if (formulaPart >= 0) {
        StoreChangedParts(g, formulas, formulaPart);
    }
    RefreshAllPanes(false);
    GridRect changed;
    const QString oldTexts = g.GetRangeText(before, changed);
    if (oldTexts.isEmpty()) {
        return;
    }
    CReportUndoRecord record;
    record.nKind = kind;
    record.nCaretPos = 0;
    record.nCol = changed.left;
    record.nRow = changed.top;
    record.sText = oldTexts;
    doc->PushUndoRecord(record, false, true, true);
}
