// The program writes nothing into the folder it is installed in: it runs
// from a copy whose folder is read-only as from one its user may write, and
// after a start, a print, a structure export and a change of the settings
// its folder holds what it held. The settings database lives in the user's
// data folder; one an earlier build left beside the program is still read.
// An exported structure file names no path of the machine it was made on.
#include "app/CLxProductApp.h"
#include "app/Configurations.h"
#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "core/SystemFolders.h"
#include "forms/CFormDataType.h"
#include "forms/CLxTemplateList.h"
#include "platform/fw/App.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "shell/YearFileInfoDialog.h"
#include "ui/CLxListCtrl.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/app/RunningProduct.h"
#include "tests/common/Controls.h"
#include "tests/common/PrintFixtures.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// The files of a folder, its subfolders' too, by path below it.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << root.relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        install = lxtest::MakeTempDir(QStringLiteral("install"));
        binary = install + QStringLiteral("/quorel");
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), binary));
        yearFile = DefaultDataFolder() + QStringLiteral("/安装单位/2016.qkd");
        QFile::remove(yearFile);
        sessiontest::MakeYearFile(yearFile, 2016);
        fw::App::SetProgramPath(binary);
    }
    void TearDown() override
    {
        program.Stop();
        QFile::setPermissions(install, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        fw::App::SetProgramPath(QString());
    }


    // The first module's template list, shown.
    CLxTemplateList* List()
    {
        QTabWidget* tabs = program.frame->TemplateBox()->Tabs();
        tabs->setCurrentIndex(0);
        program.frame->TemplateBox()->setVisible(true);
        auto* dt = dynamic_cast<CFormDataType*>(program.app->DataTypes().value(0));
        return dt ? dt->TemplateList() : nullptr;
    }

    // A print, a structure export and a change of the settings, as a user
    // makes them.
    void Work()
    {
        CLxTemplateList* list = List();
        ASSERT_TRUE(list);
        list->Refill();
        ASSERT_GT(list->GetItemCount(), 0);
        list->SetItemSelected(0, true);

        // The operators' list printed into a file of the user's.
        const QString pdf = QDir::homePath() + QStringLiteral("/操作员.pdf");
        {
            lxtest::PdfPrintHost host(pdf);
            lxtest::UiScript ui;
            ui.ExpectDialog(IDD_OPERATOR_RIGHTS, [](QDialog& d) {
                auto* operators = d.findChild<CLxListCtrl*>();
                ASSERT_TRUE(operators);
                operators->OnContextMenu(operators->mapToGlobal(QPoint(5, 5)));
                d.reject();
            });
            ui.ExpectPopupMenu(QStringLiteral("打印 ..."));
            lxtest::ExpectPrintDialog(ui, {});
            ASSERT_TRUE(menutest::Choose(program.frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("操作员及操作权限 ...")}));
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_GT(QFileInfo(pdf).size(), 0);

        // The selected form's structure exported (the form as its first open stores it).
        program.app->GetYearDatabase()->Execute(
            QStringLiteral("Insert Into LxFormList(nFlag,nForm,sFna,nOpen,nTopNum) Values(?,?,'导出的表',0,1)"),
            dbFailOnError, {list->RowTemplate(0), list->RowForm(0)});
        exported = QDir::homePath() + QStringLiteral("/结构.qkdtempl");
        {
            lxtest::UiScript ui;
            ui.ExpectPopupMenu(QStringLiteral("卸出文档结构 ..."));
            ui.ExpectFileDialog([&](fw::FileDialogRequest& request) {
                request.fileName = exported;
                return true;
            });
            ui.ExpectMessage(QStringLiteral("已成功地将文档结构卸出到文件：%1！").arg(exported), fw::IDOK);
            list->OnContextMenu(list->mapToGlobal(QPoint(5, 5)));
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }

        // A picture of the user's made the main window's background.
        const QString picture = QDir::homePath() + QStringLiteral("/背景.bmp");
        QImage tile(4, 4, QImage::Format_RGB32);
        tile.fill(Qt::green);
        ASSERT_TRUE(tile.save(picture, "BMP"));
        {
            lxtest::UiScript ui;
            ui.ExpectFileDialog([&](fw::FileDialogRequest& request) {
                request.fileName = picture;
                return true;
            });
            ASSERT_TRUE(program.app->ExecuteCommand(ID_CHANGE_BACKGROUND));
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }

        // The log switched off in 年度文件信息 (a row of the settings database).
        {
            lxtest::UiScript ui;
            ui.ExpectDialog(IDD_YEAR_FILE_INFO, [](QDialog& d) {
                lxtest::Control<QRadioButton>(d, YearFileInfoDialog::IDC_LOG_OFF)->click();
                lxtest::Click(d, fw::IDOK);
            });
            ASSERT_TRUE(menutest::Choose(program.frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("年度文件信息 ...")}));
            EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_FALSE(program.app->IsLogOn());
    }

    QString install;
    QString binary;
    QString yearFile;
    QString exported;
    producttest::RunningProduct program;
};

TEST_F(ProgramFolder, NothingIsWrittenIntoTheProgramsFolderWhetherItMayBeWrittenOrNot)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        lxtest::UseFreshUserFolders();
        yearFile = DefaultDataFolder() + QStringLiteral("/安装单位/2016.qkd");
        sessiontest::MakeYearFile(yearFile, 2016);
        QFile::setPermissions(install, readOnly ? QFile::ReadOwner | QFile::ExeOwner
                                                : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        program.Start(QStringLiteral("qkd"), yearFile, QStringLiteral("101"));
        ASSERT_FALSE(HasFatalFailure());
        Work();
        program.Stop();
        EXPECT_EQ(FilesBelow(install), QStringList{QStringLiteral("quorel")});
        // The settings are the user's, and they hold what was changed.
        ASSERT_TRUE(QFileInfo::exists(sessiontest::SettingsFile()));
        {
            CDaoDatabase settings;
            ASSERT_TRUE(OpenDatabase(&settings, sessiontest::SettingsFile()));
            EXPECT_EQ(ParamRec(&settings).GetValue(0, 0), QStringLiteral("0"));
        }
        // The exported file names neither the program's folder nor the
        // scratch file's folder.
        const QByteArray bytes = Bytes(exported);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_FALSE(bytes.contains(QFile::encodeName(install)));
        EXPECT_FALSE(bytes.contains(QFile::encodeName(QDir::tempPath())));
        EXPECT_TRUE(bytes.contains("FormTemplMDB.qkdtmp"));
        // Started again, the program reads the settings it wrote.
        program.Start(QStringLiteral("qkd"), yearFile, QStringLiteral("101"));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(program.app->IsLogOn());
        program.Stop();
    }
}

// A settings database an earlier build kept beside the program is read: the
// user's settings start from it, and it stays as it was.
TEST_F(ProgramFolder, TheSettingsAnEarlierBuildKeptBesideTheProgramAreStillRead)
{
    const QString beside = binary + QStringLiteral(".PST");
    {
        CDaoDatabase older;
        ASSERT_TRUE(CreateUnprotectedDatabase(&older, beside));
        ParamRec::CreateTable(&older);
        ParamRec row;
        row.Set(0, 0, QStringLiteral("日志开关"), QStringLiteral("0"));
        ParamRec(&older).Insert(row);
    }
    const QByteArray before = Bytes(beside);
    QFile::setPermissions(install, QFile::ReadOwner | QFile::ExeOwner);
    program.Start(QStringLiteral("qkd"), yearFile, QStringLiteral("101"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(program.app->IsLogOn());
    EXPECT_EQ(program.app->SettingsDatabasePath(), sessiontest::SettingsFile());
    program.Stop();
    EXPECT_EQ(Bytes(beside), before);
    EXPECT_EQ(FilesBelow(install), (QStringList{QStringLiteral("quorel"), QStringLiteral("quorel.PST")}));
}

} // namespace
