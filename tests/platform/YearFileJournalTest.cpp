// Files opened to write keep their commits in the file itself: a copy of
// its bytes taken while it is open has every commit, a program killed in
// the middle of a commit loses nothing committed before, a journal or log
// left beside another copy of the file is never read into it, a replaced
// file leaves no journal its successor could take for its own, a re-key
// rewrites every page, and read-only opens still read.
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/DatabaseFiles.h"
#include "platform/jet/JetConnection.h"
#include "tests/common/JetFixture.h"
#include "tests/common/TestEnv.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using lxtest::ReadLines;

namespace {

class YearFileJournal : public ::testing::Test {
protected:
    void SetUp() override { dir = lxtest::MakeTempDir(QStringLiteral("journal")); }
    void TearDown() override
    {
        while (CDaoWorkspace::Default().GetTransactionLevel() > 0) {
            CDaoWorkspace::Default().Rollback();
        }
    }
    QString File(const char* name) const { return dir + QLatin1Char('/') + QLatin1String(name); }

    // A new file with table T holding the texts.
    static void Make(const QString& path, const QStringList& texts)
    {
        CDaoDatabase db;
        db.Create(path);
        db.Execute(QStringLiteral("Create Table T(X Char(20))"));
        db.Execute(QStringLiteral("Create Index T On T(X)"));
        Insert(db, texts);
    }
    static QStringList Rows(CDaoDatabase& db) { return ReadLines(db, "Select X From T Order By X"); }
    static QStringList Rows(const QString& path)
    {
        CDaoDatabase db;
        db.Open(path);
        return Rows(db);
    }
    static QStringList Numbers(int from, int to)
    {
        QStringList texts;
        for (int i = from; i <= to; ++i) {
            texts << QStringLiteral("n%1").arg(i, 5, 10, QLatin1Char('0'));
        }
        return texts;
    }
    static void Insert(CDaoDatabase& db, const QStringList& texts)
    {
        for (const QString& text : texts) {
            db.Execute(QStringLiteral("Insert Into T(X) Values('%1')").arg(text));
        }
    }
    static qint64 SizeOf(const QString& path) { return QFileInfo(path).size(); }

    // Runs the work in a process of its own that ends without closing
    // anything, as a killed program does; the work ends it itself with 3.
    static void InAProgramThatDies(const std::function<void()>& work)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            try {
                work();
            } catch (...) {
            }
            std::_Exit(2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 3) << "the work did not reach its end";
    }

    // The file gets rows to, in one transaction that is cut off by the end of
    // its program after the file itself was written: a journal is left.
    static void DieInTheMiddleOfACommit(const QString& path, int from, int to)
    {
        InAProgramThatDies([&] {
            CDaoDatabase db;
            db.Open(path);
            // A small page cache writes pages into the file before the commit.
            db.Connection()->SetCacheSize(8);
            db.BeginTrans();
            Insert(db, Numbers(from, to));
            std::_Exit(3);
        });
    }

    // A copy of the file and its write-ahead log as a program that kept the
    // file in that mode left them when it was killed: the rows from..to are
    // committed in the log only.
    static void LeaveAWriteAheadLog(const QString& path, int from, int to, const QString& copy)
    {
        CDaoDatabase db;
        db.Open(path);
        db.Connection()->ExecRaw("PRAGMA journal_mode=WAL");
        Insert(db, Numbers(from, to));
        ASSERT_GT(SizeOf(path + "-wal"), 0);
        ASSERT_TRUE(QFile::copy(path + "-wal", copy + "-wal"));
        if (copy != path) {
            QFile::remove(copy);
            ASSERT_TRUE(QFile::copy(path, copy));
        }
    }

    // What a killed program leaves beside the file, rows from on: the log of
    // a file kept in that mode, or the journal of a cut-off commit.
    static void LeaveALeftover(const QString& path, bool log, int from)
    {
        if (log) {
            const QString stash = path + "-stash";
            LeaveAWriteAheadLog(path, from, from + 29, stash);
            ASSERT_TRUE(QFile::rename(stash + "-wal", path + "-wal"));
        } else {
            DieInTheMiddleOfACommit(path, from, 3000);
        }
        ASSERT_TRUE(QFile::exists(path + (log ? "-wal" : "-journal")));
    }

    // The file takes rows to after its rows 1..last and finds them by its index.
    static void ExpectUsable(const QString& path, int last)
    {
        CDaoDatabase db;
        db.Open(path);
        Insert(db, Numbers(last + 1, last + 5));
        EXPECT_EQ(Rows(db), Numbers(1, last + 5));
        const QString probe = Numbers(last + 3, last + 3).first();
        EXPECT_EQ(ReadLines(db, qPrintable(QStringLiteral("Select X From T Where X='%1'").arg(probe))), QStringList{probe});
    }

    QString dir;
};

// Accountants copy the year file by hand while the program runs.
TEST_F(YearFileJournal, ACommitIsInAByteCopyOfTheFileTakenWhileItIsOpen)
{
    const QString path = File("2016.qkd");
    Make(path, {});
    CDaoDatabase db;
    db.Open(path);
    Insert(db, Numbers(1, 60));
    db.BeginTrans();
    Insert(db, Numbers(61, 70));
    db.CommitTrans();
    CDaoDatabase reader;
    reader.Open(path);
    EXPECT_EQ(Rows(reader).size(), 70);
    EXPECT_FALSE(QFile::exists(path + "-wal"));
    EXPECT_FALSE(QFile::exists(path + "-journal"));
    EXPECT_TRUE(CheckpointDatabase(&db));

    const QString copy = File("copy.qkd");
    ASSERT_TRUE(QFile::copy(path, copy));
    EXPECT_EQ(Rows(copy), Numbers(1, 70));
}

TEST_F(YearFileJournal, AProgramKilledInTheMiddleOfACommitLosesNothingCommittedBefore)
{
    const QString path = File("2016.qkd");
    Make(path, {});
    const qint64 before = SizeOf(path);
    InAProgramThatDies([&] {
        CDaoDatabase db;
        db.Open(path);
        Insert(db, Numbers(1, 40));
        std::_Exit(3);
    });
    EXPECT_EQ(Rows(path), Numbers(1, 40));
    DieInTheMiddleOfACommit(path, 41, 3000);
    ASSERT_GT(SizeOf(path), before);
    ASSERT_GT(SizeOf(path + "-journal"), 0);

    // The journal is the file's own: the cut-off commit is undone.
    EXPECT_EQ(Rows(path), Numbers(1, 40));
    EXPECT_FALSE(QFile::exists(path + "-journal"));
    EXPECT_FALSE(QFile::exists(path + "-journal-foreign"));
    ExpectUsable(path, 40);
}

// A program was killed with its journal or log beside the file; before the
// next start another copy of the file (an older one, from a stick) is put
// in its place.
TEST_F(YearFileJournal, AJournalLeftBesideAnotherCopyOfTheFileIsNotReadIntoIt)
{
    const struct {
        const char* name;
        bool log;
        const char* setAside;
    } cases[] = {{"rollback journal of a cut-off commit", false, "-journal-foreign"},
                 {"write-ahead log of a killed program", true, "-wal-foreign"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = File(c.log ? "log.qkd" : "journal.qkd");
        const QString older = path + "-older";
        Make(path, Numbers(1, 20));
        ASSERT_TRUE(QFile::copy(path, older));
        {
            CDaoDatabase db;
            db.Open(path);
            Insert(db, Numbers(21, 40));
        }
        LeaveALeftover(path, c.log, 41);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(older, path));

        EXPECT_EQ(Rows(path), Numbers(1, 20));
        EXPECT_TRUE(QFile::exists(path + c.setAside));
        ExpectUsable(path, 20);
    }
}

// A file a killed program kept in the write-ahead log (as earlier versions
// kept every file) has its last commits there: they are its own.
TEST_F(YearFileJournal, AWriteAheadLogOfAFileKeptInThatModeIsReadIntoItAndEmptied)
{
    const QString path = File("2016.qkd");
    const QString killed = File("killed.qkd");
    Make(path, Numbers(1, 20));
    LeaveAWriteAheadLog(path, 21, 40, killed);
    {
        CDaoDatabase db;
        db.Open(killed);
        EXPECT_EQ(Rows(db), Numbers(1, 40));
        EXPECT_FALSE(QFile::exists(killed + "-wal"));
        Insert(db, Numbers(41, 45));
        const QString copy = File("copy.qkd");
        ASSERT_TRUE(QFile::copy(killed, copy));
        EXPECT_EQ(Rows(copy), Numbers(1, 45));
    }
    EXPECT_FALSE(QFile::exists(killed + "-wal-foreign"));
}

// A file replaced (restore) or newly put where one stood (new year file)
// never takes a journal left beside the old one for its own.
TEST_F(YearFileJournal, AFileInAPlaceWithALeftoverJournalIsReadAsItselfOnly)
{
    const struct {
        const char* name;
        bool keepOld;
        bool log;
    } cases[] = {{"replaced, journal", true, false},
                 {"replaced, log", true, true},
                 {"placed where the old was removed, journal", false, false},
                 {"placed where the old was removed, log", false, true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = File("case") + QString::number(++n) + ".qkd";
        Make(path, Numbers(1, 10));
        LeaveALeftover(path, c.log, 11);
        if (!c.keepOld) {
            ASSERT_TRUE(QFile::remove(path));
        }

        const QString replacement = path + "-new";
        Make(replacement, {QStringLiteral("new")});
        if (c.keepOld) {
            ReplaceDatabaseFile(path, replacement);
        } else {
            PlaceNewDatabaseFile(path, replacement);
        }
        EXPECT_FALSE(QFile::exists(path + "-wal"));
        EXPECT_FALSE(QFile::exists(path + "-journal"));
        EXPECT_EQ(Rows(path), QStringList{QStringLiteral("new")});
    }
}

TEST_F(YearFileJournal, ARekeyedFileKeepsItsCommits)
{
    const QString path = File("2016.qkd");
    Make(path, {});
    {
        CDaoDatabase writer;
        writer.Open(path);
        Insert(writer, Numbers(1, 30));
    }
    {
        CDaoDatabase db;
        db.Open(path, true);
        Insert(db, Numbers(31, 35));
        db.NewPassword(QString(), QStringLiteral("k1"));
        Insert(db, Numbers(36, 40));
    }
    CDaoDatabase db;
    try {
        db.Open(path, false, false, QStringLiteral(";pwd=other"));
        ADD_FAILURE() << "opened with another password";
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), 3031);
    }
    db.Open(path, false, false, QStringLiteral(";pwd=k1"));
    EXPECT_EQ(Rows(db), Numbers(1, 40));
}

// A journal cut off in a file with a password is matched with the file's key.
TEST_F(YearFileJournal, AJournalOfAFileWithAPasswordIsMatchedWithItsKey)
{
    const QString path = File("2016.qkd");
    Make(path, Numbers(1, 10));
    {
        CDaoDatabase db;
        db.Open(path, true);
        db.NewPassword(QString(), QStringLiteral("k1"));
    }
    const QString older = path + "-older";
    ASSERT_TRUE(QFile::copy(path, older));
    InAProgramThatDies([&] {
        CDaoDatabase db;
        db.Open(path, false, false, QStringLiteral(";pwd=k1"));
        Insert(db, Numbers(11, 20));
        db.Connection()->SetCacheSize(8);
        db.BeginTrans();
        Insert(db, Numbers(21, 3000));
        std::_Exit(3);
    });
    ASSERT_TRUE(QFile::copy(path + "-journal", older + "-journal"));
    {
        CDaoDatabase db;
        db.Open(path, false, false, QStringLiteral(";pwd=k1"));
        EXPECT_EQ(Rows(db), Numbers(1, 20));
    }
    CDaoDatabase db;
    db.Open(older, false, false, QStringLiteral(";pwd=k1"));
    EXPECT_EQ(Rows(db), Numbers(1, 10));
    EXPECT_TRUE(QFile::exists(older + "-journal-foreign"));
}

TEST_F(YearFileJournal, ReadOnlyOpensReadTheCommitsOfAWriter)
{
    const QString path = File("2016.qkd");
    Make(path, {});
    CDaoDatabase writer;
    writer.Open(path);
    Insert(writer, Numbers(1, 20));
    {
        CDaoDatabase reader;
        reader.Open(path, false, true);
        EXPECT_EQ(Rows(reader), Numbers(1, 20));
        EXPECT_THROW(reader.Execute(QStringLiteral("Insert Into T(X) Values('no')")), CDaoException);
    }
    writer.Close();
    // A file its user may only read, alone.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    CDaoDatabase reader;
    ASSERT_NO_THROW(reader.Open(path, false, true));
    EXPECT_EQ(Rows(reader), Numbers(1, 20));
    reader.Close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace
