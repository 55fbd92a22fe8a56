// A writer that finds the shared file locked by another user's transaction
// waits for it to end instead of failing at once.
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRecordset.h"
#include "platform/jet/LockWait.h"
#include "tests/common/ChildTest.h"
#include "tests/common/TestEnv.h"

#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

namespace {

const char* const kFileVar = "LX_LOCKED_FILE";
const char* const kHoldVar = "LX_HOLD_MS";

// The other user: a write transaction kept open for a while, then committed.
TEST(LockWaitChild, DISABLED_HoldAWriteTransaction)
{
    CDaoDatabase db;
    db.Open(qEnvironmentVariable(kFileVar));
    db.BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO T(N) VALUES(1)"));
    lxtest::TellParent("writing");
    QThread::msleep(qEnvironmentVariableIntValue(kHoldVar));
    db.CommitTrans();
}

class LockWait : public ::testing::Test, public LockWaitObserver {
protected:
    void SetUp() override
    {
        path = lxtest::MakeTempDir(QStringLiteral("lockwait")) + QStringLiteral("/2016.qkd");
        CDaoDatabase db;
        db.Create(path);
        db.Execute(QStringLiteral("CREATE TABLE T(N LONG)"));
        m_oldObserver = SetLockWaitObserver(this);
    }
    void TearDown() override
    {
        SetLockWaitObserver(m_oldObserver);
        SetLockWaitLimit(m_oldLimit);
    }

    int Count()
    {
        CDaoDatabase db;
        db.Open(path);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT Count(*) FROM T"));
        return rs.GetFieldValue(0).toInt();
    }

    QString path;
    std::atomic<int> notices{0};

private:
    void OnLockWait() override { ++notices; }

    LockWaitObserver* m_oldObserver = nullptr;
    const int m_oldLimit = LockWaitLimit();
};

TEST_F(LockWait, AWriterWaitsOutAnotherUsersTransaction)
{
    lxtest::ChildTest other(QStringLiteral("LockWaitChild.DISABLED_HoldAWriteTransaction"),
                            {{kFileVar, path}, {kHoldVar, QStringLiteral("3000")}});
    ASSERT_TRUE(other.WaitForLine("writing")) << other.Output();
    CDaoDatabase db;
    db.Open(path);
    EXPECT_NO_THROW(db.Execute(QStringLiteral("INSERT INTO T(N) VALUES(2)")));
    EXPECT_TRUE(other.Passed()) << other.Output();
    EXPECT_EQ(Count(), 2);
    // The user was shown that the program waits, once for the one wait.
    EXPECT_EQ(notices.load(), 1);
}

TEST_F(LockWait, PastTheLimitTheFileIsLocked)
{
    SetLockWaitLimit(kLockWaitNoticeMs + 200);
    lxtest::ChildTest other(QStringLiteral("LockWaitChild.DISABLED_HoldAWriteTransaction"),
                            {{kFileVar, path}, {kHoldVar, QStringLiteral("3000")}});
    ASSERT_TRUE(other.WaitForLine("writing")) << other.Output();
    CDaoDatabase db;
    db.Open(path);
    try {
        db.Execute(QStringLiteral("INSERT INTO T(N) VALUES(2)"));
        ADD_FAILURE() << "the insert went through a held lock";
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), 3260);
    }
    EXPECT_EQ(notices.load(), 1);
    EXPECT_TRUE(other.Passed()) << other.Output();
    EXPECT_EQ(Count(), 1);
}

TEST_F(LockWait, AStatementThatDoesNotWaitTellsNobody)
{
    CDaoDatabase db;
    db.Open(path);
    db.Execute(QStringLiteral("INSERT INTO T(N) VALUES(2)"));
    EXPECT_EQ(notices.load(), 0);
}

} // namespace
