// Two users at one year file at the same moment: while the first one's
// login holds the file alone (as its re-key does), the second one's login
// waits for it under the wait notice and then lists the operators.
#include "platform/RegistryStore.h"
#include "platform/fw/Dialog.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/LockWait.h"
#include "resources/ProgramResources.h"
#include "tests/common/TestEnv.h"
#include "tests/common/ChildTest.h"
#include "tests/shell/SessionTestSupport.h"
#include "tests/shell/TestApp.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

const char* const kFileVar = "LX_HELD_FILE";
const char* const kHoldVar = "LX_HOLD_MS";

// The other user's login: the file held alone for a while, then let go.
TEST(ConcurrentLoginChild, DISABLED_HoldTheFileAlone)
{
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabaseExclusive(&db, qEnvironmentVariable(kFileVar)));
    lxtest::TellParent("held");
    QThread::msleep(qEnvironmentVariableIntValue(kHoldVar));
    db.Close();
}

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
        MakeYearFile(app, file, 2016);
    }
    void TearDown() override
    {
        SetLockWaitLimit(oldLimit);
        RegistryStore::SetFilePath(QString());
        QDir::setCurrent(QDir::tempPath());
    }

    TestApp app;
    QString root;
    QString file;
    const int oldLimit = LockWaitLimit();
};

TEST_F(ConcurrentLogin, TheSecondLoginWaitsForTheFirstAndListsTheOperators)
{
    lxtest::ChildTest other(QStringLiteral("ConcurrentLoginChild.DISABLED_HoldTheFileAlone"),
                            {{kFileVar, file}, {kHoldVar, QStringLiteral("2500")}});
    ASSERT_TRUE(other.WaitForLine("held")) << other.Output();

    bool noticeSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { noticeSeen = noticeSeen || WaitNoticeShown(); });
    watch.start(20);

    lxtest::UiScript ui;
    LoginDialog dlg(QString(), file, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        QComboBox* combo = OperatorCombo(d);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(1), QStringLiteral("102 ×××"));
        Click(d, fw::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.GetOperatorNo(), QStringLiteral("102"));
    EXPECT_TRUE(noticeSeen);
    EXPECT_FALSE(WaitNoticeShown());
    EXPECT_TRUE(other.Passed()) << other.Output();
}

// The other user holds the file for longer than this login waits: the
// login is refused, and says why instead of showing an empty list.
TEST_F(ConcurrentLogin, ALoginRefusedAfterTheWaitIsToldTheFileIsInUse)
{
    SetLockWaitLimit(400);
    lxtest::ChildTest other(QStringLiteral("ConcurrentLoginChild.DISABLED_HoldTheFileAlone"),
                            {{kFileVar, file}, {kHoldVar, QStringLiteral("4000")}});
    ASSERT_TRUE(other.WaitForLine("held")) << other.Output();

    lxtest::UiScript ui;
    LoginDialog dlg(QString(), file, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        EXPECT_EQ(OperatorCombo(d)->count(), 0);
        d.reject();
    });
    ui.ExpectMessage(fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    const QStringList shown = ui.Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("无法打开此文件！"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("file already in use"))) << shown[0].toStdString();
    EXPECT_TRUE(other.Passed()) << other.Output();
}

} // namespace
