// Files that carry the books out of the year file (the interface files,
// report files, their text and spreadsheet exports) are readable by the
// operator's account alone, or by its group where the folder they are
// written to is shared with the group, as the year files are.
#include "app/CLxqkApp.h"
#include "core/DatabaseAccess.h"
#include "platform/RegistryStore.h"
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDataExport.h"
#include "report/CLxbbDataFile.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/report/GridMaker.h"
#include "ui/FolderBrowseDialog.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

unsigned Mode(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return 07777;
    }
    return st.st_mode & 07777;
}

class ExportFileModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The usual mask of a desktop account: new files readable by everyone.
        m_mask = ::umask(022);
        RegisterProgramResources();
        root = lxtest::MakeTempDir(QStringLiteral("exportmodes"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
        app.GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        QDir().mkpath(root + QStringLiteral("/单位"));
        const NewYearFileResult made =
            CreateYearFile(app, root + QStringLiteral("/单位/"), QStringLiteral("2016"), app.GetDataFileExt(), {});
        ASSERT_EQ(made.status, NewYearFileResult::Created) << made.error.toStdString();
        CDaoDatabase& year = *app.GetOperEnv().GetDatabase();
        ASSERT_TRUE(OpenDatabase(&year, made.path));
        app.GetOperEnv().SetFilePath(made.path);
        app.GetOperEnv().SetYear(2016);
        app.GetOperEnv().SetOperator(QStringLiteral("101"), QStringLiteral("系统管理员"));
        app.GetOperEnv().LoadRights();
        // One voucher of two lines, which the interface files carry.
        year.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS) VALUES('101','现金',1)"));
        year.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS) VALUES('501','支出',1)"));
        year.Execute(QStringLiteral("INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) "
                                    "VALUES('20160115','0001','101','101',1,'0','4','01','0')"));
        for (const char* line : {"'101',-1", "'501',1"}) {
            year.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                        "VALUES('20160115','0001',1,'','付款',%1,120,0,'4','01','101','0','0')")
                             .arg(QLatin1String(line)));
        }
    }
    void TearDown() override
    {
        app.GetOperEnv().GetDatabase()->Close();
        RegistryStore::SetFilePath(QString());
        ::umask(m_mask);
    }

    // Every kind of export written into the folder; their paths.
    QStringList Export(const QString& folder)
    {
        {
            lxtest::UiScript ui;
            ui.ExpectDialog(IDD_FOLDER_BROWSE, [folder](QDialog& d) {
                auto* edit = qobject_cast<QLineEdit*>(fw::FindControl(&d, FolderBrowseDialog::IDC_FOLDER));
                ASSERT_TRUE(edit);
                edit->setText(folder);
                dynamic_cast<fw::Dialog&>(d).OnCommand(fw::IDOK);
            });
            ui.ExpectMessage(fw::IDOK);   // what was written where
            EXPECT_TRUE(app.ExecuteCommand(ID_EXPORT_INTERFACE));
            EXPECT_TRUE(ui.Done());
        }
        QStringList files;
        for (const char* name : {"GSSM.TXT", "DZZB.txt", "KJKM.txt", "JZPZ.txt", "KMYE.txt"}) {
            files << folder + QLatin1Char('/') + QString::fromLatin1(name);
        }
        const CLxbbData grid = reporttest::MakeGrid(2, 2, {QStringLiteral("现金"), QStringLiteral("120")});
        const QString report = folder + QStringLiteral("/月报.QRL");
        const QString sub = folder + QStringLiteral("/月报/01.QRD");
        // The report's folder of sub-tables, shared as the folder is.
        QDir().mkpath(folder + QStringLiteral("/月报"));
        ::chmod(QFile::encodeName(folder + QStringLiteral("/月报")).constData(), mode_t(Mode(folder)));
        const QString text = folder + QStringLiteral("/月报.txt");
        const QString book = folder + QStringLiteral("/月报.xlsx");
        EXPECT_TRUE(CLxbbDataFile::SaveFile(grid, report));
        EXPECT_TRUE(CLxbbDataFile::SaveFile(grid, sub));
        EXPECT_TRUE(CLxbbDataExport::ExportText(grid, text, 0));
        EXPECT_TRUE(CLxbbDataExport::ExportToExcel(grid, book, 0));
        return files << report << sub << text << book;
    }

    QString root;
    CLxqkApp app;

private:
    mode_t m_mask = 0;
};

TEST_F(ExportFileModes, InAPrivateFolderOnlyTheOwnerReadsThem)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("private-export"));
    for (const QString& file : Export(folder)) {
        EXPECT_EQ(Mode(file), 0600u) << file.toStdString();
    }
    // The voucher lines are there, for the owner.
    EXPECT_GT(QFileInfo(folder + QStringLiteral("/JZPZ.txt")).size(), 100);
}

TEST_F(ExportFileModes, InAFolderSharedWithAGroupTheGroupReadsThemToo)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("shared-export"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02770), 0);
    for (const QString& file : Export(folder)) {
        EXPECT_EQ(Mode(file), 0660u) << file.toStdString();
    }
}

TEST_F(ExportFileModes, AnExportReplacingAFileReadableByAllIsNotReadableByAll)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("replaced-export"));
    // The first export, then every file opened to all, then the export again.
    for (const QString& file : Export(folder)) {
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0) << file.toStdString();
    }
    for (const QString& file : Export(folder)) {
        EXPECT_EQ(Mode(file), 0600u) << file.toStdString();
    }
}

} // namespace
