/*
 * Lets an operator check the themes of the open year file for one month and edit the system
 * variables. OnInitDialog makes sure the variables exist, then fills the list and the month box.
 * OnOK first has the kept totals compared with the entries, then prepares a calculator for the
 * administered year and chosen month, and evaluates the formula of each selected theme. The
 * results go into the list control, which is refreshed at the end. The database pointer is taken
 * once in the constructor and tested before each use, as it may be null or closed.
 */
#include "shell/DataCheckDialog.h"

#include "core/KeptTables.h"
#include "core/VarSet.h"
#include "platform/Clock.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "resources/Resource.h"
#include "shell/AdminServices.h"
#include "shell/CCaculateChild.h"
#include "shell/DataCheckThemes.h"
#include "shell/Session.h"
#include "shell/ThemeListCtrl.h"
#include "shell/VariableTableDialog.h"
#include "ui/UserMessageBox.h"
#include "ui/WaitPopup.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

DataCheckDialog::DataCheckDialog(QWidget* parent)
    : CLxDlg(IDD_DATA_CHECK, parent, 128)
    , m_db(GetYearDatabase())
{
    setWindowTitle(QStringLiteral("数据关系检测"));
    m_list = new ThemeListCtrl(m_db, this);
    fw::SetControlId(m_list, IDC_THEME_LIST);
    m_month = new QComboBox(this);
    fw::SetControlId(m_month, IDC_CHECK_MONTH);
    m_check = MakeButton(fw::IDOK, QStringLiteral("&S.检测"));
    m_variables = MakeButton(IDC_VARIABLES, QStringLiteral("&V.变量表"));
    m_cancel = MakeButton(fw::IDCANCEL, QStringLiteral("&X.取消"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("检测月份："), this));
    row->addWidget(m_month);
    row->addStretch();
    row->addWidget(m_variables);
    row->addWidget(m_check);
    row->addWidget(m_cancel);
    layout->addLayout(row);
    resize(760, 400);

    // A check requested from the list runs the same path as the button, so OnOK has to test the
    // right itself and cannot rely on the button being disabled.
    fw::ConnectControl(m_list, &ThemeListCtrl::CheckRequested, this, [this] { OnOK(); });
    MapCommand(IDC_VARIABLES, [this] { OnVariableTable(); });
}

DataCheckDialog::~DataCheckDialog() = default;

QString DataCheckDialog::MonthText(int month)
{
    // The negative width pads on the right to three characters: month 1 gives "1", two spaces and
    // 月, month 12 gives "12", one space and 月.
    return QStringLiteral("%1月").arg(month, -3);
}

int DataCheckDialog::ChosenMonth() const
{
    // The index is -1 when nothing is chosen. Entries are added in month order, so index 0 is
    // month 1 and index 11 is month 12.
    const int index = m_month->currentIndex();
    return index >= 0 && index < 12 ? index + 1 : 0;
}

bool DataCheckDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    if (m_db && m_db->IsOpen()) {
        // Stores the default system variables if the file has none, before a check or the variable
        // table loads them.
        EnsureSystemVariables(m_db);
    }
    m_list->Init();
    m_list->AddExtendedStyle(CLxListCtrl::LVS_EX_GRIDLINES | CLxListCtrl::LVS_EX_FULLROWSELECT);
    m_list->SetupColumns();
    if (m_db && m_db->IsOpen()) {
        m_list->Refresh(false);
    }
    for (int month = 1; month <= 12; ++month) {
        m_month->addItem(MonthText(month));
    }
    m_month->setCurrentIndex(ClockNow().date().month() - 1);
    m_check->setEnabled(HasRightCode(QStringLiteral("0003")));
    return true;
}

void DataCheckDialog::EnableControls(bool enable)
{
    for (QWidget* control : {static_cast<QWidget*>(m_cancel), static_cast<QWidget*>(m_check),
                             static_cast<QWidget*>(m_variables), static_cast<QWidget*>(m_list),
                             static_cast<QWidget*>(m_month)}) {
        control->setEnabled(enable);
    }
    // The loop has just enabled the check button along with the rest; this takes it back from an
    // operator without the right.
    if (enable) {
        m_check->setEnabled(HasRightCode(QStringLiteral("0003")));
    }
}

void DataCheckDialog::OnOK()
{
    if (!HasRightCode(QStringLiteral("0003")) || !m_db || !m_db->IsOpen()) {
        fw::MessageBeep();
        return;
    }
    const int month = ChosenMonth();
    if (month == 0) {
        fw::AfxMessageBox(QStringLiteral("未选择月份！"), fw::MB_ICONERROR);
        HoldRefusedField(m_month);
        return;
    }
    // Input stays off while the check runs, and every path from here to the end of the method has
    // to switch it on again.
    EnableControls(false);
    auto popup = std::make_unique<WaitPopup>();
    // The totals the books read are compared with the entries first, so that
    // the themes' formulas read sound figures.
    QStringList mended;
    try {
        mended = CheckKeptTables(m_db);
    } catch (const CDaoException& e) {
        // The wait popup is taken down before a message is shown and put up anew afterwards. After
        // an engine error mended is still empty, so the second message is skipped and the check
        // goes on.
        popup.reset();
        fw::ReportException(e);
        popup = std::make_unique<WaitPopup>();
    }
    if (!mended.isEmpty()) {
        popup.reset();
        fw::AfxMessageBox(QStringLiteral("账簿汇总数据与凭证分录不一致，已按凭证分录重新生成！"), fw::MB_ICONINFORMATION);
        popup = std::make_unique<WaitPopup>();
    }
    CCaculateChild calculator;
    calculator.SetNotice(ShowUserMessage);
    const bool prepared = PrepareDataCheck(calculator, m_db, AdminYear(), month);
    QList<int> items;
    m_list->GetSelectedItems(items);
    // With no row selected, all themes are checked.
    if (items.isEmpty()) {
        for (int i = 0; i < m_list->GetItemCount(); ++i) {
            items.append(i);
        }
    }
    for (int item : items) {
        // Column 2 of the list holds the formula. If the calculator could not be prepared, each
        // theme is marked as not computable without being evaluated.
        const int state = prepared ? EvaluateDataCheck(calculator, m_list->GetItemText(item, 2)) : CheckNotComputable;
        // The state is filed under the theme's number, not its row.
        m_list->SetState(m_list->NumberAt(item), state);
    }
    popup.reset();
    EnableControls(true);
    m_list->Refresh(true);
}

void DataCheckDialog::OnVariableTable()
{
    if (!m_db || !m_db->IsOpen()) {
        return;
    }
    VarSet set;
    set.Load(m_db);
    VariableTableDialog dialog(set, nullptr);   // the system set: its defaults are its own
    // Saved only when the dialog ended with OK and its variables differ from those loaded, so an
    // OK without changes writes nothing.
    if (dialog.DoModal() == fw::IDOK && !dialog.m_varSet.Equals(set)) {
        dialog.m_varSet.Save(m_db);
    }
}
