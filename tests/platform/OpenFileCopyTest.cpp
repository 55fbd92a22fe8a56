// Copies of an open database file built beside their target: a name taken
// by anything (a link whose target is gone too) is never waited for, the
// copy is made once however many names it tries, and a sweep removes what a
// killed builder left while the copy another program still builds stays.
#include "platform/AsideName.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetFileSystem.h"
#include "platform/jet/OpenFileCopy.h"
#include "tests/common/ChildTest.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const char kCopySourceVariable[] = "LX_COPY_SOURCE";
const char kCopyTargetVariable[] = "LX_COPY_TARGET";

// A file of the layer with table T holding the texts.
void MakeCopySource(const QString& path, const QStringList& texts)
{
    CDaoDatabase db;
    db.Create(path);
    db.Execute(QStringLiteral("Create Table T(X Char(20))"));
    for (const QString& text : texts) {
        db.Execute(QStringLiteral("Insert Into T(X) Values('%1')").arg(text));
    }
}

QStringList CopiedRows(const QString& path)
{
    CDaoDatabase db;
    db.Open(path);
    return lxtest::ReadLines(db, "Select X From T Order By X");
}

// Every entry of the folder, hidden ones too.
QStringList Entries(const QString& folder)
{
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    entries.sort();
    return entries;
}

QStringList BuildingFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.copying*")}, QDir::Files | QDir::NoSymLinks | QDir::Hidden);
}

class OpenFileCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = lxtest::MakeTempDir(QStringLiteral("opencopy"));
        source = folder + QStringLiteral("/2016.qkd");
        MakeCopySource(source, {QStringLiteral("a"), QStringLiteral("b")});
        db.Open(source);
    }

    QString folder;
    QString source;
    CDaoDatabase db;
};

// A name another program takes between the pick and the copy's end (here a
// link whose target is gone, put there as each name is picked): the next
// name is picked, without a copy made again; after a few the copy gives up,
// saying the name is taken, and leaves nothing behind.
TEST_F(OpenFileCopy, ACopyAsideTriesAFewNamesOfOneCopyAndLeavesNothingWhenAllAreTaken)
{
    for (const int free : {2, 0}) {
        SCOPED_TRACE(free);
        int picked = 0;
        QStringList building;
        const auto next = [&] {
            const QString name = KeptCopyName(source, KeptCopy::BeforeRestore);
            ++picked;
            const QStringList built = BuildingFiles(folder);
            building << (built.size() == 1 ? built.first() : built.join(QLatin1Char(' ')));
            if (picked != free) {
                EXPECT_TRUE(QFile::link(name + QStringLiteral(".gone"), name));
            }
            return name;
        };
        if (free != 0) {
            const QString copy = CopyOpenDatabaseAside(&db, next);
            EXPECT_EQ(picked, free);
            EXPECT_EQ(CopiedRows(copy), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
            EXPECT_TRUE(IsKeptCopyName(QFileInfo(copy).fileName()));
        } else {
            try {
                CopyOpenDatabaseAside(&db, next);
                ADD_FAILURE() << "a copy under a taken name";
            } catch (const CDaoException& e) {
                EXPECT_EQ(e.ErrorCode(), 3204);
            }
            EXPECT_GT(picked, 1);
            EXPECT_LT(picked, 20);
        }
        // One copy, built before the second name was picked, for every name.
        ASSERT_FALSE(building.isEmpty());
        EXPECT_EQ(building.first(), QString()) << "built before the first name was picked";
        for (int i = 1; i < building.size(); ++i) {
            EXPECT_TRUE(building[i].endsWith(QStringLiteral(".copying"))) << building[i].toStdString();
            EXPECT_EQ(building[i], building[1]);
        }
        EXPECT_TRUE(BuildingFiles(folder).isEmpty()) << BuildingFiles(folder).join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(CopiedRows(source), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// A link at a new copy's name, whatever it points to, is there: the copy is
// refused at once and the link stays as it was.
TEST_F(OpenFileCopy, ANewCopyIsRefusedAtOnceWhereALinkStands)
{
    const QString target = folder + QStringLiteral("/copy.qkd");
    for (const QString& to : {folder + QStringLiteral("/gone"), source}) {
        SCOPED_TRACE(to.toStdString());
        ASSERT_TRUE(QFile::link(to, target));
        try {
            CopyOpenDatabaseToNew(&db, target);
            ADD_FAILURE() << "a copy over a link";
        } catch (const CDaoException& e) {
            EXPECT_EQ(e.ErrorCode(), 3204);
        }
        EXPECT_EQ(QFileInfo(target).symLinkTarget(), to);
        EXPECT_TRUE(BuildingFiles(folder).isEmpty());
        ASSERT_TRUE(QFile::remove(target));
    }
    CopyOpenDatabaseToNew(&db, target);
    EXPECT_EQ(CopiedRows(target), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// In a process of its own: the copy, made by the engine's backup (the
// connection is inside a transaction of its own, which reads), is under way
// and waits there for the kill.
TEST(OpenFileCopyChild, DISABLED_BuildsACopyTillKilled)
{
    CDaoDatabase db;
    db.Open(qEnvironmentVariable(kCopySourceVariable));
    ASSERT_TRUE(db.Connection()->BeginRead());
    SetJetFileHook([](const JetFileEvent& event) {
        if (event.kind == JetFileEvent::Write && event.databasePath.endsWith("-engine")) {
            lxtest::TellParent("building");
            for (;;) {
                ::pause();
            }
        }
    });
    CopyOpenDatabaseToNew(&db, qEnvironmentVariable(kCopyTargetVariable));
    ADD_FAILURE() << "the copy was not built by the engine's backup";
}

// What a copy's builder leaves when it is killed goes with the next sweep;
// the copy another program is building meanwhile stays, and so does
// everything that only looks like a copy being built: a link, a folder,
// another user's, a kept copy.
TEST_F(OpenFileCopy, ASweepRemovesWhatAKilledBuilderLeftAndNothingABuilderAtWorkHolds)
{
    // As an earlier build left it: the whole file, held by nobody.
    const QString earlier = folder + QStringLiteral("/.2016.qkd.0a1b2c3d.copying");
    ASSERT_TRUE(QFile::copy(source, earlier));
    const QStringList lookAlike = {QStringLiteral(".2016.qkd.1.bak.0a1b2c3e.copying"),
                                   QStringLiteral(".notes.copying"), QStringLiteral("2016.qkd.1.bak"),
                                   QStringLiteral("2016.qkd.恢复前-20260307-090504"),
                                   QStringLiteral("2016.qkd.回滚前-20260307-090504-journal")};
    ASSERT_TRUE(QFile::link(source, folder + QLatin1Char('/') + lookAlike[0]));
    ASSERT_TRUE(QDir(folder).mkdir(lookAlike[1]));
    for (int i = 2; i < lookAlike.size(); ++i) {
        lxtest::WriteFile(folder + QLatin1Char('/') + lookAlike[i], "kept");
    }

    db.Close();
    const QString target = folder + QStringLiteral("/copy.qkd");
    lxtest::ChildTest child(QStringLiteral("OpenFileCopyChild.DISABLED_BuildsACopyTillKilled"),
                            {{QString::fromLatin1(kCopySourceVariable), source},
                             {QString::fromLatin1(kCopyTargetVariable), target}});
    ASSERT_TRUE(child.WaitForLine("building")) << child.Output();
    const QStringList building = BuildingFiles(folder);
    ASSERT_GE(building.size(), 3) << building.join(QLatin1Char(' ')).toStdString(); // the earlier one, the file, its backup

    EXPECT_EQ(RemoveAbandonedCopies(folder), 1);
    EXPECT_FALSE(QFileInfo::exists(earlier));
    QStringList atWork = building;
    atWork.removeAll(QFileInfo(earlier).fileName());
    EXPECT_EQ(BuildingFiles(folder), atWork);

    child.Kill();
    ASSERT_TRUE(child.Killed());
    EXPECT_EQ(BuildingFiles(folder), atWork);
    EXPECT_EQ(RemoveAbandonedCopies(folder), 1);
    EXPECT_TRUE(BuildingFiles(folder).isEmpty()) << BuildingFiles(folder).join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    QStringList left = lookAlike;
    left << QStringLiteral("2016.qkd");
    left.sort();
    // The lock file the killed program had on the year file is the engine's.
    QStringList entries = Entries(folder);
    entries.removeAll(QStringLiteral("2016.qkd.lck"));
    EXPECT_EQ(entries, left);
    EXPECT_EQ(CopiedRows(source), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(RemoveAbandonedCopies(folder), 0);
}

} // namespace
