// The report view's edit states, print order and variable table.
#include "report_editor/CLxbbView.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "resources/ReportCalcIds.h"
#include "resources/Resource.h"
#include "shell/VariableTableDialog.h"

namespace {

// The change counter of other settings, which the variables belong to.
constexpr int kSettingsChange = 8;

} // namespace

// Each command pairs an action with an update handler that reads the document when it runs, so
// check marks follow changes made elsewhere.
void CLxbbView::MapStateCommands()
{
    const struct {
        int id;
        int state;
    } states[] = {{ID_EDIT_STATE_TEXT, 0}, {ID_EDIT_STATE_SUBTABLE, 3}, {ID_EDIT_STATE_FETCH, 1}, {ID_EDIT_STATE_AUDIT, 2}};
    for (const auto& s : states) {
        // The local copy is captured by value, because the handlers run long after the table on
        // the stack is gone.
        const int state = s.state;
        MapCommand(s.id, [this, state] { SetEditState(state); });
        MapUpdate(s.id, [this, state](fw::CmdUI& ui) {
            const CLxbbDoc* doc = GetDocument();
            ui.SetCheck(doc && doc->nEditState == state ? 1 : 0);
            if (state == 3) {
                // State 3 needs a grid and also the document's bSubTable, while states 1 and 2
                // need only a grid. State 0 makes no Enable call here.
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
    MapCommand(fw::ID_HELP, [this] { OnHelp(); });
}

void CLxbbView::OnUpdateEditable(fw::CmdUI& ui) const
{
    ui.Enable(IsEditable());
}

void CLxbbView::SetEditState(int state)
{
    CLxbbDoc* doc = GetDocument();
    // Choosing the state already shown ends here, which spares a repaint of every pane.
    if (doc == nullptr || doc->nEditState == state) {
        return;
    }
    doc->nEditState = state;
    RefreshAllPanes(false);
}

// Works as a toggle. Turning it on clears printing by columns, so the two are not left on together
// by these commands, but both may be off.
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
    // The dialog works on its own set of variables. Cancel, or OK with an equal set, leaves both
    // the document and its change counter as they were.
    if (dialog.DoModal() != fw::IDOK || dialog.m_varSet.Equals(doc->bbData.varSet)) {
        return;
    }
    doc->bbData.varSet = dialog.m_varSet;
    // Counted only after the new set is stored, so the counter moves for real changes alone.
    ++doc->arrChangeCount[kSettingsChange];
}

