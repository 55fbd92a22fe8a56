// A year file left by an earlier build with the journal of a cut-off commit
// beside it (a journal without the program's stamp): the login rolls the
// commit back whole and tells the user once which copies of the file and of
// the journal it kept; the next login has nothing to tell.
#include "core/DatabaseAccess.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetFileSystem.h"
#include "shell/COperEnv.h"
#include "shell/JournalRollbackNotice.h"
#include "tests/common/ChildTest.h"
#include "tests/common/CommitKills.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

using namespace sessiontest;

const char* const kParentUserFolders[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
const char* const kLimitedProgramVar = "LX_LIMITED_PROGRAM";
const char* const kLimitedFileVar = "LX_LIMITED_FILE";
const char* const kLimitedBytesVar = "LX_LIMITED_BYTES";
const char* const kLimitedToldVar = "LX_LIMITED_TOLD";

QString ShownMessageTexts(const lxtest::UiScript& ui)
{
    QStringList shown;
    for (const auto& message : ui.Transcript()) {
        if (message.kind == fw::ScriptedResponder::Kind::Message) {
            shown << message.text;
        }
    }
    return shown.join(QLatin1Char('|'));
}

// The login on the file refused at OK, with its message said once more,
// and then cancelled.
void ExpectRefusedLogin(lxtest::UiScript& ui, const QString& file)
{
    ui.ExpectDialog(IDD_LOGIN, [file](QDialog& d) {
        ChooseFile(d, file);
        Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    ui.ExpectMessage(fw::IDOK);
    ui.ExpectMessage(fw::IDOK);
}

// The program as the user starts it, under a limit on the size of the files
// it may write (as a quota sets one), in the installation of the parent.
TEST(JournalRollbackLoginChild, DISABLED_LoginUnderAFileSizeLimit)
{
    for (const char* variable : kParentUserFolders) {
        qputenv(variable, qgetenv(QByteArray("LX_PARENT_") + variable));
    }
    const QString program = qEnvironmentVariable(kLimitedProgramVar);
    fw::App::SetProgramPath(program);
    RegistryStore::SetFilePath(QFileInfo(QFileInfo(program).absolutePath()).absolutePath() +
                               QStringLiteral("/registry.reg"));
    // What the program's start does first.
    TakeFileSizeLimitAsAnError();
    rlimit limit = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    limit.rlim_cur = rlim_t(qEnvironmentVariable(kLimitedBytesVar).toLongLong());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    lxtest::UiScript ui;
    ExpectRefusedLogin(ui, qEnvironmentVariable(kLimitedFileVar));
    TestApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(ShownMessageTexts(ui), qEnvironmentVariable(kLimitedToldVar));
}

class JournalRollbackLogin : public OwnInstallationTest {
protected:
    JournalRollbackLogin() : OwnInstallationTest(QStringLiteral("单位J-")) {}

    static QStringList ChangedRows(CDaoDatabase& db) { return NumberedRows(db, QStringLiteral("Kj")); }

    // The file's rows; then a commit that changes every row in place is cut
    // off once it has written pages into the file, and its journal left
    // without the program's stamp, as an earlier build writes it; the bytes
    // of both are kept.
    void LeaveAJournalWithoutTheStamp(QStringList& rows)
    {
        {
            CDaoDatabase db;
            ASSERT_TRUE(OpenDatabase(&db, file));
            WriteNumberedRows(db, QStringLiteral("Kj"), 1500);
            rows = ChangedRows(db);
        }
        const auto commit = [&] {
            CDaoDatabase db;
            ASSERT_TRUE(OpenDatabase(&db, file));
            db.Connection()->SetCacheSize(8);
            db.Execute(QStringLiteral("UPDATE Kj SET X='改过的文字'"));
        };
        const QString made = lxtest::CopyFolder(folder, QStringLiteral("rollback-made"));
        const std::vector<lxtest::KillPoint> points = lxtest::KillPointsOfLongest(lxtest::RecordCommits(file, commit));
        ASSERT_GE(points.size(), 5u);
        lxtest::ReplaceFolderFiles(made, folder);
        ASSERT_TRUE(lxtest::RunKilledAt(file, points[points.size() - 2], commit));
        ASSERT_TRUE(lxtest::JournalLeftBeside(file));
        lxtest::LeaveOnlyTheEnginesJournalHeader(file);
        fileBytes = lxtest::ReadFile(file);
        journalBytes = lxtest::ReadFile(file + QStringLiteral("-journal"));
    }
    // What a login says, twice, without room for the copies of the file and
    // the journal: that the disk is full, where, and how much room is wanted.
    QString DiskFullTexts() const
    {
        const qint64 wanted = (2 * (fileBytes.size() + journalBytes.size()) + (1 << 20) - 1) >> 20;
        const QString full = QStringLiteral("无法打开此文件！\n磁盘空间不足。\n文件“%1”旁留有上次未写完的修改的日志。"
                                            "撤销这次修改之前，要在文件夹“%2”中另存文件和日志的副本，需要 %3 MB 的可用空间，"
                                            "但那里的磁盘已满。请腾出空间后再打开。文件和日志都没有改动。")
                                 .arg(file, folder)
                                 .arg(wanted);
        return QStringList({full, full}).join(QLatin1Char('|'));
    }
    // File and journal as they were, and nothing beside them; then, with
    // room, the login rolls the commit back and tells it.
    void ExpectUntouchedUntilThereIsRoom(const QStringList& rows)
    {
        EXPECT_TRUE(lxtest::ReadFile(file) == fileBytes);
        EXPECT_TRUE(lxtest::ReadFile(file + QStringLiteral("-journal")) == journalBytes);
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("2016.qkd.*")}, QDir::Files), QStringList());
        lxtest::UiScript ui;
        ExpectLogin(ui, file, QStringLiteral("101"));
        ui.ExpectMessage(fw::IDOK);
        TestApp app;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(ChangedRows(*app.GetOperEnv().GetDatabase()), rows);
    }

    // The file and its journal as the cut-off commit left them.
    QByteArray fileBytes;
    QByteArray journalBytes;
};

TEST_F(JournalRollbackLogin, AJournalWithoutTheStampIsRolledBackWholeAndToldOnceWithTheCopiesKept)
{
    QStringList rows;
    ASSERT_NO_FATAL_FAILURE(LeaveAJournalWithoutTheStamp(rows));

    QString told;
    {
        lxtest::UiScript ui;
        ExpectLogin(ui, file, QStringLiteral("101"));
        ui.ExpectMessage(fw::IDOK);
        TestApp app;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(ChangedRows(*app.GetOperEnv().GetDatabase()), rows) << "the cut-off commit is rolled back whole";
        ASSERT_EQ(ui.Transcript().size(), 2);
        told = ui.Transcript().at(1).text;
        EXPECT_EQ(ui.Transcript().at(1).icon, fw::MB_ICONWARNING);
    }
    const QStringList kept = QDir(folder).entryList({QStringLiteral("2016.qkd.回滚前-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 2) << kept.join(QLatin1Char(' ')).toStdString();
    JournalRollback rollback;
    rollback.file = file;
    rollback.keptFile = folder + QLatin1Char('/') + kept.at(0);
    rollback.keptJournal = folder + QLatin1Char('/') + kept.at(1);
    EXPECT_EQ(rollback.keptJournal, rollback.keptFile + QStringLiteral("-journal"));
    EXPECT_EQ(told, JournalRollbackNotice::Text(rollback));
    EXPECT_TRUE(told.contains(rollback.keptFile) && told.contains(rollback.keptJournal)) << told.toStdString();
    // The kept file without its journal is the file as it was before: a
    // copy of it put back by hand is compared with it.
    EXPECT_TRUE(told.contains(QStringLiteral("移走日志“%1”后，“%2”就是撤销前的数据文件")
                                  .arg(rollback.keptJournal, rollback.keptFile)))
        << told.toStdString();
    lxtest::ExpectNoJournalBeside(file);

    // Told once: the next login finds nothing beside the file.
    TestApp next;
    EXPECT_TRUE(StartWithLogin(next, file));
}

// No room on the disk for the copies of the file and the journal: the login
// says that the disk is full, where, and how much room is wanted, and says
// it again at OK while there is still none; file and journal stay as they are.
TEST_F(JournalRollbackLogin, ALoginWithoutRoomForTheCopiesSaysTheDiskIsFullWhereAndHowMuchRoomIsWanted)
{
    QStringList rows;
    ASSERT_NO_FATAL_FAILURE(LeaveAJournalWithoutTheStamp(rows));
    {
        lxtest::UiScript ui;
        ExpectRefusedLogin(ui, file);
        {
            // The disk holds no more than half a copy of the file.
            lxtest::FileSizeLimit full(rlim_t(fileBytes.size() / 2));
            TestApp app;
            EXPECT_FALSE(app.InitInstance());
        }
        EXPECT_EQ(ShownMessageTexts(ui), DiskFullTexts());
    }
    ExpectUntouchedUntilThereIsRoom(rows);
}

// The same with the limit met as the program meets it, without a test's
// own disposition of the signal the system sends at the limit: the program
// takes the error, says that the disk is full, and leaves no cut copy.
TEST_F(JournalRollbackLogin, ALoginUnderAFileSizeLimitSaysTheDiskIsFullAndLeavesNoCutCopy)
{
    QStringList rows;
    ASSERT_NO_FATAL_FAILURE(LeaveAJournalWithoutTheStamp(rows));
    QMap<QString, QString> env{{kLimitedProgramVar, programPath},
                               {kLimitedFileVar, file},
                               {kLimitedBytesVar, QString::number(fileBytes.size() / 2)},
                               {kLimitedToldVar, DiskFullTexts()}};
    for (const char* variable : kParentUserFolders) {
        env.insert(QStringLiteral("LX_PARENT_") + QLatin1String(variable), qEnvironmentVariable(variable));
    }
    lxtest::ChildTest program(QStringLiteral("JournalRollbackLoginChild.DISABLED_LoginUnderAFileSizeLimit"), env);
    EXPECT_TRUE(program.Passed()) << program.Output();
    ExpectUntouchedUntilThereIsRoom(rows);
}

} // namespace
