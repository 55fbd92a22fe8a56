// The grid view's clipboard, deletes, context-menu states and page setup.
#include "forms/CLxFormView.h"

#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "tests/common/UiScript.h"
#include "tests/forms/FormApp.h"
#include "tests/forms/MemoryGrid.h"
#include "ui/FormPageSetupDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <gtest/gtest.h>

using formtest::MemoryGrid;
using formtest::Rows;

namespace {

using Grid = MemoryGrid<CLxFormView>;

// The clipboard is shared by the whole process, so one test's text can still be there when the
// next begins. Tests that expect no copy or no paste therefore put a known text in first, or clear
// the clipboard.
class ClipboardTest : public formtest::ClipboardGridTest {
protected:
    // Sizes the view before the initial update, because the layout is computed from the window's
    // size and a window without room for a row takes no input.
    static void Open(Grid& view)
    {
        view.resize(700, 500);
        view.OnInitialUpdate();
    }
    static void PutText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    static QString ClipText() { return QGuiApplication::clipboard()->text(); }
    // Asks through the framework's command query, by command id, so the answer comes from the
    // view's command handling and not from a field read directly.
    static bool Enabled(Grid& view, int id) { return fw::QueryCommand(&view, id).enabled; }
};

} // namespace

TEST_F(ClipboardTest, CopyingABlockGivesTabbedRowsEachEndedByALineFeed)
{
    // Each string is one row with its cells parted by '|', and the second list gives one input
    // type per column.
    Grid view(Rows({"x|y|z|w", "q|a|b|c", "r|d|e|f"}), {"STRING", "STRING", "STRING", "STRING"});
    Open(view);
    // Select takes the anchor's row and column, then the current cell's. The corners are given in
    // reverse here, and the copy must still run from row 1 to row 2 and from column 1 to column 3,
    // so x to w, q and r stay out.
    view.Select(2, 3, 1, 1);   // anchor below right, current cell above left
    ASSERT_TRUE(view.CopyToClipboard());
    EXPECT_EQ(ClipText(), QStringLiteral("a\tb\tc\nd\te\tf\n"));
}

TEST_F(ClipboardTest, CopyingInsideACellTakesTheSelectedBytes)
{
    Grid view(Rows({"单位abc|x"}), {"STRING", "STRING"});
    Open(view);
    // Positions count GBK bytes: 单 takes 0 to 2, 位 2 to 4, a 4 to 5 and b 5 to 6. The anchor is 6
    // and the caret 2, so the copy has to order the two before it cuts out the text.
    view.SelectText(0, 0, 6, 2);   // "位ab": bytes 2 to 6, selected right to left
    ASSERT_TRUE(view.CopyToClipboard());
    EXPECT_EQ(ClipText(), QStringLiteral("位ab"));

    PutText(QStringLiteral("before"));
    view.SetCurrentCell(0, 1, 0, QStringLiteral("TEXT"));   // nothing selected
    EXPECT_FALSE(view.CopyToClipboard());
    // A copy with nothing selected returns false and must leave the earlier clipboard text alone
    // instead of replacing it with an empty one.
    EXPECT_EQ(ClipText(), QStringLiteral("before"));
}

TEST_F(ClipboardTest, CopyAcrossAreasIsDisabled)
{
    Grid view(Rows({"a|b", "c|d"}), {"STRING", "STRING"});
    Open(view);
    view.SetCurrentCell(0, 0, 0, QStringLiteral("HEAD"));
    // While bExtending is set, SetCurrentCell moves the current cell and leaves the anchor behind.
    // The selection then runs from HEAD to TEXT, which is no rectangle of cells, so both copy and
    // cut are refused.
    view.bExtending = 1;
    view.SetCurrentCell(1, 1, 0, QStringLiteral("TEXT"));
    // The flag has to be put back, or the next plain move would go on extending the selection.
    view.bExtending = 0;
    EXPECT_FALSE(Enabled(view, fw::ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(view, fw::ID_EDIT_CUT));
    EXPECT_FALSE(view.CopyToClipboard());
    view.Select(0, 0, 1, 1);
    EXPECT_TRUE(Enabled(view, fw::ID_EDIT_COPY));
}

TEST_F(ClipboardTest, CutCopiesAndClearsTheBlock)
{
    Grid view(Rows({"a|b|c", "d|e|f"}), {"STRING", "STRING", "STRING"});
    Open(view);
    view.Select(0, 1, 1, 2);
    view.CutToClipboard();
    EXPECT_EQ(ClipText(), QStringLiteral("b\tc\ne\tf\n"));
    // Row joins the cells with '|', so "a||" means that a is left and the two cut cells are empty.
    // Columns 1 and 2 are emptied but their rows stay.
    EXPECT_EQ(view.Row(0), QStringLiteral("a||"));
    EXPECT_EQ(view.Row(1), QStringLiteral("d||"));
    EXPECT_EQ(view.bModified, 1);

    // On a read-only form the cut must not touch the cells, and the command is disabled. Copy
    // stays enabled for the same block because it changes nothing.
    view.bEditable = 0;
    PutText(QString());
    view.Select(0, 0, 1, 0);
    view.CutToClipboard();
    EXPECT_EQ(view.Column(0), QStringLiteral("a|d"));
    EXPECT_FALSE(Enabled(view, fw::ID_EDIT_CUT));
    EXPECT_TRUE(Enabled(view, fw::ID_EDIT_COPY));
}

TEST_F(ClipboardTest, PastingAValueIntoACellInsertsItAtTheCaretWithUndo)
{
    Grid view(Rows({"12|abc"}), {"NUMBER", "STRING"});
    Open(view);
    view.SetCurrentCell(0, 1, 1, QStringLiteral("TEXT"));
    PutText(QStringLiteral("单位"));
    view.PasteFromClipboard();
    EXPECT_EQ(view.cells[0][1], QStringLiteral("a单位bc"));
    // The caret stood at 1, after the a, and 单位 adds two characters of two bytes, so it ends at 1
    // + 4 = 5. The anchor is there too, which means the pasted text is not left selected.
    EXPECT_EQ(view.Cursor().nCaretPos(), 5);
    EXPECT_EQ(view.Cursor().nAnchorPos(), 5);
    // A single undo takes back the whole pasted piece, not one character of it.
    view.OnUndo();
    EXPECT_EQ(view.cells[0][1], QStringLiteral("abc"));

    // A piece the input type refuses is dropped.
    view.SetCurrentCell(0, 0, 2, QStringLiteral("TEXT"));
    PutText(QStringLiteral("x"));
    view.PasteFromClipboard();
    EXPECT_EQ(view.cells[0][0], QStringLiteral("12"));
}

TEST_F(ClipboardTest, PastingOverSelectedTextReplacesIt)
{
    Grid view(Rows({"abcdef"}), {"STRING"});
    Open(view);
    // Bytes 1 to 4 are "bcd". The paste puts "XY" in their place and keeps a before and ef after.
    view.SelectText(0, 0, 1, 4);
    PutText(QStringLiteral("XY"));
    view.PasteFromClipboard();
    EXPECT_EQ(view.cells[0][0], QStringLiteral("aXYef"));
}

TEST_F(ClipboardTest, PastingValuesIntoColumnZero)
{
    // At column 0 the number of values in a line decides what a paste does. With three columns,
    // two values overwrite cells of the current row, while three values make a new row above it
    // and push the current row down.
    struct Case {
        const char* clip;
        int rows;             // rows afterwards
        const char* row1;     // the row at the current row afterwards
        int currentRow;
    };
    const Case cases[] = {
        {"1\t2", 3, "1|2|f", 1},               // fewer values than columns: a block, no row
        {"1\t2\t3", 4, "1|2|3", 2},            // all columns: one new row above the current one
        {"1\t2\t3\n4\t5\t6\n", 5, "1|2|3", 3}, // two rows
    };
    for (const Case& c : cases) {
        Grid view(Rows({"a|b|c", "d|e|f", "g|h|i"}), {"STRING", "STRING", "STRING"});
        Open(view);
        // Row 1 is current, so one inserted row moves d|e|f to row 2 and two rows move it to row
        // 3. The current cell follows it, which is what currentRow checks.
        view.SetCurrentCell(1, 0, 0, QStringLiteral("TEXT"));
        PutText(QString::fromUtf8(c.clip));
        view.PasteFromClipboard();
        EXPECT_EQ(view.nTextRows, c.rows) << c.clip;
        EXPECT_EQ(int(view.cells.size()), c.rows) << c.clip;
        EXPECT_EQ(view.Row(1), QString::fromUtf8(c.row1)) << c.clip;
        // The last row must still be g|h|i in each case: inserted rows go above the current one
        // and overwrite nothing below it.
        EXPECT_EQ(view.Row(c.rows - 1), QStringLiteral("g|h|i")) << c.clip;
        EXPECT_EQ(view.Cursor().nCurRow(), c.currentRow) << c.clip;
        EXPECT_EQ(view.bModified, 1);
    }
}

TEST_F(ClipboardTest, ABlockPasteFillsOnlyWhatExistsAndSaysWhatWasLeft)
{
    Grid view(Rows({"a|b|c", "d|e|f"}), {"STRING", "NUMBER", "STRING"});
    Open(view);
    // Locks the cell at row 1, column 2, which lies inside the pasted block, so the y meant for it
    // must not arrive.
    view.locked.insert({1, 2});
    view.SetCurrentCell(0, 1, 0, QStringLiteral("TEXT"));
    // Three rows of three values from column 1: two columns and two rows fit.
    PutText(QStringLiteral("1\tx\tover\n2\ty\tover\n3\tz\tover\n"));
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDOK);
    view.PasteFromClipboard();
    EXPECT_EQ(view.Row(0), QStringLiteral("a|1|x"));
    EXPECT_EQ(view.Row(1), QStringLiteral("d|2|f"));   // the locked cell keeps its text
    ASSERT_EQ(ui.Messages().size(), 1);
    // The clipboard holds 3 x 3 = 9 values, and from row 0, column 1 just 2 x 2 = 4 of them fall
    // on cells that exist. The other 5 are the number looked for in the message.
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("5"))) << ui.Messages()[0].toStdString();
    // Starting at column 1, a paste adds no rows even when it has more lines than the form has
    // left, and the current cell stays where it was.
    EXPECT_EQ(view.nTextRows, 2);
    EXPECT_EQ(view.Cursor().nCurRow(), 0);
    EXPECT_EQ(view.Cursor().nCurCol(), 1);
    EXPECT_TRUE(view.changes.contains(QStringLiteral("TEXT 1 1 2")));
}

TEST_F(ClipboardTest, ValuesTheColumnRefusesAreSkippedSilently)
{
    Grid view(Rows({"a|1", "b|2"}), {"STRING", "NUMBER"});
    Open(view);
    view.SetCurrentCell(0, 1, 0, QStringLiteral("TEXT"));
    // The x is refused by the NUMBER column but still uses up its row, so the 3 lands in row 1 and
    // not in row 0. No message is scripted here, unlike in the test above.
    PutText(QStringLiteral("x\n3\n"));
    view.PasteFromClipboard();
    EXPECT_EQ(view.Column(1), QStringLiteral("1|3"));
}

TEST_F(ClipboardTest, BadClipboardTextIsPastedAsFarAsTheFormAllows)
{
    {
        // A NUL inside a value: that cell is refused, the others are pasted.
        Grid view(Rows({"a|b|c"}), {"STRING", "STRING", "STRING"});
        Open(view);
        view.SetCurrentCell(0, 1, 0, QStringLiteral("TEXT"));
        // The value with the NUL is aimed at column 2, which keeps its c, while "ok" before it
        // still reaches column 1.
        PutText(QStringLiteral("ok\tb") + QChar(u'\0') + QStringLiteral("ad"));
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        view.PasteFromClipboard();
        EXPECT_EQ(view.Row(0), QStringLiteral("a|ok|c"));
    }
    {
        // A lone CR separates rows.
        Grid view(Rows({"a|b", "c|d"}), {"STRING", "STRING"});
        Open(view);
        view.SetCurrentCell(0, 1, 0, QStringLiteral("TEXT"));
        // The CR at the end closes the second row and does not start a third, empty one.
        PutText(QStringLiteral("x\ry\r"));
        view.PasteFromClipboard();
        EXPECT_EQ(view.Column(1), QStringLiteral("x|y"));
    }
    {
        // More columns than the form has: whole rows of what fits, the rest refused.
        Grid view(Rows({"a|b"}), {"STRING", "STRING"});
        Open(view);
        // Four values are more than the two columns, so the line counts as a whole row: 1 and 2
        // fill a new row above a|b, and 3 and 4 are dropped with a message.
        PutText(QStringLiteral("1\t2\t3\t4\n"));
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        view.PasteFromClipboard();
        EXPECT_EQ(view.nTextRows, 2);
        EXPECT_EQ(view.Row(0), QStringLiteral("1|2"));
        EXPECT_EQ(view.Row(1), QStringLiteral("a|b"));
    }
}

TEST_F(ClipboardTest, SeveralMegabytesOfRowsArePastedWhole)
{
    Grid view(Rows({"a|b"}), {"STRING", "STRING"});
    Open(view);
    constexpr int kRows = 60000;
    QString text;
    // A line has at most 36 UTF-16 units: 9 Chinese characters, 5 digits, a tab, 20 times x and
    // the line feed. Reserving 40 spares the loop repeated reallocation.
    text.reserve(kRows * 40);
    for (int r = 0; r < kRows; ++r) {
        text += QStringLiteral("第%1行的摘要文字内容\t%2\n").arg(r).arg(QString(20, QLatin1Char('x')));
    }
    // Guards the test's own premise: if the rows were shortened, the paste would no longer cover
    // several megabytes.
    ASSERT_GT(text.toUtf8().size(), 2 * 1024 * 1024);
    PutText(text);
    view.PasteFromClipboard();
    ASSERT_EQ(view.nTextRows, kRows + 1);
    EXPECT_EQ(view.cells[kRows - 1][0], QStringLiteral("第%1行的摘要文字内容").arg(kRows - 1));
    // The pasted rows went in above the one existing row, which is now the last, at index 60000,
    // and the current cell moved down with it.
    EXPECT_EQ(view.Row(kRows), QStringLiteral("a|b"));
    EXPECT_EQ(view.Cursor().nCurRow(), kRows);
}

TEST_F(ClipboardTest, PasteWithABlockSelectedOrReadOnlyChangesNothing)
{
    Grid view(Rows({"a|b", "c|d"}), {"STRING", "STRING"});
    Open(view);
    PutText(QStringLiteral("z"));
    view.Select(0, 0, 1, 1);
    // With a block selected even a single value is not pasted, neither into the current cell nor
    // into the whole block.
    view.PasteFromClipboard();
    EXPECT_EQ(view.Row(0), QStringLiteral("a|b"));
    view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    view.bEditable = 0;
    EXPECT_FALSE(Enabled(view, fw::ID_EDIT_PASTE));
    view.PasteFromClipboard();
    EXPECT_EQ(view.Row(0), QStringLiteral("a|b"));
    view.bEditable = 1;
    EXPECT_TRUE(Enabled(view, fw::ID_EDIT_PASTE));
    // Paste needs both an editable form and something on the clipboard. Here the form is editable
    // again and the empty clipboard alone disables the command.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(Enabled(view, fw::ID_EDIT_PASTE));
}

TEST_F(ClipboardTest, DeletingSelectedTextOfACell)
{
    Grid view(Rows({"单位abc"}), {"STRING"});
    Open(view);
    // Bytes 2 to 4 hold 位, selected from the right. After the delete the caret stands at 2, where
    // the removed text began.
    view.SelectText(0, 0, 4, 2);
    view.OnEditDelete();
    EXPECT_EQ(view.cells[0][0], QStringLiteral("单abc"));
    EXPECT_EQ(view.Cursor().nCaretPos(), 2);
    view.OnUndo();
    EXPECT_EQ(view.cells[0][0], QStringLiteral("单位abc"));
}

TEST_F(ClipboardTest, DeletingABlockClearsItsEditableCells)
{
    Grid view(Rows({"a|b|c", "d|e|f", "g|h|i"}), {"STRING", "STRING", "STRING"});
    Open(view);
    view.locked.insert({1, 2});
    // Columns 1 and 2 are selected and column 0 is not, so the rows are no whole rows: cells are
    // cleared and the row count stays 3. The locked f is passed over.
    view.Select(2, 2, 0, 1);
    view.OnEditDelete();
    EXPECT_EQ(view.Row(0), QStringLiteral("a||"));
    EXPECT_EQ(view.Row(1), QStringLiteral("d||f"));
    EXPECT_EQ(view.Row(2), QStringLiteral("g||"));
    EXPECT_EQ(view.nTextRows, 3);
    EXPECT_EQ(view.Cursor().nCurRow(), 0);
    EXPECT_EQ(view.Cursor().nCurCol(), 1);
    EXPECT_FALSE(view.HasMultiCellSelection());
}

TEST_F(ClipboardTest, DeletingWholeRowsKeepsRowsWithCellsThatCannotBeEdited)
{
    Grid view(Rows({"r0|a", "r1|b", "r2|c", "r3|d", "r4|e", "r5|f"}), {"STRING", "STRING"});
    Open(view);
    // Cell (3, 0) holds r3. Rows 2 and 4 can go entirely, but row 3 has to stay for this cell, so
    // 6 - 2 = 4 rows remain and its d is cleared.
    view.locked.insert({3, 0});
    view.Select(2, 0, 4, 1);   // rows 2 to 4, all columns
    view.OnEditDelete();
    EXPECT_EQ(view.nTextRows, 4);
    ASSERT_EQ(view.cells.size(), 4);
    EXPECT_EQ(view.Row(0), QStringLiteral("r0|a"));
    EXPECT_EQ(view.Row(1), QStringLiteral("r1|b"));
    EXPECT_EQ(view.Row(2), QStringLiteral("r3|"));   // kept, its other cell cleared
    EXPECT_EQ(view.Row(3), QStringLiteral("r5|f"));
    // The current cell goes to the row that followed the block, r5, now at index 3 after two rows
    // above it were removed.
    EXPECT_EQ(view.Cursor().nCurRow(), 3);
    EXPECT_EQ(view.Cursor().nCurCol(), 0);
}

TEST_F(ClipboardTest, DeletingEveryRowLeavesOneBlankRow)
{
    Grid view(Rows({"a|b", "c|d", "e|f"}), {"STRING", "STRING"});
    Open(view);
    view.Select(0, 0, 2, 1);
    view.OnEditDelete();
    // The body keeps at least one row, so deleting all three leaves a blank one, whose two empty
    // cells join to "|".
    EXPECT_EQ(view.nTextRows, 1);
    ASSERT_EQ(view.cells.size(), 1);
    EXPECT_EQ(view.Row(0), QStringLiteral("|"));
    EXPECT_EQ(view.Cursor().nCurRow(), 0);
}

TEST_F(ClipboardTest, ContextMenuItemsByPosition)
{
    Grid view(Rows({"a|b", "c|d"}), {"STRING", "STRING"});
    Open(view);
    view.bEditable = 0;
    view.Select(0, 0, 1, 1);
    // Items are addressed by their position in the menu. On a read-only form with a block
    // selected, 1 and 5 are enabled while 0, 2 and 4 are not.
    EXPECT_FALSE(view.IsContextItemEnabled(0));
    EXPECT_FALSE(view.IsContextItemEnabled(2));
    EXPECT_FALSE(view.IsContextItemEnabled(4));
    EXPECT_TRUE(view.IsContextItemEnabled(5));
    EXPECT_TRUE(view.IsContextItemEnabled(1));
    view.bEditable = 1;
    view.bModified = 0;
    PutText(QStringLiteral("x"));
    EXPECT_TRUE(view.IsContextItemEnabled(0));
    EXPECT_FALSE(view.IsContextItemEnabled(2));
    EXPECT_TRUE(view.IsContextItemEnabled(4));
    EXPECT_TRUE(view.IsContextItemEnabled(6));
    // Position 2 follows bModified: off while it is 0, on once it is 1, with nothing else changed
    // in between.
    view.bModified = 1;
    EXPECT_TRUE(view.IsContextItemEnabled(2));
    // Moving to a single cell drops the block, which turns off 4 and 5. Position 4 therefore needs
    // both a selection and an editable form.
    view.SetCurrentCell(0, 0, 0, QStringLiteral("TEXT"));
    EXPECT_FALSE(view.IsContextItemEnabled(4));
    EXPECT_FALSE(view.IsContextItemEnabled(5));
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(view.IsContextItemEnabled(6));
}

// ---- page setup in a running program -----------------------------------------------------------

namespace {

class PageSetupTest : public formtest::FormApp {
protected:
    // Counts the stored page settings of one form by its flag and field mode, straight from the
    // year's database, so the answer does not depend on what the view holds in memory.
    int StoredPageRows(int flag, const QString& mode)
    {
        LX_Dbset set(1, 0, 0, &yearDb);
        // Jet names an expression column without an alias Expr1000, so the count has to be bound
        // under that name.
        set.m_longNames = {QStringLiteral("Expr1000")};
        set.Open(dbOpenDynaset, QStringLiteral("SELECT Count(*) FROM LXPAGESET WHERE SFIELDMODE='%1' And "
                                               "NFLAG=%2")
                                    .arg(mode)
                                    .arg(flag));
        return set.IsEOF() ? 0 : set.m_longs[0];
    }
};

} // namespace

TEST_F(PageSetupTest, OkWithoutAChangeStoresAndLogs)
{
    formtest::SampleDoc* doc = Open(ledger(), 0);
    ASSERT_TRUE(doc);
    formtest::SampleView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    // Emptied first, so that the one row found afterwards can have come only from pressing OK.
    yearDb.Execute(QStringLiteral("DELETE FROM LXPAGESET"));
    {
        lxtest::UiScript ui;
        // The answer has to be scripted before the command runs, since the dialog is opened and
        // closed inside ExecuteCommand.
        ui.ExpectDialog(IDD_FORM_PAGE_SETUP, [](QDialog& d) { static_cast<fw::Dialog&>(d).OnCommand(fw::IDOK); });
        ASSERT_TRUE(fw::ExecuteCommand(view, fw::ID_FILE_PAGE_SETUP));
    }
    EXPECT_EQ(StoredPageRows(view->nFlag, view->printSettings.m_sFieldMode), 1);
    EXPECT_TRUE(LogEntries().contains(QStringLiteral("16|设置了“收入明细账”的页面属性")))
        << LogEntries().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PageSetupTest, CancelStoresNothing)
{
    formtest::SampleDoc* doc = Open(ledger(), 0);
    formtest::SampleView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    yearDb.Execute(QStringLiteral("DELETE FROM LXPAGESET"));
    // The log is compared with its earlier length and not with zero, because steps before the
    // dialog may have written entries of their own.
    const int before = int(LogEntries().size());
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_FORM_PAGE_SETUP, [](QDialog& d) { static_cast<fw::Dialog&>(d).OnCommand(fw::IDCANCEL); });
        view->OnFilePageSetup();
    }
    EXPECT_EQ(StoredPageRows(view->nFlag, view->printSettings.m_sFieldMode), 0);
    EXPECT_EQ(int(LogEntries().size()), before);
}

TEST_F(PageSetupTest, ANewPageSizeIsStoredAndRedrawnWithTheViewsWidths)
{
    formtest::SampleDoc* doc = Open(ledger(), 0);
    formtest::SampleView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    // Changes the width in the view alone. OK must carry it into the stored settings, and the
    // redraw after it must not bring an older stored width back.
    view->arColumnWidth[0] = 17;
    {
        lxtest::UiScript ui;
        ui.ExpectDialog(IDD_FORM_PAGE_SETUP, [](QDialog& d) {
            auto& dialog = static_cast<FormPageSetupDialog&>(d);
            // The dialog takes millimetres and the settings hold tenths of a millimetre, so "25"
            // is expected back as 250.
            dialog.Edit(FormPageSetupDialog::Left)->setText(QStringLiteral("25"));
            dialog.OnCommand(fw::IDOK);
        });
        view->OnFilePageSetup();
    }
    EXPECT_EQ(view->printSettings.PageLeft, 250);
    // A fresh settings object loaded from the database shows that the margin and the width were
    // really stored, not just kept in the view's own copy.
    CPrintSettings stored;
    stored.Load(&yearDb, view->nFlag, view->printSettings.m_sFieldMode);
    EXPECT_EQ(stored.PageLeft, 250);
    ASSERT_FALSE(stored.m_fieldWidths.isEmpty());
    EXPECT_EQ(stored.m_fieldWidths[0], 17);
    EXPECT_EQ(view->arColumnWidth[0], 17);
}
