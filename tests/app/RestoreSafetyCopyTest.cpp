// The safety copy a restore makes of the open year file, chosen from the
// system menu while another program keeps the file in a write-ahead log: the
// copy holds every commit, and the session keeps the locks it holds on the
// file, so that nobody else can take the file from under it afterwards.
#include "core/DatabaseAccess.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"
#include "resources/Resource.h"
#include "shell/BackupRestore.h"
#include "shell/BackupRestoreDialog.h"
#include "shell/CLxMDBBak.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/app/CopyProbeRows.h"
#include "tests/app/MenuDriver.h"
#include "tests/common/ChildTest.h"
#include "tests/common/Controls.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "ui/FolderBrowseDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const char* const kLockedFileVariable = "LX_LOCKED_FILE";

// In a process of its own (locks of a file are a process's): whether
// another process holds any lock on the file, i.e. whether a write lock
// would be refused.
TEST(RestoreSafetyCopyChild, DISABLED_TellsWhetherTheFileIsLocked)
{
    const QByteArray path = qgetenv(kLockedFileVariable);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    ASSERT_EQ(::fcntl(fd, F_GETLK, &fl), 0);
    ::close(fd);
    lxtest::TellParent(fl.l_type == F_UNLCK ? "free" : "locked");
}

class RestoreSafetyCopy : public producttest::ConfigurationScenario {
protected:
    RestoreSafetyCopy() : ConfigurationScenario(QStringLiteral("恢复年度单位"), QStringLiteral("dpx")) {}

    void SetUp() override
    {
        ConfigurationScenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // A restore is the administrator's.
        app->GetOperEnv().SetOperator(QStringLiteral("101"), QStringLiteral("系统管理员"));
        app->GetOperEnv().LoadRights();
        media = lxtest::MakeTempDir(QStringLiteral("media"));
        copyprobe::Create(Year());
        copyprobe::Insert(*Year(), QStringLiteral("n"), 1, 20);
    }

    static QStringList Probe(const QString& path)
    {
        CDaoDatabase db;
        if (!OpenDatabase(&db, path)) {
            return {QStringLiteral("does not open")};
        }
        return copyprobe::Read(db);
    }
    QString FileLockSeenByAnotherProcess() const
    {
        lxtest::ChildTest child(QStringLiteral("RestoreSafetyCopyChild.DISABLED_TellsWhetherTheFileIsLocked"),
                                {{QString::fromLatin1(kLockedFileVariable), yearFile}});
        for (QByteArray line = child.NextLine(); !line.isEmpty(); line = child.NextLine()) {
            if (line == "free" || line == "locked") {
                return QString::fromLatin1(line);
            }
        }
        return QStringLiteral("no answer");
    }

    // A backup of another unit's file: the restore asks before it replaces
    // anything, and No keeps the year file.
    void RestoreDeclined()
    {
        const BackupSession session = AppBackupSession(*app);
        const QString backup = media + QStringLiteral("/probe.") + session.dataFileExt + QStringLiteral(".bak");
        Year()->Execute(QStringLiteral("Update SysTab Set AN='11'"));
        ASSERT_TRUE(CLxMDBBak(Year(), session.identity).SaveToFile(backup));
        Year()->Execute(QStringLiteral("Update SysTab Set AN='77'"));
        const QString question =
            QStringLiteral("当前数据文件的标识码为：“%1”，\n备份件的标识码为：“%2”，\n两者不一致！\n用备份件替换当前数据文件吗？")
                .arg(QStringLiteral("77"), QStringLiteral("11"));

        lxtest::UiScript ui;
        // 恢复数据: the safety copy, then the question.
        sessiontest::ExpectRestoreFrom(ui, media);
        ui.ExpectMessage(question, fw::IDNO);
        ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("数据恢复 ...")}));
    }

    QString media;
};

TEST_F(RestoreSafetyCopy, HoldsEveryCommitAndTheSessionKeepsItsLockOnTheFile)
{
    // Another program keeps the file in a write-ahead log, and has committed
    // rows that stand in the log alone.
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, yearFile));
    other.Connection()->ExecRaw("PRAGMA journal_mode=WAL");
    copyprobe::Insert(other, QStringLiteral("w"), 1, 30);
    ASSERT_GT(QFileInfo(yearFile + QStringLiteral("-wal")).size(), 0);
    // A reader of a file in that mode holds it locked while it is open.
    copyprobe::Insert(*Year(), QStringLiteral("s"), 1, 1);
    ASSERT_EQ(FileLockSeenByAnotherProcess(), QStringLiteral("locked"));

    RestoreDeclined();
    if (HasFatalFailure()) {
        return;
    }
    const QStringList expected = copyprobe::Names(QStringLiteral("n"), 1, 20) + copyprobe::Names(QStringLiteral("s"), 1, 1)
        + copyprobe::Names(QStringLiteral("w"), 1, 30);
    // The safety copy takes a name of its own beside the year file.
    const QDir folder = QFileInfo(yearFile).absoluteDir();
    const QStringList kept = folder.entryList({QFileInfo(yearFile).fileName() + QStringLiteral(".恢复前-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(Probe(folder.filePath(kept.first())), expected);
    EXPECT_EQ(FileLockSeenByAnotherProcess(), QStringLiteral("locked"));

    // Both go on working on the file, and see each other's work.
    copyprobe::Insert(other, QStringLiteral("w"), 31, 31);
    copyprobe::Insert(*Year(), QStringLiteral("s"), 2, 2);
    EXPECT_EQ(copyprobe::Read(other),
              copyprobe::Names(QStringLiteral("n"), 1, 20) + copyprobe::Names(QStringLiteral("s"), 1, 2) + copyprobe::Names(QStringLiteral("w"), 1, 31));
}

} // namespace
