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
#include "platform/jet/JetFileSystem.h"
#include "tests/common/CommitKills.h"
#include "tests/common/JetFixture.h"
#include "tests/common/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdio>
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

// A commit of many pages (a large insert, a re-key) killed after each sync
// and after the first, a middle and the last write that follows it: the
// file opens with all of the commit or none of it, sound, and so does a
// copy of its folder taken right after the kill.
TEST_F(YearFileJournal, AProgramKilledAtAnyMomentOfACommitLeavesItWholeOrNotAtAll)
{
    struct Case {
        const char* name;
        const char* password; // the file's before the commit
        std::function<void(const QString& file)> commit;
        // Whether the file shows the commit done.
        std::function<bool(CDaoDatabase&)> done;
        // A newer copy of the file ("next.qkd", with one table more) is
        // put in its place while the program still has the file open.
        bool replaced = false;
    };
    const auto insert = [](const QString& password) {
        return [password](const QString& file) {
            CDaoDatabase db;
            db.Open(file, false, false, QStringLiteral(";pwd=") + password);
            db.BeginTrans();
            Insert(db, Numbers(41, 400));
            db.CommitTrans();
        };
    };
    const auto inserted = [](CDaoDatabase& db) { return Rows(db).size() == 400; };
    const Case cases[] = {
        {"an insert, without password", "", insert(QString()), inserted},
        {"an insert, with a password", "k1", insert(QStringLiteral("k1")), inserted},
        {"a re-key", "k1",
         [](const QString& file) {
             CDaoDatabase db;
             db.Open(file, true, false, QStringLiteral(";pwd=k1"));
             db.NewPassword(QStringLiteral("k1"), QStringLiteral("k2"));
         },
         [](CDaoDatabase& db) { return db.HasPassword(QStringLiteral("k2")); }},
        {"an insert into a file put in the place of one the program has open", "",
         [insert](const QString& file) {
             CDaoDatabase before;
             before.Open(file);
             const QString next = QFileInfo(file).absolutePath() + QStringLiteral("/next.qkd");
             if (::rename(QFile::encodeName(next).constData(), QFile::encodeName(file).constData()) != 0) {
                 throw CDaoException(3043);
             }
             insert(QString())(file);
         },
         inserted, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString made = lxtest::MakeTempDir(QStringLiteral("killed-made"));
        Make(made + QStringLiteral("/2016.qkd"), Numbers(1, 40));
        const QString password = QString::fromLatin1(c.password);
        if (!password.isEmpty()) {
            CDaoDatabase db;
            db.Open(made + QStringLiteral("/2016.qkd"), true);
            db.NewPassword(QString(), password);
        }
        if (c.replaced) {
            ASSERT_TRUE(QFile::copy(made + QStringLiteral("/2016.qkd"), made + QStringLiteral("/next.qkd")));
            CDaoDatabase db;
            db.Open(made + QStringLiteral("/next.qkd"));
            db.Execute(QStringLiteral("Create Table U(X Char(1))"));
        }
        const QString work = lxtest::MakeTempDir(QStringLiteral("killed-work"));
        const QString file = work + QStringLiteral("/2016.qkd");
        const auto check = [&](const QString& opened, bool ended) {
            CDaoDatabase db;
            // The password the file has after the commit or before.
            try {
                db.Open(opened, false, false, QStringLiteral(";pwd=k2"));
            } catch (const CDaoException&) {
                db.Open(opened, false, false, QStringLiteral(";pwd=") + password);
            }
            EXPECT_EQ(db.Connection()->IntegrityProblems(), QStringList());
            const QStringList rows = Rows(db);
            EXPECT_TRUE(rows == Numbers(1, 40) || rows == Numbers(1, 400)) << rows.size() << " rows";
            EXPECT_EQ(c.done(db), ended);
            lxtest::ExpectNoJournalBeside(opened);
        };
        EXPECT_GE(lxtest::KillAtEachMoment(made, file, [&] { c.commit(file); }, check), 5);
    }
}

// The journal of a commit killed at any of its moments, put beside another
// file, an older copy of the file or the file's backup (both with its salt
// and key), is never read into it: each stays as it was. Beside an older
// copy with another password it is not read by an open with the journal's
// password, which cannot tell whose it is; the copy's own opens it as it was.
TEST_F(YearFileJournal, AJournalOfAKilledCommitIsNotReadIntoAnotherFileOrAnotherStateOfTheFile)
{
    const QString made = lxtest::MakeTempDir(QStringLiteral("foreign-made"));
    const QString path = made + QStringLiteral("/2016.qkd");
    const auto keyed = [](const QString& file, const QString& password) {
        CDaoDatabase db;
        db.Open(file, true);
        db.NewPassword(QString(), password);
    };
    Make(path, Numbers(1, 20));
    keyed(path, QStringLiteral("k1"));
    const QString older = made + QStringLiteral("/older");
    ASSERT_TRUE(QFile::copy(path, older));
    const QString backup = made + QStringLiteral("/backup");
    {
        CDaoDatabase db;
        db.Open(path, false, false, QStringLiteral(";pwd=k1"));
        Insert(db, Numbers(21, 30));
        EngineBackupDatabase(&db, backup);
        Insert(db, Numbers(31, 40));
    }
    const QString olderRekeyed = made + QStringLiteral("/older-k2");
    ASSERT_TRUE(QFile::copy(older, olderRekeyed));
    {
        CDaoDatabase db;
        db.Open(olderRekeyed, true, false, QStringLiteral(";pwd=k1"));
        db.NewPassword(QStringLiteral("k1"), QStringLiteral("k2"));
    }
    const QString other = made + QStringLiteral("/other");
    Make(other, {QStringLiteral("other")});
    keyed(other, QStringLiteral("k1"));
    const QString otherKey = made + QStringLiteral("/other-k3");
    Make(otherKey, {QStringLiteral("other key")});
    keyed(otherKey, QStringLiteral("k3"));

    const struct {
        const char* name;
        QString file;
        const char* password;
        QStringList rows;
    } targets[] = {
        {"an older copy", older, "k1", Numbers(1, 20)},
        {"the file's backup", backup, "k1", Numbers(1, 30)},
        {"another file", other, "k1", {QStringLiteral("other")}},
        {"another file with another password", otherKey, "k3", {QStringLiteral("other key")}},
        {"an older copy with another password", olderRekeyed, "k2", Numbers(1, 20)},
    };

    const QString work = lxtest::MakeTempDir(QStringLiteral("foreign-work"));
    const QString file = work + QStringLiteral("/2016.qkd");
    const auto commit = [&] {
        CDaoDatabase db;
        db.Open(file, false, false, QStringLiteral(";pwd=k1"));
        db.BeginTrans();
        Insert(db, Numbers(41, 400));
        db.CommitTrans();
    };
    lxtest::ReplaceFolderFiles(made, work);
    const std::vector<lxtest::KillPoint> points = lxtest::KillPointsOfLongest(lxtest::RecordCommits(file, commit));
    ASSERT_GE(points.size(), 5u);
    const QString beside = lxtest::MakeTempDir(QStringLiteral("foreign-beside"));
    const QString target = beside + QStringLiteral("/2016.qkd");
    for (const lxtest::KillPoint& point : points) {
        SCOPED_TRACE(point.Name());
        lxtest::ReplaceFolderFiles(made, work);
        if (!lxtest::RunKilledAt(file, point, commit) || !lxtest::JournalLeftBeside(file)) {
            continue;
        }
        for (const auto& t : targets) {
            SCOPED_TRACE(t.name);
            lxtest::ReplaceFolderFiles(QString(), beside);
            ASSERT_TRUE(QFile::copy(t.file, target));
            ASSERT_TRUE(QFile::copy(file + "-journal", target + "-journal"));
            CDaoDatabase db;
            if (QLatin1String(t.password) == QLatin1String("k2")) {
                // The journal's password cannot read the copy's page 1.
                try {
                    db.Open(target, false, false, QStringLiteral(";pwd=k1"));
                    ADD_FAILURE() << "opened with the journal's password";
                } catch (const CDaoException& e) {
                    EXPECT_EQ(e.ErrorCode(), 3031);
                }
                db.Close();
            }
            db.Open(target, false, false, QStringLiteral(";pwd=") + QLatin1String(t.password));
            EXPECT_EQ(db.Connection()->IntegrityProblems(), QStringList());
            EXPECT_EQ(Rows(db), t.rows);
            EXPECT_FALSE(lxtest::JournalLeftBeside(target));
        }
    }
}

// A journal as the storage engine alone writes it (an earlier build of the
// program, another tool): its first header holds the engine's fields and
// then zeros up to the end of its sector.
void LeaveOnlyTheEnginesHeader(const QString& journalPath)
{
    QFile journal(journalPath);
    ASSERT_TRUE(journal.open(QIODevice::ReadWrite));
    QByteArray head = journal.read(512);
    ASSERT_GE(head.size(), 28);
    const int sector = qFromBigEndian<quint32>(head.constData() + 20);
    ASSERT_GE(sector, 512);
    journal.seek(28);
    journal.write(QByteArray(sector - 28, '\0'));
    journal.close();
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    QByteArray stamp;
    ASSERT_FALSE(ReadJournalStamp(journal.read(sector), stamp));
}

// A journal without the program's stamp, left at any moment of a large
// commit (with and without pages written before its end), is rolled back
// into the file it was made from, which opens whole in its state before the
// commit; beside an older copy of the file put back by hand it is set aside
// and the copy stays byte for byte as it was.
TEST_F(YearFileJournal, AJournalWithoutTheStampIsRolledBackOnlyIntoTheStateItWasMadeFrom)
{
    const struct {
        const char* name;
        const char* password;
        int cache; // pages the commit keeps in memory; 0: the layer's own
        int last;  // rows after the commit
    } cases[] = {{"a file with a password", "k1", 0, 400},
                 {"a file without password", "", 0, 400},
                 {"a commit that writes pages before its end", "k1", 8, 3000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString password = QString::fromLatin1(c.password);
        const QString connect = QStringLiteral(";pwd=") + password;
        const QString made = lxtest::MakeTempDir(QStringLiteral("unstamped-made"));
        const QString path = made + QStringLiteral("/2016.qkd");
        Make(path, Numbers(1, 20));
        if (!password.isEmpty()) {
            CDaoDatabase db;
            db.Open(path, true);
            db.NewPassword(QString(), password);
        }
        const QString olderStore = lxtest::MakeTempDir(QStringLiteral("unstamped-older"));
        const QString older = olderStore + QStringLiteral("/2016.qkd");
        ASSERT_TRUE(QFile::copy(path, older));
        QFile olderFile(older);
        ASSERT_TRUE(olderFile.open(QIODevice::ReadOnly));
        const QByteArray olderBytes = olderFile.readAll();
        olderFile.close();
        {
            CDaoDatabase db;
            db.Open(path, false, false, connect);
            Insert(db, Numbers(21, 40));
        }

        const QString work = lxtest::MakeTempDir(QStringLiteral("unstamped-work"));
        const QString file = work + QStringLiteral("/2016.qkd");
        const auto commit = [&] {
            CDaoDatabase db;
            db.Open(file, false, false, connect);
            if (c.cache > 0) {
                db.Connection()->SetCacheSize(c.cache);
            }
            db.BeginTrans();
            Insert(db, Numbers(41, c.last));
            db.CommitTrans();
        };
        lxtest::ReplaceFolderFiles(made, work);
        const std::vector<lxtest::KillPoint> points = lxtest::KillPointsOfLongest(lxtest::RecordCommits(file, commit));
        ASSERT_GE(points.size(), 5u);
        int hot = 0;
        for (const lxtest::KillPoint& point : points) {
            SCOPED_TRACE(point.Name());
            lxtest::ReplaceFolderFiles(made, work);
            if (!lxtest::RunKilledAt(file, point, commit) || !lxtest::JournalLeftBeside(file)) {
                continue;
            }
            ++hot;
            LeaveOnlyTheEnginesHeader(file + "-journal");
            {
                SCOPED_TRACE("beside the file it was made from");
                const QString copy = lxtest::CopyFolder(work, QStringLiteral("unstamped-own"));
                const QString own = copy + QStringLiteral("/2016.qkd");
                CDaoDatabase db;
                db.Open(own, false, false, connect);
                EXPECT_EQ(db.Connection()->IntegrityProblems(), QStringList());
                EXPECT_EQ(Rows(db), Numbers(1, 40));
                lxtest::ExpectNoJournalBeside(own);
            }
            SCOPED_TRACE("beside an older copy of that file");
            const QString beside = lxtest::MakeTempDir(QStringLiteral("unstamped-beside"));
            const QString target = beside + QStringLiteral("/2016.qkd");
            ASSERT_TRUE(QFile::copy(older, target));
            ASSERT_TRUE(QFile::copy(file + "-journal", target + "-journal"));
            {
                CDaoDatabase db;
                db.Open(target, false, false, connect);
                EXPECT_EQ(db.Connection()->IntegrityProblems(), QStringList());
                EXPECT_EQ(Rows(db), Numbers(1, 20));
            }
            QFile kept(target);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_TRUE(kept.readAll() == olderBytes) << "the older copy was changed";
            EXPECT_FALSE(lxtest::JournalLeftBeside(target));
            EXPECT_TRUE(QFile::exists(target + "-journal-foreign"));
        }
        EXPECT_GE(hot, 3);
    }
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
