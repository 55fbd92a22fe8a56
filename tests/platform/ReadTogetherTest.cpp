// Reads of one stretch of work under one lock of the file, and the lock file
// kept open while an open stands aside: neither may keep anyone from the
// file longer than before, nor hold back a write.
#include "platform/fw/ModalSeam.h"
#include "platform/fw/ScriptedResponder.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoReadTogether.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/LockWait.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

using lxtest::ReadLines;

namespace {

int OpenError(const QString& path, bool exclusive = false)
{
    CDaoDatabase db;
    try {
        db.Open(path, exclusive);
    } catch (const CDaoException& e) {
        return e.ErrorCode();
    }
    return 0;
}

class ReadTogether : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = lxtest::MakeTempDir(QStringLiteral("readtogether"));
        path = dir + QStringLiteral("/2016.qkd");
        CDaoDatabase db;
        db.Create(path);
        db.Execute("Create Table A(X Long)");
        db.Execute("Insert Into A(X) Values(1)");
        // A wait for the lock that the reads would cause ends in a failure
        // here, not after the program's long wait.
        oldLimit = LockWaitLimit();
        SetLockWaitLimit(300);
    }
    void TearDown() override
    {
        SetLockWaitLimit(oldLimit);
        while (CDaoWorkspace::Default().GetTransactionLevel() > 0) {
            CDaoWorkspace::Default().Rollback();
        }
    }

    QString dir;
    QString path;
    int oldLimit = 0;
};

// Whatever ends the reads together, a write made then reaches the file at
// once: another open reads it before the reads' scope ends, and another
// open's own write is not refused for the lock the reads held.
TEST_F(ReadTogether, EndsBeforeAnythingThatWritesOrWaitsSoNoWriteIsHeldBack)
{
    struct Case {
        const char* name;
        // Runs inside the scope on the open that reads (first) or beside it.
        std::function<void(CDaoDatabase& reading, CDaoDatabase& other)> act;
        QStringList rows; // what a third open reads while the scope still lives
    };
    const Case cases[] = {
        {"a statement on the same open", [](CDaoDatabase& reading, CDaoDatabase&) {
             reading.Execute("Insert Into A(X) Values(2)");
         }, {"1", "2"}},
        {"a transaction on the same open", [](CDaoDatabase& reading, CDaoDatabase&) {
             CDaoWorkspace::Default().BeginTrans();
             reading.Execute("Insert Into A(X) Values(3)");
             reading.Execute("Insert Into A(X) Values(4)");
             CDaoWorkspace::Default().CommitTrans();
         }, {"1", "3", "4"}},
        {"a definition on the same open", [](CDaoDatabase& reading, CDaoDatabase&) {
             reading.Execute("Create Table B(Y Long)");
             reading.Execute("Insert Into A(X) Values(5)");
         }, {"1", "5"}},
        {"another open of this program writes", [](CDaoDatabase&, CDaoDatabase& other) {
             other.Execute("Insert Into A(X) Values(6)");
         }, {"1", "6"}},
        {"another open writes in a transaction", [](CDaoDatabase&, CDaoDatabase& other) {
             CDaoWorkspace::Default().BeginTrans();
             other.Execute("Insert Into A(X) Values(7)");
             CDaoWorkspace::Default().CommitTrans();
         }, {"1", "7"}},
        {"a message box, then another open writes", [](CDaoDatabase& reading, CDaoDatabase& other) {
             fw::ScriptedResponder ui;
             ui.ExpectMessage(fw::IDOK);
             fw::AfxMessageBox(QStringLiteral("请稍候"), fw::MB_ICONINFORMATION);
             EXPECT_FALSE(reading.Connection()->ReadsTogether());
             other.Execute("Insert Into A(X) Values(8)");
         }, {"1", "8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CDaoDatabase reset;
            reset.Open(path);
            reset.Execute("Delete From A Where X<>1");
            try {
                reset.Execute("Drop Table B");
            } catch (const CDaoException&) {
            }
        }
        CDaoDatabase reading;
        reading.Open(path);
        CDaoDatabase other;
        other.Open(path);
        {
            const CDaoReadTogether reads(&reading);
            EXPECT_TRUE(reading.Connection()->ReadsTogether());
            EXPECT_EQ(ReadLines(reading, "Select X From A Order By X"), QStringList{"1"});
            try {
                c.act(reading, other);
            } catch (const CDaoException& e) {
                ADD_FAILURE() << "the write was held back: " << e.ErrorCode();
            }
            CDaoDatabase third;
            third.Open(path);
            EXPECT_EQ(ReadLines(third, "Select X From A Order By X"), c.rows);
            EXPECT_EQ(ReadLines(reading, "Select X From A Order By X"), c.rows);
        }
        EXPECT_FALSE(reading.Connection()->ReadsTogether());
    }
}

// The reads see one state of the file, keep others from taking it alone as
// any open does, and a file closed under them ends them without harm.
TEST_F(ReadTogether, ReadsOneStateAndOutliveNoClosedFile)
{
    CDaoDatabase reading;
    reading.Open(path);
    {
        const CDaoReadTogether reads(&reading);
        EXPECT_EQ(ReadLines(reading, "Select Count(*) From A"), QStringList{"1"});
        EXPECT_EQ(OpenError(path, true), 3045);
        // Inside a transaction it does nothing.
        CDaoWorkspace::Default().BeginTrans();
        reading.Execute("Insert Into A(X) Values(2)");
        {
            const CDaoReadTogether inner(&reading);
            EXPECT_FALSE(reading.Connection()->ReadsTogether());
        }
        CDaoWorkspace::Default().Rollback();
        EXPECT_EQ(ReadLines(reading, "Select Count(*) From A"), QStringList{"1"});
    }
    {
        const CDaoReadTogether reads(&reading);
        reading.Close();
    }
    CDaoDatabase closed;
    const CDaoReadTogether none(&closed);
    EXPECT_EQ(OpenError(path, true), 0);
    EXPECT_FALSE(QFile::exists(path + ".lck"));
}

// An open that stood aside takes its share again on the lock file it kept
// only while that file is still the one others lock; otherwise on a new one.
// Either way, once back, nobody takes the file alone, and once closed the
// last user leaves no lock file.
TEST_F(ReadTogether, AnOpenBackFromStandingAsideHoldsTheFileWhateverBecameOfItsLockFile)
{
    struct Case {
        const char* name;
        std::function<void(CDaoDatabase& staying)> between;
    };
    const Case cases[] = {
        {"nobody came", [](CDaoDatabase&) {}},
        {"another open came and went (the lock file went with it)", [this](CDaoDatabase&) {
             CDaoDatabase db;
             db.Open(path);
         }},
        {"the file was taken alone and let go", [this](CDaoDatabase&) {
             CDaoDatabase db;
             db.Open(path, true);
         }},
        {"another open came and stays", [this](CDaoDatabase& staying) { staying.Open(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDaoDatabase kept;
        kept.Open(path);
        kept.StandAside();
        CDaoDatabase staying;
        c.between(staying);
        ASSERT_TRUE(kept.Rejoin());
        EXPECT_EQ(OpenError(path, true), 3045);
        staying.Close();
        EXPECT_EQ(OpenError(path, true), 3045);
        EXPECT_EQ(ReadLines(kept, "Select Count(*) From A"), QStringList{"1"});
        kept.Close();
        EXPECT_EQ(OpenError(path, true), 0);
        EXPECT_FALSE(QFile::exists(path + ".lck"));
    }
}

} // namespace
