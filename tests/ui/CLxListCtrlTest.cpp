/*
 * Drives the list control and its helpers through a small recording subclass, so that commands,
 * keys, menus, clipboard, search, check boxes, icons and printing can be checked without real
 * documents. Commands reach a list by key press, context menu or direct command routing, and the
 * tests expect the same enabling rule to hold on these routes. Dialogs, menus and message boxes
 * are answered by a script that must be told its answers before the action that opens them. Copied
 * rows travel through the clipboard as text under a numbered format, which the parsing and
 * source-file tests also examine directly. The fixtures empty the shared clipboard before each
 * list test and give each search test its own window caption, because the search history is stored
 * by caption.
 */
#include "core/CRegistryKey.h"
#include "core/DatabaseAccess.h"
#include "core/SystemFolders.h"
#include "core/SystemHelpers.h"
#include "platform/fw/App.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/Resources.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/common/UiTestHelpers.h"
#include "ui/CLxDlg.h"
#include "ui/CLxListCtrl.h"
#include "ui/CalculatorDialog.h"
#include "ui/ClipboardRows.h"
#include "ui/ListFindDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using uitest::PressKey;

// A list whose handlers do no work but append a word to calls, so a test can tell which commands
// ran and in what order. The constructor arguments and public fields stand in for what a real
// subclass would decide: clipboard format, data file, refused commands and print key.
class TestList : public CLxListCtrl {
public:
    explicit TestList(int format = 512, const QString& path = QString(), QWidget* parent = nullptr)
        : CLxListCtrl(parent)
        , m_format(format)
        , m_path(path)
    {
        // Init runs after m_format and m_path are set, and virtual calls made from it resolve to
        // this class at the deepest. A subclass whose own overrides matter to Init has to call it
        // again, as IconList does below.
        Init();
    }

    int GetClipboardFormat() const override { return m_format; }
    QString GetDataFilePath() const override { return m_path; }
    // A test lists the commands to refuse in vetoed. With the set empty this hook allows
    // everything, so only the base class rule decides.
    bool AllowCommand(int id) const override { return !vetoed.contains(id); }
    // Column 2 differs from the others so that a test can see the format arrive in the model:
    // index 2 reads back as right-aligned, index 1 as left-aligned.
    int GetColumnFormat(int column) const override { return column == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT; }
    bool ProvidePrintKey(int& key, QString& title) const override
    {
        // Without ownPrintKey the base class searches for a key itself, which lets one list object
        // show both sources of the print key.
        if (!ownPrintKey) {
            return CLxListCtrl::ProvidePrintKey(key, title);
        }
        key = 9002;
        title = QStringLiteral("凭证列表");
        return true;
    }

    void OnNew() override { calls << "new"; }
    void OnOpen() override { calls << "open"; }
    void OnModify() override { calls << "modify"; }
    void OnDelete() override { calls << "delete"; }
    void OnBack() override { calls << "back"; }
    void OnForward() override { calls << "forward"; }
    void OnCalculator() override { calls << "calculator"; }
    void OnPaste() override
    {
        calls << "paste";
        // The word is recorded before the clipboard is read, so calls shows that the command ran
        // even if no rows came back. pastedCount starts at -1 to keep "never pasted" apart from a
        // paste that found 0 rows.
        pastedCount = PasteItems(pasted, pastedCut);
    }

    QSet<int> vetoed;
    bool ownPrintKey = false;
    QStringList calls;
    QStringList pasted;
    bool pastedCut = false;
    int pastedCount = -1;

private:
    int m_format;
    QString m_path;
};

// Three columns (code, name, address) and the given rows.
void Fill(CLxListCtrl& list, const QList<QStringList>& rows)
{
    // The widths matter to the mouse tests: the columns span 0 to 80, 80 to 180 and 180 to 300, so
    // x 190 falls in the third and x 400 lies beyond them all.
    list.SetColumns({80, 100, 120}, {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("地址")});
    for (const QStringList& row : rows) {
        list.AddRow(row);
    }
}

// The search tests rely on this content and order. The surname 李 occurs in rows 1 and 3, while 王
// occurs in row 2 only. The pinyin initials are ZS, LS, WW and LL, so L fits two rows and LL just
// the last.
const QList<QStringList> kPeople = {
    {"101", "张三", "北京"},
    {"102", "李四", "上海"},
    {"103", "王五", "天津"},
    {"104", "李六", "重庆"},
};

QByteArray ClipboardBytes(int format)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The format number is part of the MIME type, for example application/x-lx-519. An absent
    // format and empty content both give an empty array, so tests that must tell absence ask
    // IsClipboardFormatAvailable instead.
    return data ? data->data(QStringLiteral("application/x-lx-%1").arg(format)) : QByteArray();
}

// Answers the find dialog with a text; reports its note and its history.
std::function<void(QDialog&)> AnswerFind(const QString& text, QString* note = nullptr, QStringList* history = nullptr)
{
    // Captured by value because the function runs after AnswerFind has returned. Only the pointers
    // are copied: the note and history variables belong to the caller and must outlive the dialog.
    return [=](QDialog& dialog) {
        auto* combo = qobject_cast<QComboBox*>(fw::FindControl(&dialog, IDC_FIND_TEXT));
        auto* label = qobject_cast<QLabel*>(fw::FindControl(&dialog, IDC_FIND_NOTE));
        auto* ok = qobject_cast<QPushButton*>(fw::FindControl(&dialog, fw::IDOK));
        // A failed ASSERT returns from this function only, before OK is clicked, so the calling
        // test carries on after it.
        ASSERT_TRUE(combo && label && ok);
        if (note) {
            *note = label->text();
        }
        if (history) {
            // Entries are appended, not replaced. A caller that reuses the same list for a second
            // dialog has to clear it first.
            for (int i = 0; i < combo->count(); ++i) {
                history->append(combo->itemText(i));
            }
        }
        combo->setEditText(text);
        // The click comes last because it may close the dialog; the note and the history have to
        // be read before that.
        ok->click();
    };
}

class ListCtrl : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources();
        // The clipboard outlives a single test. Rows left by an earlier one would enable Paste
        // where a test expects it to be disabled.
        EmptyClipboard();
    }
};

// Empty list, rows without a selection, one row selected, two rows selected.
enum class Sel { Empty, None, One, Many };

// Crosses both selection modes with the four selection states and compares three answers for each
// command: the list's own rule, the routed query and the greying in the context menu.
TEST_F(ListCtrl, CommandsEnableAsTheSelectionAllows)
{
    const QList<int> commands = {ID_ITEM_NEW, ID_ITEM_OPEN, ID_ITEM_MODIFY, ID_ITEM_DELETE, fw::ID_EDIT_CUT,
                                 fw::ID_EDIT_COPY, fw::ID_EDIT_PASTE, fw::ID_EDIT_SELECT_ALL, ID_INVERT_SELECTION,
                                 fw::ID_EDIT_FIND, fw::ID_EDIT_REPEAT, fw::ID_HELP, ID_CALCULATOR, fw::ID_FILE_PRINT,
                                 fw::ID_FILE_PAGE_SETUP, fw::ID_FILE_PRINT_SETUP, ID_VIEW_LARGE_ICONS,
                                 ID_VIEW_SMALL_ICONS, ID_VIEW_LIST, ID_VIEW_DETAILS};
    // The expected rule, written out independently of the list. Example: with rows present, none
    // selected and multiple selection allowed, Select All and Find are expected on, while Open and
    // Copy are off.
    auto expected = [](int id, Sel sel, bool single) {
        const bool rows = sel != Sel::Empty;
        const bool selected = sel == Sel::One || sel == Sel::Many;
        switch (id) {
        case ID_ITEM_OPEN:
        case ID_ITEM_MODIFY:
        case ID_ITEM_DELETE:
        case fw::ID_EDIT_CUT:
        case fw::ID_EDIT_COPY: return selected;
        case fw::ID_EDIT_SELECT_ALL:
        // Both commands can leave several rows selected, so they are expected off in single
        // selection mode even when the list has rows.
        case ID_INVERT_SELECTION: return rows && !single;
        case fw::ID_EDIT_FIND: return rows;
        case fw::ID_EDIT_REPEAT:       // no search text yet
        case fw::ID_EDIT_PASTE:        // nothing on the clipboard
        case fw::ID_FILE_PRINT:        // no print key
        case fw::ID_FILE_PAGE_SETUP: return false;
        default: return true;
        }
    };
    for (bool single : {false, true}) {
        for (Sel sel : {Sel::Empty, Sel::None, Sel::One, Sel::Many}) {
            // Two selected rows cannot be set up in single selection mode, so this combination is
            // left out.
            if (single && sel == Sel::Many) {
                continue;
            }
            TestList list;
            list.SetSingleSelection(single);
            Fill(list, sel == Sel::Empty ? QList<QStringList>{} : kPeople);
            if (sel == Sel::One || sel == Sel::Many) {
                list.SetItemSelected(1, true);
            }
            if (sel == Sel::Many) {
                list.SetItemSelected(3, true);
            }
            // Collects the enabled commands in the order of the commands list. The comparison with
            // the menu below is order-sensitive, so commands must stay in menu order.
            QList<int> wanted;
            for (int id : commands) {
                const bool want = expected(id, sel, single);
                EXPECT_EQ(list.IsCommandEnabled(id), want) << id << " sel " << int(sel) << " single " << single;
                // Asks through the command routing as well, since menus and other callers may not
                // call the list directly.
                EXPECT_EQ(fw::QueryCommand(&list, id).enabled, want) << id;
                if (want) {
                    wanted.append(id);
                }
            }
            // Forward and Back have no entry in the context menu, so they are checked apart from
            // commands. Forward needs exactly one selected row; Back needs none.
            EXPECT_EQ(list.IsCommandEnabled(ID_GO_FORWARD), sel == Sel::One);
            EXPECT_TRUE(list.IsCommandEnabled(ID_GO_BACK));

            // The context menu greys exactly the disabled commands.
            lxtest::UiScript ui;
            // The answer has to be queued before OnContextMenu opens the menu. 0 stands in place
            // of a command id, so no list command is picked.
            ui.ExpectPopupMenu(0);
            list.OnContextMenu(QPoint(10, 10));
            ASSERT_EQ(ui.Transcript().size(), 1);
            EXPECT_EQ(ui.Transcript().at(0).enabledCommands, wanted) << "sel " << int(sel);
        }
    }
}

TEST_F(ListCtrl, ContextMenuHoldsTheListCommandsInOrder)
{
    TestList list;
    Fill(list, kPeople);
    lxtest::UiScript ui;
    ui.ExpectPopupMenu(0);
    list.OnContextMenu(QPoint(10, 10));
    ASSERT_EQ(ui.Transcript().size(), 1);
    // The transcript joins the entries with a bar and puts a tab before each shortcut. The
    // shortcuts shown here are text only; KeyMapSendsEnabledCommandsOnly checks what keys really
    // do.
    EXPECT_EQ(ui.Transcript().at(0).text,
              QStringLiteral("新增(&N)...\tCtrl+N|打开(&O)...\tCtrl+O|修改(&S)...\tCtrl+M|删除(&R)\tDelete|"
                             "剪切(&T)\tCtrl+X|复制(&C)\tCtrl+C|粘贴(&P)\tCtrl+V|全选(&A)\tCtrl+A|"
                             "反向选择(&V)\tCtrl+R|查找(&F)\tCtrl+F|查找下一个(&E)\tF3|帮助(&H)\tF1|"
                             "计算器(&B)\tF12|打印 ...\tCtrl+P|打印页面设置 ...|打印机设置 ...|"
                             "大图标(&G)|小图标(&M)|列表(&L)|详细资料(&D)"));
}

TEST_F(ListCtrl, SubclassConditionsComeAfterTheBaseRule)
{
    TestList list;
    Fill(list, kPeople);
    list.SetItemSelected(0, true);
    // Row 0 is selected, so the base rule alone would allow Delete. The refusals below can
    // therefore come only from the veto, and Modify, which is not vetoed, stays enabled.
    list.vetoed = {ID_ITEM_DELETE, ID_ITEM_NEW, ID_CALCULATOR};
    EXPECT_FALSE(list.IsCommandEnabled(ID_ITEM_DELETE));
    EXPECT_FALSE(list.IsCommandEnabled(ID_ITEM_NEW));
    EXPECT_TRUE(list.IsCommandEnabled(ID_ITEM_MODIFY));
    EXPECT_FALSE(fw::ExecuteCommand(&list, ID_ITEM_DELETE));
    // The same two commands by key: the key map has to ask the full rule, veto included, or calls
    // would hold entries here.
    PressKey(list.CurrentView(), Qt::Key_Delete);
    PressKey(list.CurrentView(), Qt::Key_N, QString(), Qt::ControlModifier);
    EXPECT_TRUE(list.calls.isEmpty());
    // The calculator key works whatever the rule says.
    PressKey(list.CurrentView(), Qt::Key_F12);
    EXPECT_EQ(list.calls, QStringList{"calculator"});
}

TEST_F(ListCtrl, KeyMapSendsEnabledCommandsOnly)
{
    TestList list(519, QStringLiteral("/data/a/2016.qkd"));
    Fill(list, kPeople);
    QWidget* view = list.CurrentView();

    // Nothing selected: keys of commands that need a selection do nothing.
    for (int key : {Qt::Key_O, Qt::Key_M, Qt::Key_C, Qt::Key_X}) {
        PressKey(view, key, QString(), Qt::ControlModifier);
    }
    PressKey(view, Qt::Key_Delete);
    // Forward is disabled with no row selected, so Right is not taken as a command and the view
    // handles it as an ordinary cursor key.
    PressKey(view, Qt::Key_Right);
    EXPECT_EQ(list.calls, QStringList{});
    EXPECT_FALSE(IsClipboardFormatAvailable(519));

    // Right moved the focus to the first row and selected it.
    for (int i = 0; i < list.GetItemCount(); ++i) {
        // Leaves row 1 as the only selected row, whatever the Right key selected, since the
        // commands below need a known selection.
        list.SetItemSelected(i, i == 1);
    }
    list.SetFocusedItem(1);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const char* call;
    };
    const Case cases[] = {
        {Qt::Key_N, Qt::ControlModifier, "new"},
        {Qt::Key_O, Qt::ControlModifier, "open"},
        {Qt::Key_M, Qt::ControlModifier, "modify"},
        {Qt::Key_Delete, Qt::NoModifier, "delete"},
        {Qt::Key_Left, Qt::NoModifier, "back"},
        {Qt::Key_F12, Qt::NoModifier, "calculator"},
    };
    for (const Case& c : cases) {
        // Cleared for every case so that the comparison proves one key gives one call, not merely
        // that the expected word is among several.
        list.calls.clear();
        PressKey(view, c.key, QString(), c.mods);
        EXPECT_EQ(list.calls, QStringList{QString::fromLatin1(c.call)}) << c.key;
    }

    // Ctrl+Home copies, Shift+Delete cuts, Shift+Home pastes.
    list.calls.clear();
    PressKey(view, Qt::Key_Home, QString(), Qt::ControlModifier);
    // The text is the copy word joined directly to the data file path, a line end, then the first
    // column of each selected row with a line end. Row 1 therefore gives 102 alone, without its
    // name or address.
    EXPECT_EQ(ClipboardBytes(519), QByteArray("复制/data/a/2016.qkd\n102\n"));
    PressKey(view, Qt::Key_Delete, QString(), Qt::ShiftModifier);
    EXPECT_EQ(ClipboardBytes(519), QByteArray("剪切/data/a/2016.qkd\n102\n"));
    PressKey(view, Qt::Key_Home, QString(), Qt::ShiftModifier);
    EXPECT_EQ(list.calls, QStringList{"paste"});
    // The clipboard holds the cut made just before, so this paste also shows that a cut can be
    // pasted back into the list it came from.
    EXPECT_EQ(list.pasted, QStringList{"102"});

    // Ctrl+C copies the rows, never the view's own cell text.
    list.SetItemSelected(3, true);
    PressKey(view, Qt::Key_C, QString(), Qt::ControlModifier);
    // Rows 1 and 3 are selected now, and they are written in row order. The plain text format
    // carries the same bytes, which would not be so if the view had handled Ctrl+C itself.
    EXPECT_EQ(ClipboardBytes(519), QByteArray("复制/data/a/2016.qkd\n102\n104\n"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("复制/data/a/2016.qkd\n102\n104\n"));

    // Forward needs exactly one selected row; Right still moves the focus.
    list.calls.clear();
    PressKey(view, Qt::Key_Right);
    EXPECT_TRUE(list.calls.isEmpty());

    // Ctrl+A and Ctrl+R select all and invert.
    PressKey(view, Qt::Key_A, QString(), Qt::ControlModifier);
    EXPECT_EQ(list.GetSelectedCount(), 4);
    // With row 0 taken out, rows 1 to 3 remain selected, so inverting must leave row 0 alone. Had
    // the key not worked, the selection would still be three rows.
    list.SetItemSelected(0, false);
    PressKey(view, Qt::Key_R, QString(), Qt::ControlModifier);
    QList<int> selected;
    list.GetSelectedItems(selected);
    EXPECT_EQ(selected, QList<int>{0});
}

TEST_F(ListCtrl, EnterAndDoubleClickOpenOutsideDialogs)
{
    QWidget window;
    // The list is a child of the window, which deletes it when the test ends.
    auto* list = new TestList(512, QString(), &window);
    Fill(*list, kPeople);
    PressKey(list->CurrentView(), Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    EXPECT_EQ(list->calls, QStringList{"open"});

    QDialog dialog;
    auto* inDialog = new TestList(512, QString(), &dialog);
    Fill(*inDialog, kPeople);
    PressKey(inDialog->CurrentView(), Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    // Inside a dialog Enter belongs to the dialog, so the list must not turn it into Open.
    EXPECT_TRUE(inDialog->calls.isEmpty());
}

// Follows one copy through three lists: back into its source, into a list with the same format but
// another file, and into a list with another format. The format number decides whether Paste is
// possible; the path only tells where the rows came from.
TEST_F(ListCtrl, CopyThenPasteGivesTheRowsTextByteForByte)
{
    TestList source(519, QStringLiteral("D:/a/2016.qkd"));
    Fill(source, kPeople);
    source.SetItemSelected(0, true);
    source.SetItemSelected(2, true);
    // The fixture emptied the clipboard, so Paste has to be off until the copy below has run.
    EXPECT_FALSE(source.IsCommandEnabled(fw::ID_EDIT_PASTE));
    ASSERT_TRUE(fw::ExecuteCommand(&source, fw::ID_EDIT_COPY));

    const QByteArray expected("复制D:/a/2016.qkd\n101\n103\n");
    EXPECT_EQ(ClipboardBytes(519), expected);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), expected);

    // Within the same list: the source is the list's own file.
    ASSERT_TRUE(source.IsCommandEnabled(fw::ID_EDIT_PASTE));
    ASSERT_TRUE(fw::ExecuteCommand(&source, fw::ID_EDIT_PASTE));
    EXPECT_EQ(source.pastedCount, 2);
    EXPECT_EQ(source.pasted, (QStringList{"101", "103"}));
    EXPECT_FALSE(source.pastedCut);
    EXPECT_EQ(source.PasteSourcePath(), source.DataFilePath());

    // Into a list of the same kind on another year file: the copy stays on
    // the clipboard and names the source file.
    TestList other(519, QStringLiteral("D:/b/2017.qkd"));
    Fill(other, {});
    ASSERT_TRUE(fw::ExecuteCommand(&other, fw::ID_EDIT_PASTE));
    EXPECT_EQ(other.pasted, (QStringList{"101", "103"}));
    EXPECT_EQ(other.PasteSourcePath(), QStringLiteral("D:/a/2016.qkd"));
    EXPECT_NE(other.PasteSourcePath(), other.DataFilePath());
    // A copy survives being pasted, unlike a cut, so the same rows can go into any number of
    // lists.
    EXPECT_EQ(ClipboardBytes(519), expected);

    // A list of another kind finds nothing to paste.
    TestList foreign(512, QStringLiteral("D:/a/2016.qkd"));
    // The path is the same as the source's, but format 512 is not on the clipboard, and that alone
    // keeps Paste disabled.
    EXPECT_FALSE(foreign.IsCommandEnabled(fw::ID_EDIT_PASTE));
    QStringList rows{"stale"};
    bool cut = true;
    // Calling PasteItems directly goes past the disabled command. It must clear the stale row and
    // return 0, so a caller cannot mistake old content for pasted rows.
    EXPECT_EQ(foreign.PasteItems(rows, cut), 0);
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(ListCtrl, CutRowsArePastedOnce)
{
    TestList source(523, QStringLiteral("/data/单位甲/2016.qkd"));
    Fill(source, kPeople);
    source.SetItemSelected(3, true);
    ASSERT_TRUE(fw::ExecuteCommand(&source, fw::ID_EDIT_CUT));
    EXPECT_EQ(ClipboardBytes(523), QByteArray("剪切/data/单位甲/2016.qkd\n104\n"));
    EXPECT_EQ(source.GetItemCount(), 4) << "a cut removes nothing from the list";

    TestList target(523, QStringLiteral("/data/单位乙/2016.qkd"));
    ASSERT_TRUE(fw::ExecuteCommand(&target, fw::ID_EDIT_PASTE));
    // The target learns that the rows were cut, which is what tells it to treat them as moved.
    // Neither the cut nor the paste removes them from the source list.
    EXPECT_TRUE(target.pastedCut);
    EXPECT_EQ(target.pasted, QStringList{"104"});
    // The first paste of a cut uses it up: the command turns off, a second attempt is refused, and
    // calls keeps a single entry.
    EXPECT_FALSE(target.IsCommandEnabled(fw::ID_EDIT_PASTE));
    EXPECT_FALSE(fw::ExecuteCommand(&target, fw::ID_EDIT_PASTE));
    EXPECT_EQ(target.calls, QStringList{"paste"});
}

TEST_F(ListCtrl, CopyWithoutSelectionLeavesTheClipboard)
{
    PutClipboardText(QStringLiteral("别的内容"), 1);
    TestList list(519, QStringLiteral("/d/2016.qkd"));
    Fill(list, kPeople);
    // Called directly, since the command would already be disabled without a selection. Copy
    // itself must leave the clipboard untouched, or another program's text would be lost.
    list.Copy();
    EXPECT_FALSE(IsClipboardFormatAvailable(519));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("别的内容"));
}

// The parser expects the copy or cut word, then a path up to the first line end, then rows that
// each finish with a line end. An empty row counts as a row, while a last piece without a line end
// is dropped: A, line end, unfinished gives the single row A.
TEST(ClipboardRows, ReadsOnlyWellFormedTexts)
{
    struct Case {
        const char* text;
        bool ok;
        bool cut;
        const char* path;
        QStringList rows;
    };
    // A path must have at least two characters, so ab is accepted and a is refused. In the refused
    // case the cut flag is still set, because the leading word is recognised before the path is
    // judged.
    const Case cases[] = {
        {"复制/a/2016.qkd\nA\nB\n", true, false, "/a/2016.qkd", {"A", "B"}},
        {"剪切/a/2016.qkd\nA\n\nB\n", true, true, "/a/2016.qkd", {"A", "", "B"}},
        {"复制/a/2016.qkd\nA\nunfinished", true, false, "/a/2016.qkd", {"A"}},
        {"复制ab\n", true, false, "ab", {}},
        {"剪切a\nA\n", false, true, "", {}},         // path of one character
        {"复制\nA\n", false, false, "", {}},
        {"复制/a/2016.qkd", false, false, "", {}},   // no line end
    };
    for (const Case& c : cases) {
        QStringList rows{"old"};
        // Starts as the opposite of the expected value, so the check passes only if the parser
        // really wrote the flag.
        bool cut = !c.cut;
        QString path;
        EXPECT_EQ(ParseClipboardRows(QString::fromUtf8(c.text), rows, cut, path), c.ok) << c.text;
        EXPECT_EQ(cut, c.cut) << c.text;
        EXPECT_EQ(path, QString::fromUtf8(c.path)) << c.text;
        EXPECT_EQ(rows, c.rows) << c.text;
    }
    // Without the copy or cut word the flag is left as it was.
    for (const char* text : {"拷贝/a/2016.qkd\nA\n", ""}) {
        // Both starting values are tried, since one alone could not tell "left as it was" from
        // "set to that value".
        for (bool flag : {false, true}) {
            QStringList rows{"old"};
            bool cut = flag;
            QString path;
            EXPECT_FALSE(ParseClipboardRows(QString::fromUtf8(text), rows, cut, path)) << text;
            EXPECT_EQ(cut, flag);
            EXPECT_TRUE(rows.isEmpty());
        }
    }
    EXPECT_EQ(BuildClipboardRows(false, QStringLiteral("/d/x.qkd"), {"单位A", "2016"}),
              QStringLiteral("复制/d/x.qkd\n单位A\n2016\n"));
}

TEST(ClipboardRows, PasteSourceOpensOnlyWhenItIsAYearFileThePathChecksAccept)
{
    // Year files lie below the data root (the default data folder here).
    const QString dir = DefaultDataFolder() + QStringLiteral("/paste-source");
    QDir().mkpath(dir);
    // Creates an empty file and returns its path. Since empty files are accepted below, the check
    // judges the name, the kind of entry and the place, not the content.
    auto touch = [&](const QString& name) {
        QFile f(dir + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    };
    const QString own = touch(QStringLiteral("2016.qkd"));
    const QString previous = touch(QStringLiteral("2015.qkd"));
    touch(QStringLiteral("notes.qkd"));
    touch(QStringLiteral("1989.qkd"));
    touch(QStringLiteral("2015.txt"));
    touch(QStringLiteral("20a5.qkd"));
    // A folder whose name would pass as a year file, so the check has to look at what the entry is
    // and not just at its name.
    QDir(dir).mkdir(QStringLiteral("2014.qkd"));
    const QString outside = lxtest::MakeTempDir(QStringLiteral("paste-outside")) + QStringLiteral("/2011.qkd");
    {
        QFile f(outside);
        f.open(QIODevice::WriteOnly);
    }
    // The link's own name and folder would pass. Only resolving it to its target shows that the
    // file lies outside the data root.
    QFile::link(outside, dir + QStringLiteral("/2012.qkd"));
    struct Case {
        QString source;
        QString own;
        bool ok;
    };
    // Four digits are not enough for a name, as 1989 is refused while 2015 and 2016 pass. Detours
    // such as /./ or /../ are accepted when they end inside the data root, and an empty own path
    // does not change the result for a good or an outside source.
    const Case cases[] = {
        {own, own, true},
        {dir + QStringLiteral("/./2016.qkd"), own, true},
        {previous, own, true},
        {previous, QString(), true},
        {dir + QStringLiteral("/2013.qkd"), own, false},   // missing
        {dir + QStringLiteral("/notes.qkd"), own, false},
        {dir + QStringLiteral("/1989.qkd"), own, false},
        {dir + QStringLiteral("/20a5.qkd"), own, false},
        {dir + QStringLiteral("/2015.txt"), own, false},   // another kind of file
        {dir + QStringLiteral("/2014.qkd"), own, false},   // a folder
        {QStringLiteral("2015.qkd"), own, false},          // relative
        {dir + QStringLiteral("/2015.qkd|x"), own, false},
        {QString(), own, false},
        {outside, own, false},                              // a year file outside the data root
        {outside, QString(), false},
        {dir + QStringLiteral("/2012.qkd"), own, false},   // a link inside to the one outside
        {dir + QStringLiteral("/../paste-source/2015.qkd"), own, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOpenablePasteSource(c.source, c.own), c.ok) << c.source.toStdString();
    }

    // The list asks the same of the path its last paste read.
    TestList list(524, own);
    // Puts the text on the clipboard by hand under the list's format, which lets the test choose a
    // source path no list here would write.
    PutClipboardText(QStringLiteral("复制") + previous + QStringLiteral("\n101\n"), 524);
    QStringList rows;
    bool cut = false;
    ASSERT_EQ(list.PasteItems(rows, cut), 1);
    EXPECT_TRUE(list.CanOpenPasteSource());
    PutClipboardText(QStringLiteral("复制/etc/passwd\n101\n"), 524);
    // The rows are delivered whatever path comes with them. Code that wants to open the source
    // file must ask CanOpenPasteSource separately after the paste.
    ASSERT_EQ(list.PasteItems(rows, cut), 1);
    EXPECT_EQ(list.PasteSourcePath(), QStringLiteral("/etc/passwd"));
    EXPECT_FALSE(list.CanOpenPasteSource());
}

// The year file pasted rows are read from: the list's own under any
// spelling, another year file opened for reading only, and nothing, the
// user told why, for a path refused or missing.
TEST(ClipboardRows, PasteRowsAreReadFromTheOwnFileOrAnotherOpenedForReading)
{
    const QString dir = DefaultDataFolder() + QStringLiteral("/paste-database");
    QDir().mkpath(dir);
    CDaoDatabase own;
    ASSERT_TRUE(CreateDatabase(&own, dir + QStringLiteral("/2016.qkd")));
    {
        CDaoDatabase made;
        ASSERT_TRUE(CreateDatabase(&made, dir + QStringLiteral("/2015.qkd")));
    }
    // Never opened. It stands for a list without a year file, which may still read pasted rows
    // from another file.
    CDaoDatabase closed;
    const struct {
        QString source;
        CDaoDatabase* own;
        int gives;   // 0 nothing, 1 the own file, 2 the other opened
        const char* told;
    } cases[] = {
        {dir + QStringLiteral("/2016.qkd"), &own, 1, ""},
        {dir + QStringLiteral("/./2016.qkd"), &own, 1, ""},
        {dir + QStringLiteral("/2015.qkd"), &own, 2, ""},
        {dir + QStringLiteral("/2015.qkd"), &closed, 2, ""},
        {dir + QStringLiteral("/2014.qkd"), &own, 0, "该文件已不存在或不能读取。"},
        {QStringLiteral("/etc/passwd"), &own, 0, "只能从数据文件根目录"},
        // No path is no file, not the closed list's own.
        {QString(), &closed, 0, "粘贴的内容未注明其数据文件。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        lxtest::UiScript ui;
        if (c.gives == 0) {
            // A message is expected only where nothing is returned. In the other cases none is
            // queued, as a usable source should bring up no box.
            ui.ExpectMessage(fw::IDOK);
        }
        CDaoDatabase opened;
        CDaoDatabase* source = PasteSourceDatabase(c.source, c.own, opened);
        // Compares identity, not content. The result is either the caller's own database or the
        // caller's opened object, so no ownership passes and opened must live as long as the
        // result is used.
        EXPECT_EQ(source, c.gives == 0 ? nullptr : c.gives == 1 ? c.own : &opened);
        if (c.gives == 2) {
            EXPECT_TRUE(opened.IsOpen());
            // The other year's file must be open without write access, so that reading pasted rows
            // cannot change it.
            EXPECT_FALSE(opened.CanUpdate());
        }
        if (c.gives == 0) {
            ASSERT_EQ(ui.Messages().size(), 1);
            EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("打开源数据库：") + c.source + QStringLiteral(" 失败！")))
                << ui.Messages()[0].toStdString();
            EXPECT_TRUE(ui.Messages()[0].contains(QString::fromUtf8(c.told))) << ui.Messages()[0].toStdString();
            EXPECT_EQ(ui.Transcript().last().icon, fw::MB_ICONERROR);
        }
    }
}

// Places a filled list in a visible, titled window for the search tests. The caption doubles as
// the name under which the find dialog stores its history, and the window deletes the list.
class ListFind : public ListCtrl {
protected:
    void SetUp() override
    {
        ListCtrl::SetUp();
        window.setWindowTitle(name);
        window.resize(500, 300);
        auto* layout = new QVBoxLayout(&window);
        list = new TestList(512, QString(), &window);
        layout->addWidget(list);
        Fill(*list, kPeople);
        window.show();
        // Lets the show and layout events run, since the mouse tests turn viewport positions into
        // global ones and need the final geometry.
        QApplication::processEvents();
    }

    QStringList History() const { return ListFindDialog::LoadHistory(name); }

    // Contains the running test's name, so each test reads and writes its own history. A shared
    // caption would let one test's texts appear in another's dialog.
    QString name = QStringLiteral("查找测试%1").arg(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QWidget window;
    TestList* list = nullptr;
};

TEST_F(ListFind, FindsTheNextRowAndWrapsRound)
{
    lxtest::UiScript ui;
    QString note;
    // The note counts columns from 1, so column 2 is index 1, the name column, which is searched
    // when no column was chosen. From there the matches for 李 are rows 1 and 3, and the next F3
    // returns to row 1.
    ui.ExpectDialog(IDD_LIST_FIND, AnswerFind(QStringLiteral("李"), &note));
    EXPECT_TRUE(fw::ExecuteCommand(list, fw::ID_EDIT_FIND));
    EXPECT_EQ(note, QStringLiteral("注：在第 2 栏中查找"));
    EXPECT_EQ(list->SearchText(), QStringLiteral("李"));
    EXPECT_FALSE(list->IsPinyinSearch());
    QList<int> selected;
    list->GetSelectedItems(selected);
    EXPECT_EQ(selected, QList<int>{1});
    EXPECT_EQ(list->GetFocusedItem(), 1);

    // F3 goes on from the match; after the last match it wraps round and
    // checks the current match last.
    PressKey(list->CurrentView(), Qt::Key_F3);
    list->GetSelectedItems(selected);
    EXPECT_EQ(selected, QList<int>{3});
    PressKey(list->CurrentView(), Qt::Key_F3);
    list->GetSelectedItems(selected);
    EXPECT_EQ(selected, QList<int>{1});

    // The search text was remembered for this list.
    EXPECT_EQ(History(), QStringList{QStringLiteral("李")});
    EXPECT_TRUE(ui.Done());
}

TEST_F(ListFind, OnlyMatchIsFoundAgainAndAMissReportsItself)
{
    lxtest::UiScript ui;
    list->SetItemSelected(2, true);
    ui.ExpectDialog(IDD_LIST_FIND, AnswerFind(QStringLiteral("王")));
    fw::ExecuteCommand(list, fw::ID_EDIT_FIND);
    EXPECT_EQ(list->CurrentMatch(), 2) << "the current match is visited last";
    EXPECT_TRUE(list->IsItemSelected(2));

    // Queued in the order they appear: first the find dialog, then the message that reports the
    // miss.
    ui.ExpectDialog(IDD_LIST_FIND, AnswerFind(QStringLiteral("赵")))
        .ExpectMessage(QStringLiteral("没有查找到含 “赵”的项！"), fw::IDOK);
    fw::ExecuteCommand(list, fw::ID_EDIT_FIND);
    EXPECT_TRUE(list->IsItemSelected(2)) << "a miss leaves the selection alone";
    EXPECT_EQ(ui.Transcript().last().buttons, QList<int>{fw::IDOK});
}

TEST_F(ListFind, HistoryIsOfferedAndKeepsItsLimit)
{
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_LIST_FIND, AnswerFind(QStringLiteral("张")));
    fw::ExecuteCommand(list, fw::ID_EDIT_FIND);
    // Known again, whatever the case: not stored twice.
    QStringList offered;
    ui.ExpectDialog(IDD_LIST_FIND, AnswerFind(QStringLiteral("李"), nullptr, &offered));
    fw::ExecuteCommand(list, fw::ID_EDIT_FIND);
    EXPECT_EQ(offered, QStringList{QStringLiteral("张")});
    list->SetItemSelected(0, true);
    ui.ExpectDialog(IDD_LIST_FIND, AnswerFind(QStringLiteral("张")));
    fw::ExecuteCommand(list, fw::ID_EDIT_FIND);
    // The first text keeps its place when used again; the history is in order of first use, not of
    // latest use.
    EXPECT_EQ(History(), (QStringList{QStringLiteral("张"), QStringLiteral("李")}));

    // Fifty texts are kept as values 1 to 50; the 51st is used, not kept.
    for (int i = 3; i <= ListFindDialog::kHistoryLimit; ++i) {
        ListFindDialog::SaveHistory(name, QStringLiteral("词%1").arg(i));
    }
    ASSERT_EQ(History().size(), 50);
    offered.clear();
    ui.ExpectDialog(IDD_LIST_FIND, AnswerFind(QStringLiteral("王五"), nullptr, &offered));
    fw::ExecuteCommand(list, fw::ID_EDIT_FIND);
    EXPECT_EQ(offered.size(), 50);
    EXPECT_TRUE(list->IsItemSelected(2)) << "the 51st text is still searched";
    const QStringList history = History();
    EXPECT_EQ(history.size(), 50);
    EXPECT_FALSE(history.contains(QStringLiteral("王五")));
    CRegistryKey key;
    QString value;
    EXPECT_TRUE(key.ReadString(RegistryRoot::CurrentUser, ListFindDialog::HistoryKey(name), QStringLiteral("50"), value));
    EXPECT_EQ(value, QStringLiteral("词50"));
}

TEST_F(ListFind, EmptyTextKeepsTheDialogOpenAndCancelKeepsNoSearch)
{
    lxtest::UiScript ui;
    bool stayedOpen = false;
    // Clicks OK with no text, notes whether the dialog is still visible, and only then rejects it.
    // Without the reject the dialog would stay open and the command would not return.
    ui.ExpectDialog(IDD_LIST_FIND, [&](QDialog& dialog) {
        auto* ok = qobject_cast<QPushButton*>(fw::FindControl(&dialog, fw::IDOK));
        ok->click();
        stayedOpen = dialog.isVisible();
        dialog.reject();
    });
    fw::ExecuteCommand(list, fw::ID_EDIT_FIND);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(list->SearchText().isEmpty());
    EXPECT_FALSE(list->IsCommandEnabled(fw::ID_EDIT_REPEAT));
    EXPECT_TRUE(History().isEmpty());
}

TEST_F(ListFind, ContextMenuSearchesTheColumnUnderTheMouseAndKeysTheLastOne)
{
    lxtest::UiScript ui;
    QAbstractItemView* view = list->CurrentView();
    // Columns 80, 100 and 120 wide: x 190 lies in the third.
    const QPoint inThird = view->viewport()->mapToGlobal(QPoint(190, 5));
    QString note;
    ui.ExpectPopupMenu(fw::ID_EDIT_FIND).ExpectDialog(IDD_LIST_FIND, AnswerFind(QStringLiteral("天"), &note));
    list->OnContextMenu(inThird);
    EXPECT_EQ(note, QStringLiteral("注：在第 3 栏中查找"));
    EXPECT_EQ(list->SearchColumn(), 2);
    EXPECT_TRUE(list->IsItemSelected(2));

    // Ctrl+F from the keyboard keeps the column used last.
    ui.ExpectDialog(IDD_LIST_FIND, AnswerFind(QStringLiteral("海"), &note));
    // A key press has no mouse position to pick a column from, so index 2 stays in use. 海 occurs
    // in 上海, row 1, above the previous match in row 2, which means this search also wraps.
    PressKey(view, Qt::Key_F, QString(), Qt::ControlModifier);
    EXPECT_EQ(note, QStringLiteral("注：在第 3 栏中查找"));
    EXPECT_TRUE(list->IsItemSelected(1));

    // Right of every column: the first column.
    ui.ExpectPopupMenu(fw::ID_EDIT_FIND).ExpectDialog(IDD_LIST_FIND, AnswerFind(QStringLiteral("104"), &note));
    // The window is 500 wide and the columns end at 300, so x 400 is empty space inside the view.
    // The text 104 occurs in the first column only, and finding row 3 confirms the column.
    list->OnContextMenu(view->viewport()->mapToGlobal(QPoint(400, 5)));
    EXPECT_EQ(note, QStringLiteral("注：在第 1 栏中查找"));
    EXPECT_TRUE(list->IsItemSelected(3));
    EXPECT_TRUE(ui.Done());
}

TEST_F(ListFind, TypedLettersSearchThePinyinInitials)
{
    lxtest::UiScript ui;
    QWidget* view = list->CurrentView();
    // Typed letters are kept in upper case and compared with the initials of the names: Z fits 张三
    // (ZS) in row 0.
    PressKey(view, Qt::Key_Z, QStringLiteral("z"), Qt::NoModifier);
    EXPECT_EQ(list->SearchText(), QStringLiteral("Z"));
    EXPECT_TRUE(list->IsPinyinSearch());
    QList<int> selected;
    list->GetSelectedItems(selected);
    EXPECT_EQ(selected, QList<int>{0});

    // The second letter extends the search to ZL, which fits none of ZS, LS, WW and LL. The miss
    // is reported and row 0 stays selected.
    ui.ExpectMessage(QStringLiteral("没有查找到含 “ZL”的项！"), fw::IDOK);
    PressKey(view, Qt::Key_L, QStringLiteral("l"), Qt::NoModifier);
    list->GetSelectedItems(selected);
    EXPECT_EQ(selected, QList<int>{0});

    // Any other character ends the typed search; the next letter starts anew.
    PressKey(view, Qt::Key_1, QStringLiteral("1"), Qt::NoModifier);
    EXPECT_TRUE(list->SearchText().isEmpty());
    EXPECT_FALSE(list->IsCommandEnabled(fw::ID_EDIT_REPEAT));
    PressKey(view, Qt::Key_L, QStringLiteral("L"), Qt::ShiftModifier);
    list->GetSelectedItems(selected);
    EXPECT_EQ(selected, QList<int>{1});
    // L alone stopped at 李四 (LS) in row 1. Adding another L narrows it to LL, which only 李六 in row
    // 3 has.
    PressKey(view, Qt::Key_L, QStringLiteral("l"), Qt::NoModifier);
    EXPECT_EQ(list->SearchText(), QStringLiteral("LL"));
    list->GetSelectedItems(selected);
    EXPECT_EQ(selected, QList<int>{3});
    EXPECT_TRUE(ui.Done());
}

TEST_F(ListFind, HistoryBelongsToTheCaptionOfTheWindowHoldingTheList)
{
    EXPECT_EQ(ListFindDialog::HistoryKey(QStringLiteral("单位")), QStringLiteral("Software\\VaReder\\LxListCtrl\\单位"));
    QWidget untitled;
    auto* other = new TestList(512, QString(), &untitled);
    Fill(*other, kPeople);
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_LIST_FIND, AnswerFind(QStringLiteral("张三")));
    fw::ExecuteCommand(other, fw::ID_EDIT_FIND);
    // A window without a caption uses a fixed fallback name. That history is not tied to this
    // test, so only the presence of the text is checked, not the full content.
    EXPECT_TRUE(ListFindDialog::LoadHistory(QStringLiteral("Quorel列表框")).contains(QStringLiteral("张三")));
}

TEST_F(ListFind, CtrlClickOnASelectedRowRemovesIt)
{
    QAbstractItemView* view = list->CurrentView();
    // Sends press and release straight to the viewport. The release reports no button still held,
    // as a real one would.
    auto click = [&](int row, Qt::KeyboardModifiers mods) {
        const QPoint p = view->visualRect(list->Model()->index(row, 0)).center();
        const QPoint g = view->viewport()->mapToGlobal(p);
        QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(view->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, mods);
        QCoreApplication::sendEvent(view->viewport(), &release);
    };
    click(0, Qt::NoModifier);
    click(2, Qt::ControlModifier);
    QList<int> selected;
    list->GetSelectedItems(selected);
    EXPECT_EQ(selected, (QList<int>{0, 2}));
    // Row 0 is already selected, so Ctrl and click must remove it and leave row 2. A plain click
    // would have selected row 0 alone instead.
    click(0, Qt::ControlModifier);
    list->GetSelectedItems(selected);
    EXPECT_EQ(selected, QList<int>{2});
}

TEST_F(ListCtrl, RowsColumnsAndCheckBoxes)
{
    TestList list;
    Fill(list, {});
    // A row without any text is ignored. A row with too many texts loses the extra ones, and one
    // with too few reads empty in the columns left over.
    list.AddRow({});
    EXPECT_EQ(list.GetItemCount(), 0);
    list.AddRow({"101", "张三", "北京", "多余"});
    list.AddRow({"102"});
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 2), QStringLiteral("北京"));
    EXPECT_EQ(list.GetItemText(0, 3), QString()) << "no column for the fourth text";
    EXPECT_EQ(list.GetItemText(1, 1), QString());
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColumnWidth(1), 100);
    QStandardItemModel* model = list.Model();
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
    // The alignment value also carries vertical bits, so they are masked off before comparing.
    EXPECT_EQ(model->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(model->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

    // Every row starts unchecked; the box shows with the check-box style only.
    EXPECT_FALSE(list.GetCheck(0));
    list.SetCheck(0, true);
    EXPECT_TRUE(list.GetCheck(0));
    // The mark is already stored, yet the model shows no check state until the style is added.
    // Adding the style reveals the kept marks: row 0 checked, row 1 unchecked.
    EXPECT_FALSE(model->index(0, 0).data(Qt::CheckStateRole).isValid());
    list.AddExtendedStyle(CLxListCtrl::LVS_EX_CHECKBOXES | CLxListCtrl::LVS_EX_FULLROWSELECT);
    // The styles combine as bits: 0x04 for check boxes and 0x20 for full row selection give 0x24.
    EXPECT_EQ(list.GetExtendedStyle(), 0x24u);
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Changes the mark through the model, the way a view does, and GetCheck has to see it. The
    // list and the model must not hold separate marks.
    model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(list.GetCheck(1));
}

TEST_F(ListCtrl, ASubclassCanRefuseACheckMark)
{
    class GuardedList : public CLxListCtrl {
    public:
        // Asked before a mark changes; returning false keeps the old state. Row 1 is always
        // refused, and asked records row and new value, so ticking row 0 is noted as 0:1.
        bool OnCheckChanging(int item, bool checked) override
        {
            asked << QStringLiteral("%1:%2").arg(item).arg(checked);
            return item != 1;
        }
        QStringList asked;
    } list;
    list.SetColumns({100}, {QStringLiteral("权限")});
    list.AddExtendedStyle(CLxListCtrl::LVS_EX_CHECKBOXES);
    list.AddRow({QStringLiteral("甲")});
    list.AddRow({QStringLiteral("乙")});
    list.SetCheck(0, true);
    list.SetCheck(0, true);   // no change, no question
    QStandardItemModel* model = list.Model();
    EXPECT_FALSE(model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole));   // as a click does
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_EQ(list.asked, (QStringList{"0:1", "1:1"}));
}

// Space ticks or unticks the current row's box once, whichever of its
// cells is current; a refused change stays refused; with Ctrl it ticks
// nothing.
TEST_F(ListCtrl, SpaceTicksTheRowFromAnyOfItsCells)
{
    class GuardedList : public TestList {
    public:
        bool OnCheckChanging(int item, bool) override { return item != 1; }
    } list;
    Fill(list, {});
    list.AddRow({"101", "张三", "北京"});
    list.AddRow({"102", "李四", "上海"});
    list.AddExtendedStyle(CLxListCtrl::LVS_EX_CHECKBOXES | CLxListCtrl::LVS_EX_FULLROWSELECT);
    list.resize(400, 200);
    list.show();
    QAbstractItemView* view = list.CurrentView();
    const auto space = [view](Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Only the press is sent, directly to the view. A box toggled twice for one press would
        // end unchanged, which the first case would show.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, mods, QStringLiteral(" "));
        QApplication::sendEvent(view, &press);
    };
    const struct {
        int row;
        int column;
        Qt::KeyboardModifiers mods;
        bool checked;
    } cases[] = {
        {0, 0, Qt::NoModifier, true},     {0, 0, Qt::NoModifier, false}, {0, 1, Qt::NoModifier, true},
        {0, 2, Qt::NoModifier, false},    {0, 2, Qt::ControlModifier, false},
        {1, 2, Qt::NoModifier, false},   // the list refuses row 1
    };
    // The cases share one list and depend on their order. Row 0 goes on, off, on, off through its
    // different cells, then Ctrl with Space leaves it off; row 1 stays off because the list
    // refuses it.
    for (const auto& c : cases) {
        view->setCurrentIndex(view->model()->index(c.row, c.column));
        space(c.mods);
        EXPECT_EQ(list.GetCheck(c.row), c.checked) << c.row << "/" << c.column;
    }
}

TEST_F(ListCtrl, RowImagesComeFromTheIconResources)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkGreen);
    fw::RegisterIconResource(9501, QIcon(pixmap));
    class IconList : public TestList {
    public:
        // The base constructor's Init could not reach this GetIconIds, as the object was still a
        // TestList at that time. The second call loads the icons named here.
        IconList() { Init(); }
        void GetIconIds(QList<int>& ids) const override { ids << 9501 << 9502; }
    } list;
    // The test registers 9501 only, yet 9502 keeps its place in the count. If it were skipped,
    // later image numbers would point at the wrong icons. A row given no image has no decoration
    // at all, which differs from an empty icon.
    EXPECT_EQ(list.IconCount(), 2);
    Fill(list, {});
    list.AddRow({"101", "现金"}, 0);
    list.AddRow({"102", "银行存款"}, 1);
    list.AddRow({"103", "其他"});
    const QIcon first = list.Model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::darkGreen));
    EXPECT_TRUE(list.Model()->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull()) << "no icon of that number";
    EXPECT_FALSE(list.Model()->index(2, 0).data(Qt::DecorationRole).isValid());
}

TEST_F(ListCtrl, SelectingRowsByText)
{
    TestList list;
    Fill(list, {{"101"}, {"101"}, {"201"}, {"305"}});
    EXPECT_EQ(list.SelectItemByText(QStringLiteral("201"), false), 2);
    EXPECT_EQ(list.SelectItemByText(QStringLiteral("200"), false), -1);
    // With true, a missing text falls to the first row not below it: 200 selects 201 in row 2, and
    // 999, beyond them all, selects the last row. With false a missing text gives -1.
    EXPECT_EQ(list.SelectItemByText(QStringLiteral("200"), true), 2);
    EXPECT_EQ(list.SelectItemByText(QStringLiteral("999"), true), 3) << "past the end: the last row";
    QList<int> selected;
    list.GetSelectedItems(selected);
    EXPECT_EQ(selected, (QList<int>{2, 3})) << "other selections stay";
    EXPECT_EQ(list.GetFocusedItem(), 3);

    TestList second;
    Fill(second, {{"101"}, {"101"}, {"201"}});
    // Each text uses up one row. The single 101 takes row 0 and leaves its twin in row 1, the
    // first 201 takes row 2, the second 201 has no row left, and 999 matches none, so the count is
    // 2.
    EXPECT_EQ(second.SelectItemsByText({"101", "201", "201", "999"}), 2);
    second.GetSelectedItems(selected);
    EXPECT_EQ(selected, (QList<int>{0, 2})) << "each text matches once";
    EXPECT_EQ(GetFirstSelectedIndex(second), 0);

    // A text given twice matches two rows; rows found apart and together
    // are added to what was selected, the last one found has the focus.
    TestList third;
    Fill(third, {{"1"}, {"2"}, {"2"}, {"3"}, {"4"}, {"2"}, {"5"}});
    third.SetItemSelected(4, true);
    // 1 takes row 0, the two 2s take rows 1 and 2 but not row 5, and 5 takes row 6, which makes 4.
    // Row 4 was selected before and stays. The focus goes to the last match in row order, although
    // 1 comes last in the request.
    EXPECT_EQ(third.SelectItemsByText({"5", "2", "2", "1"}), 4);
    third.GetSelectedItems(selected);
    EXPECT_EQ(selected, (QList<int>{0, 1, 2, 4, 6}));
    EXPECT_EQ(third.GetFocusedItem(), 6);
    EXPECT_EQ(third.SelectItemsByText({"9"}), 0);
    EXPECT_EQ(third.GetFocusedItem(), 6) << "nothing found changes nothing";

    TestList empty;
    EXPECT_EQ(empty.SelectItemByText(QStringLiteral("1"), true), -1);
    EXPECT_EQ(GetFirstSelectedIndex(empty), -1);
}

TEST_F(ListCtrl, PrintKeyComesFromTheSubclassOrTheDialogHoldingTheList)
{
    CLxDlg dialog(810);
    dialog.setWindowTitle(QStringLiteral("操作员及其操作权限表"));
    // A plain widget stands between the list and the dialog, so the search for a print key has to
    // climb past the direct parent.
    auto* inDialog = new TestList(512, QStringLiteral("/d/2016.qkd"), new QWidget(&dialog));
    int key = 0;
    QString title;
    EXPECT_TRUE(inDialog->GetPrintKey(key, title));
    EXPECT_EQ(key, 810);
    EXPECT_EQ(title, QStringLiteral("操作员及其操作权限表"));
    EXPECT_TRUE(inDialog->IsCommandEnabled(fw::ID_FILE_PRINT));
    EXPECT_TRUE(inDialog->IsCommandEnabled(fw::ID_FILE_PAGE_SETUP));
    inDialog->ownPrintKey = true;
    EXPECT_TRUE(inDialog->GetPrintKey(key, title));
    EXPECT_EQ(key, 9002);
    EXPECT_EQ(title, QStringLiteral("凭证列表"));

    // Without a data file, or outside a dialog, nothing prints.
    TestList noFile(512, QString(), &dialog);
    // A subclass key does not replace the data file: with an empty path the list has no print key
    // at all, even inside a system dialog.
    noFile.ownPrintKey = true;
    EXPECT_FALSE(noFile.HasPrintKey());
    QWidget plain;
    auto* outside = new TestList(512, QStringLiteral("/d/2016.qkd"), &plain);
    EXPECT_FALSE(outside->HasPrintKey());
    EXPECT_FALSE(outside->IsCommandEnabled(fw::ID_FILE_PRINT));
    QDialog other;
    // Gives a plain dialog a number, which is still not enough, as the number counts only when the
    // dialog is a CLxDlg.
    fw::SetDialogId(other, 811);
    auto* inOther = new TestList(512, QStringLiteral("/d/2016.qkd"), &other);
    EXPECT_FALSE(inOther->HasPrintKey()) << "only the system's dialogs give their number";
}

TEST_F(ListCtrl, CalculatorOpensFromAnyList)
{
    // The plain control rather than TestList, whose OnCalculator only records the call and would
    // open no dialog.
    CLxListCtrl list;
    list.Init();
    lxtest::UiScript ui;
    bool canSend = true;
    ui.ExpectDialog(IDD_CALCULATOR, [&](QDialog& dialog) {
        // The dialog shown for IDD_CALCULATOR is a CalculatorDialog, which the cast relies on.
        // canSend starts as true, so the false checked later can come only from this line.
        canSend = static_cast<CalculatorDialog&>(dialog).CanSend();
        dialog.reject();
    });
    PressKey(list.CurrentView(), Qt::Key_F12);
    EXPECT_FALSE(canSend);
    ui.ExpectDialog(IDD_CALCULATOR, [](QDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(fw::ExecuteCommand(&list, ID_CALCULATOR));
}

TEST_F(ListCtrl, PrinterSetupGoesToTheMainWindow)
{
    class Frame : public fw::MainFrame {
    public:
        // The frame counts the command instead of opening a printer dialog. The list is not its
        // child, so a count of 1 shows that the command reached the main window set in the app.
        Frame() { MapCommand(fw::ID_FILE_PRINT_SETUP, [this] { ++printerSetups; }); }
        int printerSetups = 0;
    };
    fw::App app;
    auto* frame = new Frame;
    app.SetMainWnd(frame);
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    TestList list;
    EXPECT_TRUE(list.IsCommandEnabled(fw::ID_FILE_PRINT_SETUP));
    EXPECT_TRUE(fw::ExecuteCommand(&list, fw::ID_FILE_PRINT_SETUP));
    EXPECT_EQ(frame->printerSetups, 1);
}

TEST_F(ListCtrl, ViewStyleCommandsSwitchTheView)
{
    TestList list;
    Fill(list, kPeople);
    struct Case {
        int command;
        int type;
    };
    const Case cases[] = {{ID_VIEW_LARGE_ICONS, CLxListCtrl::LargeIcons},
                          {ID_VIEW_SMALL_ICONS, CLxListCtrl::SmallIcons},
                          {ID_VIEW_LIST, CLxListCtrl::ListStyle},
                          {ID_VIEW_DETAILS, CLxListCtrl::Details}};
    list.SetItemSelected(1, true);
    for (const Case& c : cases) {
        EXPECT_TRUE(fw::ExecuteCommand(&list, c.command));
        EXPECT_EQ(list.GetViewType(), c.type);
        // The icon and list styles use a QListView and Details uses another view class.
        // CurrentView therefore has to be asked again after a switch; a pointer kept from before
        // may name a view no longer in use.
        EXPECT_EQ(qobject_cast<QListView*>(list.CurrentView()) != nullptr, c.type != CLxListCtrl::Details);
        EXPECT_TRUE(list.IsItemSelected(1)) << "the selection is the list's, not the view's";
    }
}

} // namespace
