// Form windows: their own toolbar and status bar while the main window's are
// hidden, the operator pane, and the form menu built from the shared form
// menu, the current module's settings and the main menu's 查看 and 帮助.
#include "tests/forms/FormModuleApp.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

namespace formtest {
namespace {

using FormWindow = FormModuleApp;

QStringList Titles(const fw::Menu& menu)
{
    QStringList out;
    for (const fw::MenuItem& item : menu.Items()) {
        out << item.text;
    }
    return out;
}

CFormChildFrm* FrameOf(CLxDoc* doc)
{
    return doc && !doc->Views().isEmpty() ? qobject_cast<CFormChildFrm*>(doc->Views().first()->GetParentFrame())
                                          : nullptr;
}

TEST_F(FormWindow, AFormOpenedFromTheListCarriesItsOwnBarsAndTheOperator)
{
    Select({RowOf(kCardTemplate, 0)});
    module()->Open();
    Flush();
    ASSERT_EQ(app->GetMainWnd()->ChildFrames().size(), 1);
    auto* frame = qobject_cast<CFormChildFrm*>(app->GetMainWnd()->ChildFrames().first());
    ASSERT_TRUE(frame);
    // The main window's bars are hidden, the window's own are shown.
    EXPECT_FALSE(Bar(ID_VIEW_TOOLBAR)->isVisible());
    EXPECT_FALSE(Bar(ID_VIEW_STATUS_BAR)->isVisible());
    ASSERT_TRUE(frame->ToolBar());
    ASSERT_TRUE(frame->StatusBar());
    EXPECT_TRUE(frame->ToolBar()->isVisible());
    EXPECT_TRUE(frame->StatusBar()->isVisible());
    QList<int> buttons;
    for (QAction* action : frame->ToolBar()->actions()) {
        buttons << fw::ActionCommand(action);
    }
    EXPECT_EQ(buttons, (QList<int>{fw::ID_FILE_SAVE, 0, fw::ID_FILE_PRINT}));
    EXPECT_EQ(frame->OperatorPane()->text(), QStringLiteral("操作：102,张三"));

    // A later login of someone else leaves the open window as it was.
    app->GetOperEnv().SetOperator(QStringLiteral("103"), QStringLiteral("李四"));
    EXPECT_EQ(frame->OperatorPane()->text(), QStringLiteral("操作：102,张三"));
}

TEST_F(FormWindow, TheMenuBarBecomesTheFormMenuOnce)
{
    module()->SetMenuResource(IDR_LEDGER);
    CLxDoc* first = Open(card, 0);
    ASSERT_TRUE(first);
    fw::MenuPtr bar = app->GetMainWnd()->GetMenu();
    ASSERT_TRUE(bar);
    EXPECT_EQ(Titles(*bar), (QStringList{"文件(&F)", "编辑(&E)", "设置(&S)", "查看(&V)", "窗口(&W)", "帮助(&H)"}));
    EXPECT_EQ(bar->GetSubMenu(0)->GetMenuItemID(0), ID_LOGIN_AGAIN);
    EXPECT_EQ(bar->GetSubMenu(1)->GetMenuItemID(0), fw::ID_EDIT_UNDO);
    EXPECT_EQ(bar->GetSubMenu(2)->GetMenuItemID(0), ID_ACCOUNTS);
    // 查看's bars are the window's own.
    fw::MenuPtr view = bar->GetSubMenu(3);
    EXPECT_EQ(view->FindCommand(ID_VIEW_TOOLBAR), -1);
    EXPECT_EQ(view->FindCommand(ID_VIEW_STATUS_BAR), -1);
    ASSERT_GE(view->FindCommand(fw::AFX_IDW_TOOLBAR), 0);
    EXPECT_EQ(view->GetMenuString(view->FindCommand(fw::AFX_IDW_TOOLBAR)), QStringLiteral("工具栏(&T)"));
    EXPECT_EQ(view->GetMenuString(view->FindCommand(fw::AFX_IDW_STATUS_BAR)), QStringLiteral("状态栏(&S)"));
    EXPECT_EQ(bar->GetSubMenu(4)->GetMenuItemID(0), fw::ID_WINDOW_NEW);

    // A second window of the template finds the bar rebuilt.
    const QStringList before = Titles(*bar);
    CLxDoc* second = Open(card, 0);
    ASSERT_TRUE(second);
    EXPECT_EQ(Titles(*app->GetMainWnd()->GetMenu()), before);
    EXPECT_NE(FrameOf(first), FrameOf(second));
}

TEST_F(FormWindow, WithoutAModuleMenuTheFormMenuHasNoSettings)
{
    ASSERT_TRUE(Open(card, 0));
    EXPECT_EQ(Titles(*app->GetMainWnd()->GetMenu()),
              (QStringList{"文件(&F)", "编辑(&E)", "查看(&V)", "窗口(&W)", "帮助(&H)"}));
}

TEST_F(FormWindow, TheViewMenuSwitchesTheWindowsOwnBars)
{
    CFormChildFrm* frame = FrameOf(Open(card, 0));
    ASSERT_TRUE(frame);
    for (const auto& [command, bar] : QList<QPair<int, QWidget*>>{{fw::AFX_IDW_TOOLBAR, frame->ToolBar()},
                                                                  {fw::AFX_IDW_STATUS_BAR, frame->StatusBar()}}) {
        EXPECT_EQ(fw::QueryCommand(app->GetMainWnd(), command).check, 1);
        EXPECT_TRUE(fw::ExecuteCommand(app->GetMainWnd(), command));
        EXPECT_TRUE(bar->isHidden());
        EXPECT_EQ(fw::QueryCommand(app->GetMainWnd(), command).check, 0);
        EXPECT_TRUE(fw::ExecuteCommand(app->GetMainWnd(), command));
        EXPECT_FALSE(bar->isHidden());
    }
    // The main window's own bars stay hidden meanwhile.
    EXPECT_FALSE(Bar(ID_VIEW_TOOLBAR)->isVisible());
}

TEST_F(FormWindow, ATemplateWhoseResourceHasNoToolbarGetsNoWindow)
{
    auto* bare = new CLxDocTemplate(
        9899, [] { return new SampleDoc; }, [] { return new CFormChildFrm; }, [] { return new SampleView; }, 899, 0);
    bare->m_nModule = kModule;
    app->AddDocTemplate(bare);
    bare->AddForm(0, QStringLiteral("无工具栏"), QString(), 0, QStringLiteral("0401"), 0, 0);
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("建立空文档失败。"), fw::IDOK);
    EXPECT_FALSE(Open(bare, 0));
    EXPECT_TRUE(app->GetMainWnd()->ChildFrames().isEmpty());
    EXPECT_TRUE(bare->Documents().isEmpty());
}

} // namespace
} // namespace formtest
