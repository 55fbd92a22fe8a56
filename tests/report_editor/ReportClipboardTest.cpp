// The report clipboard: ranges and text pieces out, fields and tables in,
// through the system clipboard as another program sees it.
#include "report/CBbDataType.h"
#include "platform/fw/FrameworkIds.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportClipboardCommands.h"
#include "report_editor/ReportUndoCommands.h"
#include "tests/common/UiScript.h"
#include "tests/report_editor/ReportEditorKeys.h"
#include "tests/report_editor/ReportWindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>

using editortest::Press;
using editortest::ReportWindow;
using editortest::Type;
using reporttest::MakeGrid;

namespace {

// Copies, cuts and pastes grid cells through the clipboard and checks the resulting texts, caret,
// selection and undo records. A test opens a grid, sets selection or caret straight in bbData,
// runs the handler and reads cells back. The system clipboard carries plain text, while
// CBbDataType::CopyBuffer() keeps the formatted copy for pastes inside the program. In a cell's
// raw text the character 0x01 ends the text part and starts the formula, and nEditState picks the
// part worked on; kBold is a format code in front of the text.
const QString kBold = QStringLiteral("\x1bG");

// Gives the raw text with separators and format codes. QList::value() yields an empty string for
// an index outside the list, so a comparison with QString() passes there too.
QString Cell(const CLxbbDoc* doc, int col, int row)
{
    return doc->bbData.arrCellText.value(doc->bbData.CellIndex(col, row));
}

// Mode 2 is a range of cells. The current cell comes from left and top, even when the corners are
// given in reverse.
void Select(CLxbbDoc* doc, GridRect rect)
{
    doc->bbData.nCurCol = rect.left;
    doc->bbData.nCurRow = rect.top;
    doc->bbData.rectSel = rect;
    doc->bbData.nSelMode = 2;
}

// Mode 0 is no selection, with the rectangle shrunk to the one cell. The caret counts a Chinese
// character as two and leaves format codes out, so 2 in a bold 中文ab stands between 中 and 文.
void SetCurrent(CLxbbDoc* doc, int col, int row, int caret = 0)
{
    doc->bbData.nCurCol = col;
    doc->bbData.nCurRow = row;
    doc->bbData.nCaret = caret;
    doc->bbData.nSelMode = 0;
    doc->bbData.rectSel = GridRect{col, row, col, row};
}

class ReportClipboard : public ReportWindow {
protected:
    // The copy buffer and the system clipboard belong to the process, not to one window, so a copy
    // made by an earlier test could otherwise be pasted in the next.
    void SetUp() override
    {
        ReportWindow::SetUp();
        CBbDataType::CopyBuffer().clear();
        QGuiApplication::clipboard()->clear();
    }
};

TEST_F(ReportClipboard, ARangeGoesOutPlainAndStaysFormattedInTheProgram)
{
    // The texts fill the grid row by row: with four columns, entry 5 is column 1 of row 1 and
    // entry 10 is column 2 of row 2.
    CLxbbDoc* doc = Open(MakeGrid(4, 4, {QString(), QString(), QString(), QString(),  //
                                         QString(), kBold + QStringLiteral("收入"), QStringLiteral("12"), QString(),
                                         QString(), QStringLiteral("支出"), QStringLiteral("3\x01=A1"), QString()}));
    ASSERT_TRUE(doc && view);
    // Copying needs a range or a text piece.
    EXPECT_FALSE(view->Commands()->clipboard.OnCopy());
    EXPECT_FALSE(fw::QueryCommand(view, fw::ID_EDIT_COPY).enabled);
    Select(doc, GridRect{2, 2, 1, 1});
    EXPECT_TRUE(fw::QueryCommand(view, fw::ID_EDIT_COPY).enabled);
    ASSERT_TRUE(view->Commands()->clipboard.OnCopy());
    // Another program reads plain text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("收入\t12\n支出\t3\n"));
    // The buffer differs from the clipboard text by the bold code alone; the formula =A1 stays
    // behind in both, because the copy takes just the text part here.
    EXPECT_EQ(CBbDataType::CopyBuffer(), kBold + QStringLiteral("收入\t12\n支出\t3\n"));

    // Pasted in this program the bold code comes along.
    SetCurrent(doc, 0, 0);
    // The clipboard still holds the text this program put there, so the paste takes the formatted
    // copy.
    view->Commands()->clipboard.OnPaste();
    EXPECT_EQ(Cell(doc, 0, 0), kBold + QStringLiteral("收入"));
    EXPECT_EQ(Cell(doc, 1, 0), QStringLiteral("12"));
    EXPECT_EQ(Cell(doc, 0, 1), QStringLiteral("支出"));
    EXPECT_EQ(Cell(doc, 1, 1), QStringLiteral("3"));
    ASSERT_EQ(doc->undoStack.Records(true).size(), 1);
    EXPECT_EQ(doc->undoStack.Records(true).last().nKind, 2);

    // Once another program replaced the clipboard, texts arrive plain and
    // the formatted copy is forgotten.
    QGuiApplication::clipboard()->setText(QStringLiteral("收入\t12\n"));
    SetCurrent(doc, 2, 3);
    view->Commands()->clipboard.OnPaste();
    EXPECT_EQ(Cell(doc, 2, 3), QStringLiteral("收入"));
    EXPECT_EQ(Cell(doc, 3, 3), QStringLiteral("12"));
    EXPECT_TRUE(CBbDataType::CopyBuffer().isEmpty());

    // Undo and redo of the table paste.
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(Cell(doc, 2, 3), QString());
    view->Commands()->undo.OnRedo();
    EXPECT_EQ(Cell(doc, 3, 3), QStringLiteral("12"));
}

TEST_F(ReportClipboard, FormulasTravelInTheFormulaState)
{
    // The literal is split because a hex escape takes every hex digit after it: \x01bb would be
    // read as one character code instead of the separator and bb.
    CLxbbDoc* doc = Open(MakeGrid(2, 2, {QStringLiteral("5\x01") + QStringLiteral("bb()+1")}));
    ASSERT_TRUE(doc && view);
    doc->nEditState = 1;
    Select(doc, GridRect{0, 0, 0, 0});
    ASSERT_TRUE(view->Commands()->clipboard.OnCopy());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bb()+1\n"));
    // Pasted in the text state they become texts.
    doc->nEditState = 0;
    // The tab makes this a table of two fields, which is laid over cells; a lone field would be
    // inserted at the caret instead.
    QGuiApplication::clipboard()->setText(QStringLiteral("bb()+1\tx\n"));
    SetCurrent(doc, 0, 1);
    view->Commands()->clipboard.OnPaste();
    EXPECT_EQ(Cell(doc, 0, 1), QStringLiteral("bb()+1"));
}

TEST_F(ReportClipboard, OneFieldGoesInAtTheCaretAsOneStep)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 2, {QStringLiteral("ab\x01") + QStringLiteral("f")}));
    ASSERT_TRUE(doc && view);
    SetCurrent(doc, 0, 0, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("中"));
    view->Commands()->clipboard.OnPaste();
    EXPECT_EQ(Cell(doc, 0, 0), QStringLiteral("a中b\x01") + QStringLiteral("f"));
    EXPECT_EQ(doc->bbData.nCaret, 3);
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(Cell(doc, 0, 0), QStringLiteral("ab\x01") + QStringLiteral("f"));
}

TEST_F(ReportClipboard, ATableIsCutAtTheGridsEdge)
{
    CLxbbDoc* doc = Open(MakeGrid(4, 4));
    ASSERT_TRUE(doc && view);
    SetCurrent(doc, 2, 2);
    // Three rows of three fields start at column 2 of row 2 in a 4 by 4 grid, so a, b, d and e
    // find a cell and the other five are dropped.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\tc\nd\te\tf\ng\th\ti\n"));
    view->Commands()->clipboard.OnPaste();
    EXPECT_EQ(Cell(doc, 2, 2), QStringLiteral("a"));
    EXPECT_EQ(Cell(doc, 3, 2), QStringLiteral("b"));
    EXPECT_EQ(Cell(doc, 3, 3), QStringLiteral("e"));
    // Twelve of the sixteen cells are still empty, so the cut off fields did not wrap round into
    // another row.
    EXPECT_EQ(doc->bbData.arrCellText.count(QString()), 16 - 4);
    const CReportUndoRecord& top = doc->undoStack.Records(true).last();
    EXPECT_EQ(top.nCol, 2);
    EXPECT_EQ(top.nRow, 2);

    // A paste over a range of cells only drops the range.
    Select(doc, GridRect{0, 0, 1, 1});
    view->Commands()->clipboard.OnPaste();
    EXPECT_EQ(doc->bbData.nSelMode, 0);
    EXPECT_EQ(Cell(doc, 0, 0), QString());
    EXPECT_EQ(doc->undoStack.Records(true).size(), 1);
}

TEST_F(ReportClipboard, CutEmptiesThePartOfTheStateAndOneUndoBringsItBack)
{
    CLxbbDoc* doc = Open(MakeGrid(3, 3, {QString(), QStringLiteral("1\x01") + QStringLiteral("f1"), QString(),
                                         QString(), QStringLiteral("2\x01") + QStringLiteral("f2")}));
    ASSERT_TRUE(doc && view);
    doc->nEditState = 1;
    Select(doc, GridRect{0, 0, 2, 2});
    view->Commands()->clipboard.OnCut();
    // Empty cells still give a field, so the three by three range keeps its shape: the first row
    // is empty, f1, empty.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\tf1\t\n\tf2\t\n\t\t\n"));
    EXPECT_EQ(doc->bbData.arrCellText.value(1).section(QChar(1), 0, 0), QStringLiteral("1"));
    EXPECT_TRUE(doc->bbData.arrCellText.value(1).section(QChar(1), 1, 1).isEmpty());
    EXPECT_EQ(doc->bbData.nSelMode, 0);
    ASSERT_EQ(doc->undoStack.Records(true).size(), 1);
    // The record is placed at the changed cells, not at the selection's corner.
    EXPECT_EQ(doc->undoStack.Records(true).last().nCol, 1);
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(Cell(doc, 1, 0), QStringLiteral("1\x01") + QStringLiteral("f1"));
    EXPECT_EQ(Cell(doc, 1, 1), QStringLiteral("2\x01") + QStringLiteral("f2"));
    EXPECT_EQ(Cell(doc, 0, 0), QString());
}

TEST_F(ReportClipboard, ATextPieceIsCopiedAndCut)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 2, {kBold + QStringLiteral("中文ab")}));
    ASSERT_TRUE(doc && view);
    SetCurrent(doc, 0, 0, 2);
    Press(view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(doc->bbData.nSelMode, 1);
    const QString buffer = QStringLiteral("kept");
    // A marker in the buffer shows whether the cut touches it: a text piece goes to the system
    // clipboard alone and must leave the formatted copy as it is.
    CBbDataType::CopyBuffer() = buffer;
    view->Commands()->clipboard.OnCut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("文ab"));
    EXPECT_EQ(CBbDataType::CopyBuffer(), buffer);
    EXPECT_EQ(Cell(doc, 0, 0), kBold + QStringLiteral("中"));
    EXPECT_EQ(doc->bbData.nCaret, 2);
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(Cell(doc, 0, 0), kBold + QStringLiteral("中文ab"));
}

TEST_F(ReportClipboard, OutsideDataIsCleanedOrRefused)
{
    // Sixty columns make 59 the last column, so fields 60 to 69 of the long row have no cell.
    CLxbbData grid = MakeGrid(60, 3);
    CLxbbDoc* doc = Open(grid);
    ASSERT_TRUE(doc && view);
    lxtest::UiScript ui;

    // Not text: nothing at all.
    auto* image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(image);
    EXPECT_FALSE(fw::QueryCommand(view, fw::ID_EDIT_PASTE).enabled);
    view->Commands()->clipboard.OnPaste();
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());

    // Control bytes and characters GBK lacks are dropped; the rest is pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\x07" "b\x1b" "G") + QString::fromUcs4(U"\U0001F600") +
                                          QStringLiteral("中"));
    // Bell and escape go but the G after the escape stays as a letter, so no format code gets in
    // from outside; the emoji is lost and 中 remains.
    view->Commands()->clipboard.OnPaste();
    EXPECT_EQ(Cell(doc, 0, 0), QStringLiteral("abG中"));

    // A row of 70 fields: the first 60 are read.
    QStringList fields;
    for (int i = 0; i < 70; ++i) {
        fields << QString::number(i);
    }
    QGuiApplication::clipboard()->setText(fields.join(QLatin1Char('\t')) + QLatin1Char('\n'));
    SetCurrent(doc, 0, 1);
    view->Commands()->clipboard.OnPaste();
    EXPECT_EQ(Cell(doc, 59, 1), QStringLiteral("59"));

    // A field the year file could not store is refused at its cell.
    QGuiApplication::clipboard()->setText(QString(251, QLatin1Char('x')) + QStringLiteral("\tok\n"));
    SetCurrent(doc, 0, 2);
    view->Commands()->clipboard.OnPaste();
    // The 251 characters are refused whole, not shortened, and the next field is still pasted.
    EXPECT_EQ(Cell(doc, 0, 2), QString());
    EXPECT_EQ(Cell(doc, 1, 2), QStringLiteral("ok"));
    int beeps = 0;
    for (const auto& r : ui.Transcript()) {
        beeps += r.kind == fw::ScriptedResponder::Kind::Beep ? 1 : 0;
    }
    EXPECT_EQ(beeps, 3);
}

TEST_F(ReportClipboard, ChineseTextRoundTripsThroughTheSystemClipboard)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 2, {QStringLiteral("资产负债表"), QStringLiteral("１２３")}));
    ASSERT_TRUE(doc && view);
    Select(doc, GridRect{0, 0, 1, 0});
    ASSERT_TRUE(fw::ExecuteCommand(view, fw::ID_EDIT_COPY));
    const QString out = QGuiApplication::clipboard()->text();
    EXPECT_EQ(out, QStringLiteral("资产负债表\t１２３\n"));
    // What another program puts there comes back as it was.
    QGuiApplication::clipboard()->setText(QStringLiteral("年初数\t期末数\n"));
    SetCurrent(doc, 0, 1);
    // The copy above filled the buffer, but the clipboard text has changed since, so the outside
    // text wins.
    ASSERT_TRUE(fw::ExecuteCommand(view, fw::ID_EDIT_PASTE));
    EXPECT_EQ(Cell(doc, 0, 1), QStringLiteral("年初数"));
    EXPECT_EQ(Cell(doc, 1, 1), QStringLiteral("期末数"));
}

} // namespace
