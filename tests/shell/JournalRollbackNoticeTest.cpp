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
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

class JournalRollbackLogin : public OwnInstallationTest {
protected:
    JournalRollbackLogin() : OwnInstallationTest(QStringLiteral("单位J-")) {}

    static QStringList ChangedRows(CDaoDatabase& db) { return NumberedRows(db, QStringLiteral("Kj")); }
};

TEST_F(JournalRollbackLogin, AJournalWithoutTheStampIsRolledBackWholeAndToldOnceWithTheCopiesKept)
{
    QStringList rows;
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, file));
        WriteNumberedRows(db, QStringLiteral("Kj"), 1500);
        rows = ChangedRows(db);
    }
    // A commit that changes every row in place, cut off once it has written
    // pages into the file.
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
    lxtest::ExpectNoJournalBeside(file);

    // Told once: the next login finds nothing beside the file.
    TestApp next;
    EXPECT_TRUE(StartWithLogin(next, file));
}

} // namespace
