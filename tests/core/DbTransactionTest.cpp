// The transaction guard and the helpers built on it.
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/TableColumns.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Each test starts with an open database whose table T is empty. Work goes through Insert, Level
// shows how many transactions are open and Rows shows what stayed.
class DbTransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir(QStringLiteral("transaction")) + QStringLiteral("/t.mdb")));
        TableDeclaration(QStringLiteral("T"), {LongColumn("N")}).Create(&db);
    }
    // The level belongs to the default workspace, not to db, so a guard that fails to end its
    // transaction is reported here.
    void TearDown() override { EXPECT_EQ(Level(), 0) << "a transaction was left open"; }

    void Insert(int n) { db.Execute(QStringLiteral("INSERT INTO T(N) VALUES(%1)").arg(n)); }
    // Sum over no rows is Null, so an empty table is turned into '' first. Str puts a space before
    // a positive number, which trimmed takes off.
    QString Rows() { return SelectText(&db, QStringLiteral("SELECT iif(Count(*)=0,'',Str(Sum(N))) FROM T")).trimmed(); }
    static int Level() { return CDaoWorkspace::Default().GetTransactionLevel(); }

    CDaoDatabase db;
};

TEST_F(DbTransactionTest, WorkStaysOnlyWhenCommitted)
{
    struct Case {
        const char* name;
        void (*end)(DbTransaction&);
        const char* rows;
    };
    const Case cases[] = {
        {"commit", [](DbTransaction& t) { t.Commit(); }, "1"},
        {"scope left", [](DbTransaction&) {}, ""},
        {"rollback", [](DbTransaction& t) { t.Rollback(); }, ""},
        // Only the first end acts.
        {"commit, then rollback", [](DbTransaction& t) { t.Commit(); t.Rollback(); }, "1"},
        {"rollback, then commit", [](DbTransaction& t) { t.Rollback(); t.Commit(); }, ""},
    };
    for (const Case& c : cases) {
        // Clears the row that a committing case kept. Without it "scope left" would read 1 from
        // "commit" before it.
        db.Execute(QStringLiteral("DELETE FROM T"));
        {
            // The inner block ends the guard's life before the level and the rows are checked, so
            // the destructor's part is tested too.
            DbTransaction transaction(&db);
            EXPECT_EQ(Level(), 1) << c.name;
            Insert(1);
            c.end(transaction);
        }
        EXPECT_EQ(Level(), 0) << c.name;
        EXPECT_EQ(Rows(), QString::fromUtf8(c.rows)) << c.name;
    }
}

TEST_F(DbTransactionTest, AnErrorLeavingTheScopeUndoesTheWorkAndGoesOn)
{
    try {
        DbTransaction transaction(&db);
        Insert(1);
        // The missing table makes Execute throw, Commit is skipped, and the guard's destructor
        // undoes the 1 inserted before while the exception passes.
        db.Execute(QStringLiteral("INSERT INTO NoSuchTable(N) VALUES(2)"));
        transaction.Commit();
        FAIL() << "the statement should have failed";
    } catch (const CDaoException&) {
    }
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(Rows(), QString());
}

TEST_F(DbTransactionTest, NestedGuardsUndoOnlyTheirOwnLevel)
{
    {
        DbTransaction outer(&db);
        Insert(1);
        {
            DbTransaction inner(&db);
            Insert(2);
            EXPECT_EQ(Level(), 2);
        }
        // Leaving the inner block undid only the 2. The 1 is still pending in the outer level, yet
        // already readable here.
        EXPECT_EQ(Level(), 1);
        EXPECT_EQ(Rows(), QStringLiteral("1"));
        outer.Commit();
    }
    EXPECT_EQ(Rows(), QStringLiteral("1"));

    // A committed inner level goes when its outer level is undone.
    {
        DbTransaction outer(&db);
        Insert(10);
        // Guards in one block end in reverse order: inner has committed, then outer goes
        // uncommitted and takes both 10 and 20 with it.
        DbTransaction inner(&db);
        Insert(20);
        inner.Commit();
    }
    EXPECT_EQ(Rows(), QStringLiteral("1"));
}

TEST_F(DbTransactionTest, HelpersCommitWhatReturnsAndUndoWhatRefusesOrThrows)
{
    RunInTransaction(&db, [&] { Insert(1); });
    EXPECT_EQ(Rows(), QStringLiteral("1"));
    // The exception has to reach the caller as well as undo the insert.
    EXPECT_THROW(RunInTransaction(&db,
                                  [&] {
                                      Insert(2);
                                      throw std::runtime_error("refused");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(Rows(), QStringLiteral("1"));

    EXPECT_TRUE(RunInTransactionIf(&db, [&] {
        Insert(4);
        return true;
    }));
    EXPECT_FALSE(RunInTransactionIf(&db, [&] {
        Insert(8);
        return false;
    }));
    EXPECT_THROW(RunInTransactionIf(&db,
                                    [&]() -> bool {
                                        Insert(16);
                                        throw std::runtime_error("refused");
                                    }),
                 std::runtime_error);
    // The inserted values are powers of two, so the sum names the rows kept: 1 + 4 = 5, and a
    // leaked 8 would give 13.
    EXPECT_EQ(Rows(), QStringLiteral("5"));
}

} // namespace
