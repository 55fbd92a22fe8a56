// A writer that finds the shared file locked by another user's transaction
// waits for it to end instead of failing at once.
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRecordset.h"
#include "platform/jet/LockWait.h"
#include "tests/common/ChildTest.h"
#include "tests/common/TestEnv.h"

#include <atomic>

#include <gtest/gtest.h>

namespace {

const char* const kFileVar = "LX_LOCKED_FILE";
const char* const kGoVar = "LX_LOCK_GO";

// The other user: a write transaction kept open until the parent says,
// then committed.
TEST(LockWaitChild, DISABLED_HoldAWriteTransaction)
{
    CDaoDatabase db;
    db.Open(qEnvironmentVariable(kFileVar));
    db.BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO T(N) VALUES(1)"));
    lxtest::TellParent("writing");
    ASSERT_TRUE(lxtest::WaitForGo(qEnvironmentVariable(kGoVar)));
    db.CommitTrans();
}

class LockWait : public ::testing::Test, public LockWaitObserver {
protected:
    void SetUp() override
    {
        const QString dir = lxtest::MakeTempDir(QStringLiteral("lockwait"));
        path = dir + QStringLiteral("/2016.qkd");
        go = dir + QStringLiteral("/go");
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

    lxtest::ChildTest StartTheOtherUser()
    {
        return lxtest::ChildTest(QStringLiteral("LockWaitChild.DISABLED_HoldAWriteTransaction"),
                                 {{kFileVar, path}, {kGoVar, go}});
    }

    QString path;
    // The other user's go-file; made once this one is told it waits when
    // goOnWait is set.
    QString go;
    bool goOnWait = false;
    std::atomic<int> notices{0};

private:
    void OnLockWait() override
    {
        ++notices;
        if (goOnWait) {
            lxtest::Go(go);
        }
    }

    LockWaitObserver* m_oldObserver = nullptr;
    const int m_oldLimit = LockWaitLimit();
};

TEST_F(LockWait, AWriterWaitsOutAnotherUsersTransaction)
{
    goOnWait = true;
    lxtest::ChildTest other = StartTheOtherUser();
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
    lxtest::ChildTest other = StartTheOtherUser();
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
    lxtest::Go(go);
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
