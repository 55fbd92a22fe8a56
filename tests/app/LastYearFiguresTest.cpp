// A report's last-year column over two year files of one account set, both
// made by the program: "#z1" names last year's file and "#d1" last year's
// copy of the sub-table, and the sub-table is calculated from its view,
// again after an entry was booked meanwhile.
#include "app/CLxqkApp.h"
#include "core/DatabaseAccess.h"
#include "ledger/OpeningBalance.h"
#include "platform/RegistryStore.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/MainFrame.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDataDatabase.h"
#include "report/CLxbbDoc.h"
#include "report/CellText.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/CReportSplitter.h"
#include "resources/ProgramResources.h"
#include "resources/ReportCalcIds.h"
#include "resources/Resource.h"
#include "shell/CLxDataType.h"
#include "shell/COperEnv.h"
#include "shell/ModuleList.h"
#include "shell/YearFiles.h"
#include "tests/common/Controls.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/report/GridMaker.h"

#include <QApplication>
#include <QDialog>
#include <QDir>

#include <gtest/gtest.h>

namespace {

const QString kSep(QChar(0x01));

class LastYearFigures : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        root = lxtest::MakeTempDir(QStringLiteral("lastyear"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
        app.GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        main = new fw::MainFrame;
        app.SetMainWnd(main);
        ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
        main->show();
    }
    void TearDown() override
    {
        app.CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        app.GetOperEnv().GetDatabase()->Close();
        RegistryStore::SetFilePath(QString());
    }

    // The year's file of the account set, made as the new-year command
    // makes it, with account 101 and its opening balance.
    QString MakeYear(const QString& year, const QStringList& listed, double opening, CDaoDatabase& db)
    {
        const NewYearFileResult made = CreateYearFile(app, folder, year, app.GetDataFileExt(), listed);
        EXPECT_EQ(made.status, NewYearFileResult::Created) << made.error.toStdString();
        EXPECT_TRUE(OpenDatabase(&db, made.path));
        db.Execute(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS) VALUES('101','现金',1)"));
        EXPECT_EQ(OpeningBalance().WriteOpeningBalance(QStringLiteral("101"), 1, 0, opening, OpeningEntryAuthor{}, &db),
                  1);
        return made.path;
    }

    QString root;
    QString folder;
    CLxqkApp app;
    fw::MainFrame* main = nullptr;
};

TEST_F(LastYearFigures, TheLastYearColumnReadsLastYearsFileAndReport)
{
    folder = root + QStringLiteral("/示范单位/");
    ASSERT_TRUE(QDir().mkpath(folder));
    CDaoDatabase last;
    MakeYear(QStringLiteral("2015"), {}, 850, last);
    // Last year's report 1 and its December as it was reported: 本年数 850.00.
    CLxbbDataDatabase::SaveAllToDatabase(reporttest::MakeGrid(4, 2), 1, QString(), false, &last);
    CLxbbData reported = reporttest::MakeGrid(4, 2, {QStringLiteral("项目"), QStringLiteral("本年数"), QString(), QString(),
                                                     QStringLiteral("现金"), QStringLiteral("850.00"), QString(), QString()});
    reported.sTableNa = QStringLiteral("12月");
    CLxbbDataDatabase::WriteSubTable(reported, 1, QStringLiteral("12"), true, &last);
    CLxbbDataDatabase::WriteTableName(reported, 1, QStringLiteral("12"), &last);
    last.Close();

    CDaoDatabase& year = *app.GetOperEnv().GetDatabase();
    const QString path = MakeYear(QStringLiteral("2016"), {QStringLiteral("2015")}, 1000, year);
    app.GetOperEnv().SetFilePath(path);
    app.GetOperEnv().SetYear(2016);

    // This year's report 1: 本年数, 上年数 from last year's books and from
    // last year's report, with the report module's variables.
    CLxbbData grid = reporttest::MakeGrid(
        4, 2,
        {QStringLiteral("项目"), QStringLiteral("本年数"), QStringLiteral("上年数"), QStringLiteral("上年表"),
         QStringLiteral("现金"), kSep + QStringLiteral("yjm(101,12)"), kSep + QStringLiteral("yjm(101,12,#z1)"),
         kSep + QStringLiteral("get(\"B2\",#d1)")});
    grid.varSet.nSoft = 3;
    grid.varSet.LoadDefaults(FindDataType(kReportModuleNumber)->Modules());
    CLxbbDataDatabase::SaveAllToDatabase(grid, 1, QString(), false, &year);
    CLxbbData december = reporttest::MakeGrid(4, 2);
    december.sTableNa = QStringLiteral("12月");
    CLxbbDataDatabase::WriteSubTable(december, 1, QStringLiteral("12"), true, &year);
    CLxbbDataDatabase::WriteTableName(december, 1, QStringLiteral("12"), &year);

    // December of this year's report, calculated from its view.
    CLxbbDoc* doc = CBbDataType::OpenReportDocument(QString(), true, 1, QStringLiteral("12"), false);
    ASSERT_NE(doc, nullptr);
    QApplication::processEvents();
    auto* frame = qobject_cast<CLxbbChildFrm*>(main->MDIGetActive());
    ASSERT_NE(frame, nullptr);
    CLxbbView* view = frame->Splitter()->Pane(0, 0);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(fw::QueryCommand(view, ID_REPORT_CALCULATION).enabled);
    const auto calculate = [&] {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_REPORT_CALC, [](QDialog& d) {
            lxtest::Click(d, IDC_CALC_START);  // runs every cell
            lxtest::Click(d, IDC_CALC_START);  // confirms
        });
        EXPECT_TRUE(fw::ExecuteCommand(view, ID_REPORT_CALCULATION));
        EXPECT_TRUE(ui.Done());
        // The run holds neither file once it is over.
        EXPECT_FALSE(year.Connection()->ReadsTogether());
        QStringList shown;
        for (int i = 5; i < 8; ++i) {
            shown << CellText::GetPartVisibleText(doc->bbData.arrCellText.value(i), 3);
        }
        return shown;
    };
    const QString lastYear = QStringLiteral("850.00");
    EXPECT_EQ(calculate(), (QStringList{QStringLiteral("1000.00"), lastYear, lastYear}));

    // Another program books a reviewed December entry; the next calculation sees it.
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, path));
    other.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                 "VALUES('20161215','0001',1,'','摘要','101',1,25,0,'4','12','101','0','0')"));
    EXPECT_EQ(calculate(), (QStringList{QStringLiteral("1025.00"), lastYear, lastYear}));
}

} // namespace
