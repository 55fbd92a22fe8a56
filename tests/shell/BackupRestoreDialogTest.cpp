/*
 * Drives the backup and restore dialog through its own buttons and compares the step number,
 * texts, files and log lines that result. Each test queues its expected dialogs and messages in a
 * UiScript before DoModal; the handler for the main dialog then clicks, and the folder chooser and
 * message boxes opened by those clicks use up the entries queued after it. The dialog's first
 * argument chooses backup (false) or restore (true). In these tests a backup goes from step 1
 * after unloading to step 2 after a copy, and a restore from step 10 to step 11.
 */
#include "shell/BackupRestoreDialog.h"

#include "core/ParamRec.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/FixedClock.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/shell/BackupFixture.h"
#include "ui/FolderBrowseDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <csignal>
#include <sys/resource.h>

namespace {

using backuptest::BackupTest;
using backuptest::Contents;
using lxtest::Button;
using lxtest::FileDigest;

// The id must belong to a control of the class named in the cast, here and in the two helpers
// below, because the cast gives null for any other class.
QString Hint(QDialog& d)
{
    return qobject_cast<QPlainTextEdit*>(fw::FindControl(&d, BackupRestoreDialog::IDC_HINT))->toPlainText();
}

QString PathText(QDialog& d)
{
    return qobject_cast<QLineEdit*>(fw::FindControl(&d, BackupRestoreDialog::IDC_PATH))->text();
}

QComboBox* Files(QDialog& d)
{
    return qobject_cast<QComboBox*>(fw::FindControl(&d, BackupRestoreDialog::IDC_FILES));
}

class BackupRestoreDialogTest : public BackupTest {
protected:
    // Both log callbacks add to the one list, as code, space and text, so a test sees the order of
    // the entries but not which callback brought them. The callbacks hold this fixture, so the
    // session must not be used after the test ends.
    BackupSession DialogSession()
    {
        BackupSession s = Session();
        s.writeLog = [this](int code, const QString& text) { log << QString::number(code) + QLatin1Char(' ') + text; };
        // The database handed over is ignored, so these lines never reach a table and the year
        // file's contents stay comparable.
        s.keepLog = [this](CDaoDatabase*, int code, const QString& text) {
            log << QString::number(code) + QLatin1Char(' ') + text;
        };
        return s;
    }
    // The folder chooser answered with the folder.
    static void ChooseFolder(lxtest::UiScript& ui, const QString& chosen)
    {
        // The folder is captured by value because the handler runs later, inside DoModal, when
        // this function has already returned.
        ui.ExpectDialog(IDD_FOLDER_BROWSE, [chosen](QDialog& d) {
            qobject_cast<QLineEdit*>(fw::FindControl(&d, FolderBrowseDialog::IDC_FOLDER))->setText(chosen);
            Button(d, fw::IDOK)->click();
        });
    }

    QStringList log;
};

TEST_F(BackupRestoreDialogTest, BackupUnloadsBesideTheYearFileThenCopiesAsOftenAsAsked)
{
    const QString media = folder + QStringLiteral("/media");
    QDir().mkpath(media);
    // The data root's backup folder is proposed first; another test's
    // automatic backup may have made it.
    QDir(DefaultBackupFolder()).removeRecursively();
    // The proposed name contains the current day, so the day has to stand still for copyName to be
    // predictable.
    lxtest::FixedClock clock(QDate(2016, 12, 10));
    // The name joins the unit, the day 20161210, the year 2016 of the data and the extension. The
    // two years come from different places: the clock and the session.
    const QString copyName = QStringLiteral("测试单位20161210_2016_qkd.bak");
    lxtest::UiScript ui;
    BackupRestoreDialog dlg(false, DialogSession());
    // The locals are captured by reference, which holds because DoModal returns before they go out
    // of scope. This entry is queued first since the chooser and the questions open from within
    // it.
    ui.ExpectDialog(IDD_BACKUP_RESTORE, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("数据备份"));
        EXPECT_EQ(Button(d, fw::IDOK)->text(), QStringLiteral("&S.卸出数据"));
        // Until the data is unloaded the target is fixed beside the year file, so there is no
        // folder to choose yet.
        EXPECT_FALSE(Button(d, BackupRestoreDialog::IDC_BROWSE)->isEnabled());
        EXPECT_FALSE(Files(d)->isVisibleTo(&d));
        EXPECT_EQ(PathText(d), yearPath + QStringLiteral(".bak"));
        EXPECT_EQ(Hint(d), QStringLiteral("    备份数据前应当先从数据库中卸出数据，请按“卸出数据”按扭卸出数据。"));

        Button(d, fw::IDOK)->click(); // unload
        // OK carries out the current step and leaves the dialog open; the same button then becomes
        // the copy button.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(dlg.GetStep(), 1);
        EXPECT_TRUE(QFile::exists(yearPath + QStringLiteral(".bak")));
        EXPECT_EQ(Button(d, fw::IDOK)->text(), QStringLiteral("&S.拷贝"));
        EXPECT_TRUE(Button(d, BackupRestoreDialog::IDC_BROWSE)->isEnabled());
        // The edit control gives its lines back with a bare line feed, while GetHint keeps the
        // carriage return as well, so the two checks use different line ends.
        EXPECT_TRUE(Hint(d).startsWith(QStringLiteral("    已成功地卸出数据！\n    备份件长度为：")));
        EXPECT_TRUE(dlg.GetHint().contains(QStringLiteral("千字节。\r\n    准备好备份介质")));

        // The proposed folder does not exist yet: the copy makes it.
        EXPECT_EQ(PathText(d), DefaultBackupFolder() + QLatin1Char('/') + copyName);
        // The folder was removed at the start of the test, so this copy succeeds only if the
        // dialog creates the folder it proposed itself.
        Button(d, fw::IDOK)->click();
        EXPECT_EQ(dlg.GetStep(), 2);
        EXPECT_EQ(FileDigest(DefaultBackupFolder() + QLatin1Char('/') + copyName),
                  FileDigest(yearPath + QStringLiteral(".bak")));

        Button(d, BackupRestoreDialog::IDC_BROWSE)->click();
        // Choosing a folder replaces the folder part of the path and keeps the proposed file name.
        EXPECT_EQ(PathText(d), media + QLatin1Char('/') + copyName);
        Button(d, fw::IDOK)->click(); // copy
        EXPECT_EQ(dlg.GetStep(), 2);
        EXPECT_EQ(FileDigest(media + QLatin1Char('/') + copyName), FileDigest(yearPath + QStringLiteral(".bak")));

        // This click and the next use up the two queued questions in order, No and then Yes.
        // Neither moves the step, so copying can go on.
        Button(d, fw::IDOK)->click(); // again: the copy exists, No keeps it
        Button(d, fw::IDOK)->click(); // Yes copies over it
        EXPECT_EQ(dlg.GetStep(), 2);
        // Cancel is the way out of a backup, so DoModal returns IDCANCEL below even though the
        // copies were made.
        Button(d, fw::IDCANCEL)->click();
    });
    ChooseFolder(ui, media);
    ui.ExpectMessage(QStringLiteral("“%1”已存在，覆盖它吗？").arg(media + QLatin1Char('/') + copyName), fw::IDNO);
    ui.ExpectMessage(QStringLiteral("“%1”已存在，覆盖它吗？").arg(media + QLatin1Char('/') + copyName), fw::IDYES);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    // OK was clicked five times, yet there are three lines, one for each copy made: to the default
    // folder, to the media folder and over the existing file. The unloading and the copy refused
    // with No add none.
    EXPECT_EQ(log, QStringList(3, QStringLiteral("22 成功地进行了数据备份。")));
}

TEST_F(BackupRestoreDialogTest, AFolderTheUserChoseIsNotMadeBehindHisBack)
{
    const QString gone = folder + QStringLiteral("/media");
    QDir().mkpath(gone);
    lxtest::UiScript ui;
    BackupRestoreDialog dlg(false, DialogSession());
    ui.ExpectDialog(IDD_BACKUP_RESTORE, [&](QDialog& d) {
        Button(d, fw::IDOK)->click(); // unload
        Button(d, BackupRestoreDialog::IDC_BROWSE)->click();
        // The folder has to exist when it is chosen and vanish before the copy. Unlike the
        // proposed default folder, it must not be created again.
        QDir(gone).removeRecursively();
        Button(d, fw::IDOK)->click();
        // The step stays at 1, so the unloaded data is still there to be copied to another folder.
        EXPECT_EQ(dlg.GetStep(), 1);
        EXPECT_FALSE(QFileInfo::exists(gone));
        Button(d, fw::IDCANCEL)->click();
    });
    ChooseFolder(ui, gone);
    ui.ExpectMessage(QStringLiteral("“%1/”不存在！").arg(gone), fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
}

TEST_F(BackupRestoreDialogTest, RestoreListsUsableFilesDescribesAndReplacesTheYearFile)
{
    const QString media = folder + QStringLiteral("/media");
    QDir().mkpath(media + QStringLiteral("/sub"));
    // The usable backup lies one level below the chosen folder, so finding it shows that the
    // search goes into subfolders.
    const QString good = media + QStringLiteral("/sub/2016.qkd.bak");
    ASSERT_TRUE(CLxMDBBak(&db, Identity()).SaveToFile(good));
    BackupIdentity otherYear = Identity();
    // This second backup is whole but belongs to 2015, while the session's year is 2016, so it
    // must not be offered.
    otherYear.year = 2015;
    ASSERT_TRUE(CLxMDBBak(&db, otherYear).SaveToFile(media + QStringLiteral("/2015.qkd.bak")));
    {
        // The name ends like a real backup's, so the name alone would let it through; its contents
        // have to rule it out.
        QFile f(media + QStringLiteral("/notes_qkd.bak"));
        f.open(QIODevice::WriteOnly);
        f.write("not a backup at all");
    }
    const auto before = Contents(&db);
    // The year file now differs from both the backup and the recorded contents. Without this
    // change a restore that did nothing would pass the comparison at the end.
    db.Execute(QStringLiteral("Update SYSTAB Set NA='改过的单位'"));

    lxtest::UiScript ui;
    BackupRestoreDialog dlg(true, DialogSession());
    ui.ExpectDialog(IDD_BACKUP_RESTORE, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("数据恢复"));
        EXPECT_FALSE(Button(d, fw::IDOK)->isEnabled());
        Button(d, BackupRestoreDialog::IDC_BROWSE)->click();
        // Three files have backup names and one remains: the other year's and the plain text are
        // left out. The checks below read the current entry, so the test cannot go on without it.
        ASSERT_EQ(Files(d)->count(), 1);
        EXPECT_EQ(Files(d)->currentText(), good);
        EXPECT_FALSE(Button(d, BackupRestoreDialog::IDC_BROWSE)->isEnabled());
        EXPECT_EQ(Button(d, fw::IDOK)->text(), QStringLiteral("&S.恢复数据"));
        const QStringList lines = Hint(d).split(QLatin1Char('\n'));
        // The count guards the indexes used below.
        ASSERT_EQ(lines.size(), 7);
        EXPECT_EQ(lines[0], QStringLiteral("    这是一个可用备份件："));
        EXPECT_EQ(lines[2], QStringLiteral("    原始数据文件名：") + yearPath);
        EXPECT_EQ(lines[3], QStringLiteral("    数据文件的主体：测试单位"));
        EXPECT_EQ(lines[4], QStringLiteral("    原备份人：管理员(101)"));

        Button(d, fw::IDOK)->click(); // restore
        EXPECT_EQ(dlg.GetStep(), 11);
        // After a successful restore the user has to log in again, so Cancel is closed off and OK
        // becomes the button for that.
        EXPECT_FALSE(Button(d, fw::IDCANCEL)->isEnabled());
        EXPECT_EQ(Button(d, fw::IDOK)->text(), QStringLiteral("&S.重新注册"));
        // Calling reject directly stands for the ways of closing a dialog without its buttons,
        // such as the Escape key.
        d.reject(); // only OK ends it now
        EXPECT_TRUE(d.isVisible());
        Button(d, fw::IDOK)->click();
    });
    ChooseFolder(ui, media);
    ui.ExpectMessage(QStringLiteral("数据恢复成功！\n  请退出重新注册。"), fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    // The rows are read through the fixture's own database object, so it must be usable again
    // after the file beneath it was replaced.
    EXPECT_EQ(Contents(&db), before);
    // The safety copy stays, kept beside the year file.
    EXPECT_EQ(QFileInfo(yearPath).absoluteDir().entryList({QFileInfo(yearPath).fileName() + QStringLiteral(".恢复前-*")},
                                                           QDir::Files)
                  .size(),
              1);
    EXPECT_EQ(log, QStringList{QStringLiteral("23 成功地进行了数据恢复")});
}

TEST_F(BackupRestoreDialogTest, AFailedRestoreLeavesTheYearFileAndTheStep)
{
    const QString media = folder + QStringLiteral("/media");
    QDir().mkpath(media);
    const QString whole = media + QStringLiteral("/whole.bak");
    ASSERT_TRUE(CLxMDBBak(&db, Identity()).SaveToFile(whole));
    QFile in(whole);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    in.close();
    // The whole backup is read into memory and removed, so the shortened copy is the one file the
    // list can show.
    QFile::remove(whole);
    {
        QFile cut(media + QStringLiteral("/cut_qkd.bak"));
        cut.open(QIODevice::WriteOnly);
        // The beginning stays intact and the last 50 bytes are missing, so the file looks usable
        // until its tables are read.
        cut.write(bytes.left(bytes.size() - 50)); // ends inside its last table
    }
    // The digest covers every byte of the year file, so even a change that was made and then
    // undone in its rows could show.
    const QByteArray hash = FileDigest(yearPath);

    lxtest::UiScript ui;
    BackupRestoreDialog dlg(true, DialogSession());
    ui.ExpectDialog(IDD_BACKUP_RESTORE, [&](QDialog& d) {
        Button(d, BackupRestoreDialog::IDC_BROWSE)->click();
        ASSERT_EQ(Files(d)->count(), 1); // its header is whole
        Button(d, fw::IDOK)->click();
        // The step stays at 10 and Cancel stays open, unlike after a success, so another file can
        // be tried or the dialog left.
        EXPECT_EQ(dlg.GetStep(), 10);
        EXPECT_TRUE(Button(d, fw::IDCANCEL)->isEnabled());
        Button(d, fw::IDCANCEL)->click();
    });
    ChooseFolder(ui, media);
    ui.ExpectMessage(QStringLiteral("所选择源文件，不是可用备份件！"), fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(FileDigest(yearPath), hash);
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(log, QStringList{QStringLiteral("23 数据恢复失败。")});
}

// No room for the safety copy (the disk's or the user's quota): the restore
// stops at once, saying which copy of the year file could not be made, and
// leaves the year file as it was and nothing half made beside it.
TEST_F(BackupRestoreDialogTest, ARestoreWhoseSafetyCopyCannotBeMadeStopsAndSaysSo)
{
    const QString media = folder + QStringLiteral("/media");
    QDir().mkpath(media);
    ASSERT_TRUE(CLxMDBBak(&db, Identity()).SaveToFile(media + QStringLiteral("/2016.qkd.bak")));
    // The backup now holds another unit name than the year file, so a restore that went ahead
    // would change the digest taken next.
    db.Execute(QStringLiteral("Update SYSTAB Set NA='改过的单位'"));
    const QByteArray hash = FileDigest(yearPath);
    // Hidden entries are listed too, so that a half-made copy under a dotted name would be noticed
    // in the comparison at the end.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // A file may grow no larger than a few pages; a write past that fails
    // instead of ending the program.
    struct rlimit limit = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // By default this signal ends the process when a file passes its size limit. Ignored, it lets
    // the write return an error that the restore can report.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    lxtest::UiScript ui;
    BackupRestoreDialog dlg(true, DialogSession());
    ui.ExpectDialog(IDD_BACKUP_RESTORE, [&](QDialog& d) {
        Button(d, BackupRestoreDialog::IDC_BROWSE)->click();
        // The list is filled before the limit drops, so the limit affects the restore alone.
        ASSERT_EQ(Files(d)->count(), 1);
        struct rlimit small = limit;
        // Only the soft limit is lowered, to 16384 bytes. The hard limit stays as it was, which
        // lets an ordinary process raise the soft one again afterwards.
        small.rlim_cur = 16384;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        Button(d, fw::IDOK)->click();
        ::setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_EQ(dlg.GetStep(), 10);
        Button(d, fw::IDCANCEL)->click();
    });
    ChooseFolder(ui, media);
    // The text is left open because the name of the safety copy ends in a part not known
    // beforehand; it is checked in pieces from the transcript below.
    ui.ExpectMessage(fw::IDOK);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The old handling returns only after the limit has been lifted, so no later write can meet
    // the small limit with the signal active.
    std::signal(SIGXFSZ, oldSignal);
    ASSERT_EQ(ui.Messages().size(), 1);
    const QString told = ui.Transcript().last().text;
    // One argument fills both places marked %1, so the message has to name the year file as the
    // source and the same path with the added ending as the target.
    const QString prefix = QStringLiteral("复制当前数据文件：\n%1\n\t成\n%1.恢复前-").arg(yearPath);
    EXPECT_TRUE(told.startsWith(prefix)) << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("\n时出错，请退出查看该文件！"))) << told.toStdString();
    EXPECT_EQ(ui.Transcript().last().icon, fw::MB_ICONERROR);
    EXPECT_EQ(FileDigest(yearPath), hash);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_TRUE(db.IsOpen());
}

} // namespace
