// Files opened to write keep their commits in a write-ahead log beside them
// on local disks: what copies the file's bytes empties the log into it
// first, a replaced file leaves no log its successor could take for its
// own, a re-key rewrites every page, and read-only opens still read.
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/DatabaseFiles.h"
#include "tests/common/JetFixture.h"
#include "tests/common/TestEnv.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using lxtest::ReadLines;

namespace {

class WriteAheadLog : public ::testing::Test {
protected:
    void SetUp() override { dir = lxtest::MakeTempDir(QStringLiteral("wal")); }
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
        for (const QString& text : texts) {
            db.Execute(QStringLiteral("Insert Into T(X) Values('%1')").arg(text));
        }
    }
    static QStringList Rows(CDaoDatabase& db) { return ReadLines(db, "Select X From T Order By X"); }
    static QStringList Numbers(int from, int to)
    {
        QStringList texts;
        for (int i = from; i <= to; ++i) {
            texts << QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0'));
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

    QString dir;
};

TEST_F(WriteAheadLog, LocalFoldersKeepTheLog)
{
    EXPECT_TRUE(FolderSharesMemory(File("2016.qkd")));
}

// The safety copy before a restore copies the file's bytes while it is open.
TEST_F(WriteAheadLog, ACheckpointPutsEveryCommitIntoTheFileItself)
{
    const QString path = File("2016.qkd");
    Make(path, {});
    CDaoDatabase db;
    db.Open(path);
    Insert(db, Numbers(1, 60));
    ASSERT_GT(SizeOf(path + "-wal"), 0);
    CDaoDatabase reader;
    reader.Open(path);
    EXPECT_EQ(Rows(reader).size(), 60);
    ASSERT_TRUE(CheckpointDatabase(&db));
    EXPECT_EQ(SizeOf(path + "-wal"), 0);

    const QString copy = File("copy.qkd");
    ASSERT_TRUE(QFile::copy(path, copy));
    CDaoDatabase copied;
    copied.Open(copy);
    EXPECT_EQ(Rows(copied), Numbers(1, 60));
    copied.Close();
    db.Close();
    reader.Close();
    // The last user leaves no log beside the file.
    EXPECT_FALSE(QFile::exists(path + "-wal"));
    EXPECT_FALSE(QFile::exists(path + "-shm"));
}

// A program that ended without closing the file left its log; the file is
// replaced (restore) or a new one put where it stood (new year file): the
// log must not be read into the file that takes the place.
TEST_F(WriteAheadLog, AFileInAPlaceWithALeftoverLogIsReadAsItselfOnly)
{
    const struct {
        const char* name;
        bool keepOld;
    } cases[] = {{"replaced", true}, {"placed where the old was removed", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = File(c.keepOld ? "replaced.qkd" : "placed.qkd");
        const QString stash = path + "-stash";
        Make(path, {});
        {
            CDaoDatabase db;
            db.Open(path);
            Insert(db, Numbers(1, 40));
            ASSERT_TRUE(QFile::copy(path + "-wal", stash));
        }
        ASSERT_FALSE(QFile::exists(path + "-wal"));
        ASSERT_TRUE(QFile::rename(stash, path + "-wal"));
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
        CDaoDatabase db;
        ASSERT_NO_THROW(db.Open(path));
        EXPECT_EQ(Rows(db), QStringList{QStringLiteral("new")});
    }
}

TEST_F(WriteAheadLog, ARekeyedFileKeepsItsLoggedCommits)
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

TEST_F(WriteAheadLog, ReadOnlyOpensReadTheLoggedCommits)
{
    const QString path = File("2016.qkd");
    Make(path, {});
    CDaoDatabase writer;
    writer.Open(path);
    Insert(writer, Numbers(1, 20));
    {
        // Beside a writer whose commits are still in the log.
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
