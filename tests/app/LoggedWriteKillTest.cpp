// A write that logs is stored with its log entry or not at all: the program
// is killed as its entry is written to the log, or as the second of its two
// files commits, and the program started again on the file finds the change
// and its entry both there or both absent. The log is committed after the
// year file also in a session that was logged into again, where the log
// stayed open while the year file was opened anew.
#include "app/CLxProductApp.h"
#include "app/Configurations.h"
#include "core/DatabaseAccess.h"
#include "ledger/AccountMaintenance.h"
#include "ledger/CZwSubt.h"
#include "ledger/MonthClosing.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/StatementHook.h"
#include "shell/CLxMainFrm.h"
#include "shell/OperatorAdmin.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/ChildTest.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/LogEntries.h"
#include "tests/shell/SessionTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

const char* const kFileVar = "LX_LOGGED_FILE";
const char* const kWriteVar = "LX_LOGGED_WRITE";
const char* const kReloginVar = "LX_LOGGED_RELOGIN";
const char* const kMomentVar = "LX_LOGGED_MOMENT";

// The writes: what each does to the session's year file, the entry it
// logs, and how the year file shows the change.
struct LoggedWrite {
    const char* name;
    std::function<void(CDaoDatabase*)> write;
    const char* entry;
    const char* changed;   // a count that is 1 once the change is stored
};

const LoggedWrite kWrites[] = {
    {"closing", [](CDaoDatabase* db) { CloseMonth(db, QStringLiteral("01")); }, "01 月份结账",
     "Select Count(*) From SysTab Where MM=1"},
    {"operator", [](CDaoDatabase* db) { AddOperator(db, QStringLiteral("103"), QStringLiteral("王五")); },
     "增加操作员：王五(103)", "Select Count(*) From OPR Where OPNO='103'"},
    {"account",
     [](CDaoDatabase* db) {
         AccountEntry entry;
         entry.codeText = QStringLiteral("109");
         entry.name = QStringLiteral("测试科目");
         QString code;
         AccountMaintenance(CZwSubt::kAccounts, db).SaveAccount(entry, code);
     },
     "增加科目：测试科目(109)", "Select Count(*) From Subt Where KNO='109'"},
};

const LoggedWrite* FindWrite(const QString& name)
{
    for (const LoggedWrite& w : kWrites) {
        if (name == QLatin1String(w.name)) {
            return &w;
        }
    }
    return nullptr;
}

// In a program of its own: logs in to the file as 102 (and again, when
// told), makes the write and is killed at the moment told: as the log's
// entry is about to be written ("entry"), or as the second file commits.
TEST(LoggedWriteChild, DISABLED_WriteAndDieBetweenTheCommits)
{
    const QString file = qEnvironmentVariable(kFileVar);
    const LoggedWrite* write = FindWrite(qEnvironmentVariable(kWriteVar));
    ASSERT_TRUE(write);
    const QString base = lxtest::MakeTempDir(QStringLiteral("logged-child"));
    QDir().mkpath(base + QStringLiteral("/bin"));
    fw::App::SetProgramPath(base + QStringLiteral("/bin/quorel"));
    RegistryStore::SetFilePath(base + QStringLiteral("/registry.reg"));
    fw::App::SetCommandLineArguments(QStringList{file});
    std::unique_ptr<CLxProductApp> app = MakeProductApp(QStringLiteral("qkd"));
    {
        lxtest::UiScript ui;
        sessiontest::ExpectLogin(ui, QString(), QStringLiteral("102"));
        ASSERT_TRUE(app->InitInstance());
        if (qEnvironmentVariableIsSet(kReloginVar)) {
            // The same operator to the same file: the log stays open.
            sessiontest::ExpectLogin(ui, QString());
            ASSERT_TRUE(app->OpenDataFileSession(QString()));
        }
    }
    int commits = 0;
    if (qEnvironmentVariable(kMomentVar) == QLatin1String("entry")) {
        SetStatementHook([](const QString& sql) {
            if (sql.startsWith(QLatin1String("Insert Into LxLog("))) {
                std::raise(SIGKILL);
            }
        });
    } else {
        SetCommitHook([&](const QString&) {
            if (++commits == 2) {
                std::raise(SIGKILL);
            }
        });
    }
    write->write(app->GetYearDatabase());
    ADD_FAILURE() << "the write was not cut off: " << commits << " files committed in one transaction";
}

class LoggedWriteKill : public producttest::ProductFixture {
protected:
    LoggedWriteKill() : ProductFixture(QStringLiteral("日志单位"), true) {}
};

TEST_F(LoggedWriteKill, AChangeAndItsLogEntryAreBothThereOrBothAbsentAfterAKillBetweenTheirCommits)
{
    struct Case {
        const char* write;
        const char* moment;
        bool relogin;
    };
    const Case cases[] = {
        {"closing", "entry", false},  {"closing", "commit", false}, {"operator", "entry", false},
        {"operator", "commit", false}, {"account", "entry", false},  {"closing", "commit", true},
        {"operator", "commit", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString trace = QString::fromLatin1(c.write) + QStringLiteral(", ") + QString::fromLatin1(c.moment) +
                              (c.relogin ? QStringLiteral(", logged in again") : QString());
        SCOPED_TRACE(trace.toStdString());
        const LoggedWrite* write = FindWrite(QString::fromLatin1(c.write));
        ASSERT_TRUE(write);
        const QString file = QFileInfo(yearFile).absolutePath() + QStringLiteral("-%1/2016.qkd").arg(++n);
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(QFile::copy(yearFile, file));

        QMap<QString, QString> env{{QString::fromLatin1(kFileVar), file},
                                   {QString::fromLatin1(kWriteVar), QString::fromLatin1(c.write)},
                                   {QString::fromLatin1(kMomentVar), QString::fromLatin1(c.moment)}};
        if (c.relogin) {
            env.insert(QString::fromLatin1(kReloginVar), QStringLiteral("1"));
        }
        lxtest::ChildTest child(QStringLiteral("LoggedWriteChild.DISABLED_WriteAndDieBetweenTheCommits"), env);
        EXPECT_TRUE(child.Killed()) << child.Output();

        // The program started again on the file.
        fw::App::SetCommandLineArguments(QStringList{file});
        std::unique_ptr<CLxProductApp> app = MakeProductApp(QStringLiteral("qkd"));
        {
            lxtest::UiScript ui;
            sessiontest::ExpectLogin(ui, QString(), QStringLiteral("102"));
            ASSERT_TRUE(app->InitInstance());
        }
        const bool changed = SelectLong(app->GetYearDatabase(), QString::fromLatin1(write->changed)) == 1;
        int entries = 0;
        for (const auto& entry : lxtest::LogEntries(*app)) {
            entries += entry.second == QString::fromUtf8(write->entry) ? 1 : 0;
        }
        EXPECT_EQ(entries, changed ? 1 : 0) << (changed ? "stored without its entry" : "an entry without its change");
        producttest::CloseRunningProduct(app, dynamic_cast<CLxMainFrm*>(app->GetMainWnd()));
    }
}

} // namespace
