// Two programs on one encrypted year file with a unique index. What one of
// them does beside its own transaction (a statement that fails, another open
// of the file, a key prepared for it) keeps every lock it holds on the file:
// the other program waits until the transaction ends, and afterwards both
// programs' rows are there and the file is whole.
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoReadTogether.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/LockWait.h"
#include "tests/common/ChildTest.h"
#include "tests/common/DataFileCloses.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"

#include <QFile>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

const char* const kHeldFileVar = "LX_HELD_FILE";
const char* const kHeldGoVar = "LX_HELD_GO";
const QString kHeldPassword = QStringLiteral(";pwd=k1");


// The other program: once told to go, one row in a transaction of its own.
TEST(HeldLocksChild, DISABLED_WriteOneRow)
{
    CDaoDatabase db;
    db.Open(qEnvironmentVariable(kHeldFileVar), false, false, kHeldPassword);
    // It waits for as long as the other program holds the file.
    SetLockWaitLimit(10 * 60 * 1000);
    const lxtest::TellLockWaits told;
    lxtest::TellParent("ready");
    ASSERT_TRUE(lxtest::WaitForGo(qEnvironmentVariable(kHeldGoVar)));
    try {
        db.BeginTrans();
        db.Execute(QStringLiteral("Insert Into T(K,W) Values(2,'B')"));
        db.CommitTrans();
        lxtest::TellParent("stored");
    } catch (const CDaoException& e) {
        lxtest::TellParent(QStringLiteral("error %1").arg(e.ErrorCode()).toUtf8().constData());
    }
}

struct Step {
    const char* name;
    // Within a write of the program (its row inserted) or within a read
    // (its row committed before).
    bool write;
    std::function<void(CDaoDatabase& db, const QString& path)> run;
};

class HeldLocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = lxtest::MakeTempDir(QStringLiteral("held-locks"));
    }

    QString MakeFile(const QString& name)
    {
        const QString path = folder + QLatin1Char('/') + name;
        CDaoDatabase db;
        db.Create(path);
        db.Execute(QStringLiteral("Create Table T(K Long, W Char(10))"));
        db.Execute(QStringLiteral("Create Unique Index TK On T(K)"));
        db.NewPassword(QString(), QStringLiteral("k1"));
        return path;
    }

    QString folder;
};

TEST_F(HeldLocks, WhatAProgramDoesBesideItsTransactionKeepsTheOtherProgramWaiting)
{
    const Step steps[] = {
        {"a duplicate key in a write", true,
         [](CDaoDatabase& db, const QString&) {
             // Refused for its data and told by the count alone, as the
             // statements run without failing on error are.
             db.Execute(QStringLiteral("Insert Into T(K,W) Values(1,'again')"), 0);
             EXPECT_EQ(db.GetRecordsAffected(), 0);
         }},
        {"a function's error in a read", false,
         [](CDaoDatabase& db, const QString&) {
             EXPECT_THROW(lxtest::ReadLines(db, QStringLiteral("Select CLng('x') From T")), CDaoException);
         }},
        {"another open of the file in a write", true,
         [](CDaoDatabase&, const QString& path) {
             CDaoDatabase reader;
             reader.Open(path, false, true, kHeldPassword);
             EXPECT_EQ(lxtest::ReadLines(reader, QStringLiteral("Select Count(*) From T")), QStringList{"0"});
         }},
        {"another open of the file in a read", false,
         [](CDaoDatabase&, const QString& path) {
             CDaoDatabase reader;
             reader.Open(path, false, true, kHeldPassword);
             EXPECT_EQ(lxtest::ReadLines(reader, QStringLiteral("Select Count(*) From T")), QStringList{"1"});
         }},
        {"a key prepared for the file in a write", true,
         [](CDaoDatabase&, const QString& path) { CDaoDatabase::PrepareKey(path, QStringLiteral("k1")); }},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const QString path = MakeFile(QStringLiteral("%1.qkd").arg(2016 + n));
        const QString go = folder + QStringLiteral("/go%1").arg(++n);
        lxtest::ChildTest other(QStringLiteral("HeldLocksChild.DISABLED_WriteOneRow"),
                                {{kHeldFileVar, path}, {kHeldGoVar, go}});
        ASSERT_TRUE(other.WaitForLine("ready")) << other.Output();

        CDaoDatabase db;
        db.Open(path, false, false, kHeldPassword);
        std::unique_ptr<CDaoReadTogether> read;
        if (step.write) {
            db.BeginTrans();
            db.Execute(QStringLiteral("Insert Into T(K,W) Values(1,'A')"));
        } else {
            db.Execute(QStringLiteral("Insert Into T(K,W) Values(1,'A')"));
            read = std::make_unique<CDaoReadTogether>(&db);
            ASSERT_EQ(lxtest::ReadLines(db, QStringLiteral("Select W From T")), QStringList{"A"});
        }
        const QStringList held = lxtest::LocksHeldOn(path);
        ASSERT_FALSE(held.isEmpty());

        step.run(db, path);
        EXPECT_EQ(lxtest::LocksHeldOn(path), held) << "the program let go of the file";

        lxtest::Go(go);
        EXPECT_EQ(other.NextLine(), QByteArray("waiting")) << other.Output();
        // What this program reads is still what it began with.
        EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select W From T Order By K")), QStringList{"A"});
        if (step.write) {
            EXPECT_NO_THROW(db.CommitTrans());
        } else {
            read.reset();
        }
        EXPECT_EQ(other.NextLine(), QByteArray("stored")) << other.Output();
        EXPECT_TRUE(other.Passed()) << other.Output();

        db.Close();
        db.Open(path, false, false, kHeldPassword);
        EXPECT_EQ(lxtest::ReadLines(db, QStringLiteral("Select W From T Order By K")), QStringList({"A", "B"}));
        EXPECT_EQ(db.Connection()->IntegrityProblems(), QStringList());
    }
}

// The check that sees what closes a descriptor of a file the engine holds:
// a file read beside the engine is seen, the engine's own opens and closes
// of the file (another connection, a key prepared) are not.
TEST_F(HeldLocks, TheCloseCheckSeesADescriptorClosedBesideTheEngine)
{
    const QString path = MakeFile(QStringLiteral("2016.qkd"));
    lxtest::DataFileCloseCheck check;
    CDaoDatabase db;
    db.Open(path, false, false, kHeldPassword);
    {
        CDaoDatabase second;
        second.Open(path, false, true, kHeldPassword);
        EXPECT_EQ(lxtest::ReadLines(second, QStringLiteral("Select Count(*) From T")), QStringList{"0"});
    }
    CDaoDatabase::PrepareKey(path, QStringLiteral("k1"));
    EXPECT_TRUE(db.IsStillAtItsPath());
    EXPECT_EQ(check.ForeignCloses(), QStringList());
    {
        QFile beside(path);
        ASSERT_TRUE(beside.open(QIODevice::ReadOnly));
    }
    const QStringList seen = check.ForeignCloses();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.at(0).startsWith(QStringLiteral("a descriptor beside the engine's of ") + path))
        << seen.at(0).toStdString();
}

} // namespace
