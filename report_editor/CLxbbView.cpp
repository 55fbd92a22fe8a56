/*
 * Shows one pane of a report and turns Qt events into calls on the command targets for keys, mouse
 * and formats. The grid, current cell and caret index live in the document and are shared by all
 * panes, while each pane has its own first column and row, scroll position and image buffer.
 * Drawing goes into the buffer in grid coordinates shifted by the scroll position; paintEvent
 * copies the buffer out and lays the caret and a dragged line over it. Scrolling goes by whole
 * columns and rows, and panes that share a splitter column or row follow one another. Geometry and
 * painters are snapshots, so they must be made anew after a scroll or a change of scale.
 */
#include "report_editor/CLxbbView.h"

#include "core/CFileTool.h"
#include "core/NumberFormat.h"
#include "core/SystemHelpers.h"
#include "platform/fw/FrameworkIds.h"
#include "report/CLxbbDoc.h"
#include "report/CellText.h"
#include "report/GridSelection.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/CReportSplitter.h"
#include "report_editor/ReportCommandTargets.h"
#include "resources/Resource.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

CLxbbView::CLxbbView()
{
    // Qt no longer clears the background, so paintEvent has to cover the whole area outside the
    // scroll bars: the buffer fills the client area and the corner is filled apart.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::ArrowCursor);
    // The cursor follows what the mouse is over.
    setMouseTracking(true);
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_vBar = new QScrollBar(Qt::Vertical, this);
    // actionTriggered comes before the bar takes on its new value, which lets OnBarAction put the
    // slider elsewhere. It is not sent for setValue, so SetScrollPosition does not lead back into
    // scrolling.
    connect(m_hBar, &QScrollBar::actionTriggered, this, [this](int action) { OnBarAction(true, action); });
    connect(m_vBar, &QScrollBar::actionTriggered, this, [this](int action) { OnBarAction(false, action); });
}

CLxbbView::~CLxbbView() = default;

// Builds the targets on first use and keeps them as long as the document stays the same. Another
// document replaces them and no document drops them, so callers must test for null and should not
// hold the pointer over a change of document.
ReportCommandTargets* CLxbbView::Commands() const
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr) {
        m_targets.reset();
    } else if (!m_targets || m_targets->doc != doc) {
        m_targets = std::make_unique<ReportCommandTargets>(const_cast<CLxbbView&>(*this), *doc);
    }
    return m_targets.get();
}

// The view's own commands come first, then the command targets, then the document. The first to
// return true ends the search, so an earlier handler hides a later one for the same id.
bool CLxbbView::OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui)
{
    if (HandleOwnCommand(id, kind, ui)) {
        return true;
    }
    if (ReportCommandTargets* targets = Commands(); targets && targets->OnCmdMsg(id, kind, ui)) {
        return true;
    }
    CLxbbDoc* doc = GetDocument();
    return doc && doc->OnCmdMsg(id, kind, ui);
}

CLxbbDoc* CLxbbView::GetDocument() const
{
    return static_cast<CLxbbDoc*>(fw::View::GetDocument());
}

const CLxbbData& CLxbbView::Grid() const
{
    // One shared empty grid serves views without a document, so callers can read sizes and the
    // current cell without a null test.
    static const CLxbbData empty;
    const CLxbbDoc* doc = GetDocument();
    return doc ? doc->bbData : empty;
}

bool CLxbbView::IsEmptyGrid() const
{
    const CLxbbData& g = Grid();
    return g.nRowNum <= 0 || g.nColNum <= 0;
}

CLxbbChildFrm* CLxbbView::Frame() const
{
    return qobject_cast<CLxbbChildFrm*>(GetParentFrame());
}

// Lists the panes of the splitter row by row. This view is added in front if the splitter does not
// hold it, so the list has at least one entry even without a frame.
QList<CLxbbView*> CLxbbView::Panes() const
{
    QList<CLxbbView*> panes;
    CLxbbChildFrm* frame = Frame();
    CReportSplitter* splitter = frame ? frame->Splitter() : nullptr;
    if (splitter) {
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c) {
                if (CLxbbView* v = splitter->Pane(r, c)) {
                    panes.append(v);
                }
            }
        }
    }
    if (!panes.contains(const_cast<CLxbbView*>(this))) {
        panes.prepend(const_cast<CLxbbView*>(this));
    }
    return panes;
}

// x is the splitter column and y the row. Without a splitter, or when PlaceOf gives a negative x,
// the view counts as the top left pane.
QPoint CLxbbView::PanePlace() const
{
    CLxbbChildFrm* frame = Frame();
    CReportSplitter* splitter = frame ? frame->Splitter() : nullptr;
    const QPoint place = splitter ? splitter->PlaceOf(this) : QPoint(0, 0);
    return place.x() < 0 ? QPoint(0, 0) : place;
}

// Keyboard focus decides first. Without focus the frame's active view counts, and a view without a
// frame is treated as active.
bool CLxbbView::IsActivePane() const
{
    if (hasFocus()) {
        return true;
    }
    fw::ChildFrame* frame = GetParentFrame();
    return frame == nullptr || frame->GetActiveView() == this;
}

// ---- geometry ---------------------------------------------------------------

ReportViewGeometry CLxbbView::Geometry() const
{
    const CLxbbDoc* doc = GetDocument();
    const CLxbbData& g = Grid();
    ReportViewGeometry::Pane pane;
    // A stored scale outside 25 to 200 is limited for display; the grid itself keeps its value.
    pane.scale = std::clamp(int(g.nScrFact), 25, 200);
    pane.factorX = doc ? doc->dScreenFactorX : kScreenFactor;
    pane.factorY = doc ? doc->dScreenFactorY : kScreenFactor;
    const QPoint place = PanePlace();
    // Only panes in the left column have a left margin, and only those in the top row a top
    // margin. At scale 50 the two are 50 * 30 / 100 = 15 and 50 * 20 / 100 = 10 pixels.
    pane.margins = {place.x() == 0 ? pane.scale * 30 / 100 : 0, place.y() == 0 ? pane.scale * 20 / 100 : 0};
    pane.client = ClientSize();
    pane.scroll = {m_scrollX, m_scrollY};
    pane.firstCol = m_firstCol;
    pane.firstRow = m_firstRow;
    return ReportViewGeometry(g, pane);
}

void CLxbbView::UpdateDeviceFactors()
{
    // The factors belong to the document, so setting them from one pane changes the measure for
    // every pane on it.
    if (CLxbbDoc* doc = GetDocument()) {
        doc->dScreenFactorX = kScreenFactor;
        doc->dScreenFactorY = kScreenFactor;
    }
}

QSize CLxbbView::ClientSize() const
{
    // The room is taken from the bars' size hints, not their present geometry, so the result is
    // right before PlaceScrollBars has run. A widget smaller than its bars gives 0 rather than a
    // negative size.
    return {std::max(0, width() - m_vBar->sizeHint().width()), std::max(0, height() - m_hBar->sizeHint().height())};
}

int CLxbbView::GetPaneIndex() const
{
    CLxbbChildFrm* frame = Frame();
    CReportSplitter* splitter = frame ? frame->Splitter() : nullptr;
    if (splitter == nullptr || (splitter->RowCount() <= 1 && splitter->ColumnCount() <= 1)) {
        return 0;
    }
    const QPoint place = PanePlace();
    // Numbers the panes row by row: with two columns, the pane at column 1, row 1 has index 1 * 2
    // + 1 = 3. An unsplit window gives 0.
    return place.y() * splitter->ColumnCount() + place.x();
}

void CLxbbView::PlaceScrollBars()
{
    const QSize client = ClientSize();
    m_hBar->setGeometry(0, client.height(), client.width(), height() - client.height());
    m_vBar->setGeometry(client.width(), 0, width() - client.width(), client.height());
}

// Sets the pixel offset and both bars but draws nothing, and leaves m_firstCol and m_firstRow
// alone. Callers set those to match and then call DrawNow.
void CLxbbView::SetScrollPosition(int x, int y)
{
    m_scrollX = std::max(0, x);
    m_scrollY = std::max(0, y);
    m_settingBars = true;
    // setValue cuts a value off at the maximum, so the maximum is raised first where the new
    // position lies beyond it.
    m_hBar->setMaximum(std::max(m_hBar->maximum(), m_scrollX));
    m_vBar->setMaximum(std::max(m_vBar->maximum(), m_scrollY));
    m_hBar->setValue(m_scrollX);
    m_vBar->setValue(m_scrollY);
    m_settingBars = false;
}

void CLxbbView::UpdateScrollSizes()
{
    const CLxbbData& g = Grid();
    // Asks for the cell one past the last column and row, whose origin is the far corner of the
    // grid.
    const QPoint corner = Geometry().GetCellScreenOrigin(std::max(0, int(g.nColNum)), std::max(0, int(g.nRowNum)));
    const QSize client = ClientSize();
    // Room for one screen beyond the last column and row, so that either
    // can scroll up to the top left.
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QSize screen = primary ? primary->size() : QSize(1024, 768);
    m_settingBars = true;
    // With the corner at 1000, a screen 1920 wide and a client width of 800, the maximum is 1000 +
    // 1920 - 800 = 2120.
    m_hBar->setRange(0, std::max(0, corner.x() + screen.width() - client.width()));
    m_vBar->setRange(0, std::max(0, corner.y() + screen.height() - client.height()));
    m_hBar->setPageStep(std::max(1, client.width()));
    m_vBar->setPageStep(std::max(1, client.height()));
    m_hBar->setSingleStep(72);
    m_vBar->setSingleStep(20);
    m_settingBars = false;
}

// Translates a Qt slider action into a scroll code and lets the pane functions decide where the
// view lands. Actions without a code leave the bar where it was.
void CLxbbView::OnBarAction(bool horizontal, int action)
{
    QScrollBar* bar = horizontal ? m_hBar : m_vBar;
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: break;
    }
    // Has to be read before the slider is put back, since a drag passes this position on as its
    // target.
    const int pos = bar->sliderPosition();
    // The bar moves only where the handler puts the first column or row.
    bar->setSliderPosition(horizontal ? m_scrollX : m_scrollY);
    if (code < 0) {
        return;
    }
    if (horizontal) {
        ScrollColumnsInAllPanes(code, pos);
    } else {
        ScrollRowsInAllPanes(code, pos);
    }
    // Qt takes the slider position over as the bar's value after this handler, so it must end on
    // the position the scroll really reached.
    bar->setSliderPosition(horizontal ? m_scrollX : m_scrollY);
}

// Moves this pane to the column that ScrollTarget picks for the code and draws it. The scroll
// position is set to that column's left edge, so a column is never cut off on the left.
void CLxbbView::OnHScroll(int code, int pos)
{
    if (IsEmptyGrid()) {
        return;
    }
    const ReportViewGeometry geo = Geometry();
    const int p0 = geo.ColumnLeft(std::clamp(m_firstCol, 0, Grid().nColNum - 1));
    const int next = geo.ScrollTarget(true, code, pos);
    // A negative target means no move. The index is compared as well as the position, because a
    // column of zero width shares its left edge with the next one and a step across it must still
    // count.
    if (next < 0 || (geo.ColumnLeft(next) == p0 && next == m_firstCol)) {
        return;
    }
    m_firstCol = next;
    SetScrollPosition(geo.ColumnLeft(next), m_scrollY);
    DrawNow();
}

// The same for rows: the target row's top edge becomes the vertical position, and the horizontal
// one is kept.
void CLxbbView::OnVScroll(int code, int pos)
{
    if (IsEmptyGrid()) {
        return;
    }
    const ReportViewGeometry geo = Geometry();
    const int p0 = geo.RowTop(std::clamp(m_firstRow, 0, Grid().nRowNum - 1));
    const int next = geo.ScrollTarget(false, code, pos);
    if (next < 0 || (geo.RowTop(next) == p0 && next == m_firstRow)) {
        return;
    }
    m_firstRow = next;
    SetScrollPosition(m_scrollX, geo.RowTop(next));
    DrawNow();
}

void CLxbbView::ScrollColumnsInAllPanes(int code, int pos)
{
    // This pane scrolls first, so that m_firstCol already holds the new column when it is copied
    // to the others.
    OnHScroll(code, pos);
    const QPoint place = PanePlace();
    for (CLxbbView* pane : Panes()) {
        if (pane == this) {
            continue;
        }
        // Panes above or below in the same splitter column must start at the same grid column to
        // stay aligned. Each works out its own pixel position, since its margins may differ. Panes
        // in the other column keep their place and are just redrawn.
        if (pane->PanePlace().x() == place.x()) {
            pane->m_firstCol = m_firstCol;
            pane->SetScrollPosition(pane->Geometry().ColumnLeft(m_firstCol), pane->m_scrollY);
        }
        pane->DrawNow();
    }
}

void CLxbbView::ScrollRowsInAllPanes(int code, int pos)
{
    OnVScroll(code, pos);
    const QPoint place = PanePlace();
    for (CLxbbView* pane : Panes()) {
        if (pane == this) {
            continue;
        }
        // Here the panes side by side in one splitter row share the first row.
        if (pane->PanePlace().y() == place.y()) {
            pane->m_firstRow = m_firstRow;
            pane->SetScrollPosition(pane->m_scrollX, pane->Geometry().RowTop(m_firstRow));
        }
        pane->DrawNow();
    }
}

// Redraws every pane. With scrollReset the pixel positions are derived again from each pane's
// first column and row, which is needed once widths, heights or the scale have changed.
void CLxbbView::RefreshAllPanes(bool scrollReset)
{
    for (CLxbbView* pane : Panes()) {
        if (scrollReset) {
            pane->UpdateScrollSizes();
            const ReportViewGeometry geo = pane->Geometry();
            pane->SetScrollPosition(geo.ColumnLeft(pane->m_firstCol), geo.RowTop(pane->m_firstRow));
        }
        pane->DrawNow();
    }
}

// A negative column or row stands for the current cell. The refresh flag matters only when the
// cell is already in view, because the scroll functions redraw the panes themselves.
void CLxbbView::EnsureCellVisible(int key, bool refresh, int col, int row)
{
    Q_UNUSED(key);
    if (IsEmptyGrid()) {
        return;
    }
    const CLxbbData& g = Grid();
    if (col < 0 || row < 0) {
        col = g.nCurCol;
        row = g.nCurRow;
    }
    const ReportViewGeometry geo = Geometry();
    const PixRect cell = geo.GetCellRect(col, row);
    const PixRect data = geo.GetDataRect();
    // Only the cell's top left corner is tested, so a cell that runs out of the pane on the right
    // or at the bottom counts as visible.
    if (data.Contains(cell.left, cell.top)) {
        if (refresh) {
            RefreshAllPanes(false);
        }
        return;
    }
    if (cell.top < data.top || cell.top >= data.bottom) {
        // Aims to bring the cell's bottom to the bottom of the data area. With data from 100 to
        // 500 and a cell ending at 620, the position is 100 + 620 - 500 = 220, that is 120 further
        // down.
        ScrollRowsInAllPanes(SB_THUMBTRACK, data.top + cell.bottom - data.bottom);
    }
    if (cell.left < data.left || cell.left >= data.right) {
        // The rectangles date from before the row scroll, but that scroll does not change the
        // horizontal values used here.
        ScrollColumnsInAllPanes(SB_THUMBTRACK, cell.right + data.left - data.right);
    }
}

// ---- life cycle and events ----------------------------------------------------

void CLxbbView::OnInitialUpdate()
{
    fw::View::OnInitialUpdate();
    m_firstCol = 0;
    m_firstRow = 0;
    // The factors feed Geometry, so they have to be set before the scroll sizes are worked out.
    UpdateDeviceFactors();
    UpdateScrollSizes();
    SetScrollPosition(0, 0);
    if (ReportCommandTargets* targets = Commands()) {
        targets->format.FillFormatBarCombos();
    }
}

void CLxbbView::OnUpdate(fw::View* sender)
{
    Q_UNUSED(sender);
    // The document may have gained or lost rows or columns, so the scroll ranges are renewed
    // before drawing.
    UpdateScrollSizes();
    DrawNow();
}

void CLxbbView::resizeEvent(QResizeEvent* event)
{
    fw::View::resizeEvent(event);
    // A new size changes the client area, on which the bars, the scroll ranges and the buffer size
    // depend; DrawNow comes last so that it uses all of them.
    PlaceScrollBars();
    UpdateDeviceFactors();
    UpdateScrollSizes();
    DrawNow();
}

void CLxbbView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // Covers a paint that arrives before the buffer has been drawn at the present size.
    if (m_buffer.size() != ClientSize()) {
        DrawNow();
    }
    // The buffer starts at the widget's origin, so the same rectangle serves as source and target
    // and only the exposed part is copied.
    p.drawImage(event->rect().topLeft(), m_buffer, event->rect());
    // The corner between the two scroll bars.
    const QSize client = ClientSize();
    p.fillRect(QRect(client.width(), client.height(), width() - client.width(), height() - client.height()),
               palette().color(QPalette::Window));
    // The caret is drawn on the widget and not into the buffer, so it can vanish without the cell
    // being drawn again.
    m_caret.Paint(p);
    // A dragged grid line lies over the buffer, which keeps the cells under it.
    if (m_dragLine >= 0) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (m_dragRowLine) {
            // The line's position is kept in grid coordinates, hence the scroll offset is taken
            // off here.
            p.fillRect(QRect(0, m_dragLine - m_scrollY, client.width(), 1), Qt::black);
        } else {
            p.fillRect(QRect(m_dragLine - m_scrollX, 0, 1, client.height()), Qt::black);
        }
    }
}

void CLxbbView::wheelEvent(QWheelEvent* event)
{
    // Every notice moves one row, however far the wheel turned.
    ScrollRowsInAllPanes(event->angleDelta().y() > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    event->accept();
}

void CLxbbView::focusInEvent(QFocusEvent* event)
{
    fw::View::focusInEvent(event);
    const CLxbbDoc* doc = GetDocument();
    // A read-only report has no caret, so gaining or losing the focus has nothing to resume or
    // suspend there.
    if (doc && !doc->bReadOnly) {
        m_caret.Resume(QSize(2, 15));
    }
}

void CLxbbView::focusOutEvent(QFocusEvent* event)
{
    fw::View::focusOutEvent(event);
    const CLxbbDoc* doc = GetDocument();
    if (doc && !doc->bReadOnly) {
        m_caret.Suspend();
    }
}

// ---- painting ---------------------------------------------------------------------

ReportGridPainter::Colours CLxbbView::ScreenColours() const
{
    // The Active colour group is named outright, so the grid keeps its colours when the window is
    // not the active one.
    const QPalette& pal = palette();
    return {pal.color(QPalette::Active, QPalette::Base), pal.color(QPalette::Active, QPalette::WindowText),
            pal.color(QPalette::Active, QPalette::Button), pal.color(QPalette::Active, QPalette::Highlight)};
}

// Each call makes a new painter from the present geometry. The store of shown texts belongs to the
// view, so it outlives the painter and is shared by those made later.
ReportGridPainter CLxbbView::ScreenPainter()
{
    ReportGridPainter painter(GetDocument(), m_fonts, ScreenColours(), Geometry().PainterGeometry());
    painter.KeepShownTexts(&m_shownTexts);
    return painter;
}

// Draws the whole pane into the buffer at once and then asks Qt for a paint. An empty client area
// drops the buffer, and MoveCurrentCell passes over a pane whose buffer is null.
void CLxbbView::DrawNow()
{
    const QSize client = ClientSize();
    if (client.isEmpty()) {
        m_buffer = QImage();
        return;
    }
    if (m_buffer.size() != client) {
        m_buffer = QImage(client, QImage::Format_RGB32);
        // A new QImage has undefined contents, so it is filled before the grid is drawn on it.
        m_buffer.fill(ScreenColours().window);
    }
    {
        QPainter p(&m_buffer);
        // With a scroll position of 300, a cell at grid position 340 lands at pixel 40 of the
        // buffer.
        p.translate(-m_scrollX, -m_scrollY);
        OnDraw(p);
    }
    update(QRect(QPoint(0, 0), client));
}

void CLxbbView::OnDraw(QPainter& p)
{
    // One painter for the whole pane: its geometry holds while it draws.
    ReportGridPainter painter = ScreenPainter();
    painter.DrawHeaders(p);
    DrawGrid(p, painter);
}

void CLxbbView::DrawGrid(QPainter& p)
{
    // For callers that have no painter; OnDraw shares one between headers and grid instead.
    ReportGridPainter painter = ScreenPainter();
    DrawGrid(p, painter);
}

void CLxbbView::DrawGrid(QPainter& p, ReportGridPainter& painter)
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr) {
        return;
    }
    const CLxbbData& g = doc->bbData;
    if (!doc->bReadOnly) {
        m_caret.HideCaret();
    }
    // The current cell can lie outside the grid, so it is checked before it is painted. The
    // painter is also told whether there is one.
    const bool hasCurrent = !IsEmptyGrid() && g.IsCell(g.nCurCol, g.nCurRow);
    if (hasCurrent) {
        PaintCurrentCellHere(p, painter, IsActivePane());
    }
    painter.DrawGrid(p, hasCurrent);
}

// Works out the caret's size and its position in grid coordinates. It also changes state: the
// limited caret index goes back into the grid, and the font and colour at the caret into the
// document. The document must exist, and the current cell must be valid.
QSize CLxbbView::ComputeCaret(QPainter* p, QPoint& caretPos)
{
    Q_UNUSED(p);
    CLxbbDoc* doc = GetDocument();
    CLxbbData& g = doc->bbData;
    const QString text = CellText::GetCellPart(g, g.nCurCol, g.nCurRow, doc->nEditState);
    const PixRect rect = Geometry().GetCellRect(g.nCurCol, g.nCurRow);
    ReportGridPainter painter = ScreenPainter();
    // A null QPainter makes DrawTextRuns measure without drawing.
    const int h = painter.DrawTextRuns(nullptr, g.nCurCol, g.nCurRow, text, {}).height();
    // The width grows with the text height: 15 pixels give a caret 2 wide, 30 pixels one 3 wide.
    const QSize size(h / 15 + 1, h);
    int caret = std::clamp(int(g.nCaret), 0, CellText::VisibleLength(text));
    LOGFONT font;
    CFileTool::DefaultFont(font);
    COLORREF colour = 0;
    TextRunArgs args;
    // The first shown character may lie behind the caret: with nFirstChar 5 and the caret at 3,
    // the run is empty and the width is 0.
    args.from = std::min(int(g.nFirstChar), caret);
    args.to = caret;
    args.font = &font;
    args.colourOut = &colour;
    const int width = caret > args.from ? painter.DrawTextRuns(nullptr, g.nCurCol, g.nCurRow, text, args).width() : 0;
    if (caret <= args.from) {
        // The format in force at the caret still counts for the format bar.
        CellText::ParseFormatCodes(text, caret, font, colour);
    }
    doc->lfCaretFont = font;
    doc->crCaretColor = colour;
    g.nCaret = caret;
    caretPos = QPoint(rect.left + width + 3, rect.bottom - h - 3);
    return size;
}

void CLxbbView::PaintCurrentCellHere(QPainter& p, ReportGridPainter& painter, bool active)
{
    CLxbbDoc* doc = GetDocument();
    const CLxbbData& g = doc->bbData;
    // The cell is drawn in every pane, but the steps after it apply to the active pane of an
    // editable report, as only that one shows a caret.
    painter.DrawCurrentCell(p, g.nCurCol, g.nCurRow, nullptr, active);
    if (!active || doc->bReadOnly) {
        return;
    }
    QPoint pos;
    const QSize size = ComputeCaret(&p, pos);
    const ReportViewGeometry geo = Geometry();
    const PixRect cell = geo.GetCellRect(g.nCurCol, g.nCurRow);
    const PixRect data = geo.GetDataRect();
    const bool inside = cell.Contains(pos.x(), pos.y()) && data.Contains(pos.x(), pos.y());
    // The caret must lie in both the cell and the data area. Otherwise it is parked at -100, -100,
    // outside the pane, so that it does not appear over headers or neighbouring cells.
    m_caret.Place(size, inside ? pos - QPoint(m_scrollX, m_scrollY) : QPoint(-100, -100));
}

// Changes the current cell by repainting just the old and the new cell in each pane's buffer. Mode
// 1 skips the repaint of the old cell, mode 2 returns once the new cell is set, and other modes do
// every step.
void CLxbbView::MoveCurrentCell(int col, int row, int mode)
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || IsEmptyGrid()) {
        return;
    }
    CLxbbData& g = doc->bbData;
    if (!doc->bReadOnly) {
        m_caret.HideCaret();
    }
    const QList<CLxbbView*> panes = Panes();
    // Draws into an existing buffer with the pane's own scroll offset. The inner block ends the
    // painter before the update is requested.
    const auto paintIn = [](CLxbbView* pane, const std::function<void(QPainter&)>& draw) {
        if (pane->m_buffer.isNull()) {
            return;
        }
        {
            QPainter p(&pane->m_buffer);
            p.translate(-pane->m_scrollX, -pane->m_scrollY);
            draw(p);
        }
        pane->update();
    };
    if (mode != 1) {
        // The old place is copied because SetCurrent below overwrites it in the shared grid.
        const int oldCol = g.nCurCol;
        const int oldRow = g.nCurRow;
        for (CLxbbView* pane : panes) {
            paintIn(pane, [&](QPainter& p) { pane->ScreenPainter().DrawCurrentCell(p, oldCol, oldRow, nullptr, false); });
        }
    }
    ReportCursor(g).SetCurrent(col, row);
    if (mode == 2) {
        return;
    }
    if (!doc->bReadOnly) {
        m_caret.DestroyCaret();
    }
    for (CLxbbView* pane : panes) {
        // Only the pane that made the move draws the cell as active; the others show it as
        // inactive.
        paintIn(pane, [&](QPainter& p) { pane->ScreenPainter().DrawCurrentCell(p, g.nCurCol, g.nCurRow, nullptr, pane == this); });
    }
    QPoint pos;
    // Runs for read-only reports too, since it leaves the caret's font and colour in the document
    // before the format bar is updated.
    const QSize size = ComputeCaret(nullptr, pos);
    if (g.nSelMode == 0) {
        ReportCursor(g).PlaceCaret(g.nCaret);
    }
    if (ReportCommandTargets* targets = Commands()) {
        targets->format.UpdateFormatBar();
    }
    if (doc->bReadOnly) {
        return;
    }
    const ReportViewGeometry geo = Geometry();
    const PixRect cell = geo.GetCellRect(g.nCurCol, g.nCurRow);
    const PixRect data = geo.GetDataRect();
    const bool inside = cell.Contains(pos.x(), pos.y()) && data.Contains(pos.x(), pos.y());
    m_caret.Place(size, inside ? pos - QPoint(m_scrollX, m_scrollY) : QPoint(-100, -100));
}

void CLxbbView::keyReleaseEvent(QKeyEvent* event)
{
    fw::View::keyReleaseEvent(event);
    // While cells are selected, the format bar is brought up to date when a key is released.
    if (Grid().nSelMode > 0) {
        if (ReportCommandTargets* targets = Commands()) {
            targets->format.UpdateFormatBar();
        }
    }
}

void CLxbbView::SetStatusPaneText(int pane, const QString& text)
{
    // For an empty grid the pane keeps whatever text it had.
    if (IsEmptyGrid()) {
        return;
    }
    if (CLxbbChildFrm* frame = Frame()) {
        frame->SetPaneText(pane, text);
    }
}

void CLxbbView::ShowCurrentCellStatus()
{
    const CLxbbData& g = Grid();
    // Columns are shown as letters and rows count from 1, so column 0, row 0 reads as the first
    // column's letter and row 1.
    SetStatusPaneText(2, QStringLiteral("%1栏,%2行").arg(ColumnIndexToLetters(g.nCurCol)).arg(g.nCurRow + 1));
}

// Shows the width or height a dragged line would give, in millimetres. Phase 2 clears the text.
// mousePos must be in grid coordinates, because the cell's edge is subtracted from it.
void CLxbbView::ShowResizeStatus(int phase, bool rowLine, int index, int mousePos)
{
    if (phase == 2) {
        SetStatusPaneText(0, QString());
        return;
    }
    const CLxbbDoc* doc = GetDocument();
    const CLxbbData& g = Grid();
    if (doc == nullptr) {
        return;
    }
    const double factor = rowLine ? doc->dScreenFactorY : doc->dScreenFactorX;
    // Pixels per millimetre at the report's scale.
    const double perMm = g.nScrFact * (factor > 0 ? factor : kScreenFactor) * 0.01 * 10;
    const PixRect cell = Geometry().GetCellRect(rowLine ? 0 : index, rowLine ? index : 0);
    const double mm = (mousePos - (rowLine ? cell.top : cell.left)) / perMm;
    if (rowLine) {
        SetStatusPaneText(0, QStringLiteral("%1 行高：%2毫米").arg(index + 1).arg(mm, 0, 'f', 1));
    } else {
        SetStatusPaneText(0, QStringLiteral("%1 栏宽：%2毫米").arg(ColumnIndexToLetters(index)).arg(mm, 0, 'f', 1));
    }
}

namespace {

// Keys that go to OnKeyDown instead of OnChar. Backspace, Tab, Escape and Enter carry control
// characters as their text, so without this test they would be taken for typed characters.
bool IsMapKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right: return true;
    default: return false;
    }
}

} // namespace

// ---- keys ------------------------------------------------------------------------

bool CLxbbView::IsEditable() const
{
    const CLxbbDoc* doc = GetDocument();
    return doc && !doc->bReadOnly && !IsEmptyGrid();
}

void CLxbbView::RefuseOverlongPart()
{
    // Beeps and names the byte limit in status pane 0; the text itself is not touched here.
    fw::MessageBeep();
    if (CLxbbChildFrm* frame = Frame()) {
        frame->SetPaneText(0, QStringLiteral("单元格文本不能超过%1个字节！").arg(CellText::kMaxStoredPartBytes));
    }
}

// ---- Qt events ------------------------------------------------------------

bool CLxbbView::focusNextPrevChild(bool next)
{
    Q_UNUSED(next);
    // Returning false stops Qt from using Tab to move the focus, so the key reaches keyPressEvent.
    return false;
}

void CLxbbView::keyPressEvent(QKeyEvent* event)
{
    // Saved before the dispatch, because OnKeyDown and OnChar are given the key or character
    // without its modifiers.
    m_keyMods = event->modifiers();
    // Shift+Tab arrives as a key of its own.
    const int key = event->key() == Qt::Key_Backtab ? int(Qt::Key_Tab) : event->key();
    if (IsMapKey(key)) {
        if (ReportCommandTargets* targets = Commands()) {
            targets->keys.OnKeyDown(key);
        }
        event->accept();
        return;
    }
    const QString text = event->text();
    // Keys without text, such as Shift alone, go on to the base class.
    if (text.isEmpty()) {
        fw::View::keyPressEvent(event);
        return;
    }
    if (ReportCommandTargets* targets = Commands()) {
        // Splitting into UTF-32 gives one call per code point, so a character stored as a
        // surrogate pair is not torn in two.
        for (char32_t ch : text.toUcs4()) {
            targets->keys.OnChar(ch);
        }
    }
    event->accept();
}

void CLxbbView::inputMethodEvent(QInputMethodEvent* event)
{
    // What an input method composes arrives here as finished text.
    m_keyMods = QGuiApplication::keyboardModifiers();
    if (ReportCommandTargets* targets = Commands()) {
        // Only the committed text is used; text still being composed is not drawn by the view.
        for (char32_t ch : event->commitString().toUcs4()) {
            targets->keys.OnChar(ch);
        }
    }
    event->accept();
}

QVariant CLxbbView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    // Input methods are switched off for a read-only or empty report.
    case Qt::ImEnabled: return IsEditable();
    // Tells the input method where the caret is, so that its window can open beside it.
    case Qt::ImCursorRectangle: return m_caret.CaretRect();
    default: return fw::View::inputMethodQuery(query);
    }
}

// ---- mouse -----------------------------------------------------------------------

void CLxbbView::mousePressEvent(QMouseEvent* event)
{
    fw::View::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        if (ReportCommandTargets* targets = Commands()) {
            // Positions are passed in widget coordinates, without the scroll offset added.
            targets->mouse.OnLButtonDown(event->position().toPoint(), event->modifiers());
        }
    } else if (event->button() == Qt::RightButton) {
        if (ReportCommandTargets* targets = Commands()) {
            targets->mouse.OnRButtonDown(event->position().toPoint(), event->modifiers());
        }
    }
}

void CLxbbView::mouseMoveEvent(QMouseEvent* event)
{
    fw::View::mouseMoveEvent(event);
    // Mouse tracking is on, so this also runs with no button held.
    if (ReportCommandTargets* targets = Commands()) {
        targets->mouse.OnMouseMove(event->position().toPoint());
    }
}

void CLxbbView::mouseReleaseEvent(QMouseEvent* event)
{
    fw::View::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        if (ReportCommandTargets* targets = Commands()) {
            targets->mouse.OnLButtonUp(event->position().toPoint());
        }
    }
}

void CLxbbView::contextMenuEvent(QContextMenuEvent* event)
{
    if (ReportCommandTargets* targets = Commands()) {
        // The menu gets the position on the screen, unlike the other mouse handlers.
        targets->mouse.OnContextMenu(event->globalPos());
    }
}

// Stores a position in grid coordinates, which paintEvent shows as a line; a negative one removes
// it. No repaint is requested here.
void CLxbbView::SetDragLine(int pos, bool rowLine)
{
    m_dragRowLine = rowLine;
    m_dragLine = pos;
}
