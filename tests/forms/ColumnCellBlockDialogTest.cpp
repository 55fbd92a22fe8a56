/*
 * Checks the list of header blocks on a property sheet's page and the editor it opens for a single
 * block. A block is a text over a rectangle of header cells, given as left column, top row, right
 * column and bottom row, counted from 1. Tests set up the sheet's working definition, run the
 * list's commands and look at the same definition again, where a block's index is also its row in
 * the list. Editor and paste both check corners and text, but overlap is refused only in the
 * editor; pasted blocks are left to the sheet's own check.
 */
#include "forms/CLxPublicPage3.h"
#include "forms/ColumnCellBlockDialog.h"
#include "forms/HeaderBlockList.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Menu.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/forms/PropertySheetFixture.h"
#include "ui/ClipboardRows.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include <functional>

namespace formtest {
namespace {

class ColumnCellBlockDialogTest : public PropertySheetTest {
protected:
    void SetUp() override
    {
        PropertySheetTest::SetUp();
        MakeSheet();
        // The sheet has to exist before its page can give the list. The pointer is only borrowed
        // and is good as long as the sheet is.
        list = sheet->Page3()->List();
        // The clipboard is shared by the whole process, so rows copied by an earlier test could
        // otherwise be pasted here.
        QApplication::clipboard()->clear();
    }

    // A reference into the sheet, so a change made through it reaches the definition at once,
    // while the list shows it only after Fill.
    FormDefinition& Def() { return sheet->Working(); }

    // Two header rows: 日期 and 摘要 over both, a title over the three
    // amounts and one block per amount below it.
    void TwoRows()
    {
        Def().nTopNum = 2;
        // Cell (5,2) is left free on purpose: 金额 covers columns 3 to 5 in row 1, but row 2 has
        // blocks only for columns 3 and 4. Tests that add a block or let one grow count on this
        // gap.
        Def().m_headerBlocks = {FormHeaderBlock(1, 1, 1, 2, QStringLiteral("日期")),
                                FormHeaderBlock(2, 1, 2, 2, QStringLiteral("摘要")),
                                FormHeaderBlock(3, 1, 5, 1, QStringLiteral("金额")),
                                FormHeaderBlock(3, 2, 3, 2, QStringLiteral("借方")),
                                FormHeaderBlock(4, 2, 4, 2, QStringLiteral("贷方"))};
        // Without this the list would go on showing the blocks the sheet was made with.
        list->Fill();
    }

    void Select(int row)
    {
        for (int i = 0; i < list->GetItemCount(); ++i) {
            // Goes over all rows, so that an earlier selection is cleared as well as the new one
            // set.
            list->SetItemSelected(i, i == row);
        }
    }

    // Runs the editor: fill, then OK unless the action ended it.
    void Edit(bool add, const std::function<void(QDialog&)>& action)
    {
        // Queued first, because OnNew and OnModify return only after the editor has closed.
        ui.ExpectDialog(IDD_HEADER_BLOCK, [action](QDialog& d) {
            action(d);
            // An action that cancelled has already hidden the dialog; pressing OK is only for one
            // still open.
            if (d.isVisible()) {
                lxtest::Click(d, fw::IDOK);
            }
        });
        add ? list->OnNew() : list->OnModify();
    }

    static void Corners(QDialog& d, int l, int t, int r, int b)
    {
        lxtest::Edit(d, IDC_BLOCK_LEFT)->setText(QString::number(l));
        lxtest::Edit(d, IDC_BLOCK_TOP)->setText(QString::number(t));
        lxtest::Edit(d, IDC_BLOCK_RIGHT)->setText(QString::number(r));
        lxtest::Edit(d, IDC_BLOCK_BOTTOM)->setText(QString::number(b));
    }

    HeaderBlockList* list = nullptr;
    lxtest::UiScript ui;
};

TEST_F(ColumnCellBlockDialogTest, TheListShowsTextAndCorners)
{
    TwoRows();
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetItemText(2, 0), QStringLiteral("金额"));
    // Column 1 holds the top left corner and column 2 the bottom right one, each as column and
    // row.
    EXPECT_EQ(list->GetItemText(2, 1), QStringLiteral("(3,1)"));
    EXPECT_EQ(list->GetItemText(2, 2), QStringLiteral("(5,1)"));
    EXPECT_EQ(list->GetColumnFormat(0), CLxListCtrl::LVCFMT_LEFT);
    EXPECT_EQ(list->GetColumnFormat(1), CLxListCtrl::LVCFMT_CENTER);
}

TEST_F(ColumnCellBlockDialogTest, AddingWhenEveryCellIsCoveredOpensNoEditor)
{
    // The sheet's own five blocks leave no cell free. No dialog is queued here, only the message.
    ui.ExpectMessage(QStringLiteral("栏头单元块已被定义完毕！"), fw::IDOK);
    list->OnNew();
    EXPECT_EQ(Def().m_headerBlocks.size(), 5);
}

TEST_F(ColumnCellBlockDialogTest, AddingStartsAtTheFirstFreeCellAndAppends)
{
    TwoRows();
    Edit(true, [](QDialog& d) {
        // Row 1 is full, so the search ends in row 2 at column 5.
        EXPECT_EQ(lxtest::Edit(d, IDC_BLOCK_LEFT)->text(), QStringLiteral("5"));
        EXPECT_EQ(lxtest::Edit(d, IDC_BLOCK_TOP)->text(), QStringLiteral("2"));
        EXPECT_EQ(lxtest::Edit(d, IDC_BLOCK_BOTTOM)->text(), QStringLiteral("2"));
        EXPECT_TRUE(lxtest::Edit(d, IDC_BLOCK_TOP)->isEnabled());
        lxtest::Edit(d, IDC_BLOCK_TEXT)->setText(QStringLiteral("余额  "));
    });
    ASSERT_EQ(Def().m_headerBlocks.size(), 6);
    // The blanks typed after 余额 are taken off, and the block goes to the end as index 5, which is
    // then the selected row.
    EXPECT_EQ(Def().m_headerBlocks.last(), FormHeaderBlock(5, 2, 5, 2, QStringLiteral("余额")));
    EXPECT_EQ(list->GetFirstSelectedItem(), 5);
    QString message;
    // With (5,2) filled, the header has neither a gap nor an overlap, so the sheet's check passes.
    EXPECT_TRUE(sheet->CheckHeaderBlocks(message)) << message.toStdString();
}

TEST_F(ColumnCellBlockDialogTest, AOneRowHeaderDisablesTheRowCoordinates)
{
    Select(0);
    Edit(false, [](QDialog& d) {
        EXPECT_FALSE(lxtest::Edit(d, IDC_BLOCK_TOP)->isEnabled());
        EXPECT_FALSE(lxtest::Edit(d, IDC_BLOCK_BOTTOM)->isEnabled());
        EXPECT_TRUE(lxtest::Edit(d, IDC_BLOCK_LEFT)->isEnabled());
        // Closes the editor itself, so that Edit does not press OK and change the block.
        lxtest::Click(d, fw::IDCANCEL);
    });
}

TEST_F(ColumnCellBlockDialogTest, EditorRefusals)
{
    struct Case {
        const char* what;
        int corners[4];
        QString text;
        QString message;
        int focus;
    };
    // The form shows five columns and two header rows, so column 6 and row 3 are just outside. The
    // order of the checks shows too: (5,0) to (5,2) also runs over 金额 but is refused for its row,
    // so ranges come before overlap. The turned block has corners within range, with right 4 below
    // left 5. A text of two blanks counts as empty.
    const Case cases[] = {
        {"left column beyond", {6, 2, 6, 2}, QStringLiteral("余额"), QStringLiteral("左上角栏坐标超界！"), IDC_BLOCK_LEFT},
        {"top row 0", {5, 0, 5, 2}, QStringLiteral("余额"), QStringLiteral("左上角行坐标超界！"), IDC_BLOCK_TOP},
        {"right column 0", {5, 2, 0, 2}, QStringLiteral("余额"), QStringLiteral("右下角栏坐标超界！"), IDC_BLOCK_RIGHT},
        {"bottom row 3", {5, 2, 5, 3}, QStringLiteral("余额"), QStringLiteral("右下角行坐标超界！"), IDC_BLOCK_BOTTOM},
        {"turned", {5, 2, 4, 2}, QStringLiteral("余额"), QStringLiteral("单元块定义不合适！"), IDC_BLOCK_LEFT},
        {"no text", {5, 2, 5, 2}, QStringLiteral("  "), QStringLiteral("栏名不能为空！"), IDC_BLOCK_TEXT},
        {"over another", {4, 2, 5, 2}, QStringLiteral("余额"), QStringLiteral("当前定义的单元块与已定义的重叠！"),
         IDC_BLOCK_LEFT},
    };
    TwoRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ExpectDialog(IDD_HEADER_BLOCK, [&](QDialog& d) {
            Corners(d, c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
            lxtest::Edit(d, IDC_BLOCK_TEXT)->setText(c.text);
            lxtest::Click(d, fw::IDOK);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.focusWidget(), fw::FindControl(&d, c.focus));
            lxtest::Click(d, fw::IDCANCEL);
        });
        // Queued after the dialog, in the order the two appear; the message comes up while the
        // editor is open.
        ui.ExpectMessage(c.message, fw::IDOK);
        list->OnNew();
        EXPECT_EQ(Def().m_headerBlocks.size(), 5);
    }
}

TEST_F(ColumnCellBlockDialogTest, ABlockMayGrowOverItsOwnCellsButNotOverOthers)
{
    TwoRows();
    Select(4);   // 贷方 at (4,2)
    // The block's old cell (4,2) does not count as taken against itself, and (5,2) was free.
    Edit(false, [](QDialog& d) { Corners(d, 4, 2, 5, 2); });
    EXPECT_EQ(Def().m_headerBlocks[4], FormHeaderBlock(4, 2, 5, 2, QStringLiteral("贷方")));
    EXPECT_EQ(list->GetItemText(4, 2), QStringLiteral("(5,2)"));
    Select(4);
    ui.ExpectDialog(IDD_HEADER_BLOCK, [](QDialog& d) {
        // Now the block also reaches (3,2), which belongs to 借方, so OK is refused and the editor
        // has to be cancelled.
        Corners(d, 3, 2, 5, 2);
        lxtest::Click(d, fw::IDOK);
        lxtest::Click(d, fw::IDCANCEL);
    });
    ui.ExpectMessage(QStringLiteral("当前定义的单元块与已定义的重叠！"), fw::IDOK);
    list->OnModify();
    EXPECT_EQ(Def().m_headerBlocks[4], FormHeaderBlock(4, 2, 5, 2, QStringLiteral("贷方")));
}

TEST_F(ColumnCellBlockDialogTest, CommandsMenuDeleteAndDefaults)
{
    TwoRows();
    EXPECT_FALSE(list->IsCommandEnabled(ID_ITEM_MODIFY));
    Select(1);
    EXPECT_TRUE(list->IsCommandEnabled(ID_ITEM_MODIFY));
    EXPECT_TRUE(list->IsCommandEnabled(ID_ITEM_DELETE));
    EXPECT_FALSE(list->IsCommandEnabled(fw::ID_EDIT_CUT));
    EXPECT_TRUE(list->IsCommandEnabled(fw::ID_EDIT_COPY));
    fw::Menu menu;
    menu.AppendMenu(ID_ITEM_NEW, QStringLiteral("新建"));
    menu.AppendMenu(ID_ITEM_OPEN, QStringLiteral("打开"));
    menu.AppendMenu(fw::ID_EDIT_CUT, QStringLiteral("剪切"));
    menu.AppendMenu(fw::ID_EDIT_COPY, QStringLiteral("复制"));
    list->PrepareContextMenu(menu);
    // The command for the defaults stands where 打开 was, right after 新建. A negative position means
    // that the menu no longer has the command.
    EXPECT_EQ(menu.FindCommand(ID_PROPS_DEFAULTS), 1);
    EXPECT_LT(menu.FindCommand(ID_ITEM_OPEN), 0);
    EXPECT_LT(menu.FindCommand(fw::ID_EDIT_CUT), 0);

    list->OnDelete();
    EXPECT_EQ(Def().m_headerBlocks.size(), 4);
    // With 摘要 gone, 金额 moves up from row 2 to row 1.
    EXPECT_EQ(list->GetItemText(1, 0), QStringLiteral("金额"));
    list->OnCmdMsg(ID_PROPS_DEFAULTS, fw::CmdKind::Run, nullptr);
    ASSERT_EQ(Def().m_headerBlocks.size(), 5);
    // The defaults give one block for each column over both header rows, so the shared title 金额 is
    // gone and 借方 reaches from row 1 to row 2.
    EXPECT_EQ(Def().m_headerBlocks[2], FormHeaderBlock(3, 1, 3, 2, QStringLiteral("借方")));
}

TEST_F(ColumnCellBlockDialogTest, CopiedBlocksPasteIntoAnotherFormsSheetWithTheirCorners)
{
    TwoRows();
    // Set one by one, because Select would clear the first row when choosing the second.
    list->SetItemSelected(2, true);
    list->SetItemSelected(3, true);
    list->Copy();

    // The other form's sheet: its blocks are judged whole by the sheet's check.
    SampleDoc* other = Open(ledger(), 1);
    ASSERT_TRUE(other);
    CLxPublicSheet target(other, QStringLiteral("文档属性"));
    target.Create();
    // The copied 借方 lies in row 2; with a single header row its corners would be out of range and
    // the paste refused.
    target.Working().nTopNum = 2;
    HeaderBlockList* targetList = target.Page3()->List();
    EXPECT_TRUE(targetList->IsCommandEnabled(fw::ID_EDIT_PASTE));
    targetList->OnPaste();
    const QList<FormHeaderBlock>& blocks = target.Working().m_headerBlocks;
    // Five blocks of its own and two pasted. 金额 lies over cells that are already covered, yet
    // paste takes it; the overlap comes out below, when CheckHeaderBlocks returns false with a
    // question for the user.
    ASSERT_EQ(blocks.size(), 7);
    EXPECT_EQ(blocks[5], FormHeaderBlock(3, 1, 5, 1, QStringLiteral("金额")));
    EXPECT_EQ(blocks[6], FormHeaderBlock(3, 2, 3, 2, QStringLiteral("借方")));
    QList<int> selected;
    targetList->GetSelectedItems(selected);
    EXPECT_EQ(selected, QList<int>({5, 6}));
    QString message;
    EXPECT_FALSE(target.CheckHeaderBlocks(message));
    EXPECT_EQ(message, QStringLiteral("警告：栏头单元格定义存在重复矩形块！！ 存盘吗？"));
}

TEST_F(ColumnCellBlockDialogTest, PastedBlocksAreCheckedLikeTypedOnes)
{
    struct Case {
        const char* what;
        QStringList lines;
        QString message;   // empty: nothing said, nothing pasted
    };
    // On the clipboard a block is two lines, its text and then its four corners. Lines that do not
    // have this shape are dropped without a word, while a well-formed pair with a bad value is
    // told. A corner that is no number is refused like one out of range. In the last case the
    // first pair is sound, but one bad pair keeps the whole paste out.
    const Case cases[] = {
        {"odd line count", {QStringLiteral("甲"), QStringLiteral("1,1,1,1"), QStringLiteral("乙")}, QString()},
        {"three corners", {QStringLiteral("甲"), QStringLiteral("1,1,1")}, QString()},
        {"beyond the shown columns", {QStringLiteral("甲"), QStringLiteral("1,1,9,1")},
         QStringLiteral("右下角栏坐标超界！")},
        {"below the header rows", {QStringLiteral("甲"), QStringLiteral("1,1,1,4")}, QStringLiteral("右下角行坐标超界！")},
        {"no number", {QStringLiteral("甲"), QStringLiteral("x,1,1,1")}, QStringLiteral("左上角栏坐标超界！")},
        {"turned", {QStringLiteral("甲"), QStringLiteral("3,1,2,1")}, QStringLiteral("单元块定义不合适！")},
        {"blank text", {QStringLiteral("  "), QStringLiteral("1,1,1,1")}, QStringLiteral("栏名不能为空！")},
        {"an apostrophe", {QStringLiteral("甲') ; Delete From LxFormList --"), QStringLiteral("1,1,1,1")},
         QStringLiteral("栏名不合适！")},
        {"a bar", {QStringLiteral("甲|乙"), QStringLiteral("1,1,1,1")}, QStringLiteral("栏名不合适！")},
        {"too long", {QString(51, QLatin1Char('a')), QStringLiteral("1,1,1,1")}, QStringLiteral("栏名不合适！")},
        {"a sound block after a bad one",
         {QStringLiteral("甲"), QStringLiteral("1,1,1,2"), QStringLiteral("乙"), QStringLiteral("0,1,1,1")},
         QStringLiteral("左上角栏坐标超界！")},
    };
    TwoRows();
    const QList<FormHeaderBlock> before = Def().m_headerBlocks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutClipboardRows(CF_HEADER_BLOCKS, false, yearDb.GetName(), c.lines);
        if (!c.message.isEmpty()) {
            ui.ExpectMessage(c.message, fw::IDOK);
        }
        list->OnPaste();
        // Compares the whole list, so a block changed in place would show as well as one added.
        EXPECT_EQ(Def().m_headerBlocks, before);
        EXPECT_EQ(list->GetItemCount(), before.size());
    }
    // A sound pair is taken, trailing blanks off.
    PutClipboardRows(CF_HEADER_BLOCKS, false, yearDb.GetName(), {QStringLiteral("甲 "), QStringLiteral("1, 1, 2, 2")});
    list->OnPaste();
    // Blanks after the commas do no harm. The block covers cells of 日期 and 摘要 and is still taken,
    // since paste does not refuse an overlap.
    EXPECT_EQ(Def().m_headerBlocks.last(), FormHeaderBlock(1, 1, 2, 2, QStringLiteral("甲")));
}

TEST_F(ColumnCellBlockDialogTest, FreeCellsAreFoundRowByRow)
{
    FormDefinition def;
    def.m_columns = LedgerColumns();
    def.nTopNum = 2;
    // Block a fills row 1 and block b the first two cells of row 2, so the first free cell is
    // column 3 of row 2.
    def.m_headerBlocks = {FormHeaderBlock(1, 1, 5, 1, QStringLiteral("a")), FormHeaderBlock(1, 2, 2, 2, QStringLiteral("b"))};
    int column = 0;
    int row = 0;
    ASSERT_TRUE(ColumnCellBlockDialog::FindFreeCell(def, column, row));
    EXPECT_EQ(column, 3);
    EXPECT_EQ(row, 2);
    // The last argument is the index of a block to leave out, and -1 leaves out none. Cell (2,2)
    // belongs to block 1 alone, so it is taken here and free when that block is left out; a block
    // being edited can keep its own cells in this way.
    EXPECT_TRUE(ColumnCellBlockDialog::IsCellTaken(def, 2, 2, -1));
    EXPECT_FALSE(ColumnCellBlockDialog::IsCellTaken(def, 2, 2, 1));
    def.m_headerBlocks.append(FormHeaderBlock(3, 2, 5, 2, QStringLiteral("c")));
    // Block c closes columns 3 to 5 of row 2, and with no cell left the search reports failure.
    EXPECT_FALSE(ColumnCellBlockDialog::FindFreeCell(def, column, row));
}

} // namespace
} // namespace formtest
