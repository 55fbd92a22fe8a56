/*
 * Drives the login's way to a new year file with scripted input and checks where the file lands
 * and what the login shows afterwards. The expected dialogs and message boxes are queued on a
 * UiScript first, because the dialogs are modal and their handlers run inside them. The dialogs
 * nest: a click on IDC_LOGIN_NEW returns after the new-year dialog has closed, so the lines after
 * that click see its outcome. The queue therefore follows the order of opening, not of closing.
 */
#include "core/SystemFolders.h"
#include "platform/RegistryStore.h"
#include "shell/COperEnv.h"
#include "shell/NewYearFileDialog.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/SessionTestSupport.h"
#include "ui/FolderBrowseDialog.h"
#include "ui/ShellFolderTree.h"

#include <QLineEdit>

namespace {

class LoginNewYearFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry file is redirected before the application sets its identity and creates its
        // modules, so that these steps work on this test's own settings.
        root = lxtest::MakeTempDir(QStringLiteral("login-new"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
    }
    // The path is static state that would outlive the test and keep later code on this test's
    // file.
    void TearDown() override { RegistryStore::SetFilePath(QString()); }

    QString root;
    TestApp app;
};

TEST_F(LoginNewYearFile, ANewAccountSetAndItsFirstYearOpenInTheSession)
{
    // A folder no account set uses yet, typed without its final separator.
    const QString typed = DefaultDataFolder() + QStringLiteral("/新账套-") + QFileInfo(root).fileName();
    // The expected path has the separator that the typed folder lacks, between the folder and
    // 2016.qkd.
    const QString made = typed + QStringLiteral("/2016.qkd");
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        sessiontest::Click(d, IDC_LOGIN_NEW);
        // The login shows the new file, with the administrator chosen.
        QString selected;
        // A failed ASSERT here leaves this handler, not the test body, which goes on.
        ASSERT_TRUE(sessiontest::Tree(d)->GetSelectedFile(selected));
        EXPECT_EQ(selected, made);
        // The space after 101 ends the number, so that a longer number beginning with 101 would
        // not match.
        EXPECT_TRUE(sessiontest::OperatorCombo(d)->currentText().startsWith(QStringLiteral("101 ")));
        sessiontest::Click(d, fw::IDOK);
    });
    ui.ExpectDialog(IDD_NEW_YEAR_FILE, [&](QDialog& d) {
        qobject_cast<QLineEdit*>(fw::FindControl(&d, NewYearFileDialog::IDC_FOLDER))->setText(typed);
        qobject_cast<QLineEdit*>(fw::FindControl(&d, NewYearFileDialog::IDC_YEAR))->setText(QStringLiteral("2016"));
        sessiontest::Click(d, NewYearFileDialog::IDC_NEW);
        // The dialog stays open after making a file; closing it by reject does not undo the file.
        d.reject();
    });
    // The question quotes the folder as typed, without a separator at its end.
    ui.ExpectMessage(QStringLiteral("真的要在：\n%1\n位置下建立2016年的数据文件吗？").arg(typed), fw::IDYES);
    ui.ExpectMessage(QStringLiteral("年度文件“%1” 创建成功！").arg(made), fw::IDOK);

    ASSERT_TRUE(app.OpenDataFileSession(QString()));
    COperEnv& env = app.GetOperEnv();
    EXPECT_EQ(env.GetFilePath(), made);
    EXPECT_EQ(env.GetOperatorNo(), QStringLiteral("101"));
    EXPECT_EQ(env.GetYear(), 2016);
    EXPECT_EQ(env.GetUnitName(), QStringLiteral("××单位"));
    EXPECT_TRUE(app.HasRightCode(QStringLiteral("0001")));
    ASSERT_TRUE(app.GetYearDatabase());
    EXPECT_EQ(lxtest::ParamCount(app.GetYearDatabase(), lxtest::ParamsOf(4)), 13);
}

TEST_F(LoginNewYearFile, AFolderTypedAsAPlainNameLiesUnderTheDataRoot)
{
    // Typed as a user names a second unit: no folder, just the name.
    const QString name = QStringLiteral("第二单位-") + QFileInfo(root).fileName();
    const QString dataRoot = DefaultDataFolder();
    const QString made = dataRoot + QLatin1Char('/') + name + QStringLiteral("/2016.qkd");
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        sessiontest::Click(d, IDC_LOGIN_NEW);
        // The login keeps its root and shows the new file in it.
        EXPECT_EQ(sessiontest::Tree(d)->RootText(), dataRoot);
        QString selected;
        ASSERT_TRUE(sessiontest::Tree(d)->GetSelectedFile(selected));
        EXPECT_EQ(selected, made);
        d.reject();
    });
    ui.ExpectDialog(IDD_NEW_YEAR_FILE, [&](QDialog& d) {
        qobject_cast<QLineEdit*>(fw::FindControl(&d, NewYearFileDialog::IDC_FOLDER))->setText(name);
        qobject_cast<QLineEdit*>(fw::FindControl(&d, NewYearFileDialog::IDC_YEAR))->setText(QStringLiteral("2016"));
        sessiontest::Click(d, NewYearFileDialog::IDC_NEW);
        d.reject();
    });
    ui.ExpectMessage(QStringLiteral("真的要在：\n%1\n位置下建立2016年的数据文件吗？").arg(dataRoot + QLatin1Char('/') + name),
                     fw::IDYES);
    ui.ExpectMessage(QStringLiteral("年度文件“%1” 创建成功！").arg(made), fw::IDOK);

    // The login was cancelled, so no session opens, yet the file made on the way stays on disk.
    EXPECT_FALSE(app.OpenDataFileSession(QString()));
    EXPECT_TRUE(QFileInfo(made).isFile());
    // A bare name must not be taken as a folder directly under the file system's root.
    EXPECT_FALSE(QFileInfo::exists(QLatin1Char('/') + name));
}

// The first account set on a machine: the data root is not made yet. The
// folder chooser of the new file opens there, made for it, not at "/".
TEST_F(LoginNewYearFile, TheFolderChooserOfAFirstAccountSetOpensAtTheDataRootMadeForIt)
{
    // Two levels are missing here, so making the data root means making its parent as well.
    const QString dataRoot = root + QStringLiteral("/新机器/Quorel数据");
    ASSERT_FALSE(QFileInfo::exists(dataRoot));
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        sessiontest::Click(d, IDC_LOGIN_NEW);
        d.reject();
    });
    ui.ExpectDialog(IDD_NEW_YEAR_FILE, [&](QDialog& d) {
        sessiontest::Click(d, NewYearFileDialog::IDC_BROWSE);
        d.reject();
    });
    ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
        auto& chooser = static_cast<FolderBrowseDialog&>(d);
        // Checked while the chooser is still open: the folder exists before anything has been
        // chosen or confirmed.
        EXPECT_TRUE(QFileInfo(dataRoot).isDir());
        EXPECT_EQ(qobject_cast<QLineEdit*>(fw::FindControl(&d, FolderBrowseDialog::IDC_FOLDER))->text(), dataRoot);
        ASSERT_TRUE(chooser.Tree()->currentItem());
        EXPECT_EQ(ShellFolderTree::PathOf(chooser.Tree()->currentItem()), dataRoot);
        d.reject();
    });
    // The dialog is built directly to hand it a data root inside the test's folder instead of
    // DefaultDataFolder().
    LoginDialog login(QString(), QString(), dataRoot);
    EXPECT_EQ(login.DoModal(), fw::IDCANCEL);
    EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join(QLatin1Char('\n')).toStdString();
}

} // namespace
