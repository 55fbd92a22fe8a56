/*
 * Lists the tasks that pass two filters: date and computer select tasks directly, while operator,
 * operation and module select log entries whose task numbers are gathered as text. Refresh shows
 * the tasks found by both and keeps the gathered numbers until m_entriesChanged asks for a new
 * search. Deleting runs in one transaction and then refreshes the list.
 */
#include "shell/LogTaskList.h"

#include "core/Condition.h"
#include "core/DbTransaction.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "shell/CLxApp.h"
#include "shell/CLxLog.h"

namespace {

constexpr int kDeleteTasksLogCode = 11;

} // namespace

LogTaskList::LogTaskList(QWidget* parent)
    : CLxListCtrl(parent)
{
    setObjectName(QStringLiteral("LogTaskList"));
}

LogTaskList::~LogTaskList() = default;

void LogTaskList::Setup()
{
    Init();
    SetViewType(Details);
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetColumns({50, 170, 160, 150},
               {QStringLiteral("任务号"), QStringLiteral("开始时间"), QStringLiteral("机器名"), QStringLiteral("用户名")});
}

void LogTaskList::GetIconIds(QList<int>& ids) const
{
    ids.append(IDI_OPERATION_LOG);
}

CDaoDatabase* LogTaskList::LogDatabase() const
{
    CLxApp* app = GetApp();
    return app && app->GetLogDatabase().IsOpen() ? &app->GetLogDatabase() : nullptr;
}

Condition LogTaskList::TaskCondition() const
{
    // A day of two blanks is trimmed to empty text: "20160305" passes "201603" and "05", while a
    // filter for any day passes "201603" and "".
    return CLxLog::TaskFilter(m_dateFilter.left(6), m_dateFilter.mid(6, 2).trimmed(), m_computer);
}

Condition LogTaskList::EntryCondition() const
{
    // -1 stands for no chosen operation, and the module is passed on its own; "305 name" gives
    // 305.
    const int operation = m_operation.isEmpty() ? -1 : m_operation.section(QLatin1Char(' '), 0, 0).toInt();
    return CLxLog::EntryFilter(m_operator, operation, m_module);
}

void LogTaskList::Refresh()
{
    // The selection is remembered as task numbers, before the rows are deleted, because a task may
    // come back in another row.
    QList<int> selected;
    GetSelectedItems(selected);
    QList<int> selectedTasks;
    for (int row : selected) {
        selectedTasks.append(TaskAt(row));
    }
    DeleteAllItems();
    CDaoDatabase* db = LogDatabase();
    // Leaving here keeps m_entriesChanged set, so the next refresh with an open log still searches
    // the entries.
    if (!db) {
        return;
    }
    QList<CLxLog> tasks;
    CLxLog::ListTasks(TaskCondition(), tasks, db);
    if (m_entriesChanged) {
        CLxLog::CollectTaskNumbers(EntryCondition(), m_taskNumbers, db);
    }
    const bool all = m_taskNumbers == QStringLiteral("all");
    for (const CLxLog& task : tasks) {
        // The blanks on both sides make the match exact: " 12 " is not found in " 112 ".
        if (!all && !m_taskNumbers.contains(QStringLiteral(" %1 ").arg(task.m_nTask))) {
            continue;
        }
        // The start time is cut by position: "20160305142530" is shown as "2016.03.05 14:25:30".
        const QString& t = task.m_sT1;
        const QString start = QStringLiteral("%1.%2.%3 %4:%5:%6")
                                  .arg(t.mid(0, 4), t.mid(4, 2), t.mid(6, 2), t.mid(8, 2), t.mid(10, 2), t.mid(12, 2));
        AddRow({QString::number(task.m_nTask), start, task.m_sComputer, task.m_sUser}, 0);
    }
    for (int task : selectedTasks) {
        for (int row = 0; row < GetItemCount(); ++row) {
            if (TaskAt(row) == task) {
                SetItemSelected(row, true);
            }
        }
    }
    setFocus();
    m_entriesChanged = false;
}

// The number is read back from the text of column 0, so that column must go on holding the bare
// number.
int LogTaskList::TaskAt(int row) const
{
    return GetItemText(row, 0).toInt();
}

bool LogTaskList::SelectTask(int task)
{
    for (int row = 0; row < GetItemCount(); ++row) {
        if (TaskAt(row) == task) {
            SetItemSelected(row, true);
            SetFocusedItem(row);
            EnsureVisible(row);
            return true;
        }
    }
    return false;
}

// Opening needs exactly one selected task and deleting at least one; the commands
// PrepareContextMenu removes are disabled here as well.
bool LogTaskList::IsCommandEnabled(int id) const
{
    switch (id) {
    case ID_ITEM_OPEN:
        return GetSelectedCount() == 1;
    case ID_ITEM_DELETE:
        return GetSelectedCount() >= 1;
    case ID_ITEM_NEW:
    case ID_ITEM_MODIFY:
    case fw::ID_EDIT_CUT:
    case fw::ID_EDIT_COPY:
    case fw::ID_EDIT_PASTE:
        return false;
    default:
        return CLxListCtrl::IsCommandEnabled(id);
    }
}

void LogTaskList::PrepareContextMenu(fw::Menu& popup)
{
    for (int id : {int(ID_ITEM_NEW), int(ID_ITEM_MODIFY), int(fw::ID_EDIT_CUT), int(fw::ID_EDIT_COPY),
                   int(fw::ID_EDIT_PASTE)}) {
        popup.RemoveCommand(id);
    }
}

void LogTaskList::OnOpen()
{
    Q_EMIT OpenRequested();
}

void LogTaskList::OnDelete()
{
    CLxApp* app = GetApp();
    CDaoDatabase* db = LogDatabase();
    if (!app || !db) {
        return;
    }
    const int current = app->GetLog().m_nTask;
    QList<int> rows;
    GetSelectedItems(rows);
    const int focus = GetFocusedItem();
    bool currentSelected = false;
    QString text = QStringLiteral("清除任务：");
    int deleted = 0;
    // The tasks and the entry that names them, in one commit of the log.
    RunInTransaction(db, [&] {
        // The list rows stay in place until Refresh, so the row indexes hold through the loop.
        // With 5, 6 and 7 selected and 6 current, tasks 5 and 7 are deleted and the logged text
        // ends in "5 7 ".
        for (int row : rows) {
            const int task = TaskAt(row);
            if (task == current) {
                currentSelected = true;
                continue;
            }
            CLxLog::DeleteTask(task, db);
            text += QStringLiteral("%1 ").arg(task);
            ++deleted;
        }
        if (deleted > 0) {
            WriteLog(kDeleteTasksLogCode, text);
        }
    });
    if (currentSelected) {
        fw::AfxMessageBox(QStringLiteral("不能删除当前任务！"));
    }
    if (deleted > 0) {
        Refresh();
        // The focus stays at the same row or moves to the new last one: row 9 becomes row 7 when
        // eight rows are left.
        if (focus >= 0 && GetItemCount() > 0) {
            SetFocusedItem(qMin(focus, GetItemCount() - 1));
        }
    }
    if (currentSelected) {
        SelectTask(current);
    }
}
