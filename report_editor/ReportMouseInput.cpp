/*
 * Turns a report pane's mouse events into changes of selection, caret, scroll position and row or
 * column sizes. A press is tested against the cells first and the headers second, and what it hit
 * is kept until release; moves and a repeating timer then carry on a selection or a grid line from
 * it. Selections go through ReportCursor, after which the panes are refreshed. A line drag is
 * mirrored in the panes that share the line, and sizes change on release. Hit tests take logical
 * positions and answer differently once the mouse is captured, so a press is tested before capture
 * begins.
 */
#include "report_editor/ReportMouseInput.h"

#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/CellText.h"
#include "report/GridSelection.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/ReportViewGeometry.h"
#include "report_editor/ReportFormatCommands.h"
#include "report_editor/ReportSumCommands.h"
#include "report_editor/CReportSplitter.h"
#include "report/ReportCursor.h"
#include "resources/ReportCalcIds.h"
#include "resources/ReportRowIds.h"
#include "resources/Resource.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Cursor resources of the report view and the shapes that stand for them.
enum : int {
    IDC_HIDDEN_ROW_LINE = 350,
    IDC_HIDDEN_COLUMN_LINE = 351,
    IDC_ROW_LINE = 356,
    IDC_COLUMN_LINE = 357,
    IDC_CELLS = 358,
};

// Lines of hidden and of visible rows share one shape, and so do those of columns; an id not
// listed here gives the arrow.
Qt::CursorShape CursorShape(int id)
{
    switch (id) {
    case IDC_HIDDEN_ROW_LINE:
    case IDC_ROW_LINE: return Qt::SplitVCursor;
    case IDC_HIDDEN_COLUMN_LINE:
    case IDC_COLUMN_LINE: return Qt::SplitHCursor;
    case IDC_CELLS: return Qt::CrossCursor;
    default: return Qt::ArrowCursor;
    }
}

// How far a grid line reaches either side of its edge.
constexpr int kLineGrip = 3;
// How far outside the pane a held mouse still counts.
constexpr int kPullBack = 100;


// The caret position under x in the current cell, as the active cell draws
// its part: from its first shown character, 3 pixels in.
int CaretIndexAt(CLxbbView& view, const CLxbbDoc& doc, int x)
{
    // The painter gets no device, so DrawTextRuns draws nothing here and just reports through
    // hitIndex which character lies at hitX. With the cell's left edge at 200 and x at 225, hitX
    // is 22; a mouse left of the text counts as 0.
    const CLxbbData& g = doc.bbData;
    const PixRect cell = view.Geometry().GetCellRect(g.nCurCol, g.nCurRow);
    const QString part = CellText::GetCellPart(g, g.nCurCol, g.nCurRow, doc.nEditState);
    int index = 0;
    CLxbbView::TextRunArgs args;
    args.from = g.nFirstChar;
    args.hitX = std::max(0, x - cell.left - 3);
    args.hitIndex = &index;
    view.ScreenPainter().DrawTextRuns(nullptr, g.nCurCol, g.nCurRow, part, args);
    // In text scrolled inside its cell the caret must not land before the first character shown,
    // so nFirstChar is the lower bound.
    return std::max(index, int(g.nFirstChar));
}

} // namespace

// The view, document and cursor are held by reference, so they must outlive this object.
ReportMouseInput::ReportMouseInput(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor)
    : m_view(view), m_doc(doc), m_cursor(cursor)
{
}

// Defined here because the header only forward-declares QTimer, and the unique_ptr needs the full
// type to delete it.
ReportMouseInput::~ReportMouseInput() = default;

// ---- hit tests ----------------------------------------------------------------

int ReportMouseInput::HitTestCell(int x, int y, int& col, int& row, PixRect& rect)
{
    const CLxbbData& g = m_view.Grid();
    const ReportViewGeometry geo = m_view.Geometry();
    const PixRect data = geo.GetDataRect();
    // A free mouse must be inside the data area. A captured one is let through, so that a drag
    // beyond the pane still gets a column and row; these may then be -1 or the grid's count, and
    // callers must check them before use as indexes.
    if (!m_captured && !data.Contains(x, y)) {
        return kHitNothing;
    }
    // Walk from the first visible column at the data area's left edge.
    const auto find = [](int pos, int start, int first, int count, auto extent, int& lo, int& hi) {
        // Finds the column or row whose half-open span holds pos, and returns -1 before the first
        // visible one and count past the last. With start 40 and widths 50, 0 and 60, position 95
        // passes 40 to 90 and the empty span at 90, and gives index 2 with edges 90 and 150. The
        // walk does not stop at the pane's far edge, so a drag can reach cells that are not shown.
        if (pos < start) {
            lo = hi = start;
            return -1;
        }
        int edge = start;
        for (int i = first; i < count; ++i) {
            const int next = edge + extent(i);
            if (pos < next) {
                lo = edge;
                hi = next;
                return i;
            }
            edge = next;
        }
        lo = hi = edge;
        return count;
    };
    col = find(x, data.left, geo.FirstVisibleColumn(), g.nColNum, [&geo](int c) { return geo.ColumnExtent(c); }, rect.left, rect.right);
    row = find(y, data.top, geo.FirstVisibleRow(), g.nRowNum, [&geo](int r) { return geo.RowExtent(r); }, rect.top, rect.bottom);
    if (!m_captured && (col >= g.nColNum || row >= g.nRowNum)) {
        return kHitNothing;
    }
    // Tested before the second data area check, so during a drag the current cell is recognised
    // even where it runs past the pane's edge.
    if (col == g.nCurCol && row == g.nCurRow) {
        m_view.setCursor(Qt::IBeamCursor);
        return kHitCurrentCell;
    }
    if (!data.Contains(x, y)) {
        return kHitNothing;
    }
    m_view.setCursor(CursorShape(IDC_CELLS));
    return kHitCell;
}

int ReportMouseInput::HitTestHeader(int x, int y, int& col, int& row)
{
    // The header bands stay fixed at the pane's top and left, so in logical coordinates they begin
    // at the scroll position.
    const CLxbbData& g = m_view.Grid();
    const ReportViewGeometry geo = m_view.Geometry();
    const QSize margins = geo.GetHeaderMargins();
    const int left = geo.ScrollPosition().x();
    const int top = geo.ScrollPosition().y();
    const bool inColumnBand = y >= top && y < top + margins.height();
    const bool inRowBand = x >= left && x < left + margins.width();
    if (inColumnBand && inRowBand) {
        // The corner box has neither a column nor a row. An index of -1 on one axis is also how
        // the press handlers tell a row header from a column header.
        col = row = -1;
        m_view.setCursor(CursorShape(IDC_CELLS));
        return kHitHeader;
    }
    // One axis of the walk: the line of a column reaches 3 pixels either
    // side of its far edge; the next one's own area starts after it.
    const auto walk = [&](int pos, int start, int first, int count, auto extent, int& index, bool rowLine) {
        int edge = start;
        for (int i = first; i < count; ++i) {
            const int e = edge + extent(i);
            // With an edge at 40 and a width of 50 the line is at 90: positions 40 to 86 are the
            // header, 87 to 93 the line, and the next column's header starts at 94.
            if (pos < e - kLineGrip) {
                if (pos < edge) {
                    return int(kHitNothing);
                }
                index = i;
                m_view.setCursor(CursorShape(IDC_CELLS));
                return int(kHitHeader);
            }
            if (pos <= e + kLineGrip) {
                // The grip is the mouse's offset from the line, from -3 to 3. DrawDragLine
                // subtracts it, so the line does not jump to the mouse when the drag starts.
                m_linePos = e;
                m_grip = pos - e;
                // When a zero-size column or row follows, the far half of the grip belongs to it,
                // so it can be pulled open again; the near half still sizes the visible one. With
                // the line at 90, 88 takes column i and 91 takes i + 1.
                if (i + 1 < count && extent(i + 1) == 0 && pos >= e) {
                    index = i + 1;
                    m_view.setCursor(CursorShape(rowLine ? IDC_HIDDEN_ROW_LINE : IDC_HIDDEN_COLUMN_LINE));
                    return int(kHitHiddenLine);
                }
                index = i;
                m_view.setCursor(CursorShape(rowLine ? IDC_ROW_LINE : IDC_COLUMN_LINE));
                return int(kHitLine);
            }
            edge = e;
        }
        return int(kHitNothing);
    };
    if (inColumnBand) {
        row = -1;
        return walk(x, left + margins.width(), geo.FirstVisibleColumn(), g.nColNum, [&geo](int c) { return geo.ColumnExtent(c); }, col,
                    false);
    }
    if (inRowBand) {
        col = -1;
        return walk(y, top + margins.height(), geo.FirstVisibleRow(), g.nRowNum, [&geo](int r) { return geo.RowExtent(r); }, row,
                    true);
    }
    return kHitNothing;
}

// ---- presses and moves ----------------------------------------------------------

void ReportMouseInput::OnLButtonDown(QPoint client, Qt::KeyboardModifiers mods)
{
    if (m_view.IsEmptyGrid()) {
        return;
    }
    PressAt(client, mods);
}

void ReportMouseInput::PressAt(QPoint client, Qt::KeyboardModifiers mods)
{
    CLxbbDoc* doc = &m_doc;
    // Closed before the press can move the current cell or the caret.
    doc->CloseTypingStep();
    // ClickSelect reads Shift and Ctrl back from the view, so they must be set before it runs.
    m_view.SetKeyModifiers(mods);
    const QPoint scroll = m_view.Geometry().ScrollPosition();
    const int x = client.x() + scroll.x();
    const int y = client.y() + scroll.y();
    m_lastMouse = client;
    PixRect rect;
    int col = 0;
    int row = 0;
    // The mouse is not captured yet, so a press outside the cells falls through to the header test
    // instead of being given a cell beyond the pane.
    int kind = HitTestCell(x, y, col, row, rect);
    if (kind == kHitNothing) {
        kind = HitTestHeader(x, y, col, row);
    }
    // Stored before the drag starts, because DragGridLine copies these fields to the other panes.
    m_pressKind = kind;
    m_pressCol = col;
    m_pressRow = row;
    if (kind == kHitNothing) {
        return;
    }
    if (kind == kHitLine || kind == kHitHiddenLine) {
        DragGridLine(x, y, 0);
    } else {
        ClickSelect(x, y);
    }
    m_captured = true;
    m_view.grabMouse();
    if (m_dragTimer == nullptr) {
        m_dragTimer = std::make_unique<QTimer>();
        m_dragTimer->setInterval(100);
        // The timer repeats DragSelect at the last mouse position, so scrolling goes on while the
        // mouse is held still outside the pane. The timer is also the connection's context object,
        // so the connection ends with it.
        QObject::connect(m_dragTimer.get(), &QTimer::timeout, m_dragTimer.get(), [this] { OnTimer(kDragTimer); });
    }
    m_dragTimer->start();
}

void ReportMouseInput::ClickSelect(int x, int y)
{
    CLxbbDoc* doc = &m_doc;
    CLxbbData& g = doc->bbData;
    const int c = m_pressCol;
    const int r = m_pressRow;
    const bool shift = m_view.ShiftDown();
    const bool ctrl = m_view.CtrlDown();
    const bool onCell = m_pressKind == kHitCell || m_pressKind == kHitCurrentCell;
    ReportCursor& cursor = m_cursor;
    // Runs before the branches below move the cursor, so it still sees the selection as it was
    // before this press.
    GridSelection::ExtendMultiSelection(g, c, r, shift, ctrl);
    if (!shift && !ctrl) {
        if (onCell) {
            // Mode 2 is a range of cells. Leaving it needs a refresh of the panes, since
            // highlighted cells far from the new current cell must be redrawn as well.
            if (g.nSelMode == 2) {
                cursor.MoveTo(c, r);
                GridSelection::ClampSelection(g);
                m_view.RefreshAllPanes(false);
                return;
            }
            cursor.SelectCell(c, r);
            if (m_pressKind == kHitCell) {
                m_view.MoveCurrentCell(c, r, 0);
            } else {
                // The caret goes to the character under the mouse.
                const int index = CaretIndexAt(m_view, *doc, x);
                cursor.PlaceCaret(index);
                m_view.MoveCurrentCell(c, r, 1);
            }
            GridSelection::ClampSelection(g);
            return;
        }
        // On a header one of c and r is -1, and on the corner box both are; SelectLines gets them
        // as they are.
        cursor.SelectLines(c, r);
        m_view.RefreshAllPanes(false);
        return;
    }
    if (onCell) {
        // Shift or Ctrl on the current cell extends its text selection, unless a cell range is
        // already selected; then the range is extended like on other cells.
        if (g.nSelMode != 2 && m_pressKind == kHitCurrentCell) {
            cursor.ExtendText(CaretIndexAt(m_view, *doc, x));
            m_view.MoveCurrentCell(c, r, 1);
            return;
        }
        cursor.ExtendTo(c, r);
        m_view.RefreshAllPanes(false);
        return;
    }
    cursor.ExtendLines(c, r);
    m_view.RefreshAllPanes(false);
    (void)y;
}

void ReportMouseInput::OnMouseMove(QPoint client)
{
    if (m_view.IsEmptyGrid()) {
        return;
    }
    m_lastMouse = client;
    const QPoint scroll = m_view.Geometry().ScrollPosition();
    const int x = client.x() + scroll.x();
    const int y = client.y() + scroll.y();
    // While the button is held, what was pressed decides the action, not what the mouse is over
    // now: a drag begun on a line stays a line drag over the cells.
    if (m_captured) {
        if (m_pressKind == kHitLine || m_pressKind == kHitHiddenLine) {
            DragGridLine(x, y, 1);
        } else if (m_pressKind != kHitNothing) {
            DragSelect(x, y);
        }
        return;
    }
    // Hovering only sets the cursor; the press's grip stays as it was.
    const int savedLine = m_linePos;
    const int savedGrip = m_grip;
    PixRect rect;
    int col = 0;
    int row = 0;
    if (HitTestCell(x, y, col, row, rect) == kHitNothing && HitTestHeader(x, y, col, row) == kHitNothing) {
        m_view.setCursor(Qt::ArrowCursor);
    }
    m_linePos = savedLine;
    m_grip = savedGrip;
}

void ReportMouseInput::DragSelect(int x, int y)
{
    if (!m_captured || m_pressKind == kHitLine || m_pressKind == kHitHiddenLine) {
        return;
    }
    CLxbbDoc* doc = &m_doc;
    CLxbbData& g = doc->bbData;
    PixRect rect;
    int c = 0;
    int r = 0;
    // The mouse is captured here, so c and r can be -1 or the grid's count when it is outside the
    // cells.
    const int kind = HitTestCell(x, y, c, r, rect);
    const bool fromHeader = m_pressKind == kHitHeader;
    ReportCursor& cursor = m_cursor;
    if (kind == kHitCurrentCell && !fromHeader) {
        const int before = g.nSelMode;
        if (before == 2) {
            // Back over the current cell: the range shrinks onto it and its
            // text is selected from now on.
            cursor.ExtendTo(g.nCurCol, g.nCurRow);
            cursor.ShowTextRange();
            m_view.RefreshAllPanes(false);
            return;
        }
        cursor.ExtendText(CaretIndexAt(m_view, *doc, x));
        // Nothing was selected before and the two text ends still coincide, so no character is
        // covered yet and the plain current cell is shown instead of an empty text selection.
        if (before == 0 && g.nTextSelStart == g.nTextSelEnd) {
            cursor.ShowCurrentCell();
        }
        m_view.MoveCurrentCell(c, r, 1);
        return;
    }
    if ((kind == kHitCell || kind == kHitCurrentCell) && !fromHeader) {
        // The timer comes back every 100 milliseconds; without this test a mouse resting on a cell
        // would refresh the panes on each tick.
        if (cursor.MovingCorner() == QPoint(c, r) && g.nSelMode == 2) {
            return;
        }
        cursor.ExtendTo(c, r);
        GridSelection::ClampSelection(g);
        m_view.RefreshAllPanes(false);
        return;
    }
    // Outside the data area, or a drag begun on a header: the moving corner
    // follows the mouse along what the press chose.
    cursor.ShowCellRanges();
    QPoint corner = cursor.MovingCorner();
    bool changed = false;
    // A row header drag moves the corner through rows only and a column header drag through
    // columns only. From the corner box both are false, so both axes follow the mouse.
    const bool rowHeader = fromHeader && m_pressCol < 0 && m_pressRow >= 0;
    const bool columnHeader = fromHeader && m_pressRow < 0 && m_pressCol >= 0;
    // An index of -1 or nRowNum is left out, so the corner keeps its last real row.
    if (!columnHeader && r >= 0 && r < g.nRowNum && r != corner.y()) {
        corner.setY(r);
        changed = true;
    }
    if (!rowHeader && c >= 0 && c < g.nColNum && c != corner.x()) {
        corner.setX(c);
        changed = true;
    }
    if (changed) {
        cursor.ExtendTo(corner.x(), corner.y());
        GridSelection::ClampSelection(g);
        m_view.RefreshAllPanes(false);
    }
    // Beyond the pane it scrolls one line, as the arrow keys do, on every
    // tick of the timer while the button is held.
    const PixRect data = m_view.Geometry().GetDataRect();
    // One axis scrolls per call and the vertical one goes first: with the mouse both below and to
    // the right of the data area, rows scroll and columns do not.
    if (y < data.top) {
        m_view.ScrollRowsInAllPanes(CLxbbView::SB_LINEUP, 0);
    } else if (y >= data.bottom) {
        m_view.ScrollRowsInAllPanes(CLxbbView::SB_LINEDOWN, 0);
    } else if (x < data.left) {
        m_view.ScrollColumnsInAllPanes(CLxbbView::SB_LINEUP, 0);
    } else if (x >= data.right) {
        m_view.ScrollColumnsInAllPanes(CLxbbView::SB_LINEDOWN, 0);
    } else {
        return;
    }
    const QSize client = m_view.ClientSize();
    // The position the timer reuses is held within 100 pixels of the pane: in a pane 800 wide,
    // 1000 becomes 900. It is corrected after the scroll, so it counts from the next tick.
    m_lastMouse.setX(std::clamp(m_lastMouse.x(), -kPullBack, client.width() + kPullBack));
    m_lastMouse.setY(std::clamp(m_lastMouse.y(), -kPullBack, client.height() + kPullBack));
}

void ReportMouseInput::OnTimer(int id)
{
    if (id == kDragTimer && m_captured) {
        // Only the client position is kept; the scroll is added anew because the previous tick may
        // have moved it.
        const QPoint scroll = m_view.Geometry().ScrollPosition();
        DragSelect(m_lastMouse.x() + scroll.x(), m_lastMouse.y() + scroll.y());
    }
}

void ReportMouseInput::OnLButtonUp(QPoint client)
{
    if (m_view.IsEmptyGrid()) {
        ReleaseMouse();
        return;
    }
    // The drag must end before ReleaseMouse, which clears the capture and the press kind tested
    // here.
    if (m_captured && (m_pressKind == kHitLine || m_pressKind == kHitHiddenLine)) {
        const QPoint scroll = m_view.Geometry().ScrollPosition();
        DragGridLine(client.x() + scroll.x(), client.y() + scroll.y(), 2);
    }
    if (m_view.Grid().nSelMode > 0) {
        if (ReportCommandTargets* targets = m_view.Commands()) {
            targets->format.UpdateFormatBar();
        }
    }
    ReleaseMouse();
}

void ReportMouseInput::ReleaseMouse()
{
    if (m_captured) {
        m_view.releaseMouse();
    }
    if (m_dragTimer) {
        m_dragTimer->stop();
    }
    m_captured = false;
    m_pressKind = kHitNothing;
}

// ---- grid lines -------------------------------------------------------------------

void ReportMouseInput::DragGridLine(int x, int y, int phase)
{
    // The row header test leaves the column at -1, which marks a row line here and in the two
    // methods below.
    const bool rowLine = m_pressCol < 0;
    const QPoint place = m_view.PanePlace();
    QList<ReportMouseInput*> panes;
    for (CLxbbView* pane : m_view.Panes()) {
        // A column line spans the panes of its splitter column, a row line those of its row.
        ReportCommandTargets* targets = pane->Commands();
        ReportMouseInput* mouse = targets ? &targets->mouse : nullptr;
        if (mouse
            && (pane == &m_view
                || (rowLine ? pane->PanePlace().y() == place.y() : pane->PanePlace().x() == place.x()))) {
            panes.append(mouse);
        }
    }
    // This pane takes part even when it was not found among the listed ones, since its own
    // m_linePos is what the drop uses.
    if (!panes.contains(this)) {
        panes.append(this);
    }
    if (phase == 0) {
        for (ReportMouseInput* pane : panes) {
            // DrawDragLine works from each pane's own press fields, so the others need a copy
            // before the first call.
            pane->m_pressKind = m_pressKind;
            pane->m_pressCol = m_pressCol;
            pane->m_pressRow = m_pressRow;
            pane->m_linePos = m_linePos;
            pane->m_grip = m_grip;
        }
    }
    // Those panes scroll together along the line's axis: the logical
    // position is the same in each.
    for (ReportMouseInput* pane : panes) {
        pane->DrawDragLine(x, y, phase);
    }
    // One pane applies the new size, after the loop has put the final position in m_linePos; doing
    // it in each would resize the same line repeatedly.
    if (phase == 2) {
        ApplyGridLineDrag();
    }
}

void ReportMouseInput::DrawDragLine(int x, int y, int phase)
{
    const bool rowLine = m_pressCol < 0;
    // Pressed at 92 on a line at 90 the grip is 2, so a mouse at 110 puts the line at 108.
    const int pos = (rowLine ? y : x) - m_grip;
    const PixRect data = m_view.Geometry().GetDataRect();
    // Outside the data area m_linePos keeps the last position inside it, and a drop there uses
    // that position.
    if (rowLine ? (pos < data.top || pos >= data.bottom) : (pos < data.left || pos >= data.right)) {
        return;
    }
    m_view.SetDragLine(phase == 1 ? pos : -1, rowLine);
    if (phase != 0) {
        m_linePos = pos;
    }
    m_view.update();
    m_view.ShowResizeStatus(phase, rowLine, rowLine ? m_pressRow : m_pressCol, pos);
}

// Turns the drop position into sizes by walking back from the dragged line. Say rows are 40 high
// and row 5 starts at 200. A drop at 230 makes row 5 30 high. A drop at 150 gives -50 for row 5
// and -10 for row 4, which both become 0, and then 30 for row 3, which takes that height and ends
// the walk.
void ReportMouseInput::ApplyGridLineDrag()
{
    CLxbbDoc* doc = &m_doc;
    CLxbbData& g = doc->bbData;
    const bool rowLine = m_pressCol < 0;
    const int index = rowLine ? m_pressRow : m_pressCol;
    const int count = rowLine ? g.nRowNum : g.nColNum;
    if (index < 0 || index >= count) {
        return;
    }
    // Copies taken before the first change; the undo text is built from them against the new
    // sizes.
    const QList<qint32> oldWidths = g.arrColWidth;
    const QList<qint32> oldHeights = g.arrRowHeight;
    const double factor = rowLine ? doc->dScreenFactorY : doc->dScreenFactorX;
    const ReportViewGeometry geo = m_view.Geometry();
    const auto exact = [&](int i) {
        return (rowLine ? g.arrRowHeight.value(i) : g.arrColWidth.value(i)) * geo.Scale() * factor * 0.01;
    };
    const QPoint origin = geo.GetCellScreenOrigin(rowLine ? 0 : index, rowLine ? index : 0);
    int start = rowLine ? origin.y() : origin.x();
    int size = 0;
    bool changed = false;
    for (int i = index; i >= 0; --i) {
        const double h = exact(i);
        if (i < index) {
            // Each size is cut to whole pixels separately before it is subtracted.
            start -= int(h);
        }
        const int diff = m_linePos - start;
        if (diff == int(h)) {
            break;  // dropped where it was: nothing changes
        }
        changed = true;
        if (diff < 0) {
            // Dragged above the line's own row: the rows passed collapse.
            rowLine ? doc->SetRowHeightPixels(i, 0) : doc->SetColumnWidthPixels(i, 0);
            size = 0;
            continue;
        }
        rowLine ? doc->SetRowHeightPixels(i, diff) : doc->SetColumnWidthPixels(i, diff);
        // The selection gets the size of the line that was dragged, so it is 0 when the drop fell
        // in an earlier row or column.
        size = i == index ? diff : 0;
        break;
    }
    if (!changed) {
        return;
    }
    doc->ApplySizeToSelection(rowLine ? -1 : index, rowLine ? index : -1, size);
    m_view.RefreshAllPanes(true);
    m_view.EnsureCellVisible(0, true);
    CReportUndoRecord record;
    record.nKind = CReportUndoRecord::kSizes;
    // The record is pushed only when a difference between old and new sizes could be written.
    if (doc->BuildSizeUndoText(oldWidths, oldHeights, record)) {
        doc->PushUndoRecord(record, true, true, true);
    }
}

// ---- right button and context menu ------------------------------------------------

void ReportMouseInput::OnRButtonDown(QPoint client, Qt::KeyboardModifiers mods)
{
    if (m_view.IsEmptyGrid() || m_view.Grid().nSelMode != 0) {
        return;
    }
    // With nothing selected the right press moves the current cell first.
    PressAt(client, mods);
    OnLButtonUp(client);
}

void ReportMouseInput::OnContextMenu(QPoint global)
{
    CLxbbDoc* doc = &m_doc;
    if (m_view.IsEmptyGrid()) {
        return;
    }
    const CLxbbData& g = doc->bbData;
    const bool writable = !doc->bReadOnly;
    // Cut and copy need a single selection; they are disabled while several rectangles are
    // selected.
    const bool range = g.nSelMode > 0 && g.arrSelRects.isEmpty();
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    const bool canPaste = writable && clip && clip->hasText();
    // The first popup of menu 305.
    fw::PopupMenuRequest request;
    request.pos = global;
    const auto item = [&](int id, const char* text, bool enabled) {
        fw::PopupMenuItem i;
        i.id = id;
        i.text = QString::fromUtf8(text);
        i.enabled = enabled;
        request.items.append(i);
    };
    const auto separator = [&] { request.items.append(fw::PopupMenuItem{}); };
    item(fw::ID_EDIT_UNDO, "撤消(&U)", writable && !doc->undoStack.Records(true).isEmpty());
    item(fw::ID_EDIT_REDO, "恢复撤消(&R)", writable && !doc->undoStack.Records(false).isEmpty());
    separator();
    item(fw::ID_EDIT_CUT, "剪切(&T)", writable && range);
    item(fw::ID_EDIT_COPY, "复制(&C)", range);
    item(fw::ID_EDIT_PASTE, "粘贴(&P)", canPaste);
    separator();
    item(ID_REPORT_CALCULATION, "报表计算 F5",
         writable && doc->nEditState != 2 && m_view.Commands()->sums.CanRunOnSubTable(false));
    separator();
    item(ID_REPORT_FONT, "字体", true);
    item(ID_REPORT_LINES_DIALOG, "表线、背景色", true);
    item(ID_REPORT_ALIGN_DIALOG, "单元格版面", true);
    item(ID_REPORT_NUMBER_FORMAT, "单元格数值格式", true);
    item(ID_EDIT_CELL_FORMULA, "单元格文本编辑", writable && g.nSelMode == 0);
    const int chosen = fw::TrackPopupMenu(request);
    // Zero means the menu was closed without a choice. Separators and disabled items never run a
    // command.
    for (const fw::PopupMenuItem& i : request.items) {
        if (chosen != 0 && i.id == chosen && i.enabled) {
            fw::ExecuteCommand(&m_view, chosen);
            return;
        }
    }
}
