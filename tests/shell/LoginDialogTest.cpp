/*
 * Runs the login dialog modally against real year files in temporary folders and checks its tree,
 * operator list, password field, messages and results. A test constructs the dialog with a
 * remembered operator, a file and a root, then queues in a UiScript the code to run inside each
 * dialog and the answer to each message box. Nothing queued happens until DoModal, so the
 * expectations must stand before it; the getters are read once it returns. Inside the handler a
 * refused OK shows as a dialog still visible, and the handler must then reject it or press OK
 * again so that DoModal can end. The tests about files in use hold the year file through a second
 * connection or a child program, and shorten or lengthen the shared lock wait limit meanwhile.
 */
#include "core/ParamCodes.h"
#include "platform/RegistryStore.h"
#include "platform/fw/Dialog.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/jet/LockWait.h"
#include "resources/ProgramResources.h"
#include "tests/common/ChildTest.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/shell/SessionTestSupport.h"
#include "shell/DataSetSearchDialog.h"
#include "ui/FolderBrowseDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

const QString kBs = QString(QChar(0x08));

// Gives each test a fresh root holding one account set with the single year file 2016. The tree
// listings the tests expect start from that, so another file made here would have to be added to
// them.
class Login : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("root"));
        // The registry file takes the root's path with .reg added, so it lies beside the root
        // folder and not among the folders that the tree shows.
        RegistryStore::SetFilePath(root + QStringLiteral(".reg"));
        RegisterProgramResources();
        app.SetIdentity();
        app.CreateDataTypes();
        file = root + QStringLiteral("/单位A/2016.qkd");
        MakeYearFile(app, file, 2016);
    }
    void TearDown() override
    {
        // The store's path is static and outlives the fixture; it is reset so that the next test
        // does not go on with this one's registry file.
        RegistryStore::SetFilePath(QString());
        // An accepted login makes the year file's folder the current directory of the process.
        // Moving away keeps later tests from running inside this test's folder.
        QDir::setCurrent(QDir::tempPath());
    }

    // Makes one more year file below the root and returns its full path, built with forward
    // slashes as the tree reports a selected file, so the two can be compared as strings.
    QString Year(const QString& relative, int year)
    {
        const QString path = root + QLatin1Char('/') + relative;
        MakeYearFile(app, path, year);
        return path;
    }

    TestApp app;
    QString root;
    QString file;
};

TEST_F(Login, TreeShowsTheAccountSetsWithTheirYearFiles)
{
    // Three depths are covered: a year file in an account set, one two folders down, and one
    // directly in the root.
    Year(QStringLiteral("单位A/2015.qkd"), 2015);
    Year(QStringLiteral("C/D/2017.qkd"), 2017);
    Year(QStringLiteral("2018.qkd"), 2018);
    // From here on come entries that must not show: a folder with no year file, a two-digit name,
    // another extension, a letter after the year, and a folder holding only an empty folder.
    QDir().mkpath(root + QStringLiteral("/B"));
    lxtest::WriteFile(root + QStringLiteral("/B/notes.txt"), "x");
    lxtest::WriteFile(root + QStringLiteral("/单位A/16.qkd"), "x");
    lxtest::WriteFile(root + QStringLiteral("/单位A/2016.mdb"), "x");
    lxtest::WriteFile(root + QStringLiteral("/单位A/2016a.qkd"), "x");
    QDir().mkpath(root + QStringLiteral("/E/空"));

    lxtest::UiScript ui;
    LoginDialog dlg(QString(), file, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("打开Quorel数据文件"));
        // Two blanks stand for one level. Year files come before folders, and C is listed although
        // it holds no year file itself, because D below it does; B and E lead to none and are left
        // out.
        EXPECT_EQ(TreeLines(Tree(d)), (QStringList{root, "  2018 年", "  C", "    D", "      2017 年", "  单位A",
                                                   "    2015 年", "    2016 年"}));
        // The file given is selected and its operators are listed; without a
        // remembered operator the second one is proposed.
        QString selected;
        EXPECT_TRUE(Tree(d)->GetSelectedFile(selected));
        EXPECT_EQ(selected, file);
        QComboBox* combo = OperatorCombo(d);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("101 管理员"));
        EXPECT_EQ(combo->itemText(1), QStringLiteral("102 ×××"));
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_EQ(d.focusWidget(), PasswordEdit(d));
        EXPECT_EQ(PasswordEdit(d)->echoMode(), QLineEdit::Password);
        // A password longer than can be set is typed whole, refused at 打开.
        EXPECT_TRUE(PasswordEdit(d)->Accepts(QStringLiteral("abcde12345x")));
        // New year files are made here, and the machine searched for account sets.
        EXPECT_TRUE(qobject_cast<QWidget*>(fw::FindControl(&d, IDC_LOGIN_NEW))->isEnabled());
        EXPECT_TRUE(qobject_cast<QWidget*>(fw::FindControl(&d, IDC_LOGIN_SEARCH))->isEnabled());
        // A folder is not a year file.
        Tree(d)->setCurrentItem(Tree(d)->topLevelItem(0)->child(1));
        // Child 1 of the root is "C", as child 0 is "2018 年". Moving to it must clear the
        // operators of the file selected before, or one of them could be taken for a login without
        // a file.
        EXPECT_EQ(combo->count(), 0);
        d.reject();
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
}

TEST_F(Login, FileOutsideTheRootMakesItsFolderTheRoot)
{
    const QString elsewhere = lxtest::MakeTempDir(QStringLiteral("elsewhere")) + QStringLiteral("/2017.qkd");
    MakeYearFile(app, elsewhere, 2017);
    lxtest::UiScript ui;
    // The root is handed over with a trailing slash, and the file lies outside it, so the file's
    // own folder has to win.
    LoginDialog dlg(QStringLiteral("101"), elsewhere, root + QLatin1Char('/'));
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        EXPECT_EQ(Tree(d)->RootText(), QFileInfo(elsewhere).absolutePath());
        EXPECT_EQ(OperatorCombo(d)->currentText(), QStringLiteral("101 管理员"));
        d.reject();
    });
    dlg.DoModal();
    // The dialog was cancelled, yet the root it changed to is still reported: the root does not
    // depend on a login being accepted.
    EXPECT_EQ(dlg.GetDataRoot(), QFileInfo(elsewhere).absolutePath());
}

TEST_F(Login, AnotherOperatorThanTheRememberedOneEmptiesThePassword)
{
    lxtest::UiScript ui;
    LoginDialog dlg(QStringLiteral("101"), file, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        EXPECT_EQ(OperatorCombo(d)->currentIndex(), 0);
        PasswordEdit(d)->setText(QStringLiteral("secret1"));
        // Choosing the operator who is already current must leave the typed password alone; only
        // the change to 102 below empties it.
        ChooseOperator(d, QStringLiteral("101"));
        EXPECT_EQ(PasswordEdit(d)->text(), QStringLiteral("secret1"));
        ChooseOperator(d, QStringLiteral("102"));
        EXPECT_TRUE(PasswordEdit(d)->text().isEmpty());
        EXPECT_EQ(d.focusWidget(), PasswordEdit(d));
        d.reject();
    });
    dlg.DoModal();
}

TEST_F(Login, WrongPasswordIsRefusedAndTheFocusReturnsToThePassword)
{
    // No operator is remembered, so the dialog proposes 102, and it is his password that has to be
    // set.
    Execute(file, QStringLiteral("UPDATE OPR SET PSD='abc' WHERE OPNO='102'"));
    lxtest::UiScript ui;
    LoginDialog dlg(QString(), file, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        PasswordEdit(d)->setText(QStringLiteral("abd"));
        // The focus is moved away first; otherwise finding it on the password after the refusal
        // would prove nothing.
        Tree(d)->setFocus();
        Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), PasswordEdit(d));
        PasswordEdit(d)->setText(QStringLiteral("abc"));
        Click(d, fw::IDOK);
    });
    ui.ExpectMessage(QStringLiteral("操作员口令不正确！"), fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    // Entry 0 of the transcript is the login dialog itself, so the first message box is entry 1.
    // The other tests count the same way.
    EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONWARNING);
    EXPECT_EQ(dlg.GetFilePath(), file);
    EXPECT_EQ(dlg.GetOperatorNo(), QStringLiteral("102"));
    EXPECT_EQ(dlg.GetDataRoot(), root);
    // The accepted login has changed the current directory of the whole process, which TearDown
    // undoes.
    EXPECT_EQ(QDir::currentPath(), QFileInfo(file).absolutePath());
}

TEST_F(Login, EnterAfterThePasswordGoesToOpen)
{
    lxtest::UiScript ui;
    LoginDialog dlg(QString(), file, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        PasswordEdit(d)->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // sendEvent delivers at once, so the focus can be checked on the next line. The first
        // Return only moves it to the OK button; the second, sent to whatever has the focus,
        // presses that button. The password stays empty, which these year files accept.
        QApplication::sendEvent(PasswordEdit(d), &press);
        EXPECT_EQ(d.focusWidget(), fw::FindControl(&d, fw::IDOK));
        QApplication::sendEvent(d.focusWidget(), &press);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
}

TEST_F(Login, NoFileOrNoOperatorIsRefused)
{
    lxtest::UiScript ui;
    LoginDialog dlg(QString(), QString(), root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        Click(d, fw::IDOK);
        EXPECT_EQ(d.focusWidget(), Tree(d));
        ChooseFile(d, file);
        // Choosing the file has proposed an operator, so the choice is taken back to reach the
        // check for a missing operator.
        OperatorCombo(d)->setCurrentIndex(-1);
        Click(d, fw::IDOK);
        EXPECT_EQ(d.focusWidget(), OperatorCombo(d));
        d.reject();
    });
    // Both boxes are queued in the order in which the two clicks raise them: the missing file is
    // reported first, and the operator is looked at only when a file is selected.
    ui.ExpectMessage(QStringLiteral("不是有效的年度数据文件！"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("未选择操作员！"), fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
}

// Nobody is listed because the file was held alone when it was chosen:
// choosing it neither waits nor says so; OK waits once and says once why it
// cannot be opened; once it opens, its operators are listed for the user
// to choose, the second one proposed as a choice of the file proposes it.
TEST_F(Login, OkAfterTheFileCouldNotBeOpenedTriesItAgain)
{
    // Kept behind a pointer so that the handler can let the file go in the middle of the dialog by
    // destroying the connection.
    auto holder = std::make_unique<CDaoDatabase>();
    ASSERT_TRUE(OpenDatabaseExclusive(holder.get(), file));
    const int oldLimit = LockWaitLimit();
    // A small limit lets the OK that cannot succeed give up soon. The limit holds for the whole
    // process, so the old value is put back after DoModal.
    SetLockWaitLimit(200);
    lxtest::UiScript ui;
    LoginDialog dlg(QString(), QString(), root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        ChooseFile(d, file);
        EXPECT_EQ(OperatorCombo(d)->count(), 0);
        EXPECT_TRUE(ui.Messages().isEmpty());
        Click(d, fw::IDOK);
        EXPECT_EQ(d.focusWidget(), Tree(d));
        holder.reset();
        // This OK opens the file but does not log in: the list was empty until now, so the user
        // has not yet seen whom he would log in as. It fills the list and stays; the third OK logs
        // in.
        Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(OperatorCombo(d)->count(), 2);
        EXPECT_EQ(OperatorCombo(d)->currentText(), QStringLiteral("102 ×××"));
        EXPECT_EQ(d.focusWidget(), PasswordEdit(d));
        Click(d, fw::IDOK);
    });
    // Queued without a text, since the wording is checked after the dialog from the messages
    // collected.
    ui.ExpectMessage(fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    SetLockWaitLimit(oldLimit);
    const QStringList shown = ui.Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("无法打开此文件！\n不能使用“%1”；文件正在使用中。").arg(file)))
        << shown[0].toStdString();
    EXPECT_EQ(dlg.GetOperatorNo(), QStringLiteral("102"));
}

// The names under which the test passes the two paths to the child program's environment; both
// sides read them from here, so they cannot drift apart.
const char kHeldFileVariable[] = "LX_LOGIN_HELD_FILE";
const char kGoFileVariable[] = "LX_LOGIN_GO_FILE";

// Another program holding the year file alone (as its login's re-key
// does) until the go-file appears.
TEST(LoginHolder, DISABLED_HoldsTheFileAloneTillTold)
{
    // The DISABLED_ prefix keeps an ordinary run from executing this as a test of its own, where
    // the variables would not be set and the loop would wait for a file nobody writes.
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabaseExclusive(&db, qEnvironmentVariable(kHeldFileVariable)));
    // Told only after the exclusive open has succeeded, so the parent that waits for this line
    // knows the file is held.
    lxtest::TellParent("held");
    const QString go = qEnvironmentVariable(kGoFileVariable);
    while (!QFileInfo::exists(go)) {
        QThread::msleep(10);
    }
    // Closed before the parent is told: once it reads "released", the next attempt to open the
    // file must be able to succeed.
    db.Close();
    lxtest::TellParent("released");
}

// Counts the wait notices shown, and runs what is to happen at the first.
class WaitNotices : public QObject {
public:
    // A filter on the application object sees the events of the widgets in the program, so the
    // notice is noticed without knowing who creates it. The application must exist before this
    // object and outlive it.
    WaitNotices() { qApp->installEventFilter(this); }
    ~WaitNotices() override { qApp->removeEventFilter(this); }
    int shown = 0;
    std::function<void()> atFirst;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* dialog = qobject_cast<fw::Dialog*>(watched);
        // The order of the conditions matters: the count goes up only for a Show event of the wait
        // dialog, and it does so before atFirst is looked at, so notices are counted also when no
        // action is set.
        if (event->type() == QEvent::Show && dialog && dialog->GetTemplateId() == IDD_WAIT && ++shown == 1 && atFirst) {
            atFirst();
        }
        // Nothing is swallowed; the watched widget still gets its event.
        return false;
    }
};

// Another program holds the year file alone when it is chosen: choosing it
// neither waits nor says anything, and each OK waits once and says at most
// once why the file cannot be opened. The other program lets the file go
// while OK waits for it, or only after the wait was in vain: either way the
// operators are listed once it opens, and the next OK logs in.
TEST_F(Login, AFileAnotherProgramHoldsIsWaitedForOncePerOkAndItsOperatorsListedOnceFree)
{
    struct Case {
        // Names the case in the trace of a failed expectation.
        const char* name;
        bool leavesWhileOkWaits;
    };
    for (const Case& c : {Case{"leaves while OK waits", true}, Case{"stays past the wait", false}}) {
        SCOPED_TRACE(c.name);
        const QString go = lxtest::MakeTempDir(QStringLiteral("loginGo")) + QStringLiteral("/go");
        // The holder is a real second program, started anew for each case with its own go-file, so
        // the go-file of the first case cannot release the second holder early.
        lxtest::ChildTest other(QStringLiteral("LoginHolder.DISABLED_HoldsTheFileAloneTillTold"),
                                {{QString::fromLatin1(kHeldFileVariable), file}, {QString::fromLatin1(kGoFileVariable), go}});
        ASSERT_TRUE(other.WaitForLine("held")) << other.Output();
        const int oldLimit = LockWaitLimit();
        // Waited out only where the holder stays; else it leaves long before.
        SetLockWaitLimit(c.leavesWhileOkWaits ? 120000 : 300);
        WaitNotices notices;
        // Returns only when the child has reported the release, so the file is free from the next
        // line on. Run from the first notice, it blocks inside that Show event and the waiting OK
        // finds the file free when it tries again.
        const auto letGo = [&] {
            lxtest::WriteFile(go, "go");
            EXPECT_TRUE(other.WaitForLine("released")) << other.Output();
        };
        if (c.leavesWhileOkWaits) {
            notices.atFirst = letGo;
        }

        lxtest::UiScript ui;
        LoginDialog dlg(QString(), QString(), root);
        ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
            ChooseFile(d, file);
            EXPECT_EQ(notices.shown, 0);
            EXPECT_EQ(OperatorCombo(d)->count(), 0);
            EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(QLatin1Char('\n')).toStdString();

            Click(d, fw::IDOK);
            // One OK, one notice, in both cases. Where the holder leaves, the wait has ended in
            // success and the operators are listed by now; where it stays, the wait has run out
            // and the message has been shown.
            EXPECT_EQ(notices.shown, 1);
            EXPECT_TRUE(d.isVisible());
            if (!c.leavesWhileOkWaits) {
                EXPECT_EQ(ui.Messages().size(), 1);
                EXPECT_EQ(OperatorCombo(d)->count(), 0);
                EXPECT_EQ(d.focusWidget(), Tree(d));
                letGo();
                Click(d, fw::IDOK);
                // The second OK finds the file free, so it does not wait and the count stays at 1.
                EXPECT_EQ(notices.shown, 1);
            }
            EXPECT_EQ(OperatorCombo(d)->count(), 2);
            EXPECT_EQ(OperatorCombo(d)->currentText(), QStringLiteral("102 ×××"));
            EXPECT_EQ(d.focusWidget(), PasswordEdit(d));
            // Reached in both cases with the operators just listed and 102 proposed; this OK is
            // the one that logs in.
            Click(d, fw::IDOK);
        });
        // The box is queued only where the wait runs out; in the other case any message would be
        // unexpected.
        if (!c.leavesWhileOkWaits) {
            ui.ExpectMessage(fw::IDOK);
        }
        EXPECT_EQ(dlg.DoModal(), fw::IDOK);
        SetLockWaitLimit(oldLimit);
        EXPECT_EQ(dlg.GetOperatorNo(), QStringLiteral("102"));
        const QStringList shown = ui.Messages();
        ASSERT_EQ(shown.size(), c.leavesWhileOkWaits ? 0 : 1);
        for (const QString& text : shown) {
            EXPECT_TRUE(text.contains(QStringLiteral("文件正在使用中"))) << text.toStdString();
        }
        // The child's own assertions count as well: the test fails if the holder did not end
        // properly.
        EXPECT_TRUE(other.Passed()) << other.Output();
    }
}

// An account set chosen in place of one of its years is not opened: the box
// says to choose a year file in it, and the tree keeps the focus.
TEST_F(Login, AnAccountSetChosenWithoutItsYearSaysToChooseAYearInIt)
{
    lxtest::UiScript ui;
    LoginDialog dlg(QString(), file, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        CBookDirTree* tree = Tree(d);
        tree->setFocus();
        // From "2016 年" up to its account set, as the user does with the arrow key.
        QTest::keyClick(tree, Qt::Key_Left);
        ASSERT_EQ(tree->currentItem()->text(0), QStringLiteral("单位A"));
        Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), tree);
        d.reject();
    });
    ui.ExpectMessage(QStringLiteral("不是有效的年度数据文件！请展开这个账套，选择其中的一个年度数据文件（如“2016 年”）。"),
                     fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
}

// The stamp holds two numbers parted by blanks or tabs, and the first outweighs the second.
// Against this program's 7 and 48, "8   10" is newer although 10 is below 48, and "7 \t 49" is
// newer by its second number alone; "6   48" is older.
TEST_F(Login, VersionStampDecidesWhetherTheFileOpens)
{
    const QString writer = QStringLiteral("Quorel新版（A4.7.50版）");
    // A newer version, the same build with a newer version number, or a
    // newer build of this version: refused.
    for (const char* stamp : {"7   50", "8   10", "7 \t 49"}) {
        SetStamp(file, QString::fromLatin1(stamp), writer);
        lxtest::UiScript ui;
        LoginDialog dlg(QString(), file, root);
        ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
            Click(d, fw::IDOK);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.focusWidget(), Tree(d));
            d.reject();
        });
        ui.ExpectMessage(QStringLiteral("这是高版本软件“Quorel新版（A4.7.50版）”创建的数据文件,不能打开！"), fw::IDOK);
        EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL) << stamp;
        EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONERROR);
    }
    // An older one asks; only Yes opens it.
    SetStamp(file, QStringLiteral("6   48"), QStringLiteral("旧版"));
    {
        lxtest::UiScript ui;
        LoginDialog dlg(QString(), file, root);
        ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
            // The three clicks meet the answers No, Cancel and Yes queued below. The first two
            // must leave the dialog open, so that the same question can come again.
            Click(d, fw::IDOK);
            EXPECT_TRUE(d.isVisible());
            Click(d, fw::IDOK);
            EXPECT_TRUE(d.isVisible());
            Click(d, fw::IDOK);
        });
        const QString question = QStringLiteral("这是低版本软件“旧版”创建的数据文件，要升级数据吗？");
        ui.ExpectMessage(question, fw::IDNO);
        ui.ExpectMessage(question, fw::IDCANCEL);
        ui.ExpectMessage(question, fw::IDYES);
        EXPECT_EQ(dlg.DoModal(), fw::IDOK);
        EXPECT_EQ(ui.Transcript().at(1).buttons, (QList<int>{fw::IDYES, fw::IDNO, fw::IDCANCEL}));
        EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONQUESTION);
    }
    // This very version and build: no question. A file once kept in another
    // database format says so.
    SetStamp(file, QStringLiteral("7   48"), writer, QStringLiteral("1"));
    {
        lxtest::UiScript ui;
        LoginDialog dlg(QString(), file, root);
        ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) { Click(d, fw::IDOK); });
        // This box only informs: after its OK the same click goes on to log in, and DoModal
        // returns IDOK without a second one.
        ui.ExpectMessage(QStringLiteral("此文件中的数据原来是SQL Server数据库格式的，用此版软件打开后，需要手工修改部份公式，方可正常使用！"),
                         fw::IDOK);
        EXPECT_EQ(dlg.DoModal(), fw::IDOK);
        EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONINFORMATION);
    }
    // Without a stamp the file counts as older, written by no program named.
    {
        // The block ends the connection before the dialog opens the file.
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, file));
        // More than 0 rows must go; if none were found, the stamp would still be there and the
        // case would test nothing.
        ASSERT_GT(lxtest::DeleteParams(&db, lxtest::ParamsOf(ParamCode::VersionStamp)), 0);
    }
    lxtest::UiScript ui;
    LoginDialog dlg(QString(), file, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) { Click(d, fw::IDOK); });
    ui.ExpectMessage(QStringLiteral("这是低版本软件“”创建的数据文件，要升级数据吗？"), fw::IDYES);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
}

TEST_F(Login, OnlyTheSameOperatorOfTheSameFileSkipsThePassword)
{
    // Every operator in both files gets the same password and nothing is typed below, so an
    // accepted login can only come from the previous session being recognised.
    Execute(file, QStringLiteral("UPDATE OPR SET PSD='abc'"));
    const QString other = Year(QStringLiteral("单位B/2016.qkd"), 2016);
    Execute(other, QStringLiteral("UPDATE OPR SET PSD='abc'"));
    // The previous session's operator is read from the file as an open session knows him, password
    // included, and the connection is closed before the dialog uses the file.
    COperEnv open;
    ASSERT_TRUE(open.Open(file, QStringLiteral("102"), false, QStringLiteral("qkd")));
    const COperatorRec previous(open.GetOperatorNo(), open.GetOperatorName(), open.GetPassword());
    open.Close();

    struct Case { QString target; QString opno; bool asked; };
    // Each refused case differs from the accepted one in a single point: another operator of the
    // same file, or the same number with the same password in another file.
    const Case cases[] = {
        {file, QStringLiteral("102"), false},
        {file, QStringLiteral("101"), true},
        {other, QStringLiteral("102"), true},
    };
    for (const Case& c : cases) {
        lxtest::UiScript ui;
        LoginDialog dlg(previous.Opno, file, root);
        dlg.SetPreviousSession(previous, file);
        ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
            ChooseFile(d, c.target);
            // The operator is chosen after the file, because choosing a file lists its operators
            // anew and proposes one.
            ChooseOperator(d, c.opno);
            Click(d, fw::IDOK);
            if (c.asked) {
                EXPECT_TRUE(d.isVisible());
                d.reject();
            }
        });
        if (c.asked) {
            ui.ExpectMessage(QStringLiteral("操作员口令不正确！"), fw::IDOK);
        }
        EXPECT_EQ(dlg.DoModal(), c.asked ? fw::IDCANCEL : fw::IDOK) << c.target.toStdString() << c.opno.toStdString();
    }
}

TEST_F(Login, OperatorGoneSinceTheListWasMadeIsRefused)
{
    lxtest::UiScript ui;
    LoginDialog dlg(QStringLiteral("102"), file, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        // The row goes while the dialog is open, so the list still offers 102. The refusal shows
        // that OK looks him up in the file again instead of relying on the list.
        Execute(file, QStringLiteral("DELETE FROM OPR WHERE OPNO='102'"));
        Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), OperatorCombo(d));
        d.reject();
    });
    ui.ExpectMessage(QStringLiteral("无此操作员！"), fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
}

TEST_F(Login, DeletingAYearFileNeedsTheAdministratorAndHisPassword)
{
    const QString doomed = Year(QStringLiteral("单位A/2015.qkd"), 2015);
    // Only the administrator of the file to be deleted gets a password; it is this file's own
    // operators that decide, not those of 2016.
    Execute(doomed, QStringLiteral("UPDATE OPR SET PSD='root1' WHERE OPNO='101'"));
    lxtest::UiScript ui;
    LoginDialog dlg(QString(), doomed, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        CBookDirTree* tree = Tree(d);
        EXPECT_TRUE(tree->IsCommandEnabled(ID_ITEM_DELETE));
        tree->OnDelete();                             // operator 102 chosen
        EXPECT_EQ(d.focusWidget(), OperatorCombo(d));
        ChooseOperator(d, QStringLiteral("101"));
        PasswordEdit(d)->setText(QStringLiteral("wrong1"));
        tree->OnDelete();
        EXPECT_EQ(d.focusWidget(), PasswordEdit(d));
        PasswordEdit(d)->setText(QStringLiteral("root1"));
        tree->OnDelete();                             // answered No
        EXPECT_TRUE(QFileInfo::exists(doomed));
        // The answer No has left operator and password as they were, so the question comes again
        // without anything being typed anew.
        tree->OnDelete();
        EXPECT_FALSE(QFileInfo::exists(doomed));
        EXPECT_EQ(TreeLines(tree), (QStringList{root, "  单位A", "    2016 年"}));
        d.reject();
    });
    ui.ExpectMessage(QStringLiteral("请选择系统管理操作员“101”，并输入其口令！"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("系统操作员口令有误，请重输！"), fw::IDOK);
    const QString question = QStringLiteral("真的要删除下列数据文件吗？\n\t") + doomed;
    // The same question is queued twice, No before Yes, to match the third and fourth attempts;
    // the first two end in a refusal before it is asked.
    ui.ExpectMessage(question, fw::IDNO);
    ui.ExpectMessage(question, fw::IDYES);
    ui.ExpectMessage(QStringLiteral("下列数据文件已被删除！\n\t") + doomed, fw::IDOK);
    dlg.DoModal();
}

TEST_F(Login, YearFileInUseIsNotDeleted)
{
    lxtest::UiScript ui;
    LoginDialog dlg(QStringLiteral("101"), file, root);
    // An ordinary shared connection is enough to block the deletion. Operator 101 is remembered
    // and has no password here, so the attempt gets as far as the question and fails only at the
    // file.
    CDaoDatabase user;
    ASSERT_TRUE(OpenDatabase(&user, file));
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        Tree(d)->OnDelete();
        EXPECT_TRUE(QFileInfo::exists(file));
        d.reject();
    });
    ui.ExpectMessage(QStringLiteral("真的要删除下列数据文件吗？\n\t") + file, fw::IDYES);
    ui.ExpectMessage(QStringLiteral("删除数据文件失败，可能是别人正在使用该数据文件！"), fw::IDOK);
    dlg.DoModal();
}

TEST_F(Login, TreeMenuOffersRefreshAndSearchInsteadOfTheClipboard)
{
    lxtest::UiScript ui;
    LoginDialog dlg(QString(), file, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        CBookDirTree* tree = Tree(d);
        fw::MenuPtr menu = fw::Menu::Load(IDR_TREE_CONTEXT)->GetSubMenu(0);
        // Changes the loaded menu in place, so the entries are read after it.
        tree->PrepareContextMenu(*menu);
        QList<int> ids;
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
            // A separator yields 0. The zeros at positions 3 and 6 of the expected list are such
            // lines, which puts refresh and search at positions 4 and 5.
            ids << menu->GetMenuItemID(i);
        }
        EXPECT_EQ(ids, (QList<int>{ID_ITEM_NEW, ID_ITEM_OPEN, ID_ITEM_DELETE, 0, ID_TREE_REFRESH, fw::ID_EDIT_FIND, 0,
                                   fw::ID_HELP, ID_CALCULATOR}));
        EXPECT_EQ(menu->GetMenuString(4), QStringLiteral("刷新"));
        EXPECT_EQ(menu->GetMenuString(5), QStringLiteral("搜索 ..."));
        EXPECT_TRUE(tree->IsCommandEnabled(ID_ITEM_OPEN));
        EXPECT_TRUE(tree->IsCommandEnabled(ID_TREE_REFRESH));
        EXPECT_FALSE(tree->IsCommandEnabled(fw::ID_EDIT_COPY));
        EXPECT_FALSE(tree->IsCommandEnabled(fw::ID_EDIT_PASTE));
        EXPECT_TRUE(tree->IsCommandEnabled(ID_ITEM_NEW));
        EXPECT_TRUE(tree->IsCommandEnabled(fw::ID_EDIT_FIND));
        // The root item is no year file, so opening and deleting, allowed a moment ago, must now
        // be off.
        tree->setCurrentItem(tree->topLevelItem(0));
        EXPECT_FALSE(tree->IsCommandEnabled(ID_ITEM_OPEN));
        EXPECT_FALSE(tree->IsCommandEnabled(ID_ITEM_DELETE));

        // Refresh keeps the selection and shows a year file made meanwhile.
        ChooseFile(d, file);
        // Made on disk while the tree is already filled; it shows up through OnRefresh.
        Year(QStringLiteral("单位A/2017.qkd"), 2017);
        tree->OnRefresh();
        EXPECT_EQ(TreeLines(tree), (QStringList{root, "  单位A", "    2016 年", "    2017 年"}));
        QString selected;
        EXPECT_TRUE(tree->GetSelectedFile(selected));
        EXPECT_EQ(selected, file);
        d.reject();
    });
    dlg.DoModal();
    // Outside a dialog the tree allows nothing.
    CBookDirTree lone;
    EXPECT_FALSE(lone.AllowCommand(ID_TREE_REFRESH));
}

TEST_F(Login, AnotherRootIsBrowsedTo)
{
    const QString second = lxtest::MakeTempDir(QStringLiteral("second"));
    MakeYearFile(app, second + QStringLiteral("/单位C/2019.qkd"), 2019);
    lxtest::UiScript ui;
    LoginDialog dlg(QString(), file, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        // The click runs the folder dialog queued below as a nested modal dialog and returns when
        // that is closed, so the next line already sees the new tree.
        Click(d, IDC_LOGIN_BROWSE_ROOT);
        EXPECT_EQ(TreeLines(Tree(d)), (QStringList{second, "  单位C", "    2019 年"}));
        EXPECT_EQ(d.focusWidget(), Tree(d));
        d.reject();
    });
    ui.ExpectDialog(IDD_FOLDER_BROWSE, [&](QDialog& d) {
        // The folder dialog starts at the current root, before the test types the other one over
        // it.
        EXPECT_EQ(qobject_cast<QLineEdit*>(fw::FindControl(&d, FolderBrowseDialog::IDC_FOLDER))->text(), root);
        qobject_cast<QLineEdit*>(fw::FindControl(&d, FolderBrowseDialog::IDC_FOLDER))->setText(second);
        Click(d, fw::IDOK);
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.GetDataRoot(), second);
}

TEST_F(Login, YearFileFoundBySearchingIsShownWithTheAdministratorProposed)
{
    // A file whose extension is written in capitals is found, shown and
    // opened by its own name as any other.
    for (const char* name : {"单位B/2017.qkd", "单位C/2017.QKD"}) {
        SCOPED_TRACE(name);
        // Both rounds share one root, so the second search also finds the file of the first.
        const QString found = Year(QString::fromUtf8(name), 2017);
        lxtest::UiScript ui;
        LoginDialog dlg(QString(), file, root);
        ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
            // Returns after the search dialog has closed; the file opened there is then already
            // selected in the tree.
            Click(d, IDC_LOGIN_SEARCH);
            QString selected;
            EXPECT_TRUE(Tree(d)->GetSelectedFile(selected));
            EXPECT_EQ(selected, found);
            // A file chosen directly in the tree gets the second operator proposed, 102; one that
            // comes from the search gets 101.
            EXPECT_EQ(OperatorCombo(d)->currentText(), QStringLiteral("101 管理员"));
            Click(d, fw::IDOK);
            // Should OK be refused, the dialog is closed here; DoModal then returns and the test
            // fails on its result instead of staying in the dialog.
            if (d.isVisible()) {
                d.reject();
            }
        });
        ui.ExpectDialog(IDD_DATASET_SEARCH, [&](QDialog& d) {
            // Keeps the search to the test's own folders.
            qobject_cast<QLineEdit*>(fw::FindControl(&d, DataSetSearchDialog::IDC_SEARCH_LOCATION))->setText(root);
            Click(d, DataSetSearchDialog::IDC_SEARCH_START);
            auto* folders = qobject_cast<QListWidget*>(fw::FindControl(&d, DataSetSearchDialog::IDC_SEARCH_FOLDERS));
            auto* years = qobject_cast<QListWidget*>(fw::FindControl(&d, DataSetSearchDialog::IDC_SEARCH_YEARS));
            // Besides 单位A the list can hold 单位B from the first round, so the folder is picked by
            // its exact path and not by its position.
            const QList<QListWidgetItem*> match = folders->findItems(QFileInfo(found).absolutePath(), Qt::MatchExactly);
            ASSERT_EQ(match.size(), 1);
            folders->setCurrentItem(match.first());
            // The folder found holds a single year file, so row 0 is 2017.
            years->setCurrentRow(0);
            Click(d, DataSetSearchDialog::IDC_SEARCH_OPEN);
        });
        EXPECT_EQ(dlg.DoModal(), fw::IDOK);
        EXPECT_EQ(dlg.GetFilePath(), found);
    }
}

TEST_F(Login, ChosenYearFileIsShownWithTheAdministratorProposed)
{
    const QString later = Year(QStringLiteral("单位B/2017.qkd"), 2017);
    lxtest::UiScript ui;
    LoginDialog dlg(QString(), file, root);
    ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
        // Calls the dialog's method directly, with the folder and the bare year; the dialog itself
        // finds the file that belongs to them. The proposal moves from 102, made when the dialog
        // opened on 2016, to 101.
        AsLogin(d).SelectYearFile(root + QStringLiteral("/单位B"), QStringLiteral("2017"));
        QString selected;
        EXPECT_TRUE(Tree(d)->GetSelectedFile(selected));
        EXPECT_EQ(selected, later);
        EXPECT_EQ(OperatorCombo(d)->currentText(), QStringLiteral("101 管理员"));
        d.reject();
    });
    dlg.DoModal();
}

} // namespace
