// A user builds a report in the real program with the menus alone: a new
// report, its grid, texts and a fetch formula, saved into the year file, a
// month sub-table, the calculation (F5).
#include "app/CLxqkApp.h"
#include "core/SystemFolders.h"
#include "core/DatabaseAccess.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "report/CLxbbDoc.h"
#include "report/CLxbbTree.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/CReportSplitter.h"
#include "report_editor/RowColumnOpDialog.h"
#include "resources/ReportCalcIds.h"
#include "resources/ReportRowIds.h"
#include "resources/Resource.h"
#include "shell/CLxDataType.h"
#include "shell/CLxMainFrm.h"
#include "shell/CLxTemplateBox.h"
#include "tests/app/MenuDriver.h"
#include "tests/common/Controls.h"
#include "tests/common/PrintFixtures.h"
#include "tests/app/ProductFixture.h"
#include "tests/app/ReportTreeClicks.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/SessionTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrintPreviewWidget>
#include <QTabWidget>
#include <memory>
#include <gtest/gtest.h>

namespace {

const QChar kSep(0x01);

QStringList MenuTitles(QMenuBar* bar)
{
    QStringList titles;
    for (QAction* a : bar->actions()) {
        titles << a->text();
    }
    return titles;
}

void TypeText(QWidget* view, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(view, &press);
}

void PressKey(QWidget* view, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
}

using reporttree::FindItem;
using reporttree::RightClickItem;

class ReportMenuScenario : public producttest::ProductFixture {
protected:
    ReportMenuScenario() : ProductFixture(QStringLiteral("报表单位"), true) {}

    // The program started on the year file, the bookkeeper logged in, the
    // report tab shown.
    void Start()
    {
        app = std::make_unique<CLxqkApp>();
        frame = producttest::StartAsBookkeeper<CLxMainFrm>(*app, yearFile);
        ASSERT_TRUE(frame);
        frame->show();
        frame->TemplateBox()->Tabs()->setCurrentIndex(1);
    }
    void TearDown() override
    {
        producttest::CloseRunningProduct(app, frame);
        ProductFixture::TearDown();
    }
    // 文件 › 新建: the new report's window.
    CLxbbChildFrm* NewReport()
    {
        EXPECT_TRUE(menutest::Choose(frame->menuBar(), {QStringLiteral("文件(&F)"), QStringLiteral("新建(&N)")}));
        return qobject_cast<CLxbbChildFrm*>(frame->MDIGetActive());
    }

    std::unique_ptr<CLxqkApp> app;
    CLxMainFrm* frame = nullptr;
};

TEST_F(ReportMenuScenario, ANewReportIsBuiltSavedSubTabledAndCalculatedThroughTheMenus)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    QMenuBar* bar = frame->menuBar();
    lxtest::UiScript ui;

    // A new report: one empty cell, and the report's own menus.
    CLxbbChildFrm* window = NewReport();
    ASSERT_TRUE(window);
    CLxbbView* view = window->Splitter()->Pane(0, 0);
    CLxbbDoc* doc = view->GetDocument();
    EXPECT_EQ(MenuTitles(bar), (QStringList{"文件(&F)", "编辑(&E)", "查看(&V)", "格式(&O)", "填制(&R)", "打印(&P)",
                                            "系统(&X)", "帮助(&H)"}));
    const QStringList insert{QStringLiteral("编辑(&E)"), QStringLiteral("增加行、栏 ...")};
    const QStringList save{QStringLiteral("文件(&F)"), QStringLiteral("保存(&S)")};
    EXPECT_EQ(menutest::State(bar, insert), std::make_pair(true, false));
    EXPECT_EQ(menutest::State(bar, save), std::make_pair(false, false));
    EXPECT_EQ(menutest::State(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("删除行、栏 ...")}),
              std::make_pair(false, false));
    // The storage kind switches both ways, with its check mark and the title.
    const QStringList toFiles{QStringLiteral("文件(&F)"), QStringLiteral("表保存格式：文件")};
    const QStringList toDatabase{QStringLiteral("文件(&F)"), QStringLiteral("表保存格式：数据库")};
    EXPECT_EQ(menutest::State(bar, toDatabase), std::make_pair(true, true));
    EXPECT_EQ(menutest::State(bar, toFiles), std::make_pair(true, false));
    ASSERT_TRUE(menutest::Choose(bar, toFiles));
    EXPECT_EQ(doc->bInDatabase, 0);
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("新报表文件"));
    EXPECT_EQ(menutest::State(bar, toFiles), std::make_pair(true, true));
    EXPECT_EQ(menutest::State(bar, toDatabase), std::make_pair(true, false));
    ASSERT_TRUE(menutest::Choose(bar, toDatabase));
    EXPECT_EQ(doc->bInDatabase, 1);
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("新报表"));

    // 10 rows and 5 columns.
    ui.ExpectDialog(IDD_REPORT_ROWS_COLUMNS, [](QDialog& d) {
        lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_ROW_COUNT)->setText(QStringLiteral("10"));
        lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_COL_COUNT)->setText(QStringLiteral("5"));
        static_cast<RowColumnOpDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(menutest::Choose(bar, insert));
    ASSERT_EQ(doc->bbData.nRowNum, 10);
    ASSERT_EQ(doc->bbData.nColNum, 5);
    EXPECT_EQ(menutest::State(bar, save), std::make_pair(true, false));

    // Texts typed into A1, a fetch formula for B1 through the cell text dialog.
    view->setFocus();
    TypeText(view, QStringLiteral("收入"));
    PressKey(view, Qt::Key_Tab);
    ui.ExpectDialog(IDD_CELL_FORMULA, [](QDialog& d) {
        lxtest::Control<QLineEdit>(d, IDC_CELL_FORMULA)->setText(QStringLiteral("100+23"));
        lxtest::Click(d, fw::IDOK);
    });
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("单元格文本编辑 ...")}));
    EXPECT_EQ(doc->bbData.arrCellText.value(0), QStringLiteral("收入"));
    EXPECT_EQ(doc->bbData.arrCellText.value(1).section(kSep, 1, 1), QStringLiteral("100+23"));
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("取数公式编辑状态")}));
    EXPECT_EQ(menutest::State(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("取数公式编辑状态")}),
              std::make_pair(true, true));
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("母表正文编辑状态")}));

    // Saved into the year file under a new number: the save dialog names it.
    ui.ExpectDialog(IDD_REPORT_SAVE, [](QDialog& d) {
        lxtest::Control<QLineEdit>(d, IDC_REPORT_MASTER_NAME)->setText(QStringLiteral("收支表"));
        lxtest::Click(d, fw::IDOK);
    });
    ASSERT_TRUE(menutest::Choose(bar, save));
    EXPECT_EQ(doc->nNo, 1);
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("(1)收支表"));
    EXPECT_FALSE(doc->IsModified());
    CDaoDatabase* db = app->GetYearDatabase();
    EXPECT_EQ(SelectLong(db, QStringLiteral("Select Count(*) From bbInfo7 Where nNo=1 And sSubNo=''")), 1);

    // A month sub-table from the report tree's context menu, opened from there.
    auto* tree = dynamic_cast<CLxbbTree*>(app->DataTypes().at(1)->GetModuleWindow());
    ASSERT_TRUE(tree);
    ui.ExpectPopupMenu(QStringLiteral("刷新"));
    RightClickItem(tree, tree->topLevelItem(0));
    QTreeWidgetItem* master = FindItem(tree->topLevelItem(0), QStringLiteral("(1)收支表"));
    ASSERT_TRUE(master);
    ui.ExpectPopupMenu(QStringLiteral("产生当前报表的月子表"));
    RightClickItem(tree, master);
    EXPECT_EQ(SelectLong(db, QStringLiteral("Select Count(*) From bbInfo7 Where nNo=1 And sSubNo<>''")), 12);
    master = FindItem(tree->topLevelItem(0), QStringLiteral("(1)收支表"));
    ASSERT_TRUE(master && master->childCount() > 0);
    tree->expandItem(master);
    ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
    RightClickItem(tree, master->child(0));
    auto* subWindow = qobject_cast<CLxbbChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(subWindow && subWindow != window);
    CLxbbDoc* sub = subWindow->Splitter()->Pane(0, 0)->GetDocument();
    EXPECT_EQ(sub->sSubNo, QStringLiteral("1"));
    EXPECT_EQ(sub->nEditState, 3);

    // F5 fills the sub-table's value from the formula.
    const QStringList calculate{QStringLiteral("填制(&R)"), QStringLiteral("报表计算(&R)...")};
    ui.ExpectDialog(IDD_REPORT_CALC, [](QDialog& d) {
        lxtest::Click(d, IDC_CALC_START);
        lxtest::Click(d, IDC_CALC_START);
    });
    ASSERT_TRUE(menutest::Choose(bar, calculate));
    EXPECT_EQ(sub->bbData.arrCellText.value(1).section(kSep, 3, 3), QStringLiteral("123.00"));
    EXPECT_EQ(sub->bbData.arrCellText.value(0).section(kSep, 0, 0), QStringLiteral("收入"));

    // The preview shows the page; no printer is needed for it.
    int pages = 0;
    lxtest::ExpectPreview(ui, [&](QPrintPreviewWidget& preview) { pages = preview.pageCount(); });
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("打印(&P)"), QStringLiteral("打印预览(&V)")}));
    EXPECT_GE(pages, 1);

    EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();
}


// A sub-table as the user reads it: its window, the question when it
// closes changed and the calculation dialog name the report, then the
// sub-table's number after "/", and the year file with "/" before them.
class ReportNamesScenario : public ReportMenuScenario {};

TEST_F(ReportNamesScenario, ASubTableIsNamedWithOneSeparatorInItsWindowQuestionAndCalculation)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    QMenuBar* bar = frame->menuBar();
    lxtest::UiScript ui;

    // A report of 2 rows and 2 columns saved as (1)资产费用表.
    CLxbbChildFrm* window = NewReport();
    ASSERT_TRUE(window);
    ui.ExpectDialog(IDD_REPORT_ROWS_COLUMNS, [](QDialog& d) {
        lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_ROW_COUNT)->setText(QStringLiteral("2"));
        lxtest::Control<QLineEdit>(d, RowColumnOpDialog::IDC_COL_COUNT)->setText(QStringLiteral("2"));
        static_cast<RowColumnOpDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("编辑(&E)"), QStringLiteral("增加行、栏 ...")}));
    ui.ExpectDialog(IDD_REPORT_SAVE, [](QDialog& d) {
        lxtest::Control<QLineEdit>(d, IDC_REPORT_MASTER_NAME)->setText(QStringLiteral("资产费用表"));
        lxtest::Click(d, fw::IDOK);
    });
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("保存(&S)")}));
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("关闭(&C)")}));

    // Its month sub-tables from the tree; the third opened.
    auto* tree = dynamic_cast<CLxbbTree*>(app->DataTypes().at(1)->GetModuleWindow());
    ASSERT_TRUE(tree);
    QTreeWidgetItem* master = FindItem(tree->topLevelItem(0), QStringLiteral("(1)资产费用表"));
    ASSERT_TRUE(master);
    ui.ExpectPopupMenu(QStringLiteral("产生当前报表的月子表"));
    RightClickItem(tree, master);
    master = FindItem(tree->topLevelItem(0), QStringLiteral("(1)资产费用表"));
    ASSERT_TRUE(master && master->childCount() >= 3);
    tree->expandItem(master);
    ui.ExpectPopupMenu(QStringLiteral("打开(&O)..."));
    RightClickItem(tree, master->child(2));
    auto* subWindow = qobject_cast<CLxbbChildFrm*>(frame->MDIGetActive());
    ASSERT_TRUE(subWindow);
    CLxbbView* view = subWindow->Splitter()->Pane(0, 0);
    CLxbbDoc* sub = view->GetDocument();
    ASSERT_EQ(sub->sSubNo, QStringLiteral("3"));
    EXPECT_EQ(sub->GetTitle(), QStringLiteral("(1)资产费用表/3"));
    ASSERT_TRUE(subWindow->SubWindow());
    EXPECT_EQ(subWindow->SubWindow()->windowTitle(), QStringLiteral("(1)资产费用表/3"));

    // F5: the calculation dialog names the year file and the report.
    QString caption;
    ui.ExpectDialog(IDD_REPORT_CALC, [&caption](QDialog& d) {
        caption = d.windowTitle();
        lxtest::Click(d, fw::IDCANCEL);
    });
    view->setFocus();
    PressKey(view, Qt::Key_F5);
    EXPECT_EQ(caption, QStringLiteral("报表计算：") + app->GetYearDatabase()->GetName() + QStringLiteral("/(1)资产费用表/3"));

    // A value typed into the sub-table; closing asks about it by that name.
    TypeText(view, QStringLiteral("7"));
    PressKey(view, Qt::Key_Return);
    ui.ExpectMessage(QStringLiteral("当前报表：\n\n  (1)资产费用表/3\n\n    已被改变，存盘吗？"), fw::IDNO);
    ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("关闭(&C)")}));

    EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();
}

} // namespace

namespace {

// The report window closes with Ctrl+F4 typed in the report, and with
// 文件 › 关闭, as every document window does; an unchanged new report asks
// nothing.
TEST_F(ReportMenuScenario, TheReportWindowClosesWithCtrlF4AndWithClose)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    QMenuBar* bar = frame->menuBar();
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Ctrl+F4" : "关闭");
        lxtest::UiScript ui;
        CLxbbChildFrm* window = NewReport();
        ASSERT_TRUE(window);
        CLxbbView* view = window->Splitter()->Pane(0, 0);
        view->setFocus();
        QApplication::processEvents();
        if (byKey) {
            QTest::keyClick(view, Qt::Key_F4, Qt::ControlModifier);
        } else {
            ASSERT_TRUE(menutest::Choose(bar, {QStringLiteral("文件(&F)"), QStringLiteral("关闭(&C)")}));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(frame->MDIGetActive(), nullptr);
        EXPECT_TRUE(ui.Done()) << ui.Messages().join('\n').toStdString();
        app->CloseAllDocuments(true);
    }
}

} // namespace
