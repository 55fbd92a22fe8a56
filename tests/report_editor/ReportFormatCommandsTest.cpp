// The report window's format, alignment and line commands as a user runs
// them: what they change, the undo steps they record, the checks and
// texts they show, and what they refuse.
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "report/CellText.h"
#include "report/LineSettings.h"
#include "report_editor/AlignmentDialog.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportFormatCommands.h"
#include "report_editor/ReportUndoCommands.h"
#include "report_editor/TableLineDialog.h"
#include "resources/Resource.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/report_editor/ReportWindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QList>
#include <QString>

#include <array>

using reporttest::MakeGrid;

namespace {

// Clicks a radio or push button of the dialog as the user does.
void Press(QDialog& d, int id)
{
    QAbstractButton* button = lxtest::Control<QAbstractButton>(d, id);
    // An ASSERT leaves only the function it stands in, so a missing control ends Press and the
    // test that called it carries on with its next line.
    ASSERT_TRUE(button) << id;
    button->click();
}

using FormatCommands = editortest::ReportWindow;

// Writes the selection straight into the grid data without going through the view. The edges are
// inclusive, so 1, 1, 3, 3 covers nine cells, and the top left cell becomes the current one.
// Rectangles already in arrSelRects are left there.
void SelectRange(CLxbbData& g, int l, int t, int r, int b)
{
    g.nSelMode = 2;
    g.rectSel = GridRect{l, t, r, b};
    g.nCurCol = l;
    g.nCurRow = t;
}

// Counts the recorded steps that can still be undone. Tests compare this number to tell a command
// that changed something from one that ran without effect.
int UndoSteps(const CLxbbDoc* doc)
{
    return int(doc->undoStack.Records(true).size());
}

// Adds up the change counters of the document. Undo takes its change off again, so the sum returns
// to 0 once each step is undone, which a plain "was modified" flag could not show.
int Changes(const CLxbbDoc* doc)
{
    int sum = 0;
    for (int c : doc->arrChangeCount) {
        sum += c;
    }
    return sum;
}

// Reads the line settings of the range that is selected at the time of the call, so a test has to
// select the range it means first. A failed read is reported and the settings are still returned.
LineSettings Lines(CLxbbDoc* doc)
{
    LineSettings s;
    EXPECT_TRUE(doc->GetLineSettings(s));
    return s;
}

// Judges by the format codes stored in the cell's text, not by the state of the bold button, so
// the tests can check the two separately. 700 is the Win32 weight for bold.
bool IsBoldAt(const CLxbbData& g, int col, int row)
{
    LOGFONT font;
    COLORREF colour = 0;
    CellText::ParseFormatCodes(g.arrCellText.at(g.CellIndex(col, row)), 1, font, colour);
    return font.lfWeight == 700;
}

TEST_F(FormatCommands, LinePresetsSetTheirStylesAndColoursOnTheRange)
{
    struct Case {
        int id;
        int outer;       // -1: left as it was (thin)
        int inner;       // -1: left as it was (thin)
        int outerColour; // expected colour of the outer edges
    } cases[] = {
        {43336, 2, 1, 0}, {43337, 2, 0, 0},        {43338, 1, 1, 0},        {43339, 2, -1, 0},        {43340, 1, -1, 0},
        {43341, -1, 2, 0xC0C0C0}, {43342, -1, 1, 0xC0C0C0}, {43343, -1, 0, 0xC0C0C0}, {33354, 0, 0, 0xC0C0C0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        // Each preset needs an untouched grid: the -1 entries count on the thin grey lines of a
        // new grid, and the step count on an empty undo list.
        CLxbbDoc* doc = Open(MakeGrid(5, 5));
        ASSERT_TRUE(doc && view);
        SelectRange(doc->bbData, 1, 1, 3, 3);
        ASSERT_TRUE(fw::ExecuteCommand(view, k.id));
        const LineSettings s = Lines(doc);
        // A -1 turns into style 1, the thin line of the new grid. For 43339, {2, -1, 0}, the outer
        // edges must be 2 in colour 0, while the inner lines stay 1 in 0xC0C0C0.
        const int outer = k.outer < 0 ? 1 : k.outer;
        EXPECT_EQ(s.styles, (std::array<int, 4>{outer, outer, outer, outer}));
        EXPECT_EQ(s.colours, (std::array<int, 4>{k.outerColour, k.outerColour, k.outerColour, k.outerColour}));
        EXPECT_EQ(s.innerStyle, k.inner < 0 ? 1 : k.inner);
        // A preset that sets the inner style also sets the inner colour to 0, even where that
        // style is 0. The outer edges differ: 33354 sets them to style 0 and they keep their grey.
        EXPECT_EQ(s.innerColour, k.inner < 0 ? 0xC0C0C0 : 0);
        EXPECT_EQ(s.innerStyleFlag, 1);
        EXPECT_EQ(UndoSteps(doc), 1);
        app.CloseAllDocuments(true);
    }
}

TEST_F(FormatCommands, ThickFrameThenNoFrameAndUndoBackToThinGrey)
{
    CLxbbDoc* doc = Open(MakeGrid(5, 5));
    ASSERT_TRUE(doc && view);
    // A full copy taken before the first command, to compare with after the last undo.
    const CLxbbData original = doc->bbData;
    SelectRange(doc->bbData, 1, 1, 3, 3);
    view->Commands()->format.ApplyTableLines(1);  // 框粗网无
    view->Commands()->format.ApplyTableLines(8);  // 去掉边框线
    LineSettings s = Lines(doc);
    EXPECT_EQ(s.styles, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(s.innerStyle, 0);
    // The colours the thick frame set are kept.
    EXPECT_EQ(s.colours, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(UndoSteps(doc), 2);
    EXPECT_EQ(Changes(doc), 2);
    view->Commands()->undo.OnUndo();
    // Lines answers for the selected range, so the range is set again here and the check does not
    // depend on what undo leaves selected.
    SelectRange(doc->bbData, 1, 1, 3, 3);
    s = Lines(doc);
    EXPECT_EQ(s.styles, (std::array<int, 4>{2, 2, 2, 2}));
    view->Commands()->undo.OnUndo();
    // Whole arrays are compared, so a cell outside the range that undo failed to restore would
    // show as well.
    EXPECT_EQ(doc->bbData.arrLineStyle, original.arrLineStyle);
    EXPECT_EQ(doc->bbData.arrLineColor, original.arrLineColor);
    EXPECT_EQ(Changes(doc), 0);
}

// Runs commands whose result the cells already have and follows the counts: 0 after aligning left,
// 1 after the first centring, still 1 after the repeat and the vertical centring, and 2 after the
// first of the two line presets.
TEST_F(FormatCommands, CommandsThatChangeNothingRecordNothing)
{
    CLxbbDoc* doc = Open(MakeGrid(4, 4));
    ASSERT_TRUE(doc && view);
    SelectRange(doc->bbData, 0, 0, 2, 2);
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_ALIGN_LEFT));  // already 居左 everywhere
    EXPECT_EQ(UndoSteps(doc), 0);
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_ALIGN_CENTRE));
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_ALIGN_CENTRE));
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_VCENTRE));  // vertical 0 already
    EXPECT_EQ(UndoSteps(doc), 1);
    ASSERT_TRUE(fw::ExecuteCommand(view, 43336));
    ASSERT_TRUE(fw::ExecuteCommand(view, 43336));
    EXPECT_EQ(UndoSteps(doc), 2);
    EXPECT_EQ(Changes(doc), 2);
}

TEST_F(FormatCommands, LinePresetsOnAMultipleSelectionDoNothing)
{
    CLxbbDoc* doc = Open(MakeGrid(5, 5));
    ASSERT_TRUE(doc && view);
    SelectRange(doc->bbData, 0, 0, 1, 1);
    // The second rectangle is what makes this a multiple selection; rectSel alone would be an
    // ordinary range.
    doc->bbData.arrSelRects.append(GridRect{3, 3, 4, 4});
    const CLxbbData before = doc->bbData;
    for (int id : {43336, 43337, 43343, 33354, 43303}) {
        fw::ExecuteCommand(view, id);
    }
    EXPECT_EQ(doc->bbData.arrLineStyle, before.arrLineStyle);
    EXPECT_EQ(UndoSteps(doc), 0);
    // Span codes are refused there too; plain codes reach every rectangle.
    fw::ExecuteCommand(view, ID_REPORT_SPAN_CENTRE);
    EXPECT_EQ(doc->bbData.arrAlign, before.arrAlign);
    EXPECT_EQ(UndoSteps(doc), 0);
    fw::ExecuteCommand(view, ID_REPORT_ALIGN_RIGHT);
    // Cell (4, 4) lies only in the added rectangle, so code 1 here proves that the command went
    // beyond rectSel.
    EXPECT_EQ(doc->bbData.arrAlign[doc->bbData.CellIndex(4, 4)].first, 1);
    EXPECT_EQ(UndoSteps(doc), 1);
}

TEST_F(FormatCommands, BoldOnAHalfBoldSelectionThenOffAgain)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 2, {QStringLiteral("\x1bG粗"), QStringLiteral("细"), QStringLiteral("细"),
                                         QStringLiteral("\x1bG粗")}));
    ASSERT_TRUE(doc && view);
    // A reference, not a copy, so the checks below see each edit and the undo.
    CLxbbData& g = doc->bbData;
    SelectRange(g, 0, 0, 1, 1);
    view->Commands()->format.UpdateFormatBar();
    // A mixed selection counts as not bold. That is why the first press makes all four cells bold
    // instead of swapping each one, and only the second press removes it.
    EXPECT_EQ(fw::QueryCommand(view, ID_REPORT_BOLD).check, 0);
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_BOLD));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(IsBoldAt(g, i % 2, i / 2)) << i;
    }
    view->Commands()->format.UpdateFormatBar();
    EXPECT_EQ(fw::QueryCommand(view, ID_REPORT_BOLD).check, 1);
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_BOLD));
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(IsBoldAt(g, i % 2, i / 2)) << i;
    }
    EXPECT_EQ(UndoSteps(doc), 2);
    // Undoing the second press gives back four bold cells, not the half bold start, which is one
    // more step away.
    view->Commands()->undo.OnUndo();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(IsBoldAt(g, i % 2, i / 2)) << i;
    }
}

TEST_F(FormatCommands, ItalicAndUnderlineToggleTheSameWay)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 1, {QStringLiteral("甲"), QStringLiteral("乙")}));
    ASSERT_TRUE(doc && view);
    SelectRange(doc->bbData, 0, 0, 1, 0);
    // Each pass ends with its format switched off again, so underline starts from the same plain
    // cells as italic did.
    for (int id : {ID_REPORT_ITALIC, ID_REPORT_UNDERLINE}) {
        ASSERT_TRUE(fw::ExecuteCommand(view, id));
        view->Commands()->format.UpdateFormatBar();
        EXPECT_EQ(fw::QueryCommand(view, id).check, 1) << id;
        ASSERT_TRUE(fw::ExecuteCommand(view, id));
        view->Commands()->format.UpdateFormatBar();
        EXPECT_EQ(fw::QueryCommand(view, id).check, 0) << id;
    }
}

TEST_F(FormatCommands, FaceBoxIsEmptyForMixedFacesAndShowsAUniformOne)
{
    CLxbbDoc* doc = Open(MakeGrid(2, 1, {QStringLiteral("\x1bO黑体\x1c甲"), QStringLiteral("乙")}));
    ASSERT_TRUE(doc && view);
    QComboBox* face = view->Commands()->format.GetFaceCombo();
    ASSERT_TRUE(face);
    SelectRange(doc->bbData, 0, 0, 1, 0);
    view->Commands()->format.UpdateFormatBar();
    // In Qt an index of -1 means that no entry is chosen, so the box shows neither of the two
    // faces.
    EXPECT_EQ(face->currentIndex(), -1);
    SelectRange(doc->bbData, 1, 0, 1, 0);
    view->Commands()->format.UpdateFormatBar();
    // This cell has no face code in its text, so the box shows the face used without one.
    EXPECT_EQ(face->currentText(), QStringLiteral("宋体"));
}

TEST_F(FormatCommands, StatusPanesShowTheCellAndADraggedSize)
{
    CLxbbDoc* doc = Open(MakeGrid(4, 5));
    ASSERT_TRUE(doc && view);
    view->MoveCurrentCell(1, 2, 0);
    // Columns and rows count from 0 inside and from 1 on the pane: column 1 shows as B and row 2
    // as 3.
    EXPECT_EQ(frame->PaneText(2), QStringLiteral("B栏,3行"));
    const PixRect cell = view->Geometry().GetCellRect(0, 2);
    // The position passed is that of the dragged edge, and the size is its distance from the start
    // of the row or column. At this scale 38 pixels give 10.0 mm and 76 give 20.0, or 3.8 pixels
    // to the millimetre.
    view->ShowResizeStatus(1, true, 2, cell.top + 38);
    EXPECT_EQ(frame->PaneText(0), QStringLiteral("3 行高：10.0毫米"));
    const PixRect col = view->Geometry().GetCellRect(3, 0);
    view->ShowResizeStatus(1, false, 3, col.left + 76);
    EXPECT_EQ(frame->PaneText(0), QStringLiteral("D 栏宽：20.0毫米"));
    view->ShowResizeStatus(2);
    EXPECT_TRUE(frame->PaneText(0).isEmpty());
}

TEST_F(FormatCommands, SpanButtonsShowAppliedBlocksButNotOnASingleCell)
{
    CLxbbDoc* doc = Open(MakeGrid(5, 5));
    ASSERT_TRUE(doc && view);
    SelectRange(doc->bbData, 1, 1, 2, 3);
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_ROWS_CENTRE));
    EXPECT_EQ(fw::QueryCommand(view, ID_REPORT_ROWS_CENTRE).check, 1);
    // The block runs down the rows, so the second number of the span end holds its last row, 3,
    // even in the block's first row.
    EXPECT_EQ(doc->bbData.arrSpanEnd[doc->bbData.CellIndex(2, 1)].second, 3);

    // Leaving range mode makes the next command act on the current cell alone.
    doc->bbData.nSelMode = 0;
    view->MoveCurrentCell(4, 4, 0);
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_SPAN_LEFT));
    view->Commands()->format.UpdateFormatBar();
    for (int id : {ID_REPORT_SPAN_LEFT, ID_REPORT_SPAN_RIGHT, ID_REPORT_SPAN_CENTRE, ID_REPORT_SPAN_SPREAD,
                   ID_REPORT_ROWS_CENTRE}) {
        EXPECT_EQ(fw::QueryCommand(view, id).check, 0) << id;
    }
    // On one cell the span code becomes its plain counterpart: 居左, as it was.
    EXPECT_EQ(fw::QueryCommand(view, ID_REPORT_ALIGN_LEFT).check, 1);
    // The one step is the block made first. The span command on the single cell came out as the
    // alignment it already had, so it recorded nothing.
    EXPECT_EQ(UndoSteps(doc), 1);
}

TEST_F(FormatCommands, UndoOfAnAlignmentPutsTheBlocksBack)
{
    CLxbbDoc* doc = Open(MakeGrid(6, 3));
    ASSERT_TRUE(doc && view);
    const CLxbbData original = doc->bbData;
    SelectRange(doc->bbData, 1, 0, 4, 0);
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_SPAN_CENTRE));
    doc->bbData.nSelMode = 0;
    view->MoveCurrentCell(2, 0, 0);
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_ALIGN_RIGHT));  // dissolves the block
    // The command was aimed at column 2 only. Column 4 falling back to 0 shows that the whole
    // block went, not just the cell that was aligned.
    EXPECT_EQ(doc->bbData.arrAlign[doc->bbData.CellIndex(4, 0)].first, 0);
    view->Commands()->undo.OnUndo();
    // Undo has to restore more than the aligned cell: code 6 and the span start at column 1 return
    // to the far end of the block too.
    EXPECT_EQ(doc->bbData.arrAlign[doc->bbData.CellIndex(4, 0)].first, 6);
    EXPECT_EQ(doc->bbData.arrSpanStart[doc->bbData.CellIndex(4, 0)].first, 1);
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(doc->bbData.arrAlign, original.arrAlign);
    EXPECT_EQ(doc->bbData.arrSpanStart, original.arrSpanStart);
    EXPECT_EQ(doc->bbData.arrSpanEnd, original.arrSpanEnd);
}

TEST_F(FormatCommands, AlignmentDialogFromTheCommandAppliesWhatWasChosen)
{
    CLxbbDoc* doc = Open(MakeGrid(4, 4));
    ASSERT_TRUE(doc && view);
    SelectRange(doc->bbData, 0, 0, 1, 2);
    fw::ExecuteCommand(view, ID_REPORT_ALIGN_CENTRE);
    // Written directly into the data, so it adds no undo step; the two steps counted below are the
    // centring and the dialog.
    doc->bbData.arrAlign[doc->bbData.CellIndex(1, 1)].second = 2;  // vertical mixed
    lxtest::UiScript ui;
    // The script is set up before the command runs, because the handler has to be waiting when the
    // dialog opens.
    ui.ExpectDialog(IDD_REPORT_ALIGNMENT, [&](QDialog& d) {
        EXPECT_TRUE(lxtest::Control<QAbstractButton>(d, 1043)->isChecked());
        // With mixed vertical alignment none of the vertical buttons may be checked, while the
        // uniform horizontal one, 1043, is.
        for (int id = 1049; id <= 1052; ++id) {
            EXPECT_FALSE(lxtest::Control<QAbstractButton>(d, id)->isChecked()) << id;
        }
        Press(d, 1051);  // 靠上
        Press(d, 1052);  // 跨行
        static_cast<AlignmentDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_ALIGN_DIALOG));
    const CLxbbData& g = doc->bbData;
    for (int r = 0; r <= 2; ++r) {
        for (int c = 0; c <= 1; ++c) {
            // The 2 is the horizontal centring, kept because only vertical buttons were pressed.
            // The 4 comes from the last of those, 1052, which replaced 1051, and it joins rows 0
            // to 2 in each column.
            EXPECT_EQ(g.arrAlign[g.CellIndex(c, r)], (IntPair{2, 4}));
            EXPECT_EQ(g.arrSpanStart[g.CellIndex(c, r)].second, 0);
            EXPECT_EQ(g.arrSpanEnd[g.CellIndex(c, r)].second, 2);
        }
    }
    EXPECT_EQ(UndoSteps(doc), 2);
    // Cancel changes nothing.
    ui.ExpectDialog(IDD_REPORT_ALIGNMENT, [&](QDialog& d) { static_cast<AlignmentDialog&>(d).OnCommand(fw::IDCANCEL); });
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_ALIGN_DIALOG));
    EXPECT_EQ(UndoSteps(doc), 2);
}

TEST_F(FormatCommands, TableLineDialogFromTheCommandAppliesItsResult)
{
    CLxbbDoc* doc = Open(MakeGrid(4, 4));
    ASSERT_TRUE(doc && view);
    SelectRange(doc->bbData, 0, 0, 2, 2);
    lxtest::UiScript ui;
    ui.ExpectDialog(IDD_REPORT_TABLE_LINE, [&](QDialog& d) {
        Press(d, TableLineDialog::IDC_THICK);    // top edge
        // A style button applies to the edge chosen at that moment, so the order matters: thick
        // goes to the top edge, then the inner lines are chosen, then dotted goes to them.
        Press(d, TableLineDialog::IDC_INNER);
        Press(d, TableLineDialog::IDC_DOTTED);
        static_cast<TableLineDialog&>(d).OnCommand(fw::IDOK);
    });
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_LINES_DIALOG));
    const LineSettings s = Lines(doc);
    // Index 1 is the top edge, the only outer one that was changed.
    EXPECT_EQ(s.styles, (std::array<int, 4>{1, 2, 1, 1}));
    EXPECT_EQ(s.innerStyle, 3);
    EXPECT_EQ(s.innerStyleFlag, 1);
    EXPECT_EQ(s.colours, (std::array<int, 4>{0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0}));
    EXPECT_EQ(UndoSteps(doc), 1);

    ui.ExpectDialog(IDD_REPORT_TABLE_LINE, [&](QDialog& d) {
        Press(d, TableLineDialog::IDC_NONE);
        static_cast<TableLineDialog&>(d).OnCommand(fw::IDCANCEL);
    });
    ASSERT_TRUE(fw::ExecuteCommand(view, ID_REPORT_LINES_DIALOG));
    // The top edge is still thick although the dialog had a different style pressed when it was
    // cancelled.
    EXPECT_EQ(Lines(doc).styles[1], 2);
    EXPECT_EQ(UndoSteps(doc), 1);
}

TEST_F(FormatCommands, DamagedGridIsRefusedWithAMessage)
{
    CLxbbData grid = MakeGrid(3, 3);
    grid.arrAlign[4] = IntPair{6, 0};
    // The middle cell claims to belong to a block that ends at column 12, in a grid whose columns
    // end at 2.
    grid.arrSpanEnd[4].first = 12;
    CLxbbDoc* doc = Open(grid);
    ASSERT_TRUE(doc && view);
    SelectRange(doc->bbData, 0, 0, 2, 2);
    lxtest::UiScript ui;
    // One message is expected for each of the two commands, so neither the line path nor the
    // alignment path may skip the check.
    ui.ExpectMessage(CLxbbDoc::DamagedGridText(), fw::IDOK);
    ui.ExpectMessage(CLxbbDoc::DamagedGridText(), fw::IDOK);
    fw::ExecuteCommand(view, 43336);
    fw::ExecuteCommand(view, ID_REPORT_ALIGN_LEFT);
    EXPECT_EQ(doc->bbData.arrLineStyle, grid.arrLineStyle);
    // The damaged values themselves must also stay as they were: refusing a command does not
    // repair the grid.
    EXPECT_EQ(doc->bbData.arrAlign, grid.arrAlign);
    EXPECT_EQ(UndoSteps(doc), 0);
}

TEST_F(FormatCommands, EmptyAndReadOnlyReportsAreLeftAlone)
{
    CLxbbDoc* doc = Open(MakeGrid(3, 3, {QStringLiteral("甲")}), true);
    ASSERT_TRUE(doc && view);
    doc->bReadOnly = 1;
    const CLxbbData before = doc->bbData;
    // The casts give the list a single element type, which the compiler needs to deduce it in a
    // range for.
    for (int id : {43336, 33354, int(ID_REPORT_ALIGN_CENTRE), int(ID_REPORT_ROWS_CENTRE), int(ID_REPORT_BOLD)}) {
        fw::ExecuteCommand(view, id);
    }
    EXPECT_EQ(doc->bbData.arrLineStyle, before.arrLineStyle);
    EXPECT_EQ(doc->bbData.arrAlign, before.arrAlign);
    EXPECT_EQ(doc->bbData.arrCellText, before.arrCellText);
    EXPECT_FALSE(fw::QueryCommand(view, 43336).enabled);
    EXPECT_FALSE(fw::QueryCommand(view, ID_REPORT_LINES_DIALOG).enabled);
    EXPECT_FALSE(fw::QueryCommand(view, ID_REPORT_FONT).enabled);
    // Bold stays enabled here, although running it above left the texts unchanged. An enabled
    // button is therefore no sign that the command will act.
    EXPECT_TRUE(fw::QueryCommand(view, ID_REPORT_BOLD).enabled);
    app.CloseAllDocuments(true);

    // A grid of 0 by 0 has no cell that a current position could point to, so each command has to
    // give up before it looks one up.
    CLxbbDoc* empty = Open(MakeGrid(0, 0));
    ASSERT_TRUE(empty && view);
    for (int id : {43336, int(ID_REPORT_ALIGN_CENTRE), int(ID_REPORT_BOLD), int(ID_REPORT_FONT)}) {
        fw::ExecuteCommand(view, id);
    }
    EXPECT_EQ(UndoSteps(empty), 0);
    EXPECT_FALSE(fw::QueryCommand(view, 43336).enabled);
}

} // namespace
