/*
 * Shows the list of multi-dimensional accounts with OK and Cancel buttons, either to maintain
 * their structures or to pick one account. The constructor builds the controls, OnInitDialog fills
 * the list and selects the code passed in, and ValidateOK decides what OK means in the current
 * mode. Opening a row in the list takes the same OnOK route as the button.
 */
#include "multidim/DimStructListDialog.h"

#include "fiscal/ItemLedger.h"
#include "ledger/CZwSubt.h"
#include "multidim/DimStructList.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "ui/UserMessageBox.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DimStructListDialog::DimStructListDialog(const ItemLedger& itemLedger, int mode, const QString& code,
                                         CDaoDatabase* db, const ChartAccessFor& chartAccess, QWidget* parent)
    : CLxDlg(IDD, parent), m_mode(mode), m_db(db), m_code(code)
{
    m_chartAccess = chartAccess;
    setWindowTitle(QStringLiteral("设置子目结构"));
    m_list = new DimStructList(mode == kChoose, itemLedger.Module(), db, chartAccess, this);
    fw::SetControlId(m_list, IDC_LIST);
    m_list->setMinimumSize(500, 260);
    fw::ConnectControl(m_list, &DimStructList::OpenRequested, this, [this] { OnOK(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("&S.确认")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消")));
    layout->addLayout(buttons);
}

DimStructListDialog::~DimStructListDialog() = default;

bool DimStructListDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_list->Init();
    m_list->SetupColumns();
    m_list->Reload();
    // The key is looked up among the loaded rows, so this must follow Reload.
    m_list->SelectKey(m_code);
    m_list->CurrentView()->setFocus();
    return false;
}

bool DimStructListDialog::ValidateOK()
{
    // When maintaining, OK stands for modify: the command runs on the list, and false keeps the
    // dialog from closing.
    if (m_mode == kMaintain) {
        fw::ExecuteCommand(m_list, ID_ITEM_MODIFY);
        return false;
    }
    if (!m_list->IsCommandEnabled(ID_ITEM_OPEN)) {
        return false;
    }
    m_selectedCodes.clear();
    QList<int> items;
    m_list->GetSelectedItems(items);
    for (int item : items) {
        m_selectedCodes << m_list->GetItemText(item, 0);
    }
    // With no row or several rows selected, OK is refused and m_code keeps its earlier value.
    if (m_selectedCodes.size() != 1) {
        return false;
    }
    m_code = m_selectedCodes.first();
    CZwSubt account(CZwSubt::kAccounts);
    const bool loaded = account.LoadDimAccount(m_code, m_db);
    ShowUserMessage(account.Message());
    return loaded;
}
