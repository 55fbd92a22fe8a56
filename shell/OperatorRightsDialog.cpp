/*
 * Shows the operators beside the rights of the selected one, split into tabs by group. Choosing an
 * operator or a tab passes the new operator number or group key to the rights list and fills it
 * again. OnInitDialog sets the operator, the catalogue and the group key before the first fill,
 * and connects the signals last. Each tab index is also the index of its key in m_tabKeys.
 */
#include "shell/OperatorRightsDialog.h"

#include "core/NumberFormat.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "shell/OperatorAdmin.h"
#include "shell/OperatorListCtrl.h"
#include "shell/RightCheckList.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

OperatorRightsDialog::OperatorRightsDialog(CDaoDatabase* db, QWidget* parent)
    : CLxDlg(IDD_OPERATOR_RIGHTS, parent)
    , m_db(db)
{
    setWindowTitle(QStringLiteral("操作员及其操作权限表"));
    m_operators = new OperatorListCtrl(db, this);
    fw::SetControlId(m_operators, IDC_OPERATOR_LIST);
    m_operators->setMinimumSize(180, 300);
    m_tabs = new QTabBar(this);
    m_tabs->setExpanding(false);
    fw::SetControlId(m_tabs, IDC_RIGHT_TABS);
    m_caption = new QLabel(this);
    fw::SetControlId(m_caption, IDC_RIGHT_CAPTION);
    m_rights = new RightCheckList(db, this);
    fw::SetControlId(m_rights, IDC_RIGHT_LIST);
    m_rights->setMinimumSize(280, 260);
    QPushButton* close = MakeButton(IDC_RIGHTS_CLOSE, QStringLiteral("&X.关闭"));
    // Closing goes through OnCancel, since there is nothing left to store at that point.
    MapCommand(IDC_RIGHTS_CLOSE, [this] { OnCancel(); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_operators, 0, 0, 3, 1);
    grid->addWidget(m_tabs, 0, 1);
    grid->addWidget(m_caption, 1, 1);
    grid->addWidget(m_rights, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    grid->addLayout(buttons, 3, 0, 1, 2);
}

OperatorRightsDialog::~OperatorRightsDialog() = default;

bool OperatorRightsDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();

    m_tabs->addTab(QStringLiteral("共享权限"));
    // Tabs and keys must be added in the same order, because OnTabChanged finds the key by the
    // tab's index.
    m_tabKeys = {QStringLiteral("00")};
    CLxApp* app = GetApp();
    if (app) {
        for (CLxDataType* dt : app->DataTypes()) {
            QString key;
            // Module number 7 becomes "07", the two-digit form that RightsShown compares with the
            // start of a right's code.
            ZeroPadNumber(dt->GetModuleNumber(), key, 2, true);
            m_tabs->addTab(dt->GetTabLabel());
            m_tabKeys.append(key);
        }
    }

    m_operators->Init();
    m_operators->AddExtendedStyle(CLxListCtrl::LVS_EX_GRIDLINES | CLxListCtrl::LVS_EX_FULLROWSELECT);
    m_operators->SetColumns({60, 100}, {QStringLiteral("代码"), QStringLiteral("姓  名")});
    m_rights->Init();
    m_rights->AddExtendedStyle(CLxListCtrl::LVS_EX_GRIDLINES | CLxListCtrl::LVS_EX_CHECKBOXES
                               | CLxListCtrl::LVS_EX_FULLROWSELECT);
    m_rights->SetColumns({240}, {QStringLiteral("操作权限")});

    // The administrator stands first in the list, so this matches the row selected below.
    m_rights->SetOperator(kAdministratorNo);
    QStringList codes;
    QStringList names;
    // Without an application object the catalogue stays empty, and the shared tab is the only one.
    if (app) {
        app->GetSystemRights(codes, names);
    }
    m_rights->SetCatalogue(codes, names);
    m_rights->SetGroupKey(m_tabKeys.first());
    m_operators->Reload();
    m_operators->SelectRow(0);
    m_rights->Fill();
    // The first caption is written here because the selection handler is not connected yet.
    if (!m_operators->Operators().isEmpty()) {
        const auto& first = m_operators->Operators().first();
        m_caption->setText(first.Opno + QStringLiteral(" ") + first.Name + QStringLiteral("的操作权限："));
    }

    // Connected after the set-up, so that adding tabs and selecting the first row do not run the
    // handlers while the rights list is half prepared.
    fw::ConnectControl(m_operators->CurrentView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnOperatorChanged(); });
    fw::ConnectControl(m_tabs, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });
    return true;
}

QString OperatorRightsDialog::CaptionText() const
{
    return m_caption->text();
}

void OperatorRightsDialog::OnOperatorChanged()
{
    const int row = GetFirstSelectedIndex(*m_operators);
    // A reload can leave the list without a selection for a moment; the rights shown then stay
    // until a row is selected again.
    if (row < 0 || row >= m_operators->Operators().size()) {
        return;
    }
    const auto& op = m_operators->Operators().at(row);
    // Selecting the operator already shown changes nothing, so the rights are not filled again.
    if (op.Opno == m_rights->Operator()) {
        return;
    }
    m_rights->SetOperator(op.Opno);
    m_rights->Fill();
    m_caption->setText(QStringLiteral("“") + op.Opno + op.Name + QStringLiteral("”的操作权限："));
}

void OperatorRightsDialog::OnTabChanged(int index)
{
    // QTabBar reports -1 when it has no current tab, which has no key.
    if (index < 0 || index >= m_tabKeys.size()) {
        return;
    }
    m_rights->SetGroupKey(m_tabKeys[index]);
    m_rights->Fill();
}
