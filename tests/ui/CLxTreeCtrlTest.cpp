/*
 * Drives a tree control through key presses, mouse events, scripted menus and the real clipboard,
 * and checks which hooks run. A small subclass records the hooks in a list and can veto commands,
 * so a test selects an item, sends input and then compares the list. The fixture builds two
 * top-level items, the first with two children, and shows the tree so that item positions are
 * real. Clipboard contents are shared by all trees in the process, which lets one tree paste what
 * another copied but also means each test must start with an empty clipboard.
 */
#include "core/SystemHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/CLxTreeCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using uitest::PressKey;

// Stands in for a program's tree: each overridden hook adds one word to calls. Copy and cut are
// not overridden, so their effect shows only on the clipboard.
class TestTree : public CLxTreeCtrl {
public:
    explicit TestTree(int format = 512, const QString& path = QString())
        : m_format(format)
        , m_path(path)
    {
        // Runs in the constructor body, after the format and path are stored. Virtual calls made
        // from Init therefore reach the overrides here and find their values set.
        Init();
    }

    int GetClipboardFormat() const override { return m_format; }
    QString GetDataFilePath() const override { return m_path; }
    // A veto comes on top of the control's own conditions: it can disable a command that a
    // selected item would otherwise enable.
    bool AllowCommand(int id) const override { return !vetoed.contains(id); }
    void OnNew() override { calls << "new"; }
    void OnOpen() override { calls << "open"; }
    void OnModify() override { calls << "modify"; }
    void OnDelete() override { calls << "delete"; }
    void OnCalculator() override { calls << "calculator"; }
    void OnPaste() override
    {
        calls << "paste";
        // Fills the rows and the cut flag by reference. Taking a cut uses it up, so the results
        // are kept here for the test to look at afterwards.
        pastedOk = PasteItems(pasted, pastedCut);
    }

    QSet<int> vetoed;
    QStringList calls;
    QStringList pasted;
    bool pastedCut = false;
    bool pastedOk = false;

private:
    int m_format;
    QString m_path;
};

class TreeCtrl : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        // The clipboard outlives a single test. A leftover entry in format 528 would enable paste
        // and upset the checks for a disabled command.
        EmptyClipboard();
        tree.resize(300, 300);
        unitA = tree.InsertItem(QStringLiteral("Unit A"));
        year2015 = tree.InsertItem(QStringLiteral("2015"), unitA);
        year2016 = tree.InsertItem(QStringLiteral("2016"), unitA);
        unitB = tree.InsertItem(QStringLiteral("单位乙"));
        // Items must be expanded, shown and laid out before visualItemRect returns usable
        // positions for the mouse tests.
        tree.expandAll();
        tree.show();
        QApplication::processEvents();
    }

    // Uses 528 instead of the default 512, so a tree built with the default format counts as
    // another kind.
    TestTree tree{528, QStringLiteral("D:/data/x.qkd")};
    // The tree widget owns these items; the pointers are valid only as long as the tree keeps
    // them.
    QTreeWidgetItem* unitA = nullptr;
    QTreeWidgetItem* year2015 = nullptr;
    QTreeWidgetItem* year2016 = nullptr;
    QTreeWidgetItem* unitB = nullptr;
};

TEST_F(TreeCtrl, CommandsNeedASelectedItem)
{
    const QList<int> needItem = {ID_ITEM_OPEN, ID_ITEM_MODIFY, ID_ITEM_DELETE, fw::ID_EDIT_COPY, fw::ID_EDIT_CUT};
    tree.clearSelection();
    ASSERT_EQ(tree.GetSelectedItem(), nullptr);
    for (int id : needItem) {
        EXPECT_FALSE(tree.IsCommandEnabled(id)) << id;
    }
    EXPECT_TRUE(tree.IsCommandEnabled(ID_ITEM_NEW));
    // Paste depends on the clipboard, which SetUp emptied, and not on the selection.
    EXPECT_FALSE(tree.IsCommandEnabled(fw::ID_EDIT_PASTE));
    // Their keys do nothing either.
    for (int key : {Qt::Key_C, Qt::Key_X, Qt::Key_M, Qt::Key_O}) {
        PressKey(&tree, key, QString(), Qt::ControlModifier);
    }
    PressKey(&tree, Qt::Key_Delete);
    EXPECT_TRUE(tree.calls.isEmpty());
    // Copy and cut leave no word in calls, so the clipboard itself has to show that their keys did
    // nothing.
    EXPECT_FALSE(IsClipboardFormatAvailable(528));

    tree.SelectItem(year2015);
    for (int id : needItem) {
        EXPECT_TRUE(tree.IsCommandEnabled(id)) << id;
    }
    // The item is still selected, so only the veto can disable delete here.
    tree.vetoed = {ID_ITEM_DELETE};
    EXPECT_FALSE(tree.IsCommandEnabled(ID_ITEM_DELETE));

    lxtest::UiScript ui;
    ui.ExpectPopupMenu(0);
    tree.OnContextMenu(QPoint(5, 5));
    ASSERT_EQ(ui.Transcript().size(), 1);
    EXPECT_EQ(ui.Transcript().at(0).text, QStringLiteral("新增(&N)...\tCtrl+N|打开(&O)...\tCtrl+O|修改(&S)...\tCtrl+M|"
                                                         "删除(&R)\tDelete|剪切(&T)\tCtrl+X|复制(&C)\tCtrl+C|"
                                                         "粘贴(&P)\tCtrl+V|帮助(&H)\tF1|计算器(&B)\tF12"));
    // Seven of the nine entries are enabled. Delete is missing because of the veto, and paste
    // because the clipboard is empty.
    EXPECT_EQ(ui.Transcript().at(0).enabledCommands,
              (QList<int>{ID_ITEM_NEW, ID_ITEM_OPEN, ID_ITEM_MODIFY, fw::ID_EDIT_CUT, fw::ID_EDIT_COPY, fw::ID_HELP,
                          ID_CALCULATOR}));
}

TEST_F(TreeCtrl, CopyCarriesThePathFromTheRoot)
{
    tree.SelectItem(year2016);
    QStringList path;
    // Without an item argument the selected one is used. The result is the number of levels, so
    // 2016 under Unit A gives 2 and the top-level item below gives 1.
    EXPECT_EQ(tree.GetItemPath(path), 2);
    EXPECT_EQ(path, (QStringList{"Unit A", "2016"}));
    EXPECT_EQ(tree.GetItemPath(path, unitB), 1);
    QString text;
    EXPECT_TRUE(tree.GetSelectedText(text));
    EXPECT_EQ(text, QStringLiteral("2016"));

    PressKey(&tree, Qt::Key_C, QString(), Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // The first line is the word for copy or cut with the source path directly behind it; then
    // comes one line per level from the root. The same text is stored under a type named after the
    // format number and as plain text.
    EXPECT_EQ(data->data(QStringLiteral("application/x-lx-528")), QByteArray("复制D:/data/x.qkd\nUnit A\n2016\n"));
    EXPECT_EQ(data->text(), QStringLiteral("复制D:/data/x.qkd\nUnit A\n2016\n"));

    // Into another tree of the same kind: a copy stays, a cut is pasted once.
    TestTree other(528, QStringLiteral("D:/data/y.qkd"));
    // Paste reaches the OnPaste override, which stores what PasteItems read.
    ASSERT_TRUE(fw::ExecuteCommand(&other, fw::ID_EDIT_PASTE));
    EXPECT_TRUE(other.pastedOk);
    EXPECT_FALSE(other.pastedCut);
    EXPECT_EQ(other.pasted, (QStringList{"Unit A", "2016"}));
    EXPECT_EQ(other.PasteSourcePath(), QStringLiteral("D:/data/x.qkd"));
    EXPECT_TRUE(other.IsCommandEnabled(fw::ID_EDIT_PASTE));

    // Shift+Delete cuts: the text now starts with the other word, and that word is what sets the
    // cut flag on pasting.
    PressKey(&tree, Qt::Key_Delete, QString(), Qt::ShiftModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("剪切")));
    // Shift+Home pastes. Taking the cut empties the offer, so paste is disabled afterwards, unlike
    // after the copy above.
    PressKey(&other, Qt::Key_Home, QString(), Qt::ShiftModifier);
    EXPECT_TRUE(other.pastedCut);
    EXPECT_FALSE(other.IsCommandEnabled(fw::ID_EDIT_PASTE));

    // A tree of another kind sees nothing; a text without a path is refused.
    PutClipboardText(QStringLiteral("复制D:/data/x.qkd\nUnit A\n"), 528);
    TestTree foreign(512);
    QStringList rows;
    bool cut = false;
    // The text is well formed but was stored under 528, while this tree looks for 512.
    EXPECT_FALSE(foreign.PasteItems(rows, cut));
    PutClipboardText(QStringLiteral("复制x\nUnit A\n"), 528);
    EXPECT_FALSE(other.PasteItems(rows, cut));
    PutClipboardText(QStringLiteral("复制D:/data/x.qkd\n"), 528);
    EXPECT_TRUE(other.PasteItems(rows, cut)) << "a path without rows is still a paste";
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(TreeCtrl, KeysRunTheirHooksWhenEnabled)
{
    tree.SelectItem(year2015);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const char* call;
    };
    // Comparing the whole list after each key shows that the hook ran once and that no other hook
    // ran with it.
    const Case cases[] = {
        {Qt::Key_N, Qt::ControlModifier, "new"},
        {Qt::Key_O, Qt::ControlModifier, "open"},
        {Qt::Key_M, Qt::ControlModifier, "modify"},
        {Qt::Key_Delete, Qt::NoModifier, "delete"},
        {Qt::Key_F12, Qt::NoModifier, "calculator"},
    };
    for (const Case& c : cases) {
        tree.calls.clear();
        PressKey(&tree, c.key, QString(), c.mods);
        EXPECT_EQ(tree.calls, QStringList{QString::fromLatin1(c.call)}) << c.key;
    }
    // Ctrl+Home copies. Nothing has been put on the clipboard since SetUp, so the format can only
    // come from this key.
    PressKey(&tree, Qt::Key_Home, QString(), Qt::ControlModifier);
    EXPECT_TRUE(IsClipboardFormatAvailable(528));
    tree.calls.clear();
    // Both commands are vetoed, yet only Ctrl+N obeys: F12 calls its hook without regard to the
    // veto.
    tree.vetoed = {ID_ITEM_NEW, ID_CALCULATOR};
    PressKey(&tree, Qt::Key_N, QString(), Qt::ControlModifier);
    PressKey(&tree, Qt::Key_F12);
    EXPECT_EQ(tree.calls, QStringList{"calculator"}) << "F12 works always";
}

TEST_F(TreeCtrl, CheckingAParentChecksItsSubtree)
{
    tree.SetCheckBoxes(true);
    // Sits two levels below Unit A, so the checks cover the whole subtree and not just the direct
    // children.
    QTreeWidgetItem* deep = tree.InsertItem(QStringLiteral("1月"), year2016);
    tree.expandAll();
    ASSERT_EQ(unitA->checkState(0), Qt::Unchecked);

    // The space bar on the selected item.
    tree.setFocus();
    tree.SelectItem(unitA);
    PressKey(&tree, Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier);
    EXPECT_TRUE(tree.GetCheck(unitA));
    for (QTreeWidgetItem* item : {year2015, year2016, deep}) {
        EXPECT_TRUE(tree.GetCheck(item)) << item->text(0).toStdString();
        EXPECT_EQ(item->checkState(0), Qt::Checked);
    }
    EXPECT_FALSE(tree.GetCheck(unitB));

    // A mouse click on a box; unchecking clears the subtree.
    QRect box = tree.visualItemRect(year2016);
    // Eight pixels in from the left edge of the item lands on its check box and not on its text.
    const QPoint onBox(box.left() + 8, box.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, onBox, tree.viewport()->mapToGlobal(onBox), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &press);
    // Qt's item delegate toggles a check box on release, so a press alone would not change it.
    QMouseEvent release(QEvent::MouseButtonRelease, onBox, tree.viewport()->mapToGlobal(onBox), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &release);
    EXPECT_FALSE(tree.GetCheck(year2016));
    EXPECT_FALSE(tree.GetCheck(deep));
    EXPECT_TRUE(tree.GetCheck(year2015)) << "siblings keep their boxes";

    // The program's own SetCheck changes one box only.
    tree.SetCheck(unitB, true);
    // Clearing the parent from code leaves 2015 checked. Only input from the user passes down to
    // the subtree.
    tree.SetCheck(unitA, false);
    EXPECT_TRUE(tree.GetCheck(year2015));
}

TEST_F(TreeCtrl, RightClickSelectsTheItemBeforeTheMenu)
{
    // Starts on a different item, so the later check proves that the right click moved the
    // selection.
    tree.SelectItem(unitB);
    const QPoint at = tree.visualItemRect(year2015).center();
    lxtest::UiScript ui;
    // The script picks open from the menu, which must then act with the clicked item already
    // selected.
    ui.ExpectPopupMenu(ID_ITEM_OPEN);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree.viewport(), &event);
    EXPECT_EQ(tree.GetSelectedItem(), year2015);
    EXPECT_EQ(tree.calls, QStringList{"open"});
}

TEST_F(TreeCtrl, DoubleClickOpensLeavesOnly)
{
    // Sends the full sequence of a real double click: press, release, double click, release. The
    // position is worked out on every call because folding a parent moves the rows below it.
    auto doubleClick = [&](QTreeWidgetItem* item) {
        const QPoint at = tree.visualItemRect(item).center();
        const QPoint global = tree.viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree.viewport(), &release);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree.viewport(), &dbl);
        QCoreApplication::sendEvent(tree.viewport(), &release);
    };
    ASSERT_TRUE(unitA->isExpanded());
    doubleClick(unitA);
    EXPECT_TRUE(tree.calls.isEmpty());
    EXPECT_FALSE(unitA->isExpanded()) << "a parent only folds";
    // This item has no children, so it counts as a leaf. It moved up when Unit A folded.
    doubleClick(unitB);
    EXPECT_EQ(tree.calls, QStringList{"open"});
    tree.calls.clear();
    // The veto holds for the double click too, so the same leaf now runs no hook.
    tree.vetoed = {ID_ITEM_OPEN};
    doubleClick(unitB);
    EXPECT_TRUE(tree.calls.isEmpty());
}

} // namespace
