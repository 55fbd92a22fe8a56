// Files through the layer: creation, shared / exclusive / read-only opens,
// passwords, and files that are missing, foreign, corrupt or in use.
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/JetConnection.h"
#include "tests/common/JetFixture.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

using lxtest::FileDigest;
using lxtest::ReadLines;

namespace {

QByteArray Head(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
}

int OpenError(const QString& path, bool exclusive = false, const QString& connect = {}, bool readOnly = false)
{
    CDaoDatabase db;
    try {
        db.Open(path, exclusive, readOnly, connect);
    } catch (const CDaoException& e) {
        EXPECT_FALSE(db.IsOpen());
        return e.ErrorCode();
    }
    return 0;
}

// A database another program wrote without encryption.
void WritePlainFile(const QString& path)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE T(A INTEGER, B TEXT); INSERT INTO T VALUES(1,'one'); "
                                "INSERT INTO T VALUES(2,'two'); PRAGMA user_version=7;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
}

class JetDatabase : public ::testing::Test {
protected:
    void SetUp() override { dir = lxtest::MakeTempDir(QStringLiteral("jetdb")); }
    void TearDown() override
    {
        while (CDaoWorkspace::Default().GetTransactionLevel() > 0) {
            CDaoWorkspace::Default().Rollback();
        }
    }
    QString File(const char* name) const { return dir + QLatin1Char('/') + QLatin1String(name); }

    QString dir;
};

TEST_F(JetDatabase, NewFileIsEncryptedFromTheStartAndOpenExclusively)
{
    const QString path = File("new.qkd");
    CDaoDatabase db;
    db.Create(path);
    EXPECT_TRUE(db.IsOpen());
    EXPECT_TRUE(db.IsExclusive());
    EXPECT_EQ(db.GetName(), path);
    EXPECT_EQ(Head(path).size(), 16);
    EXPECT_FALSE(Head(path).startsWith("SQLite format 3"));
    EXPECT_EQ(OpenError(path), 3045); // kept out while the creator holds it
    db.Close();
    EXPECT_FALSE(QFile::exists(path + ".lck"));
    EXPECT_EQ(OpenError(path), 0);

    CDaoDatabase other;
    try {
        other.Create(path);
        ADD_FAILURE();
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), 3204);
    }
    try {
        other.Create(File("no/such/folder/x.qkd"));
        ADD_FAILURE();
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), 3044);
    }
}

TEST_F(JetDatabase, AnOpenFileIsTakenOverWithItsWorkButNotInTheMiddleOfATransaction)
{
    const QString path = File("handed.qkd");
    {
        CDaoDatabase db;
        db.Create(path);
        db.Execute("Create Table A(X Long)");
    }
    CDaoDatabase first;
    first.Open(path);
    CDaoDatabase second;
    // A transaction under way stays with its file.
    CDaoWorkspace::Default().BeginTrans();
    first.Execute("Insert Into A(X) Values(1)");
    EXPECT_THROW(second.TakeOver(first), CDaoException);
    EXPECT_TRUE(first.IsOpen());
    EXPECT_FALSE(second.IsOpen());
    CDaoWorkspace::Default().CommitTrans();

    second.TakeOver(first);
    EXPECT_FALSE(first.IsOpen());
    ASSERT_TRUE(second.IsOpen());
    EXPECT_EQ(second.GetName(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(ReadLines(second, "Select Count(*) From A"), QStringList{"1"});
    // It is the only handle: the file is still held, and the workspace's
    // transactions reach it under its new owner.
    EXPECT_EQ(OpenError(path, true), 3045);
    CDaoWorkspace::Default().BeginTrans();
    second.Execute("Insert Into A(X) Values(2)");
    CDaoWorkspace::Default().Rollback();
    EXPECT_EQ(ReadLines(second, "Select Count(*) From A"), QStringList{"1"});
    // Neither an open database nor a closed one takes over.
    CDaoDatabase third;
    third.Open(path);
    EXPECT_THROW(third.TakeOver(second), CDaoException);
    EXPECT_THROW(first.TakeOver(first), CDaoException);
    second.Close();
    third.Close();
    EXPECT_EQ(OpenError(path, true), 0);
}

// An idle open standing aside lets another program take the file alone;
// taken up again, it answers only when it can still read the file as it
// stands at its path with its key.
TEST_F(JetDatabase, AnOpenStandingAsideLetsTheFileBeTakenAloneAndRejoinsOnlyWhereItStillReadsIt)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path, const QString& other)> between;
        bool rejoins;
        QStringList rows;   // what the rejoined open reads from A
    };
    const auto alone = [](const QString& path, const std::function<void(CDaoDatabase&)>& work) {
        CDaoDatabase db;
        db.Open(path, true);
        work(db);
    };
    const Case cases[] = {
        {"nothing happens", [](const QString&, const QString&) {}, true, {"1"}},
        {"another open adds a row",
         [](const QString& path, const QString&) {
             CDaoDatabase db;
             db.Open(path);
             db.Execute("Insert Into A(X) Values(2)");
         },
         true, {"1", "2"}},
        {"taken alone to add a table and let go",
         [&](const QString& path, const QString&) {
             alone(path, [](CDaoDatabase& db) {
                 db.Execute("Create Table B(Y Long)");
                 db.Execute("Insert Into A(X) Values(3)");
             });
         },
         true, {"1", "3"}},
        {"taken alone and re-keyed",
         [&](const QString& path, const QString&) { alone(path, [](CDaoDatabase& db) { db.NewPassword("", "k2"); }); },
         false, {}},
        {"replaced by another file",
         [](const QString& path, const QString& other) {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(other, path));
         },
         false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = File("aside.qkd");
        const QString other = File("other.qkd");
        for (const QString& p : {path, other}) {
            QFile::remove(p);
            CDaoDatabase db;
            db.Create(p);
            db.Execute("Create Table A(X Long)");
            db.Execute("Insert Into A(X) Values(1)");
        }
        CDaoDatabase kept;
        kept.Open(path);
        EXPECT_EQ(ReadLines(kept, "Select X From A Order By X"), QStringList{"1"});
        EXPECT_EQ(OpenError(path, true), 3045);
        kept.StandAside();
        EXPECT_TRUE(kept.IsOpen());
        c.between(path, other);
        EXPECT_EQ(kept.Rejoin(), c.rejoins);
        EXPECT_EQ(kept.IsOpen(), c.rejoins);
        if (c.rejoins) {
            EXPECT_EQ(ReadLines(kept, "Select X From A Order By X"), c.rows);
            // Holding the file again: nobody takes it alone now.
            EXPECT_EQ(OpenError(path, true), 3045);
            kept.Close();
        }
        // Whatever came of it, the open holds the file no longer.
        EXPECT_NE(OpenError(path, true), 3045);
    }
}

// An open tells which file it has whatever the file is called: a byte copy
// is the same file, every file made anew another; and whether its name still
// names it once files were moved about.
TEST_F(JetDatabase, AnOpenKnowsItsFileByItsIdentityAndWhetherItsNameStillNamesIt)
{
    const QString path = File("2016.qkd");
    const QString copy = File("copy.qkd");
    const QString other = File("other.qkd");
    for (const QString& p : {path, other}) {
        CDaoDatabase db;
        db.Create(p);
        db.Execute("Create Table A(X Long)");
    }
    ASSERT_TRUE(QFile::copy(path, copy));
    const auto identity = [](const QString& p) {
        CDaoDatabase db;
        db.Open(p);
        return db.FileIdentity();
    };
    EXPECT_EQ(identity(path).size(), 16);
    EXPECT_EQ(identity(copy), identity(path));
    EXPECT_NE(identity(other), identity(path));
    // A re-key keeps the file what it is.
    {
        CDaoDatabase db;
        db.Open(copy, true);
        db.NewPassword("", "k2");
        EXPECT_EQ(db.FileIdentity(), identity(path));
    }

    struct Case {
        const char* name;
        std::function<void()> move;
        bool named;
    };
    const Case cases[] = {
        {"nothing moves", [] {}, true},
        {"another file moved over the name",
         [&] { ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0); },
         false},
        {"the file moved away", [&] { ASSERT_TRUE(QFile::rename(path, File("away.qkd"))); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDaoDatabase db;
        db.Open(path);
        const QByteArray before = db.FileIdentity();
        c.move();
        EXPECT_EQ(db.IsStillAtItsPath(), c.named);
        // What it has open stays what it was.
        EXPECT_EQ(db.FileIdentity(), before);
        CDaoDatabase taken;
        taken.TakeOver(db);
        EXPECT_EQ(taken.IsStillAtItsPath(), c.named);
        EXPECT_FALSE(db.IsStillAtItsPath());
    }
}

// While another program holds the file alone the open cannot come back, and
// an open within a transaction or held alone never stands aside.
TEST_F(JetDatabase, AnOpenRejoinsNotWhileTheFileIsHeldAloneNorStandsAsideInATransaction)
{
    const QString path = File("held.qkd");
    {
        CDaoDatabase db;
        db.Create(path);
        db.Execute("Create Table A(X Long)");
        try {
            db.StandAside();
            ADD_FAILURE() << "an exclusive open stood aside";
        } catch (const CDaoException& e) {
            EXPECT_EQ(e.ErrorCode(), 3219);
        }
    }
    CDaoDatabase kept;
    kept.Open(path);
    CDaoWorkspace::Default().BeginTrans();
    kept.Execute("Insert Into A(X) Values(1)");
    EXPECT_THROW(kept.StandAside(), CDaoException);
    CDaoWorkspace::Default().CommitTrans();
    EXPECT_EQ(OpenError(path, true), 3045);

    kept.StandAside();
    CDaoDatabase holder;
    holder.Open(path, true);
    EXPECT_FALSE(kept.Rejoin());
    EXPECT_FALSE(kept.IsOpen());
    holder.Close();
    EXPECT_EQ(OpenError(path, true), 0);
}

TEST_F(JetDatabase, SharedExclusiveAndReadOnlyOpens)
{
    const QString path = File("modes.qkd");
    {
        CDaoDatabase db;
        db.Create(path);
        db.Execute("Create Table A(X Long)");
        db.Execute("Insert Into A(X) Values(1)");
    }
    CDaoDatabase first;
    CDaoDatabase second;
    first.Open(path);
    second.Open(path);
    EXPECT_EQ(OpenError(path, true), 3045);
    second.Execute("Insert Into A(X) Values(2)");
    EXPECT_EQ(ReadLines(first, "Select Count(*) From A"), QStringList{"2"});
    second.Close();
    first.Close();

    CDaoDatabase exclusive;
    exclusive.Open(path, true);
    EXPECT_EQ(OpenError(path), 3045);
    EXPECT_EQ(OpenError(path, false, {}, true), 3045);
    exclusive.Close();

    CDaoDatabase reader;
    reader.Open(path, false, true);
    EXPECT_FALSE(reader.CanUpdate());
    EXPECT_EQ(ReadLines(reader, "Select Sum(X) From A"), QStringList{"3"});
    try {
        reader.Execute("Delete From A");
        ADD_FAILURE();
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), 3027);
    }
    EXPECT_THROW(reader.NewPassword("", "x"), CDaoException);
}

TEST_F(JetDatabase, PasswordsKeyTheFile)
{
    const QString path = File("keyed.qkd");
    {
        CDaoDatabase db;
        db.Create(path);
        db.Execute("Create Table A(X Char(10))");
        db.Execute("Insert Into A(X) Values('secret')");
        try {
            db.NewPassword("wrong", "k1");
            ADD_FAILURE();
        } catch (const CDaoException& e) {
            EXPECT_EQ(e.ErrorCode(), 3031);
        }
        db.NewPassword("", "k1");
        EXPECT_EQ(ReadLines(db, "Select X From A"), QStringList{"secret"});
    }
    const QByteArray before = FileDigest(path);
    EXPECT_EQ(OpenError(path, false, ";pwd=other"), 3031);
    EXPECT_EQ(OpenError(path, false, ""), 3031);
    EXPECT_EQ(FileDigest(path), before);
    EXPECT_FALSE(QFile::exists(path + ".lck"));

    CDaoDatabase db;
    db.Open(path, false, false, ";PWD=k1");
    EXPECT_EQ(ReadLines(db, "Select X From A"), QStringList{"secret"});
    try {
        db.NewPassword("k1", "k2");
        ADD_FAILURE();
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), 3621);
    }
    db.Close();
    db.Open(path, true, false, ";pwd=k1");
    db.NewPassword("k1", "");
    db.Close();
    // A file without password opens whatever password is given.
    EXPECT_EQ(OpenError(path, false, ";pwd=anything"), 0);
    EXPECT_EQ(OpenError(path, false, ""), 0);
    EXPECT_FALSE(Head(path).startsWith("SQLite format 3"));
}

TEST_F(JetDatabase, PageKeyOfAFileIsDerivedOncePerPassword)
{
    const QString path = File("derive.qkd");
    {
        CDaoDatabase db;
        db.Create(path);
        db.Execute("Create Table A(X Char(10))");
        db.Execute("Insert Into A(X) Values('kept')");
        db.NewPassword("", "k1");
    }
    const long long before = CDaoDatabase::KeyDerivations();
    for (int i = 0; i < 3; ++i) {
        CDaoDatabase db;
        db.Open(path, i == 1, false, ";pwd=k1");
        EXPECT_EQ(ReadLines(db, "Select X From A"), QStringList{"kept"});
    }
    EXPECT_EQ(CDaoDatabase::KeyDerivations(), before);
    // A wrong password is still wrong, and is derived only the first time.
    EXPECT_EQ(OpenError(path, false, ";pwd=k2"), 3031);
    const long long afterWrong = CDaoDatabase::KeyDerivations();
    EXPECT_EQ(OpenError(path, false, ";pwd=k2"), 3031);
    EXPECT_EQ(CDaoDatabase::KeyDerivations(), afterWrong);

    // A file the engine keyed from the password itself opens the same way.
    const QString foreign = File("foreign.qkd");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(foreign).constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_key(raw, "k9", 2), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE B(Y TEXT); INSERT INTO B VALUES('engine');", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    CDaoDatabase db;
    db.Open(foreign, true, false, ";pwd=k9");
    EXPECT_EQ(ReadLines(db, "Select Y From B"), QStringList{"engine"});
    // Re-keyed from the derived key, the file answers the new password, also
    // to the engine alone.
    db.NewPassword("k9", "k10");
    db.Close();
    ASSERT_EQ(sqlite3_open(QFile::encodeName(foreign).constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_key(raw, "k10", 3), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "SELECT count(*) FROM B", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
}

// Statements kept for a connection follow definitions another connection
// changes meanwhile, for recordsets and one-value queries alike.
TEST_F(JetDatabase, KeptStatementsFollowDefinitionsChangedElsewhere)
{
    const QString path = File("shared.qkd");
    {
        CDaoDatabase made;
        made.Create(path);
        made.Execute("Create Table A(X Char(10))");
        made.Execute("Insert Into A(X) Values('one')");
    }
    CDaoDatabase mine;
    mine.Open(path);
    CDaoDatabase other;
    other.Open(path);
    auto first = [&](const QString& sql) {
        QVariant v;
        return mine.QueryFirstValue(sql, {}, QStringLiteral("Y"), v) ? v.toString() : QStringLiteral("<no row>");
    };
    EXPECT_EQ(ReadLines(mine, "Select * From A"), QStringList{"one"});
    EXPECT_THROW(first("Select * From A"), CDaoException); // no column Y yet

    other.Execute("Alter Table A Add Column Y Char(10)");
    other.Execute("Update A Set Y='new'");
    EXPECT_EQ(ReadLines(mine, "Select * From A"), QStringList{"one|new"});
    EXPECT_EQ(first("Select * From A"), QStringLiteral("new"));

    other.Execute("Drop Table A");
    other.Execute("Create Table A(Y Long)");
    EXPECT_EQ(first("Select * From A"), QStringLiteral("<no row>"));
    other.Execute("Insert Into A(Y) Values(5)");
    EXPECT_EQ(first("Select * From A"), QStringLiteral("5"));
    EXPECT_EQ(ReadLines(mine, "Select * From A"), QStringList{"5"});
}

// Inside a transaction the connection trusts the definitions it read; after
// the transaction ends, by commit or by rollback, it reads them again, and
// its own definitions undone by a rollback are gone for it too.
TEST_F(JetDatabase, DefinitionsAreReadAgainOnceATransactionEnds)
{
    const QString path = File("held.qkd");
    {
        CDaoDatabase made;
        made.Create(path);
        made.Execute("Create Table A(X Char(10))");
        made.Execute("Insert Into A(X) Values('one')");
    }
    CDaoDatabase mine;
    mine.Open(path);
    CDaoDatabase other;
    other.Open(path);
    CDaoWorkspace& ws = CDaoWorkspace::Default();

    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        ws.BeginTrans();
        EXPECT_EQ(ReadLines(mine, "Select X From A Where X='one'"), QStringList{"one"});
        mine.Execute("Insert Into A(X) Values('two')");
        commit ? ws.CommitTrans() : ws.Rollback();
        const QString column = commit ? QStringLiteral("Y") : QStringLiteral("Z");
        other.Execute(QStringLiteral("Alter Table A Add Column %1 Char(10)").arg(column));
        ws.BeginTrans();
        mine.Execute(QStringLiteral("Insert Into A(X,%1) Values('three','3')").arg(column));
        EXPECT_EQ(ReadLines(mine, QStringLiteral("Select %1 From A Where X='three'").arg(column)), QStringList{"3"});
        ws.Rollback();
    }

    // A table made inside a transaction that is rolled back, whole or to a
    // nested level, is no longer there for the connection's statements.
    ws.BeginTrans();
    mine.Execute("Create Table C(Z Long)");
    mine.Execute("Insert Into C(Z) Values(1)");
    EXPECT_EQ(ReadLines(mine, "Select Z From C"), QStringList{"1"});
    ws.Rollback();
    EXPECT_THROW(mine.Execute("Insert Into C(Z) Values(2)"), CDaoException);

    ws.BeginTrans();
    EXPECT_EQ(ReadLines(mine, "Select Count(*) From A"), QStringList{"2"}); // "two" was committed
    ws.BeginTrans();
    mine.Execute("Create Table D(Z Long)");
    mine.Execute("Insert Into D(Z) Values(1)");
    ws.Rollback();
    EXPECT_THROW(mine.Execute("Insert Into D(Z) Values(2)"), CDaoException);
    mine.Execute("Insert Into A(X) Values('four')");
    ws.CommitTrans();
    EXPECT_EQ(ReadLines(other, "Select X From A Order By X"), (QStringList{"four", "one", "two"}));
}

// A connection may keep its whole file in its page cache, and a quarter more
// for what it adds, but never less than a floor.
TEST_F(JetDatabase, PageCacheHoldsTheFileAsOpened)
{
    const QString path = File("cache.qkd");
    {
        CDaoDatabase made;
        made.Create(path);
        EXPECT_EQ(made.Connection()->CacheSize(), -16 * 1024);
        made.Execute("Create Table M(A Memo)");
        made.Execute("Insert Into M(A) Values(?)", dbFailOnError, {QString(24 * 1024 * 1024, QLatin1Char('x'))});
    }
    const qint64 fileKiB = QFileInfo(path).size() / 1024;
    ASSERT_GT(fileKiB, 24 * 1024);
    CDaoDatabase db;
    db.Open(path);
    EXPECT_EQ(db.Connection()->CacheSize(), -(fileKiB + fileKiB / 4));
}

// A file that grew in this session past what its cache was sized for gets
// at its commit the cache an open of it would give; a size its user set
// stays until the connection's own is set back.
TEST_F(JetDatabase, PageCacheFollowsTheFileACommitGrewUnlessItsSizeWasSet)
{
    CDaoDatabase db;
    db.Create(File("grown.qkd"));
    db.Execute("Create Table M(A Memo)");
    const auto addRow = [&] {
        db.BeginTrans();
        db.Execute("Insert Into M(A) Values(?)", dbFailOnError, {QString(24 * 1024 * 1024, QLatin1Char('x'))});
        db.CommitTrans();
        return QFileInfo(File("grown.qkd")).size() / 1024;
    };
    EXPECT_EQ(db.Connection()->CacheSize(), -16 * 1024);
    qint64 fileKiB = addRow();
    ASSERT_GT(fileKiB, 24 * 1024);
    const int own = int(-(fileKiB + fileKiB / 4));
    EXPECT_EQ(db.Connection()->CacheSize(), own);

    db.Connection()->SetCacheSize(8);
    addRow();
    EXPECT_EQ(db.Connection()->CacheSize(), 8);
    db.Connection()->SetCacheSize(own);
    fileKiB = addRow();
    ASSERT_GT(fileKiB, 72 * 1024);
    EXPECT_EQ(db.Connection()->CacheSize(), -(fileKiB + fileKiB / 4));
}

// A key prepared on a thread of its own is the one the next opening uses:
// derived once, whether the opening comes before it is ready or after.
TEST_F(JetDatabase, PreparedKeyIsDerivedOnce)
{
    // Files the engine keyed itself: this process has derived none of their keys.
    auto make = [&](const char* name) {
        const QString path = File(name);
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        EXPECT_EQ(sqlite3_key(raw, "k7", 2), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, "CREATE TABLE B(Y TEXT); INSERT INTO B VALUES('ready');", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
        return path;
    };
    for (bool waitFirst : {false, true}) {
        SCOPED_TRACE(waitFirst ? "opened after the key is ready" : "opened at once");
        const QString path = make(waitFirst ? "later.qkd" : "atonce.qkd");
        const long long before = CDaoDatabase::KeyDerivations();
        CDaoDatabase::PrepareKey(path, "k7");
        if (waitFirst) {
            for (int i = 0; i < 500 && CDaoDatabase::KeyDerivations() == before; ++i) {
                QThread::msleep(2);
            }
        }
        CDaoDatabase db;
        db.Open(path, false, false, ";pwd=k7");
        EXPECT_EQ(ReadLines(db, "Select Y From B"), QStringList{"ready"});
        db.Close();
        db.Open(path, false, false, ";pwd=k7");
        EXPECT_EQ(CDaoDatabase::KeyDerivations() - before, 1);
        // Another password is still another key, and still wrong.
        EXPECT_EQ(OpenError(path, false, ";pwd=k8"), 3031);
    }
    // Nothing to prepare: a missing file, a plain one, no password.
    const long long before = CDaoDatabase::KeyDerivations();
    CDaoDatabase::PrepareKey(File("missing.qkd"), "k7");
    WritePlainFile(File("plain.db"));
    CDaoDatabase::PrepareKey(File("plain.db"), "k7");
    CDaoDatabase::PrepareKey(make("nopassword.qkd"), "");
    EXPECT_EQ(CDaoDatabase::KeyDerivations(), before);
}

TEST_F(JetDatabase, PlainFileIsConvertedWhole)
{
    const QString path = File("plain.db");
    WritePlainFile(path);
    ASSERT_TRUE(Head(path).startsWith("SQLite format 3"));
    CDaoDatabase db;
    db.Open(path, true, false, ";pwd=whatever");
    EXPECT_EQ(ReadLines(db, "Select A, B From T Order By A"), (QStringList{"1|one", "2|two"}));
    db.NewPassword("", "k");
    EXPECT_EQ(ReadLines(db, "Select Count(*) From T"), QStringList{"2"});
    db.Execute("Insert Into T(A,B) Values(3,'three')");
    db.Close();
    EXPECT_FALSE(Head(path).startsWith("SQLite format 3"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"plain.db"});
    EXPECT_EQ(OpenError(path, false, ";pwd=x"), 3031);
    db.Open(path, false, false, ";pwd=k");
    EXPECT_EQ(ReadLines(db, "Select Count(*) From T"), QStringList{"3"});
}

TEST_F(JetDatabase, PlainFileStaysWhenItCannotBeConverted)
{
    const QString path = File("plain.db");
    WritePlainFile(path);
    const QByteArray before = FileDigest(path);
    // A folder squats on the name of the keyed copy, so the copy cannot be made.
    QDir().mkpath(path + ".lxkey");
    CDaoDatabase db;
    db.Open(path, true);
    EXPECT_THROW(db.NewPassword("", "k"), CDaoException);
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(ReadLines(db, "Select Count(*) From T"), QStringList{"2"});
    db.Close();
    EXPECT_EQ(FileDigest(path), before);
}

TEST_F(JetDatabase, BadFilesFailWithoutChange)
{
    EXPECT_EQ(OpenError(File("missing.qkd")), 3024);
    EXPECT_EQ(OpenError(File("no/folder/x.qkd")), 3044);
    EXPECT_EQ(OpenError(dir), 3024);

    struct Case {
        const char* name;
        QByteArray bytes;
        int error;
    };
    QByteArray noise(8192, '\0');
    for (int i = 0; i < noise.size(); ++i) {
        noise[i] = char((i * 131 + 7) % 251);
    }
    QByteArray broken = QByteArray("SQLite format 3\0", 16) + noise;
    const Case cases[] = {
        {"empty.qkd", QByteArray(), 3343},
        {"text.qkd", QByteArray("not a database at all\n"), 3031},
        {"noise.qkd", noise, 3031},
        {"broken.qkd", broken, 3343},
    };
    for (const Case& c : cases) {
        const QString path = File(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const int error = OpenError(path, false, ";pwd=p");
        EXPECT_TRUE(error == c.error || (c.error == 3343 && error == 3049)) << c.name << " gave " << error;
        EXPECT_EQ(FileDigest(path), QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha256)) << c.name;
        EXPECT_FALSE(QFile::exists(path + ".lck")) << c.name;
    }
}

TEST_F(JetDatabase, CloseInsideATransactionUndoesItsPart)
{
    const QString path = File("tx.qkd");
    CDaoDatabase db;
    db.Create(path);
    db.Execute("Create Table A(X Long)");
    db.BeginTrans();
    db.Execute("Insert Into A(X) Values(1)");
    db.Close();
    db.CommitTrans();
    db.Open(path);
    EXPECT_EQ(ReadLines(db, "Select Count(*) From A"), QStringList{"0"});

    // A database opened during a transaction joins it.
    CDaoDatabase second;
    second.Create(File("tx2.qkd"));
    second.Execute("Create Table B(X Long)");
    second.Close();
    db.BeginTrans();
    second.Open(File("tx2.qkd"));
    second.Execute("Insert Into B(X) Values(2)");
    db.Execute("Insert Into A(X) Values(3)");
    db.Rollback();
    EXPECT_EQ(ReadLines(second, "Select Count(*) From B"), QStringList{"0"});
    EXPECT_EQ(ReadLines(db, "Select Count(*) From A"), QStringList{"0"});
}

// Run as a separate process by the next test: holds a file open exclusively
// until its input closes.
TEST(JetLockHelper, HoldExclusive)
{
    const QByteArray path = qgetenv("LX_JET_HOLD");
    if (path.isEmpty()) {
        GTEST_SKIP() << "only run by JetDatabase.FileInUseByAnotherProcess";
    }
    CDaoDatabase db;
    db.Open(QString::fromUtf8(path), true);
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
}

TEST_F(JetDatabase, FileInUseByAnotherProcess)
{
    const QString path = File("inuse.qkd");
    {
        CDaoDatabase db;
        db.Create(path);
        db.Execute("Create Table A(X Long)");
    }
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LX_JET_HOLD", path);
    holder.setProcessEnvironment(env);
    holder.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=JetLockHelper.HoldExclusive"});
    ASSERT_TRUE(holder.waitForStarted());
    QByteArray output;
    while (!output.contains("held") && holder.waitForReadyRead(10000)) {
        output += holder.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("held")) << output.toStdString();
    const QByteArray before = FileDigest(path);
    EXPECT_EQ(OpenError(path), 3045);
    EXPECT_EQ(OpenError(path, true), 3045);
    EXPECT_EQ(FileDigest(path), before);
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(OpenError(path, true), 0);
}

} // namespace
