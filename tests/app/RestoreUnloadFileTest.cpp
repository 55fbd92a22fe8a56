// The backup 系统 › 数据备份 unloads beside the year file, restored through
// 系统 › 数据恢复 from the year's own folder: the restore's safety copy of the
// year file never takes the place of that backup, nor of anything else
// there (an earlier safety copy, the link one left), and the backup's data
// come back. In every configuration.
#include "core/DatabaseAccess.h"
#include "core/SystemFolders.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/BackupRestore.h"
#include "shell/BackupRestoreDialog.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/RunningProduct.h"
#include "tests/common/Controls.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"
#include "tests/common/EveryConfiguration.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

const QString kUnloaded = QStringLiteral("卸出时单位");
const QString kChanged = QStringLiteral("卸出后单位");

class RestoreUnloadFile : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        code = QString::fromLatin1(GetParam());
        const QString root = DefaultDataFolder() + QStringLiteral("/卸出-") + code + QLatin1Char('-') +
                             QFileInfo(lxtest::MakeTempDir(QStringLiteral("unload"))).fileName();
        year = root + QStringLiteral("/单位/2026.") + code;
        sessiontest::MakeYearFile(year, 2026);
        ASSERT_FALSE(HasFatalFailure());
        SetUnit(kUnloaded);
        program.Start(code, year, QStringLiteral("101"));
    }
    void TearDown() override { program.Stop(); }

    void SetUnit(const QString& unit)
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, year));
        db.Execute(QStringLiteral("Update SYSTAB Set NA=?"), dbFailOnError, {unit});
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QString UnitAt(const QString& path)
    {
        CDaoDatabase db;
        if (!OpenDatabase(&db, path)) {
            return QStringLiteral("does not open");
        }
        return SelectText(&db, QStringLiteral("Select Rtrim(NA) From SYSTAB"));
    }
    void Choose(const QString& item)
    {
        ASSERT_TRUE(menutest::Choose(program.frame->menuBar(), {QStringLiteral("系统(&X)"), item}));
    }

    QString code;
    QString year;
    producttest::RunningProduct program;
};

TEST_P(RestoreUnloadFile, TheSafetyCopyTakesNoFilesPlaceAndTheBackupIsRestored)
{
    const QString unload = UnloadFilePath(year);
    // 数据备份 › 卸出数据, then 取消: the file stays beside the year file.
    QString unloadHint;
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_BACKUP_RESTORE, [&](QDialog& d) {
            lxtest::Click(d, fw::IDOK);
            unloadHint = qobject_cast<QPlainTextEdit*>(fw::FindControl(&d, BackupRestoreDialog::IDC_HINT))->toPlainText();
            lxtest::Click(d, fw::IDCANCEL);
        });
        Choose(QStringLiteral("数据备份 ..."));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_TRUE(unloadHint.contains(QStringLiteral("已成功地卸出数据！"))) << unloadHint.toStdString();
    ASSERT_TRUE(QFileInfo::exists(unload));
    const QByteArray backup = lxtest::FileDigest(unload);
    // Work after the backup, which the restore takes back; and beside the
    // year file the safety copies of earlier restores: one moved to a
    // medium since removed (its link left behind), one still there.
    program.app->GetYearDatabase()->Execute(QStringLiteral("Update SYSTAB Set NA=?"), dbFailOnError, {kChanged});
    const QString moved = year + QStringLiteral(".1.bak");
    ASSERT_TRUE(QFile::link(QFileInfo(year).absolutePath() + QStringLiteral("/介质/2026.1.bak"), moved));
    const QString earlier = year + QStringLiteral(".2.bak");
    lxtest::WriteFile(earlier, "an earlier safety copy");

    // 数据恢复 › 浏览 the year's folder › 恢复数据 › 重新注册.
    QString restoreHint;
    QString listed;
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_BACKUP_RESTORE, [&](QDialog& d) {
            lxtest::Click(d, BackupRestoreDialog::IDC_BROWSE);
            auto* files = qobject_cast<QComboBox*>(fw::FindControl(&d, BackupRestoreDialog::IDC_FILES));
            listed = files->currentText();
            restoreHint = qobject_cast<QPlainTextEdit*>(fw::FindControl(&d, BackupRestoreDialog::IDC_HINT))->toPlainText();
            lxtest::Click(d, fw::IDOK); // 恢复数据
            lxtest::Click(d, fw::IDOK); // 重新注册
        });
        sessiontest::ExpectFolderChosen(ui, QFileInfo(year).absolutePath());
        ui.ExpectMessage(QStringLiteral("数据恢复成功！\n  请退出重新注册。"), fw::IDOK);
        sessiontest::ExpectLogin(ui, QString(), QStringLiteral("101"));
        Choose(QStringLiteral("数据恢复 ..."));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(listed, QFileInfo(unload).absoluteFilePath());
    EXPECT_TRUE(restoreHint.contains(QStringLiteral("这是一个可用备份件"))) << restoreHint.toStdString();
    EXPECT_EQ(lxtest::FileDigest(unload), backup);
    EXPECT_EQ(Bytes(earlier), QByteArray("an earlier safety copy"));
    EXPECT_TRUE(QFileInfo(moved).isSymLink());
    EXPECT_EQ(UnitAt(year), kUnloaded);
    EXPECT_EQ(program.app->GetOperEnv().GetUnitName(), kUnloaded);
    // The safety copy, kept beside the year file, holds it as it was
    // before the restore; nothing half built is left.
    const QDir folder = QFileInfo(year).absoluteDir();
    const QStringList kept = folder.entryList({QFileInfo(year).fileName() + QStringLiteral(".恢复前-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << kept.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(UnitAt(folder.filePath(kept.first())), kChanged);
    EXPECT_TRUE(folder.entryList({QStringLiteral(".*.copying*")}, QDir::Files | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryConfiguration, RestoreUnloadFile, ::testing::ValuesIn(EveryConfigurationCode()),
                         ConfigurationCodeName);

} // namespace
