#include "report_editor/CLxbbView.h"

#include "core/CFileTool.h"
#include "core/NumberFormat.h"
#include "core/SystemHelpers.h"
#include "platform/GbkText.h"
#include "platform/fw/FrameworkIds.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/CellText.h"
#include "report/GridSelection.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/CReportSplitter.h"
#include "resources/Resource.h"
#include "ui/FontConversion.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

PixRect PixRect::Intersected(const PixRect& o) const
{
    PixRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    if (r.right < r.left) {
        r.right = r.left;
    }
    if (r.bottom < r.top) {
        r.bottom = r.top;
    }
    return r;
}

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


constexpr char16_t kPageNumber = 20;
constexpr char16_t kPageCount = 21;

// System colour roles as the drawing asks for them.
enum SysRole { kWindow, kWindowText, kButtonFace, kHighlight };

bool IsSpanCode(int horizontal)
{
    return horizontal > 3;
}

// A span corner from the grid, kept inside it: a damaged file may point anywhere.
IntPair ClipCorner(IntPair p, const CLxbbData& g)
{
    return {std::clamp(p.first, 0, std::max(0, g.nColNum - 1)), std::clamp(p.second, 0, std::max(0, g.nRowNum - 1))};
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
    MapEditCommands();
    MapFormatCommands();
    MapRowCommands();
    MapStateCommands();
    MapSumCommands();
    MapPrintCommands();
    m_blink = new QTimer(this);
    m_blink->setInterval(QApplication::cursorFlashTime() > 0 ? QApplication::cursorFlashTime() / 2 : 500);
    connect(m_blink, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        update(m_caretRect);
    });
}

CLxbbView::~CLxbbView() = default;

void CLxbbView::MapEditCommands()
{
    // Commands run from menus and keys with no Shift or Ctrl of the view's own.
    const auto run = [this](void (CLxbbView::*handler)()) {
        return [this, handler] {
            m_keyMods = Qt::NoModifier;
            (this->*handler)();
        };
    };
    MapCommand(fw::ID_EDIT_UNDO, run(&CLxbbView::OnUndo));
    MapCommand(fw::ID_EDIT_REDO, run(&CLxbbView::OnRedo));
    MapCommand(fw::ID_EDIT_COPY, [this] {
        m_keyMods = Qt::NoModifier;
        OnCopy();
    });
    MapCommand(fw::ID_EDIT_CUT, run(&CLxbbView::OnCut));
    MapCommand(fw::ID_EDIT_PASTE, run(&CLxbbView::OnPaste));
    MapCommand(ID_EDIT_CELL_FORMULA, run(&CLxbbView::OnEditCellFormula));
    MapUpdate(fw::ID_EDIT_UNDO, [this](fw::CmdUI& ui) {
        const CLxbbDoc* doc = GetDocument();
        ui.Enable(IsEditable() && !doc->undoStack.Records(true).isEmpty());
    });
    MapUpdate(fw::ID_EDIT_REDO, [this](fw::CmdUI& ui) {
        const CLxbbDoc* doc = GetDocument();
        ui.Enable(doc && !doc->bReadOnly && !doc->undoStack.Records(false).isEmpty());
    });
    const auto copyable = [this] {
        const CLxbbData& g = Grid();
        return !IsEmptyGrid() && g.nSelMode > 0 && g.arrSelRects.isEmpty();
    };
    MapUpdate(fw::ID_EDIT_COPY, [copyable](fw::CmdUI& ui) { ui.Enable(copyable()); });
    MapUpdate(fw::ID_EDIT_CUT, [this, copyable](fw::CmdUI& ui) { ui.Enable(copyable() && IsEditable()); });
    MapUpdate(fw::ID_EDIT_PASTE, [this](fw::CmdUI& ui) { ui.Enable(IsEditable() && IsClipboardFormatAvailable(1)); });
    MapUpdate(ID_EDIT_CELL_FORMULA, [this](fw::CmdUI& ui) { ui.Enable(IsEditable() && Grid().nSelMode == 0); });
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
    if (m_printing) {
        return std::max(0, int(g.arrColWidth.value(col) * doc->PrintScale() * doc->dPrintFactorX * 0.01));
    }
    return std::max(0, int(g.arrColWidth.value(col) * Scale() * doc->dScreenFactorX * 0.01));
}

int CLxbbView::RowExtent(int row) const
{
    const CLxbbDoc* doc = GetDocument();
    const CLxbbData& g = Grid();
    if (doc == nullptr || row < 0 || row >= g.nRowNum) {
        return 0;
    }
    if (m_printing) {
        return std::max(0, int(g.arrRowHeight.value(row) * doc->PrintScale() * doc->dPrintFactorY * 0.01));
    }
    return std::max(0, int(g.arrRowHeight.value(row) * Scale() * doc->dScreenFactorY * 0.01));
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
    if (m_printing) {
        return GetDrawArea(true);
    }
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
    if (m_printing) {
        return GetCellOrigin(cols, rows, true);
    }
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
    FillFormatBarCombos();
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

// ---- drawing helpers ------------------------------------------------------------

QColor CLxbbView::SysColour(int role) const
{
    const QPalette& pal = palette();
    switch (role) {
    case kWindowText: return pal.color(QPalette::Active, QPalette::WindowText);
    case kButtonFace: return pal.color(QPalette::Active, QPalette::Button);
    case kHighlight: return pal.color(QPalette::Active, QPalette::Highlight);
    default: return pal.color(QPalette::Active, QPalette::Base);
    }
}

void CLxbbView::FillRect(QPainter& p, const PixRect& r, const QColor& colour)
{
    // Paper is white already: a white fill there only lengthens the job.
    if (m_printing && colour == Qt::white) {
        return;
    }
    if (!r.IsEmpty()) {
        p.fillRect(r.ToQRect(), colour);
    }
}

double CLxbbView::TextFactor() const
{
    if (m_printing) {
        // Printed text has the size it has on the screen at 100 %.
        const CLxbbDoc* doc = GetDocument();
        return doc->dScreenFactorY > 0 ? doc->dPrintFactorY / doc->dScreenFactorY * doc->PrintScale() / 100.0 : 1.0;
    }
    return Scale() / 100.0;
}

const CLxbbView::CachedFont& CLxbbView::FontFor(const LOGFONT& lf, bool scale)
{
    // Fonts are kept by what they are made from: the drawing is the same
    // as with a font made for every run.
    LOGFONT scaled = lf;
    if (scale) {
        scaled.lfHeight = qint32(lf.lfHeight * TextFactor());
    }
    const QString key = QStringLiteral("%1|%2|%3|%4%5%6")
                            .arg(scaled.lfFaceName)
                            .arg(scaled.lfHeight)
                            .arg(scaled.lfWeight)
                            .arg(scaled.lfItalic)
                            .arg(scaled.lfUnderline)
                            .arg(scaled.lfStrikeOut);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        CachedFont entry;
        if (scaled.lfHeight == 0) {
            scaled.lfHeight = 1;
        }
        entry.font = FontFromLogFont(scaled, nullptr);
        const QFontMetrics fm(entry.font);
        entry.ascent = fm.ascent();
        entry.descent = fm.descent();
        it = m_fonts.insert(key, entry);
    }
    return it.value();
}

// ---- painting ---------------------------------------------------------------------

void CLxbbView::DrawNow()
{
    const QSize client = ClientSize();
    if (client.isEmpty()) {
        m_buffer = QImage();
        return;
    }
    if (m_buffer.size() != client) {
        m_buffer = QImage(client, QImage::Format_RGB32);
        m_buffer.fill(SysColour(kWindow));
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
    DrawHeaders(p);
    DrawGrid(p);
}

void CLxbbView::DrawHeaders(QPainter& p)
{
    const CLxbbData& g = Grid();
    const QSize margins = GetHeaderMargins();
    const QSize client = ClientSize();
    const int left = m_scrollX;
    const int top = m_scrollY;
    if (margins.width() > 0 && margins.height() > 0) {
        DrawHeaderCell(p, -1, -1, {left, top, left + margins.width(), top + margins.height()});
    }
    if (margins.height() > 0) {
        int x = left + margins.width();
        for (int c = m_firstCol; c < g.nColNum && x < left + client.width(); ++c) {
            const int w = ColumnExtent(c);
            DrawHeaderCell(p, c, -1, {x, top, x + w, top + margins.height()});
            x += w;
        }
    }
    if (margins.width() > 0) {
        int y = top + margins.height();
        for (int r = m_firstRow; r < g.nRowNum && y < top + client.height(); ++r) {
            const int h = RowExtent(r);
            DrawHeaderCell(p, -1, r, {left, y, left + margins.width(), y + h});
            y += h;
        }
    }
}

void CLxbbView::DrawHeaderCell(QPainter& p, int col, int row, const PixRect& rect)
{
    if (rect.IsEmpty()) {
        return;
    }
    const bool selected = GridSelection::IsCellSelected(Grid(), col, row);
    QColor face = ContrastColor(SysColour(kButtonFace), !selected);
    QColor text = ContrastColor(SysColour(kWindowText), !selected);
    QColor light = ContrastColor(SysColour(kWindow), !selected);
    FillRect(p, rect, face);
    FillRect(p, {rect.left, rect.top, rect.left + 2, rect.bottom}, light);
    FillRect(p, {rect.left, rect.top, rect.right, rect.top + 2}, light);
    QString label;
    if (col >= 0) {
        label = ColumnIndexToLetters(col);
    } else if (row >= 0) {
        label = QString::number(row + 1);
    }
    if (!label.isEmpty()) {
        LOGFONT lf;
        lf.lfHeight = Scale() * 20 / 100 - 4;
        lf.lfWeight = 600;
        lf.lfCharSet = 134;
        lf.lfFaceName = QStringLiteral("宋体");
        // The header font's height follows the scale already.
        const CachedFont& f = FontFor(lf, false);
        const PixRect inner{rect.left + 2, rect.top + 2, rect.right - 1, rect.bottom - 1};
        p.save();
        p.setClipRect(inner.ToQRect());
        p.setFont(f.font);
        p.setPen(text);
        const int w = QFontMetrics(f.font).horizontalAdvance(label);
        p.drawText(inner.left + (inner.Width() - w) / 2, inner.bottom - 3 - f.descent, label);
        p.restore();
    }
    FillRect(p, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, text);
    FillRect(p, {rect.right - 1, rect.top, rect.right, rect.bottom}, text);
}

void CLxbbView::DrawCellAsGrid(QPainter& p, int col, int row, const PixRect& rect)
{
    const CLxbbDoc* doc = GetDocument();
    const CellAttributes a = doc->GetCellAttributes(col, row);
    const QString text = CellText::GetCellDisplayText(doc->bbData, doc->nEditState, col, row, true, true);
    DrawCellContent(p, col, row, rect, COLORREF(a.colour), a.align, a.spanStart, a.spanEnd, text, a.lineStyle);
    DrawCellLines(p, col, row, GetCellRect(col, row), a.lineStyle, a.lineColour, a.align, a.spanStart);
}

void CLxbbView::DrawGrid(QPainter& p)
{
    CLxbbDoc* doc = GetDocument();
    if (doc == nullptr) {
        return;
    }
    const CLxbbData& g = doc->bbData;
    if (!doc->bReadOnly) {
        HideCaret();
    }
    const QSize client = ClientSize();
    const int clientRight = m_scrollX + client.width();
    const int clientBottom = m_scrollY + client.height();
    const QPoint origin = GetCellScreenOrigin(m_firstCol, m_firstRow);
    const bool hasCurrent = !IsEmptyGrid() && g.IsCell(g.nCurCol, g.nCurRow);
    if (hasCurrent) {
        PaintCurrentCellHere(p, IsActivePane());
    }
    int y = origin.y();
    int lastBottom = y;
    int lastRight = origin.x();
    bool columnsRanOut = false;
    int r = m_firstRow;
    for (; r < g.nRowNum && y <= clientBottom; ++r) {
        const int bottom = y + RowExtent(r);
        int x = origin.x();
        int c = m_firstCol;
        for (; c < g.nColNum && x <= clientRight; ++c) {
            const int right = x + ColumnExtent(c);
            if (!(hasCurrent && c == g.nCurCol && r == g.nCurRow)) {
                DrawCellAsGrid(p, c, r, {x, y, right, bottom});
            }
            x = right;
        }
        lastRight = x;
        columnsRanOut = c >= g.nColNum;
        y = bottom;
    }
    if (columnsRanOut && lastRight + 1 < clientRight) {
        FillRect(p, {lastRight + 1, m_scrollY, clientRight, clientBottom}, SysColour(kWindow));
    }
    lastBottom = y;
    if (r >= g.nRowNum && lastBottom + 1 < clientBottom) {
        FillRect(p, {m_scrollX, lastBottom + 1, clientRight, clientBottom}, SysColour(kWindow));
    }
    if (IsEmptyGrid()) {
        const QSize margins = GetHeaderMargins();
        FillRect(p, {m_scrollX + margins.width(), m_scrollY + margins.height(), clientRight, clientBottom},
                 SysColour(kWindow));
    }
}

void CLxbbView::DrawCellContent(QPainter& p, int col, int row, const PixRect& rect, COLORREF background, IntPair align,
                                IntPair spanStart, IntPair spanEnd, const QString& text,
                                const std::array<int, 4>& styles)
{
    if (col < 0 || row < 0) {
        return;
    }
    const bool selected = ShownSelected(col, row);
    const QColor bg = ContrastColor(ColorFromRef(background), !selected);
    if (align.second == 4 || IsSpanCode(align.first)) {
        p.save();
        p.setBackground(bg);
        DrawSpannedCell(p, col, row, rect, align, spanStart, spanEnd, styles);
        p.restore();
        return;
    }
    PixRect fill = rect;
    if (styles[0] == 2) {
        fill.left += 1;
    }
    if (styles[1] == 2) {
        fill.top += 1;
    }
    FillRect(p, fill, bg);
    if (text.isEmpty()) {
        return;
    }
    const int u = Unit();
    const PixRect tr{rect.left + 5 * u, rect.top + u + 2, rect.right - 5 * u, rect.bottom - u - 2};
    FillRect(p, tr, bg);
    QString shown = text;
    int gaps = 0;
    if (align.first == 3) {
        gaps = CellText::InsertSpacingCodes(shown);
    }
    const QSize size = DrawTextRuns(nullptr, col, row, shown, {});
    const int w = size.width();
    const int h = size.height();
    const int W = tr.Width();
    const int H = tr.Height();
    int x = tr.left;
    int y = tr.bottom;
    if (align.second == 0 && h < H) {
        y = tr.bottom - (H - h) / 2;
    } else if (align.second == 2 && h < H) {
        y = tr.top + h;
    }
    int gap = 0;
    switch (align.first) {
    case 1:
        if (w < W) {
            x = tr.right - w;
        }
        break;
    case 2: x = tr.left + (W - w) / 2; break;
    case 3:
        if (w < W) {
            gap = (W - w) / (gaps + 2);
            x = tr.left + gap;
        }
        break;
    default: break;
    }
    p.save();
    p.setBackground(bg);
    const QPoint pos(x, y);
    TextRunArgs args;
    args.pos = &pos;
    args.clip = &tr;
    args.gap = gap;
    DrawTextRuns(&p, col, row, shown, args);
    p.restore();
}

void CLxbbView::DrawSpannedCell(QPainter& p, int col, int row, const PixRect& rect, IntPair align, IntPair spanStart,
                                IntPair spanEnd, const std::array<int, 4>& styles)
{
    CLxbbDoc* doc = GetDocument();
    const CLxbbData& g = doc->bbData;
    const QColor bg = p.background().color();
    spanStart = ClipCorner(spanStart, g);
    spanEnd = ClipCorner(spanEnd, g);
    const bool spanCols = IsSpanCode(align.first);
    const bool spanRows = align.second == 4;
    PixRect own = rect;
    if (spanCols && col == spanStart.first && styles[0] == 2) {
        own.left += 1;
    }
    if (spanRows && row == spanStart.second && styles[1] == 2) {
        own.top += 1;
    }
    FillRect(p, own.Intersected(GetDataRect()), bg);
    const int textCol = spanCols ? spanStart.first : col;
    const int lastCol = spanCols ? std::max(spanEnd.first, textCol) : col;
    const int firstRow = spanRows ? spanStart.second : row;
    const int lastRow = spanRows ? std::max(spanEnd.second, firstRow) : row;
    const QPoint o = GetCellScreenOrigin(textCol, firstRow);
    PixRect span{o.x(), o.y(), o.x(), o.y()};
    for (int c = textCol; c <= lastCol; ++c) {
        span.right += ColumnExtent(c);
    }
    for (int r = firstRow; r <= lastRow; ++r) {
        span.bottom += RowExtent(r);
    }
    const PixRect clip = GetDataRect().Intersected(own).Intersected(span);
    if (clip.IsEmpty()) {
        return;
    }
    const int u = Unit();
    const PixRect tr{span.left + 5 * u, span.top + u + 2, span.right - 5 * u, span.bottom - u - 2};
    const int hAlign = spanCols ? align.first - 4 : align.first;
    const auto placeX = [&](const QString& text, int w, int gaps, int& gap) {
        gap = 0;
        const int W = tr.Width();
        switch (hAlign) {
        case 1: return w < W ? tr.right - w : tr.left;
        case 2: return tr.left + (W - w) / 2;
        case 3:
            if (w < W) {
                gap = (W - w) / (gaps + 2);
                return tr.left + gap;
            }
            return tr.left;
        default: Q_UNUSED(text); return tr.left;
        }
    };
    const auto lineText = [&](int r, int& gaps) {
        QString t = CellText::GetCellDisplayText(g, doc->nEditState, textCol, r, true, true);
        gaps = hAlign == 3 ? CellText::InsertSpacingCodes(t) : 0;
        return t;
    };
    p.save();
    if (spanCols && lastRow - firstRow + 1 <= 2) {
        int gaps = 0;
        const QString text = lineText(firstRow, gaps);
        if (text.isEmpty()) {
            p.restore();
            return;
        }
        const QSize size = DrawTextRuns(nullptr, textCol, firstRow, text, {});
        const int H = tr.Height();
        int y = tr.bottom;
        if ((align.second == 0 || align.second == 4) && size.height() < H) {
            y = tr.bottom - (H - size.height()) / 2;
        } else if (align.second == 2 && size.height() < H) {
            y = tr.top + size.height();
        }
        int gap = 0;
        const QPoint pos(placeX(text, size.width(), gaps, gap), y);
        TextRunArgs args;
        args.pos = &pos;
        const PixRect textClip = clip.Intersected(tr);
        args.clip = &textClip;
        args.gap = gap;
        DrawTextRuns(&p, textCol, firstRow, text, args);
        p.restore();
        return;
    }
    // One line per row of the span, spread evenly over its height.
    struct Line {
        QString text;
        int gaps = 0;
        QSize size;
        int row = 0;
    };
    QList<Line> lines;
    int total = 0;
    for (int r = firstRow; r <= lastRow; ++r) {
        Line line;
        line.row = r;
        line.text = lineText(r, line.gaps);
        line.size = DrawTextRuns(nullptr, textCol, r, line.text, {});
        if (line.size.width() > 0) {
            total += line.size.height();
            lines.append(line);
        }
    }
    if (lines.isEmpty()) {
        p.restore();
        return;
    }
    const int spacing = (span.Height() - total) / int(lines.size());
    int y = span.top;
    bool firstLine = true;
    for (const Line& line : lines) {
        const int roomTop = y;
        y += spacing / 2 + line.size.height();
        int gap = 0;
        const QPoint pos(placeX(line.text, line.size.width(), line.gaps, gap), y);
        const PixRect lineClip =
            PixRect{span.left - 3, roomTop - (firstLine ? 3 : 0), span.right + 3, span.bottom}.Intersected(clip);
        TextRunArgs args;
        args.pos = &pos;
        args.clip = &lineClip;
        args.gap = gap;
        if (!lineClip.IsEmpty()) {
            DrawTextRuns(&p, textCol, line.row, line.text, args);
        }
        y += spacing / 2;
        firstLine = false;
    }
    p.restore();
}

QSize CLxbbView::DrawTextRuns(QPainter* p, int col, int row, const QString& input, TextRunArgs args)
{
    CLxbbDoc* doc = GetDocument();
    const CLxbbData& g = Grid();
    const bool drawing = p != nullptr && args.pos != nullptr;
    const bool hitTest = args.hitX >= 0;
    const int u = Unit();

    // The page characters show as nothing on the screen and as the page's
    // number and the job's page count on paper.
    QString text = input;
    text.replace(QChar(kPageNumber), m_printing ? QString::number(m_pageNo) : QString());
    text.replace(QChar(kPageCount), m_printing ? QString::number(m_pageCount) : QString());

    LOGFONT font;
    if (args.font) {
        font = *args.font;
    } else {
        CFileTool::DefaultFont(font);
    }
    // Black, the colour the stored codes are written against: a text colour
    // taken from the desktop theme could have no partner to show a selected
    // cell in.
    COLORREF colour = CellText::DefaultTextColour();
    const QColor background = p ? p->background().color() : SysColour(kWindow);

    // The in-cell text selection of the current cell.
    int selLo = -1;
    int selHi = -1;
    if (doc && !m_printing && g.nSelMode == 1 && col == g.nCurCol && row == g.nCurRow && g.nTextSelStart != g.nTextSelEnd) {
        selLo = std::min(g.nTextSelStart, g.nTextSelEnd);
        selHi = std::max(g.nTextSelStart, g.nTextSelEnd);
    }
    const bool cellSelected = ShownSelected(col, row);

    PixRect clip = args.clip ? *args.clip : PixRect{INT_MIN / 4, INT_MIN / 4, INT_MAX / 4, INT_MAX / 4};
    int x = drawing ? args.pos->x() : 0;
    if (drawing && x > clip.left) {
        clip = {clip.left - u, clip.top - u, clip.right + 2 * u, clip.bottom + u};
        FillRect(*p, {clip.left, clip.top, x, clip.bottom}, background);
    }

    int totalWidth = 0;
    int height = 0;
    bool anyVisible = false;
    bool hitFound = false;
    int vb = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (args.to >= 0 && vb >= args.to) {
            break;
        }
        if (text[i] == QChar(CellText::kEsc)) {
            const qsizetype len = CFileTool::FormatCodeLength(text, i);
            if (i + len >= n && (i + 1 >= n || text[i + 1] != u'I')) {
                // A code at the very end changes nothing that shows.
                CellText::ApplyFormatCode(QStringView(text).mid(i, len), font, colour);
                break;
            }
            if (i + 1 < n && text[i + 1] == u'I') {
                if (drawing && args.gap > 0) {
                    const CachedFont& f = FontFor(font);
                    const int h = f.ascent + f.descent;
                    FillRect(*p, PixRect{x, args.pos->y() - h, x + args.gap, args.pos->y()}.Intersected(clip), background);
                }
                x += args.gap;
                totalWidth += args.gap;
            } else {
                CellText::ApplyFormatCode(QStringView(text).mid(i, len), font, colour);
            }
            i += std::max<qsizetype>(len, 1);
            continue;
        }
        // A run: up to the next code, the selection's ends, the from and to
        // indexes, or one character when hit testing.
        qsizetype j = i;
        int vbEnd = vb;
        while (j < n && text[j] != QChar(CellText::kEsc)) {
            if (j > i) {
                if (hitTest || vbEnd == args.from || vbEnd == selLo || vbEnd == selHi) {
                    break;
                }
                if (args.to >= 0 && vbEnd >= args.to) {
                    break;
                }
            }
            vbEnd += GbkCharBytes(text, j);
            j += std::max<qsizetype>(GbkCharUnits(text, j), 1);
        }
        const QString run = text.mid(i, j - i);
        const int runStart = vb;
        i = j;
        vb = vbEnd;
        if (vbEnd <= args.from) {
            continue;
        }
        anyVisible = true;
        const CachedFont& f = FontFor(font);
        const QFontMetrics fm(f.font);
        const int w = fm.horizontalAdvance(run);
        const int h = f.ascent + f.descent;
        if (drawing) {
            const bool inSelection = selLo >= 0 && runStart >= selLo && vbEnd <= selHi;
            QColor ink = ColorFromRef(colour);
            QColor paper = background;
            if (inSelection) {
                ink = ContrastColor(ink, false);
                paper = ContrastColor(paper, false);
            }
            const int bottom = args.pos->y();
            const PixRect extent = PixRect{x, bottom - h, x + w, bottom}.Intersected(clip);
            if (!extent.IsEmpty() && m_printing) {
                // On paper the text is not clipped, and the page is white already.
                if (paper != Qt::white) {
                    p->fillRect(extent.ToQRect(), paper);
                }
                p->setFont(f.font);
                p->setPen(ink);
                p->drawText(x, bottom - f.descent, run);
            } else if (!extent.IsEmpty()) {
                p->save();
                p->setClipRect(extent.ToQRect());
                p->fillRect(extent.ToQRect(), paper);
                p->setFont(f.font);
                p->setPen(cellSelected ? ContrastColor(ink, false) : ink);
                p->drawText(x, bottom - f.descent, run);
                p->restore();
            }
        }
        if (hitTest && !hitFound && args.hitX < totalWidth + w) {
            if (args.hitIndex) {
                *args.hitIndex = runStart;
            }
            hitFound = true;
            totalWidth += w;
            height = std::max(height, h);
            break;
        }
        x += w;
        totalWidth += w;
        height = std::max(height, h);
    }
    if (!anyVisible) {
        const CachedFont& f = FontFor(font);
        height = f.ascent + f.descent;
        totalWidth = std::max(0, totalWidth);
    }
    if (hitTest && !hitFound && args.hitIndex) {
        *args.hitIndex = vb;
    }
    if (drawing && x < clip.right) {
        FillRect(*p, {x, clip.top, clip.right, clip.bottom}, background);
    }
    if (args.font) {
        *args.font = font;
    }
    if (args.colourOut) {
        const bool endInSelection = selLo >= 0 && vb > selLo && vb <= selHi;
        *args.colourOut = cellSelected || endInSelection ? RefFromColor(ContrastColor(ColorFromRef(colour), false)) : colour;
    }
    return {totalWidth, height};
}

void CLxbbView::DrawCellLines(QPainter& p, int col, int row, const PixRect& rect, const std::array<int, 4>& styles,
                              const std::array<int, 4>& colours, IntPair align, IntPair spanStart)
{
    const CLxbbData& g = Grid();
    // On paper the block being printed closes its own right and bottom.
    const int lastCol = m_printing ? m_closeCol : g.nColNum - 1;
    const int lastRow = m_printing ? m_closeRow : g.nRowNum - 1;
    if (!m_printing && row == lastRow) {
        FillRect(p, {rect.left, rect.bottom, rect.right + 3, rect.bottom + 3}, SysColour(kWindow));
    } else if (!m_printing && col == lastCol) {
        FillRect(p, {rect.right, rect.top, rect.right + 3, rect.bottom}, SysColour(kWindow));
    }
    spanStart = ClipCorner(spanStart, g);
    if (!(IsSpanCode(align.first) && col != spanStart.first)) {
        DrawLine(p, col, row, {rect.left, rect.top}, {rect.left, rect.bottom}, styles[0], COLORREF(colours[0]), 0);
    }
    if (!(align.second == 4 && row != spanStart.second)) {
        DrawLine(p, col, row, {rect.left, rect.top}, {rect.right, rect.top}, styles[1], COLORREF(colours[1]), 1);
    }
    if (col == lastCol) {
        DrawLine(p, col, row, {rect.right, rect.top}, {rect.right, rect.bottom}, styles[2], COLORREF(colours[2]), 2);
    }
    if (row == lastRow) {
        DrawLine(p, col, row, {rect.left, rect.bottom}, {rect.right, rect.bottom}, styles[3], COLORREF(colours[3]), 3);
    }
}

void CLxbbView::DrawLine(QPainter& p, int col, int row, QPoint from, QPoint to, int style, COLORREF colour, int side)
{
    if (style == 0) {
        return;
    }
    const int u = Unit();
    const bool selected = ShownSelected(col, row);
    const QColor c = ContrastColor(ColorFromRef(colour), !selected);
    int width = style == 2 ? 3 * u : u;
    if (!m_printing && ((side == 0 && col == m_firstCol) || (side == 1 && row == m_firstRow))) {
        width = u;
    }
    const int half = width / 2;
    from -= QPoint(half, half);
    to -= QPoint(half, half);
    if (style == 3) {
        p.save();
        QPen pen(c, u, Qt::DotLine);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawLine(from, from.x() == to.x() ? QPoint(to.x(), to.y() - 1) : QPoint(to.x() - 1, to.y()));
        p.restore();
        return;
    }
    // A solid pen of that width centred on the line, the end point left out.
    if (from.x() == to.x()) {
        FillRect(p, {from.x() - half, from.y(), from.x() - half + width, to.y() + width - 1}, c);
    } else {
        FillRect(p, {from.x(), from.y() - half, to.x() + width - 1, from.y() - half + width}, c);
    }
}

void CLxbbView::RedrawCellFrame(QPainter& p, int col, int row)
{
    const CLxbbData& g = Grid();
    if (!g.IsCell(col, row)) {
        return;
    }
    const CLxbbDoc* doc = GetDocument();
    const CellAttributes a = doc->GetCellAttributes(col, row);
    int c0 = col;
    int r0 = row;
    int c1 = col;
    int r1 = row;
    if (IsSpanCode(a.align.first) || a.align.second == 4) {
        const IntPair s = ClipCorner(a.spanStart, g);
        const IntPair e = ClipCorner(a.spanEnd, g);
        c0 = std::min(s.first, e.first);
        r0 = std::min(s.second, e.second);
        c1 = std::max(s.first, e.first);
        r1 = std::max(s.second, e.second);
    }
    c1 = std::min(c1 + 1, g.nColNum - 1);
    r1 = std::min(r1 + 1, g.nRowNum - 1);
    for (int r = std::max(r0, m_firstRow); r <= r1; ++r) {
        for (int c = std::max(c0, m_firstCol); c <= c1; ++c) {
            if (r != r0 && r != r1 && c != c0 && c != c1) {
                continue;
            }
            const CellAttributes b = doc->GetCellAttributes(c, r);
            DrawCellLines(p, c, r, GetCellRect(c, r), b.lineStyle, b.lineColour, b.align, b.spanStart);
        }
    }
}

void CLxbbView::DrawCurrentCell(QPainter& p, int col, int row, const PixRect* given, bool active)
{
    CLxbbDoc* doc = GetDocument();
    CLxbbData& g = doc->bbData;
    if (!g.IsCell(col, row) || col < m_firstCol || row < m_firstRow) {
        return;
    }
    const PixRect rect = given ? *given : GetCellRect(col, row);
    const bool selected = GridSelection::IsCellSelected(g, col, row);
    const QColor frame = ContrastColor(SysColour(active ? kHighlight : kWindow), !selected);
    const CellAttributes a = doc->GetCellAttributes(col, row);
    const auto innerFrame = [&] {
        const QRect r = rect.Deflated(2, 2).ToQRect();
        if (r.width() > 0 && r.height() > 0) {
            p.save();
            p.setPen(QPen(frame, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.restore();
        }
    };
    if (!active) {
        innerFrame();
        const QString text = CellText::GetCellDisplayText(g, doc->nEditState, col, row, true, true);
        const PixRect drawRect = IsSpanCode(a.align.first) ? GetDataRect() : rect;
        DrawCellContent(p, col, row, drawRect, COLORREF(a.colour), a.align, a.spanStart, a.spanEnd, text, a.lineStyle);
        DrawCellLines(p, col, row, rect, a.lineStyle, a.lineColour, a.align, a.spanStart);
        RedrawCellFrame(p, col, row);
        return;
    }
    const QString text = CellText::GetCellPart(g, col, row, doc->nEditState);
    const QColor bg = ContrastColor(ColorFromRef(COLORREF(a.colour)), !selected);
    FillRect(p, {rect.left, rect.top, rect.right, rect.top + 2}, bg);
    FillRect(p, {rect.left, rect.bottom - 2, rect.right, rect.bottom}, bg);
    FillRect(p, {rect.left, rect.top, rect.left + 2, rect.bottom}, bg);
    FillRect(p, {rect.right - 2, rect.top, rect.right, rect.bottom}, bg);
    DrawCellLines(p, col, row, rect, a.lineStyle, a.lineColour, a.align, a.spanStart);
    innerFrame();
    const PixRect tr = rect.Deflated(3, 3);
    p.save();
    p.setBackground(bg);
    if (text.isEmpty()) {
        FillRect(p, tr, bg);
        p.restore();
        return;
    }
    // Keep the caret inside the cell: scroll the text when it runs past the edge.
    if (g.nCaret < g.nFirstChar) {
        g.nFirstChar = 0;
    }
    TextRunArgs measure;
    measure.from = g.nFirstChar;
    measure.to = g.nCaret;
    const int toCaret = DrawTextRuns(nullptr, col, row, text, measure).width();
    if (tr.Width() > 0 && toCaret >= tr.Width()) {
        TextRunArgs hit;
        hit.from = g.nFirstChar;
        hit.hitX = toCaret - tr.Width();
        int index = g.nFirstChar;
        hit.hitIndex = &index;
        DrawTextRuns(nullptr, col, row, text, hit);
        const QString visible = CellText::GetVisibleText(text);
        if (index < g.nCaret) {
            int raw = index;
            const int rawIndex = CellText::VisibleToRawIndex(visible, raw);
            index += rawIndex < visible.size() ? GbkCharBytes(visible, rawIndex) : 1;
        }
        g.nFirstChar = std::min(index, int(g.nCaret));
    }
    const QPoint pos(tr.left, tr.bottom);
    TextRunArgs args;
    args.pos = &pos;
    args.clip = &tr;
    args.from = g.nFirstChar;
    DrawTextRuns(&p, col, row, text, args);
    p.restore();
}

QSize CLxbbView::ComputeCaret(QPainter* p, QPoint& caretPos)
{
    Q_UNUSED(p);
    CLxbbDoc* doc = GetDocument();
    CLxbbData& g = doc->bbData;
    const QString text = CellText::GetCellPart(g, g.nCurCol, g.nCurRow, doc->nEditState);
    const PixRect rect = GetCellRect(g.nCurCol, g.nCurRow);
    const int h = DrawTextRuns(nullptr, g.nCurCol, g.nCurRow, text, {}).height();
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
    const int width = caret > args.from ? DrawTextRuns(nullptr, g.nCurCol, g.nCurRow, text, args).width() : 0;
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

void CLxbbView::PaintCurrentCellHere(QPainter& p, bool active)
{
    CLxbbDoc* doc = GetDocument();
    const CLxbbData& g = doc->bbData;
    DrawCurrentCell(p, g.nCurCol, g.nCurRow, nullptr, active);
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
            paintIn(pane, [&](QPainter& p) { pane->DrawCurrentCell(p, oldCol, oldRow, nullptr, false); });
        }
    }
    g.nCurCol = std::clamp(col, 0, g.nColNum - 1);
    g.nCurRow = std::clamp(row, 0, g.nRowNum - 1);
    if (mode == 2) {
        return;
    }
    if (!doc->bReadOnly) {
        DestroyCaret();
    }
    for (CLxbbView* pane : panes) {
        paintIn(pane, [&](QPainter& p) { pane->DrawCurrentCell(p, g.nCurCol, g.nCurRow, nullptr, pane == this); });
    }
    QPoint pos;
    const QSize size = ComputeCaret(nullptr, pos);
    if (g.nSelMode == 0) {
        g.nTextSelStart = g.nTextSelEnd = g.nCaret;
    }
    UpdateFormatBar();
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

// ---- format bar --------------------------------------------------------------------

QComboBox* CLxbbView::GetFaceCombo() const
{
    CLxbbChildFrm* frame = Frame();
    return frame ? frame->FaceCombo() : nullptr;
}

QComboBox* CLxbbView::GetSizeCombo() const
{
    CLxbbChildFrm* frame = Frame();
    return frame ? frame->SizeCombo() : nullptr;
}

QComboBox* CLxbbView::GetPercentCombo() const
{
    CLxbbChildFrm* frame = Frame();
    return frame ? frame->PercentCombo() : nullptr;
}

void CLxbbView::FillFormatBarCombos()
{
    m_comboChosen = false;
    QComboBox* face = GetFaceCombo();
    QComboBox* percent = GetPercentCombo();
    if (face == nullptr || percent == nullptr) {
        return;
    }
    if (face->count() > 0) {
        percent->setCurrentIndex((Scale() - 25) / 25);
        return;
    }
    const QStringList families = QFontDatabase::families();
    QStringList names;
    for (const QString& family : families) {
        if (!names.contains(family)) {
            names.append(family);
        }
    }
    // The substitute of "宋体" is offered under the name the reports use.
    if (!names.contains(QStringLiteral("宋体"))) {
        names.append(QStringLiteral("宋体"));
    }
    names.sort();
    face->addItems(names);
    face->setCurrentIndex(face->findText(QStringLiteral("宋体")));
    FillSizeAndPercentCombos();
    if (QComboBox* size = GetSizeCombo()) {
        size->setCurrentIndex(size->findText(QStringLiteral("12")));
    }
    percent->setCurrentIndex((Scale() - 25) / 25);
}

void CLxbbView::FillSizeAndPercentCombos()
{
    QComboBox* size = GetSizeCombo();
    QComboBox* percent = GetPercentCombo();
    if (size == nullptr || percent == nullptr || size->count() > 0) {
        return;
    }
    static const QStringList sizes = {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
                                      QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                                      QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                                      QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};
    static const QStringList percents = {QStringLiteral(" 25%"), QStringLiteral(" 50%"), QStringLiteral(" 75%"),
                                         QStringLiteral("100%"), QStringLiteral("125%"), QStringLiteral("150%"),
                                         QStringLiteral("175%"), QStringLiteral("200%")};
    size->addItems(sizes);
    percent->addItems(percents);
}

void CLxbbView::OnComboSelEndOk()
{
    if (!IsEmptyGrid()) {
        m_comboChosen = true;
    }
}

QComboBox* CLxbbView::ChosenCombo(QComboBox* combo)
{
    if (IsEmptyGrid()) {
        return nullptr;
    }
    setFocus();
    if (!m_comboChosen) {
        return nullptr;
    }
    m_comboChosen = false;
    return combo != nullptr && combo->currentIndex() >= 0 ? combo : nullptr;
}

void CLxbbView::OnPercentCloseUp()
{
    QComboBox* percent = ChosenCombo(GetPercentCombo());
    if (percent == nullptr) {
        return;
    }
    CLxbbDoc* doc = GetDocument();
    const int scale = percent->currentIndex() * 25 + 25;
    if (scale == doc->bbData.nScrFact) {
        return;
    }
    doc->bbData.nScrFact = scale;
    m_fonts.clear();
    for (CLxbbView* pane : Panes()) {
        pane->m_fonts.clear();
    }
    RefreshAllPanes(true);
    EnsureCellVisible();
    ++doc->arrChangeCount[8];
}

void CLxbbView::ApplyFontCode(const QString& codeSet, const std::function<void(LOGFONT&)>& change)
{
    CLxbbDoc* doc = GetDocument();
    LOGFONT font;
    COLORREF colour = 0;
    QString codes;
    CellText::GetSelectionFormat(doc->bbData, doc->nEditState, font, colour, codes);
    change(font);
    ApplyFont(font, colour, codeSet);
}

void CLxbbView::OnFaceCloseUp()
{
    QComboBox* face = ChosenCombo(GetFaceCombo());
    if (face == nullptr) {
        return;
    }
    const QString name = face->currentText();
    ApplyFontCode(QStringLiteral("\x1bO"), [&](LOGFONT& f) { f.lfFaceName = name; });
}

void CLxbbView::OnSizeCloseUp()
{
    QComboBox* size = ChosenCombo(GetSizeCombo());
    if (size == nullptr) {
        return;
    }
    const int height = size->currentText().trimmed().toInt();
    ApplyFontCode(QStringLiteral("\x1bP"), [&](LOGFONT& f) { f.lfHeight = height; });
}
