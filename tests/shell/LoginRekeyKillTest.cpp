// The login that gives a year file without password the standard one (its
// re-key writes every page again under the new key), the program killed at
// each moment of the re-key's commit: the year file opens as the login
// opens it, sound, with every row, without password or with the standard
// one; so does a copy of the folder taken right after the kill. The next
// login's first step reads it.
#include "core/DatabaseAccess.h"
#include "core/SystemFolders.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/jet/JetConnection.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "tests/common/CommitKills.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/SessionTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

constexpr int kRows = 1500;

const char* const kRegistryVar = "LX_REKEY_REGISTRY";
const char* const kProgramVar = "LX_REKEY_PROGRAM";

// The login in a program of its own: the year file named on the command
// line, operator 101 and OK in the dialog.
TEST(LoginRekeyKillChild, DISABLED_LogsIn)
{
    lxtest::FollowedCommits followed;
    RegistryStore::SetFilePath(qEnvironmentVariable(kRegistryVar));
    fw::App::SetProgramPath(qEnvironmentVariable(kProgramVar));
    fw::App::SetCommandLineArguments(QStringList{followed.File()});
    lxtest::UiScript ui;
    ExpectLogin(ui, QString(), QStringLiteral("101"));
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetOperEnv().GetFilePath(), followed.File());
}

class LoginRekeyKill : public OwnInstallationTest {
protected:
    LoginRekeyKill() : OwnInstallationTest(QStringLiteral("单位R-")) {}

    static QStringList BulkRows(CDaoDatabase& db) { return NumberedRows(db, QStringLiteral("Kx")); }
};

TEST_F(LoginRekeyKill, ARekeyAtLoginKilledAtAnyMomentLeavesTheFileWithEveryRowUnderOneKey)
{
    QStringList rows;
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, file));
        WriteNumberedRows(db, QStringLiteral("Kx"), kRows);
        rows = BulkRows(db);
        ASSERT_EQ(rows.size(), kRows);
        db.Close();
        // A file of an earlier version: no password.
        ASSERT_TRUE(OpenDatabaseExclusive(&db, file));
        ASSERT_TRUE(ChangeDatabasePassword(&db, StandardPasswordText(), QString()));
    }
    const QString made = lxtest::CopyFolder(folder, QStringLiteral("rekey-made"));

    // The login paints its windows: it runs in a program of its own.
    const lxtest::ProgramWork login{QStringLiteral("LoginRekeyKillChild.DISABLED_LogsIn"),
                                    {{QString::fromLatin1(kRegistryVar), RegistryStore::FilePath()},
                                     {QString::fromLatin1(kProgramVar), programPath}}};
    TestApp app;
    const auto check = [&](const QString& opened, bool ended) {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, opened));
        EXPECT_EQ(db.Connection()->IntegrityProblems(), QStringList());
        EXPECT_EQ(BulkRows(db), rows);
        EXPECT_EQ(db.HasPassword(StandardPasswordText()), ended);
        db.Close();
        lxtest::ExpectNoJournalBeside(opened);
        // The login's step that opens the chosen file for its operator.
        COperEnv& env = app.GetOperEnv();
        EXPECT_TRUE(env.Open(opened, QStringLiteral("101"), false, QStringLiteral("qkd")));
        env.Close();
    };
    EXPECT_GE(lxtest::KillAtEachMoment(made, file, login, check), 5);
}

} // namespace
