// The login's settlement writes the entries the year file keeps for the log
// (those of a session of this log, and those of task 0 that the session
// which made the file kept) and then empties the year file's list: two
// commits, the log's first. The program killed at each moment of either
// commit, the next login leaves every kept entry in the log exactly once,
// also when it starts on a copy of the folder taken right after the kill.
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/SystemFolders.h"
#include "core/TableDeclaration.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxLog.h"
#include "shell/CLxMainFrm.h"
#include "tests/common/CommitKills.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/LogEntries.h"
#include "tests/shell/SessionTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

const char* const kSettleRegistryVar = "LX_SETTLE_REGISTRY";
const char* const kSettleProgramVar = "LX_SETTLE_PROGRAM";

// Enough kept entries that the settlement's commits are the login's longest.
constexpr int kKeptOfEachTask = 120;

QString KeptText(int task, int n)
{
    return QStringLiteral("任务%1的第%2条记录：").arg(task).arg(n) + QString(60, QChar(0x8D26));
}

// The login in a program of its own: the year file on the command line,
// operator 101 and OK in the dialog.
TEST(LogSettlementKillChild, DISABLED_LogsIn)
{
    lxtest::FollowedCommits followed;
    RegistryStore::SetFilePath(qEnvironmentVariable(kSettleRegistryVar));
    fw::App::SetProgramPath(qEnvironmentVariable(kSettleProgramVar));
    const QString year = QFileInfo(followed.File()).absolutePath() + QStringLiteral("/2016.qkd");
    fw::App::SetCommandLineArguments(QStringList{year});
    lxtest::UiScript ui;
    ExpectLogin(ui, QString(), QStringLiteral("101"));
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
}

class LogSettlementKill : public OwnInstallationTest {
protected:
    LogSettlementKill() : OwnInstallationTest(QStringLiteral("单位S-")) {}

    // Logs in to the year file as 101 and back out; with check, the log's
    // entries are handed to it while the session runs.
    void LogInOnce(const QString& year, const std::function<void(CLxApp&)>& check = {})
    {
        fw::App::SetCommandLineArguments(QStringList{year});
        TestApp app;
        {
            lxtest::UiScript ui;
            ExpectLogin(ui, QString(), QStringLiteral("101"));
            ASSERT_TRUE(app.InitInstance());
        }
        if (check) {
            check(app);
        }
        app.GetMainWnd()->close();
        app.ExitInstance();
        fw::App::SetCommandLineArguments(std::nullopt);
    }
};

TEST_F(LogSettlementKill, EveryKeptEntryReachesTheLogOnceWhereverTheSettlementIsKilled)
{
    // A first login makes the log and what the file lacks, so that the
    // next one writes little but its settlement.
    LogInOnce(file);
    QStringList kept;
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, file));
        RunInTransaction(&db, [&] {
            for (int n = 1; n <= kKeptOfEachTask; ++n) {
                for (const int task : {0, 1}) {
                    const QString text = KeptText(task, n);
                    db.Execute(CLxLog::OwedTable().InsertSql(), dbFailOnError,
                               {task, QStringLiteral("管理员(101)"), QStringLiteral("20160105080000"), 5, text});
                    kept << text;
                }
            }
        });
    }
    const QString made = lxtest::CopyFolder(folder, QStringLiteral("settle-made"));

    const lxtest::ProgramWork login{QStringLiteral("LogSettlementKillChild.DISABLED_LogsIn"),
                                    {{QString::fromLatin1(kSettleRegistryVar), RegistryStore::FilePath()},
                                     {QString::fromLatin1(kSettleProgramVar), programPath}}};
    const auto check = [&](const QString& opened, bool) {
        const QString year = QFileInfo(opened).absolutePath() + QStringLiteral("/2016.qkd");
        LogInOnce(year, [&](CLxApp& app) {
            QHash<QString, int> times;
            for (const auto& entry : lxtest::LogEntries(app)) {
                ++times[entry.second];
            }
            QStringList notOnce;
            for (const QString& text : kept) {
                if (times.value(text) != 1) {
                    notOnce << QStringLiteral("%1 ×%2").arg(text.left(12)).arg(times.value(text));
                }
            }
            EXPECT_EQ(notOnce, QStringList());
            EXPECT_EQ(CLxLog::OwedTable().Count(app.GetYearDatabase(), Condition()), 0);
        });
    };
    for (const QString& name : {QStringLiteral("2016_qkd.slg"), QStringLiteral("2016.qkd")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_GE(lxtest::KillAtEachMoment(made, folder + QLatin1Char('/') + name, login, check), 5);
    }
}

} // namespace
