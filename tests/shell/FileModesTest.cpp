// Who may read the files the system writes: year files, logs, backups and
// the settings file are their owner's alone, or his group's too where the
// account-set folder is shared with a group; a file replaced by a restore or
// a compaction keeps the access it had.
#include "core/CRegistryKey.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/FileHelpers.h"
#include "platform/FileModes.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/DatabaseFiles.h"
#include "shell/CLxLog.h"
#include "shell/CLxMDBBak.h"
#include "shell/COperEnv.h"
#include "shell/DataFileRebuild.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/shell/BackupFixture.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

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
        EXPECT_TRUE(Saved(*Backup(), bak));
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
    ASSERT_TRUE(Saved(*Backup(), bak));
    ASSERT_TRUE(Loaded(*Backup(), bak, CLxMDBBak::Restore));
    EXPECT_EQ(Mode(yearPath), 0640u);

    // A year file of the system's own tables alone, with room to give back.
    const QString compacted = folder + QStringLiteral("/2017.qkd");
    CDaoDatabase year;
    ASSERT_TRUE(CreateDatabase(&year, compacted));
    app.CreateSystemTables(&year);
    app.InsertInitialRows(&year, 2017);
    RunInTransaction(&year, [&year] {
        for (int i = 0; i < 500; ++i) {
            lxtest::PutParam(&year, 5000, i, QStringLiteral(""), QString(150, u'x'));
        }
    });
    ParamRec().DeleteAll(5000, &year);
    ASSERT_EQ(::chmod(QFile::encodeName(compacted).constData(), 0660), 0);
    const DataFileRebuild r = RebuildDataFile(&year, [this](CDaoDatabase* target) { app.CreateSystemTables(target); });
    ASSERT_TRUE(r.success) << r.message.toStdString();
    ASSERT_TRUE(r.replaced);
    EXPECT_EQ(Mode(compacted), 0660u);
}

struct Access {
    uid_t owner;
    gid_t group;
    mode_t mode;
};

Access AccessOf(const QString& path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

// Gives the file the owner and mode; false when the process may not (only
// the superuser gives a file to another user).
bool SetAccess(const QString& path, uid_t owner, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    return ::chown(native.constData(), owner, gid_t(-1)) == 0 && ::chmod(native.constData(), mode) == 0;
}

// A user and group the process is not: the conventional "nobody".
constexpr uid_t kOtherUser = 65534;

// Renaming over a file needs only the folder's write right. A year file its
// mode lets the operator read but not write is neither compacted nor
// restored over, nor a backup file like it written over; each says so and
// the file keeps its bytes, owner and mode.
TEST_F(FileModes, AFileTheOperatorMayOnlyReadIsNotReplaced)
{
    const QString bak = folder + QStringLiteral("/kept.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));
    struct Case {
        const char* what;
        uid_t owner;
        mode_t mode;
    };
    QList<Case> cases = {{"the operator's own file made read-only", ::geteuid(), 0444},
                         {"the operator's own file, readable by all, writable by none", ::geteuid(), 0555}};
    if (::geteuid() == 0) {
        // Only the superuser can hand a file to another user here.
        cases.append({"another user's file, readable by all", kOtherUser, 0644});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.Close();
        ASSERT_TRUE(SetAccess(yearPath, c.owner, c.mode));
        const QByteArray digest = lxtest::FileDigest(yearPath);
        const ino_t inode = lxtest::Inode(yearPath);
        ASSERT_TRUE(OpenDatabaseReadOnly(&db, yearPath));
        EXPECT_FALSE(MayReplaceFile(yearPath));

        const DataFileRebuild r = RebuildDataFile(&db, [this](CDaoDatabase* target) { app.CreateSystemTables(target); });
        EXPECT_FALSE(r.success);
        EXPECT_FALSE(r.replaced);
        EXPECT_EQ(r.message, QStringLiteral("数据库文件“") + yearPath + QStringLiteral("”是只读的，不能整理！"));
        EXPECT_FALSE(QFileInfo::exists(RebuildFilePath(yearPath)));

        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("数据库文件“") + yearPath + QStringLiteral("”是只读的，不能恢复！"), fw::IDOK);
        EXPECT_FALSE(Loaded(*Backup(), bak, CLxMDBBak::Restore));
        EXPECT_FALSE(QFileInfo::exists(yearPath + QStringLiteral("_lxRestore")));

        db.Close();
        EXPECT_THROW(ReplaceDatabaseFile(yearPath, bak), CDaoException);
        EXPECT_TRUE(QFileInfo::exists(bak));

        EXPECT_EQ(lxtest::FileDigest(yearPath), digest);
        EXPECT_EQ(lxtest::Inode(yearPath), inode);
        EXPECT_EQ(AccessOf(yearPath).owner, c.owner);
        EXPECT_EQ(AccessOf(yearPath).mode, c.mode);
        ASSERT_TRUE(SetAccess(yearPath, ::geteuid(), 0600));
        ASSERT_TRUE(OpenDatabase(&db, yearPath));
    }

    // A backup file the operator may only read is not written over.
    ASSERT_EQ(::chmod(QFile::encodeName(bak).constData(), 0444), 0);
    const QByteArray backupBytes = lxtest::ReadFile(bak);
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("保存文档失败。"), fw::IDOK);
    EXPECT_FALSE(Saved(*Backup(), bak));
    EXPECT_EQ(lxtest::ReadFile(bak), backupBytes);
}

// A file the operator may write, whoever owns it, keeps its owner, group and
// mode through a compaction and a restore.
TEST_F(FileModes, AReplacedFileKeepsItsOwnerAndMode)
{
    const QString bak = folder + QStringLiteral("/owner.bak");
    ASSERT_TRUE(Saved(*Backup(), bak));
    QList<uid_t> owners = {::geteuid()};
    if (::geteuid() == 0) {
        owners.append(kOtherUser);
    }
    for (const uid_t owner : owners) {
        SCOPED_TRACE(owner);
        // A year file of the system's own tables alone, with room to give back.
        const QString compacted = folder + QStringLiteral("/%1.qkd").arg(2100 + owner % 100);
        CDaoDatabase year;
        ASSERT_TRUE(CreateDatabase(&year, compacted));
        app.CreateSystemTables(&year);
        app.InsertInitialRows(&year, 2017);
        RunInTransaction(&year, [&year] {
            for (int i = 0; i < 200; ++i) {
                lxtest::PutParam(&year, 5000, i, QStringLiteral(""), QString(150, u'x'));
            }
        });
        ParamRec().DeleteAll(5000, &year);
        ASSERT_TRUE(SetAccess(compacted, owner, 0666));
        const Access made = AccessOf(compacted);
        const DataFileRebuild r = RebuildDataFile(&year, [this](CDaoDatabase* target) { app.CreateSystemTables(target); });
        ASSERT_TRUE(r.success) << r.message.toStdString();
        ASSERT_TRUE(r.replaced);
        EXPECT_EQ(AccessOf(compacted).owner, made.owner);
        EXPECT_EQ(AccessOf(compacted).group, made.group);
        EXPECT_EQ(AccessOf(compacted).mode, 0666u);

        ASSERT_TRUE(SetAccess(yearPath, owner, 0666));
        const Access before = AccessOf(yearPath);
        const ino_t inode = lxtest::Inode(yearPath);
        ASSERT_TRUE(Loaded(*Backup(), bak, CLxMDBBak::Restore));
        EXPECT_NE(lxtest::Inode(yearPath), inode);
        EXPECT_EQ(AccessOf(yearPath).owner, before.owner);
        EXPECT_EQ(AccessOf(yearPath).group, before.group);
        EXPECT_EQ(AccessOf(yearPath).mode, 0666u);
    }
}

} // namespace
