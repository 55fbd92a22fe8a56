// The session's year file is replaced by another unit's year file renamed
// over it, or moved away, while the program holds it. The operations that
// rebuild or replace the whole file (系统 › 整理当前年度数据文件, 数据恢复,
// 建立新年度数据文件 from the session's year) refuse, saying the file is no
// longer the one logged into and to log in again; the file at the path stays
// as it is, and the session goes on to a new login. In every configuration.
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/SystemFolders.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/BackupRestoreDialog.h"
#include "shell/CLxMDBBak.h"
#include "shell/COperEnv.h"
#include "shell/NewYearFileDialog.h"
#include "shell/YearFiles.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/RunningProduct.h"
#include "tests/common/DataFileCloses.h"
#include "tests/common/Controls.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/shell/SessionTestSupport.h"
#include "ui/FolderBrowseDialog.h"
#include "tests/common/EveryConfiguration.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

namespace {

const QString kOurs = QStringLiteral("本单位");
const QString kOther = QStringLiteral("其他单位");

class ReplacedYearFile : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        code = QString::fromLatin1(GetParam());
        root = DefaultDataFolder() + QStringLiteral("/替换-") + code + QLatin1Char('-') +
               QFileInfo(lxtest::MakeTempDir(QStringLiteral("replaced"))).fileName();
        ours = root + QLatin1Char('/') + kOurs + QStringLiteral("/2016.") + code;
        other = root + QLatin1Char('/') + kOther + QStringLiteral("/2016.") + code;
        media = root + QStringLiteral("/media");
        QDir().mkpath(media);
        for (const auto& [path, unit] : {std::pair{ours, kOurs}, {other, kOther}}) {
            sessiontest::MakeYearFile(path, 2016);
            ASSERT_FALSE(HasFatalFailure());
            CDaoDatabase db;
            ASSERT_TRUE(OpenDatabase(&db, path));
            db.Execute(QStringLiteral("Update SYSTAB Set NA=?"), dbFailOnError, {unit});
        }
        // Room a compaction would give back: the other unit's file would be rebuilt smaller.
        CDaoDatabase spare;
        ASSERT_TRUE(OpenDatabase(&spare, other));
        DbTransaction many(&spare);
        for (int i = 0; i < 3000; ++i) {
            spare.Execute(QStringLiteral("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(9999,?,'空','%1')")
                           .arg(QString(150, QLatin1Char('x'))),
                       dbFailOnError, {i});
        }
        spare.Execute(QStringLiteral("Delete From SysCsTab Where CS=9999"));
        many.Commit();
        spare.Close();
        program.Start(code, ours, QStringLiteral("101"));
        ASSERT_FALSE(HasFatalFailure());
        // A backup of our file, as the restore finds it.
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, ours));
        BackupIdentity identity;
        identity.productId = program.app->GetProductId();
        identity.year = 2016;
        identity.unitName = kOurs;
        identity.operatorName = QStringLiteral("管理员");
        identity.operatorNo = QStringLiteral("101");
        ASSERT_TRUE(CLxMDBBak(&db, identity).SaveToFile(media + QLatin1Char('/') + kOurs +
                                                        QStringLiteral("20160105120000_2016_") + code +
                                                        QStringLiteral(".bak")));
    }
    void TearDown() override { program.Stop(); }

    void Choose(const QString& popup, const QString& item)
    {
        ASSERT_TRUE(menutest::Choose(program.frame->menuBar(), {popup, item}));
    }
    QString UnitAt(const QString& path)
    {
        CDaoDatabase db;
        EXPECT_TRUE(OpenDatabase(&db, path));
        return SelectText(&db, QStringLiteral("Select Rtrim(NA) From SYSTAB"));
    }
    QString Refusal() const { return NotTheLoggedFileText(ours); }

    // 系统 › 整理当前年度数据文件, its one message answered.
    QStringList Compact()
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        Choose(QStringLiteral("系统(&X)"), QStringLiteral("整理当前年度数据文件"));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        return ui.Messages();
    }
    // 建立新年度数据文件 for 2017, answering its question 是; what it said.
    QStringList MakeNextYear()
    {
        lxtest::UiScript ui;
        sessiontest::ExpectNewYearFile(ui, QStringLiteral("2017"));
        ui.ExpectMessage(fw::IDYES);
        ui.ExpectMessage(fw::IDOK);
        Choose(QStringLiteral("系统(&X)"), QStringLiteral("建立新年度数据文件 ..."));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        return ui.Messages();
    }

    QString code;
    QString root;
    QString ours;
    QString other;
    QString media;
    producttest::RunningProduct program;
};

TEST_P(ReplacedYearFile, AnotherUnitsFilePutInItsPlaceIsNeitherRebuiltNorReplaced)
{
    const QByteArray theirs = lxtest::FileDigest(other);
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(ours).constData()), 0);

    // 数据压缩.
    {
        const QStringList told = Compact();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].endsWith(Refusal())) << told[0].toStdString();
    }
    EXPECT_EQ(lxtest::FileDigest(ours), theirs);

    // 数据恢复 from our backup.
    {
        lxtest::UiScript ui;
        sessiontest::ExpectRestoreFrom(ui, media);
        ui.ExpectMessage(Refusal(), fw::IDOK);
        Choose(QStringLiteral("系统(&X)"), QStringLiteral("数据恢复 ..."));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(lxtest::FileDigest(ours), theirs);

    // The next year, made from the session's year.
    {
        lxtest::UiScript ui;
        sessiontest::ExpectNewYearFile(ui, QStringLiteral("2017"));
        ui.ExpectMessage(fw::IDYES);
        ui.ExpectMessage(Refusal(), fw::IDOK);
        Choose(QStringLiteral("系统(&X)"), QStringLiteral("建立新年度数据文件 ..."));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(ours).absolutePath() + QStringLiteral("/2017.") + code));
    EXPECT_EQ(lxtest::FileDigest(ours), theirs);
    EXPECT_EQ(UnitAt(ours), kOther);

    // A new login opens what is there now, and works in it.
    {
        lxtest::UiScript ui;
        sessiontest::ExpectLogin(ui, ours, QStringLiteral("101"));
        Choose(QStringLiteral("文件(&F)"), QStringLiteral("操作环境注册 ..."));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(program.app->GetOperEnv().GetUnitName(), kOther);
    const QStringList told = Compact();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("整理前："))) << told[0].toStdString();
    EXPECT_EQ(UnitAt(ours), kOther);
}

TEST_P(ReplacedYearFile, AFileMovedAwayIsNotRebuiltAndTheSessionGoesOnToANewLogin)
{
    const QString moved = ours + QStringLiteral(".moved");
    ASSERT_TRUE(QFile::rename(ours, moved));
    {
        const QStringList told = Compact();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].endsWith(Refusal())) << told[0].toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(ours));
    ASSERT_TRUE(QFile::rename(moved, ours));
    {
        lxtest::UiScript ui;
        sessiontest::ExpectLogin(ui, ours, QStringLiteral("101"));
        Choose(QStringLiteral("文件(&F)"), QStringLiteral("操作环境注册 ..."));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    const QStringList told = Compact();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("整理前："))) << told[0].toStdString();
    EXPECT_EQ(UnitAt(ours), kOurs);
}

// Another unit's file copied into the session's file where it stands (the
// same file node): the restore refuses as for a file put at its name, and
// so do the compaction and every operation on the whole file after it,
// saying to log in again; a new login opens what is there.
TEST_P(ReplacedYearFile, AnotherUnitsFileCopiedIntoItIsRefusedByEveryWholeFileOperation)
{
    const QByteArray theirs = lxtest::FileDigest(other);
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(ours).constData(), &before), 0);
    {
        const lxtest::AsAnotherProgram another;
        QFile source(other);
        QFile target(ours);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(target.write(source.readAll()), source.size());
    }
    struct stat after = {};
    ASSERT_EQ(::stat(QFile::encodeName(ours).constData(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(lxtest::FileDigest(ours), theirs);

    // 数据恢复 from our backup, while the session still holds its database.
    {
        lxtest::UiScript ui;
        sessiontest::ExpectRestoreFrom(ui, media);
        ui.ExpectMessage(fw::IDOK);
        Choose(QStringLiteral("系统(&X)"), QStringLiteral("数据恢复 ..."));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages()[0].endsWith(Refusal())) << ui.Messages()[0].toStdString();
    }
    EXPECT_EQ(lxtest::FileDigest(ours), theirs);

    // The compaction refuses, and so does each operation on the whole file after it.
    {
        const QStringList told = Compact();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].endsWith(Refusal())) << told[0].toStdString();
    }
    {
        lxtest::UiScript ui;
        sessiontest::ExpectRestoreFrom(ui, media);
        ui.ExpectMessage(fw::IDOK);
        Choose(QStringLiteral("系统(&X)"), QStringLiteral("数据恢复 ..."));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages()[0].endsWith(Refusal())) << ui.Messages()[0].toStdString();
    }
    {
        const QStringList told = MakeNextYear();
        ASSERT_EQ(told.size(), 2);
        EXPECT_TRUE(told[1].endsWith(Refusal())) << told[1].toStdString();
    }
    {
        const QStringList told = Compact();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].endsWith(Refusal())) << told[0].toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(ours).absolutePath() + QStringLiteral("/2017.") + code));
    EXPECT_EQ(lxtest::FileDigest(ours), theirs);

    // A new login opens what is there now.
    {
        lxtest::UiScript ui;
        sessiontest::ExpectLogin(ui, ours, QStringLiteral("101"));
        Choose(QStringLiteral("文件(&F)"), QStringLiteral("操作环境注册 ..."));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(program.app->GetOperEnv().GetUnitName(), kOther);
}

// With the session's year file moved away its folder lists no year: the
// next year is not made there as a blank first year, but refused with the
// words to log in again.
TEST_P(ReplacedYearFile, NoNewYearIsMadeBesideAFileMovedAway)
{
    const QString moved = ours + QStringLiteral(".moved");
    ASSERT_TRUE(QFile::rename(ours, moved));
    const QString next = QFileInfo(ours).absolutePath() + QStringLiteral("/2017.") + code;
    {
        const QStringList told = MakeNextYear();
        ASSERT_EQ(told.size(), 2);
        EXPECT_TRUE(told[1].endsWith(Refusal())) << told[1].toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(next));
    EXPECT_FALSE(QFileInfo::exists(NewYearFileBuildPath(next)));
    EXPECT_FALSE(QFileInfo::exists(ours));
}

INSTANTIATE_TEST_SUITE_P(EveryConfiguration, ReplacedYearFile, ::testing::ValuesIn(EveryConfigurationCode()),
                         ConfigurationCodeName);

} // namespace
