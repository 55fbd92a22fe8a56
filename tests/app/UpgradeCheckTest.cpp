#include "app/CLxqkApp.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/SystemFolders.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "tests/common/OldTableShapes.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The product logging in again and again on one year file of its own.
class UpgradeChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("upgradecheck"));
        QDir().mkpath(root + QStringLiteral("/bin"));
        fw::App::SetProgramPath(root + QStringLiteral("/bin/quorel"));
        fw::App::SetCommandLineArguments(QStringList());
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        yearFile = DefaultDataFolder() + QStringLiteral("/升级单位-") + QFileInfo(root).fileName() +
                   QStringLiteral("/2016.qkd");
        sessiontest::MakeYearFile(yearFile, 2016);
    }
    void TearDown() override
    {
        fw::App::SetProgramPath(QString());
        fw::App::SetCommandLineArguments(std::nullopt);
        RegistryStore::SetFilePath(QString());
    }

    bool Login(CLxqkApp& app)
    {
        lxtest::UiScript ui;
        sessiontest::ExpectLogin(ui, yearFile);
        if (!app.GetOperEnv().IsDatabaseOpen()) {
            return app.InitInstance();
        }
        app.GetOperEnv().Close();
        return app.OpenDataFileSession(QString());
    }

    // Runs the statement on the session's file as another program would.
    void Execute(CLxqkApp& app, const QString& sql) { app.GetOperEnv().GetDatabase()->Execute(sql); }

    QStringList Rows(CLxqkApp& app, const QString& sql, int columns)
    {
        return lxtest::Rows(app.GetOperEnv().GetDatabase(), sql, columns);
    }

    QString root;
    QString yearFile;
};

TEST_F(UpgradeChecks, RunUntilTheFileIsAsThisBuildLeftItAndAgainAfterAnyDefinitionChangeOrAnotherBuild)
{
    CLxqkApp app;
    // The file made by another program, its tables upgraded by the first
    // logins; from the third on, nothing is left to check.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Login(app)) << i;
    }
    const auto marks = [&app] {
        return lxtest::ParamTexts(app.GetOperEnv().GetDatabase(), lxtest::ParamsOf(ParamCode::VersionStamp) &&
                                  Condition::Greater(QStringLiteral("CSN"), 10),
                                  [](const ParamRec& r) { return QString::number(r.CsN); });
    };
    EXPECT_EQ(marks(), (QStringList{"11", "12", "13"}));

    // A count stored as older releases kept it: a login of this build on the
    // file as it left it does no upgrade work, and so leaves it.
    Execute(app, QStringLiteral("INSERT INTO bbInfo(nNo,sNa,nRowNum,nColNum) VALUES(990,'旧表',5,6)"));
    const QString counts = QStringLiteral("SELECT CStr(nRowNum)+','+CStr(nColNum) FROM bbInfo WHERE nNo=990");
    ASSERT_TRUE(Login(app));
    EXPECT_EQ(Rows(app, counts, 1), QStringList{"5,6"});

    // A table made by anyone changes the definitions: the checks run again
    // and the ledger drops the table of the old layout.
    lxtest::oldshape::MakerAccounts().Create(app.GetOperEnv().GetDatabase());
    ASSERT_TRUE(Login(app));
    EXPECT_FALSE(TableExists(app.GetOperEnv().GetDatabase(), QStringLiteral("PzMakerKno")));

    // Another build opened the file since (its name in the stamp): every
    // check runs, the counts are made negative again.
    {
        ParamRec params(app.GetOperEnv().GetDatabase());
        params.Delete(ParamCode::VersionStamp, ParamCode::WriterNumber);
        ParamRec writer;
        writer.Set(ParamCode::VersionStamp, ParamCode::WriterNumber, QString(),
                   QStringLiteral("Quorel预算外资金管理财务软件（A4.6.40版）"));
        params.Insert(writer);
    }
    ASSERT_TRUE(Login(app));
    EXPECT_EQ(Rows(app, counts, 1), QStringList{"-5,-6"});
    // And the file carries this build's name again.
    EXPECT_EQ(sessiontest::Stamp(yearFile, 2), QStringLiteral("Quorel预算外资金管理财务软件（A4.6.48版）"));

    app.GetMainWnd()->close();
    EXPECT_EQ(app.ExitInstance(), 0);
}

} // namespace
