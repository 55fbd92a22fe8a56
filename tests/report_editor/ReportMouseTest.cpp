// The report window's mouse: header and line hits, clicks with Shift and
// Ctrl, auto-scroll driven by the drag timer, dragging column and row lines,
// the right button and the context menu's enabling.
#include "platform/fw/FrameworkIds.h"
#include "report/CReportUndoRecord.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportMouseInput.h"
#include "report_editor/ReportUndoCommands.h"
#include "resources/ReportRowIds.h"
#include "tests/common/UiScript.h"
#include "tests/report_editor/ReportWindowFixture.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

using reporttest::MakeGrid;
using View = CLxbbView;

// Two coordinate systems meet here: cell rectangles and header hits are logical, with the scroll
// position included, while the button, move and menu handlers take client points. The tests call
// those handlers directly, so no Qt mouse events are needed.
class ReportMouse : public editortest::ReportWindow {
protected:
    // The client point of a logical one.
    QPoint Client(int x, int y) const { return QPoint(x, y) - view->Geometry().ScrollPosition(); }
    // Goes through Client because GetCellRect answers in logical coordinates. Once the pane has
    // scrolled, the two differ by the scroll position.
    QPoint CellCentre(int col, int row) const
    {
        const PixRect r = view->Geometry().GetCellRect(col, row);
        return Client((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Logical y in the column header band and x in the row header band.
    int HeaderY() const { return view->Geometry().ScrollPosition().y() + view->Geometry().GetHeaderMargins().height() / 2; }
    // The scroll position is added so that Client can take it off again, since the header band
    // stays put while the cells scroll. Scrolled by 200 with a band 30 wide, this gives 215, and
    // Client turns it back into 15.
    int HeaderX() const { return view->Geometry().ScrollPosition().x() + view->Geometry().GetHeaderMargins().width() / 2; }
    // Press and release at one point with no move between, so no drag begins. The release matters:
    // a button left down would keep the mouse captured for the next step.
    void Click(QPoint client, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        view->Commands()->mouse.OnLButtonDown(client, mods);
        view->Commands()->mouse.OnLButtonUp(client);
    }
    int RowPixels(int row) const { return view->Geometry().RowExtent(row); }
};

// HitTestHeader takes logical coordinates, so the edges from GetCellRect are passed without
// Client.
TEST_F(ReportMouse, ColumnLineIsGrabbedThreePixelsEitherSide)
{
    CLxbbData g = MakeGrid(6, 10);
    // Width 0 hides D, so its right edge coincides with C's and two lines share one pixel column.
    g.arrColWidth[3] = 0;  // column D hidden
    ASSERT_NE(Open(g), nullptr);
    const int edgeB = view->Geometry().GetCellRect(1, 0).right;
    const int edgeC = view->Geometry().GetCellRect(2, 0).right;
    // At B's edge, offsets -3 to 3 hit the line; -4 falls in header B and 4 in header C. At the
    // shared edge the side decides: left of it is C's own line, while from the edge itself
    // rightwards it is hidden D's line, which lets D be told apart from C.
    struct Case {
        int edge;
        int dx;
        int kind;
        int col;
    } cases[] = {
        {edgeB, -4, ReportMouseInput::kHitHeader, 1}, {edgeB, -3, ReportMouseInput::kHitLine, 1}, {edgeB, 0, ReportMouseInput::kHitLine, 1},
        {edgeB, 3, ReportMouseInput::kHitLine, 1},    {edgeB, 4, ReportMouseInput::kHitHeader, 2}, {edgeC, -1, ReportMouseInput::kHitLine, 2},
        {edgeC, 0, ReportMouseInput::kHitHiddenLine, 3}, {edgeC, 3, ReportMouseInput::kHitHiddenLine, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.edge) + " " + std::to_string(c.dx));
        // Start values that no hit produces, so the checks below prove both outputs were written.
        // A hit in the column header reports row -1.
        int col = -9;
        int row = -9;
        EXPECT_EQ(view->Commands()->mouse.HitTestHeader(c.edge + c.dx, HeaderY(), col, row), c.kind);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, -1);
    }
    int col = 0;
    int row = 0;
    // The corner where both header bands cross belongs to no column and no row, hence -1 for both.
    EXPECT_EQ(view->Commands()->mouse.HitTestHeader(HeaderX(), HeaderY(), col, row), ReportMouseInput::kHitHeader);
    EXPECT_EQ(QPoint(col, row), QPoint(-1, -1));
}

// The clicks build on one another: each one starts from the selection and current cell left by the
// one before, so their order matters.
TEST_F(ReportMouse, ClicksSelectCellsRowsColumnsAndRectangles)
{
    CLxbbDoc* doc = Open(MakeGrid(6, 10));
    ASSERT_NE(doc, nullptr);
    CLxbbData& g = doc->bbData;

    Click(CellCentre(2, 1));
    EXPECT_EQ(QPoint(g.nCurCol, g.nCurRow), QPoint(2, 1));
    EXPECT_EQ(g.nSelMode, 0);

    // Shift stretches from the current cell (2,1) to the clicked one. Mode 2 is a cell range, and
    // its rectangle includes both corners.
    Click(CellCentre(4, 3), Qt::ShiftModifier);
    EXPECT_EQ(g.nSelMode, 2);
    EXPECT_EQ(g.rectSel, (GridRect{2, 1, 4, 3}));

    // Ctrl moves the active rectangle into arrSelRects and begins a new one at the clicked cell,
    // so rectSel holds just the latest.
    Click(CellCentre(0, 6), Qt::ControlModifier);
    EXPECT_EQ(g.arrSelRects, (QList<GridRect>{GridRect{2, 1, 4, 3}}));
    EXPECT_EQ(g.rectSel.left, 0);
    EXPECT_EQ(g.rectSel.top, 6);

    // A click without modifiers drops the stored rectangles as well as the active range.
    Click(CellCentre(5, 8));
    EXPECT_TRUE(g.arrSelRects.isEmpty());
    EXPECT_EQ(g.nSelMode, 0);
    EXPECT_EQ(QPoint(g.nCurCol, g.nCurRow), QPoint(5, 8));

    // Row 5's header: the row across every column, current cell in column A.
    const PixRect row5 = view->Geometry().GetCellRect(0, 4);
    Click(Client(HeaderX(), (row5.top + row5.bottom) / 2));
    EXPECT_EQ(g.nSelMode, 2);
    EXPECT_EQ(g.rectSel, (GridRect{0, 4, 5, 4}));
    EXPECT_EQ(QPoint(g.nCurCol, g.nCurRow), QPoint(0, 4));

    // The corner selects the whole grid: 6 columns and 10 rows give last indexes 5 and 9.
    Click(Client(HeaderX(), HeaderY()));
    EXPECT_EQ(g.rectSel, (GridRect{0, 0, 5, 9}));
}

TEST_F(ReportMouse, ClickOnTheCurrentCellPlacesTheCaretAtTheCharacter)
{
    CLxbbData g = MakeGrid(4, 4);
    g.arrCellText[g.CellIndex(1, 1)] = QStringLiteral("ABCDEF");
    // The cell must be current before the click. On another cell the same click would move there
    // instead of placing the caret.
    g.nCurCol = 1;
    g.nCurRow = 1;
    CLxbbDoc* doc = Open(g);
    ASSERT_NE(doc, nullptr);
    CLxbbView::TextRunArgs upTo3;
    upTo3.to = 3;
    // Measures "ABC" with the view's own painter, so the expected caret does not depend on the
    // fonts installed.
    const int w = view->ScreenPainter().DrawTextRuns(nullptr, 1, 1, QStringLiteral("ABCDEF"), upTo3).width();
    const PixRect cell = view->Geometry().GetCellRect(1, 1);
    // One pixel past the end of "ABC", so the nearest gap between characters is the one after C,
    // caret 3.
    Click(Client(cell.left + 3 + w + 1, (cell.top + cell.bottom) / 2));
    EXPECT_EQ(QPoint(doc->bbData.nCurCol, doc->bbData.nCurRow), QPoint(1, 1));
    EXPECT_EQ(doc->bbData.nCaret, 3);
    EXPECT_EQ(doc->bbData.nSelMode, 0);
    // Shift-click further along selects text inside the cell.
    Click(Client(cell.left + 3 + 3 * w, (cell.top + cell.bottom) / 2), Qt::ShiftModifier);
    // Mode 1 is text selected within one cell. It runs from the caret at 3 left by the previous
    // click; the point, three times the width of "ABC" along, lies past the text, so the end stops
    // at its length, 6.
    EXPECT_EQ(doc->bbData.nSelMode, 1);
    EXPECT_EQ(doc->bbData.nTextSelStart, 3);
    EXPECT_EQ(doc->bbData.nTextSelEnd, 6);
}

TEST_F(ReportMouse, HeldBelowThePaneScrollsOneRowPerTick)
{
    // Far more rows than the pane can show, so there is room to scroll on each tick.
    CLxbbDoc* doc = Open(MakeGrid(4, 300));
    ASSERT_NE(doc, nullptr);
    const QPoint press = CellCentre(1, 0);
    view->Commands()->mouse.OnLButtonDown(press, Qt::NoModifier);
    ASSERT_TRUE(view->Commands()->mouse.IsMouseCaptured());
    const int below = view->Geometry().GetDataRect(true).bottom + 20;
    view->Commands()->mouse.OnMouseMove(QPoint(press.x(), below));
    // The move below the pane already scrolls, so the starting row is read after it and the ticks
    // are counted from there.
    const int first = view->Geometry().FirstVisibleRow();
    EXPECT_GE(first, 1);
    for (int tick = 1; tick <= 4; ++tick) {
        view->Commands()->mouse.OnTimer(ReportMouseInput::kDragTimer);  // the 100 ms timer's slot, the mouse not moving
        EXPECT_EQ(view->Geometry().FirstVisibleRow(), first + tick);
    }
    const int bottom = doc->bbData.rectSel.bottom;
    // With first at least 1, four ticks bring the top row to 5 or later. A bottom above 4 shows
    // that the selection followed the scrolling.
    EXPECT_GT(bottom, 4);
    EXPECT_EQ(doc->bbData.nSelMode, 2);
    view->Commands()->mouse.OnLButtonUp(QPoint(press.x(), below));
    EXPECT_FALSE(view->Commands()->mouse.IsMouseCaptured());
    view->Commands()->mouse.OnTimer(ReportMouseInput::kDragTimer);  // released: no more scrolling
    EXPECT_EQ(view->Geometry().FirstVisibleRow(), first + 4);
}

TEST_F(ReportMouse, RowLineDraggedAboveItsRowCollapsesIt)
{
    CLxbbDoc* doc = Open(MakeGrid(4, 10));
    ASSERT_NE(doc, nullptr);
    CLxbbData& g = doc->bbData;
    const PixRect row3 = view->Geometry().GetCellRect(0, 3);
    const PixRect row2 = view->Geometry().GetCellRect(0, 2);
    view->Commands()->mouse.OnLButtonDown(Client(HeaderX(), row3.bottom), Qt::NoModifier);
    ASSERT_EQ(view->Commands()->mouse.PressKind(), ReportMouseInput::kHitLine);
    // Ten pixels into row 2, past the whole of row 3, so the drag has to take height from two
    // rows.
    const int drop = row2.top + 10;
    view->Commands()->mouse.OnMouseMove(Client(HeaderX(), drop));
    // The drag line is kept in logical coordinates, and -1 means that none is shown.
    EXPECT_EQ(view->DragLinePosition(), drop);
    view->Commands()->mouse.OnLButtonUp(Client(HeaderX(), drop));
    EXPECT_EQ(view->DragLinePosition(), -1);
    EXPECT_EQ(g.arrRowHeight[3], 0);
    // The ten pixels left of row 2 are turned back into stored height units by dividing by the
    // scale and screen factor, then truncated. Row 1, above the drop, keeps its 70.
    EXPECT_EQ(g.arrRowHeight[2], int(10 / (view->Geometry().Scale() * doc->dScreenFactorY * 0.01)));
    EXPECT_EQ(g.arrRowHeight[1], 70);
    // Both changed rows go into a single record, so one undo restores them together.
    ASSERT_EQ(doc->undoStack.Records(true).size(), 1);
    EXPECT_EQ(doc->undoStack.Records(true)[0].nKind, CReportUndoRecord::kSizes);
    view->Commands()->undo.OnUndo();
    EXPECT_EQ(g.arrRowHeight, QList<qint32>(10, 70));
}

TEST_F(ReportMouse, WholeSelectedRowsTakeTheDraggedRowsHeight)
{
    CLxbbDoc* doc = Open(MakeGrid(4, 10));
    ASSERT_NE(doc, nullptr);
    CLxbbData& g = doc->bbData;
    g.nSelMode = 2;
    // Columns 0 to 3 are the full width of this grid, which makes these whole rows and lets the
    // dragged height apply to them all.
    g.rectSel = GridRect{0, 2, 3, 5};  // rows 3 to 6
    const PixRect row4 = view->Geometry().GetCellRect(0, 3);
    view->Commands()->mouse.OnLButtonDown(Client(HeaderX(), row4.bottom), Qt::NoModifier);
    view->Commands()->mouse.OnMouseMove(Client(HeaderX(), row4.bottom + 12));
    view->Commands()->mouse.OnLButtonUp(Client(HeaderX(), row4.bottom + 12));
    // Taken from the dragged row rather than computed, so the check holds at any screen scale.
    const int height = g.arrRowHeight[3];
    EXPECT_GT(height, 70);
    for (int r = 2; r <= 5; ++r) {
        EXPECT_EQ(g.arrRowHeight[r], height) << r;
    }
    EXPECT_EQ(g.arrRowHeight[1], 70);
    EXPECT_EQ(g.arrRowHeight[6], 70);
    EXPECT_EQ(doc->undoStack.Records(true).size(), 1);
}

TEST_F(ReportMouse, DroppingALineWhereItWasRecordsNothing)
{
    CLxbbDoc* doc = Open(MakeGrid(4, 10));
    ASSERT_NE(doc, nullptr);
    const PixRect colB = view->Geometry().GetCellRect(1, 0);
    // Two pixels off the line is still a grab. Releasing at the same offset must count as no
    // movement, not as a column two pixels wider.
    view->Commands()->mouse.OnLButtonDown(Client(colB.right + 2, HeaderY()), Qt::NoModifier);
    ASSERT_EQ(view->Commands()->mouse.PressKind(), ReportMouseInput::kHitLine);
    view->Commands()->mouse.OnMouseMove(Client(colB.right + 30, HeaderY()));
    view->Commands()->mouse.OnLButtonUp(Client(colB.right + 2, HeaderY()));
    EXPECT_EQ(doc->bbData.arrColWidth, QList<qint32>(4, 300));
    EXPECT_TRUE(doc->undoStack.Records(true).isEmpty());
    // Beyond the missing undo record, no change counter may move either, or an untouched report
    // would count as changed.
    EXPECT_EQ(doc->arrChangeCount, (std::array<int, 10>{}));
}

TEST_F(ReportMouse, RightButtonKeepsARangeAndMovesWithout)
{
    CLxbbDoc* doc = Open(MakeGrid(6, 10));
    ASSERT_NE(doc, nullptr);
    CLxbbData& g = doc->bbData;
    // Without a range, the right button moves the current cell as a left click would, but takes no
    // capture, so no drag can follow.
    view->Commands()->mouse.OnRButtonDown(CellCentre(3, 4), Qt::NoModifier);
    EXPECT_EQ(QPoint(g.nCurCol, g.nCurRow), QPoint(3, 4));
    EXPECT_FALSE(view->Commands()->mouse.IsMouseCaptured());

    g.nSelMode = 2;
    g.rectSel = GridRect{1, 1, 4, 5};
    // Cell (2,2) lies inside the range, so the range survives for the menu to act on.
    view->Commands()->mouse.OnRButtonDown(CellCentre(2, 2), Qt::NoModifier);
    EXPECT_EQ(g.nSelMode, 2);
    EXPECT_EQ(g.rectSel, (GridRect{1, 1, 4, 5}));
}

TEST_F(ReportMouse, ContextMenuEnablesWhatTheReportAllows)
{
    // The clipboard is shared with the rest of the system, and its contents could change which
    // commands are enabled.
    QApplication::clipboard()->clear();
    // Read-only takes away cut but leaves copy. Without a range both go, and the cell formula
    // command comes in.
    struct Case {
        bool readOnly;
        int selMode;
        QList<int> enabled;
    } cases[] = {
        {false, 2,
         {fw::ID_EDIT_CUT, fw::ID_EDIT_COPY, ID_REPORT_FONT, ID_REPORT_LINES_DIALOG, ID_REPORT_ALIGN_DIALOG,
          ID_REPORT_NUMBER_FORMAT}},
        {true, 2, {fw::ID_EDIT_COPY, ID_REPORT_FONT, ID_REPORT_LINES_DIALOG, ID_REPORT_ALIGN_DIALOG, ID_REPORT_NUMBER_FORMAT}},
        {false, 0,
         {ID_REPORT_FONT, ID_REPORT_LINES_DIALOG, ID_REPORT_ALIGN_DIALOG, ID_REPORT_NUMBER_FORMAT, ID_EDIT_CELL_FORMULA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.readOnly) + std::to_string(c.selMode));
        CLxbbData g = MakeGrid(4, 4);
        g.nSelMode = c.selMode;
        // Set in mode 0 too, where cut and copy still stay disabled: the mode decides, not a
        // leftover rectangle.
        g.rectSel = GridRect{0, 0, 1, 1};
        CLxbbDoc* doc = Open(g, c.readOnly);
        ASSERT_NE(doc, nullptr);
        lxtest::UiScript ui;
        // Queued before the call, because the scripted answer has to be ready when the menu opens.
        ui.ExpectPopupMenu(0);
        view->Commands()->mouse.OnContextMenu(QPoint(10, 10));
        ASSERT_EQ(ui.Transcript().size(), 1);
        QList<int> enabled = ui.Transcript()[0].enabledCommands;
        // Sorted on both sides, so the order of the menu's entries does not matter.
        std::sort(enabled.begin(), enabled.end());
        QList<int> expected = c.enabled;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(enabled, expected);
        app.CloseAllDocuments(true);
    }
}

} // namespace
