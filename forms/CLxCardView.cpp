/*
 * Shows a card read-only in a scrolling window, in place of the grid it inherits. The layout's
 * scaled size becomes scrollSize, LayoutScrollBars turns that into the ranges of the view's own
 * two bars, and paintEvent shifts the painter by their values before OnDraw hands over to the
 * layout. Mouse, key and focus events go straight to fw::View, past the grid classes between.
 * OnPreview raises bOverlay before an overlay run and OnEndPrintPreview drops it again.
 */
#include "forms/CLxCardView.h"

#include "forms/CLxCardDoc.h"
#include "forms/CardLayout.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/Guard.h"
#include "platform/fw/View.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "ui/CPrintInfo.h"
#include "ui/PrintDC.h"
#include "ui/WaitPopup.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

CLxCardView::CLxCardView()
{
    // A card is read-only: the grid's editing, finding and row commands are off.
    static const int kOff[] = {fw::ID_EDIT_UNDO,     fw::ID_EDIT_REDO,        fw::ID_EDIT_COPY,     fw::ID_EDIT_CUT,
                               fw::ID_EDIT_PASTE,    fw::ID_EDIT_FIND,        fw::ID_EDIT_REPEAT,   fw::ID_EDIT_REPLACE,
                               fw::ID_EDIT_SELECT_ALL, ID_PASTE_IN_CELLS,     ID_PASTE_IN_COLUMN,   ID_INSERT_ROW_BEFORE,
                               ID_INSERT_ROW_AFTER,  ID_ITEM_DELETE};
    for (const int id : kOff) {
        MapUpdate(id, [](fw::CmdUI& ui) { ui.Enable(false); });
    }
    MapCommand(fw::ID_FILE_PAGE_SETUP, [this] { OnPageSetup(); });
    MapCommand(fw::ID_FILE_PRINT_PREVIEW, [this] { OnPreview(false); });
    MapCommand(ID_OVERLAY_PREVIEW, [this] { OnPreview(true); });
    setFocusPolicy(Qt::StrongFocus);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    // Both bars stay hidden until LayoutScrollBars finds the card larger than the window.
    m_hScroll->hide();
    m_vScroll->hide();
    // A repaint is enough when a bar moves, since paintEvent reads the bar values afresh.
    fw::ConnectControl(m_hScroll, &QScrollBar::valueChanged, this, [this] { update(); });
    fw::ConnectControl(m_vScroll, &QScrollBar::valueChanged, this, [this] { update(); });
}

CLxCardView::~CLxCardView() = default;

CLxCardDoc* CLxCardView::GetCardDocument() const
{
    return qobject_cast<CLxCardDoc*>(GetDocument());
}

CardLayout* CLxCardView::GetCardLayout()
{
    CLxCardDoc* doc = GetCardDocument();
    return doc ? &doc->GetCardLayout() : nullptr;
}

int CLxCardView::SettingsNumber() const
{
    const CLxCardDoc* doc = GetCardDocument();
    return doc ? doc->GetCardSettingsNumber(nCard) : nCard;
}

void CLxCardView::OnInitialUpdate()
{
    bOverlay = 0;
    CForthView::OnInitialUpdate();
    OnUpdate(nullptr);
    CLxCardDoc* doc = GetCardDocument();
    CardLayout* layout = GetCardLayout();
    if (!doc || !layout) {
        return;
    }
    // OnUpdate does not read the stored settings, so they are applied here and the scale and size
    // it has just worked out are computed again.
    doc->ApplyCardSettings(nCard);
    layout->ComputeScale();
    scrollSize = QSize(layout->nCardWidth, layout->nCardHeight);
    update();
}

void CLxCardView::OnUpdate(fw::View* sender)
{
    (void)sender;
    CLxCardDoc* doc = GetCardDocument();
    CardLayout* layout = GetCardLayout();
    if (doc && layout) {
        // The title is made again from its own present text and the document's band height;
        // GetCardTitle is not asked here, so a text already in the layout is what goes in.
        layout->title.MakeTitle(doc->GetTitleCellSize(nCard), layout->title.sText);
        layout->ComputeScale();
        scrollSize = QSize(layout->nCardWidth, layout->nCardHeight);
    }
    LayoutScrollBars();
    update();
}

QPoint CLxCardView::ScrollPosition() const
{
    // A hidden bar may still hold an old value, so it counts as 0. isHidden tells of the bar
    // itself, whether or not the window around it is on screen yet.
    return QPoint(m_hScroll->isHidden() ? 0 : m_hScroll->value(), m_vScroll->isHidden() ? 0 : m_vScroll->value());
}

void CLxCardView::LayoutScrollBars()
{
    // The grid's own bars scroll rows; a card has none.
    for (QScrollBar* bar : findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar != m_hScroll && bar != m_vScroll) {
            bar->hide();
        }
    }
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Each bar takes room from the other direction. In a window of 400 x 300 with bars 16 thick, a
    // card of 390 x 500 fits in width at first; the vertical bar leaves 384, so the horizontal one
    // is needed too. needV needs no second look, because needH can only change here when needV is
    // already true.
    bool needH = scrollSize.width() > width();
    const bool needV = scrollSize.height() > height() - (needH ? extent : 0);
    needH = needH || (needV && scrollSize.width() > width() - extent);
    const int clientW = std::max(width() - (needV ? extent : 0), 0);
    const int clientH = std::max(height() - (needH ? extent : 0), 0);
    m_hScroll->setVisible(needH);
    m_vScroll->setVisible(needV);
    // With both bars shown, each stops short of the corner where they would cross.
    m_hScroll->setGeometry(0, height() - extent, clientW, extent);
    m_vScroll->setGeometry(width() - extent, 0, extent, clientH);
    // In the example the client area is 384 x 284 and the ranges are 0 to 6 and 0 to 216. setRange
    // also pulls the value back into the range, so enlarging the window cannot leave the card
    // scrolled past its end.
    m_hScroll->setRange(0, std::max(scrollSize.width() - clientW, 0));
    m_vScroll->setRange(0, std::max(scrollSize.height() - clientH, 0));
    m_hScroll->setPageStep(std::max(clientW, 1));
    m_vScroll->setPageStep(std::max(clientH, 1));
    m_hScroll->setSingleStep(20);
    m_vScroll->setSingleStep(20);
}

void CLxCardView::OnPrepareDC(PrintDC& dc, CPrintInfo* info)
{
    (void)info;
    // One page at the paper's corner: no rows to move under a header.
    if (dc.IsDrawing()) {
        dc.Painter().resetTransform();
    }
}

void CLxCardView::OnDraw(PrintDC& dc)
{
    if (CardLayout* layout = GetCardLayout()) {
        layout->Draw(dc, bOverlay != 0);
    }
}

bool CLxCardView::OnPreparePrinting(CPrintInfo& info)
{
    CardLayout* layout = GetCardLayout();
    // Cleared first, so that each early return below leaves the run marked as not accepted.
    bPrintAccepted = 0;
    if (!layout) {
        return false;
    }
    // The grid's switch to print without the dialog holds for cards too.
    info.m_bDirect = info.m_bDirect || bPrintDirect != 0;
    {
        // The inner block removes the popup before DoPreparePrinting runs.
        const std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
        if (!layout->PreparePrinting(info)) {
            return false;
        }
    }
    bPrintAccepted = DoPreparePrinting(info) ? 1 : 0;
    return bPrintAccepted != 0;
}

void CLxCardView::OnEndPrintPreview()
{
    bOverlay = 0;
    update();
}

void CLxCardView::OnPreview(bool overlay)
{
    bOverlay = overlay ? 1 : 0;
    Print(fw::ID_FILE_PRINT_PREVIEW);
    // Called however Print ended, so a refused preview does not leave the window in overlay mode.
    OnEndPrintPreview();
}

void CLxCardView::OnPageSetup()
{
    CLxCardDoc* doc = GetCardDocument();
    CardLayout* layout = GetCardLayout();
    if (doc && layout && layout->PageSetup(doc->m_pDatabase, this)) {
        // The layout is used as PageSetup left it: OnUpdate recomputes scale, size and bars
        // without reading the stored settings again.
        OnUpdate(nullptr);
    }
}

// ---- the window: the card only, nothing to select or edit ---------------------------------------

void CLxCardView::paintEvent(QPaintEvent* event)
{
    (void)event;
    PrintDC dc(this, false);
    if (!dc.StartDoc()) {
        return;
    }
    // Filled before the painter is shifted, so the white covers the window at every scroll
    // position.
    dc.Painter().fillRect(rect(), Qt::white);
    // Scrolled to (6, 100), the card's point (6, 100) lands in the window's top left corner.
    dc.Painter().translate(-ScrollPosition());
    OnDraw(dc);
    dc.EndDoc();
}

void CLxCardView::keyPressEvent(QKeyEvent* event)
{
    // Naming fw::View skips the overrides of the grid classes, so keys cannot move or edit cells
    // that a card does not show. The handlers below do the same for the same reason.
    fw::View::keyPressEvent(event);
}

void CLxCardView::inputMethodEvent(QInputMethodEvent* event)
{
    fw::View::inputMethodEvent(event);
}

void CLxCardView::mousePressEvent(QMouseEvent* event)
{
    fw::View::mousePressEvent(event);
}

void CLxCardView::mouseMoveEvent(QMouseEvent* event)
{
    // Set at each move, so a cursor shape left on the widget by grid code does not stay.
    setCursor(Qt::ArrowCursor);
    fw::View::mouseMoveEvent(event);
}

void CLxCardView::mouseReleaseEvent(QMouseEvent* event)
{
    fw::View::mouseReleaseEvent(event);
}

void CLxCardView::mouseDoubleClickEvent(QMouseEvent* event)
{
    fw::View::mouseDoubleClickEvent(event);
}

void CLxCardView::focusInEvent(QFocusEvent* event)
{
    fw::View::focusInEvent(event);
}

void CLxCardView::focusOutEvent(QFocusEvent* event)
{
    fw::View::focusOutEvent(event);
}

void CLxCardView::contextMenuEvent(QContextMenuEvent* event)
{
    if (CLxCardDoc* doc = GetCardDocument()) {
        doc->OnCardContextMenu(this, event->globalPos().x(), event->globalPos().y());
    }
    event->accept();
}

void CLxCardView::resizeEvent(QResizeEvent* event)
{
    fw::View::resizeEvent(event);
    // The grid's own resizing is skipped; the bars are fitted to the new window size here.
    OnUpdate(nullptr);
}

void CLxCardView::showEvent(QShowEvent* event)
{
    CForthView::showEvent(event);
    // Unlike the input events this one passes through the grid classes, so the bars are laid out
    // after them and a grid bar shown meanwhile is hidden again.
    LayoutScrollBars();
}

void CLxCardView::wheelEvent(QWheelEvent* event)
{
    // The wheel scrolls sideways when only the width overflows. When the card fits, the event goes
    // to the hidden horizontal bar, and nothing moves.
    QApplication::sendEvent(m_vScroll->isHidden() ? m_hScroll : m_vScroll, event);
}
