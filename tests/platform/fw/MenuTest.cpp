/*
 * Builds menus in memory and checks how they change when edited by position or by command id, how
 * far a loaded or cloned menu is independent of its source, and which key events an accelerator
 * table turns into a command id. No window is shown; the key events are made by hand and passed
 * straight to the table.
 */
#include "platform/fw/AccelTable.h"
#include "platform/fw/Menu.h"
#include "platform/fw/Resources.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

TEST(Menu, EditedByPositionAsTheProgramEditsIt)
{
    fw::MenuPtr bar = fw::Menu::Create();
    bar->AddPopup(QStringLiteral("文件(&F)"))->AppendMenu(43100, QStringLiteral("操作环境注册 ...\tAlt+1"));
    bar->AddPopup(QStringLiteral("系统(&X)"));
    bar->AppendSeparator();
    bar->AppendMenu(57670, QStringLiteral("帮助"));
    EXPECT_EQ(bar->GetMenuItemCount(), 4);
    // A popup reports -1 and a separator 0. A position past the end also gives 0, so 0 alone does
    // not tell a separator from a missing item.
    EXPECT_EQ(bar->GetMenuItemID(0), -1);
    EXPECT_EQ(bar->GetMenuItemID(2), 0);
    EXPECT_EQ(bar->GetMenuItemID(3), 57670);
    EXPECT_EQ(bar->GetMenuItemID(9), 0);
    EXPECT_EQ(bar->GetSubMenu(0)->GetMenuItemID(0), 43100);
    EXPECT_EQ(bar->GetSubMenu(3), nullptr);

    // A popup put into the bar is shared: a later change shows there too.
    fw::MenuPtr settings = fw::Menu::Create();
    bar->InsertPopup(1, settings, QStringLiteral("设置(&S)"));
    settings->AppendMenu(43502, QStringLiteral("会计科目 ..."));
    EXPECT_EQ(bar->GetMenuString(1), QStringLiteral("设置(&S)"));
    EXPECT_EQ(bar->GetSubMenu(1)->GetMenuItemID(0), 43502);
    EXPECT_EQ(bar->GetMenuString(2), QStringLiteral("系统(&X)"));

    EXPECT_TRUE(bar->RemoveMenu(1));
    EXPECT_FALSE(bar->RemoveMenu(7));
    EXPECT_EQ(bar->GetMenuString(1), QStringLiteral("系统(&X)"));
    // RemoveMenu takes a position in this one menu, while RemoveCommand takes an id and also looks
    // inside popups. With the inserted popup gone, the help item is back at position 3, which
    // FindCommand reports below.
    EXPECT_TRUE(bar->RemoveCommand(43100));
    EXPECT_EQ(bar->GetSubMenu(0)->GetMenuItemCount(), 0);
    EXPECT_FALSE(bar->RemoveCommand(43100));
    EXPECT_TRUE(bar->ModifyCommand(57670, 57667, QStringLiteral("帮助主题")));
    EXPECT_EQ(bar->FindCommand(57667), 3);
}

TEST(Menu, LoadingAResourceGivesAFreshCopy)
{
    fw::RegisterMenuResource(9200, [] {
        fw::MenuPtr m = fw::Menu::Create();
        m->AddPopup(QStringLiteral("甲"))->AppendMenu(1, QStringLiteral("一"));
        return m;
    });
    fw::MenuPtr a = fw::Menu::Load(9200);
    fw::MenuPtr b = fw::Menu::Load(9200);
    ASSERT_TRUE(a && b);
    a->GetSubMenu(0)->AppendMenu(2, QStringLiteral("二"));
    EXPECT_EQ(b->GetSubMenu(0)->GetMenuItemCount(), 1);
    EXPECT_EQ(fw::Menu::Load(9201), nullptr);
    // The clone is taken while the popup holds two items, so it must still count 2 after one is
    // removed from the original.
    fw::MenuPtr c = a->Clone();
    a->GetSubMenu(0)->RemoveMenu(0);
    EXPECT_EQ(c->GetSubMenu(0)->GetMenuItemCount(), 2);
}

TEST(AccelTable, MatchesKeyAndModifiersExactly)
{
    fw::AccelTable table;
    table.Add(QStringLiteral("Alt+1"), 43100);
    table.Add(QStringLiteral("Ctrl+N"), 57600);
    table.Add(QStringLiteral("F12"), 43002);
    table.Add(QStringLiteral("Shift+Return"), 43303);
    struct Case { int key; Qt::KeyboardModifiers mods; int id; };
    // An id of 0 means no match. Ctrl+Shift+N does not pass for Ctrl+N, but the keypad flag is
    // ignored and Enter counts as Return.
    const Case cases[] = {
        {Qt::Key_1, Qt::AltModifier, 43100},
        {Qt::Key_1, Qt::NoModifier, 0},
        {Qt::Key_N, Qt::ControlModifier, 57600},
        {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_F12, Qt::NoModifier, 43002},
        {Qt::Key_F12, Qt::KeypadModifier, 43002},
        {Qt::Key_Enter, Qt::ShiftModifier, 43303},
    };
    for (const Case& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(table.Translate(e), c.id) << c.key;
    }
}

} // namespace
