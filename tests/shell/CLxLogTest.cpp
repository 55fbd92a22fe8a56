/*
 * Follows the work log from session start to viewer query: BeginWork, WriteLog and EndWork fill a
 * year's .slg file, and the static queries of CLxLog read it back. LogSession supplies a year
 * file, a settings database and a logged-in operator; the log takes its path and operator from
 * that session, so Login has to come before BeginWork. An entry written inside a transaction of
 * the year file is also kept in that file's LxLogOwed until WriteOwedEntries settles it. The later
 * parts let several processes number their tasks in one file, and fix at compile time what code
 * outside the log cannot reach.
 */
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/ParamRec.h"
#include "core/SortOrder.h"
#include "core/TableDeclaration.h"
#include "platform/GbkText.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/ProcessExit.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxDataType.h"
#include "shell/CLxLog.h"
#include "shell/COperEnv.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/shell/TestApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using lxtest::Rows;

// The entries of the log as "task|code|operator|text", in the order they were written.
QStringList Entries(CDaoDatabase* db)
{
    // The 4 has to match the number of selected columns, which Rows joins with "|". The statement
    // names no sort order, so tests that compare whole lists count on rows coming back as they
    // were inserted.
    return Rows(db,
                QStringLiteral("SELECT CStr(nTask),CStr(nTaskID),RTrim(sOp),RTrim(sNote) FROM LxLog"),
                4);
}

// An entry row as another program's session wrote it into the log.
void SeedEntry(int task, const QString& op, const QString& time, int code, const QString& text, CDaoDatabase* db)
{
    // Element 1 of LogTables is the LxLog table. The values must stand in its column order: task,
    // operator, time, code, text.
    db->Execute(CLxLog::LogTables()[1].InsertSql(), dbFailOnError, {task, op, time, code, text});
}

// A report module that names its own operation codes.
class NamedModule : public CLxDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = 3;
        AddDocTemplate(nullptr);
    }
    // The two lists run in parallel: the name at one position belongs to the code at the same
    // position. Outside the module a code is written as module number times 100 plus the
    // operation, so with module 3 these become 300 and 301.
    void GetOperationNames(QList<int>& codes, QStringList& names) override
    {
        codes << 0 << 1;
        names << QStringLiteral("报表注册") << QStringLiteral("报表计算");
    }
};

struct ProcessEnded {
    int code;
};

// Ends no process: throws instead, so that the test sees the exit.
class ThrowingExit : public fw::ProcessExitHost {
public:
    // Throwing also keeps the caller from running on past an exit that it takes to be final.
    void Exit(int code) override { throw ProcessEnded{code}; }
};

// A year file 2016.qkd made by the system's own code, opened for operator
// 102 "张三", with the settings database of a program in <folder>/bin.
class LogSession : public ::testing::Test {
protected:
    // The program path and the registry file are set before the settings database is opened, and
    // the exit host is in place before code that might end the process. Login comes last, once the
    // year file it names exists.
    void SetUp() override
    {
        folder = lxtest::MakeTempDir(QStringLiteral("log"));
        QDir().mkpath(folder + QStringLiteral("/bin"));
        fw::App::SetProgramPath(folder + QStringLiteral("/bin/quorel"));
        RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
        fw::SetProcessExitHost(&exitHost);
        app.SetIdentity();
        (new NamedModule)->Create();
        ASSERT_TRUE(app.OpenSettingsDatabase());
        MakeYearFile(yearDb, 2016);
        Login(yearDb, 2016, QStringLiteral("102"), QStringLiteral("张三"));
    }
    // The exit host, program path and registry path are set through calls that are not bound to
    // this fixture object. exitHost is a member and dies with the fixture, so its pointer has to
    // be withdrawn here, or a later exit would call a destroyed object.
    void TearDown() override
    {
        app.GetLogDatabase().Close();
        fw::SetProcessExitHost(nullptr);
        fw::App::SetProgramPath(QString());
        RegistryStore::SetFilePath(QString());
    }

    QString YearPath(int year) const { return folder + QStringLiteral("/%1.qkd").arg(year); }
    // The log lies beside its year file, with the dot of the extension turned into an underscore:
    // 2016.qkd has the log 2016_qkd.slg.
    QString LogPath(int year) const { return folder + QStringLiteral("/%1_qkd.slg").arg(year); }

    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // with an unfinished file.
    void MakeYearFile(CDaoDatabase& db, int year)
    {
        ASSERT_TRUE(CreateDatabase(&db, YearPath(year)));
        app.CreateSystemTables(&db);
        app.InsertInitialRows(&db, year);
    }

    // Changes three values of the session and nothing else. The database is not made the session's
    // year database; a test that needs this calls SetYearDatabase itself.
    void Login(CDaoDatabase& db, int year, const QString& number, const QString& name)
    {
        Q_UNUSED(db);   // the log reads the session's file, year and operator
        app.GetOperEnv().SetFilePath(YearPath(year));
        app.GetOperEnv().SetYear(year);
        app.GetOperEnv().SetOperator(number, name);
    }

    CDaoDatabase* LogDb() { return &app.GetLogDatabase(); }

    // A session of another computer, started at 2016-03-01 08:00.
    static CLxLog OtherSession(int thread, const QString& computer, const QString& user)
    {
        CLxLog other;
        other.m_nThreadID = thread;
        other.m_sT1 = other.m_sT2 = QStringLiteral("20160301080000");
        other.m_sComputer = computer;
        other.m_sUser = user;
        return other;
    }

    // The log file of a year, opened on its own.
    QStringList EntriesOf(int year)
    {
        // A connection of its own lets this work after the session has closed its log. The check
        // is an EXPECT because an ASSERT cannot be used in a function that returns a value.
        CDaoDatabase db;
        EXPECT_TRUE(OpenDatabase(&db, LogPath(year)));
        return Entries(&db);
    }

    QString folder;
    ThrowingExit exitHost;
    TestApp app;
    CDaoDatabase yearDb;
};

TEST_F(LogSession, WorkSessionWritesItsTaskRowAndFirstEntry)
{
    EXPECT_EQ(CLxLog::BuildLogPath(), LogPath(2016));
    EXPECT_FALSE(QFile::exists(LogPath(2016)));

    app.GetLog().BeginWork(QString());

    ASSERT_TRUE(LogDb()->IsOpen());
    EXPECT_EQ(QFileInfo(LogDb()->GetName()).absoluteFilePath(), QFileInfo(LogPath(2016)).absoluteFilePath());
    for (const char* table : {"LxTask", "LxLog", "LxLogOp"}) {
        EXPECT_TRUE(TableExists(LogDb(), QString::fromLatin1(table))) << table;
    }
    const CLxLog& session = app.GetLog();
    EXPECT_EQ(session.m_nTask, 1);
    EXPECT_EQ(session.m_sT1.size(), 14);
    // Start and end time are equal until the work ends. They are 14 digits from year to second, so
    // comparing them as text compares them as times.
    EXPECT_EQ(session.m_sT2, session.m_sT1);

    CLxLog task;
    ASSERT_TRUE(CLxLog::GetTask(1, task, LogDb()));
    EXPECT_EQ(task.m_nThreadID, session.m_nThreadID);
    EXPECT_EQ(task.m_sT1, session.m_sT1);
    EXPECT_EQ(task.m_sT2, session.m_sT1);
    EXPECT_EQ(task.m_sComputer, session.m_sComputer);
    EXPECT_EQ(task.m_sUser, session.m_sUser);
    EXPECT_FALSE(task.m_sUser.isEmpty());
    EXPECT_FALSE(CLxLog::GetTask(2, task, LogDb()));

    EXPECT_EQ(Entries(LogDb()), QStringList{QStringLiteral("1|0|张三(102)|操作员：张三(102) 开始工作")});
    QStringList operators;
    EXPECT_EQ(CLxLog::ListOperators(operators, LogDb()), 1);
    EXPECT_EQ(operators, QStringList{QStringLiteral("张三(102)")});

    WriteLog(13, QStringLiteral("打开文档：凭证"));
    app.GetLog().EndWork(QString());

    EXPECT_FALSE(LogDb()->IsOpen());
    EXPECT_EQ(EntriesOf(2016), (QStringList{QStringLiteral("1|0|张三(102)|操作员：张三(102) 开始工作"),
                                            QStringLiteral("1|13|张三(102)|打开文档：凭证"),
                                            QStringLiteral("1|1|张三(102)|操作员：张三(102) 结束工作")}));
    CDaoDatabase log;
    ASSERT_TRUE(OpenDatabase(&log, LogPath(2016)));
    ASSERT_TRUE(CLxLog::GetTask(1, task, &log));
    // Both times count whole seconds, and the test may begin and end within one, so equal times
    // are right too.
    EXPECT_GE(task.m_sT2, task.m_sT1);
}

// An entry written within a write of the year file is kept in the year file
// with the write: an undone write takes it along, and whatever becomes of
// the log's own commit, the next settlement writes what the log lacks, as
// often as it was written, and empties the list. With nothing owed the
// settlement writes nothing at all.
TEST_F(LogSession, EntriesOfAWriteAreKeptWithItUntilTheLogHoldsThem)
{
    // Makes yearDb the file whose transactions WriteLog ties its entries to. Without it the owed
    // list read below would not be filled.
    app.SetYearDatabase(&yearDb);
    app.GetLog().BeginWork(QString());
    const auto owed = [&] { return Rows(&yearDb, QStringLiteral("SELECT RTrim(sNote) FROM LxLogOwed"), 1); };
    const auto notes = [&](const QString& text) {
        return Rows(LogDb(), QStringLiteral("SELECT RTrim(sNote) FROM LxLog Where RTrim(sNote)='%1'").arg(text), 1)
            .size();
    };
    const auto unit = [&] { return Rows(&yearDb, QStringLiteral("SELECT RTrim(NA) FROM SYSTAB"), 1).value(0); };

    // Returning false makes RunInTransactionIf undo the write. The unit name falls back to the one
    // from InsertInitialRows, and the entry is found neither in the owed list nor in the log.
    RunInTransactionIf(&yearDb, [&] {
        yearDb.Execute(QStringLiteral("UPDATE SYSTAB SET NA='撤销单位'"));
        WriteLog(2, QStringLiteral("撤销的修改"));
        return false;
    });
    EXPECT_EQ(unit(), QStringLiteral("××单位"));
    EXPECT_TRUE(owed().isEmpty());
    EXPECT_EQ(notes(QStringLiteral("撤销的修改")), 0);

    RunInTransaction(&yearDb, [&] {
        yearDb.Execute(QStringLiteral("UPDATE SYSTAB SET NA='甲单位'"));
        WriteLog(2, QStringLiteral("修改一"));
        WriteLog(2, QStringLiteral("修改一"));
    });
    // After the commit the log already holds both entries, yet the owed list keeps them as well:
    // it is emptied by the next settlement, not by the write itself.
    EXPECT_EQ(owed(), (QStringList{QStringLiteral("修改一"), QStringLiteral("修改一")}));
    EXPECT_EQ(notes(QStringLiteral("修改一")), 2);
    // The log holds one of them only (as if its commit had never come and
    // the other had been written since).
    QVariantList kept;
    // One owed row is enough, since both carry the same text. Its columns are task, operator,
    // time, code and text, the order in which SeedEntry puts them back.
    CLxLog::OwedTable().Read(&yearDb, Condition(), SortOrder(), [&](const QVariantList& row) {
        kept = row;
        return false;
    });
    LogDb()->Execute(QStringLiteral("DELETE FROM LxLog WHERE RTrim(sNote)='修改一'"));
    SeedEntry(kept.value(0).toInt(), kept.value(1).toString(), kept.value(2).toString(),
                         kept.value(3).toInt(), kept.value(4).toString(), LogDb());
    ASSERT_EQ(notes(QStringLiteral("修改一")), 1);
    // Owed twice and held once, so one entry is added and the count is 2. A mere test for
    // existence would leave it at 1, and copying the list blindly would make it 3.
    CLxLog::WriteOwedEntries(&yearDb);
    EXPECT_EQ(notes(QStringLiteral("修改一")), 2);
    EXPECT_TRUE(owed().isEmpty());

    // A change whose log cannot take its entry stands, and the entry waits.
    LogDb()->Execute(QStringLiteral("DROP TABLE LxLog"));
    RunInTransaction(&yearDb, [&] {
        yearDb.Execute(QStringLiteral("UPDATE SYSTAB SET NA='乙单位'"));
        WriteLog(2, QStringLiteral("修改二"));
    });
    EXPECT_EQ(unit(), QStringLiteral("乙单位"));
    EXPECT_EQ(owed(), QStringList{QStringLiteral("修改二")});
    // Recreates only the dropped LxLog table; the waiting entry is then written by the first
    // settlement, and the second finds the list empty and adds nothing.
    CLxLog::LogTables()[1].Create(LogDb());
    CLxLog::WriteOwedEntries(&yearDb);
    EXPECT_EQ(notes(QStringLiteral("修改二")), 1);
    CLxLog::WriteOwedEntries(&yearDb);
    EXPECT_EQ(notes(QStringLiteral("修改二")), 1);

    // An entry an earlier build's closing left owed is written once.
    ParamRec legacy;
    // The older form of an owed entry is a parameter row under 0, 2 in the year file. Settling
    // moves its text to the log and removes the row, which is why the second call adds nothing.
    legacy.Set(0, 2, QStringLiteral("104"), QStringLiteral("03 月份结账"));
    ParamRec(&yearDb).Insert(legacy);
    CLxLog::WriteOwedEntries(&yearDb);
    CLxLog::WriteOwedEntries(&yearDb);
    EXPECT_EQ(notes(QStringLiteral("03 月份结账")), 1);
    EXPECT_EQ(ParamRec(&yearDb).Count(0, 2), 0);

    // Nothing owed: not a byte of the year file is written.
    yearDb.Close();
    // The database is closed around both digests, so they cover what a connection might otherwise
    // still hold back.
    const QByteArray before = lxtest::FileDigest(YearPath(2016));
    ASSERT_TRUE(OpenDatabase(&yearDb, YearPath(2016)));
    CLxLog::WriteOwedEntries(&yearDb);
    yearDb.Close();
    EXPECT_EQ(lxtest::FileDigest(YearPath(2016)), before);
    // yearDb is declared after app and is therefore destroyed before it, so the app must not keep
    // the pointer beyond the test.
    app.SetYearDatabase(nullptr);
}

TEST_F(LogSession, EntryTextsAreCutAtWholeCharactersAndEmptyOnesNamedByTheirCode)
{
    app.GetLog().BeginWork(QString());
    const QString ascii300 = QString(300, QLatin1Char('x'));
    // 1 + 2 * 150 bytes: byte 230 is the first half of a character.
    const QString oddHanzi = QStringLiteral("a") + QString(150, QChar(0x6C49));
    // A text may take 230 bytes, and a longer one is cut and given "...", so 300 letters are
    // stored as 233 bytes. In the mixed text "a" and 114 characters fill 229 bytes; the next would
    // need bytes 230 and 231 and is dropped whole. An empty text becomes the name of its code, 301
    // being operation 1 of module 3; codes 4 and 901 have no name and stay empty.
    const struct {
        int code;
        QString text;
        QString stored;
    } cases[] = {
        {5, ascii300, QString(230, QLatin1Char('x')) + QStringLiteral("...")},
        {5, QString(230, QLatin1Char('y')), QString(230, QLatin1Char('y'))},
        {5, oddHanzi, QStringLiteral("a") + QString(114, QChar(0x6C49)) + QStringLiteral("...")},
        {5, QStringLiteral("it's"), QStringLiteral("it's")},
        {13, QString(), QStringLiteral("打开文档")},
        {301, QString(), QStringLiteral("报表计算")},
        {4, QString(), QString()},
        {901, QString(), QString()},
    };
    for (const auto& c : cases) {
        WriteLog(c.code, c.text);
    }
    WriteLog(3 * 100 + 0, QString());

    // Code 0 is left out because BeginWork wrote its own entry under it. What remains is one row
    // per case plus the entry of code 300, which shows that operation 0 of a module finds its name
    // too.
    const QStringList rows = Rows(LogDb(), QStringLiteral("SELECT CStr(nTaskID),RTrim(sNote) FROM LxLog Where nTaskID<>0"), 2);
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(rows[qsizetype(i)], QString::number(cases[i].code) + QLatin1Char('|') + cases[i].stored) << i;
    }
    EXPECT_EQ(rows.last(), QStringLiteral("300|报表注册"));
    EXPECT_EQ(GbkLength(rows[0].section(QLatin1Char('|'), 1)), 233);
}

TEST_F(LogSession, NothingIsWrittenAfterTheSwitchOffEntry)
{
    app.GetLog().BeginWork(QString());
    WriteLog(2, QStringLiteral("修改主体及主管名为：甲 和 乙"));

    // Switching off writes the switch entry and the end of work first and closes the log after
    // that, so these two are the last rows. The setting is stored as "0" in parameter row 0, 0;
    // switching on removes the row, so a missing row means on.
    CLxLog::SetLogSwitch(false);
    EXPECT_FALSE(app.IsLogOn());
    EXPECT_FALSE(LogDb()->IsOpen());
    WriteLog(2, QStringLiteral("关闭以后"));
    WriteLog(1 * 100 + 5, QStringLiteral("关闭以后"));
    app.GetLog().BeginWork(QStringLiteral("李四(103)"));
    EXPECT_FALSE(LogDb()->IsOpen());

    EXPECT_EQ(EntriesOf(2016), (QStringList{QStringLiteral("1|0|张三(102)|操作员：张三(102) 开始工作"),
                                            QStringLiteral("1|2|张三(102)|修改主体及主管名为：甲 和 乙"),
                                            QStringLiteral("1|2|张三(102)|日志开关：关"),
                                            QStringLiteral("1|1|张三(102)|操作员：张三(102) 结束工作")}));
    EXPECT_EQ(ParamRec(app.GetSettingsDatabase()).GetValue(0, 0), QStringLiteral("0"));

    CLxLog::SetLogSwitch(true);
    EXPECT_TRUE(app.IsLogOn());
    EXPECT_TRUE(LogDb()->IsOpen());
    EXPECT_EQ(lxtest::ParamCount(app.GetSettingsDatabase(), lxtest::ParamsOf(0)), 0);
    // section with start 1 drops the first field, so the comparison does not depend on the task
    // number.
    EXPECT_EQ(Entries(LogDb()).last().section(QLatin1Char('|'), 1), QStringLiteral("0|张三(102)|操作员：张三(102) 开始工作"));
}

TEST_F(LogSession, WithTheSwitchOffAtStartNoFileIsMade)
{
    // The switch has to be off before BeginWork, since that call creates the log file. OpenLogFile
    // refuses as well, so no other way in leaves a file behind.
    app.SetLogOn(false);
    app.GetLog().BeginWork(QString());
    WriteLog(5, QStringLiteral("x"));
    EXPECT_FALSE(CLxLog::OpenLogFile());
    EXPECT_FALSE(LogDb()->IsOpen());
    EXPECT_FALSE(QFile::exists(LogPath(2016)));
}

TEST_F(LogSession, ReloginKeepsTheTaskAndNamesBothOperators)
{
    app.GetLog().BeginWork(QString());
    const QString zhang = QStringLiteral("张三(102)");

    app.GetLog().BeginWork(zhang);   // the same operator again: nothing
    EXPECT_EQ(Entries(LogDb()).size(), 1);

    app.GetOperEnv().SetOperator(QStringLiteral("101"), QStringLiteral("管理员"));
    // The argument is the operator who was working before. When the session's operator differs,
    // BeginWork writes an end for the old one and a start for the new one under the same task.
    // That end carries code 0, whereas EndWork writes code 1.
    app.GetLog().BeginWork(zhang);
    EXPECT_EQ(Entries(LogDb()), (QStringList{QStringLiteral("1|0|张三(102)|操作员：张三(102) 开始工作"),
                                             QStringLiteral("1|0|张三(102)|操作员：张三(102) 结束工作"),
                                             QStringLiteral("1|0|管理员(101)|操作员：管理员(101) 开始工作")}));
    QStringList operators;
    CLxLog::ListOperators(operators, LogDb());
    EXPECT_EQ(operators, (QStringList{zhang, QStringLiteral("管理员(101)")}));
    EXPECT_EQ(SelectLong(LogDb(), QStringLiteral("SELECT Count(*) FROM LxTask")), 1);
}

TEST_F(LogSession, ReloginToAnotherYearContinuesTheSessionInItsLog)
{
    app.GetLog().BeginWork(QString());
    // A copy, because the session object lives on through the new login. The log of the new year
    // must get the same thread number and start time, although its task numbers begin at 1 again.
    const CLxLog first = app.GetLog();

    CDaoDatabase next;
    MakeYearFile(next, 2017);
    Login(next, 2017, QStringLiteral("102"), QStringLiteral("张三"));
    // The operator is unchanged, which within one file would write nothing. Here the log file
    // changes, so the old log gets its end entry with code 1 and the new one a start entry.
    app.GetLog().BeginWork(QStringLiteral("张三(102)"));

    EXPECT_EQ(QFileInfo(LogDb()->GetName()).fileName(), QStringLiteral("2017_qkd.slg"));
    CLxLog task;
    ASSERT_TRUE(CLxLog::GetTask(1, task, LogDb()));
    EXPECT_EQ(task.m_nThreadID, first.m_nThreadID);
    EXPECT_EQ(task.m_sT1, first.m_sT1);
    EXPECT_EQ(Entries(LogDb()), QStringList{QStringLiteral("1|0|张三(102)|操作员：张三(102) 开始工作")});
    app.GetLog().EndWork(QString());

    EXPECT_EQ(EntriesOf(2016).last(), QStringLiteral("1|1|张三(102)|操作员：张三(102) 结束工作"));
}

TEST_F(LogSession, ALogFileThatDoesNotOpenIsKeptAndEndsTheProgram)
{
    const QByteArray damaged("not a log file, but somebody's audit trail");
    {
        QFile file(LogPath(2016));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    EXPECT_FALSE(CLxLog::OpenLogFile());

    try {
        // Reaching the next line means BeginWork came back without a log. The expected way out is
        // the exception from ThrowingExit with code 1, after which the file must still hold the
        // same bytes.
        app.GetLog().BeginWork(QString());
        ADD_FAILURE() << "the program went on without its log";
    } catch (const ProcessEnded& ended) {
        EXPECT_EQ(ended.code, 1);
    }
    QFile file(LogPath(2016));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

TEST_F(LogSession, ViewerQueries)
{
    app.GetLog().BeginWork(QString());
    CDaoDatabase* db = LogDb();
    CLxLog other = OtherSession(4242, QStringLiteral("ACCT-2"), QStringLiteral("li"));
    // False means that a row was added, true that this session was already listed. In both cases
    // m_nTask is filled in, so the copy whose number was reset to 0 gets 2 back.
    EXPECT_FALSE(CLxLog::InsertTask(other, db));
    EXPECT_EQ(other.m_nTask, 2);
    CLxLog again = other;
    again.m_nTask = 0;
    EXPECT_TRUE(CLxLog::InsertTask(again, db));
    EXPECT_EQ(again.m_nTask, 2);

    // One second, three codes: the higher code comes first.
    const QString op = QStringLiteral("李四(103)");
    // The rows go in out of order on purpose. Sorted by time and then by falling code they come
    // out as a, b, d, c, which places the end of work, code 1, behind codes 13 and 2 of the same
    // second.
    SeedEntry(2, op, QStringLiteral("20160301080005"), 1, QStringLiteral("c"), db);
    SeedEntry(2, op, QStringLiteral("20160301080005"), 13, QStringLiteral("b"), db);
    SeedEntry(2, op, QStringLiteral("20160301080001"), 0, QStringLiteral("a"), db);
    SeedEntry(2, op, QStringLiteral("20160301080005"), 2, QStringLiteral("d"), db);
    QList<LogEntry> entries;
    ASSERT_EQ(CLxLog::ListEntries(2, entries, db), 4);
    QStringList seen;
    for (const LogEntry& e : entries) {
        seen << QStringLiteral("%1 %2 %3").arg(e.m_nTaskID).arg(e.m_sNote, e.m_sName);
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("0 a 操作员注册"), QStringLiteral("13 b 打开文档"),
                                 QStringLiteral("2 d 年度文件信息"), QStringLiteral("1 c 结束工作")}));

    QList<CLxLog> tasks;
    EXPECT_EQ(CLxLog::ListTasks(Condition(), tasks, db), 2);
    EXPECT_EQ(tasks[1].m_sComputer, QStringLiteral("ACCT-2"));
    EXPECT_EQ(CLxLog::ListTasks(Condition::Equals(QStringLiteral("sComputer"), QStringLiteral("ACCT-2")), tasks, db), 1);
    QStringList computers;
    EXPECT_EQ(CLxLog::ListComputers(computers, db), 2);
    EXPECT_TRUE(computers.contains(QStringLiteral("ACCT-2")));

    QString numbers;
    // An empty condition gives -1 and "all", meaning no restriction, which differs from 0 and an
    // empty text for no match. Otherwise the result counts matching entries, not tasks: codes 1, 0
    // and 2 lie below 13, so task 2 is listed three times, with a space on both sides of each
    // number.
    EXPECT_EQ(CLxLog::CollectTaskNumbers(Condition(), numbers, db), -1);
    EXPECT_EQ(numbers, QStringLiteral("all"));
    EXPECT_EQ(CLxLog::CollectTaskNumbers(Condition::Equals(QStringLiteral("nTaskID"), 99), numbers, db), 0);
    EXPECT_EQ(numbers, QString());
    EXPECT_EQ(CLxLog::CollectTaskNumbers(
                  Condition::Equals(QStringLiteral("sOp"), QStringLiteral("李四(103)")) && Condition::Less(QStringLiteral("nTaskID"), 13),
                  numbers, db), 3);
    EXPECT_EQ(numbers, QStringLiteral(" 2  2  2 "));

    // Removes the entries together with the task row; the one row left in LxTask is the session's
    // own.
    CLxLog::DeleteTask(2, db);
    EXPECT_EQ(SelectLong(db, QStringLiteral("SELECT Count(*) FROM LxLog Where nTask=2")), 0);
    EXPECT_EQ(SelectLong(db, QStringLiteral("SELECT Count(*) FROM LxTask")), 1);
}

// Texts are stored as given, whatever they hold: an operator, a note or a
// computer name with "%4" or an apostrophe is no part of the statement.
TEST_F(LogSession, TextsHoldingPlaceMarksAndQuotesAreStoredAsGiven)
{
    app.GetLog().BeginWork(QString());
    CDaoDatabase* db = LogDb();
    // A statement put together with QString::arg would fill marks such as "%5" inside a text
    // inserted earlier, and the apostrophe would end a quoted literal. Either mistake would alter
    // the values read back below.
    CLxLog other = OtherSession(4243, QStringLiteral("PC%5'%6"), QStringLiteral("u%3"));
    CLxLog::InsertTask(other, db);
    const QString op = QStringLiteral("甲%4'%5");
    SeedEntry(other.m_nTask, op, QStringLiteral("20160301080005"), 1, QStringLiteral("注%3'%5"), db);
    // SeedEntry writes only the LxLog row. The name gets onto the list that ListOperators reads
    // through this separate call.
    CLxLog::RegisterOperator(op, db);
    QList<LogEntry> entries;
    ASSERT_EQ(CLxLog::ListEntries(other.m_nTask, entries, db), 1);
    EXPECT_EQ(entries[0].m_sOp, op);
    EXPECT_EQ(entries[0].m_sNote, QStringLiteral("注%3'%5"));
    CLxLog task;
    ASSERT_TRUE(CLxLog::GetTask(other.m_nTask, task, db));
    EXPECT_EQ(task.m_sComputer, QStringLiteral("PC%5'%6"));
    EXPECT_EQ(task.m_sUser, QStringLiteral("u%3"));
    QStringList operators;
    CLxLog::ListOperators(operators, db);
    EXPECT_TRUE(operators.contains(op));
}

TEST_F(LogSession, FrameworkEntriesNameTheForm)
{
    app.GetLog().BeginWork(QString());
    // The flag tells an opened document from a new one. With the start of work there are three
    // entries. They may share a second and would then be sorted by code, so the test looks for
    // each text and not for its position.
    LogDocumentOpened(QStringLiteral("明细账"), true);
    LogDocumentOpened(QStringLiteral("收入凭证"), false);
    QList<LogEntry> entries;
    CLxLog::ListEntries(1, entries, LogDb());
    ASSERT_EQ(entries.size(), 3);
    QStringList seen;
    for (const LogEntry& e : entries) {
        seen << e.m_sName + QLatin1Char(' ') + e.m_sNote;
    }
    EXPECT_TRUE(seen.contains(QStringLiteral("打开文档 打开文档：明细账")));
    EXPECT_TRUE(seen.contains(QStringLiteral("新建文档 新建文档：收入凭证")));
}

// Several programs start work on one shared log file at once: every session
// gets a task number of its own.
const char kRaceFile[] = "LX_LOG_RACE_FILE";
const char kRaceBase[] = "LX_LOG_RACE_BASE";
const int kRaceSessions = 15;

// The DISABLED_ prefix keeps this out of ordinary runs; the race test starts it in child processes
// with the path and base in the environment. Thread numbers run from base to base + 14, and as
// bases lie 1000 apart no two workers share one. The start time is the same throughout, so it
// cannot tell sessions apart.
TEST(LogTaskRace, DISABLED_Worker)
{
    const QString path = qEnvironmentVariable(kRaceFile);
    const int base = qEnvironmentVariableIntValue(kRaceBase);
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, path));
    for (int i = 0; i < kRaceSessions; ++i) {
        CLxLog session;
        session.m_nThreadID = base + i;
        session.m_sT1 = session.m_sT2 = QStringLiteral("20160101080000");
        session.m_sComputer = QStringLiteral("PC%1").arg(base);
        CLxLog::InsertTask(session, &db);
        ASSERT_GT(session.m_nTask, 0);
    }
}

TEST(LogTaskRace, SessionsStartingTogetherNeverShareATask)
{
    const QString path = lxtest::MakeTempDir(QStringLiteral("race")) + QStringLiteral("/2016_qkd.slg");
    {
        // The file and its tables are finished and closed before a worker starts, so the race is
        // about task numbers alone and not about creating tables.
        CDaoDatabase db;
        ASSERT_TRUE(CreateDatabase(&db, path));
        CLxLog::CreateLogTables(&db);
    }
    const int workers = 4;
    QList<QProcess*> processes;
    for (int w = 0; w < workers; ++w) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRaceFile), path);
        env.insert(QString::fromLatin1(kRaceBase), QString::number((w + 1) * 1000));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=LogTaskRace.DISABLED_Worker"),
                  QStringLiteral("--gtest_also_run_disabled_tests")});
        processes << p;
    }
    for (QProcess* p : processes) {
        ASSERT_TRUE(p->waitForFinished(60000));
        // A failed assertion in a worker makes its process end with a code other than 0; the
        // worker's output is then shown as the message.
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    qDeleteAll(processes);

    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, path));
    const int total = workers * kRaceSessions;
    // Four workers with 15 sessions make 60 rows. With no number used twice, each above 0 as the
    // workers assert, and the largest being 60, the numbers are exactly 1 to 60.
    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Count(*) FROM LxTask")), total);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Count(*) FROM LxTask As a Where 1<(SELECT Count(*) FROM LxTask As b Where b.nTask=a.nTask)")), 0);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Max(nTask) FROM LxTask")), total);
}

// Code outside the log writes an entry one way, WriteLog: no temporary,
// no row or owed entry of its own making.
template <class Log>
concept WritesRowsItself = requires(CDaoDatabase* db) { Log::InsertLogRow(1, QString(), QString(), 1, QString(), db); };
// Inside a requires expression a missing or inaccessible member makes the concept false instead of
// stopping the build. This works only because Log is a template parameter; with CLxLog written out
// it would be an ordinary error.
template <class Log>
concept KeepsOwedEntriesItself = requires(CDaoDatabase* db) { Log::KeepOwedEntry(db, 1, QString()); };
// is_constructible is false for a constructor that outside code may not call, so these lines hold
// whether it is private or does not exist.
static_assert(!std::is_constructible_v<CLxLog, int, QString>);
static_assert(!std::is_constructible_v<CLxLog, int, int, QString>);
static_assert(!WritesRowsItself<CLxLog>);
static_assert(!KeepsOwedEntriesItself<CLxLog>);
// Nor an entry of a loop of its own: the loop is handed to WriteLog, and
// the entry that grows with it is the log's alone, found by no name outside.
template <class Text>
concept KeepsLoopEntriesItself = requires(Text text) { LoopLogEntry(1, text); };
template <class Log>
concept ReachesTheLoopEntry = requires { typename Log::LoopEntry; };
// Making either name reachable from outside breaks the build here, before a test runs.
static_assert(!KeepsLoopEntriesItself<QString>);
static_assert(!ReachesTheLoopEntry<CLxLog>);

// A file that is to take another's place whole carries its entry itself,
// and the log takes none of them now: a year file's successor among the
// entries it owes under the session's task, a new year file under task 0
// (the task of the session that first logs into it), the log's successor
// among its own entries.
TEST_F(LogSession, AFileThatTakesAnotherFilesPlaceCarriesItsOwnEntry)
{
    app.GetLog().BeginWork(QString());
    const QString task = QString::number(app.GetLog().m_nTask);
    CDaoDatabase successor;
    MakeYearFile(successor, 2017);
    CDaoDatabase made;
    MakeYearFile(made, 2018);
    CDaoDatabase logSuccessor;
    ASSERT_TRUE(CreateDatabase(&logSuccessor, folder + QStringLiteral("/successor.slg")));
    CLxLog::CreateLogTables(&logSuccessor);
    // Taken after BeginWork, so the start entry is included and the comparison below shows that
    // the three calls added nothing to the session's log.
    const QStringList before = Entries(LogDb());

    // The second member of the carrier is the database that takes the entry. An empty text is
    // replaced by the name of its code here too, as the expected rows for codes 8 and 9 show.
    WriteLog(8, QString(), {LogCarrier::YearFile, &successor});
    WriteLog(5, QStringLiteral("建立年数据文件：2018"), {LogCarrier::NewYearFile, &made});
    WriteLog(9, QString(), {LogCarrier::LogFile, &logSuccessor});

    EXPECT_EQ(Entries(LogDb()), before);
    const auto owed = [](CDaoDatabase* db) {
        return Rows(db, QStringLiteral("SELECT CStr(nTask),CStr(nTaskID),RTrim(sOp),RTrim(sNote) FROM LxLogOwed"), 4);
    };
    EXPECT_EQ(owed(&successor), QStringList{task + QStringLiteral("|8|张三(102)|") + CLxLog::GetOperationName(8)});
    EXPECT_EQ(owed(&made), QStringList{QStringLiteral("0|5|张三(102)|建立年数据文件：2018")});
    EXPECT_EQ(Entries(&logSuccessor), QStringList{task + QStringLiteral("|9|张三(102)|") + CLxLog::GetOperationName(9)});
}

} // namespace
