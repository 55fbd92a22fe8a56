// A backup of a year file that another configuration made, restored
// through 系统 › 数据恢复 (the same unit and year, so that only the table
// count tells them apart), is refused with the words a login refuses such a
// file with, before anything is replaced: the year file stays one the
// running configuration opens. The department's configuration takes the
// treasury office's backup, as it takes the office's file.
#include "app/CLxProductApp.h"
#include "app/Configurations.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "core/SystemFolders.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/BackupRestore.h"
#include "shell/BackupRestoreDialog.h"
#include "shell/CLxMDBBak.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/app/RunningProduct.h"
#include "tests/common/Controls.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"
#include "ui/FolderBrowseDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString kUnit = QStringLiteral("同一单位");
const QString kIdentCode = QStringLiteral("3201");

// A 2016 year file of the configuration, made by its program, of the one unit.
void MakeUnitFile(const QString& code, const QString& path)
{
    QFile::remove(path);
    {
        std::unique_ptr<CLxProductApp> maker = MakeProductApp(code);
        ASSERT_TRUE(maker);
        maker->SetIdentity();
        maker->CreateDataTypes();
        sessiontest::MakeYearFile(*maker, path, 2016);
    }
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, path));
    db.Execute(QStringLiteral("Update SYSTAB Set NA=?,AN=?"), dbFailOnError, {kUnit, kIdentCode});
}

QString RecordedConfiguration(const QString& path)
{
    CDaoDatabase db;
    EXPECT_TRUE(OpenDatabase(&db, path));
    ParamRec row;
    return ParamRec(&db).Load(ParamCode::VersionStamp, ParamCode::ConfigurationNumber, row) == 1 ? row.CsVal.trimmed()
                                                                                                 : QString();
}

class RestoreForeignBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = DefaultDataFolder() + QStringLiteral("/恢复-") + QFileInfo(lxtest::MakeTempDir(QStringLiteral("restore"))).fileName();
    }

    // The program of the code started on the file, the administrator logged in.
    void TearDown() override { program.Stop(); }

    // 系统 › 数据恢复: browse to the folder, the one file listed, 恢复数据;
    // then what follows.
    void Restore(lxtest::UiScript& ui, const QString& folder, bool restored)
    {
        ui.ExpectDialog(IDD_BACKUP_RESTORE, [restored](QDialog& d) {
            lxtest::Click(d, BackupRestoreDialog::IDC_BROWSE);
            auto* files = qobject_cast<QComboBox*>(fw::FindControl(&d, BackupRestoreDialog::IDC_FILES));
            ASSERT_EQ(files->count(), 1);
            lxtest::Click(d, fw::IDOK); // 恢复数据
            lxtest::Click(d, restored ? fw::IDOK : fw::IDCANCEL);
        });
        ui.ExpectDialog(IDD_FOLDER_BROWSE, [folder](QDialog& d) {
            lxtest::Edit(d, FolderBrowseDialog::IDC_FOLDER)->setText(folder);
            lxtest::Click(d, fw::IDOK);
        });
    }

    QString root;
    producttest::RunningProduct program;
};

TEST_F(RestoreForeignBackup, ABackupOfAnotherConfigurationIsRefusedBeforeAnythingIsReplaced)
{
    const struct {
        const char* backedUp; // the configuration whose file the backup holds
        const char* running;
        bool taken;
        const char* productName;
    } cases[] = {{"qkd", "gkd", false, "Quorel国库集中支付财务软件"},
                 {"qkd", "dpx", false, "Quorel部门预算管理软件"},
                 {"dpx", "gkd", false, "Quorel国库集中支付财务软件"},
                 {"gkd", "dpx", true, "Quorel部门预算管理软件"}};
    for (const auto& c : cases) {
        const QString backedUp = QString::fromLatin1(c.backedUp);
        const QString running = QString::fromLatin1(c.running);
        SCOPED_TRACE((backedUp + QStringLiteral(" → ") + running).toStdString());
        const QString caseRoot = root + QLatin1Char('/') + backedUp + running;
        const QString source = caseRoot + QStringLiteral("/made/2016.") + backedUp;
        const QString file = caseRoot + QStringLiteral("/") + kUnit + QStringLiteral("/2016.") + running;
        const QString media = caseRoot + QStringLiteral("/media");
        QDir().mkpath(QFileInfo(file).absolutePath());
        QDir().mkpath(media);
        MakeUnitFile(backedUp, source);
        MakeUnitFile(running, file);
        ASSERT_FALSE(HasFatalFailure());
        // The backup as the other configuration's program makes it, named
        // as this configuration's backups are named.
        const QString backup = media + QStringLiteral("/") + kUnit + QStringLiteral("20160105120000_2016_") + running +
                               QStringLiteral(".bak");
        {
            CDaoDatabase db;
            ASSERT_TRUE(OpenDatabase(&db, source));
            BackupIdentity identity;
            identity.productId = 18;
            identity.year = 2016;
            identity.unitName = kUnit;
            identity.operatorName = QStringLiteral("管理员");
            identity.operatorNo = QStringLiteral("101");
            ASSERT_TRUE(CLxMDBBak(&db, identity).SaveToFile(backup));
        }

        program.Start(running, file, QStringLiteral("101"));
        ASSERT_FALSE(HasFatalFailure());
        {
            lxtest::UiScript ui;
            Restore(ui, media, c.taken);
            if (c.taken) {
                ui.ExpectMessage(QStringLiteral("数据恢复成功！\n  请退出重新注册。"), fw::IDOK);
                sessiontest::ExpectLogin(ui, QString(), QStringLiteral("101"));
            } else {
                ui.ExpectMessage(QStringLiteral("“%1”不是%2的数据文件（*.%3），不能打开！")
                                     .arg(backup, QString::fromUtf8(c.productName), running),
                                 fw::IDOK);
            }
            ASSERT_TRUE(menutest::Choose(program.frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("数据恢复 ...")}));
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }
        program.Stop();
        EXPECT_EQ(RecordedConfiguration(file), c.taken ? backedUp : running);
        // The running configuration opens its year file again.
        program.Start(running, file, QStringLiteral("101"));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(program.app->GetOperEnv().GetFilePath(), file);
        program.Stop();
    }
}

} // namespace
