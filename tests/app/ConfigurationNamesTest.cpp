// Each configuration names itself: its main window's title, its message
// boxes, the report page setup and the number format dialog carry its own
// product name, reached through its real windows; the tvd account table has
// a title of its own, which the main window shows and printing proposes.
#include "ledger/CZwSubtPrnDoc.h"
#include "platform/fw/FrameworkIds.h"
#include "report_editor/ReportPageSetupDialog.h"
#include "report_editor/RowColumnOpDialog.h"
#include "resources/Resource.h"
#include "tests/app/ConfigurationDriver.h"
#include "tests/app/MenuDriver.h"
#include "tests/common/Controls.h"

#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// "[caption] text" of every message box shown, in order.
QStringList Boxes(const lxtest::UiScript& ui)
{
    QStringList boxes;
    for (const fw::ScriptedResponder::Record& r : ui.Transcript()) {
        if (r.kind == fw::ScriptedResponder::Kind::Message) {
            boxes << QStringLiteral("[%1] %2").arg(r.caption, r.text);
        }
    }
    return boxes;
}

struct Named {
    const char* code;
    const char* name;
};

const Named kNamed[] = {
    {"qkd", "Quorel预算外资金管理财务软件"},
    {"gkd", "Quorel国库集中支付财务软件"},
    {"dpx", "Quorel部门预算管理软件"},
    {"tvd", "Quorel多维子目财务软件"},
};

class ConfigurationNames : public producttest::ConfigurationScenario, public ::testing::WithParamInterface<Named> {
protected:
    ConfigurationNames() : ConfigurationScenario(QStringLiteral("命名单位"), QString::fromLatin1(GetParam().code)) {}

    QString Name() const { return QString::fromUtf8(GetParam().name); }
    bool Choose(const QStringList& path) { return menutest::Choose(frame->menuBar(), path); }
    void ShowTab(const QString& label)
    {
        QTabWidget* tabs = frame->TemplateBox()->Tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == label) {
                tabs->setCurrentIndex(i);
                return;
            }
        }
        ADD_FAILURE() << "no tab " << label.toStdString();
    }
};

TEST_P(ConfigurationNames, TheTitleTheBoxesAndTheReportDialogsCarryItsName)
{
    EXPECT_TRUE(frame->windowTitle().startsWith(Name() + QStringLiteral("(A4.6)："))) << frame->windowTitle().toStdString();

    // A new report with rows and columns, its number format and its page
    // setup looked at, then closed unsaved: the save question is asked.
    ShowTab(QStringLiteral("报表"));
    ASSERT_TRUE(Choose({QStringLiteral("文件(&F)"), QStringLiteral("新建(&N)")}));
    ASSERT_TRUE(frame->MDIGetActive());
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_ROWS_COLUMNS, [](QDialog& d) {
        lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_ROW_COUNT)->setText(QStringLiteral("2"));
        lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_COL_COUNT)->setText(QStringLiteral("2"));
        static_cast<RowColumnOpDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(Choose({QStringLiteral("编辑(&E)"), QStringLiteral("增加行、栏 ...")}));
    ui.ExpectDialog(IDD_REPORT_NUMBER_FORMAT, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), Name().toStdString());
        d.reject();
    });
    ASSERT_TRUE(Choose({QStringLiteral("格式(&O)"), QStringLiteral("单元格数值格式...")}));
    ui.ExpectDialog(ReportPageSetupDialog::IDD, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), (Name() + QStringLiteral("--页面设置")).toStdString());
        d.reject();
    });
    ASSERT_TRUE(Choose({QStringLiteral("打印(&P)"), QStringLiteral("页面设置(&U)...")}));
    ui.ExpectMessage(fw::IDNO);
    ASSERT_TRUE(Choose({QStringLiteral("文件(&F)"), QStringLiteral("关闭(&C)")}));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();
    const QStringList boxes = Boxes(ui);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("[%1] ").arg(Name()))) << boxes.first().toStdString();
    EXPECT_FALSE(frame->MDIGetActive());
}

INSTANTIATE_TEST_SUITE_P(Configurations, ConfigurationNames, ::testing::ValuesIn(kNamed),
                         [](const ::testing::TestParamInfo<Named>& info) { return std::string(info.param.code); });

class LedgerConfigurationNames : public producttest::ConfigurationScenario {
protected:
    LedgerConfigurationNames() : ConfigurationScenario(QStringLiteral("复式账单位"), QStringLiteral("tvd")) {}
};

// The account table is refused with the configuration's name while there
// are no accounts; opened, it is titled by its form, in the main window's
// title and in the file printing proposes.
TEST_F(LedgerConfigurationNames, TheAccountTableHasItsTitle)
{
    GrantModule(1);
    {
        lxtest::UiScript ui;
        EXPECT_FALSE(OpenForm(CZwSubtPrnDoc::kTemplate, 0, ui, [](lxtest::UiScript& asked) {
            asked.ExpectMessage(QStringLiteral("本年度尚未建立账户目录"), fw::IDOK);
        }));
        EXPECT_EQ(Boxes(ui), QStringList{QStringLiteral("[Quorel多维子目财务软件] 本年度尚未建立账户目录")});
    }
    Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                   "Values('101','现金',1,'0','0','','0',1,0,'','','','','')"));
    lxtest::UiScript ui;
    fw::Document* table = OpenForm(CZwSubtPrnDoc::kTemplate, 0, ui);
    ASSERT_TRUE(qobject_cast<CZwSubtPrnDoc*>(table));
    EXPECT_EQ(table->GetTitle().toStdString(), "账户表");
    const QString title = frame->windowTitle();
    EXPECT_TRUE(title.startsWith(QStringLiteral("Quorel多维子目财务软件(A4.6)：")) && title.contains(QStringLiteral(") - 账户表")))
        << title.toStdString();
    // The print dialog proposes the table's name for a file to print to.
    QString proposed;
    ui.ExpectDialog(0, [&](QDialog& d) {
        auto* print = qobject_cast<QPrintDialog*>(&d);
        ASSERT_TRUE(print) << d.metaObject()->className();
        proposed = print->printer()->docName();
        d.done(QDialog::Rejected);
    });
    ASSERT_TRUE(ChooseCommand(fw::ID_FILE_PRINT));
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(proposed.toStdString(), "账户表");
    CloseDocuments();
}

} // namespace
