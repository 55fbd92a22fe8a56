// Keys and typing in a report window: moves, the caret over double-byte
// text, selections, and the undo steps typing leaves.
#include "report/CLxbbDoc.h"
#include "report/CellText.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportKeyInput.h"
#include "report_editor/ReportUndoCommands.h"
#include "tests/common/UiScript.h"
#include "tests/report_editor/ReportEditorKeys.h"
#include "tests/report_editor/ReportWindowFixture.h"

#include <QString>

using editortest::Commit;
using editortest::Press;
using editortest::ReportWindow;
using editortest::Type;
using reporttest::MakeGrid;

namespace {

int Beeps(const lxtest::UiScript& ui)
{
    int n = 0;
    for (const auto& r : ui.Transcript()) {
        n += r.kind == fw::ScriptedResponder::Kind::Beep ? 1 : 0;
    }
    return n;
}

QString Cell(const CLxbbDoc* doc, int col, int row)
{
    return doc->bbData.arrCellText.value(doc->bbData.CellIndex(col, row));
}

void SetCurrent(CLxbbDoc* doc, int col, int row, int caret = 0)
{
    doc->bbData.nCurCol = col;
    doc->bbData.nCurRow = row;
    doc->bbData.nCaret = caret;
    doc->bbData.rectSel = GridRect{col, row, col, row};
}

TEST_F(ReportWindow, TypingInOneCellIsOneUndoStepUntilAMove)
{
    CLxbbDoc* doc = Open(MakeGrid(3, 3, {QStringLiteral("x")}));
    ASSERT_TRUE(doc && view);
    Type(view, QStringLiteral("ab"));
    EXPECT_EQ(Cell(doc, 0, 0), QStringLiteral("abx"));
    EXPECT_EQ(doc->bbData.nCaret, 2);
    ASSERT_EQ(doc->undoStack.Records(true).size(), 1);
    EXPECT_EQ(doc->undoStack.Records(true).last().nKind, 1);
    EXPECT_EQ(doc->undoStack.Records(true).last().sText, QStringLiteral("x"));

    // Right moves the caret inside the text and closes the step.
    Press(view, Qt::Key_Right);
    EXPECT_EQ(doc->bbData.nCaret, 3);
    EXPECT_EQ(doc->undoStack.Records(true).last().nKind, 0);
    Type(view, QStringLiteral("c"));
    EXPECT_EQ(Cell(doc, 0, 0), QStringLiteral("abxc"));
    EXPECT_EQ(doc->undoStack.Records(true).size(), 2);

    // Typing in another cell is a step of its own.
    Press(view, Qt::Key_Down);
    Type(view, QStringLiteral("d"));
    EXPECT_EQ(Cell(doc, 0, 1), QStringLiteral("d"));
    EXPECT_EQ(doc->undoStack.Records(true).size(), 3);

    // One undo takes back the whole first run of typing in the cell.
    view->Commands()->undo.OnUndo();
    view->Commands()->undo.OnUndo();
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(Cell(doc, 0, 0), QStringLiteral("x"));
    EXPECT_EQ(Cell(doc, 0, 1), QString());
}

TEST_F(ReportWindow, BackspaceAndDeleteWorkOnWholeCharacters)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 2, {QStringLiteral("中a")}));
    ASSERT_TRUE(doc && view);
    SetCurrent(doc, 0, 0, 0);
    // Nothing before the caret: nothing changes, nothing is recorded.
    Press(view, Qt::Key_Backspace);
    EXPECT_EQ(Cell(doc, 0, 0), QStringLiteral("中a"));
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
    Press(view, Qt::Key_Delete);
    EXPECT_EQ(Cell(doc, 0, 0), QStringLiteral("a"));
    ASSERT_EQ(doc->undoStack.Records(true).size(), 1);
    EXPECT_EQ(doc->undoStack.Records(true).last().sText, QStringLiteral("中a"));
    SetCurrent(doc, 0, 0, 1);
    Press(view, Qt::Key_Backspace);
    EXPECT_EQ(Cell(doc, 0, 0), QString());
    EXPECT_EQ(doc->bbData.nCaret, 0);
    // Delete at the end: nothing.
    Press(view, Qt::Key_Delete);
    EXPECT_EQ(doc->undoStack.Records(true).size(), 2);
}

TEST_F(ReportWindow, TheCaretStepsOverDoubleByteCharacters)
{
    CLxbbDoc* doc = Open(MakeGrid(3, 2, {QStringLiteral("中a")}));
    ASSERT_TRUE(doc && view);
    SetCurrent(doc, 0, 0, 0);
    Press(view, Qt::Key_End);
    EXPECT_EQ(doc->bbData.nCaret, 3);
    Press(view, Qt::Key_Left);
    EXPECT_EQ(doc->bbData.nCaret, 2);
    Press(view, Qt::Key_Left);
    EXPECT_EQ(doc->bbData.nCaret, 0);
    // At the start Left goes nowhere (column 0); Right steps over the character.
    Press(view, Qt::Key_Left);
    EXPECT_EQ(doc->bbData.nCurCol, 0);
    Press(view, Qt::Key_Right);
    EXPECT_EQ(doc->bbData.nCaret, 2);
    Press(view, Qt::Key_Right);
    Press(view, Qt::Key_Right);
    // Past the end of the text the next cell follows.
    EXPECT_EQ(doc->bbData.nCurCol, 1);

    // Typed Chinese moves the caret by two bytes per character.
    SetCurrent(doc, 0, 1, 0);
    Type(view, QStringLiteral("文"));
    Commit(view, QStringLiteral("字b"));
    EXPECT_EQ(Cell(doc, 0, 1), QStringLiteral("文字b"));
    EXPECT_EQ(doc->bbData.nCaret, 5);
    EXPECT_EQ(doc->undoStack.Records(true).size(), 1);
}

TEST_F(ReportWindow, CharactersGbkLacksAndControlsAreRefused)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 2));
    ASSERT_TRUE(doc && view);
    lxtest::UiScript ui;
    Type(view, QString::fromUcs4(U"\U0001F600\uAC00"));
    EXPECT_EQ(Beeps(ui), 2);
    Press(view, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(Cell(doc, 0, 0), QString());
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
    EXPECT_TRUE(doc->arrChangeCount == (std::array<int, 10>{}));
}

TEST_F(ReportWindow, APartStopsGrowingWhereTheYearFileStopsStoring)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 2, {QString(249, QLatin1Char('x'))}));
    ASSERT_TRUE(doc && view);
    SetCurrent(doc, 0, 0, 249);
    lxtest::UiScript ui;
    // One byte fits, a double-byte character after 249 bytes does not.
    Type(view, QStringLiteral("中"));
    EXPECT_EQ(Beeps(ui), 1);
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
    EXPECT_FALSE(frame->PaneText(0).isEmpty());
    Type(view, QStringLiteral("ab"));
    EXPECT_EQ(CellText::StoredPartBytes(Cell(doc, 0, 0), 0), 250);
    EXPECT_EQ(Beeps(ui), 2);
    EXPECT_EQ(doc->undoStack.Records(true).size(), 1);
    // Deleting still works on a full cell.
    Press(view, Qt::Key_Backspace);
    EXPECT_EQ(CellText::StoredPartBytes(Cell(doc, 0, 0), 0), 249);
}

TEST_F(ReportWindow, ShiftExtendsTheSelectionAndTheCurrentCellStays)
{
    CLxbbDoc* doc = Open(MakeGrid(4, 8));
    ASSERT_TRUE(doc && view);
    SetCurrent(doc, 1, 1);
    for (int i = 0; i < 3; ++i) {
        Press(view, Qt::Key_Down, Qt::ShiftModifier);
    }
    EXPECT_EQ(doc->bbData.nSelMode, 2);
    EXPECT_EQ(doc->bbData.rectSel.Normalized(), (GridRect{1, 1, 1, 4}));
    EXPECT_EQ(doc->bbData.nCurCol, 1);
    EXPECT_EQ(doc->bbData.nCurRow, 1);

    // With a range selected, the first character only drops it; the second is typed.
    Type(view, QStringLiteral("q"));
    EXPECT_EQ(doc->bbData.nSelMode, 0);
    EXPECT_EQ(Cell(doc, 1, 1), QString());
    Type(view, QStringLiteral("q"));
    EXPECT_EQ(Cell(doc, 1, 1), QStringLiteral("q"));

    // Shift+Right over text selects a piece; typing replaces it as one step more.
    SetCurrent(doc, 1, 1, 0);
    Press(view, Qt::Key_Escape);
    Press(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(doc->bbData.nSelMode, 1);
    Type(view, QStringLiteral("z"));
    EXPECT_EQ(Cell(doc, 1, 1), QStringLiteral("z"));
}

TEST_F(ReportWindow, MovesSkipHiddenRowsAndStopAtTheEnds)
{
    CLxbbData grid = MakeGrid(4, 5);
    grid.arrRowHeight[3] = 0;
    grid.arrRowHeight[4] = 0;
    grid.arrColWidth[3] = 0;
    CLxbbDoc* doc = Open(grid);
    ASSERT_TRUE(doc && view);
    SetCurrent(doc, 0, 2);
    // Every row below has height 0: Down and Enter go nowhere.
    Press(view, Qt::Key_Down);
    Press(view, Qt::Key_Return);
    EXPECT_EQ(doc->bbData.nCurRow, 2);
    // Ctrl+End: the last row and column of non-zero size; Ctrl+Home: the first.
    Press(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(doc->bbData.nCurCol, 2);
    EXPECT_EQ(doc->bbData.nCurRow, 2);
    Press(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(doc->bbData.nCurCol, 0);
    EXPECT_EQ(doc->bbData.nCurRow, 0);
    // Tab to the next column, Up at row 0 stays.
    Press(view, Qt::Key_Tab);
    EXPECT_EQ(doc->bbData.nCurCol, 1);
    Press(view, Qt::Key_Up);
    EXPECT_EQ(doc->bbData.nCurRow, 0);
    // Enter resets the caret.
    SetCurrent(doc, 0, 0, 3);
    Press(view, Qt::Key_Return);
    EXPECT_EQ(doc->bbData.nCurRow, 1);
    EXPECT_EQ(doc->bbData.nCaret, 0);
}

TEST_F(ReportWindow, PageKeysScrollByAScreenful)
{
    CLxbbDoc* doc = Open(MakeGrid(3, 200));
    ASSERT_TRUE(doc && view);
    Press(view, Qt::Key_PageDown);
    const int afterOne = doc->bbData.nCurRow;
    EXPECT_GT(afterOne, 1);
    EXPECT_GT(view->Geometry().FirstVisibleRow(), 0);
    Press(view, Qt::Key_PageUp);
    EXPECT_EQ(doc->bbData.nCurRow, 0);
    EXPECT_EQ(view->Geometry().FirstVisibleRow(), 0);
    // Page Up with the pane at row 0 does nothing.
    Press(view, Qt::Key_PageUp);
    EXPECT_EQ(doc->bbData.nCurRow, 0);
    // Page Down while the pane already starts at the last row does nothing.
    view->ScrollRowsInAllPanes(CLxbbView::SB_BOTTOM, 0);
    ASSERT_EQ(view->Geometry().FirstVisibleRow(), 199);
    SetCurrent(doc, 0, 199);
    int row = 199;
    EXPECT_FALSE(view->Commands()->keys.FindPageRow(Qt::Key_PageDown, row));
    Press(view, Qt::Key_PageDown);
    EXPECT_EQ(doc->bbData.nCurRow, 199);
}

TEST_F(ReportWindow, AReadOnlyReportTakesNoKeysButMoves)
{
    CLxbbDoc* doc = Open(MakeGrid(3, 3, {QStringLiteral("ab")}), true);
    ASSERT_TRUE(doc && view);
    doc->bReadOnly = 1;
    SetCurrent(doc, 1, 1, 0);
    Press(view, Qt::Key_End);
    EXPECT_EQ(doc->bbData.nCurCol, 2);
    Press(view, Qt::Key_Home);
    Press(view, Qt::Key_Home);
    EXPECT_EQ(doc->bbData.nCurCol, 0);
    SetCurrent(doc, 0, 0, 1);
    Type(view, QStringLiteral("x"));
    Press(view, Qt::Key_Backspace);
    Press(view, Qt::Key_Delete);
    EXPECT_EQ(Cell(doc, 0, 0), QStringLiteral("ab"));
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
}

} // namespace

TEST_F(ReportWindow, ArrowsSkipHiddenLinesAndCtrlGoesToTheFarthestShownOne)
{
    CLxbbData grid = MakeGrid(6, 7);
    grid.arrRowHeight[2] = 0;
    grid.arrRowHeight[5] = 0;
    grid.arrColWidth[1] = 0;
    grid.arrColWidth[4] = 0;
    CLxbbDoc* doc = Open(grid);
    ASSERT_TRUE(doc && view);
    SetCurrent(doc, 0, 0);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int col;
        int row;
    };
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 0, 1},        {Qt::Key_Down, Qt::NoModifier, 0, 3},
        {Qt::Key_Down, Qt::ControlModifier, 0, 6},   {Qt::Key_Down, Qt::NoModifier, 0, 6},
        {Qt::Key_Up, Qt::NoModifier, 0, 4},          {Qt::Key_Up, Qt::ControlModifier, 0, 0},
        {Qt::Key_Right, Qt::NoModifier, 2, 0},       {Qt::Key_Right, Qt::ControlModifier, 5, 0},
        {Qt::Key_Left, Qt::NoModifier, 3, 0},        {Qt::Key_Left, Qt::ControlModifier, 0, 0},
        {Qt::Key_Left, Qt::NoModifier, 0, 0},
    };
    for (const Step& step : steps) {
        Press(view, step.key, step.mods);
        EXPECT_EQ(doc->bbData.nCurCol, step.col) << "key " << step.key << " mods " << int(step.mods);
        EXPECT_EQ(doc->bbData.nCurRow, step.row) << "key " << step.key << " mods " << int(step.mods);
    }
}

namespace {

// Each character as the keyboard sends it: the key, Shift where the
// character needs it, and the text.
void TypeKeys(CLxbbView* view, const QString& text, Qt::KeyboardModifiers extra = Qt::NoModifier)
{
    for (QChar c : text) {
        int key = c.toUpper().unicode();
        Qt::KeyboardModifiers mods = extra;
        if (c.isUpper() || c == u'+' || c == u'(' || c == u')' || c == u'"' || c == u'*') {
            mods |= Qt::ShiftModifier;
        }
        Press(view, key, mods, QString(c));
    }
}

TEST_F(ReportWindow, AFormulaTypedInAnyEditStateKeepsItsPlusSigns)
{
    const QString sep(QChar(0x01));
    CLxbbDoc* doc = Open(MakeGrid(2, 6));
    ASSERT_TRUE(doc && view);
    doc->bSubTable = 1;
    const struct {
        int key;
        int state;
    } states[] = {{Qt::Key_F2, 0}, {Qt::Key_F4, 1}, {Qt::Key_F3, 3}};
    int row = 0;
    for (const auto& s : states) {
        for (Qt::KeyboardModifiers pad : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
            Press(view, s.key);
            ASSERT_EQ(doc->nEditState, s.state);
            SetCurrent(doc, 1, row);
            // The formula as typed on the main keys, the signs from the keypad too.
            TypeKeys(view, QStringLiteral("B2"));
            TypeKeys(view, QStringLiteral("+"), pad);
            TypeKeys(view, QStringLiteral("B3"));
            TypeKeys(view, QStringLiteral("-"), pad);
            TypeKeys(view, QStringLiteral("B4"));
            TypeKeys(view, QStringLiteral("+"), pad);
            TypeKeys(view, QStringLiteral("B5"));
            EXPECT_EQ(CellText::GetPartVisibleText(Cell(doc, 1, row), s.state), QStringLiteral("B2+B3-B4+B5"))
                << "state " << s.state << " keypad " << (pad != Qt::NoModifier);
            ++row;
        }
    }
}

} // namespace
