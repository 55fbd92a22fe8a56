// Refusals that say what is wanted, after the system's own text: the month
// closing names the vouchers that wait for their review; a fetch formula
// tested in a report's master table says that the master table has no
// period; the SQL maintenance window tells the engine's errors in Chinese
// with their numbers. Driven through the menus and dialogs of the running
// program (tvd).
#include "core/DatabaseAccess.h"
#include "ledger/MonthCloseDialog.h"
#include "report/CLxbbDoc.h"
#include "report/CLxbbTree.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/CReportSplitter.h"
#include "report_editor/RowColumnOpDialog.h"
#include "resources/ReportCalcIds.h"
#include "resources/ReportRowIds.h"
#include "shell/CLxTemplateBox.h"
#include "shell/SqlMaintenanceDialog.h"
#include "shell/VariableTableDialog.h"
#include "ui/CLxListCtrl.h"

#include <QAbstractItemView>
#include <QFile>
#include <QPlainTextEdit>
#include "tests/app/CashWithdrawal.h"
#include "tests/app/FirstStepsDriver.h"
#include "tests/app/ReportTreeClicks.h"
#include "tests/common/DataFileCloses.h"

#include <cstdio>

namespace {

class RefusalTexts : public firststeps::Scenario {
protected:
    RefusalTexts() : Scenario(QStringLiteral("拒绝说明单位"), QStringLiteral("tvd")) {}

    void SetUp() override
    {
        Scenario::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        GrantModule(1);
    }
    // The formula typed into the active report's cell formula dialog
    // (编辑 › 单元格文本编辑) and tested there; what the test shows.
    QString TestFormula(lxtest::UiScript& ui, const QString& text)
    {
        QString result;
        ui.ExpectDialog(IDD_CELL_FORMULA, [&result, text](QDialog& d) {
            auto* formula = lxtest::Control<QLineEdit>(d, IDC_CELL_FORMULA);
            formula->setFocus();
            for (QChar c : text) {
                // The brackets and the comma are typed as keys too.
                uitest::PressKey(formula, c.toUpper().unicode(), QString(c),
                                 c == u'(' || c == u')' ? Qt::ShiftModifier : Qt::NoModifier);
            }
            EXPECT_EQ(formula->text(), text);
            lxtest::Click(d, IDC_CELL_FORMULA_TEST);
            result = lxtest::Control<QLineEdit>(d, IDC_CELL_FORMULA_RESULT)->text();
            lxtest::Click(d, fw::IDCANCEL);
        });
        EXPECT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("编辑(&E)"), QStringLiteral("单元格文本编辑 ...")}));
        return result;
    }
};

// January holds voucher 0001 reviewed and 0002 and 0003 not: 结账 refuses
// and names the two.
TEST_F(RefusalTexts, TheMonthClosingNamesTheVouchersThatWaitForTheirReview)
{
    ASSERT_TRUE(producttest::StoreCashWithdrawal(Year(), true));
    for (const char* number : {"0002", "0003"}) {
        ASSERT_TRUE(producttest::StoreCashVoucher(Year(), QStringLiteral("01"), QStringLiteral("07"),
                                                  QString::fromLatin1(number), 20, false));
    }
    lxtest::UiScript ui;
    ui.ExpectDialog(MonthCloseDialog::IDD, [&ui](QDialog& d) {
        ui.ExpectMessage(QStringLiteral("本月尚有未复核的凭证，不能结账!\n未复核的凭证：第0002号、第0003号，共2张。"), fw::IDOK);
        lxtest::Click(d, fw::IDOK);
    });
    ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("结账...")});
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(SelectLong(Year(), QStringLiteral("Select Max(MM) From SysTab")), 0);
}

// The master table of a report kept in the year file: y(171) tested in its
// cell formula dialog cannot take the month from the sub-table's number.
TEST_F(RefusalTexts, AFetchFormulaTestedInTheMasterTableSaysItHasNoPeriod)
{
    // 171 holds 500 from a reviewed voucher of March.
    Year()->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                   "Values('171','固定资产',1,'0','0','','0',1,0,'','','','','')"));
    Year()->Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                   "Values('20160310','0001',1,'','购入','171',1,500,0,'4','03','102','0','0')"));
    QTabWidget* tabs = frame->TemplateBox()->Tabs();
    tabs->setCurrentIndex(tabs->count() - 1);
    QMenuBar* bar = frame->menuBar();
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("新建(&N)")}));
    auto* window = qobject_cast<CLxbbChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(window);
    CLxbbDoc* doc = window->Splitter()->Pane(0, 0)->GetDocument();
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_ROWS_COLUMNS, [](QDialog& d) {
        firststeps::TypeOver(lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_ROW_COUNT), QStringLiteral("2"));
        firststeps::TypeOver(lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_COL_COUNT), QStringLiteral("2"));
        lxtest::Click(d, fw::IDOK);
    });
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("增加行、栏 ...")}));
    ui.ExpectDialog(IDD_REPORT_SAVE, [](QDialog& d) {
        firststeps::TypeOver(lxtest::Control<QLineEdit>(d, IDC_REPORT_MASTER_NAME), QStringLiteral("资产表"));
        lxtest::Click(d, fw::IDOK);
    });
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("保存(&S)")}));
    ASSERT_EQ(doc->nNo, 1);
    ASSERT_FALSE(doc->bSubTable);
    // The report's variables: the defaults, #y the month of a month sub-table among them.
    ui.ExpectDialog(IDD_VARIABLE_TABLE, [&ui](QDialog& d) {
        auto* list = dynamic_cast<CLxListCtrl*>(fw::FindControl(&d, VariableTableDialog::IDC_VARIABLE_LIST));
        ASSERT_TRUE(list);
        ui.ExpectPopupMenu(QStringLiteral("取默认值"));
        ui.ExpectMessage(QStringLiteral("取默认值时将先清除当前变量表，继续吗？"), fw::IDYES);
        QAbstractItemView* rows = list->CurrentView();
        uitest::RightClick(rows->viewport(), QPoint(10, 10));
        lxtest::Click(d, fw::IDOK);
    });
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("填制(&R)"), QStringLiteral("变量表...")}));
    VarItem month;
    ASSERT_TRUE(doc->bbData.varSet.Find(QStringLiteral("#y"), month));
    EXPECT_EQ(month.m_expression, QStringLiteral("dirn()"));

    // In the master table: no period; in the sub-table of March: March's balance.
    const QString master = TestFormula(ui, QStringLiteral("y(171)"));
    EXPECT_EQ(master, QStringLiteral("y(171)：数据类型不匹配！母表没有报告期：不写月份的取数取月份子表的月份，母表没有月份。"
                                     "请在月份子表中测试或计算，或在公式中写明月份（如第二个参数写 3）。"));
    auto* tree = dynamic_cast<CLxbbTree*>(app->DataTypes().last()->GetModuleWindow());
    ASSERT_TRUE(tree);
    ui.ExpectPopupMenu(QStringLiteral("刷新"));
    reporttree::RightClickItem(tree, tree->topLevelItem(0));
    QTreeWidgetItem* item = reporttree::FindItem(tree->topLevelItem(0), QStringLiteral("(1)资产表"));
    ASSERT_TRUE(item);
    ui.ExpectPopupMenu(QStringLiteral("产生当前报表的月子表"));
    reporttree::RightClickItem(tree, item);
    item = reporttree::FindItem(tree->topLevelItem(0), QStringLiteral("(1)资产表"));
    ASSERT_TRUE(item && item->childCount() >= 3);
    tree->expandItem(item);
    ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
    reporttree::RightClickItem(tree, item->child(2));
    auto* march = qobject_cast<CLxbbChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(march && march != window);
    ASSERT_EQ(march->Splitter()->Pane(0, 0)->GetDocument()->sSubNo, QStringLiteral("3"));
    EXPECT_EQ(TestFormula(ui, QStringLiteral("y(171)")), QStringLiteral("500"));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
}

// A statement on a table the file does not have: the engine's refusal in
// Chinese, with its number, and nothing changed.
TEST_F(RefusalTexts, TheSqlMaintenanceWindowTellsTheEnginesErrorsInChinese)
{
    Grant({QStringLiteral("0007")});
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_SQL_MAINTENANCE, [&ui](QDialog& d) {
        auto* text = lxtest::Control<QPlainTextEdit>(d, SqlMaintenanceDialog::IDC_SQL_TEXT);
        ASSERT_TRUE(text);
        text->setFocus();
        uitest::Type(text, QStringLiteral("delete from nosuchtable"));
        ASSERT_EQ(text->toPlainText(), QStringLiteral("delete from nosuchtable"));
        ui.ExpectMessage(QStringLiteral("3078：数据库引擎找不到输入表或查询“nosuchtable”。请确认它存在，且名称拼写正确。"),
                         fw::IDOK);
        lxtest::Click(d, fw::IDOK);
        EXPECT_TRUE(d.isVisible());
        lxtest::Click(d, fw::IDCANCEL);
    });
    ASSERT_TRUE(ChooseCommand(ID_SQL_MAINTENANCE));
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
}

// The year file is moved away, or another file put in its place, while the
// program holds it: the next write (closing an empty month) says that the
// file is no longer the one logged into and to log in again.
TEST_F(RefusalTexts, AWriteToAYearFileMovedAwayOrReplacedSaysToLogInAgain)
{
    const QString moved = yearFile + QStringLiteral(".moved");
    const QString copy = yearFile + QStringLiteral(".copy");
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"moved away", [&] { ASSERT_TRUE(QFile::rename(yearFile, moved)); }},
        {"replaced by a copy", [&] {
             const lxtest::AsAnotherProgram another;
             ASSERT_TRUE(QFile::copy(yearFile, copy));
             ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(yearFile).constData()), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(QStringLiteral("tvd"), yearFile);
        GrantModule(1);
        c.change();
        lxtest::UiScript ui;
        ui.ExpectDialog(MonthCloseDialog::IDD, [&ui, this](QDialog& d) {
            ui.ExpectMessage(fw::IDYES);
            ui.ExpectMessage(QStringLiteral("不能更新；数据库或对象为只读。\n数据文件“") + yearFile +
                                 QStringLiteral("”已不是登录时打开的那个文件：它已被移走，或已被另一个文件替换。"
                                                "请重新登录（文件 › 操作环境注册）。"),
                             fw::IDOK);
            lxtest::Click(d, fw::IDOK);
        });
        ChooseSettings(1, {QStringLiteral("设置(&S)"), QStringLiteral("结账...")});
        EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
        Stop();
        if (QFile::exists(moved)) {
            QFile::remove(yearFile);
            ASSERT_TRUE(QFile::rename(moved, yearFile));
        }
    }
}

} // namespace
