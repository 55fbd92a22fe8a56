#include "forms/CLxCardView.h"

#include "forms/CLxCardDoc.h"
#include "forms/CardLayout.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/View.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "ui/CPrintInfo.h"
#include "ui/PrintDC.h"
#include "ui/WaitPopup.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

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
    return (doc ? doc->m_nFlag : 0) * 10 + nCard;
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
    layout->ApplyPrintSettings(doc->m_pDatabase, SettingsNumber(), doc->GetTitleCellSize(nCard),
                               doc->GetCardTitle(nCard));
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
        layout->title.MakeTitle(doc->GetTitleCellSize(nCard), layout->title.sText);
        layout->ComputeScale();
        scrollSize = QSize(layout->nCardWidth, layout->nCardHeight);
    }
    update();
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
    bPrintAccepted = 0;
    if (!layout) {
        return false;
    }
    // The grid's switch to print without the dialog holds for cards too.
    info.m_bDirect = info.m_bDirect || bPrintDirect != 0;
    {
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
    OnEndPrintPreview();
}

void CLxCardView::OnPageSetup()
{
    CLxCardDoc* doc = GetCardDocument();
    CardLayout* layout = GetCardLayout();
    if (doc && layout && layout->PageSetup(doc->m_pDatabase, this)) {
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
    dc.Painter().fillRect(rect(), Qt::white);
    OnDraw(dc);
    dc.EndDoc();
}

void CLxCardView::keyPressEvent(QKeyEvent* event)
{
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
    OnUpdate(nullptr);
}
