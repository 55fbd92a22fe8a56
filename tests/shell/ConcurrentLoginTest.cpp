// Two users at one year file at the same moment: while the first one's
// login holds the file alone (as its re-key does), the second one's login
// waits for it under the wait notice and then lists the operators.
#include "platform/RegistryStore.h"
#include "platform/fw/Dialog.h"
#include "platform/jet/CDaoDatabase.h"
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
        RegistryStore::SetFilePath(QString());
        QDir::setCurrent(QDir::tempPath());
    }

    TestApp app;
    QString root;
    QString file;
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

} // namespace
