// Month-end closing: the month to close, the checks in their order, the
// closing with its log entry as one unit of work, and the dialog that asks
// before it closes.
#include "core/Condition.h"
#include "core/TableDeclaration.h"
#include "ledger/MonthCloseDialog.h"
#include "ledger/LedgerSchema.h"
#include "ledger/MonthClosing.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/StatementHook.h"
#include "shell/CLxLog.h"
#include "tests/common/ChildTest.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/ledger/LedgerFixture.h"
#include "tests/shell/LogEntries.h"
#include "ui/UserMessageBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gmock/gmock.h>

#include <functional>

#include <csignal>

namespace {

using namespace ledgertest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Entries = QList<QPair<int, QString>>;

// Each test works on a 2016 year file held open in db, with a session log opened beside it. The
// helpers write rows straight into SysTab, CerCls, CerDir and P0; a test then calls
// CheckMonthForClosing, CloseMonth or the dialog, and reads the outcome back through Closed() and
// Log().
class MonthClosing : public LedgerYear {
protected:
    void SetUp() override
    {
        LedgerYear::SetUp();
        // The closing shows the session's year: a file of 2016 here.
        app.SetYearDatabase(nullptr);
        // The app lets go of db before it is closed, because the same object is reopened on
        // another file. It gets the pointer back only after the open has succeeded: a failed
        // ASSERT leaves SetUp at once.
        db.Close();
        path = MakeYear(QStringLiteral("2016"));
        ASSERT_TRUE(OpenDatabase(&db, path));
        app.SetYearDatabase(&db);
        lxtest::OpenSessionLog(app, path, 2016, QStringLiteral("102"), QStringLiteral("张三"));
    }
    void TearDown() override
    {
        // What SetUp opened last is closed first: the log goes before the base fixture takes down
        // its own part.
        app.GetLogDatabase().Close();
        LedgerYear::TearDown();
    }

    // MM counts the closed months, so 2 means January and February are closed and 03 is next. The
    // update has no Where and Closed() reads the maximum, so neither depends on which row of
    // SysTab is meant.
    void SetClosed(int months) { Exec({QStringLiteral("Update SysTab Set MM=%1").arg(months)}); }
    int Closed() { return Count(QStringLiteral("Select Max(MM) From SysTab")); }
    // A category code is also the start of its voucher numbers: with code 1 the numbers run 1001,
    // 1002 and so on.
    void AddCategories(const QStringList& codes)
    {
        for (const QString& code : codes) {
            Exec({QStringLiteral("INSERT INTO CerCls(CNO,NA) VALUES('%1','类%1')").arg(code)});
        }
    }
    // A voucher of two lines, debit and credit, reviewed unless told.
    static void AddVoucher(CDaoDatabase* to, const QString& month, const QString& number, double debit = 100,
                           double credit = 100, const QString& state = QStringLiteral("4"))
    {
        // Every voucher is dated the 5th, so month 03 gives 20160305, and only the number tells
        // the vouchers of a month apart.
        const QString t = QStringLiteral("2016") + month + QStringLiteral("05");
        // One head goes into CerDir and two lines into P0. The side is in F, 1 for the debit on
        // 501 and -1 for the credit on 101, while the amounts keep their own sign. The state goes
        // into the head and both lines alike. Seventeen significant digits carry a double through
        // text unchanged, which the cases with tiny differences need.
        ExecAll(to, {QStringLiteral("INSERT INTO CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
                                    "VALUES('%1','%2','%3','102','103',0,'0','%4','0')")
                         .arg(t, month, number, state),
                     QStringLiteral("INSERT INTO P0(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK,OPNO,LY,bz,DZ) "
                                    "VALUES('%1','%2','%3',1,'付款','501',1,%4,0,'%5','102','0','0','')")
                         .arg(t, month, number, QString::number(debit, 'g', 17), state),
                     QStringLiteral("INSERT INTO P0(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK,OPNO,LY,bz,DZ) "
                                    "VALUES('%1','%2','%3',2,'付款','101',-1,%4,0,'%5','102','0','0','')")
                         .arg(t, month, number, QString::number(credit, 'g', 17), state)});
    }
    // Writes through the fixture's own connection. The static overload takes the database as a
    // parameter so that a test can save a voucher as another user would, through a second
    // connection.
    void AddVoucher(const QString& month, const QString& number, double debit = 100, double credit = 100,
                    const QString& state = QStringLiteral("4"))
    {
        AddVoucher(&db, month, number, debit, credit, state);
    }
    Entries Log() { return lxtest::LogEntries(app); }
};

TEST_F(MonthClosing, TheMonthToCloseFollowsTheClosedOnes)
{
    // The answer is the count plus one, padded to two digits: 9 gives 10. A full year is not
    // capped, 12 gives 13, so a caller has to notice by itself that no month is left.
    const struct {
        int closed;
        const char* next;
    } cases[] = {{0, "01"}, {2, "03"}, {9, "10"}, {11, "12"}, {12, "13"}};
    for (const auto& c : cases) {
        SetClosed(c.closed);
        EXPECT_EQ(NextMonthToClose(&db), QString::fromLatin1(c.next)) << c.closed;
    }
    EXPECT_EQ(MonthCloseDisplayText(2016, QStringLiteral("03")), QStringLiteral("2016 年 03 月"));
    EXPECT_EQ(MonthCloseDisplayText(2016, QStringLiteral("12")), QStringLiteral("2016 年 12 月"));
}

// Twelve vouchers wait for their review: the refusal names the first ten
// by number and counts them all.
TEST_F(MonthClosing, TheUnreviewedRefusalNamesTheVouchers)
{
    QStringList named;
    // The vouchers go in from 0012 down to 0001, so the ascending list in the message cannot come
    // from the order of insertion.
    for (int i = 12; i >= 1; --i) {
        AddVoucher(QStringLiteral("03"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), 5, 5, QStringLiteral("0"));
    }
    // A reviewed voucher in the same month must be neither named nor counted: the total stays at
    // 12, not 13.
    AddVoucher(QStringLiteral("03"), QStringLiteral("0013"), 5, 5, QStringLiteral("4"));
    // Only 0001 to 0010 are expected by name; 0011 and 0012 show up in the total alone.
    for (int i = 1; i <= 10; ++i) {
        named << QStringLiteral("第%1号").arg(i, 4, 10, QLatin1Char('0'));
    }
    const MonthCloseCheck found = CheckMonthForClosing(&db, QStringLiteral("03"));
    EXPECT_EQ(found.outcome, MonthCloseCheck::Unreviewed);
    EXPECT_EQ(found.message, QStringLiteral("本月尚有未复核的凭证，不能结账!\n未复核的凭证：") + named.join(QStringLiteral("、")) +
                                 QStringLiteral("等，共12张。"));
}

TEST_F(MonthClosing, ChecksRefuseInTheirOrder)
{
    // All the unreviewed vouchers are named here, so the text goes without the 等 that ends a
    // shortened list of more than ten.
    const QString unreviewed = QStringLiteral("本月尚有未复核的凭证，不能结账!\n未复核的凭证：第1003号，共1张。");
    const QString unbalanced = QStringLiteral("本月账务未平衡，不能结账!");
    struct Voucher {
        const char* month;
        const char* number;
        double debit;
        double credit;
        const char* state;
    };
    // The categories decide how numbers are grouped. With codes 01 and 02, the numbers 0101, 0102
    // and 0201 form two runs, each starting at 1; with no categories, the month's numbers form a
    // single run, and the refusal names no category.
    struct Case {
        const char* name;
        QStringList categories;
        QList<Voucher> vouchers;
        MonthCloseCheck::Outcome outcome;
        QString message;
    };
    const QStringList one = {QStringLiteral("1")};
    const QStringList oneTwo = {QStringLiteral("1"), QStringLiteral("2")};
    // The part after the category code must run from 1 without holes: 1001, 1002, 1004 lacks 1003,
    // and 1000, 1001 starts too low. Debit and credit may differ by a trace: 0.000005 passes and
    // 0.00002 does not, so the limit lies between them. An empty month has its own outcome and no
    // message, because the dialog turns it into a question. Where a month has both an unreviewed
    // voucher and a gap, the unreviewed one is reported.
    const Case cases[] = {
        {"no voucher at all", one, {{"04", "1001", 5, 5, "4"}}, MonthCloseCheck::NoVouchers, QString()},
        {"contiguous and balanced", oneTwo,
         {{"03", "1001", 5, 5, "4"}, {"03", "1002", 5, 5, "4"}, {"03", "2001", 7, 7, "4"}},
         MonthCloseCheck::Ready, QString()},
        {"a gap in category 1", one,
         {{"03", "1001", 5, 5, "4"}, {"03", "1002", 5, 5, "4"}, {"03", "1004", 5, 5, "4"}},
         MonthCloseCheck::NumberGap, QStringLiteral("本月“1”类凭证号不连续，不能结账!")},
        {"a gap in the second category", oneTwo,
         {{"03", "1001", 5, 5, "4"}, {"03", "2001", 5, 5, "4"}, {"03", "2003", 5, 5, "4"}},
         MonthCloseCheck::NumberGap, QStringLiteral("本月“2”类凭证号不连续，不能结账!")},
        {"number 0 counts as a gap", one, {{"03", "1000", 5, 5, "4"}, {"03", "1001", 5, 5, "4"}},
         MonthCloseCheck::NumberGap, QStringLiteral("本月“1”类凭证号不连续，不能结账!")},
        {"two-character codes", {QStringLiteral("01"), QStringLiteral("02")},
         {{"03", "0101", 5, 5, "4"}, {"03", "0102", 5, 5, "4"}, {"03", "0201", 5, 5, "4"}},
         MonthCloseCheck::Ready, QString()},
        {"without categories, contiguous", {}, {{"03", "0001", 5, 5, "4"}, {"03", "0002", 5, 5, "4"}},
         MonthCloseCheck::Ready, QString()},
        {"without categories, a gap", {}, {{"03", "0001", 5, 5, "4"}, {"03", "0003", 5, 5, "4"}},
         MonthCloseCheck::NumberGap, QStringLiteral("本月凭证号不连续，不能结账!")},
        {"unreviewed comes before the numbers", one,
         {{"03", "1001", 5, 5, "4"}, {"03", "1003", 5, 5, "0"}}, MonthCloseCheck::Unreviewed, unreviewed},
        {"0.00002 apart is unbalanced", one, {{"03", "1001", 100.00002, 100, "4"}}, MonthCloseCheck::Unbalanced,
         unbalanced},
        {"0.000005 apart is balanced", one, {{"03", "1001", 100.000005, 100, "4"}}, MonthCloseCheck::Ready,
         QString()},
        {"other months do not count", one,
         {{"03", "1001", 5, 5, "4"}, {"04", "1003", 5, 9, "0"}, {"02", "1002", 1, 1, "4"}},
         MonthCloseCheck::Ready, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one year file, so rows left by the case before would count in this one
        // and could open a gap or upset the balance.
        Exec({QStringLiteral("DELETE FROM CerCls"), QStringLiteral("DELETE FROM CerDir"), QStringLiteral("DELETE FROM P0")});
        AddCategories(c.categories);
        for (const Voucher& v : c.vouchers) {
            AddVoucher(QString::fromLatin1(v.month), QString::fromLatin1(v.number), v.debit, v.credit,
                       QString::fromLatin1(v.state));
        }
        const MonthCloseCheck found = CheckMonthForClosing(&db, QStringLiteral("03"));
        EXPECT_EQ(found.outcome, c.outcome);
        EXPECT_EQ(found.message, c.message);
    }
}

// A month whose vouchers have no lines sums to nothing: it is not refused as
// unbalanced for a sum that does not exist.
TEST_F(MonthClosing, VouchersWithoutLinesAreBalanced)
{
    AddCategories({QStringLiteral("1")});
    AddVoucher(QStringLiteral("03"), QStringLiteral("1001"));
    // Only the lines go. The head stays in CerDir, so the month still has a voucher, while an SQL
    // sum over no rows gives Null instead of 0.
    Exec({QStringLiteral("DELETE FROM P0")});
    EXPECT_EQ(CheckMonthForClosing(&db, QStringLiteral("03")).outcome, MonthCloseCheck::Ready);
}

TEST_F(MonthClosing, ClosingCountsTheMonthAndLogsIt)
{
    SetClosed(2);
    AddCategories({QStringLiteral("1")});
    AddVoucher(QStringLiteral("03"), QStringLiteral("1001"));
    // CloseMonth runs the checks itself before it writes, so a caller needs no check of its own
    // beforehand.
    const MonthCloseCheck done = CloseMonth(&db, QStringLiteral("03"));
    EXPECT_TRUE(done.CanClose());
    EXPECT_EQ(Closed(), 3);
    EXPECT_THAT(Log(), ElementsAre(QPair<int, QString>(104, QStringLiteral("03 月份结账"))));

    // The next month has a gap: refused, nothing written.
    AddVoucher(QStringLiteral("04"), QStringLiteral("1002"));
    // Numbers start again each month: April holds only 1002, and the 1001 saved in March does not
    // fill the hole before it.
    const MonthCloseCheck refused = CloseMonth(&db, QStringLiteral("04"));
    EXPECT_EQ(refused.outcome, MonthCloseCheck::NumberGap);
    EXPECT_EQ(Closed(), 3);
    EXPECT_EQ(Log().size(), 1);
}

// Another user closed the month after the dialog read it: going on would
// close the following month without a check.
TEST_F(MonthClosing, AMonthClosedMeanwhileIsNotClosedAgain)
{
    AddCategories({QStringLiteral("1")});
    AddVoucher(QStringLiteral("03"), QStringLiteral("1001"));
    // The counter already stands at 3 while the caller still asks for 03, as a dialog would that
    // had read 2.
    SetClosed(3);
    const MonthCloseCheck refused = CloseMonth(&db, QStringLiteral("03"));
    EXPECT_EQ(refused.outcome, MonthCloseCheck::AlreadyClosed);
    EXPECT_EQ(refused.message, QStringLiteral("本月已结账，不能再次结账!"));
    EXPECT_EQ(Closed(), 3);
    EXPECT_THAT(Log(), IsEmpty());

    // Once December is closed the refusal has a text of its own, and the counter must not go past
    // 12.
    SetClosed(12);
    EXPECT_EQ(CloseMonth(&db, QStringLiteral("12")).message, QStringLiteral("本年度12月份已月结！"));
    EXPECT_EQ(Closed(), 12);
}

// An engine error anywhere in the closing, in the year file or in the log,
// leaves the counter and the log as they were.
TEST_F(MonthClosing, AnEngineErrorLeavesTheMonthOpen)
{
    SetClosed(2);
    AddCategories({QStringLiteral("1")});
    AddVoucher(QStringLiteral("03"), QStringLiteral("1001"));
    // The check of the numbers reads the categories, so without their table the engine throws from
    // inside CloseMonth.
    Exec({QStringLiteral("DROP TABLE CerCls")});
    EXPECT_THROW(CloseMonth(&db, QStringLiteral("03")), CDaoException);
    EXPECT_EQ(Closed(), 2);
    // Nothing is left open: the next closing starts its own transaction.
    EXPECT_EQ(db.m_pWorkspace->GetTransactionLevel(), 0);
    // The table comes back empty, so category 1 has to be added again before the closing is
    // retried.
    LedgerTable::VoucherCategories().Create(&db);
    EXPECT_THAT(Log(), IsEmpty());
    AddCategories({QStringLiteral("1")});
    EXPECT_TRUE(CloseMonth(&db, QStringLiteral("03")).CanClose());
    EXPECT_EQ(Closed(), 3);
}

// A log that cannot take the closing's entry does not hold the closing up:
// the month closes, its entry waits in the year file, and the next
// settlement gives it to the log once.
TEST_F(MonthClosing, ALogThatCannotTakeTheEntryLeavesItKeptForTheNextSettlement)
{
    // This is the declaration of LxLog, used further down to build the table again after it is
    // dropped.
    const TableDeclaration& logTable = CLxLog::LogTables()[1];
    SetClosed(2);
    AddCategories({QStringLiteral("1")});
    AddVoucher(QStringLiteral("03"), QStringLiteral("1001"));
    app.GetLogDatabase().Execute(QStringLiteral("DROP TABLE LxLog"));
    EXPECT_TRUE(CloseMonth(&db, QStringLiteral("03")).CanClose());
    EXPECT_EQ(Closed(), 3);
    // The entry waits in a table of the year file, the same file that holds the counter, so it
    // does not depend on the state of the log.
    EXPECT_EQ(CLxLog::OwedTable().Count(&db, Condition()), 1);
    logTable.Create(&app.GetLogDatabase());
    // Building the table again brings no entry by itself; only WriteOwedEntries moves it over.
    EXPECT_THAT(Log(), IsEmpty());
    // The first call delivers the entry and clears it from the year file. The second must find
    // nothing owed, or the log would show the closing twice.
    CLxLog::WriteOwedEntries(&db);
    CLxLog::WriteOwedEntries(&db);
    EXPECT_THAT(Log(), ElementsAre(QPair<int, QString>(104, QStringLiteral("03 月份结账"))));
    EXPECT_EQ(CLxLog::OwedTable().Count(&db, Condition()), 0);
}

// ---- a closing cut off between the commits of the year file and the log --------

const char* const kClosingFileVar = "LX_CLOSING_FILE";

// The program closing the month ends, as a kill ends it, after the year
// file's commit and before the log's.
TEST(MonthClosingChild, DISABLED_CloseAndDieBeforeTheLogCommits)
{
    // GoogleTest passes over names starting with DISABLED_ in a normal run. The test below starts
    // this one by name in a child process and hands it the year file's path through the
    // environment.
    const QString yearPath = qEnvironmentVariable(kClosingFileVar);
    // The child has no fixture and sets up the app by hand. Its settings go to a file of its own,
    // one folder above the year file's, named before the app is constructed.
    RegistryStore::SetFilePath(QFileInfo(yearPath).absolutePath() + QStringLiteral("/../child.reg"));
    LedgerApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, yearPath));
    app.SetYearDatabase(&db);
    lxtest::OpenSessionLog(app, yearPath, 2016, QStringLiteral("102"), QStringLiteral("张三"));
    // The hook is set only after the log is open, so commits made while opening it do not count.
    // It gets the path of the file being committed: the year file passes, and the first commit of
    // a .slg file ends the process. SIGKILL cannot be caught, so no destructor and no rollback
    // runs.
    SetCommitHook([](const QString& path) {
        if (path.endsWith(QLatin1String(".slg"))) {
            std::raise(SIGKILL);
        }
    });
    CloseMonth(&db, QStringLiteral("03"));
    // Reached only if CloseMonth returned without any commit of the log; the parent then finds a
    // child that was not killed.
    ADD_FAILURE() << "the log was never committed";
}

// Whichever comes next, the rerun of the closing or the next start of the
// program, writes the entry the log lacks, and nothing writes it twice.
TEST_F(MonthClosing, AClosingCutOffBeforeItsLogEntryGetsItOnceLater)
{
    AddCategories({QStringLiteral("1")});
    AddVoucher(QStringLiteral("03"), QStringLiteral("1001"));
    // The rerun refuses to close the month a second time, yet it still has to bring the owed entry
    // into the log.
    const std::function<void()> rerun = [&] {
        EXPECT_EQ(CloseMonth(&db, QStringLiteral("03")).outcome, MonthCloseCheck::AlreadyClosed);
    };
    // What the next login does once the log is open: the log brought in line.
    const std::function<void()> start = [&] { CLxLog::WriteOwedEntries(&db); };
    const struct {
        const char* name;
        std::function<void()> first;
        std::function<void()> then;
    } cases[] = {
        {"rerun, then start", rerun, start},
        {"start, then rerun", start, rerun},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts over: the round before left March closed and its entry logged. The
        // voucher and its category stay, so the closing can succeed again.
        SetClosed(2);
        app.GetLogDatabase().Execute(QStringLiteral("Delete From LxLog"));
        // The child closes the month in the same file that db holds open here, so Closed() below
        // reads what the killed process had committed.
        lxtest::ChildTest closing(QStringLiteral("MonthClosingChild.DISABLED_CloseAndDieBeforeTheLogCommits"),
                                  {{kClosingFileVar, path}});
        ASSERT_TRUE(closing.Killed()) << closing.Output();
        // This is the state between the two commits: the month counts as closed while the log
        // knows nothing of it.
        EXPECT_EQ(Closed(), 3);
        EXPECT_THAT(Log(), IsEmpty());
        c.first();
        EXPECT_THAT(Log(), ElementsAre(QPair<int, QString>(104, QStringLiteral("03 月份结账"))));
        // The first step has already delivered the entry. The other way, and then the first once
        // more, must find nothing left to write.
        c.then();
        c.first();
        EXPECT_THAT(Log(), ElementsAre(QPair<int, QString>(104, QStringLiteral("03 月份结账"))));
        EXPECT_EQ(Closed(), 3);
    }
}

// ---- the dialog ----------------------------------------------------------------

class MonthCloseDialogTest : public MonthClosing {
protected:
    // Runs dialog 879; inside asks for OK (or looks only), expect queues what follows.
    int Run(lxtest::UiScript& ui, bool pressOk, const std::function<void()>& expect = {},
            const std::function<void(MonthCloseDialog&)> look = {})
    {
        // DoModal returns only when the dialog has ended, so everything the user does is queued
        // beforehand. The dialog is queued first and the messages after it, in the order in which
        // they appear.
        MonthCloseDialog dialog(&db, 2016);
        ui.ExpectDialog(MonthCloseDialog::IDD, [&](QDialog&) {
            if (look) {
                look(dialog);
            }
            if (pressOk) {
                lxtest::Click(dialog, fw::IDOK);
            } else {
                // A test that only looks must still end the dialog, or DoModal would never return.
                dialog.reject();
            }
        });
        if (expect) {
            expect();
        }
        return dialog.DoModal();
    }
    // Besides being expected as a message, this text is compared in the WhileMessageShows
    // handlers, which act at exactly this question.
    const QString finalQuestion = QStringLiteral("结账后，永远不能操纵本月数据。\r\r立即结账吗？");
};

TEST_F(MonthCloseDialogTest, ShowsTheMonthWithCancelAsDefault)
{
    SetClosed(2);
    lxtest::UiScript ui;
    const int result = Run(ui, false, {}, [](MonthCloseDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Quorel软件"));
        EXPECT_EQ(lxtest::Control<QLabel>(d, MonthCloseDialog::IDC_CLOSE_MONTH)->text(), QStringLiteral("2016 年 03 月"));
        EXPECT_EQ(d.MonthText(), QStringLiteral("03"));
        // With Cancel as the default button, pressing Enter by habit does not start a closing that
        // cannot be undone.
        EXPECT_TRUE(lxtest::Button(d, fw::IDCANCEL)->isDefault());
        EXPECT_FALSE(lxtest::Button(d, fw::IDOK)->isDefault());
    });
    EXPECT_EQ(result, fw::IDCANCEL);
    EXPECT_EQ(Closed(), 2);
}

TEST_F(MonthCloseDialogTest, AfterDecemberItSaysSoAndDoesNotOpen)
{
    SetClosed(12);
    lxtest::UiScript ui;
    // Run is not used here: its handler would press a button, while this dialog has to end by
    // itself after the message.
    MonthCloseDialog dialog(&db, 2016);
    ui.ExpectDialog(MonthCloseDialog::IDD, [](QDialog& d) {
        // Posted events are delivered first, so a show that was still waiting in the queue would
        // be seen by the check that follows.
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(d.isVisible());
    });
    ui.ExpectMessage(QStringLiteral("本年度12月份已月结！"), fw::IDOK);
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(Closed(), 12);
}

TEST_F(MonthCloseDialogTest, AnEmptyMonthIsClosedOnlyWhenTheUserInsists)
{
    SetClosed(2);
    const QString question = QStringLiteral("    本月没有处理任何账务，建议不做月结；若要坚持\r\r"
                                            "进行月结，则月结后将永远不能在本月处理任何账务。\r\r您是否坚持现在就做月结？");
    {
        lxtest::UiScript ui;
        // March has no vouchers here, which leads to this question instead of the usual last one.
        // Answering No must leave both the counter and the log alone.
        EXPECT_EQ(Run(ui, true, [&] { ui.ExpectMessage(question, fw::IDNO); }), fw::IDCANCEL);
        ASSERT_EQ(ui.Transcript().size(), 2);
        // Entry 0 of the transcript is the dialog itself, so the first message box is entry 1.
        const auto& box = ui.Transcript().at(1);
        EXPECT_EQ(box.caption, QStringLiteral("黄牌警告："));
        EXPECT_EQ(box.buttons, (QList<int>{fw::IDYES, fw::IDNO}));
        EXPECT_EQ(box.defaultButton, fw::IDNO);
        EXPECT_EQ(box.icon, unsigned(fw::MB_ICONEXCLAMATION));
        EXPECT_EQ(Closed(), 2);
        EXPECT_THAT(Log(), IsEmpty());
    }
    lxtest::UiScript ui;
    // The dialog ends with Cancel even after closing the month.
    EXPECT_EQ(Run(ui, true, [&] { ui.ExpectMessage(question, fw::IDYES); }), fw::IDCANCEL);
    // Yes and No both return IDCANCEL on this path, so only the counter and the log tell that the
    // month was closed.
    EXPECT_EQ(Closed(), 3);
    EXPECT_THAT(Log(), ElementsAre(QPair<int, QString>(104, QStringLiteral("03 月份结账"))));
}

TEST_F(MonthCloseDialogTest, ARefusalIsShownAsAnErrorAndClosesNothing)
{
    SetClosed(2);
    AddCategories({QStringLiteral("1")});
    AddVoucher(QStringLiteral("03"), QStringLiteral("1001"));
    AddVoucher(QStringLiteral("03"), QStringLiteral("1002"), 100, 100, QStringLiteral("0"));
    lxtest::UiScript ui;
    // Only the button is given here; the text is compared through the transcript afterwards. Two
    // entries in all, the dialog and the error, show that the last question was never asked.
    EXPECT_EQ(Run(ui, true, [&] { ui.ExpectMessage(fw::IDOK); }), fw::IDCANCEL);
    ASSERT_EQ(ui.Transcript().size(), 2);
    EXPECT_EQ(ui.Transcript().at(1).caption, QStringLiteral("Quorel软件"));
    EXPECT_EQ(ui.Transcript().at(1).text, QStringLiteral("本月尚有未复核的凭证，不能结账!\n未复核的凭证：第1002号，共1张。"));
    EXPECT_EQ(ui.Transcript().at(1).icon, unsigned(fw::MB_ICONERROR));
    EXPECT_EQ(Closed(), 2);
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(MonthCloseDialogTest, TheLastQuestionDecides)
{
    SetClosed(2);
    AddCategories({QStringLiteral("1")});
    AddVoucher(QStringLiteral("03"), QStringLiteral("1001"));
    AddVoucher(QStringLiteral("03"), QStringLiteral("1002"));
    {
        lxtest::UiScript ui;
        EXPECT_EQ(Run(ui, true, [&] { ui.ExpectMessage(finalQuestion, fw::IDNO); }), fw::IDCANCEL);
        EXPECT_EQ(ui.Transcript().at(1).defaultButton, fw::IDNO);
        EXPECT_EQ(Closed(), 2);
    }
    lxtest::UiScript ui;
    // For a month with vouchers a completed closing returns IDOK, unlike the empty month above.
    EXPECT_EQ(Run(ui, true, [&] { ui.ExpectMessage(finalQuestion, fw::IDYES); }), fw::IDOK);
    EXPECT_EQ(Closed(), 3);
    EXPECT_THAT(Log(), ElementsAre(QPair<int, QString>(104, QStringLiteral("03 月份结账"))));
}

// While the user reads the last question, another user saves an unreviewed
// voucher into the month through a connection of his own: the closing
// checks again as it writes and refuses.
TEST_F(MonthCloseDialogTest, AVoucherSavedWhileTheQuestionShowsIsChecked)
{
    SetClosed(2);
    AddCategories({QStringLiteral("1")});
    AddVoucher(QStringLiteral("03"), QStringLiteral("1001"));
    // A second connection to the same file plays the other user, so db does not make this change
    // itself.
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, path));
    lxtest::UiScript ui;
    // The handler runs for whatever message shows, and the refusal is a message too. Without the
    // comparison, voucher 1002 would be inserted a second time.
    ui.WhileMessageShows([&](const QString& text) {
        if (text == finalQuestion) {
            AddVoucher(&other, QStringLiteral("03"), QStringLiteral("1002"), 100, 100, QStringLiteral("0"));
        }
    });
    // With 1001 alone the first check passes and the question appears. The refusal queued behind
    // it can come only from the check made after Yes, which finds 1002 unreviewed.
    const int result = Run(ui, true, [&] {
        ui.ExpectMessage(finalQuestion, fw::IDYES);
        ui.ExpectMessage(QStringLiteral("本月尚有未复核的凭证，不能结账!\n未复核的凭证：第1002号，共1张。"), fw::IDOK);
    });
    EXPECT_EQ(result, fw::IDCANCEL);
    EXPECT_EQ(Closed(), 2);
    EXPECT_THAT(Log(), IsEmpty());
    // The refused closing leaves the other user's voucher in place: 1001 and 1002 are both there.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir Where TT='03'")), 2);
}

TEST_F(MonthCloseDialogTest, AnEngineErrorIsReportedAndTheMonthStaysOpen)
{
    SetClosed(2);
    AddCategories({QStringLiteral("1")});
    AddVoucher(QStringLiteral("03"), QStringLiteral("1001"));
    lxtest::UiScript ui;
    // The closing's own check fails as it writes.
    ui.WhileMessageShows([&](const QString& text) {
        // The table has to last until the last question shows, since the check before it reads the
        // categories as well. The comparison also keeps the error message from triggering a second
        // drop of a table already gone.
        if (text == finalQuestion) {
            Exec({QStringLiteral("DROP TABLE CerCls")});
        }
    });
    const int result = Run(ui, true, [&] {
        ui.ExpectMessage(finalQuestion, fw::IDYES);
        ui.ExpectMessage(fw::IDOK);
    });
    EXPECT_EQ(result, fw::IDCANCEL);
    // The dialog, the question and the error make three entries, so the error box is entry 2.
    ASSERT_EQ(ui.Transcript().size(), 3);
    EXPECT_EQ(ui.Transcript().at(2).icon, unsigned(fw::MB_ICONSTOP));
    EXPECT_EQ(Closed(), 2);
}

} // namespace
