// The copy of the open year file, chosen from the settings menu while other
// users work on the file: it is the file's bytes under its own key, it holds
// every commit (those another program keeps in a write-ahead log among
// them), and nobody's work is held up once it is made.
#include "core/DatabaseAccess.h"
#include "core/TableColumns.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/app/CopyProbeRows.h"
#include "tests/app/MenuDriver.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class OpenYearFileCopy : public producttest::ConfigurationScenario {
protected:
    OpenYearFileCopy() : ConfigurationScenario(QStringLiteral("拷贝年度单位"), QStringLiteral("dpx")) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        GrantModule(12);
        ASSERT_TRUE(ShowModule(12));
        away = lxtest::MakeTempDir(QStringLiteral("away"));
        copyprobe::Create(Year());
        copyprobe::Insert(*Year(), QStringLiteral("n"), 1, 20);
    }

    static QStringList Probe(CDaoDatabase& db) { return copyprobe::Read(db); }
    static QStringList Probe(const QString& path)
    {
        CDaoDatabase db;
        if (!OpenDatabase(&db, path)) {
            return {QStringLiteral("does not open")};
        }
        return Probe(db);
    }

    // The copy as a user makes it: the settings menu, the target chosen.
    void CopyTo(const QString& target)
    {
        lxtest::UiScript ui;
        ui.ExpectFileDialog([&](fw::FileDialogRequest& r) {
            r.fileName = target;
            return true;
        });
        // Nothing but the word of where the copy went.
        ui.ExpectMessage(QStringLiteral("数据文件已拷贝到“%1”。").arg(target), fw::IDOK);
        ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("设置(&S)"), QStringLiteral("拷贝当前数据文件 ...")}));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(QFileInfo::exists(target));
    }

    QString away;
};

TEST_F(OpenYearFileCopy, IsTheFilesBytesWithEveryCommitAndHoldsNobodyUp)
{
    const QString first = away + QStringLiteral("/first.dpx");
    CopyTo(first);
    // Nothing wrote since: the same bytes, the same key.
    EXPECT_EQ(lxtest::FileDigest(first), lxtest::FileDigest(yearFile));
    EXPECT_EQ(Probe(first), copyprobe::Names(QStringLiteral("n"), 1, 20));

    // Another user of the file commits just before the copy.
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, yearFile));
    copyprobe::Insert(other, QStringLiteral("n"), 21, 25);
    const QString second = away + QStringLiteral("/second.dpx");
    CopyTo(second);
    EXPECT_EQ(Probe(second), copyprobe::Names(QStringLiteral("n"), 1, 25));

    // His next piece of work goes through at once, and so does the session's.
    other.BeginTrans();
    copyprobe::Insert(other, QStringLiteral("u"), 1, 5);
    EXPECT_NO_THROW(other.CommitTrans());
    copyprobe::Insert(*Year(), QStringLiteral("s"), 1, 1);
    EXPECT_EQ(Probe(other), copyprobe::Names(QStringLiteral("n"), 1, 25) + copyprobe::Names(QStringLiteral("s"), 1, 1) + copyprobe::Names(QStringLiteral("u"), 1, 5));
    EXPECT_EQ(Probe(second), copyprobe::Names(QStringLiteral("n"), 1, 25));
}

// A program that keeps the file in a write-ahead log has committed rows that
// stand in its log alone when the copy is made.
TEST_F(OpenYearFileCopy, HoldsTheCommitsAnotherProgramKeepsInItsWriteAheadLog)
{
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, yearFile));
    other.Connection()->ExecRaw("PRAGMA journal_mode=WAL");
    copyprobe::Insert(other, QStringLiteral("w"), 1, 30);
    ASSERT_GT(QFileInfo(yearFile + QStringLiteral("-wal")).size(), 0);

    const QString target = away + QStringLiteral("/logged.dpx");
    CopyTo(target);
    EXPECT_EQ(Probe(target), copyprobe::Names(QStringLiteral("n"), 1, 20) + copyprobe::Names(QStringLiteral("w"), 1, 30));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("-wal")));

    // Both go on working on the file.
    copyprobe::Insert(other, QStringLiteral("w"), 31, 31);
    copyprobe::Insert(*Year(), QStringLiteral("s"), 1, 1);
    EXPECT_EQ(Probe(*Year()).size(), 52);
    EXPECT_EQ(Probe(other).size(), 52);
}

} // namespace
