/*
 * Switches which part of the cells a report window shows, which print order is on, and edits the
 * report's variables. The constructor binds the menu ids, and the update handlers read the check
 * marks straight from the document, so the menu follows the state without a copy here. None of
 * these commands pushes an undo record.
 */
#include "report_editor/ReportStateCommands.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDoc.h"
#include "report_editor/CLxbbView.h"
#include "resources/ReportCalcIds.h"
#include "resources/Resource.h"
#include "shell/VariableTableDialog.h"

namespace {

// The change counter of other settings, which the variables belong to.
constexpr int kVariablesChange = 8;

} // namespace

ReportStateCommands::ReportStateCommands(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor)
    : m_view(view), m_doc(doc), m_cursor(cursor)
{
    const struct {
        int id;
        int state;
    } states[] = {{ID_EDIT_STATE_TEXT, 0}, {ID_EDIT_STATE_SUBTABLE, 3}, {ID_EDIT_STATE_FETCH, 1}, {ID_EDIT_STATE_AUDIT, 2}};
    for (const auto& s : states) {
        // Copied so that the handlers can capture it by value; the table and s are gone once the
        // constructor returns.
        const int state = s.state;
        MapCommand(s.id, [this, state] { SetEditState(state); });
        MapUpdate(s.id, [this, state](fw::CmdUI& ui) {
            const CLxbbDoc* doc = &m_doc;
            ui.SetCheck(doc->nEditState == state ? 1 : 0);
            // The sub-table state also needs an open sub-table. State 0 gets no Enable call, so an
            // empty grid does not disable it here.
            if (state == 3) {
                ui.Enable(!m_view.IsEmptyGrid() && doc->bSubTable);
            } else if (state != 0) {
                ui.Enable(!m_view.IsEmptyGrid());
            }
        });
    }
    MapCommand(ID_PRINT_BY_ROWS, [this] { OnPrintByRows(); });
    MapUpdate(ID_PRINT_BY_ROWS, [this](fw::CmdUI& ui) { ui.SetCheck(m_doc.bPrintByRows ? 1 : 0); });
    MapCommand(ID_PRINT_BY_COLUMNS, [this] { OnPrintByColumns(); });
    MapUpdate(ID_PRINT_BY_COLUMNS, [this](fw::CmdUI& ui) { ui.SetCheck(m_doc.bPrintByColumns ? 1 : 0); });
    MapCommand(ID_VARIABLE_TABLE, [this] { OnVariableTable(); });
    MapUpdate(ID_VARIABLE_TABLE, [this](fw::CmdUI& ui) { ui.Enable(m_view.IsEditable()); });
    // The help file has no counterpart here: F1 does nothing.
    MapCommand(fw::ID_HELP, [] {});
}

void ReportStateCommands::SetEditState(int state)
{
    CLxbbDoc* doc = &m_doc;
    if (doc->nEditState == state) {
        return;
    }
    doc->nEditState = state;
    m_view.RefreshAllPanes(false);
}

void ReportStateCommands::OnPrintByRows()
{
    // Choosing the order that is already on turns it off, so both can be off. With rows on,
    // choosing columns leaves only columns on; choosing columns again leaves neither.
    m_doc.bPrintByRows = !m_doc.bPrintByRows;
    if (m_doc.bPrintByRows) {
        m_doc.bPrintByColumns = 0;
    }
}

void ReportStateCommands::OnPrintByColumns()
{
    m_doc.bPrintByColumns = !m_doc.bPrintByColumns;
    if (m_doc.bPrintByColumns) {
        m_doc.bPrintByRows = 0;
    }
}

void ReportStateCommands::OnVariableTable()
{
    CLxbbDoc* doc = &m_doc;
    if (!m_view.IsEditable()) {
        return;
    }
    VariableTableDialog dialog(doc->bbData.varSet, doc->Module() ? doc->Module()->Modules() : nullptr, &m_view);
    // Pressing OK on an unchanged table counts as no change, so the counter stays as it was.
    if (dialog.DoModal() != fw::IDOK || dialog.m_varSet.Equals(doc->bbData.varSet)) {
        return;
    }
    doc->bbData.varSet = dialog.m_varSet;
    ++doc->arrChangeCount[kVariablesChange];
}

