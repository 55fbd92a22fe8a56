// The operation log's query dialog and its task list: tasks of a month or a
// day, narrowed by computer, operator and operation; deleting old tasks.
#include "core/Condition.h"
#include "core/TableDeclaration.h"
#include "tests/shell/AdminFixture.h"

#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/StatementHook.h"
#include "shell/LogQueryDialog.h"
#include "shell/LogTaskList.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "tests/common/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QTest>

namespace admintest {
namespace {

// Checks the log query dialog and its task list against a small log of four tasks that SetUp
// writes by hand through AddTask and AddEntry. A task is listed when its own row meets the task
// condition, which comes from the date and computer, and it has an entry meeting the entry
// condition, which comes from the module or operation and the operator. Tests either create the
// dialog and drive it directly with Choose, or run it modally and act inside a scripted UiScript
// callback. The expected task numbers, row positions and entry counts all depend on what SetUp
// inserted, so a change there has to be carried through the tests.
class LogQuery : public AdminTest {
protected:
    // The base fixture has to run first, because the log database comes from its app. A fatal
    // failure there ends only the base SetUp, so it is checked for before the log is used.
    void SetUp() override
    {
        AdminTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        log = &app.GetLogDatabase();
        // Task 1: this computer, December 5th; task 2: a computer whose name
        // holds a quote, December 31st; task 3: January; task 4: December,
        // with entries of module 3 only.
        AddTask(1, QStringLiteral("20161205080000"), QStringLiteral("20161205090000"), QStringLiteral("PC-1"));
        AddTask(2, QStringLiteral("20161231101010"), QStringLiteral("20161231101010"), QStringLiteral("O'Brien-PC"));
        AddTask(3, QStringLiteral("20170102080000"), QStringLiteral("20170102090000"), QStringLiteral("PC-1"));
        AddTask(4, QStringLiteral("20161220080000"), QStringLiteral("20161220090000"), QStringLiteral("PC-1"));
        // Codes fall into modules by hundreds: 0 and 14 belong to module 0, while 301 belongs to
        // module 3. Task 4 is therefore missing from December's list until module 3 is chosen.
        // Task 1 has two entries but must still be listed once.
        AddEntry(1, QStringLiteral("张三(102)"), 0);
        AddEntry(1, QStringLiteral("张三(102)"), 14);
        AddEntry(2, QStringLiteral("李'四(103)"), 0);
        AddEntry(3, QStringLiteral("张三(102)"), 0);
        AddEntry(4, QStringLiteral("张三(102)"), 301);
        // AddEntry fills LxLog alone, so the operators' names are put into their own table here.
        // The second name holds a quote, to exercise the quoting in the operator filter.
        for (const char* op : {"张三(102)", "李'四(103)"}) {
            log->Execute(QStringLiteral("Insert Into LxLogOp(sOp) Values(%1)").arg(SqlQuote(QString::fromUtf8(op))));
        }
        // Makes task 2 the current task, the one that OnDelete refuses to remove.
        app.GetLog().m_nTask = 2;
    }

    void AddTask(int task, const QString& start, const QString& end, const QString& computer)
    {
        // SqlQuote supplies the quotes around each text, so the statement has none at those
        // places; the name with a quote in it would otherwise end the literal early. The three
        // texts go in with one arg call, so a percent sign in one of them is not taken for a place
        // marker.
        log->Execute(QStringLiteral("Insert Into LxTask(nTask,nThreadID,sT1,sT2,sComputer,sUser) Values(%1,77,%2,%3,%4,'u')")
                         .arg(task)
                         .arg(SqlQuote(start), SqlQuote(end), SqlQuote(computer)));
    }

    void AddEntry(int task, const QString& op, int code)
    {
        // Each entry gets the same time, whatever its task's dates. Task 3 is still found under
        // January 2017, because the date filter looks at the task's start and not at its entries.
        log->Execute(QStringLiteral("Insert Into LxLog(nTask,sOp,sT,nTaskID,sNote) Values(%1,%2,'20161205080001',%3,'x')")
                         .arg(task)
                         .arg(SqlQuote(op))
                         .arg(code));
    }

    // Task numbers in row order, so a comparison with the result checks the order of the list as
    // well as its content.
    static QList<int> Tasks(const LogTaskList& list)
    {
        QList<int> out;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            out << list.TaskAt(row);
        }
        return out;
    }

    // Picks a filter value as a user would. Changing the index from code does not send Qt's
    // activated signal, so the dialog's handler is called by hand. An empty text finds the blank
    // item, which lifts that filter. The assertion ends only this helper; the calling test goes
    // on.
    static void Choose(LogQueryDialog& dialog, int id, const QString& text)
    {
        QComboBox* combo = dialog.Combo(id);
        const int at = combo->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        combo->setCurrentIndex(at);
        dialog.OnComboChosen(id);
    }

    CDaoDatabase* log = nullptr;
};

TEST_F(LogQuery, TheMonthsTasksWithEntriesOfTheChosenModuleAreListed)
{
    LogQueryDialog dialog;
    // The filter has eight places, year, month and day; two blanks for the day mean the whole
    // month.
    dialog.m_dateFilter = QStringLiteral("201612  ");
    ASSERT_TRUE(dialog.Create());
    LogTaskList& list = *dialog.TaskList();
    EXPECT_EQ(list.TaskCondition().Sql(), QStringLiteral("Left(sT1,6)='201612'"));
    EXPECT_EQ(list.EntryCondition().Sql(), QStringLiteral("nTaskID>=0 And nTaskID<100"));
    // Task 3 drops out by its month and task 4 by its module.
    EXPECT_EQ(Tasks(list), (QList<int>{1, 2}));
    EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("2016.12.05 08:00:00"));
    EXPECT_EQ(list.GetItemText(1, 2), QStringLiteral("O'Brien-PC"));

    EXPECT_EQ(dialog.Combo(IDC_LOG_MODULE)->currentText(), QStringLiteral("0 公共事务"));

    // The module is set on the list directly instead of through its combo, so the mark that the
    // entry condition changed is set along with it before the refresh.
    list.m_module = 3;
    list.m_entriesChanged = true;
    list.Refresh();
    EXPECT_EQ(list.EntryCondition().Sql(), QStringLiteral("nTaskID>=300 And nTaskID<400"));
    EXPECT_EQ(Tasks(list), (QList<int>{4}));
}

TEST_F(LogQuery, FiltersNarrowTheListAndQuoteWhatOtherComputersWrote)
{
    LogQueryDialog dialog;
    dialog.m_dateFilter = QStringLiteral("201612  ");
    ASSERT_TRUE(dialog.Create());
    LogTaskList& list = *dialog.TaskList();
    // The steps build on each other, each filter staying until it is changed. Month 01 is applied
    // while the year is still 2016 and so finds nothing; year 2017 then gives 201701 and task 3,
    // with the operator chosen earlier still in force.
    struct Step {
        int combo;
        QString choice;
        QList<int> tasks;
    } steps[] = {
        {IDC_LOG_DAY, QStringLiteral("31"), {2}},
        {IDC_LOG_DAY, QString(), {1, 2}},
        {IDC_LOG_COMPUTER, QStringLiteral("O'Brien-PC"), {2}},
        {IDC_LOG_COMPUTER, QString(), {1, 2}},
        {IDC_LOG_OPERATOR, QStringLiteral("李'四(103)"), {2}},
        {IDC_LOG_OPERATOR, QStringLiteral("张三(102)"), {1}},
        {IDC_LOG_MONTH, QStringLiteral("01"), {}},
        {IDC_LOG_YEAR, QStringLiteral("2017"), {3}},
    };
    for (const Step& step : steps) {
        Choose(dialog, step.combo, step.choice);
        EXPECT_EQ(Tasks(list), step.tasks) << step.combo << " " << step.choice.toStdString();
    }
    EXPECT_EQ(list.TaskCondition().Sql(), QStringLiteral("Left(sT1,6)='201701'"));
    EXPECT_EQ(list.EntryCondition().Sql(), QStringLiteral("sOp='张三(102)' And nTaskID>=0 And nTaskID<100"));
    // An operation of the module: only tasks with such an entry.
    dialog.m_dateFilter = QStringLiteral("201612  ");
    Choose(dialog, IDC_LOG_YEAR, QStringLiteral("2016"));
    Choose(dialog, IDC_LOG_MONTH, QStringLiteral("12"));
    // Item 0 is the blank choice, so item 1 is the first real operation. Its code replaces the
    // module's range in the condition; only the start of the text is compared, which leaves the
    // code itself open.
    Choose(dialog, IDC_LOG_OPERATION, dialog.Combo(IDC_LOG_OPERATION)->itemText(1));
    EXPECT_TRUE(list.EntryCondition().Sql().startsWith(QStringLiteral("sOp='张三(102)' And nTaskID=")));
}

TEST_F(LogQuery, TheDayFilterIsDroppedInAShorterMonth)
{
    LogQueryDialog dialog;
    dialog.m_dateFilter = QStringLiteral("20161231");
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(Tasks(*dialog.TaskList()), (QList<int>{2}));
    Choose(dialog, IDC_LOG_MONTH, QStringLiteral("02"));
    EXPECT_EQ(dialog.m_dateFilter, QStringLiteral("201602  "));
    // One blank item and the 29 days of February 2016, a leap year. Day 31 does not exist there,
    // so the filter falls back to the whole month.
    EXPECT_EQ(dialog.Combo(IDC_LOG_DAY)->count(), 1 + 29);
    EXPECT_EQ(dialog.Combo(IDC_LOG_DAY)->currentText(), QString());
}

// Two tasks chosen, or none listed: 打开 stays and says to choose one.
TEST_F(LogQuery, OkTakesExactlyOneSelectedTask)
{
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_LOG_QUERY, [&ui](QDialog& d) {
        auto& dialog = static_cast<LogQueryDialog&>(d);
        LogTaskList& list = *dialog.TaskList();
        ASSERT_EQ(list.GetItemCount(), 2);
        list.SetItemSelected(0, true);
        list.SetItemSelected(1, true);
        // The answer must be lined up before OnOK is called, since the message is shown and
        // answered inside that call.
        ui.ExpectMessage(QStringLiteral("请选择要打开的一个任务！"), fw::IDOK);
        dialog.OnOK();
        EXPECT_EQ(dialog.result(), 0);   // still open
        // No task starts in November, which empties the list.
        Choose(dialog, IDC_LOG_MONTH, QStringLiteral("11"));
        ASSERT_EQ(list.GetItemCount(), 0);
        ui.ExpectMessage(QStringLiteral("请选择要打开的一个任务！"), fw::IDOK);
        dialog.OnOK();
        EXPECT_EQ(dialog.result(), 0);
        Choose(dialog, IDC_LOG_MONTH, QStringLiteral("12"));
        // Row 0 may be selected after the list is filled again, so it is cleared explicitly to
        // leave row 1, task 2, as the only choice.
        list.SetItemSelected(0, false);
        list.SetItemSelected(1, true);
        dialog.OnOK();
    });
    LogQueryDialog dialog;
    dialog.m_dateFilter = QStringLiteral("201612  ");
    EXPECT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_EQ(dialog.m_task.m_nTask, 2);
}

// No task chosen before (the first look at the log), or the one chosen
// before not listed: the first row is chosen, so 打开 opens it at once;
// a task chosen before and listed stays chosen.
TEST_F(LogQuery, TheFirstTaskIsChosenWhenNoneChosenBeforeIsListed)
{
    // Pairs of the task chosen before and the one expected on OK. Task 3 exists but starts in
    // January, so it is not in December's list and the first row, task 1, is taken instead.
    const struct {
        int before;
        int chosen;
    } cases[] = {{0, 1}, {3, 1}, {2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_LOG_QUERY, [](QDialog& d) { static_cast<LogQueryDialog&>(d).OnOK(); });
        LogQueryDialog dialog;
        dialog.m_dateFilter = QStringLiteral("201612  ");
        dialog.m_task.m_nTask = c.before;
        EXPECT_EQ(dialog.DoModal(), fw::IDOK);
        EXPECT_EQ(dialog.m_task.m_nTask, c.chosen);
    }
}

// Enter moves on from field to field as Tab does, the task list and the
// seven filters, and on 打开 opens the task chosen in the list.
TEST_F(LogQuery, EnterFromTheChosenTaskWalksTheFiltersAndOpensIt)
{
    lxtest::UiScript ui;
    int chosen = 0;
    QList<int> walked;
    ui.ExpectDialog(IDD_LOG_QUERY, [&](QDialog& d) {
        auto& dialog = static_cast<LogQueryDialog&>(d);
        LogTaskList& list = *dialog.TaskList();
        ASSERT_EQ(list.GetItemCount(), 2);
        d.show();
        // Key presses follow the focus only in an active window, so the test waits for that before
        // sending any.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        list.SetItemSelected(0, false);
        list.SetItemSelected(1, true);
        chosen = list.TaskAt(1);
        list.CurrentView()->setFocus();
        // The focused control is noted before each press. Nine presses are expected, the list,
        // seven filters and the button; the limit of 12 ends the loop if the focus goes round
        // without closing the dialog.
        for (int presses = 0; presses < 12 && d.isVisible(); ++presses) {
            walked << fw::ControlId(d.focusWidget());
            QTest::keyClick(d.windowHandle(), Qt::Key_Return);
            QApplication::processEvents();
        }
        // Closes a dialog that Enter failed to close, so that DoModal returns and the test fails
        // on its result instead of hanging.
        if (d.isVisible()) {
            d.reject();
        }
    });
    LogQueryDialog dialog;
    dialog.m_dateFilter = QStringLiteral("201612  ");
    EXPECT_EQ(dialog.DoModal(), fw::IDOK);
    // The 0 at the start is the list's view, which has the focus first.
    EXPECT_EQ(walked, (QList<int>{0, 1065, 1001, 1066, 1067, 1068, 1069, 1070, fw::IDOK}));
    EXPECT_EQ(dialog.m_task.m_nTask, chosen);
}

TEST_F(LogQuery, DeletingKeepsTheCurrentTaskAndLogsTheOthers)
{
    LogQueryDialog dialog;
    dialog.m_dateFilter = QStringLiteral("201612  ");
    ASSERT_TRUE(dialog.Create());
    LogTaskList& list = *dialog.TaskList();
    list.SetItemSelected(0, true);
    list.SetItemSelected(1, true);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("不能删除当前任务！"), fw::IDOK);
        list.OnDelete();
    }
    // The current task is held back while the rest of the selection is still deleted. It moves up
    // to row 0 and stays selected, which the second OnDelete below relies on.
    EXPECT_EQ(Tasks(list), (QList<int>{2}));
    EXPECT_TRUE(list.IsItemSelected(0));
    EXPECT_EQ(SelectLong(log, QStringLiteral("SELECT Count(*) FROM LxTask WHERE nTask=1")), 0);
    EXPECT_EQ(SelectLong(log, QStringLiteral("SELECT Count(*) FROM LxLog WHERE nTask=1")), 0);
    EXPECT_EQ(Log().last(), (QPair<int, QString>{11, QStringLiteral("清除任务：1")}));

    // The current task alone: the warning, nothing deleted, nothing logged.
    const int entries = int(Log().size());
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("不能删除当前任务！"), fw::IDOK);
    list.OnDelete();
    EXPECT_EQ(Tasks(list), (QList<int>{2}));
    EXPECT_EQ(int(Log().size()), entries);
}

// The tasks deleted and the entry that names them are one commit of the
// log: an entry the log refuses leaves every task as it was.
TEST_F(LogQuery, DeletedTasksAndTheirEntryStandOrFallTogether)
{
    LogQueryDialog dialog;
    dialog.m_dateFilter = QStringLiteral("201612  ");
    ASSERT_TRUE(dialog.Create());
    LogTaskList& list = *dialog.TaskList();
    list.SetItemSelected(0, true);
    const int entries = int(Log().size());
    // Fails only the insert of a log entry, so the deletions themselves can run before the error
    // and have to be undone.
    SetStatementHook([](const QString& sql) {
        if (sql == CLxLog::LogTables()[1].InsertSql()) {
            throw CDaoException(3026);
        }
    });
    EXPECT_THROW(list.OnDelete(), CDaoException);
    // The hook stays in place until it is replaced, so it is cleared before the queries below and
    // before later tests.
    SetStatementHook({});
    EXPECT_EQ(SelectLong(log, QStringLiteral("SELECT Count(*) FROM LxTask WHERE nTask=1")), 1);
    // Both of task 1's entries, codes 0 and 14, are back along with its task row.
    EXPECT_EQ(SelectLong(log, QStringLiteral("SELECT Count(*) FROM LxLog WHERE nTask=1")), 2);
    EXPECT_EQ(int(Log().size()), entries);
}

} // namespace
} // namespace admintest
