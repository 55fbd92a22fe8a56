#include "shell/BusinessMonthDialog.h"

#include "core/DbTransaction.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxLog.h"
#include "ui/CLxListCtrl.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class BusinessMonthDialog::PeriodList : public CLxListCtrl {
public:
    PeriodList(BusinessMonthDialog* owner)
        : CLxListCtrl(owner)
        , m_owner(owner)
    {
    }

    void OnModify() override { m_owner->BeginEdit(); }

    bool AllowCommand(int id) const override
    {
        if (id == ID_ITEM_OPEN || id == ID_ITEM_MODIFY) {
            return GetSelectedCount() == 1;
        }
        return true;
    }

    void PrepareContextMenu(fw::Menu& popup) override
    {
        for (int id : {int(ID_ITEM_OPEN), int(ID_ITEM_NEW), int(ID_ITEM_DELETE), int(fw::ID_EDIT_COPY),
                       int(fw::ID_EDIT_CUT), int(fw::ID_EDIT_PASTE)}) {
            popup.RemoveCommand(id);
        }
        popup.RemoveMenu(1);
    }

private:
    BusinessMonthDialog* m_owner;
};

BusinessMonthDialog::BusinessMonthDialog(CDaoDatabase* db, int year, QWidget* parent)
    : CLxDlg(IDD_BUSINESS_MONTH, parent)
    , m_db(db)
    , m_year(year)
{
    setWindowTitle(QStringLiteral("设置") + QStringLiteral("业务") + QStringLiteral("月"));

    m_list = new PeriodList(this);
    fw::SetControlId(m_list, IDC_PERIOD_LIST);
    m_list->setMinimumSize(280, 300);

    m_name = new QLabel(this);
    fw::SetControlId(m_name, IDC_PERIOD_NAME);
    // A date of more digits is refused by the save's eight-digit check, not cut.
    m_date = new QLineEdit(this);
    fw::SetControlId(m_date, IDC_PERIOD_DATE);
    m_save = MakeButton(IDC_PERIOD_SAVE, QStringLiteral("&S.确认"));
    MapCommand(IDC_PERIOD_SAVE, [this] { SaveEntry(); });
    QPushButton* close = MakeButton(fw::IDCANCEL, QStringLiteral("&X.关闭"));
    close->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0, 4, 1);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(m_date, 1, 1);
    grid->addWidget(m_save, 2, 1);
    grid->addWidget(close, 3, 1, Qt::AlignBottom);
    grid->setRowStretch(3, 1);

    fw::ConnectControl(m_date, &QLineEdit::textEdited, this, [this] { m_save->setEnabled(true); });
}

BusinessMonthDialog::~BusinessMonthDialog() = default;

CLxListCtrl* BusinessMonthDialog::List() const
{
    return m_list;
}

bool BusinessMonthDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    m_date->setEnabled(false);
    m_save->setEnabled(false);

    m_list->Init();
    m_list->AddExtendedStyle(CLxListCtrl::LVS_EX_GRIDLINES | CLxListCtrl::LVS_EX_FULLROWSELECT);
    m_list->SetColumns({150, 100}, {QStringLiteral("业务") + QStringLiteral("月"), QStringLiteral(" 年 月日")});
    FillList();
    if (m_rows.size() != 13) {
        const bool reset = m_rows.isEmpty()
            || fw::AfxMessageBox(QStringLiteral("警告：\n\n\t月份参数已被破坏，是否恢复默认值?"), fw::MB_YESNO) == fw::IDYES;
        if (reset) {
            try {
                ResetPeriodTable(m_db, m_year);
            } catch (const std::exception& e) {
                fw::ReportException(e);
            }
            FillList();
        }
    }
    fw::ConnectControl(m_list->CurrentView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelectionChanged(); });
    if (m_list->GetItemCount() > 0) {
        m_list->SetItemSelected(0, true);
        m_list->SetFocusedItem(0);
    }
    return true;
}

void BusinessMonthDialog::FillList()
{
    m_rows.clear();
    m_list->DeleteAllItems();
    QList<PeriodRow> rows;
    LoadPeriodRows(rows, m_db);
    for (const PeriodRow& row : rows) {
        if (m_rows.size() == 13) {
            break;
        }
        m_rows.append(row);
        m_list->AddRow({row.name, row.value});
    }
}

void BusinessMonthDialog::OnSelectionChanged()
{
    const int i = GetFirstSelectedIndex(*m_list);
    if (i < 0 || i >= m_rows.size()) {
        return;
    }
    m_name->setText(m_rows[i].name);
    m_date->setText(m_rows[i].value);
    m_date->setEnabled(false);
    m_save->setEnabled(false);
}

void BusinessMonthDialog::BeginEdit()
{
    m_date->setEnabled(true);
    m_date->setFocus();
    m_date->setSelection(6, 2);
}

bool BusinessMonthDialog::SaveEntry()
{
    const int i = GetFirstSelectedIndex(*m_list);
    if (i < 0 || i >= m_rows.size()) {
        return false;
    }
    const QString value = m_date->text();
    auto refuse = [this](const QString& message) {
        fw::AfxMessageBox(message);
        m_date->setFocus();
        return false;
    };
    if (value.size() != 8) {
        return refuse(QStringLiteral("设置无效,时期应为8位数字!"));
    }
    PeriodRow& row = m_rows[i];
    if (value == row.value) {
        return false;
    }
    const QString problem = CheckPeriodEntry(m_rows, i, value, m_year);
    if (!problem.isEmpty()) {
        return refuse(problem);
    }
    CLxApp* app = GetApp();
    const QString old = row.value;
    if (app && !app->CanChangePeriod(row.number, value, old)) {
        return false;
    }
    // The modules' changes, the table's row and the log entry stand or fall together.
    RunInTransaction(m_db, [&] {
        if (app) {
            app->ApplyPeriodChange(row.number, value, old);
        }
        UpdatePeriodValue(m_db, row.number, value);
        WriteLog(7, QStringLiteral("修改业务月") + old + QStringLiteral("为：") + value);
    });
    row.value = value;
    m_list->SetItemText(i, 1, value);
    m_date->setEnabled(false);
    m_save->setEnabled(false);
    return true;
}
