/*
 * Puts a variable list beside buttons that run the list's own commands, so a button and the list
 * work on the same set. The set given to the constructor waits in m_working until OnInitDialog
 * hands it to the list; from then on the edits live in the list alone. OnOK copies them into
 * m_varSet for the caller. The buttons follow the selection, reported both by the list's change
 * handler and by the view's selection model.
 */
#include "shell/VariableTableDialog.h"

#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "shell/VariableList.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

VariableTableDialog::VariableTableDialog(const VarSet& set, ModuleHost* modules, QWidget* parent)
    : CLxDlg(IDD_VARIABLE_TABLE, parent, 128)
    , m_working(set)
{
    setWindowTitle(QStringLiteral("变量的增加、修改及删除"));
    m_list = new VariableList(this);
    m_list->SetModules(modules);
    fw::SetControlId(m_list, IDC_VARIABLE_LIST);
    QPushButton* add = MakeButton(IDC_VARIABLE_NEW, QStringLiteral("&A.新增"));
    QPushButton* modify = MakeButton(IDC_VARIABLE_MODIFY, QStringLiteral("&M.修改"));
    QPushButton* remove = MakeButton(IDC_VARIABLE_DELETE, QStringLiteral("&D.删除"));
    QPushButton* ok = MakeButton(fw::IDOK, QStringLiteral("&S.确认"));
    QPushButton* cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X. 取消"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {add, modify, remove, ok, cancel}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    // The four columns side by side without a scroll bar.
    resize(820, 340);
}

VariableTableDialog::~VariableTableDialog() = default;

// Any type but 5 and 4, 100 included, reads as automatic, in line with VariableDialog::SetType.
QString VariableTableDialog::TypeWord(int type)
{
    switch (type) {
    case 5: return QStringLiteral("字符");
    case 4: return QStringLiteral("数值");
    default: return QStringLiteral("自动");
    }
}

bool VariableTableDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_list->Init();
    m_list->AddExtendedStyle(CLxListCtrl::LVS_EX_GRIDLINES | CLxListCtrl::LVS_EX_FULLROWSELECT);
    m_list->SetColumns({65, 400, 50, 160}, {QStringLiteral("变量名"), QStringLiteral("公式"), QStringLiteral("类型"),
                                           QStringLiteral("说明")});
    // The columns are set up before the rows go in. Filling the list does not call the change
    // handler, so the buttons get their first state from the call at the end.
    m_list->SetVariables(m_working);
    m_list->SetChangeHandler([this] { UpdateButtons(); });
    // Clicks and keys in the list change the selection.
    if (QAbstractItemView* view = m_list->CurrentView(); view && view->selectionModel()) {
        // The change handler reports what the list's commands do; this signal reports selections
        // made in the view itself.
        fw::ConnectControl(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    }
    UpdateButtons();
    return true;
}

// With no row selected both buttons are off, with one both are on, and with three only delete is
// on.
void VariableTableDialog::UpdateButtons()
{
    const int selected = m_list->GetSelectedCount();
    if (QWidget* modify = GetDlgItem(IDC_VARIABLE_MODIFY)) {
        modify->setEnabled(selected == 1);
    }
    if (QWidget* remove = GetDlgItem(IDC_VARIABLE_DELETE)) {
        remove->setEnabled(selected >= 1);
    }
}

bool VariableTableDialog::OnCommand(int id)
{
    switch (id) {
    case IDC_VARIABLE_NEW: m_list->OnNew(); return true;
    case IDC_VARIABLE_MODIFY: m_list->OnModify(); return true;
    case IDC_VARIABLE_DELETE: m_list->OnDelete(); return true;
    default: return CLxDlg::OnCommand(id);
    }
}

void VariableTableDialog::OnOK()
{
    // The result is taken from the list because m_working still holds the set as it was passed in,
    // and it is taken before the base class finishes the dialog.
    m_varSet = m_list->Variables();
    CLxDlg::OnOK();
}
