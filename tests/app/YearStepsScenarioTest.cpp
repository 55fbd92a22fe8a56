// The year commands of the running program, chosen from its menu: what the
// modules' copy steps have to tell or ask shows in message boxes while the
// year-end transfer carries the groups, and the transfer does what the
// operator answers; a module's refusal of a period change shows from the
// business-month command, which keeps the period as it was; a module's
// question while the login upgrades the file shows and is honoured.
#include "app/CLxqkApp.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "platform/fw/CmdTarget.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "shell/BusinessMonthDialog.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"
#include "shell/COperatorRec.h"
#include "shell/YearEndTransferDialog.h"
#include "shell/YearFiles.h"
#include "tests/app/MenuDriver.h"
#include "tests/app/ProductFixture.h"
#include "tests/common/OldTableShapes.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"
#include "ui/CLxListCtrl.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

class YearStepsScenario : public producttest::ProductFixture {
protected:
    YearStepsScenario() : ProductFixture(QStringLiteral("结转单位"), true) {}

    void SetUp() override
    {
        ProductFixture::SetUp();
        // Last year's file of the account set, as the new-year command makes
        // it, with one account.
        const QString folder = QFileInfo(yearFile).absolutePath() + QLatin1Char('/');
        {
            CLxqkApp maker;
            maker.SetIdentity();
            maker.CreateDataTypes();
            QFile::remove(folder + QStringLiteral("2015.") + maker.GetDataFileExt());
            const NewYearFileResult made =
                CreateYearFile(maker, folder, QStringLiteral("2015"), maker.GetDataFileExt(), {});
            ASSERT_EQ(made.status, NewYearFileResult::Created) << made.error.toStdString();
            CDaoDatabase last;
            ASSERT_TRUE(OpenDatabase(&last, made.path));
            AddAccount(&last, QStringLiteral("101"));
        }
        app = std::make_unique<CLxqkApp>();
        {
            lxtest::UiScript login;
            sessiontest::ExpectLogin(login, yearFile, kAdministratorNo);
            ASSERT_TRUE(app->InitInstance());
        }
        frame = dynamic_cast<CLxMainFrm*>(app->GetMainWnd());
        ASSERT_TRUE(frame);
        frame->show();
    }
    void TearDown() override
    {
        producttest::CloseRunningProduct(app, frame);
        ProductFixture::TearDown();
    }

    static void AddAccount(CDaoDatabase* db, const QString& code)
    {
        db->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                   "Values(?,'科目',1,'a','0','','0',1,0,'','','','','')"),
                    dbFailOnError, {code});
    }
    CDaoDatabase* Year() { return app->GetOperEnv().GetDatabase(); }

    // Chooses the transfer from the menu and carries the group named; the
    // message boxes it shows are answered in turn. The boxes as shown.
    QList<fw::ScriptedResponder::Record> Transfer(const QString& group, const QList<std::pair<QString, int>>& boxes)
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_YEAR_END_TRANSFER, [group](QDialog& d) {
            auto& dialog = static_cast<YearEndTransferDialog&>(d);
            CLxListCtrl* list = dialog.Groups();
            bool found = false;
            for (int row = 0; row < list->GetItemCount(); ++row) {
                if (list->GetItemText(row, 0) == group) {
                    list->SetItemSelected(row, true);
                    found = true;
                }
            }
            EXPECT_TRUE(found) << group.toStdString();
            qobject_cast<QPushButton*>(fw::FindControl(&d, fw::IDOK))->click();
            d.reject();
        });
        for (const auto& [text, answer] : boxes) {
            ui.ExpectMessage(text, answer);
        }
        EXPECT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("年末转账...")}));
        EXPECT_TRUE(ui.Done());
        QList<fw::ScriptedResponder::Record> shown;
        for (const auto& record : ui.Transcript()) {
            if (record.kind == fw::ScriptedResponder::Kind::Message) {
                shown << record;
            }
        }
        return shown;
    }

    std::unique_ptr<CLxqkApp> app;
    CLxMainFrm* frame = nullptr;
};

const QString kNotCarried = QStringLiteral("下列项目未能结转，其数据保持原样：\n    会计科目");

TEST_F(YearStepsScenario, TheCopyStepsNoticesAndQuestionsShowAndTheAnswerIsKept)
{
    // This year holds an account already: the ledger says why it copies none.
    AddAccount(Year(), QStringLiteral("102"));
    const auto refused = Transfer(QStringLiteral("会计科目"),
                                  {{QStringLiteral("目标账套已有会计科目，不能复制！"), fw::IDOK}, {kNotCarried, fw::IDOK}});
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused[0].icon, unsigned(fw::MB_ICONERROR));
    EXPECT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From Subt")), 1);

    // Without accounts but with another level table for the items: asked,
    // the answer no keeps this year as it was and is told as the operator's
    // choice, not as a failure; yes carries the rest.
    Year()->Execute(QStringLiteral("Delete From Subt"));
    ParamRec(Year()).Delete(ParamCode::ItemLevelLengths, 6);
    lxtest::PutParam(Year(), ParamCode::ItemLevelLengths, 6, QString(), QStringLiteral("5"));
    const QString question = QStringLiteral("两个数据文件的多维子目级长不同，多维子目未能复制。\n\n仍要复制其余数据吗？");
    const auto kept = Transfer(QStringLiteral("会计科目"),
                               {{question, fw::IDNO}, {QStringLiteral("按您的选择未结转：会计科目"), fw::IDOK}});
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[1].icon, unsigned(fw::MB_ICONINFORMATION));
    EXPECT_EQ(kept[0].icon, unsigned(fw::MB_ICONWARNING));
    EXPECT_EQ(kept[0].buttons, (QList<int>{fw::IDYES, fw::IDNO}));
    EXPECT_EQ(kept[0].defaultButton, fw::IDNO);
    EXPECT_EQ(SelectLong(Year(), QStringLiteral("Select Count(*) From Subt")), 0);
    Transfer(QStringLiteral("会计科目"), {{question, fw::IDYES}, {QStringLiteral("结转完毕！\n已结转：会计科目"), fw::IDOK}});
    EXPECT_EQ(SelectText(Year(), QStringLiteral("Select RTrim(KNO) From Subt")), QStringLiteral("101"));
}

TEST_F(YearStepsScenario, APeriodChangeTheLedgerRefusesShowsWhyAndKeepsThePeriod)
{
    Year()->Execute(QStringLiteral("INSERT INTO CERDIR(T,CER,TT) VALUES('20160310','0001','03')"));
    auto period3 = [this] {
        return ParamRec(Year()).GetValue(ParamCode::BusinessPeriods, 3);
    };
    ASSERT_EQ(period3(), QStringLiteral("20160301"));
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_BUSINESS_MONTH, [&](QDialog& d) {
        auto& dialog = static_cast<BusinessMonthDialog&>(d);
        // Period 3 as the user changes it: the row, Modify, the date typed, Save.
        auto enter = [&](const QString& date) {
            CLxListCtrl* list = dialog.List();
            for (int row = 0; row < list->GetItemCount(); ++row) {
                list->SetItemSelected(row, row == 2);
            }
            ASSERT_TRUE(fw::ExecuteCommand(list, ID_ITEM_MODIFY));
            auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(IDC_PERIOD_DATE));
            edit->selectAll();
            for (QChar c : date) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &press);
            }
            static_cast<QPushButton*>(dialog.GetDlgItem(IDC_PERIOD_SAVE))->click();
        };
        enter(QStringLiteral("20160315"));   // over the voucher of 10 March
        EXPECT_EQ(period3(), QStringLiteral("20160301"));
        enter(QStringLiteral("20160305"));
        EXPECT_EQ(period3(), QStringLiteral("20160305"));
        d.reject();
    });
    ui.ExpectMessage(QStringLiteral("在修改的范围内已有会计记录，修改失败!"), fw::IDOK);
    ASSERT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("系统(&X)"), QStringLiteral("设置业务月 ...")}));
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(ui.Messages().size(), 1);
    EXPECT_EQ(ui.Transcript().at(1).icon, 0u);
}

} // namespace

namespace {

// The login of the running program upgrades the year file: a module's
// question on the way shows in a message box and its answer is kept.
class UpgradeAtLogin : public producttest::ProductFixture {
protected:
    UpgradeAtLogin() : ProductFixture(QStringLiteral("升级单位"), true) {}

    // Logs in with the boxes of the login answered in turn, then ends the program.
    void Run(const QList<std::pair<QString, int>>& boxes)
    {
        CLxqkApp app;
        {
            lxtest::UiScript ui;
            sessiontest::ExpectLogin(ui, yearFile, kAdministratorNo);
            for (const auto& [text, answer] : boxes) {
                ui.ExpectMessage(text, answer);
            }
            ASSERT_TRUE(app.InitInstance());
            EXPECT_TRUE(ui.Done());
            for (const auto& record : ui.Transcript()) {
                if (record.kind == fw::ScriptedResponder::Kind::Message) {
                    EXPECT_EQ(record.icon, unsigned(fw::MB_ICONQUESTION));
                    EXPECT_EQ(record.defaultButton, fw::IDNO);
                }
            }
        }
        app.CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (auto* frame = dynamic_cast<CLxMainFrm*>(app.GetMainWnd())) {
            frame->close();
        }
        app.ExitInstance();
    }
    // Reports of the format before this one, in a file the report module
    // has not checked since.
    void AddOldFormatReports()
    {
        sessiontest::Execute(yearFile, lxtest::oldshape::ReportFormat(QStringLiteral("FMT1")).CreateTableSql());
        sessiontest::Execute(yearFile, QStringLiteral("Insert Into FMT1(nNo,sValue) Values(1,'旧表')"));
        ForgetReportTablesChecked();
    }
    // The file no longer tells that the report module found its tables as it needs them.
    void ForgetReportTablesChecked()
    {
        CDaoDatabase db;
        ASSERT_TRUE(OpenDatabase(&db, yearFile));
        ParamRec(&db).Delete(ParamCode::VersionStamp, ParamCode::ReportTablesChecked);
    }
    bool HasOldFormatReports()
    {
        CDaoDatabase db;
        EXPECT_TRUE(OpenDatabase(&db, yearFile));
        return TableExists(&db, QStringLiteral("FMT1"));
    }
};

TEST_F(UpgradeAtLogin, TheReportModulesQuestionShowsAndItsAnswerIsKept)
{
    Run({});   // the product's tables in place
    const QString question =
        QStringLiteral("本年度数据中有旧格式的报表，它们不能转换为现在的格式。\n\n删除这些旧格式的报表吗？");
    AddOldFormatReports();
    Run({{question, fw::IDNO}});
    EXPECT_TRUE(HasOldFormatReports());
    ForgetReportTablesChecked();
    Run({{question, fw::IDYES}});
    EXPECT_FALSE(HasOldFormatReports());
}

} // namespace
