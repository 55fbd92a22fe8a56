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
#include "platform/jet/JournalRollback.h"
#include "tests/common/CommitKills.h"
#include "tests/common/JetFixture.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// What the program is told of journals rolled back without the stamp.
class ToldRollbacks : public JournalRollbackObserver {
public:
    ToldRollbacks() : m_previous(SetJournalRollbackObserver(this)) {}
    ~ToldRollbacks() override { SetJournalRollbackObserver(m_previous); }
    void OnJournalRollback(const JournalRollback& rollback) override { told << rollback; }
    QList<JournalRollback> told;

private:
    JournalRollbackObserver* m_previous;
};

QByteArray BytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The work on the file in one transaction; cache: the pages it keeps in
// memory (0: the layer's own), fewer making it write pages before its end.
void InOneCommit(const QString& file, const QString& connect, int cache, const std::function<void(CDaoDatabase&)>& work)
{
    CDaoDatabase db;
    db.Open(file, false, false, connect);
    if (cache > 0) {
        db.Connection()->SetCacheSize(cache);
    }
    db.BeginTrans();
    work(db);
    db.CommitTrans();
}

// Kills the commit on the file (made afresh from the folder made) at each
// moment of its longest commit; at each that leaves a journal the engine
// would read, the journal loses the program's stamp, as an earlier build
// or the engine alone writes it, and visit gets the killed file. Returns
// how many moments left one.
int ForEachUnstampedJournal(const QString& made, const QString& file, const std::function<void()>& commit,
                            const std::function<void(const lxtest::KillPoint&)>& visit)
{
    const QString work = QFileInfo(file).absolutePath();
    lxtest::ReplaceFolderFiles(made, work);
    const std::vector<lxtest::KillPoint> points = lxtest::KillPointsOfLongest(lxtest::RecordCommits(file, commit));
    EXPECT_GE(points.size(), 5u);
    int hot = 0;
    for (const lxtest::KillPoint& point : points) {
        SCOPED_TRACE(point.Name());
        lxtest::ReplaceFolderFiles(made, work);
        if (!lxtest::RunKilledAt(file, point, commit) || !lxtest::JournalLeftBeside(file)) {
            continue;
        }
        ++hot;
        lxtest::LeaveOnlyTheEnginesJournalHeader(file);
        try {
            visit(point);
        } catch (const CDaoException& e) {
            ADD_FAILURE() << "the engine: " << e.GetErrorMessage().toStdString();
        }
    }
    ::testing::Test::RecordProperty("kill_moments", int(points.size()));
    return hot;
}

// Opens the file, with a journal without the stamp beside it, as the
// program opens a file. Nothing is lost: the user is told once, naming a
// copy of the file and one of the journal as they were; the file opens
// sound, with no journal beside it. The one rollback told.
JournalRollback OpenKeepingBoth(const QString& target, const QString& connect, CDaoDatabase& db)
{
    const QByteArray fileBefore = BytesOf(target);
    const QByteArray journalBefore = BytesOf(target + "-journal");
    ToldRollbacks rollbacks;
    db.Open(target, false, false, connect);
    EXPECT_EQ(db.Connection()->IntegrityProblems(), QStringList());
    EXPECT_FALSE(lxtest::JournalLeftBeside(target));
    EXPECT_FALSE(QFile::exists(target + "-journal-foreign"));
    EXPECT_FALSE(QFile::exists(target + ".rollback")) << "the copy rolled back is left";
    if (rollbacks.told.size() != 1) {
        ADD_FAILURE() << "told " << rollbacks.told.size() << " times";
        return {};
    }
    const JournalRollback& told = rollbacks.told.first();
    EXPECT_EQ(told.file, QFileInfo(target).absoluteFilePath());
    EXPECT_EQ(told.keptJournal, told.keptFile + "-journal");
    EXPECT_TRUE(BytesOf(told.keptFile) == fileBefore) << "the copy of the file is not the file as it was";
    EXPECT_TRUE(BytesOf(told.keptJournal) == journalBefore) << "the copy of the journal is not the journal";
    if (told.putBack) {
        EXPECT_TRUE(BytesOf(target) == fileBefore) << "the file was not put back as it was";
    }
    return told;
}

// The file's own journal without the stamp, left at any moment of a commit,
// is rolled back whole: also that of a commit that does not grow the file,
// cut off after it wrote pages into the file (which no look at the file's
// header tells from an older copy of the file), and with or without password.
TEST_F(YearFileJournal, TheFilesOwnJournalWithoutTheStampIsRolledBackWhole)
{
    const struct {
        const char* name;
        const char* password;
        int cache; // pages the commit keeps in memory; 0: the layer's own
        const char* commit;
        bool grows;
    } cases[] = {
        {"a commit that grows the file", "k1", 0, "Insert", true},
        {"a commit that removes rows and writes pages before its end", "k1", 8, "Delete From T Where X>='n02601'", false},
        {"a commit that changes rows in place, writing pages before its end", "k1", 8,
         "Update T Set X='m'+Mid(X,2) Where X>='n01500'", false},
        {"the same without password", "", 8, "Update T Set X='m'+Mid(X,2) Where X>='n01500'", false},
    };
    const auto unindexed = [](const char* commit) { return QLatin1String(commit).startsWith(QLatin1String("Update")); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString connect = QStringLiteral(";pwd=") + QLatin1String(c.password);
        const QString made = lxtest::MakeTempDir(QStringLiteral("own-made"));
        const QString path = made + QStringLiteral("/2016.qkd");
        const QStringList before = Numbers(1, 3000);
        Make(path, before);
        if (unindexed(c.commit)) {
            // Rows changed in place, and no index that they move in.
            CDaoDatabase db;
            db.Open(path);
            db.Execute(QStringLiteral("Drop Index T On T"));
        }
        if (*c.password) {
            CDaoDatabase db;
            db.Open(path, true);
            db.NewPassword(QString(), QLatin1String(c.password));
        }
        const QString work = lxtest::MakeTempDir(QStringLiteral("own-work"));
        const QString file = work + QStringLiteral("/2016.qkd");
        const auto commit = [&] {
            InOneCommit(file, connect, c.cache, [&](CDaoDatabase& db) {
                if (QLatin1String(c.commit) == QLatin1String("Insert")) {
                    Insert(db, Numbers(3001, 3400));
                } else {
                    db.Execute(QString::fromLatin1(c.commit));
                }
            });
        };
        {
            // What the case stands for: the commit done grows the file or not.
            lxtest::ReplaceFolderFiles(made, work);
            const qint64 size = SizeOf(file);
            commit();
            EXPECT_EQ(SizeOf(file) > size, c.grows);
        }
        const int hot = ForEachUnstampedJournal(made, file, commit, [&](const lxtest::KillPoint&) {
            const QString copy = lxtest::CopyFolder(work, QStringLiteral("own-copy")) + "/2016.qkd";
            for (const bool copied : {false, true}) {
                SCOPED_TRACE(copied ? "a copy of its folder taken right after the kill" : "the file left");
                const QString opened = copied ? copy : file;
                CDaoDatabase db;
                const JournalRollback told = OpenKeepingBoth(opened, connect, db);
                EXPECT_FALSE(told.putBack);
                EXPECT_EQ(Rows(db), before);
                db.Close();
                if (told.keptJournal.isEmpty()) {
                    continue;
                }
                // Killed once the rolled-back file had taken its place, before
                // the journal beside it went: it rolls back into it again to
                // the same pages.
                ASSERT_TRUE(QFile::copy(told.keptJournal, opened + "-journal"));
                CDaoDatabase again;
                OpenKeepingBoth(opened, connect, again);
                EXPECT_EQ(Rows(again), before);
            }
        });
        EXPECT_GE(hot, 3);
    }
}

// An unstamped journal left beside another state of its file (a copy put
// back by hand: a later one that grew past the journal's commit, an older
// one of the same size, an older smaller one) may be rolled into it or not,
// as the engine does it; either way nothing of that copy is lost: it is
// kept with the journal under names the user is told, and where the journal
// damages it, it is put back as it was. The file opens sound.
TEST_F(YearFileJournal, AnotherCopyOfTheFileUnderAJournalWithoutTheStampIsKeptWhole)
{
    const QString connect = QStringLiteral(";pwd=k1");
    const auto keyed = [](const QString& file) {
        CDaoDatabase db;
        db.Open(file, true);
        db.NewPassword(QString(), QStringLiteral("k1"));
    };
    const auto insert = [&](const QString& file, int from, int to) {
        CDaoDatabase db;
        db.Open(file, false, false, connect);
        Insert(db, Numbers(from, to));
    };
    const auto changed = [&](const QString& file, const char* sql) {
        CDaoDatabase db;
        db.Open(file, false, false, connect);
        db.Execute(QString::fromLatin1(sql));
    };
    const auto addUpTo = [](int last) {
        return [last](CDaoDatabase& db) { Insert(db, Numbers(int(Rows(db).size()) + 1, last)); };
    };
    const struct {
        const char* name;
        int cache;       // of the commit killed
        int madeRows;    // the rows of the file made
        bool indexed;    // whether it has its index
        std::function<void(CDaoDatabase&)> commit;
        bool damages;    // the journal read into the copy damages it at some moments
        // The copy put in the file's place, made from the file made, which
        // it may give more rows before the commit.
        std::function<void(const QString& before, const QString& copy)> makeCopy;
    } cases[] = {
        {"a later copy that grew past the commit", 0, 40, true, addUpTo(400), false,
         [&](const QString& before, const QString& copy) {
             ASSERT_TRUE(QFile::copy(before, copy));
             insert(copy, 41, 3000);
         }},
        {"an older copy of the same size, the commit writing pages before its end", 8, 2000, true, addUpTo(3000), true,
         [&](const QString& before, const QString& copy) {
             ASSERT_TRUE(QFile::copy(before, copy));
             changed(copy, "Update T Set X='nx'+Mid(X,3) Where X>='n01901'");
             ASSERT_EQ(SizeOf(copy), SizeOf(before));
         }},
        // Rows changed in place, pages written before the commit took page 1
        // into its journal: the journal holds no image of page 1.
        {"an older copy of the same size, the journal without an image of page 1", 8, 3000, false,
         [](CDaoDatabase& db) { db.Execute(QStringLiteral("Update T Set X='m'+Mid(X,2) Where X>='n01500'")); }, false,
         [&](const QString& before, const QString& copy) {
             ASSERT_TRUE(QFile::copy(before, copy));
             changed(copy, "Update T Set X='q'+Mid(X,2) Where X>='n02501'");
             ASSERT_EQ(SizeOf(copy), SizeOf(before));
         }},
        {"an older, smaller copy", 0, 20, true, addUpTo(800), true,
         [&](const QString& before, const QString& copy) {
             ASSERT_TRUE(QFile::copy(before, copy));
             insert(before, 21, 300);
             ASSERT_LT(SizeOf(copy), SizeOf(before));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString made = lxtest::MakeTempDir(QStringLiteral("copy-made"));
        const QString path = made + QStringLiteral("/2016.qkd");
        Make(path, Numbers(1, c.madeRows));
        if (!c.indexed) {
            CDaoDatabase db;
            db.Open(path);
            db.Execute(QStringLiteral("Drop Index T On T"));
        }
        keyed(path);
        const QString copies = lxtest::MakeTempDir(QStringLiteral("copy-kept"));
        const QString copy = copies + QStringLiteral("/2016.qkd");
        c.makeCopy(path, copy);
        const QStringList copyRows = [&] {
            CDaoDatabase db;
            db.Open(copy, false, false, connect);
            return Rows(db);
        }();
        const QString work = lxtest::MakeTempDir(QStringLiteral("copy-work"));
        const QString file = work + QStringLiteral("/2016.qkd");
        const auto commit = [&] { InOneCommit(file, connect, c.cache, c.commit); };
        const QString beside = lxtest::MakeTempDir(QStringLiteral("copy-beside"));
        int putBack = 0;
        const QString target = beside + QStringLiteral("/2016.qkd");
        const int hot = ForEachUnstampedJournal(made, file, commit, [&](const lxtest::KillPoint&) {
            lxtest::ReplaceFolderFiles(QString(), beside);
            ASSERT_TRUE(QFile::copy(copy, target));
            ASSERT_TRUE(QFile::copy(file + "-journal", target + "-journal"));
            CDaoDatabase db;
            const JournalRollback told = OpenKeepingBoth(target, connect, db);
            putBack += told.putBack ? 1 : 0;
            // Put back, or kept nowhere else: the file holds the copy's rows.
            if (told.putBack || told.keptFile.isEmpty()) {
                EXPECT_EQ(Rows(db), copyRows);
            }
            db.Close();
            if (told.keptFile.isEmpty()) {
                return;
            }
            // The copy kept opens as it was without its journal.
            QFile::remove(told.keptJournal);
            CDaoDatabase kept;
            kept.Open(told.keptFile, false, false, connect);
            EXPECT_EQ(Rows(kept), copyRows);
        });
        EXPECT_GE(hot, 3);
        if (c.damages) {
            EXPECT_GT(putBack, 0) << "the copy was never put back";
        }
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

// An open refused: the error's number and full text.
struct Refusal {
    int code = 0;
    QString text;
};

// Opens the file as the program does; what refused it, or nothing.
Refusal OpenRefusal(const QString& path)
{
    try {
        CDaoDatabase db;
        db.Open(path);
    } catch (const CDaoException& e) {
        return {e.ErrorCode(), e.GetErrorMessage()};
    }
    return {};
}

// The same in a process of its own that has only its user's rights (an
// administrator's override of a folder's permissions dropped).
Refusal OpenRefusalWithTheUsersRightsOnly(const QString& path)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[2] = {};
        if (::syscall(SYS_capset, &header, none) != 0) {
            std::_Exit(4);
        }
        const Refusal refusal = OpenRefusal(path);
        const QByteArray told = QByteArray::number(refusal.code) + '\n' + refusal.text.toUtf8();
        const bool written = ::write(pipeFds[1], told.constData(), size_t(told.size())) == told.size();
        std::_Exit(written ? 0 : 5);
    }
    ::close(pipeFds[1]);
    QByteArray told;
    char piece[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], piece, sizeof piece)) > 0;) {
        told.append(piece, n);
    }
    ::close(pipeFds[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the open did not report";
    const qsizetype newline = told.indexOf('\n');
    return {told.left(newline).toInt(), QString::fromUtf8(told.mid(newline + 1))};
}

// An unstamped journal is never read into the file unless the file and the
// journal are kept first, which takes the file held alone: while another
// program has the file open (also one that took its share at the same
// moment as this one), or the folder cannot be written (no lock file to
// hold it alone, no copies), the open is refused saying why, and file and
// journal stay as they are. Once the file can be held alone, it is rolled
// back keeping both.
TEST_F(YearFileJournal, AJournalWithoutTheStampIsNotReadIntoTheFileWhileTheFileCannotBeHeldAlone)
{
    const QString made = File("made.qkd");
    Make(made, Numbers(1, 20));
    // An older copy of the file, put back under the journal by hand: the
    // journal's pages would change it into a state it never had.
    const QByteArray fileMade = BytesOf(made);
    {
        CDaoDatabase db;
        db.Open(made);
        Insert(db, Numbers(21, 40));
    }
    DieInTheMiddleOfACommit(made, 41, 3000);
    ASSERT_TRUE(lxtest::JournalLeftBeside(made));
    lxtest::LeaveOnlyTheEnginesJournalHeader(made);
    const QByteArray journal = BytesOf(made + "-journal");

    const auto placed = [&](const char* name) {
        const QString path = File(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(fileMade) == fileMade.size());
        return path;
    };
    const auto withJournal = [&](const QString& path) {
        QFile f(path + "-journal");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(journal) == journal.size());
    };
    const QString otherProgram =
        QStringLiteral("另有程序正打开着它。请在其他程序中关闭这个文件后再打开。文件和日志都没有改动。");
    const struct {
        const char* name;
        // Holds the file as the other program does; returns what lets it go.
        std::function<std::function<void()>(const QString& path)> hold;
        bool usersRightsOnly;
        int code;
        QString says;
    } cases[] = {
        {"another program has the file open",
         [&](const QString& path) {
             auto other = std::make_shared<CDaoDatabase>();
             other->Open(path);
             withJournal(path);
             return std::function<void()>([other] { other->Close(); });
         },
         false, 3045, otherProgram},
        {"another program took its share of the file at the same moment",
         [&](const QString& path) {
             withJournal(path);
             const QByteArray lock = QFile::encodeName(path + ".lck");
             const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
             struct flock fl = {};
             fl.l_type = F_RDLCK;
             fl.l_whence = SEEK_SET;
             fl.l_len = 1;
             EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
             return std::function<void()>([fd, lock] {
                 ::unlink(lock.constData());
                 ::close(fd);
             });
         },
         false, 3045, otherProgram},
        {"the folder cannot be written",
         [&](const QString& path) {
             withJournal(path);
             // The file and the journal may be written, the folder not.
             const QByteArray folder = QFile::encodeName(dir);
             EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
             EXPECT_EQ(::chmod(QFile::encodeName(path + "-journal").constData(), 0666), 0);
             EXPECT_EQ(::chmod(folder.constData(), 0555), 0);
             return std::function<void()>([folder] { ::chmod(folder.constData(), 0700); });
         },
         true, 3051,
         QStringLiteral("撤销这次修改之前，要在文件夹“%1”中另存文件和日志的副本，但这个文件夹不能写入。请让它可以写入后再打开。"
                        "文件和日志都没有改动。")
             .arg(dir)},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = placed(qPrintable(QStringLiteral("copy%1.qkd").arg(++n)));
        const std::function<void()> letGo = c.hold(path);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Refusal refused = c.usersRightsOnly ? OpenRefusalWithTheUsersRightsOnly(path) : OpenRefusal(path);
            EXPECT_EQ(refused.code, c.code) << refused.text.toStdString();
            EXPECT_TRUE(refused.text.endsWith(c.says)) << refused.text.toStdString();
            EXPECT_TRUE(BytesOf(path) == fileMade) << "the file was changed";
            EXPECT_TRUE(BytesOf(path + "-journal") == journal) << "the journal was changed";
        }
        letGo();
        EXPECT_EQ(QDir(dir).entryList({QFileInfo(path).fileName() + ".*"}, QDir::Files), QStringList())
            << "something was left beside the file";

        CDaoDatabase db;
        const JournalRollback told = OpenKeepingBoth(path, QString(), db);
        EXPECT_TRUE(BytesOf(told.keptFile) == fileMade);
        db.Close();
    }
}

// No room on the disk for the copies of the file and the journal: the open
// is refused saying so, where, and how much room is wanted; nothing is left
// of the copies, and file and journal stay as they are.
TEST_F(YearFileJournal, AJournalWithoutTheStampBesideAFileWithoutRoomForItsCopiesIsLeftAsItIs)
{
    const QString path = File("2016.qkd");
    Make(path, Numbers(1, 40));
    DieInTheMiddleOfACommit(path, 41, 3000);
    lxtest::LeaveOnlyTheEnginesJournalHeader(path);
    const QByteArray file = BytesOf(path);
    const QByteArray journal = BytesOf(path + "-journal");
    const qint64 wanted = (2 * (file.size() + journal.size()) + (1 << 20) - 1) >> 20;
    Refusal refused;
    {
        // The disk holds no more than half a copy of the file.
        lxtest::FileSizeLimit full(rlim_t(file.size() / 2));
        refused = OpenRefusal(path);
    }
    EXPECT_EQ(refused.code, 3026) << refused.text.toStdString();
    EXPECT_EQ(refused.text,
              QStringLiteral("磁盘空间不足。\n文件“%1”旁留有上次未写完的修改的日志。撤销这次修改之前，要在文件夹“%2”中另存文件和日志的副本，"
                             "需要 %3 MB 的可用空间，但那里的磁盘已满。请腾出空间后再打开。文件和日志都没有改动。")
                  .arg(path, dir)
                  .arg(wanted));
    EXPECT_TRUE(BytesOf(path) == file);
    EXPECT_TRUE(BytesOf(path + "-journal") == journal);
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("2016.qkd.*")}, QDir::Files), QStringList());

    CDaoDatabase db;
    OpenKeepingBoth(path, QString(), db);
    EXPECT_EQ(Rows(db), Numbers(1, 40));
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
