/*
 * Wraps the account list in a dialog that either maintains accounts or returns one. OK and the
 * list's PickRequested signal both end in ValidateOK, which decides by mode whether the dialog may
 * close. The selected code and account are set together, after a successful load.
 */
#include "treasury/BankAccountListDialog.h"

#include "platform/fw/CmdTarget.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "treasury/BankAccountList.h"

#include <QAbstractItemView>
#include <QVBoxLayout>

BankAccountListDialog::BankAccountListDialog(const ItemLedger& itemLedger, int mode, const QString& initialCode,
                                             const QString& unit, int kinds, int year, bool maySetAccounts,
                                             CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_mode(mode)
    , m_selectedCode(initialCode)
    , m_db(db)
{
    m_chartAccess = chartAccess;
    setWindowTitle(QStringLiteral("银行账户"));
    m_list = new BankAccountList(itemLedger, mode, unit, kinds, year, maySetAccounts, db, chartAccess, this);
    fw::SetControlId(m_list, IDC_LIST);
    m_list->setMinimumSize(720, 320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    SetEnterMovesFocus(false);
    fw::ConnectControl(m_list, &BankAccountList::PickRequested, this, [this] { OnOK(); });
}

BankAccountListDialog::~BankAccountListDialog() = default;

bool BankAccountListDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_list->Init();
    m_list->SetupColumns();
    // Rows need the columns set up first, and SelectKey below needs the rows.
    m_list->Reload();
    if (!m_selectedCode.isEmpty()) {
        m_list->SelectKey(m_selectedCode);
    }
    m_list->CurrentView()->setFocus();
    // False because the focus was set here, as in MFC.
    return false;
}

bool BankAccountListDialog::ValidateOK()
{
    // In this mode OK edits the selected account and the dialog stays open.
    if (m_mode == Maintain) {
        fw::ExecuteCommand(m_list, ID_ITEM_MODIFY);
        return false;
    }
    if (m_mode != Pick || !m_list->IsCommandEnabled(ID_ITEM_OPEN) || m_list->GetSelectedCount() != 1) {
        return false;
    }
    const QString code = m_list->GetItemText(m_list->GetFirstSelectedItem(), 0);
    BankAccountRow account;
    // The account is read again from the table, so a row whose account has since been deleted is
    // refused.
    if (!LoadBankAccount(code, account, m_db)) {
        return false;
    }
    m_selectedCode = code;
    m_selected = account;
    return true;
}
