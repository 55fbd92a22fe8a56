// The list and the tree share one command set: the same keys and menu
// commands reach the same hooks under the same enabling rule, and one
// subclass body serves both.
#include "core/SystemHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "tests/common/UiScript.h"
#include "tests/ui/UiTestHelpers.h"
#include "ui/CLxListCtrl.h"
#include "ui/CLxTreeCtrl.h"
#include "ui/ClipboardRows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSet>
#include <gtest/gtest.h>

#include <functional>

namespace {

using uitest::PressKey;

// One body for both controls: every shared hook notes its call.
template <typename Control>
class Recording : public Control {
public:
    // The base class depends on the template parameter, so Init is found only through this. The
    // members below already exist when the constructor body runs, so a hook called from Init could
    // use them.
    Recording() { this->Init(); }

    // The control's own format: the menu test offers rows as 533 to enable paste and as 534 to see
    // it stay off.
    int GetClipboardFormat() const override { return 533; }
    // An empty set allows every command; a test inserts an id to forbid it.
    bool AllowCommand(int id) const override { return !vetoed.contains(id); }
    // The hooks note a name and do not call the base version, so no real editing or clipboard work
    // takes place.
    void OnNew() override { calls << "new"; }
    void OnOpen() override { calls << "open"; }
    void OnModify() override { calls << "modify"; }
    void OnDelete() override { calls << "delete"; }
    void Cut() override { calls << "cut"; }
    void Copy() override { calls << "copy"; }
    void OnPaste() override { calls << "paste"; }
    void OnCalculator() override { calls << "calculator"; }

    QSet<int> vetoed;
    QStringList calls;
};

// What a test needs of either control.
struct Subject {
    const char* name;
    // The two controls have no common type that shows calls and vetoed, so these are reached
    // through pointers of their own. They point into the fixture and are valid as long as it
    // lives.
    ItemCommandTarget* target;
    QStringList* calls;
    QSet<int>* vetoed;
    // An item view takes keys on the view itself but mouse clicks on its viewport, hence two
    // widgets.
    QWidget* keys;                  // the widget that takes the keys
    QWidget* surface;               // where the mouse clicks
    std::function<void(bool)> select;   // one item selected, or none
};

class SharedCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        // Rows left by an earlier test could otherwise enable paste.
        EmptyClipboard();
        list.SetColumns({80, 100}, {QStringLiteral("代码"), QStringLiteral("名称")});
        list.AddRow({"101", "现金"});
        list.AddRow({"102", "银行存款"});
        QTreeWidgetItem* root = tree.InsertItem(QStringLiteral("单位甲"));
        tree.InsertItem(QStringLiteral("2016"), root);
        tree.expandAll();
        for (QWidget* w : {static_cast<QWidget*>(&list), static_cast<QWidget*>(&tree)}) {
            w->resize(300, 200);
            w->show();
        }
        // Lets the pending show and layout events run before keys and clicks are sent.
        QApplication::processEvents();
        subjects = {
            {"list", &list, &list.calls, &list.vetoed, list.CurrentView(), list.CurrentView()->viewport(),
             [this](bool on) {
                 // Row 0 is the only row these tests select, so clearing it leaves the list
                 // without a selection.
                 list.SetItemSelected(0, false);
                 if (on) {
                     list.SetItemSelected(0, true);
                 }
             }},
            {"tree", &tree, &tree.calls, &tree.vetoed, &tree, tree.viewport(),
             [this](bool on) { tree.SelectItem(on ? tree.topLevelItem(0) : nullptr); }},
        };
    }

    Recording<CLxListCtrl> list;
    Recording<CLxTreeCtrl> tree;
    QList<Subject> subjects;
};

TEST_F(SharedCommands, KeysRunTheSameHooksUnderTheSameRule)
{
    struct Key {
        int key;
        Qt::KeyboardModifiers mods;
        // Must match the word the hook of Recording adds to calls.
        const char* hook;
        bool needsItem;
    };
    // Cut and copy can each be reached by two keys. Delete runs a different hook with Shift than
    // without, so the modifiers have to be told apart.
    const Key keys[] = {
        {Qt::Key_N, Qt::ControlModifier, "new", false},
        {Qt::Key_O, Qt::ControlModifier, "open", true},
        {Qt::Key_M, Qt::ControlModifier, "modify", true},
        {Qt::Key_Delete, Qt::NoModifier, "delete", true},
        {Qt::Key_Delete, Qt::ShiftModifier, "cut", true},
        {Qt::Key_X, Qt::ControlModifier, "cut", true},
        {Qt::Key_C, Qt::ControlModifier, "copy", true},
        {Qt::Key_Home, Qt::ControlModifier, "copy", true},
        {Qt::Key_F12, Qt::NoModifier, "calculator", false},
    };
    for (const Subject& s : subjects) {
        for (bool selected : {false, true}) {
            s.select(selected);
            for (const Key& k : keys) {
                // Cleared before each key, so whatever is noted comes from this key alone.
                s.calls->clear();
                PressKey(s.keys, k.key, QString(), k.mods);
                // Without a selection only new and calculator run; with one, all nine keys do.
                const bool runs = selected || !k.needsItem;
                // The whole list is compared, so a hook that ran twice or a second hook beside it
                // would fail too.
                EXPECT_EQ(*s.calls, runs ? QStringList{k.hook} : QStringList())
                    << s.name << " " << k.hook << " selected " << selected;
            }
        }
    }
}

TEST_F(SharedCommands, MenuStatesFollowTheSelectionTheClipboardAndTheSubclass)
{
    const QList<int> needItem = {ID_ITEM_OPEN, ID_ITEM_MODIFY, ID_ITEM_DELETE, fw::ID_EDIT_COPY, fw::ID_EDIT_CUT};
    for (const Subject& s : subjects) {
        s.select(false);
        for (int id : needItem) {
            EXPECT_FALSE(fw::QueryCommand(s.target, id).enabled) << s.name << " " << id;
            // Refusing must not depend on the menu being greyed: running the command directly has
            // to fail as well.
            EXPECT_FALSE(fw::ExecuteCommand(s.target, id)) << s.name << " " << id;
        }
        EXPECT_TRUE(fw::QueryCommand(s.target, ID_ITEM_NEW).enabled) << s.name;
        // Paste depends on the clipboard, which SetUp or the end of the previous pass has emptied.
        EXPECT_FALSE(fw::QueryCommand(s.target, fw::ID_EDIT_PASTE).enabled) << s.name;

        s.select(true);
        for (int id : needItem) {
            EXPECT_TRUE(fw::QueryCommand(s.target, id).enabled) << s.name << " " << id;
        }
        // Rows of the control's own format make paste available; another
        // format does not.
        PutClipboardRows(534, false, QStringLiteral("/data/2016.qkd"), {"101"});
        EXPECT_FALSE(fw::QueryCommand(s.target, fw::ID_EDIT_PASTE).enabled) << s.name;
        PutClipboardRows(533, false, QStringLiteral("/data/2016.qkd"), {"101"});
        EXPECT_TRUE(fw::QueryCommand(s.target, fw::ID_EDIT_PASTE).enabled) << s.name;
        s.calls->clear();
        EXPECT_TRUE(fw::ExecuteCommand(s.target, fw::ID_EDIT_PASTE));
        EXPECT_EQ(*s.calls, QStringList{"paste"}) << s.name;
        EmptyClipboard();

        // The subclass has the last word, for keys as for menus.
        s.vetoed->insert(ID_ITEM_DELETE);
        // The item is still selected, so only the veto can have turned delete off.
        EXPECT_FALSE(fw::QueryCommand(s.target, ID_ITEM_DELETE).enabled) << s.name;
        s.calls->clear();
        PressKey(s.keys, Qt::Key_Delete);
        EXPECT_TRUE(s.calls->isEmpty()) << s.name;
        s.vetoed->clear();

        // The help command is taken and does nothing.
        EXPECT_TRUE(fw::ExecuteCommand(s.target, fw::ID_HELP)) << s.name;
    }
}

TEST_F(SharedCommands, ContextMenusOfferTheSharedCommandsByTheSameRule)
{
    for (const Subject& s : subjects) {
        s.select(false);
        // Made anew for each control, so the transcript holds just the one menu.
        lxtest::UiScript ui;
        // The script answers the menu with this command, which is why "new" is expected in calls
        // at the end.
        ui.ExpectPopupMenu(ID_ITEM_NEW);
        uitest::RightClick(s.surface, QPoint(250, 150));   // below the items
        ASSERT_EQ(ui.Transcript().size(), 1) << s.name;
        // The commands that were enabled when the menu opened; with nothing selected, new is among
        // them while delete and copy are not.
        const QList<int> enabled = ui.Transcript().at(0).enabledCommands;
        EXPECT_TRUE(enabled.contains(ID_ITEM_NEW)) << s.name;
        EXPECT_FALSE(enabled.contains(ID_ITEM_DELETE)) << s.name;
        EXPECT_FALSE(enabled.contains(fw::ID_EDIT_COPY)) << s.name;
        EXPECT_EQ(*s.calls, QStringList{"new"}) << s.name;
        s.calls->clear();
    }
}

} // namespace
