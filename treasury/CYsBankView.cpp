/*
 * Lets the operator add, change and delete bank accounts from the account table. The commands run
 * through one check, IsContextCommandEnabled, which the handlers ask again before they act, and
 * they find the account of a row through the document's RowCode. After a successful change the
 * handlers reload the table through ReloadKeepingRow, because the rows are a copy of the stored
 * accounts and do not follow a change by themselves.
 */
#include "treasury/CYsBankView.h"

#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "treasury/BankAccountEditDialog.h"
#include "treasury/BankAccountRow.h"
#include "treasury/CYsBankDoc.h"
#include "ui/UserMessageBox.h"

#include <algorithm>

CYsBankView::CYsBankView()
{
    // File New means a new account here, not a new document. Both delete commands share one
    // handler, so the key and the menu entry behave alike.
    MapCommand(fw::ID_FILE_NEW, [this] { OnNewAccount(); });
    MapUpdate(fw::ID_FILE_NEW, [this](fw::CmdUI& ui) { ui.Enable(IsContextCommandEnabled(fw::ID_FILE_NEW)); });
    MapCommand(ID_ITEM_MODIFY, [this] { OnModifyAccount(); });
    MapCommand(ID_ITEM_DELETE, [this] { OnDeleteAccounts(); });
    MapCommand(kDeleteAccounts, [this] { OnDeleteAccounts(); });
    MapCommand(ID_TREE_REFRESH, [this] { OnReloadAccounts(); });
}

CYsBankView::~CYsBankView() = default;

CLxDocTemplate* CYsBankView::CreateTemplate(int moduleNumber, const Configuration& configuration, const ItemLedger& itemLedger)
{
    // The factory captures copies of configuration and itemLedger, so it can still create
    // documents after the caller's objects are gone.
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [configuration, itemLedger] { return new CYsBankDoc(configuration, itemLedger); }, [] { return new CFormChildFrm; }, [] { return new CYsBankView; },
        CYsBankDoc::kTemplate, 0);
    t->m_nModule = moduleNumber;
    t->AddForm(0, QStringLiteral("银行账户"), QStringLiteral("银行账户"), 1, QStringLiteral("0109"), 644, 0);
    return t;
}

CYsBankDoc* CYsBankView::GetBankDocument() const
{
    return qobject_cast<CYsBankDoc*>(GetDocument());
}

void CYsBankView::AddContextMenuItems(fw::Menu& popup)
{
    // Each insertion moves the position on by one, which keeps the entries in the order written
    // here; the separator then lands between them and Cut.
    int at = PositionBefore(popup, fw::ID_EDIT_CUT);
    popup.InsertMenu(at++, fw::ID_FILE_NEW, QStringLiteral("增加 ..."));
    popup.InsertMenu(at++, ID_ITEM_MODIFY, QStringLiteral("修改 ..."));
    popup.InsertMenu(at++, kDeleteAccounts, QStringLiteral("删除"));
    popup.InsertSeparator(at);
}

// True when the selection runs from column 0 to the last shown column, in whichever direction it
// was drawn. With 12 shown columns that is 0 to 11; the hidden code cell at index 12 is not part
// of it.
bool CYsBankView::SelectionSpansRows() const
{
    const CYsBankDoc* doc = GetBankDocument();
    int row0 = 0, col0 = 0, row1 = 0, col1 = 0;
    if (!doc || !GetSelectionRange(row0, col0, row1, col1)) {
        return false;
    }
    return std::min(col0, col1) == 0 && std::max(col0, col1) == doc->m_nShown - 1;
}

bool CYsBankView::IsContextCommandEnabled(int command)
{
    const CYsBankDoc* doc = GetBankDocument();
    switch (command) {
    case fw::ID_FILE_NEW:
        return doc && doc->MaySetAccounts();
    case ID_ITEM_MODIFY:
        // A blank row, such as the one an empty table shows, has no code and so nothing to modify.
        return doc && doc->MaySetAccounts() && Cursor().InText() && !doc->RowCode(Cursor().nCurRow()).isEmpty();
    case ID_ITEM_DELETE:
    case kDeleteAccounts:
        // Deleting asks for whole rows, so that a selection of a few cells is not taken for a
        // choice of accounts.
        return doc && doc->MaySetAccounts() && SelectionSpansRows();
    default:
        return CForthView::IsContextCommandEnabled(command);
    }
}

void CYsBankView::ReloadKeepingRow()
{
    // Read before Reload, which rebuilds the rows. With the cursor on row 9 of 10 rows and two of
    // them deleted, the smaller of 9 and 7 puts it on the new last row, 7.
    const int row = Cursor().nCurRow();
    Reload();
    if (CYsBankDoc* doc = GetBankDocument()) {
        ShowTextRow(std::min(row, doc->GetRowCount() - 1));
    }
}

void CYsBankView::OnNewAccount()
{
    CYsBankDoc* doc = GetBankDocument();
    if (!doc || !IsContextCommandEnabled(fw::ID_FILE_NEW)) {
        return;
    }
    // Accounts can be entered in a series: each OK reloads the table and opens another dialog that
    // starts from the account just entered, until the dialog is left without OK.
    BankAccountRow last;
    bool started = false;
    for (;;) {
        BankAccountEditDialog dialog(doc->GetItemLedger(), true, QString(), doc->SessionYear(), doc->m_pDatabase,
                                     [doc](int kind) { return doc->ChartRights(kind); }, this);
        if (started) {
            dialog.StartFrom(last);
        }
        if (dialog.DoModal() != fw::IDOK) {
            break;
        }
        last = dialog.Account();
        started = true;
        ReloadKeepingRow();
    }
}

void CYsBankView::OnModifyAccount()
{
    CYsBankDoc* doc = GetBankDocument();
    if (!doc || !IsContextCommandEnabled(ID_ITEM_MODIFY)) {
        return;
    }
    // The code comes from the cursor's row, not from the selection; the check above has made sure
    // that it is not empty.
    BankAccountEditDialog dialog(doc->GetItemLedger(), false, doc->RowCode(Cursor().nCurRow()), doc->SessionYear(), doc->m_pDatabase,
                                 [doc](int kind) { return doc->ChartRights(kind); }, this);
    if (dialog.DoModal() == fw::IDOK) {
        ReloadKeepingRow();
    }
}

void CYsBankView::OnDeleteAccounts()
{
    CYsBankDoc* doc = GetBankDocument();
    int row0 = 0, col0 = 0, row1 = 0, col1 = 0;
    if (!doc || !IsContextCommandEnabled(kDeleteAccounts) || !GetSelectionRange(row0, col0, row1, col1)) {
        return;
    }
    if (fw::AfxMessageBox(QStringLiteral("真的要删除被选择账户吗？"), fw::MB_YESNOCANCEL | fw::MB_ICONINFORMATION) != fw::IDYES) {
        return;
    }
    bool deleted = false;
    // The rows are reloaded after the loop, not inside it, so the row numbers of the selection
    // keep naming the same accounts while they are deleted.
    for (int row = std::min(row0, row1); row <= std::max(row0, row1); ++row) {
        const QString code = doc->RowCode(row);
        // A new message for each row, so the reason one account was refused is not shown again for
        // the next. A refusal does not stop the loop.
        UserMessage why;
        if (!code.isEmpty() && DeleteBankAccount(code, doc->m_pDatabase, &why)) {
            deleted = true;
        }
        ShowUserMessage(why);
    }
    if (deleted) {
        ReloadKeepingRow();
    }
}

void CYsBankView::OnReloadAccounts()
{
    ReloadKeepingRow();
}
