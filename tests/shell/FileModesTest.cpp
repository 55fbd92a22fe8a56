// Who may read the files the system writes: year files, logs, backups and
// the settings file are their owner's alone, or his group's too where the
// account-set folder is shared with a group; a file replaced by a restore or
// a compaction keeps the access it had.
#include "core/CRegistryKey.h"
#include "core/DbTransaction.h"
#include "core/FileHelpers.h"
#include "shell/CLxLog.h"
#include "shell/CLxMDBBak.h"
#include "shell/COperEnv.h"
#include "shell/DataFileRebuild.h"
#include "tests/shell/BackupFixture.h"

#include <QDir>

#include <sys/stat.h>

namespace {

mode_t Mode(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return 07777;
    }
    return st.st_mode & 07777;
}

class FileModes : public backuptest::BackupTest {
protected:
    void SetUp() override
    {
        // The usual mask of a desktop account: new files readable by everyone.
        m_oldMask = ::umask(022);
        BackupTest::SetUp();
    }
    void TearDown() override
    {
        app.GetLogDatabase().Close();
        BackupTest::TearDown();
        ::umask(m_oldMask);
    }

    // Every kind of file the system writes, made in the folder.
    QStringList MakeFiles(const QString& where)
    {
        const QString year = where + QStringLiteral("/2016.qkd");
        if (year != yearPath) {
            CDaoDatabase made;
            EXPECT_TRUE(CreateDatabase(&made, year));
        }
        const QString bak = where + QStringLiteral("/测试单位2016_2016_qkd.bak");
        EXPECT_TRUE(Backup()->SaveToFile(bak));
        const QString safety = year + QStringLiteral(".bak");
        EXPECT_TRUE(CopyFileOver(yearPath, safety));
        COperEnv& env = app.GetOperEnv();
        env.SetFilePath(year);
        env.SetYear(2016);
        app.GetLogDatabase().Close();
        EXPECT_TRUE(CLxLog::OpenLogFile());
        RegistryStore::SetFilePath(where + QStringLiteral("/registry.reg"));
        EXPECT_TRUE(CRegistryKey().WriteString(RegistryRoot::CurrentUser, QStringLiteral("Software\\x"),
                                               QStringLiteral("v"), QStringLiteral("1")));
        return {year, bak, safety, CLxLog::BuildLogPath(), where + QStringLiteral("/registry.reg")};
    }

private:
    mode_t m_oldMask = 0;
};

TEST_F(FileModes, InAPrivateFolderOnlyTheOwnerReadsAndWrites)
{
    for (const QString& file : MakeFiles(folder)) {
        EXPECT_EQ(Mode(file), 0600u) << file.toStdString();
    }
}

TEST_F(FileModes, InAFolderSharedWithAGroupTheGroupReadsAndWritesToo)
{
    const QString shared = folder + QStringLiteral("/共享账套");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02770), 0);
    for (const QString& file : MakeFiles(shared)) {
        EXPECT_EQ(Mode(file), 0660u) << file.toStdString();
    }
}

TEST_F(FileModes, ARestoreOrACompactionKeepsTheModeTheFileHad)
{
    ASSERT_EQ(::chmod(QFile::encodeName(yearPath).constData(), 0640), 0);
    const QString bak = folder + QStringLiteral("/keep.bak");
    ASSERT_TRUE(Backup()->SaveToFile(bak));
    ASSERT_TRUE(Backup()->LoadFromFile(bak, CLxMDBBak::Restore));
    EXPECT_EQ(Mode(yearPath), 0640u);

    // A year file of the system's own tables alone, with room to give back.
    const QString compacted = folder + QStringLiteral("/2017.qkd");
    CDaoDatabase year;
    ASSERT_TRUE(CreateDatabase(&year, compacted));
    app.CreateSystemTables(&year);
    app.InsertInitialRows(&year, 2017);
    RunInTransaction(&year, [&year] {
        for (int i = 0; i < 500; ++i) {
            year.Execute(QStringLiteral("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(5000,%1,'','%2')")
                             .arg(i)
                             .arg(QString(150, u'x')));
        }
    });
    year.Execute(QStringLiteral("Delete From SysCsTab Where CS=5000"));
    ASSERT_EQ(::chmod(QFile::encodeName(compacted).constData(), 0660), 0);
    const DataFileRebuild r = RebuildDataFile(&year, [this](CDaoDatabase* target) { app.CreateSystemTables(target); });
    ASSERT_TRUE(r.success) << r.message.toStdString();
    ASSERT_TRUE(r.replaced);
    EXPECT_EQ(Mode(compacted), 0660u);
}

} // namespace
