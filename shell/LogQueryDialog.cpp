/*
 * Runs a query over the operation log: seven combos set the filters and a list shows the matching
 * tasks. OnInitDialog fills the combos from the public filter members; after that each choice goes
 * through OnComboChosen, which updates one member, rebuilds any combo that depends on it, copies
 * the filters to the list and refreshes it. OnOK leaves the number of the chosen task in m_task
 * for the caller.
 */
#include "shell/LogQueryDialog.h"

#include "platform/Clock.h"
#include "platform/fw/Guard.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "shell/LogTaskList.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QPushButton>

#include <algorithm>

namespace {

// The position here is also the index into m_shown. RebuildDays writes slot 2 and
// RebuildOperations slot 5, so a new order must be followed there.
const int kCombos[] = {IDC_LOG_YEAR, IDC_LOG_MONTH, IDC_LOG_DAY, IDC_LOG_COMPUTER,
                       IDC_LOG_OPERATOR, IDC_LOG_OPERATION, IDC_LOG_MODULE};

} // namespace

LogQueryDialog::LogQueryDialog(QWidget* parent)
    : CLxDlg(IDD_LOG_QUERY, parent)
{
    setWindowTitle(QStringLiteral("操作日志"));
    m_list = new LogTaskList(this);
    fw::SetControlId(m_list, IDC_LOG_TASKS);
    m_list->setMinimumSize(560, 260);
    connect(m_list, &LogTaskList::OpenRequested, this, [this] { SendCommand(fw::IDOK); });

    auto makeCombo = [this](int id) {
        auto* combo = new QComboBox(this);
        fw::SetControlId(combo, id);
        // activated fires for the user's choices only, not for setCurrentIndex, so filling the
        // combos in code does not run OnComboChosen.
        fw::ConnectControl(combo, &QComboBox::activated, this, [this, id] { OnComboChosen(id); });
        return combo;
    };
    m_year = makeCombo(IDC_LOG_YEAR);
    m_month = makeCombo(IDC_LOG_MONTH);
    m_day = makeCombo(IDC_LOG_DAY);
    m_computerBox = makeCombo(IDC_LOG_COMPUTER);
    m_operatorBox = makeCombo(IDC_LOG_OPERATOR);
    m_operationBox = makeCombo(IDC_LOG_OPERATION);
    m_moduleBox = makeCombo(IDC_LOG_MODULE);

    auto* grid = new QGridLayout(this);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_year);
    dateRow->addWidget(new QLabel(QStringLiteral("年"), this));
    dateRow->addWidget(m_month);
    dateRow->addWidget(new QLabel(QStringLiteral("月"), this));
    dateRow->addWidget(m_day);
    dateRow->addWidget(new QLabel(QStringLiteral("日"), this));
    dateRow->addStretch();
    grid->addLayout(dateRow, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("机器名:"), this), 1, 0);
    grid->addWidget(m_computerBox, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("操 作 员："), this), 1, 2);
    grid->addWidget(m_operatorBox, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("软件模块："), this), 2, 0);
    grid->addWidget(m_moduleBox, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("操作模块："), this), 2, 2);
    grid->addWidget(m_operationBox, 2, 3);
    grid->addWidget(m_list, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MakeButton(fw::IDOK, QStringLiteral("打开(&S)")));
    buttons->addWidget(MakeButton(fw::IDCANCEL, QStringLiteral("关闭(&X)")));
    grid->addLayout(buttons, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

LogQueryDialog::~LogQueryDialog() = default;

QComboBox* LogQueryDialog::Combo(int id) const
{
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

// Text the combo does not list selects its first entry, which is the blank one in the combos that
// begin with a blank.
void LogQueryDialog::Select(QComboBox* combo, const QString& text)
{
    const int at = combo->findText(text);
    combo->setCurrentIndex(at < 0 ? 0 : at);
}

bool LogQueryDialog::OnInitDialog()
{
    CLxDlg::OnInitDialog();
    CLxApp* app = GetApp();
    // Without an application or an open log the computer and operator combos hold just their blank
    // entry.
    CDaoDatabase* db = app && app->GetLogDatabase().IsOpen() ? &app->GetLogDatabase() : nullptr;
    // The filter is cut by position everywhere, so it must be at least eight characters long:
    // "201603" becomes "201603" and two blanks, which means any day of March 2016.
    m_dateFilter = m_dateFilter.leftJustified(8, QLatin1Char(' '));

    m_list->Setup();

    const int thisYear = ClockNow().date().year();
    // Thirty years around the present one: in 2016 the list runs from 1996 to 2025.
    for (int y = thisYear - 20; y <= thisYear + 9; ++y) {
        m_year->addItem(QString::number(y));
    }
    for (int m = 1; m <= 12; ++m) {
        // Months need two digits because their text is put straight into positions 4 and 5 of the
        // date filter.
        m_month->addItem(m < 10 ? QStringLiteral("0%1").arg(m) : QString::number(m));
    }
    Select(m_year, m_dateFilter.left(4));
    Select(m_month, m_dateFilter.mid(4, 2));
    RebuildDays();

    QStringList computers;
    QStringList operators;
    if (db) {
        CLxLog::ListComputers(computers, db);
        CLxLog::ListOperators(operators, db);
    }
    m_computerBox->addItem(QString());
    m_computerBox->addItems(computers);
    Select(m_computerBox, m_computer);
    m_operatorBox->addItem(QString());
    m_operatorBox->addItems(operators);
    Select(m_operatorBox, m_operator);

    m_moduleBox->addItem(QStringLiteral("0 公共事务"));
    if (app) {
        for (CLxDataType* dt : app->DataTypes()) {
            m_moduleBox->addItem(QStringLiteral("%1 %2").arg(dt->GetModuleNumber()).arg(dt->GetTabLabel()));
        }
    }
    // The module follows from the operation's code, replacing what m_module held: "305 name" gives
    // 305 / 100 = 3, and no operation gives 0. RebuildOperations depends on it and so comes later.
    m_module = m_operation.isEmpty() ? 0 : m_operation.section(QLatin1Char(' '), 0, 0).toInt() / 100;
    for (int i = 0; i < m_moduleBox->count(); ++i) {
        if (m_moduleBox->itemText(i).section(QLatin1Char(' '), 0, 0).toInt() == m_module) {
            m_moduleBox->setCurrentIndex(i);
            break;
        }
    }
    RebuildOperations();

    // Recorded once all combos have their first choice. Until then m_shown is empty, and the size
    // checks in the rebuild methods and in OnComboChosen skip it.
    for (int id : kCombos) {
        m_shown.append(Combo(id)->currentText());
    }
    PushFilters();
    // Forces the first Refresh to search the entries, whatever the flag was before.
    m_list->m_entriesChanged = true;
    m_list->Refresh();
    // Without the task chosen last (the first look, or a task no longer
    // listed) the first one is chosen, so that 打开 opens a task at once.
    if (!m_list->SelectTask(m_task.m_nTask) && m_list->GetItemCount() > 0) {
        m_list->SelectTask(m_list->TaskAt(0));
    }
    return true;
}

// Refills the days for the year and month in the filter; when these make no valid date, 31 days
// are offered.
void LogQueryDialog::RebuildDays()
{
    const QSignalBlocker quiet(m_day);
    m_day->clear();
    m_day->addItem(QString());
    const QDate first(m_dateFilter.left(4).toInt(), m_dateFilter.mid(4, 2).toInt(), 1);
    const int last = first.isValid() ? first.daysInMonth() : 31;
    for (int d = 1; d <= last; ++d) {
        // Adding 100 gives two digits: 107 is cut to "07".
        m_day->addItem(QString::number(100 + d).right(2));
    }
    // A day the new month lacks falls back to any day: "20160431" becomes "201604" and two blanks.
    const QString day = m_dateFilter.mid(6, 2).trimmed();
    if (!day.isEmpty() && day.toInt() > last) {
        m_dateFilter = m_dateFilter.left(6) + QStringLiteral("  ");
    }
    Select(m_day, m_dateFilter.mid(6, 2).trimmed());
    // The day may have changed without a choice by the user, so the text for the next comparison
    // is brought up to date.
    if (m_shown.size() > 2) {
        m_shown[2] = m_day->currentText();
    }
}

// Lists the operations of m_module: the application names those of module 0, a data type those of
// its own module. A module with no data type leaves just the blank entry.
void LogQueryDialog::RebuildOperations()
{
    m_operationBox->clear();
    m_operationBox->addItem(QString());
    QList<int> codes;
    QStringList names;
    if (CLxApp* app = GetApp()) {
        if (m_module == 0) {
            app->GetOperationNames(codes, names);
        } else if (CLxDataType* dt = FindDataType(m_module)) {
            dt->GetOperationNames(codes, names);
        }
    }
    for (int i = 0; i < codes.size(); ++i) {
        // Operation 5 of module 3 is shown as 305. Dividing by 100 recovers the module, which
        // holds while a module's own codes stay below 100.
        m_operationBox->addItem(QStringLiteral("%1 %2").arg(m_module * 100 + codes[i]).arg(names.value(i)));
    }
    // An operation of another module is dropped, so 305 survives only under module 3.
    if (m_operation.section(QLatin1Char(' '), 0, 0).toInt() / 100 != m_module) {
        m_operation.clear();
    }
    Select(m_operationBox, m_operation);
    if (m_shown.size() > 5) {
        m_shown[5] = m_operationBox->currentText();
    }
}

// The list filters by its own copies, so this must run before Refresh for a change to take effect.
void LogQueryDialog::PushFilters()
{
    m_list->m_dateFilter = m_dateFilter;
    m_list->m_computer = m_computer;
    m_list->m_operator = m_operator;
    m_list->m_module = m_module;
    m_list->m_operation = m_operation;
}

void LogQueryDialog::OnComboChosen(int id)
{
    const int index = int(std::find(std::begin(kCombos), std::end(kCombos), id) - std::begin(kCombos));
    QComboBox* combo = Combo(id);
    // Choosing the same text again costs no query. An id outside kCombos gets the index past the
    // end and stops here too.
    if (!combo || index >= m_shown.size() || combo->currentText() == m_shown[index]) {
        return;
    }
    m_shown[index] = combo->currentText();
    const QString text = combo->currentText();
    switch (id) {
    case IDC_LOG_YEAR:
        m_dateFilter = text.left(4) + m_dateFilter.mid(4);
        // A new year can change the length of February, so the days are rebuilt for the year as
        // well as for the month.
        RebuildDays();
        break;
    case IDC_LOG_MONTH:
        m_dateFilter = m_dateFilter.left(4) + text.left(2) + m_dateFilter.mid(6);
        RebuildDays();
        break;
    case IDC_LOG_DAY:
        m_dateFilter = m_dateFilter.left(6) + (text.isEmpty() ? QStringLiteral("  ") : text.left(2));
        break;
    case IDC_LOG_COMPUTER:
        m_computer = text;
        break;
    case IDC_LOG_OPERATOR:
        m_operator = text;
        // Operator, operation and module decide which entries match, so the entries must be
        // searched again. Date and computer narrow only the tasks and reuse the numbers already
        // found.
        m_list->m_entriesChanged = true;
        break;
    case IDC_LOG_OPERATION:
        m_operation = text;
        m_list->m_entriesChanged = true;
        break;
    case IDC_LOG_MODULE:
        m_module = text.section(QLatin1Char(' '), 0, 0).toInt();
        RebuildOperations();
        m_list->m_entriesChanged = true;
        break;
    default:
        return;
    }
    PushFilters();
    m_list->Refresh();
}

void LogQueryDialog::OnOK()
{
    if (m_list->GetSelectedCount() != 1) {
        fw::AfxMessageBox(QStringLiteral("请选择要打开的一个任务！"));
        return;
    }
    // Only the number is set; the other fields of m_task stay as the caller left them.
    m_task.m_nTask = m_list->TaskAt(m_list->GetFirstSelectedItem());
    CLxDlg::OnOK();
}
