// The list view: default columns, commands routed as view commands, the
// shorter context menu, find without a key map, printing only with a key.
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "platform/fw/ModalSeam.h"
#include "resources/Resource.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/CLxListCtrl.h"
#include "ui/CLxListView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using uitest::PressKey;

// A view of three people that only gives a modify action.
class TestView : public CLxListView {
public:
    // Set by a test before it calls Init, and handed out through GetDataFilePath.
    QString path;
    // Running total of OnModify calls. No test resets it, so expectations compare against the sum
    // so far.
    int modified = 0;
    QStringList menuTexts;

    QString GetDataFilePath() const override { return path; }
    // The order fixes the row indexes used by the tests: code 101 is row 0, 102 is row 1 and 103
    // is row 2.
    void LoadItems() override
    {
        AddRow({"101", "张三", "北京"});
        AddRow({"102", "李四", "上海"});
        AddRow({"103", "王五", "天津"});
    }
    void OnModify() override { ++modified; }
    void OnDelete() override { ++deleted; }
    int deleted = 0;
};

// Builds a handler that types the text into the find dialog and presses OK. The note pointer is
// captured by value, so the string it points to must outlive the dialog. If a control is missing,
// the assertion leaves only the handler, with the dialog still unanswered.
std::function<void(QDialog&)> AnswerFind(const QString& text, QString* note = nullptr)
{
    return [=](QDialog& dialog) {
        auto* combo = qobject_cast<QComboBox*>(fw::FindControl(&dialog, IDC_FIND_TEXT));
        auto* label = qobject_cast<QLabel*>(fw::FindControl(&dialog, IDC_FIND_NOTE));
        auto* ok = qobject_cast<QPushButton*>(fw::FindControl(&dialog, fw::IDOK));
        ASSERT_TRUE(combo && label && ok);
        // Read before OK is pressed, while the dialog is still open.
        if (note) {
            *note = label->text();
        }
        combo->setEditText(text);
        ok->click();
    };
}

class ListView : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        // At 500 pixels the three default columns, 80 + 150 + 200 = 430, fit without scrolling, so
        // a test can pick a column by its x position.
        view.resize(500, 300);
        view.OnInitialUpdate();
        view.show();
    }

    // Asks for the view on each call, so no pointer is kept across a change of view style.
    QAbstractItemView* Rows() { return view.GetListCtrl().CurrentView(); }
    void SelectOnly(int item)
    {
        // SetItemSelected adds to the selection, as the clipboard test shows with rows 0 and 2, so
        // the old selection has to go first.
        Rows()->selectionModel()->clearSelection();
        view.GetListCtrl().SetItemSelected(item, true);
    }

    TestView view;
};

// TestView supplies only rows, so the titles, widths and clipboard format checked here come from
// the base class.
TEST_F(ListView, FillsItselfWithTheDefaultColumns)
{
    CLxListCtrl& list = view.GetListCtrl();
    ASSERT_EQ(list.GetColumnCount(), 3);
    QStringList titles;
    QList<int> widths;
    for (int c = 0; c < 3; ++c) {
        titles << list.Model()->headerData(c, Qt::Horizontal).toString();
        widths << list.GetColumnWidth(c);
    }
    EXPECT_EQ(titles, QStringList({"代码", "名称", "地址"}));
    EXPECT_EQ(widths, QList<int>({80, 150, 200}));
    EXPECT_EQ(list.GetViewType(), int(CLxListCtrl::Details));
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.ClipboardFormat(), 512);
}

// A double click, the Return key and the open command each have to raise the counter by exactly
// one. TestView overrides no open hook, so all three end in OnModify.
TEST_F(ListView, OpenRunsTheModifyActionFromEveryPath)
{
    SelectOnly(1);
    QTreeView* rows = qobject_cast<QTreeView*>(Rows());
    ASSERT_TRUE(rows);
    // visualRect gives viewport coordinates, which is why the mouse events go to the viewport and
    // not to the tree itself.
    const QPoint at = rows->visualRect(rows->model()->index(1, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, rows->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(rows->viewport(), &press);
    // Qt item views accept a double click only on the index that was pressed before, so the press
    // above must come first and hit the same row.
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, rows->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows->viewport(), &twice);
    EXPECT_EQ(view.modified, 1);
    PressKey(Rows(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(view.modified, 2);
    EXPECT_TRUE(fw::ExecuteCommand(&view, ID_ITEM_OPEN));
    EXPECT_EQ(view.modified, 3);
}

TEST_F(ListView, CommandsFollowTheListTableAndPrintingNeedsAKey)
{
    // The two flags are the expected enabled state with nothing selected and with one row
    // selected. Copy, for example, is false then true, while select all is true both times.
    struct Case {
        int id;
        bool none;
        bool one;
    };
    const Case cases[] = {
        {ID_ITEM_NEW, true, true},        {ID_ITEM_OPEN, false, true},      {ID_ITEM_MODIFY, false, true},
        {ID_ITEM_DELETE, false, true},    {fw::ID_EDIT_SELECT_ALL, true, true}, {ID_INVERT_SELECTION, true, true},
        {fw::ID_EDIT_FIND, true, true},   {fw::ID_EDIT_REPEAT, false, false}, {fw::ID_FILE_PRINT, false, false},
        {fw::ID_FILE_PAGE_SETUP, false, false}, {fw::ID_EDIT_COPY, false, true},
    };
    // The path is set before Init. The test writes no key to the temporary directory, so the print
    // commands stay disabled even though the view has a data file path.
    view.path = lxtest::MakeTempDir("view") + "/2016.qkd";
    view.Init();
    // Every command is queried twice. The selection is cleared at the top because the previous
    // round left row 0 selected.
    for (const Case& c : cases) {
        Rows()->selectionModel()->clearSelection();
        EXPECT_EQ(fw::QueryCommand(&view, c.id).enabled, c.none) << c.id;
        SelectOnly(0);
        EXPECT_EQ(fw::QueryCommand(&view, c.id).enabled, c.one) << c.id;
    }
    EXPECT_FALSE(view.HasPrintKey());
}

TEST_F(ListView, ContextMenuIsShorterAndItsFindSearchesTheColumnUnderTheMouse)
{
    lxtest::UiScript ui;
    // Answering with 0 closes the menu without running a command. The transcript still records the
    // texts, joined by bars, with each shortcut after a tab.
    ui.ExpectPopupMenu(0);
    view.GetListCtrl().OnContextMenu(Rows()->viewport()->mapToGlobal(QPoint(10, 5)));
    ASSERT_EQ(ui.Transcript().size(), 1);
    EXPECT_EQ(ui.Transcript().at(0).text,
              QStringLiteral("新增(&N)...\tCtrl+N|打开(&O)...\tCtrl+O|修改(&S)...\tCtrl+M|删除(&R)\tDelete|"
                             "剪切(&T)\tCtrl+X|复制(&C)\tCtrl+C|粘贴(&P)\tCtrl+V|全选(&A)\tCtrl+A|"
                             "反向选择(&V)\tCtrl+R|查找(&F)\tCtrl+F|打印机设置 ...|大图标(&G)|小图标(&M)|"
                             "列表(&L)|详细资料(&D)"));

    // Columns 80, 150 and 200 wide: x 300 lies in the third.
    QString note;
    ui.ExpectPopupMenu(fw::ID_EDIT_FIND).ExpectDialog(IDD_LIST_FIND, AnswerFind(QStringLiteral("天"), &note));
    view.GetListCtrl().OnContextMenu(Rows()->viewport()->mapToGlobal(QPoint(300, 5)));
    EXPECT_EQ(note, QStringLiteral("注：在第 3 栏中查找"));
    // The note counts columns from 1 and SearchColumn from 0, so the third column reads 3 in the
    // text and 2 here.
    EXPECT_EQ(view.SearchColumn(), 2);
    // Only the address of row 2 contains the character, and the find selects the row it hits.
    EXPECT_EQ(GetFirstSelectedIndex(view), 2);

    // Find next wraps round to the same match.
    SelectOnly(0);
    // No dialog is scripted for this step: the text and column of the last find are used again,
    // starting from row 0.
    EXPECT_TRUE(fw::ExecuteCommand(&view, fw::ID_EDIT_REPEAT));
    EXPECT_EQ(GetFirstSelectedIndex(view), 2);
    EXPECT_TRUE(ui.Done());
}

TEST_F(ListView, KeysDoNotSearchTheMenusKeysActAndACancelledFindKeepsTheSearch)
{
    lxtest::UiScript ui;
    SelectOnly(0);
    // Typed letters must not start a search, so the search text stays empty.
    uitest::Type(Rows(), QStringLiteral("ls"));
    EXPECT_TRUE(view.SearchText().isEmpty());
    // The keys the context menu shows do what its items do: Delete, Ctrl+M
    // and Ctrl+R on the selected row, Ctrl+F the find.
    PressKey(Rows(), Qt::Key_Delete);
    EXPECT_EQ(view.deleted, 1);
    PressKey(Rows(), Qt::Key_M, QString(), Qt::ControlModifier);
    EXPECT_EQ(view.modified, 1);
    PressKey(Rows(), Qt::Key_R, QString(), Qt::ControlModifier);
    // Row 0 of three was selected, so inverting leaves rows 1 and 2, a count of 2.
    EXPECT_EQ(view.GetListCtrl().GetSelectedCount(), 2);
    SelectOnly(0);

    // The first column holds the codes: the name is not found there.
    ui.ExpectDialog(IDD_LIST_FIND, AnswerFind(QStringLiteral("李四")))
        .ExpectMessage(QStringLiteral("没有查找到含 “李四”的项！"), fw::IDOK);
    // Opened by key, the find uses column 0. The name stands in column 1, so the scripted message
    // appears and row 0 stays selected.
    PressKey(Rows(), Qt::Key_F, QString(), Qt::ControlModifier);
    EXPECT_EQ(view.SearchColumn(), 0);
    EXPECT_EQ(GetFirstSelectedIndex(view), 0);
    // The text is remembered even though nothing was found.
    EXPECT_EQ(view.SearchText(), QStringLiteral("李四"));

    // Cancelling must not wipe the earlier text. Find next therefore stays enabled, whereas it is
    // disabled in a view that has never searched.
    ui.ExpectDialog(IDD_LIST_FIND, [](QDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(fw::ExecuteCommand(&view, fw::ID_EDIT_FIND));
    EXPECT_EQ(view.SearchText(), QStringLiteral("李四"));
    EXPECT_TRUE(fw::QueryCommand(&view, fw::ID_EDIT_REPEAT).enabled);
    EXPECT_TRUE(ui.Done());
}

TEST_F(ListView, ViewStylesAndClipboardRows)
{
    EXPECT_TRUE(fw::ExecuteCommand(&view, ID_VIEW_LIST));
    EXPECT_EQ(view.GetListCtrl().GetViewType(), int(CLxListCtrl::ListStyle));
    EXPECT_TRUE(fw::ExecuteCommand(&view, ID_VIEW_DETAILS));
    EXPECT_EQ(view.GetListCtrl().GetViewType(), int(CLxListCtrl::Details));

    // Init follows the change of path. The copy then carries this path, and PasteSourcePath gives
    // it back at the end.
    view.path = QStringLiteral("/data/2016.qkd");
    view.Init();
    SelectOnly(0);
    view.GetListCtrl().SetItemSelected(2, true);
    EXPECT_TRUE(fw::ExecuteCommand(&view, fw::ID_EDIT_COPY));
    QStringList rows;
    // Starts as true so that the final check proves PasteItems wrote false for a copy.
    bool cut = true;
    EXPECT_EQ(view.PasteItems(rows, cut), 2);
    // Each copied row comes back as its code from the first column. Row 1 was not selected, so 102
    // is absent, and the return value is the number of rows.
    EXPECT_EQ(rows, QStringList({"101", "103"}));
    EXPECT_FALSE(cut);
    EXPECT_EQ(view.GetListCtrl().PasteSourcePath(), QStringLiteral("/data/2016.qkd"));
}

} // namespace
