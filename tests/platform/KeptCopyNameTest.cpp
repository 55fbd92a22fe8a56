// The names of copies the program keeps beside a file: one naming for every
// reason, a name that anything at all has (a link whose target is gone, a
// folder) is never taken, and every such name, also those earlier builds
// gave, is told apart from the program's scratch files.
#include "platform/AsideName.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QDateTime kWhen(QDate(2026, 3, 7), QTime(9, 5, 4));

struct Occupant {
    const char* what;
    std::function<bool(const QString& path)> put;
};

const Occupant kOccupants[] = {
    {"a file",
     [](const QString& path) {
         lxtest::WriteFile(path, "x");
         return QFileInfo::exists(path);
     }},
    {"a folder", [](const QString& path) { return QDir().mkpath(path); }},
    {"a link whose target is gone",
     [](const QString& path) { return QFile::link(path + QStringLiteral(".gone"), path); }},
    {"a link to a folder", [](const QString& path) { return QFile::link(QDir::tempPath(), path); }},
};

TEST(KeptCopyName, NamesTheFileTheReasonAndTheTimeBesideTheFile)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("kept"));
    const QString file = folder + QStringLiteral("/2016.qkd");
    struct Case {
        KeptCopy why;
        const char* name;
    };
    for (const Case& c : {Case{KeptCopy::BeforeRestore, "2016.qkd.恢复前-20260307-090504"},
                          Case{KeptCopy::BeforeRollback, "2016.qkd.回滚前-20260307-090504"},
                          Case{KeptCopy::Damaged, "2016.qkd.损坏-20260307-090504"}}) {
        const QString name = KeptCopyName(file, c.why, kWhen);
        EXPECT_EQ(name, folder + QLatin1Char('/') + QString::fromUtf8(c.name));
        EXPECT_TRUE(IsKeptCopyName(QFileInfo(name).fileName())) << c.name;
    }
}

TEST(KeptCopyName, ANameAnythingHasIsSkippedWhateverItIs)
{
    for (const Occupant& occupant : kOccupants) {
        SCOPED_TRACE(occupant.what);
        const QString folder = lxtest::MakeTempDir(QStringLiteral("keptTaken"));
        const QString file = folder + QStringLiteral("/2016.qkd");
        const QString first = KeptCopyName(file, KeptCopy::BeforeRestore, kWhen);
        ASSERT_TRUE(occupant.put(first));
        const QString second = KeptCopyName(file, KeptCopy::BeforeRestore, kWhen);
        EXPECT_EQ(second, first + QStringLiteral("-2"));
        ASSERT_TRUE(occupant.put(second));
        EXPECT_EQ(KeptCopyName(file, KeptCopy::BeforeRestore, kWhen), first + QStringLiteral("-3"));
        // A name whose companion (the kept journal) is taken is taken too.
        const QString rollback = KeptCopyName(file, KeptCopy::BeforeRollback, kWhen, {QStringLiteral("-journal")});
        ASSERT_TRUE(occupant.put(rollback + QStringLiteral("-journal")));
        EXPECT_EQ(KeptCopyName(file, KeptCopy::BeforeRollback, kWhen, {QStringLiteral("-journal")}),
                  rollback + QStringLiteral("-2"));
    }
}

TEST(KeptCopyName, KeptCopiesAreToldFromScratchAndFromTheFilesTheyAreKeptOf)
{
    struct Case {
        const char* name;
        bool kept;
    };
    const Case cases[] = {
        {"2016.qkd.恢复前-20260307-090504", true},
        {"2016.qkd.恢复前-20260307-090504-12", true},
        {"2016.qkd.回滚前-20260307-090504-journal", true},
        {"2016.qkd.回滚前-20260307-090504-2-journal", true},
        {"quorel.PST.损坏-20260307-090504-wal", true},
        // The restore's copies made by earlier builds.
        {"2016.qkd.1.bak", true},
        {"2016.tvd.17.bak", true},
        // The files themselves, backups and the unload file, scratch.
        {"2016.qkd", false},
        {"2016.qkd.bak", false},
        {"东城(201)20170405_2017_qkd.bak", false},
        {".2016.qkd.0a1b2c3d.copying", false},
        {".2016.qkd.0a1b2c3d.copying-engine", false},
        {"2016.qkd_lxCopy", false},
        {"2016.qkd.恢复前-2026030-090504", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsKeptCopyName(QString::fromUtf8(c.name)), c.kept) << c.name;
    }
}

} // namespace
