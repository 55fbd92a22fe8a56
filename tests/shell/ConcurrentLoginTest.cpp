// Two users at one year file at the same moment: while the first one's
// login holds the file alone (as its re-key does), the second one's OK
// waits for it under the wait notice and then lists the operators. A
// second program that starts while the first one makes the settings file
// or the year's log file waits for it; one that finds the log held alone
// for longer says so and shows the login again.
#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/ProcessExit.h"
#include "platform/fw/Dialog.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/LockWait.h"
#include "resources/ProgramResources.h"
#include "tests/common/TestEnv.h"
#include "tests/common/ChildTest.h"
#include "tests/shell/SessionTestSupport.h"
#include "tests/shell/TestApp.h"
#include "shell/CLxLog.h"

#include <QApplication>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

const char* const kFileVar = "LX_HELD_FILE";
const char* const kGoVar = "LX_HELD_GO";
const char* const kKindVar = "LX_MADE_KIND";
// Set: the other program finishes once this one has tried its file.
const char* const kUntilTriedVar = "LX_HELD_UNTIL_TRIED";

// The other user's login: the file held alone until the parent says, then
// let go.
TEST(ConcurrentLoginChild, DISABLED_HoldTheFileAlone)
{
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabaseExclusive(&db, qEnvironmentVariable(kFileVar)));
    lxtest::TellParent("held");
    ASSERT_TRUE(lxtest::WaitForGo(qEnvironmentVariable(kGoVar)));
    db.Close();
}

// The other program in the middle of making a file it holds alone: the
// settings file or a year's log, finished once the parent says or, when
// told so, once the parent has tried the file.
TEST(ConcurrentLoginChild, DISABLED_MakeTheFileHoldingItAlone)
{
    const QString path = qEnvironmentVariable(kFileVar);
    const bool log = qEnvironmentVariable(kKindVar) == QLatin1String("log");
    CDaoDatabase db;
    ASSERT_TRUE(log ? CreateDatabase(&db, path) : CreateUnprotectedDatabase(&db, path));
    lxtest::OpenWatch tried(path);
    lxtest::TellParent("held");
    if (qEnvironmentVariableIsSet(kUntilTriedVar)) {
        ASSERT_TRUE(tried.Wait());
    } else {
        ASSERT_TRUE(lxtest::WaitForGo(qEnvironmentVariable(kGoVar)));
    }
    if (log) {
        CLxLog::CreateLogTables(&db);
    } else {
        ParamRec::CreateTable(&db);
    }
    db.Close();
}

struct ProcessEnded {
    int code;
};

// Ends no process: throws instead, so that the test sees an exit.
class ThrowingExit : public fw::ProcessExitHost {
public:
    void Exit(int code) override { throw ProcessEnded{code}; }
};

bool WaitNoticeShown()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<fw::Dialog*>(w);
        if (dialog && dialog->GetTemplateId() == IDD_WAIT && dialog->isVisible()) {
            return true;
        }
    }
    return false;
}

class ConcurrentLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("concurrent"));
        RegistryStore::SetFilePath(root + QStringLiteral(".reg"));
        RegisterProgramResources();
        app.SetIdentity();
        app.CreateDataTypes();
        file = root + QStringLiteral("/单位A/2016.qkd");
        go = root + QStringLiteral("/go");
        MakeYearFile(app, file, 2016);
        QDir().mkpath(root + QStringLiteral("/bin"));
        fw::App::SetProgramPath(root + QStringLiteral("/bin/quorel"));
        fw::SetProcessExitHost(&exitHost);
    }
    void TearDown() override
    {
        app.GetLogDatabase().Close();
        fw::SetProcessExitHost(nullptr);
        fw::App::SetProgramPath(QString());
        SetLockWaitLimit(oldLimit);
        RegistryStore::SetFilePath(QString());
        QDir::setCurrent(QDir::tempPath());
    }

    QString LogPath() const { return root + QStringLiteral("/单位A/2016_qkd.slg"); }
    // The other program, holding the file alone until it is told to go.
    lxtest::ChildTest HoldAlone(const QString& path)
    {
        return lxtest::ChildTest(QStringLiteral("ConcurrentLoginChild.DISABLED_HoldTheFileAlone"),
                                 {{kFileVar, path}, {kGoVar, go}});
    }
    lxtest::ChildTest Make(const QString& path, const QString& kind, bool untilTried = false)
    {
        QMap<QString, QString> env{{kFileVar, path}, {kKindVar, kind}, {kGoVar, go}};
        if (untilTried) {
            env.insert(kUntilTriedVar, QStringLiteral("1"));
        }
        return lxtest::ChildTest(QStringLiteral("ConcurrentLoginChild.DISABLED_MakeTheFileHoldingItAlone"), env);
    }
    // Once this program shows that it waits, the other one goes on.
    void GoWhenTheWaitIsShown()
    {
        QObject::connect(&watch, &QTimer::timeout, [this] {
            if (!noticeSeen && WaitNoticeShown()) {
                noticeSeen = true;
                lxtest::Go(go);
            }
        });
        watch.start(5);
    }

    // The login of a second program on the year file: the dialog proposes
    // it and the operator presses OK.
    static void ExpectLogin(lxtest::UiScript& ui)
    {
        ui.ExpectDialog(IDD_LOGIN, [](QDialog& d) {
            ASSERT_EQ(OperatorCombo(d)->count(), 2);
            Click(d, fw::IDOK);
        });
    }

    // The session on the year file: 1 opened, 0 refused, -1 the program
    // ended (as it must not).
    int LoginWithoutEnding()
    {
        try {
            return app.OpenDataFileSession(file) ? 1 : 0;
        } catch (const ProcessEnded& ended) {
            ADD_FAILURE() << "the program ended with " << ended.code;
            return -1;
        }
    }

    TestApp app;
    QString root;
    QString file;
    QString go;
    QTimer watch;
    bool noticeSeen = false;
    const int oldLimit = LockWaitLimit();
    ThrowingExit exitHost;
};

TEST_F(ConcurrentLogin, TheSecondLoginWaitsForTheFirstAndListsTheOperators)
{
    lxtest::ChildTest other = HoldAlone(file);
    ASSERT_TRUE(other.WaitForLine("held")) << other.Output();
    GoWhenTheWaitIsShown();

    lxtest::UiScript ui;
    LoginDialog dlg(QString(), file, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        // Proposing the file waits for nobody; OK does.
        QComboBox* combo = OperatorCombo(d);
        EXPECT_EQ(combo->count(), 0);
        Click(d, fw::IDOK);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->currentText(), QStringLiteral("102 ×××"));
        Click(d, fw::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.GetOperatorNo(), QStringLiteral("102"));
    EXPECT_TRUE(noticeSeen);
    EXPECT_FALSE(WaitNoticeShown());
    EXPECT_TRUE(other.Passed()) << other.Output();
}

// The other user holds the file for longer than this login waits: OK is
// refused, and says why.
TEST_F(ConcurrentLogin, ALoginRefusedAfterTheWaitIsToldTheFileIsInUse)
{
    SetLockWaitLimit(400);
    lxtest::ChildTest other = HoldAlone(file);
    ASSERT_TRUE(other.WaitForLine("held")) << other.Output();

    lxtest::UiScript ui;
    LoginDialog dlg(QString(), file, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        EXPECT_EQ(OperatorCombo(d)->count(), 0);
        EXPECT_TRUE(ui.Messages().isEmpty());
        Click(d, fw::IDOK);
        EXPECT_EQ(OperatorCombo(d)->count(), 0);
        d.reject();
    });
    ui.ExpectMessage(fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    const QStringList shown = ui.Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("无法打开此文件！"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("文件正在使用中"))) << shown[0].toStdString();
    lxtest::Go(go);
    EXPECT_TRUE(other.Passed()) << other.Output();
}

// Two programs started at once on a new machine: the other one is making
// the settings file.
TEST_F(ConcurrentLogin, AProgramStartingWhileAnotherMakesTheSettingsFileWaitsForIt)
{
    const QString settings = sessiontest::SettingsFile();
    QDir().mkpath(QFileInfo(settings).absolutePath());
    lxtest::ChildTest other = Make(settings, QStringLiteral("settings"), true);
    ASSERT_TRUE(other.WaitForLine("held")) << other.Output();

    lxtest::UiScript ui;
    EXPECT_TRUE(app.OpenSettingsDatabase());
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(app.IsLogOn());
    EXPECT_TRUE(other.Passed()) << other.Output();
}

// Two users log into one year file for the first time at once: the other
// one is making the year's log file.
TEST_F(ConcurrentLogin, ALoginWhileAnotherProgramMakesTheLogFileWaitsForIt)
{
    ASSERT_TRUE(app.OpenSettingsDatabase());
    lxtest::ChildTest other = Make(LogPath(), QStringLiteral("log"), true);
    ASSERT_TRUE(other.WaitForLine("held")) << other.Output();

    lxtest::UiScript ui;
    ExpectLogin(ui);
    EXPECT_EQ(LoginWithoutEnding(), 1);
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(app.GetLogDatabase().IsOpen());
    EXPECT_EQ(SelectLong(&app.GetLogDatabase(), QStringLiteral("Select Count(*) From LxLog Where nTaskID=0")), 1);
    EXPECT_TRUE(other.Passed()) << other.Output();
}

// The other program holds the log file alone for longer than a login
// waits: the login says the file is in use and is shown again.
TEST_F(ConcurrentLogin, ALoginWhoseLogFileStaysInUseSaysSoAndShowsTheLoginAgain)
{
    ASSERT_TRUE(app.OpenSettingsDatabase());
    SetLockWaitLimit(400);
    lxtest::ChildTest other = Make(LogPath(), QStringLiteral("log"));
    ASSERT_TRUE(other.WaitForLine("held")) << other.Output();

    lxtest::UiScript ui;
    ExpectLogin(ui);
    ui.ExpectMessage(fw::IDOK);
    ui.ExpectDialog(IDD_LOGIN, [](QDialog& d) {
        // The same file is proposed again.
        QString selected;
        EXPECT_TRUE(Tree(d)->GetSelectedFile(selected));
        d.reject();
    });
    EXPECT_EQ(LoginWithoutEnding(), 0);
    const QStringList shown = ui.Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("文件正在使用中"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(LogPath())) << shown[0].toStdString();
    EXPECT_FALSE(app.GetOperEnv().IsDatabaseOpen());
    lxtest::Go(go);
    EXPECT_TRUE(other.Passed()) << other.Output();
}

// Between the dialog's check and the session's open another program takes
// the year file alone (its re-key) for longer than the session waits.
TEST_F(ConcurrentLogin, AYearFileTakenAloneAfterTheDialogIsToldAndTheLoginShownAgain)
{
    ASSERT_TRUE(app.OpenSettingsDatabase());
    SetLockWaitLimit(400);
    std::optional<lxtest::ChildTest> other;
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        ASSERT_EQ(OperatorCombo(d)->count(), 2);
        Click(d, fw::IDOK);
        ASSERT_FALSE(d.isVisible());
        other.emplace(QStringLiteral("ConcurrentLoginChild.DISABLED_HoldTheFileAlone"),
                      QMap<QString, QString>{{kFileVar, file}, {kGoVar, go}});
        ASSERT_TRUE(other->WaitForLine("held")) << other->Output();
    });
    ui.ExpectMessage(fw::IDOK);
    // The dialog, shown again, lists nobody while the file is held, and
    // says nothing more until OK.
    ui.ExpectDialog(IDD_LOGIN, [](QDialog& d) {
        EXPECT_EQ(OperatorCombo(d)->count(), 0);
        d.reject();
    });
    EXPECT_EQ(LoginWithoutEnding(), 0);
    const QStringList shown = ui.Messages();
    ASSERT_EQ(shown.size(), 1);
    for (const QString& text : shown) {
        EXPECT_TRUE(text.contains(QStringLiteral("文件正在使用中"))) << text.toStdString();
    }
    EXPECT_FALSE(app.GetOperEnv().IsDatabaseOpen());
    ASSERT_TRUE(other);
    lxtest::Go(go);
    EXPECT_TRUE(other->Passed()) << other->Output();
}

} // namespace
