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
#include "report/ReportCursor.h"
#include "report_editor/ReportClipboardCommands.h"
#include "report_editor/ReportFormatCommands.h"
#include "report_editor/ReportKeyInput.h"
#include "report_editor/ReportMouseInput.h"
#include "report_editor/ReportRowColumnCommands.h"
#include "report_editor/ReportSumCommands.h"
#include "report_editor/ReportKeyInput.h"
#include "report_editor/ReportStateCommands.h"
#include "report_editor/ReportPrintCommands.h"
#include "report_editor/ReportUndoCommands.h"
#include "resources/Resource.h"

#include <QApplication>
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
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The column or row that holds the scroll position pos, which moves to its
// start; the last one past the end, the first when there are fewer than two.
template <class Extent, class Start>
int LineAtScrollPos(int& pos, int count, Extent extent, Start start)
{
    if (count < 2) {
        pos = 0;
        return 0;
    }
    int end = 0;
    for (int i = 0; i < count; ++i) {
        end += extent(i);
        if (end >= pos) {
            pos = end - extent(i);
            return i;
        }
    }
    pos = start(count - 1);
    return count - 1;
}


} // namespace

CLxbbView::CLxbbView()
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::ArrowCursor);
    // The cursor follows what the mouse is over.
    setMouseTracking(true);
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_vBar = new QScrollBar(Qt::Vertical, this);
    connect(m_hBar, &QScrollBar::actionTriggered, this, [this](int action) { OnBarAction(true, action); });
    connect(m_vBar, &QScrollBar::actionTriggered, this, [this](int action) { OnBarAction(false, action); });
    m_blink = new QTimer(this);
    m_blink->setInterval(QApplication::cursorFlashTime() > 0 ? QApplication::cursorFlashTime() / 2 : 500);
    connect(m_blink, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        update(m_caretRect);
    });
}

CLxbbView::~CLxbbView() = default;

struct CLxbbView::CommandTargets {
    CommandTargets(CLxbbView& view, CLxbbDoc& d)
        : doc(&d), cursor(d.bbData), undo(view, d, cursor), clipboard(view, d, cursor), format(view, d, cursor), rows(view, d, cursor), sums(view, d, cursor), keys(view, d, cursor), states(view, d, cursor), mouse(view, d, cursor), print(view, d, cursor)
    {
    }
    bool OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui)
    {
        return undo.OnCmdMsg(id, kind, ui) || clipboard.OnCmdMsg(id, kind, ui) || format.OnCmdMsg(id, kind, ui)
               || rows.OnCmdMsg(id, kind, ui)
               || sums.OnCmdMsg(id, kind, ui)
               || keys.OnCmdMsg(id, kind, ui)
               || states.OnCmdMsg(id, kind, ui)
               || mouse.OnCmdMsg(id, kind, ui)
               || print.OnCmdMsg(id, kind, ui);
    }

    CLxbbDoc* doc;
    ReportCursor cursor;
    ReportUndoCommands undo;
    ReportClipboardCommands clipboard;
    ReportFormatCommands format;
    ReportRowColumnCommands rows;
    ReportSumCommands sums;
    ReportKeyInput keys;
    ReportStateCommands states;
    ReportMouseInput mouse;
    ReportPrintCommands print;
};

CLxbbView::CommandTargets* CLxbbView::Targets() const
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr) {
        m_targets.reset();
    } else if (!m_targets || m_targets->doc != doc) {
        m_targets = std::make_unique<CommandTargets>(const_cast<CLxbbView&>(*this), *doc);
    }
    return m_targets.get();
}

ReportUndoCommands* CLxbbView::UndoCommands() const
{
    CommandTargets* targets = Targets();
    return targets ? &targets->undo : nullptr;
}

ReportClipboardCommands* CLxbbView::ClipboardCommands() const
{
    CommandTargets* targets = Targets();
    return targets ? &targets->clipboard : nullptr;
}

ReportFormatCommands* CLxbbView::FormatCommands() const
{
    CommandTargets* targets = Targets();
    return targets ? &targets->format : nullptr;
}

ReportRowColumnCommands* CLxbbView::RowColumnCommands() const
{
    CommandTargets* targets = Targets();
    return targets ? &targets->rows : nullptr;
}

ReportSumCommands* CLxbbView::SumCommands() const
{
    CommandTargets* targets = Targets();
    return targets ? &targets->sums : nullptr;
}

ReportKeyInput* CLxbbView::KeyInput() const
{
    CommandTargets* targets = Targets();
    return targets ? &targets->keys : nullptr;
}

ReportStateCommands* CLxbbView::StateCommands() const
{
    CommandTargets* targets = Targets();
    return targets ? &targets->states : nullptr;
}

ReportMouseInput* CLxbbView::MouseInput() const
{
    CommandTargets* targets = Targets();
    return targets ? &targets->mouse : nullptr;
}

ReportPrintCommands* CLxbbView::PrintCommands() const
{
    CommandTargets* targets = Targets();
    return targets ? &targets->print : nullptr;
}

bool CLxbbView::OnCmdMsg(int id, fw::CmdKind kind, fw::CmdUI* ui)
{
    if (HandleOwnCommand(id, kind, ui)) {
        return true;
    }
    if (CommandTargets* targets = Targets(); targets && targets->OnCmdMsg(id, kind, ui)) {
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

QPoint CLxbbView::PanePlace() const
{
    CLxbbChildFrm* frame = Frame();
    CReportSplitter* splitter = frame ? frame->Splitter() : nullptr;
    const QPoint place = splitter ? splitter->PlaceOf(this) : QPoint(0, 0);
    return place.x() < 0 ? QPoint(0, 0) : place;
}

bool CLxbbView::IsActivePane() const
{
    if (hasFocus()) {
        return true;
    }
    fw::ChildFrame* frame = GetParentFrame();
    return frame == nullptr || frame->GetActiveView() == this;
}

// ---- geometry ---------------------------------------------------------------

int CLxbbView::Scale() const
{
    return std::clamp(int(Grid().nScrFact), 25, 200);
}

void CLxbbView::UpdateDeviceFactors()
{
    if (CLxbbDoc* doc = GetDocument()) {
        doc->dScreenFactorX = kScreenFactor;
        doc->dScreenFactorY = kScreenFactor;
    }
}

int CLxbbView::ColumnExtent(int col) const
{
    const CLxbbDoc* doc = GetDocument();
    const CLxbbData& g = Grid();
    if (doc == nullptr || col < 0 || col >= g.nColNum) {
        return 0;
    }
    return ReportGridPainter::ScaledExtent(g.arrColWidth.value(col), Scale(), doc->dScreenFactorX);
}

int CLxbbView::RowExtent(int row) const
{
    const CLxbbDoc* doc = GetDocument();
    const CLxbbData& g = Grid();
    if (doc == nullptr || row < 0 || row >= g.nRowNum) {
        return 0;
    }
    return ReportGridPainter::ScaledExtent(g.arrRowHeight.value(row), Scale(), doc->dScreenFactorY);
}

int CLxbbView::ColumnLeft(int col) const
{
    int x = 0;
    for (int c = 0; c < col; ++c) {
        x += ColumnExtent(c);
    }
    return x;
}

int CLxbbView::RowTop(int row) const
{
    int y = 0;
    for (int r = 0; r < row; ++r) {
        y += RowExtent(r);
    }
    return y;
}

QSize CLxbbView::ClientSize() const
{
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
    return place.y() * splitter->ColumnCount() + place.x();
}

QSize CLxbbView::GetHeaderMargins() const
{
    const QPoint place = PanePlace();
    return {place.x() == 0 ? Scale() * 30 / 100 : 0, place.y() == 0 ? Scale() * 20 / 100 : 0};
}

PixRect CLxbbView::GetDataRect(bool window) const
{
    const QSize client = ClientSize();
    const QSize margins = GetHeaderMargins();
    PixRect r{margins.width(), margins.height(), client.width(), client.height()};
    if (!window) {
        r.left += m_scrollX;
        r.right += m_scrollX;
        r.top += m_scrollY;
        r.bottom += m_scrollY;
    }
    return r;
}

QPoint CLxbbView::GetCellScreenOrigin(int cols, int rows) const
{
    const QSize margins = GetHeaderMargins();
    return {margins.width() + ColumnLeft(cols), margins.height() + RowTop(rows)};
}

PixRect CLxbbView::GetCellRect(int col, int row) const
{
    const QPoint o = GetCellScreenOrigin(col, row);
    return {o.x(), o.y(), o.x() + ColumnExtent(col), o.y() + RowExtent(row)};
}

int CLxbbView::ColumnAtScrollPos(int& pos) const
{
    return LineAtScrollPos(pos, Grid().nColNum, [this](int c) { return ColumnExtent(c); },
                           [this](int c) { return ColumnLeft(c); });
}

int CLxbbView::RowAtScrollPos(int& pos) const
{
    return LineAtScrollPos(pos, Grid().nRowNum, [this](int r) { return RowExtent(r); },
                           [this](int r) { return RowTop(r); });
}

void CLxbbView::PlaceScrollBars()
{
    const QSize client = ClientSize();
    m_hBar->setGeometry(0, client.height(), client.width(), height() - client.height());
    m_vBar->setGeometry(client.width(), 0, width() - client.width(), client.height());
}

void CLxbbView::SetScrollPosition(int x, int y)
{
    m_scrollX = std::max(0, x);
    m_scrollY = std::max(0, y);
    m_settingBars = true;
    m_hBar->setMaximum(std::max(m_hBar->maximum(), m_scrollX));
    m_vBar->setMaximum(std::max(m_vBar->maximum(), m_scrollY));
    m_hBar->setValue(m_scrollX);
    m_vBar->setValue(m_scrollY);
    m_settingBars = false;
}

void CLxbbView::UpdateScrollSizes()
{
    const CLxbbData& g = Grid();
    const QPoint corner = GetCellScreenOrigin(std::max(0, int(g.nColNum)), std::max(0, int(g.nRowNum)));
    const QSize client = ClientSize();
    // Room for one screen beyond the last column and row, so that either
    // can scroll up to the top left.
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QSize screen = primary ? primary->size() : QSize(1024, 768);
    m_settingBars = true;
    m_hBar->setRange(0, std::max(0, corner.x() + screen.width() - client.width()));
    m_vBar->setRange(0, std::max(0, corner.y() + screen.height() - client.height()));
    m_hBar->setPageStep(std::max(1, client.width()));
    m_vBar->setPageStep(std::max(1, client.height()));
    m_hBar->setSingleStep(72);
    m_vBar->setSingleStep(20);
    m_settingBars = false;
}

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
    bar->setSliderPosition(horizontal ? m_scrollX : m_scrollY);
}

int CLxbbView::ScrollTarget(bool horizontal, int code, int pos) const
{
    const CLxbbData& g = Grid();
    const int last = (horizontal ? g.nColNum : g.nRowNum) - 1;
    const auto start = [&](int i) { return horizontal ? ColumnLeft(i) : RowTop(i); };
    const auto extent = [&](int i) { return horizontal ? ColumnExtent(i) : RowExtent(i); };
    const int first = std::clamp(horizontal ? m_firstCol : m_firstRow, 0, last);
    const int p0 = start(first);
    const PixRect data = GetDataRect(true);
    const int span = horizontal ? data.Width() : data.Height();
    int next = first;
    switch (code) {
    case SB_LINEUP: next = std::max(first - 1, 0); break;
    case SB_LINEDOWN: next = std::min(first + 1, last); break;
    case SB_PAGEUP:
        while (next > 0) {
            if (next != first && p0 - start(next - 1) > span) {
                break;
            }
            --next;
        }
        break;
    case SB_PAGEDOWN:
        if (first == last) {
            return -1;
        }
        next = last;
        for (int k = first + 1; k <= last; ++k) {
            if (start(k) + extent(k) >= p0 + span) {
                next = k;
                break;
            }
        }
        break;
    case SB_THUMBTRACK: next = horizontal ? ColumnAtScrollPos(pos) : RowAtScrollPos(pos); break;
    // Only rows go to either end; columns stay where they are.
    case SB_TOP: return horizontal ? -1 : 0;
    case SB_BOTTOM: return horizontal ? -1 : last;
    default: return -1;  // the thumb's release and the end of scrolling
    }
    return next;
}

void CLxbbView::OnHScroll(int code, int pos)
{
    if (IsEmptyGrid()) {
        return;
    }
    const int p0 = ColumnLeft(std::clamp(m_firstCol, 0, Grid().nColNum - 1));
    const int next = ScrollTarget(true, code, pos);
    if (next < 0 || (ColumnLeft(next) == p0 && next == m_firstCol)) {
        return;
    }
    m_firstCol = next;
    SetScrollPosition(ColumnLeft(next), m_scrollY);
    DrawNow();
}

void CLxbbView::OnVScroll(int code, int pos)
{
    if (IsEmptyGrid()) {
        return;
    }
    const int p0 = RowTop(std::clamp(m_firstRow, 0, Grid().nRowNum - 1));
    const int next = ScrollTarget(false, code, pos);
    if (next < 0 || (RowTop(next) == p0 && next == m_firstRow)) {
        return;
    }
    m_firstRow = next;
    SetScrollPosition(m_scrollX, RowTop(next));
    DrawNow();
}

void CLxbbView::ScrollColumnsInAllPanes(int code, int pos)
{
    OnHScroll(code, pos);
    const QPoint place = PanePlace();
    for (CLxbbView* pane : Panes()) {
        if (pane == this) {
            continue;
        }
        if (pane->PanePlace().x() == place.x()) {
            pane->m_firstCol = m_firstCol;
            pane->SetScrollPosition(pane->ColumnLeft(m_firstCol), pane->m_scrollY);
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
        if (pane->PanePlace().y() == place.y()) {
            pane->m_firstRow = m_firstRow;
            pane->SetScrollPosition(pane->m_scrollX, pane->RowTop(m_firstRow));
        }
        pane->DrawNow();
    }
}

void CLxbbView::RefreshAllPanes(bool scrollReset)
{
    for (CLxbbView* pane : Panes()) {
        if (scrollReset) {
            pane->UpdateScrollSizes();
            pane->SetScrollPosition(pane->ColumnLeft(pane->m_firstCol), pane->RowTop(pane->m_firstRow));
        }
        pane->DrawNow();
    }
}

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
    const PixRect cell = GetCellRect(col, row);
    const PixRect data = GetDataRect();
    if (data.Contains(cell.left, cell.top)) {
        if (refresh) {
            RefreshAllPanes(false);
        }
        return;
    }
    if (cell.top < data.top || cell.top >= data.bottom) {
        ScrollRowsInAllPanes(SB_THUMBTRACK, data.top + cell.bottom - data.bottom);
    }
    if (cell.left < data.left || cell.left >= data.right) {
        ScrollColumnsInAllPanes(SB_THUMBTRACK, cell.right + data.left - data.right);
    }
}

// ---- life cycle and events ----------------------------------------------------

void CLxbbView::OnInitialUpdate()
{
    fw::View::OnInitialUpdate();
    m_firstCol = 0;
    m_firstRow = 0;
    UpdateDeviceFactors();
    UpdateScrollSizes();
    SetScrollPosition(0, 0);
    if (ReportFormatCommands* format = FormatCommands()) {
        format->FillFormatBarCombos();
    }
}

void CLxbbView::OnUpdate(fw::View* sender)
{
    Q_UNUSED(sender);
    UpdateScrollSizes();
    DrawNow();
}

void CLxbbView::resizeEvent(QResizeEvent* event)
{
    fw::View::resizeEvent(event);
    PlaceScrollBars();
    UpdateDeviceFactors();
    UpdateScrollSizes();
    DrawNow();
}

void CLxbbView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (m_buffer.size() != ClientSize()) {
        DrawNow();
    }
    p.drawImage(event->rect().topLeft(), m_buffer, event->rect());
    // The corner between the two scroll bars.
    const QSize client = ClientSize();
    p.fillRect(QRect(client.width(), client.height(), width() - client.width(), height() - client.height()),
               palette().color(QPalette::Window));
    if (CaretShown() && m_blinkOn && m_caretRect.left() >= 0 && m_caretRect.top() >= 0) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(m_caretRect, Qt::white);
    }
    // A dragged grid line lies over the buffer, which keeps the cells under it.
    if (m_dragLine >= 0) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (m_dragRowLine) {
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
    if (doc && !doc->bReadOnly) {
        CreateSolidCaret(2, 15);
        ShowCaret();
        SetCaretPos({m_savedCaretX, m_savedCaretY});
    }
}

void CLxbbView::focusOutEvent(QFocusEvent* event)
{
    fw::View::focusOutEvent(event);
    const CLxbbDoc* doc = GetDocument();
    if (doc && !doc->bReadOnly) {
        m_savedCaretX = m_caretRect.x();
        m_savedCaretY = m_caretRect.y();
        HideCaret();
        DestroyCaret();
    }
}

// ---- caret ------------------------------------------------------------------

void CLxbbView::CreateSolidCaret(int width, int height)
{
    const CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || doc->bReadOnly) {
        return;
    }
    update(m_caretRect);
    m_caretCreated = true;
    m_caretShown = false;
    m_caretRect = QRect(m_caretRect.topLeft(), QSize(width, height));
}

void CLxbbView::DestroyCaret()
{
    update(m_caretRect);
    m_caretCreated = false;
    m_caretShown = false;
    m_blink->stop();
}

void CLxbbView::ShowCaret()
{
    if (!m_caretCreated) {
        return;
    }
    m_caretShown = true;
    m_blinkOn = true;
    m_blink->start();
    update(m_caretRect);
}

void CLxbbView::HideCaret()
{
    if (!m_caretCreated) {
        return;
    }
    m_caretShown = false;
    m_blink->stop();
    update(m_caretRect);
}

void CLxbbView::SetCaretPos(QPoint pos)
{
    update(m_caretRect);
    m_caretRect.moveTopLeft(pos);
    update(m_caretRect);
}

// ---- painting ---------------------------------------------------------------------

ReportGridPainter::Geometry CLxbbView::ScreenGeometry() const
{
    const CLxbbDoc* doc = GetDocument();
    const CLxbbData& g = Grid();
    const QSize client = ClientSize();
    ReportGridPainter::Geometry geo;
    geo.scale = Scale();
    geo.factorX = doc ? doc->dScreenFactorX : kScreenFactor;
    geo.factorY = doc ? doc->dScreenFactorY : kScreenFactor;
    geo.margins = GetHeaderMargins();
    geo.client = {m_scrollX, m_scrollY, m_scrollX + client.width(), m_scrollY + client.height()};
    geo.drawArea = GetDataRect();
    geo.firstCol = m_firstCol;
    geo.firstRow = m_firstRow;
    geo.closeCol = g.nColNum - 1;
    geo.closeRow = g.nRowNum - 1;
    geo.textFactor = Scale() / 100.0;
    return geo;
}

ReportGridPainter::Colours CLxbbView::ScreenColours() const
{
    const QPalette& pal = palette();
    return {pal.color(QPalette::Active, QPalette::Base), pal.color(QPalette::Active, QPalette::WindowText),
            pal.color(QPalette::Active, QPalette::Button), pal.color(QPalette::Active, QPalette::Highlight)};
}

ReportGridPainter CLxbbView::ScreenPainter()
{
    return ReportGridPainter(GetDocument(), m_fonts, ScreenColours(), ScreenGeometry());
}

void CLxbbView::DrawNow()
{
    const QSize client = ClientSize();
    if (client.isEmpty()) {
        m_buffer = QImage();
        return;
    }
    if (m_buffer.size() != client) {
        m_buffer = QImage(client, QImage::Format_RGB32);
        m_buffer.fill(ScreenColours().window);
    }
    {
        QPainter p(&m_buffer);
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
        HideCaret();
    }
    const bool hasCurrent = !IsEmptyGrid() && g.IsCell(g.nCurCol, g.nCurRow);
    if (hasCurrent) {
        PaintCurrentCellHere(p, painter, IsActivePane());
    }
    painter.DrawGrid(p, hasCurrent);
}

QSize CLxbbView::ComputeCaret(QPainter* p, QPoint& caretPos)
{
    Q_UNUSED(p);
    CLxbbDoc* doc = GetDocument();
    CLxbbData& g = doc->bbData;
    const QString text = CellText::GetCellPart(g, g.nCurCol, g.nCurRow, doc->nEditState);
    const PixRect rect = GetCellRect(g.nCurCol, g.nCurRow);
    ReportGridPainter painter = ScreenPainter();
    const int h = painter.DrawTextRuns(nullptr, g.nCurCol, g.nCurRow, text, {}).height();
    const QSize size(h / 15 + 1, h);
    int caret = std::clamp(int(g.nCaret), 0, CellText::VisibleLength(text));
    LOGFONT font;
    CFileTool::DefaultFont(font);
    COLORREF colour = 0;
    TextRunArgs args;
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
    painter.DrawCurrentCell(p, g.nCurCol, g.nCurRow, nullptr, active);
    if (!active || doc->bReadOnly) {
        return;
    }
    QPoint pos;
    const QSize size = ComputeCaret(&p, pos);
    const PixRect cell = GetCellRect(g.nCurCol, g.nCurRow);
    const PixRect data = GetDataRect();
    CreateSolidCaret(size.width(), size.height());
    const bool inside = cell.Contains(pos.x(), pos.y()) && data.Contains(pos.x(), pos.y());
    SetCaretPos(inside ? pos - QPoint(m_scrollX, m_scrollY) : QPoint(-100, -100));
    ShowCaret();
}

void CLxbbView::MoveCurrentCell(int col, int row, int mode)
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr || IsEmptyGrid()) {
        return;
    }
    CLxbbData& g = doc->bbData;
    if (!doc->bReadOnly) {
        HideCaret();
    }
    const QList<CLxbbView*> panes = Panes();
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
        DestroyCaret();
    }
    for (CLxbbView* pane : panes) {
        paintIn(pane, [&](QPainter& p) { pane->ScreenPainter().DrawCurrentCell(p, g.nCurCol, g.nCurRow, nullptr, pane == this); });
    }
    QPoint pos;
    const QSize size = ComputeCaret(nullptr, pos);
    if (g.nSelMode == 0) {
        ReportCursor(g).PlaceCaret(g.nCaret);
    }
    if (ReportFormatCommands* format = FormatCommands()) {
        format->UpdateFormatBar();
    }
    if (doc->bReadOnly) {
        return;
    }
    CreateSolidCaret(size.width(), size.height());
    const PixRect cell = GetCellRect(g.nCurCol, g.nCurRow);
    const PixRect data = GetDataRect();
    const bool inside = cell.Contains(pos.x(), pos.y()) && data.Contains(pos.x(), pos.y());
    SetCaretPos(inside ? pos - QPoint(m_scrollX, m_scrollY) : QPoint(-100, -100));
    ShowCaret();
}

void CLxbbView::keyReleaseEvent(QKeyEvent* event)
{
    fw::View::keyReleaseEvent(event);
    if (Grid().nSelMode > 0) {
        if (ReportFormatCommands* format = FormatCommands()) {
            format->UpdateFormatBar();
        }
    }
}

void CLxbbView::SetStatusPaneText(int pane, const QString& text)
{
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
    SetStatusPaneText(2, QStringLiteral("%1栏,%2行").arg(ColumnIndexToLetters(g.nCurCol)).arg(g.nCurRow + 1));
}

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
    const PixRect cell = GetCellRect(rowLine ? 0 : index, rowLine ? index : 0);
    const double mm = (mousePos - (rowLine ? cell.top : cell.left)) / perMm;
    if (rowLine) {
        SetStatusPaneText(0, QStringLiteral("%1 行高：%2毫米").arg(index + 1).arg(mm, 0, 'f', 1));
    } else {
        SetStatusPaneText(0, QStringLiteral("%1 栏宽：%2毫米").arg(ColumnIndexToLetters(index)).arg(mm, 0, 'f', 1));
    }
}

namespace {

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
    fw::MessageBeep();
    if (CLxbbChildFrm* frame = Frame()) {
        frame->SetPaneText(0, QStringLiteral("单元格文本不能超过%1个字节！").arg(CellText::kMaxStoredPartBytes));
    }
}

// ---- Qt events ------------------------------------------------------------

bool CLxbbView::focusNextPrevChild(bool next)
{
    Q_UNUSED(next);
    return false;
}

void CLxbbView::keyPressEvent(QKeyEvent* event)
{
    m_keyMods = event->modifiers();
    // Shift+Tab arrives as a key of its own.
    const int key = event->key() == Qt::Key_Backtab ? int(Qt::Key_Tab) : event->key();
    if (IsMapKey(key)) {
        if (ReportKeyInput* keys = KeyInput()) {
            keys->OnKeyDown(key);
        }
        event->accept();
        return;
    }
    const QString text = event->text();
    if (text.isEmpty()) {
        fw::View::keyPressEvent(event);
        return;
    }
    if (ReportKeyInput* keys = KeyInput()) {
        for (char32_t ch : text.toUcs4()) {
            keys->OnChar(ch);
        }
    }
    event->accept();
}

void CLxbbView::inputMethodEvent(QInputMethodEvent* event)
{
    // What an input method composes arrives here as finished text.
    m_keyMods = QGuiApplication::keyboardModifiers();
    if (ReportKeyInput* keys = KeyInput()) {
        for (char32_t ch : event->commitString().toUcs4()) {
            keys->OnChar(ch);
        }
    }
    event->accept();
}

QVariant CLxbbView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return IsEditable();
    case Qt::ImCursorRectangle: return m_caretRect;
    default: return fw::View::inputMethodQuery(query);
    }
}

// ---- mouse -----------------------------------------------------------------------

void CLxbbView::mousePressEvent(QMouseEvent* event)
{
    fw::View::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        if (ReportMouseInput* mouse = MouseInput()) {
            mouse->OnLButtonDown(event->position().toPoint(), event->modifiers());
        }
    } else if (event->button() == Qt::RightButton) {
        if (ReportMouseInput* mouse = MouseInput()) {
            mouse->OnRButtonDown(event->position().toPoint(), event->modifiers());
        }
    }
}

void CLxbbView::mouseMoveEvent(QMouseEvent* event)
{
    fw::View::mouseMoveEvent(event);
    if (ReportMouseInput* mouse = MouseInput()) {
        mouse->OnMouseMove(event->position().toPoint());
    }
}

void CLxbbView::mouseReleaseEvent(QMouseEvent* event)
{
    fw::View::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        if (ReportMouseInput* mouse = MouseInput()) {
            mouse->OnLButtonUp(event->position().toPoint());
        }
    }
}

void CLxbbView::contextMenuEvent(QContextMenuEvent* event)
{
    if (ReportMouseInput* mouse = MouseInput()) {
        mouse->OnContextMenu(event->globalPos());
    }
}

void CLxbbView::SetDragLine(int pos, bool rowLine)
{
    m_dragRowLine = rowLine;
    m_dragLine = pos;
}
