/*
 * Shows the voucher categories in a list control and passes the button commands on to it, so
 * adding, changing and deleting happen in the list and not here. Initialisation fills the list
 * first, then either schedules its own closing or selects the first row and starts watching the
 * list. From then on, changes of selection or content set which buttons are enabled.
 */
#include "ledger/VoucherCategoryDialog.h"

#include "ledger/VoucherCategory.h"
#include "ledger/VoucherCategoryList.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

// The database is kept as a plain pointer and not owned, so it must outlive the dialog.
VoucherCategoryDialog::VoucherCategoryDialog(CDaoDatabase* db, ModuleHost* holders, QWidget* parent)
    : CLxDlg(IDD, parent)
    , m_db(db)
{
    setWindowTitle(QStringLiteral("设置凭证类别..."));
    auto* title = new QLabel(QStringLiteral("凭 证 类 别 表"), this);
    title->setAlignment(Qt::AlignCenter);
    m_list = new VoucherCategoryList(db, holders, this);
    fw::SetControlId(m_list, IDC_CATEGORY_LIST);
    m_list->setMinimumSize(220, 240);
    m_new = MakeButton(IDC_CATEGORY_NEW, QStringLiteral("&A.新增"));
    m_modify = MakeButton(IDC_CATEGORY_MODIFY, QStringLiteral("&M.修改"));
    m_delete = MakeButton(IDC_CATEGORY_DELETE, QStringLiteral("&D.删除"));
    QPushButton* close = MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭"));
    // The buttons act as the list's own commands do.
    MapCommand(IDC_CATEGORY_NEW, [this] { fw::ExecuteCommand(m_list, ID_ITEM_NEW); });
    MapCommand(IDC_CATEGORY_MODIFY, [this] { fw::ExecuteCommand(m_list, ID_ITEM_MODIFY); });
    MapCommand(IDC_CATEGORY_DELETE, [this] { fw::ExecuteCommand(m_list, ID_ITEM_DELETE); });

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(title);
    left->addWidget(m_list, 1);
    layout->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    // The gap is as high as the title, which lines the first button up with the top of the list.
    buttons->addSpacing(title->sizeHint().height());
    buttons->addWidget(m_new);
    buttons->addWidget(m_modify);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

VoucherCategoryDialog::~VoucherCategoryDialog() = default;

bool VoucherCategoryDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    // The list must be set up and loaded before its count means anything to the check below.
    m_list->Init();
    m_list->SetupColumns();
    m_list->Reload();
    if (m_list->GetItemCount() == 0 && HasVouchers(m_db)) {
        fw::MessageBox(QStringLiteral("本年度已有记账凭证，不能再设置凭证类别!"), QStringLiteral("Quorel软件"));
        // Ended once its modal loop runs; ending it while it is being shown would leave the loop waiting.
        QMetaObject::invokeMethod(this, [this] { EndDialog(fw::IDCANCEL); }, Qt::QueuedConnection);
        return true;
    }
    // An empty list has no first row to take a key from.
    if (m_list->GetItemCount() > 0) {
        m_list->SelectKey(m_list->GetItemText(0, 0));
    }
    // Connected after the first selection is made, which therefore triggers no update; the direct
    // call below sets the initial button states.
    fw::ConnectControl(m_list->CurrentView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
    // The content can change without the selection signal being enough, and the delete button also
    // depends on the item count.
    fw::ConnectControl(m_list, &VoucherCategoryList::ListChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
    m_list->CurrentView()->setFocus();
    return false;
}

void VoucherCategoryDialog::UpdateButtons()
{
    const int selected = m_list->GetSelectedCount();
    m_modify->setEnabled(selected == 1);
    m_delete->setEnabled(selected >= 1 && m_list->GetItemCount() > 0);
}
