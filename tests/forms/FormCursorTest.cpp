/*
 * Drives the cursor alone, with no table behind it. The cursor has two ends, an anchor and a
 * current cell with a caret, and the selection is whatever lies between them. GoTo puts both ends
 * on one spot; MoveTo, SetCell and SetCaret then leave the anchor behind, and SetAnchor moves it
 * by itself. A test therefore starts with GoTo, pulls the ends apart and asks what is selected.
 */
#include "forms/FormCursor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const QString kText = QStringLiteral("TEXT");
const QString kHead = QStringLiteral("HEAD");

struct SelectionCase {
    std::string name;
    std::function<void(FormCursor&)> act;  // starts on TEXT (2, 3) caret 1, nothing selected
    bool selection;
    bool multiCell;
    bool textSelection;
    bool oneArea;
    bool textBlock;
    FormCursor::Block block;
};

TEST(FormCursorTest, AnswersWhatIsSelected)
{
    // The area is part of a cell's identity: going from TEXT (2, 3) to HEAD (2, 3) selects several
    // cells although the block is still one row by one column. The block is sorted per axis and
    // includes both ends, so the anchor (2, 3) and the cell (0, 1) give {0, 1, 2, 3}.
    const std::vector<SelectionCase> cases = {
        {"nothing", [](FormCursor&) {}, false, false, false, true, true, {2, 3, 2, 3}},
        {"bytes of the cell", [](FormCursor& c) { c.SetCaret(4); }, true, false, true, true, true, {2, 3, 2, 3}},
        {"block up and left", [](FormCursor& c) { c.MoveTo(0, 1, kText, 0); }, true, true, false, true, true,
         {0, 1, 2, 3}},
        {"block down and right", [](FormCursor& c) { c.MoveTo(5, 6, kText, 1); }, true, true, false, true, true,
         {2, 3, 5, 6}},
        {"same place in another area", [](FormCursor& c) { c.MoveTo(2, 3, kHead, 1); }, true, true, false, false,
         false, {2, 3, 2, 3}},
        {"collapsed again", [](FormCursor& c) { c.MoveTo(7, 0, kText, 2), c.Collapse(); }, false, false, false, true,
         true, {7, 0, 7, 0}},
        {"anchor set apart", [](FormCursor& c) { c.SetAnchor(4, 3, kText, 0); }, true, true, false, true, true,
         {2, 3, 4, 3}},
    };
    for (const SelectionCase& t : cases) {
        SCOPED_TRACE(t.name);
        FormCursor c;
        c.GoTo(2, 3, kText, 1);
        t.act(c);
        EXPECT_EQ(c.HasSelection(), t.selection);
        EXPECT_EQ(c.HasMultiCellSelection(), t.multiCell);
        EXPECT_EQ(c.HasTextSelection(), t.textSelection);
        EXPECT_EQ(c.IsOneArea(), t.oneArea);
        EXPECT_EQ(c.IsTextBlock(), t.textBlock);
        const FormCursor::Block b = c.Selection();
        // As vectors, a mismatch prints all four numbers.
        EXPECT_EQ(std::vector<int>({b.row0, b.col0, b.row1, b.col1}),
                  std::vector<int>({t.block.row0, t.block.col0, t.block.row1, t.block.col1}));
    }
}

TEST(FormCursorTest, SelectedBytesRunFromTheNearerEnd)
{
    FormCursor c;
    c.GoTo(0, 0, kText, 6);
    c.SetCaret(2);
    EXPECT_EQ(c.SelStart(), 2);
    EXPECT_EQ(c.SelEnd(), 6);
    // The anchor has to come along; left at 6 it would keep bytes 0 to 6 selected.
    c.CaretToStart();
    EXPECT_FALSE(c.HasSelection());
    EXPECT_EQ(c.nCaretPos(), 0);
}

TEST(FormCursorTest, BlockHoldsOnlyTableCells)
{
    FormCursor c;
    c.GoTo(1, 1, kText);
    c.MoveTo(3, 2, kText, 0);
    EXPECT_TRUE(c.IsInTextBlock(2, 2));
    EXPECT_TRUE(c.IsInTextBlock(3, 1));
    EXPECT_FALSE(c.IsInTextBlock(0, 1));
    EXPECT_FALSE(c.IsInTextBlock(2, 3));
    // Cell (2, 2) is still between the two ends by row and column, but they now lie in different
    // areas, so there is no text block to be in.
    c.SetAnchor(1, 1, kHead, 0);
    EXPECT_FALSE(c.IsInTextBlock(2, 2));
}

// Head and foot fields are not bounded by the table: nothing moves them.
TEST(FormCursorTest, MovesAreNotClampedToAnyExtent)
{
    FormCursor c;
    c.GoTo(12, 40, kHead, 9);
    EXPECT_EQ(c.nCurRow(), 12);
    EXPECT_EQ(c.nCurCol(), 40);
    EXPECT_EQ(c.nAnchorRow(), 12);
    EXPECT_EQ(c.nAnchorCol(), 40);
    EXPECT_EQ(c.szAnchorArea(), kHead);
    EXPECT_EQ(c.nAnchorPos(), 9);
    EXPECT_TRUE(c.IsCurrent(12, 40, kHead));
    EXPECT_FALSE(c.IsCurrent(12, 40, kText));
    // Another cell, the same caret position; the anchor stays behind.
    c.SetCell(3, 1, kText);
    EXPECT_TRUE(c.IsCurrent(3, 1, kText));
    EXPECT_EQ(c.nCaretPos(), 9);
    EXPECT_EQ(c.nAnchorRow(), 12);
    EXPECT_TRUE(c.HasMultiCellSelection());
}

struct ClampCase {
    int row;
    int rows;
    int after;
    bool moved;
};

TEST(FormCursorTest, ClampRowKeepsTheRowAmongTheRows)
{
    // The result tells whether the row was outside the range, not whether its number changed: row
    // 0 of 0 rows stays 0 and still returns true.
    const std::vector<ClampCase> cases = {
        {3, 10, 3, false}, {9, 10, 9, false}, {10, 10, 9, true}, {25, 4, 3, true}, {0, 0, 0, true}, {-2, 5, 0, true},
    };
    for (const ClampCase& t : cases) {
        SCOPED_TRACE(testing::Message() << t.row << " of " << t.rows);
        FormCursor c;
        c.GoTo(t.row, 2, kText, 1);
        EXPECT_EQ(c.ClampRow(t.rows), t.moved);
        EXPECT_EQ(c.nCurRow(), t.after);
        EXPECT_EQ(c.nCurCol(), 2);
        EXPECT_EQ(c.nCaretPos(), 1);
    }
}

TEST(FormCursorTest, LoadingTheCurrentCellRemembersItsTextAndCollapses)
{
    FormCursor c;
    c.GoTo(0, 0, kText);
    c.MoveTo(4, 1, kText, 3);
    // Loading also pulls in the anchor that MoveTo left at (0, 0).
    c.LoadCurrent(QStringLiteral("现金"));
    EXPECT_TRUE(c.IsLoaded(4, 1, kText));
    EXPECT_FALSE(c.IsLoaded(0, 0, kText));
    EXPECT_EQ(c.sLoadedText(), QStringLiteral("现金"));
    EXPECT_FALSE(c.HasSelection());
    // The record takes its place from the cursor and its text from the argument, not from the
    // loaded text.
    const EditRecord r = c.Record(QStringLiteral("x"));
    EXPECT_EQ(r.nRow, 4);
    EXPECT_EQ(r.nCol, 1);
    EXPECT_EQ(r.nPos, 3);
    EXPECT_EQ(r.sArea, kText);
    EXPECT_EQ(r.sText, QStringLiteral("x"));
}

} // namespace
