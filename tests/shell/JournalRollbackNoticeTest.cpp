// A year file left by an earlier build with the journal of a cut-off commit
// beside it (a journal without the program's stamp): the login rolls the
// commit back whole and tells the user once which copies of the file and of
// the journal it kept; the next login has nothing to tell.
#include "core/DatabaseAccess.h"
#include "platform/jet/JetConnection.h"
#include "shell/COperEnv.h"
#include "shell/JournalRollbackNotice.h"
#include "tests/common/CommitKills.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

class JournalRollbackLogin : public OwnInstallationTest {
protected:
    JournalRollbackLogin() : OwnInstallationTest(QStringLiteral("单位J-")) {}

    static QStringList ChangedRows(CDaoDatabase& db) { return NumberedRows(db, QStringLiteral("Kj")); }

    // The file's rows; then a commit that changes every row in place is cut
    // off once it has written pages into the file, and its journal left
    // without the program's stamp, as an earlier build writes it.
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
    }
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
    const QByteArray fileBytes = lxtest::ReadFile(file);
    const QByteArray journalBytes = lxtest::ReadFile(file + QStringLiteral("-journal"));
    const qint64 wanted = (2 * (fileBytes.size() + journalBytes.size()) + (1 << 20) - 1) >> 20;
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_LOGIN, [&](QDialog& d) {
            ChooseFile(d, file);
            Click(d, fw::IDOK);
            EXPECT_TRUE(d.isVisible());
            d.reject();
        });
        ui.ExpectMessage(fw::IDOK);
        ui.ExpectMessage(fw::IDOK);
        {
            // The disk holds no more than half a copy of the file.
            lxtest::FileSizeLimit full(rlim_t(fileBytes.size() / 2));
            TestApp app;
            EXPECT_FALSE(app.InitInstance());
        }
        const QString full = QStringLiteral("无法打开此文件！\n磁盘空间不足。\n文件“%1”旁留有上次未写完的修改的日志。"
                                            "撤销这次修改之前，要在文件夹“%2”中另存文件和日志的副本，需要 %3 MB 的可用空间，"
                                            "但那里的磁盘已满。请腾出空间后再打开。文件和日志都没有改动。")
                                 .arg(file, folder)
                                 .arg(wanted);
        QStringList shown;
        for (const auto& message : ui.Transcript()) {
            if (message.kind == fw::ScriptedResponder::Kind::Message) {
                shown << message.text;
            }
        }
        EXPECT_EQ(shown, QStringList({full, full}));
    }
    EXPECT_TRUE(lxtest::ReadFile(file) == fileBytes);
    EXPECT_TRUE(lxtest::ReadFile(file + QStringLiteral("-journal")) == journalBytes);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("2016.qkd.*")}, QDir::Files), QStringList());

    // With room again, the login rolls the commit back and tells it.
    lxtest::UiScript ui;
    ExpectLogin(ui, file, QStringLiteral("101"));
    ui.ExpectMessage(fw::IDOK);
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(ChangedRows(*app.GetOperEnv().GetDatabase()), rows);
}

} // namespace
