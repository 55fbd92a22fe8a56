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
#include "shell/NewYearFileDialog.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/app/RunningProduct.h"
#include "tests/common/Controls.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "tests/shell/SessionTestSupport.h"
#include "ui/FolderBrowseDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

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

    // In the case's folder: the running configuration's year file of the
    // unit (caseRoot/unit/2016.running), and in caseRoot/media a backup of
    // the backed-up configuration's file of the same unit and year, as its
    // program makes it, named as the running configuration's backups are
    // named. Returns the backup's path.
    QString MakeBackup(const QString& backedUp, const QString& running, const QString& caseRoot)
    {
        const QString source = caseRoot + QStringLiteral("/made/2016.") + backedUp;
        const QString file = caseRoot + QStringLiteral("/") + kUnit + QStringLiteral("/2016.") + running;
        const QString media = caseRoot + QStringLiteral("/media");
        QDir().mkpath(QFileInfo(file).absolutePath());
        QDir().mkpath(media);
        MakeUnitFile(backedUp, source);
        MakeUnitFile(running, file);
        const QString backup = media + QStringLiteral("/") + kUnit + QStringLiteral("20160105120000_2016_") + running +
                               QStringLiteral(".bak");
        CDaoDatabase db;
        EXPECT_TRUE(OpenDatabase(&db, source));
        BackupIdentity identity;
        identity.productId = 18;
        identity.year = 2016;
        identity.unitName = kUnit;
        identity.operatorName = QStringLiteral("管理员");
        identity.operatorNo = QStringLiteral("101");
        EXPECT_TRUE(CLxMDBBak(&db, identity).SaveToFile(backup));
        return backup;
    }

    // qkd started as the administrator on its year file, with a backup of
    // the backed-up configuration's file in the case's media folder.
    struct BackupCase {
        QString file;
        QString media;
        QString backup;
    };
    BackupCase StartOnBackup(const QString& backedUp)
    {
        const QString running = QStringLiteral("qkd");
        const QString caseRoot = root + QLatin1Char('/') + backedUp + running;
        BackupCase started{caseRoot + QLatin1Char('/') + kUnit + QStringLiteral("/2016.") + running,
                           caseRoot + QStringLiteral("/media"), MakeBackup(backedUp, running, caseRoot)};
        if (!HasFatalFailure()) {
            program.Start(running, started.file, QStringLiteral("101"));
        }
        return started;
    }

    // 系统 › 建立新年度数据文件 in the running program: 2017 in its folder, made
    // without the transfer.
    void MakeNextYear()
    {
        lxtest::UiScript ui;
        sessiontest::ExpectNewYearFile(ui, QStringLiteral("2017"));
        ui.ExpectMessage(fw::IDYES);
        ui.ExpectMessage(fw::IDNO);
        ASSERT_TRUE(menutest::Choose(program.frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("建立新年度数据文件 ...")}));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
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
        const QString file = caseRoot + QStringLiteral("/") + kUnit + QStringLiteral("/2016.") + running;
        const QString media = caseRoot + QStringLiteral("/media");
        const QString backup = MakeBackup(backedUp, running, caseRoot);
        ASSERT_FALSE(HasFatalFailure());

        program.Start(running, file, QStringLiteral("101"));
        ASSERT_FALSE(HasFatalFailure());
        {
            lxtest::UiScript ui;
            sessiontest::ExpectRestoreFrom(ui, media, c.taken ? fw::IDOK : fw::IDCANCEL);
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

// The office's file goes to a department, which makes its next year from
// it; a backup of that year, named as the office's backups are named, is
// restored by the office over its own year file with every question
// answered 是. The department's year is the department's file (it made it),
// so the office refuses the backup before anything is replaced and opens
// its own file afterwards, whether the department's file records its maker
// alone (as it is made now) or, after it, the office's too (as earlier
// builds carried the source's row into a new year). The department opens
// its year file either way.
TEST_F(RestoreForeignBackup, TheOfficeRefusesADepartmentsNextYearAndStillOpensItsOwnFile)
{
    const QString gkdName = QStringLiteral("Quorel国库集中支付财务软件");
    for (const bool carriedByEarlierBuild : {false, true}) {
        SCOPED_TRACE(carriedByEarlierBuild ? "an earlier build's next year" : "this build's next year");
        const QString caseRoot = root + (carriedByEarlierBuild ? QStringLiteral("/早") : QStringLiteral("/今"));
        const QString office = caseRoot + QStringLiteral("/财政局");
        const QString department = caseRoot + QStringLiteral("/一乡");
        const QString media = caseRoot + QStringLiteral("/media");
        QDir().mkpath(media);
        MakeUnitFile(QStringLiteral("gkd"), office + QStringLiteral("/2016.gkd"));
        ASSERT_FALSE(HasFatalFailure());
        // The office's next year, made by its program.
        program.Start(QStringLiteral("gkd"), office + QStringLiteral("/2016.gkd"), QStringLiteral("101"));
        ASSERT_FALSE(HasFatalFailure());
        MakeNextYear();
        ASSERT_FALSE(HasFatalFailure());
        program.Stop();
        const QString officeYear = office + QStringLiteral("/2017.gkd");
        ASSERT_TRUE(QFileInfo(officeYear).isFile());
        EXPECT_EQ(RecordedConfiguration(officeYear), QStringLiteral("gkd"));

        // The department works in a copy of the office's 2016 and makes its 2017 from it.
        QDir().mkpath(department);
        ASSERT_TRUE(QFile::copy(office + QStringLiteral("/2016.gkd"), department + QStringLiteral("/2016.dpx")));
        program.Start(QStringLiteral("dpx"), department + QStringLiteral("/2016.dpx"), QStringLiteral("101"));
        ASSERT_FALSE(HasFatalFailure());
        MakeNextYear();
        ASSERT_FALSE(HasFatalFailure());
        program.Stop();
        const QString departmentYear = department + QStringLiteral("/2017.dpx");
        ASSERT_TRUE(QFileInfo(departmentYear).isFile());
        if (carriedByEarlierBuild) {
            CDaoDatabase db;
            ASSERT_TRUE(OpenDatabase(&db, departmentYear));
            ParamRec carried;
            carried.Set(ParamCode::VersionStamp, ParamCode::ConfigurationNumber, QString(), QStringLiteral("gkd"));
            ParamRec(&db).Insert(carried);
        } else {
            CDaoDatabase db;
            ASSERT_TRUE(OpenDatabase(&db, departmentYear));
            EXPECT_EQ(ParamRec(&db).Count(ParamCode::VersionStamp, ParamCode::ConfigurationNumber), 1);
        }
        EXPECT_EQ(RecordedConfiguration(departmentYear), QStringLiteral("dpx"));

        // The department's backup of its year, copied to the medium under a name the office's restore lists.
        const QString backup = media + QStringLiteral("/一乡2017_gkd.bak");
        program.Start(QStringLiteral("dpx"), departmentYear, QStringLiteral("101"));
        ASSERT_FALSE(HasFatalFailure());
        {
            lxtest::UiScript ui;
            ui.ExpectDialog(IDD_BACKUP_RESTORE, [&](QDialog& d) {
                lxtest::Click(d, fw::IDOK); // 卸出数据
                QLineEdit* path = lxtest::Edit(d, BackupRestoreDialog::IDC_PATH);
                path->clear();
                uitest::Type(path, backup);
                lxtest::Click(d, fw::IDOK); // 拷贝
                lxtest::Click(d, fw::IDCANCEL);
            });
            ASSERT_TRUE(menutest::Choose(program.frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("数据备份 ...")}));
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }
        program.Stop();
        ASSERT_TRUE(QFileInfo(backup).isFile());

        // The office restores it over its own 2017.
        // What only the office's own file holds: its chief.
        sessiontest::Execute(officeYear, QStringLiteral("Update SYSTAB Set KJ='局长'"));
        program.Start(QStringLiteral("gkd"), officeYear, QStringLiteral("101"));
        ASSERT_FALSE(HasFatalFailure());
        {
            lxtest::UiScript ui;
            // Whatever is asked is answered 是; the refusal is what is told.
            sessiontest::ExpectRestoreFrom(ui, media);
            ui.ExpectMessage(QStringLiteral("“%1”不是%2的数据文件（*.gkd），不能打开！").arg(backup, gkdName), fw::IDOK);
            ASSERT_TRUE(menutest::Choose(program.frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("数据恢复 ...")}));
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }
        program.Stop();
        {
            CDaoDatabase db;
            ASSERT_TRUE(OpenDatabase(&db, officeYear));
            EXPECT_EQ(SelectText(&db, QStringLiteral("Select Rtrim(KJ) From SYSTAB")), QStringLiteral("局长"));
        }
        EXPECT_EQ(RecordedConfiguration(officeYear), QStringLiteral("gkd"));
        // Both programs open their own year files.
        program.Start(QStringLiteral("gkd"), officeYear, QStringLiteral("101"));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(program.app->GetOperEnv().GetFilePath(), officeYear);
        program.Start(QStringLiteral("dpx"), departmentYear, QStringLiteral("101"));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(program.app->GetOperEnv().GetFilePath(), departmentYear);
        program.Stop();
    }
}

// qkd browses in 数据恢复 to a backup of gkd's file: the preview says what
// its restore says, not that it is usable, and 恢复数据 is still refused.
TEST_F(RestoreForeignBackup, ThePreviewOfABackupOfAnotherConfigurationSaysItsRestoreIsRefused)
{
    const BackupCase started = StartOnBackup(QStringLiteral("gkd"));
    ASSERT_FALSE(HasFatalFailure());
    const QString& file = started.file;
    const QString& media = started.media;
    const QString& backup = started.backup;
    const QString refusal = QStringLiteral("“%1”不是Quorel预算外资金管理财务软件的数据文件（*.qkd），不能打开！").arg(backup);
    QString hint;
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_BACKUP_RESTORE, [&](QDialog& d) {
            lxtest::Click(d, BackupRestoreDialog::IDC_BROWSE);
            hint = qobject_cast<QPlainTextEdit*>(fw::FindControl(&d, BackupRestoreDialog::IDC_HINT))->toPlainText();
            ui.ExpectMessage(refusal, fw::IDOK);
            lxtest::Click(d, fw::IDOK); // 恢复数据
            lxtest::Click(d, fw::IDCANCEL);
        });
        sessiontest::ExpectFolderChosen(ui, media);
        ASSERT_TRUE(menutest::Choose(program.frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("数据恢复 ...")}));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(hint.startsWith(QStringLiteral("    ") + refusal + QLatin1Char('\n'))) << hint.toStdString();
    EXPECT_FALSE(hint.contains(QStringLiteral("可用备份件"))) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral("数据文件的主体：") + kUnit)) << hint.toStdString();
    program.Stop();
    EXPECT_EQ(RecordedConfiguration(file), QStringLiteral("qkd"));
}

// 数据恢复's F.文件框 takes a backup chosen in it, as 浏览 takes one it
// lists: its 打开 is enabled, a file that is no usable backup is refused
// with the dialog's words, and the backup chosen is described and restored.
TEST_F(RestoreForeignBackup, TheFileBoxTakesAChosenBackup)
{
    const BackupCase started = StartOnBackup(QStringLiteral("qkd"));
    ASSERT_FALSE(HasFatalFailure());
    const QString& backup = started.backup;
    // What the box showed of its 打开 when the file's name was typed.
    QList<bool> acceptEnabled;
    // The box the program shows, as the user works in it: the file's folder,
    // its name typed, then 打开.
    const auto choose = [&acceptEnabled](const QString& path) {
        return [&acceptEnabled, path] {
            QFileDialog* box = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                    box = d;
                }
            }
            ASSERT_NE(box, nullptr);
            auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = box->findChild<QDialogButtonBox*>();
            if (!name || !buttons) {
                box->reject();
                FAIL() << "the box's name field or buttons are missing";
            }
            // The user goes to the file's folder and types its name.
            box->setDirectory(QFileInfo(path).absolutePath());
            uitest::TypeOver(name, QFileInfo(path).fileName());
            QApplication::processEvents();
            QAbstractButton* open = nullptr;
            for (QAbstractButton* b : buttons->buttons()) {
                if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                    open = b;
                }
            }
            acceptEnabled << (open && open->isEnabled());
            if (open) {
                open->click();
            }
            if (box->isVisible()) {
                uitest::PressKey(box, Qt::Key_Escape);
            }
        };
    };
    // The real box, driven as the user drives it.
    const auto expectBox = [](lxtest::UiScript& ui, std::function<void()> work) {
        ui.ExpectFileDialog([work](fw::FileDialogRequest& request) {
            fw::UiResponder* script = fw::InstallResponder(nullptr);
            QTimer::singleShot(0, work);
            const bool chosen = fw::FileDialog(request);
            fw::InstallResponder(script);
            return chosen;
        });
    };
    QString listedAfterRefusal;
    QString listed;
    QString hint;
    QString okText;
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_BACKUP_RESTORE, [&](QDialog& d) {
            auto* files = qobject_cast<QComboBox*>(fw::FindControl(&d, BackupRestoreDialog::IDC_FILES));
            // The year file itself: no backup.
            expectBox(ui, choose(started.file));
            ui.ExpectMessage(QStringLiteral("所选择源文件，不是可用备份件！"), fw::IDOK);
            lxtest::Click(d, BackupRestoreDialog::IDC_FILE_BOX);
            listedAfterRefusal = files->currentText();
            expectBox(ui, choose(backup));
            lxtest::Click(d, BackupRestoreDialog::IDC_FILE_BOX);
            listed = files->currentText();
            hint = qobject_cast<QPlainTextEdit*>(fw::FindControl(&d, BackupRestoreDialog::IDC_HINT))->toPlainText();
            okText = lxtest::Button(d, fw::IDOK)->text();
            ui.ExpectMessage(QStringLiteral("数据恢复成功！\n  请退出重新注册。"), fw::IDOK);
            sessiontest::ExpectLogin(ui, QString(), QStringLiteral("101"));
            lxtest::Click(d, fw::IDOK); // 恢复数据
            lxtest::Click(d, fw::IDOK); // 重新注册
        });
        ASSERT_TRUE(menutest::Choose(program.frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("数据恢复 ...")}));
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(acceptEnabled, QList<bool>({true, true}));
    EXPECT_TRUE(listedAfterRefusal.isEmpty()) << listedAfterRefusal.toStdString();
    EXPECT_EQ(listed, backup);
    EXPECT_TRUE(hint.contains(QStringLiteral("这是一个可用备份件"))) << hint.toStdString();
    EXPECT_EQ(okText, QStringLiteral("&S.恢复数据"));
    EXPECT_EQ(program.app->GetOperEnv().GetFilePath(), started.file);
}

} // namespace
