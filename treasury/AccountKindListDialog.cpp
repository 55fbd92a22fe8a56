/*
 * Wraps the account kind list in a dialog and gives OK a meaning for each mode. In management mode
 * OK becomes the list's modify command and the dialog stays open. In picker mode opening a row
 * raises PickRequested, which leads to the same OK as the Enter key, and the dialog closes only
 * when the row's account passes the check.
 */
#include "treasury/AccountKindListDialog.h"

#include "ledger/CZwSubt.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "treasury/AccountKindList.h"
#include "ui/UserMessageBox.h"

#include <QAbstractItemView>
#include <QVBoxLayout>

AccountKindListDialog::AccountKindListDialog(int mode, const QString& initialCode, const Configuration& configuration,
                                             const ItemLedger& itemLedger, bool maySetAccounts, CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_mode(mode)
    , m_resultCode(initialCode)
    , m_db(db)
{
    m_chartAccess = chartAccess;
    m_list = new AccountKindList(mode, configuration, itemLedger, maySetAccounts, db, chartAccess, this);
    fw::SetControlId(m_list, IDC_LIST);
    m_list->setMinimumSize(460, 300);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    // Enter on the list is the dialog's OK.
    SetEnterMovesFocus(false);
    fw::ConnectControl(m_list, &AccountKindList::PickRequested, this, [this] { OnOK(); });
}

AccountKindListDialog::~AccountKindListDialog() = default;

bool AccountKindListDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    setWindowTitle(QStringLiteral("收、支、余、往来科目"));
    m_list->Init();
    m_list->SetupColumns();
    m_list->Reload();
    // The code can be selected only now, when Reload has added the rows.
    if (!m_resultCode.isEmpty()) {
        m_list->SelectKey(m_resultCode);
    }
    m_list->CurrentView()->setFocus();
    // False tells the framework that the focus has already been set here.
    return false;
}

bool AccountKindListDialog::ValidateOK()
{
    if (m_mode == Management) {
        fw::ExecuteCommand(m_list, ID_ITEM_MODIFY);
        return false;
    }
    if (!m_list->IsCommandEnabled(ID_ITEM_OPEN) || m_list->GetSelectedCount() != 1) {
        return false;
    }
    const QString code = m_list->GetItemText(m_list->GetFirstSelectedItem(), 0);
    CZwSubt account(CZwSubt::kAccounts);
    // The account is loaded because the row holds just its code and name, not the dimension groups
    // tested below. A failed load ends in a refusal before its groups are looked at.
    const bool loaded = account.LoadDimAccount(code, m_db);
    ShowUserMessage(account.Message());
    if (!loaded || account.DimGroup(4) != QLatin1String("9")) {
        return false;
    }
    // Written last, so a refused row leaves the initial code in place.
    m_resultCode = code;
    return true;
}
