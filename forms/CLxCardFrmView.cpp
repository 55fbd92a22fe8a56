/*
 * Draws a card as the background of a form view and prints it along the same path. OnUpdate brings
 * the stored settings into the document's layout, computes its scale and sizes the view; painting
 * and the print job then both end in OnDraw, which leaves the work to the layout. bOverlay carries
 * the choice of overlay from a command to OnDraw, so it has to be set before Print and cleared
 * afterwards.
 */
#include "forms/CLxCardFrmView.h"

#include "forms/CLxCardDoc.h"
#include "forms/CardLayout.h"
#include "platform/fw/CmdTarget.h"
#include "platform/fw/FrameworkIds.h"
#include "resources/FormResource.h"
#include "resources/Resource.h"
#include "ui/CPrintInfo.h"
#include "ui/CPrintJobBase.h"
#include "ui/CalculatorDialog.h"
#include "ui/PrintDC.h"
#include "ui/WaitPopup.h"
#include "platform/COLORREF.h"

#include <QContextMenuEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <memory>

// The print run of the card: one page drawn by the view.
class CLxCardFrmView::PrintJob : public CPrintJobBase {
public:
    explicit PrintJob(CLxCardFrmView& view)
        : m_view(view)
    {
    }
    bool OnPreparePrinting(CPrintInfo& info) override
    {
        // The layout prepares first; when it refuses, DoPreparePrinting is not reached and the run
        // ends.
        return m_view.OnPreparePrinting(info) && DoPreparePrinting(info);
    }
    void OnPrepareDC(PrintDC& dc, CPrintInfo* info) override
    {
        (void)info;
        if (dc.IsDrawing()) {
            // The card starts at the origin of its single page, so a transform left on the painter
            // would shift it.
            dc.Painter().resetTransform();
        }
    }
    void PrintPage(PrintDC& dc, CPrintInfo& info) override
    {
        (void)info;
        m_view.OnDraw(dc);
    }

private:
    CLxCardFrmView& m_view;
};

CLxCardFrmView::CLxCardFrmView()
{
    MapCommand(fw::ID_FILE_PAGE_SETUP, [this] { OnPageSetup(); });
    MapCommand(fw::ID_FILE_PRINT, [this] { Print(fw::ID_FILE_PRINT); });
    MapCommand(fw::ID_FILE_PRINT_DIRECT, [this] { Print(fw::ID_FILE_PRINT_DIRECT); });
    MapCommand(fw::ID_FILE_PRINT_PREVIEW, [this] { Print(fw::ID_FILE_PRINT_PREVIEW); });
    MapCommand(ID_OVERLAY_PRINT, [this] { OnOverlayPrint(); });
    MapCommand(ID_OVERLAY_PREVIEW, [this] { OnOverlayPreview(); });
    MapCommand(ID_CALCULATOR, [this] { OnCalculator(); });
}

CLxCardFrmView::~CLxCardFrmView() = default;

CLxCardDoc* CLxCardFrmView::GetCardDocument() const
{
    return qobject_cast<CLxCardDoc*>(GetDocument());
}

CardLayout* CLxCardFrmView::GetCardLayout()
{
    CLxCardDoc* doc = GetCardDocument();
    return doc ? &doc->GetCardLayout() : nullptr;
}

int CLxCardFrmView::SettingsNumber() const
{
    const CLxCardDoc* doc = GetCardDocument();
    // With template number 12, card 1 has the key 12 x 10 + 1 = 121; without a card document the
    // key is the bare card number 1.
    return doc ? doc->GetCardSettingsNumber(nCard) : nCard;
}

void CLxCardFrmView::OnInitialUpdate()
{
    bOverlay = 0;
    fw::View::OnInitialUpdate();
}

void CLxCardFrmView::OnUpdate(fw::View* sender)
{
    (void)sender;
    CLxCardDoc* doc = GetCardDocument();
    CardLayout* layout = GetCardLayout();
    if (doc && layout) {
        // The settings are read again so that what the page setup stored shows.
        doc->ApplyCardSettings(nCard);
        layout->ComputeScale();
        // The size is read after ComputeScale, which itself runs on the settings just applied.
        scrollSize = QSize(layout->nCardWidth, layout->nCardHeight);
        setMinimumSize(scrollSize);
    }
    update();
}

void CLxCardFrmView::OnDraw(PrintDC& dc)
{
    CardLayout* layout = GetCardLayout();
    if (!layout) {
        return;
    }
    if (dc.IsPrinting()) {
        layout->Draw(dc, bOverlay != 0);
        return;
    }
    // On screen the card takes the window's colour as its background; printing has returned above
    // and keeps the background of its own device.
    const QColor border = palette().color(QPalette::Active, QPalette::Window);
    const COLORREF previous =
        dc.SetBkColor(RefFromColor(border));
    layout->Draw(dc, bOverlay != 0);
    dc.SetBkColor(previous);
}

bool CLxCardFrmView::OnPreparePrinting(CPrintInfo& info)
{
    CardLayout* layout = GetCardLayout();
    if (!layout) {
        return false;
    }
    // The popup lives until this method returns, so it is gone before the print job goes on to
    // DoPreparePrinting.
    const std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
    return layout->PreparePrinting(info);
}

void CLxCardFrmView::OnEndPrintPreview()
{
    bOverlay = 0;
}

void CLxCardFrmView::OffsetControl(QWidget* control, int dx, int dy)
{
    if (control) {
        control->move(dx, dy);
    }
}

void CLxCardFrmView::PlaceControlInCell(QWidget* control, int cell, int margin, bool stretch)
{
    CardLayout* layout = GetCardLayout();
    if (!control || !layout) {
        return;
    }
    // For a cell at (100, 50), 200 wide and 40 high, a control 24 high stretched with margin 5 is
    // placed at (105, 58) with a width of 190.
    const QRect r = layout->GetCellRect(cell, false);
    const int width = stretch ? r.width() - 2 * margin : control->width();
    const int height = control->height();
    control->setGeometry(r.left() + margin, r.top() + (r.height() - height) / 2, width, height);
}

void CLxCardFrmView::OnPageSetup()
{
    CLxCardDoc* doc = GetCardDocument();
    CardLayout* layout = GetCardLayout();
    if (doc && layout && layout->PageSetup(doc->m_pDatabase, this)) {
        OnUpdate(nullptr);
    }
}

void CLxCardFrmView::Print(int commandId)
{
    {
        PrintJob job(*this);
        job.Print(commandId);
    }
    // Only a preview clears the overlay mode here; a command that prints on paper has to clear it
    // itself.
    if (commandId == fw::ID_FILE_PRINT_PREVIEW) {
        OnEndPrintPreview();
    }
    OnUpdate(nullptr);
}

void CLxCardFrmView::OnOverlayPrint()
{
    bOverlay = 1;
    Print(fw::ID_FILE_PRINT);
    // Reset only after the run, because the job's OnDraw reads the flag for the page.
    bOverlay = 0;
}

void CLxCardFrmView::OnOverlayPreview()
{
    bOverlay = 1;
    // Print ends the overlay mode through OnEndPrintPreview, so an override of that method must
    // still clear bOverlay or the window goes on drawing the overlay form.
    Print(fw::ID_FILE_PRINT_PREVIEW);
}

void CLxCardFrmView::OnCalculator()
{
    CalculatorDialog dialog(false, QString(), this);
    dialog.DoModal();
}

void CLxCardFrmView::paintEvent(QPaintEvent* event)
{
    (void)event;
    PrintDC dc(this, false);
    if (!dc.StartDoc()) {
        return;
    }
    dc.Painter().fillRect(rect(), palette().color(QPalette::Window));
    OnDraw(dc);
    dc.EndDoc();
}

void CLxCardFrmView::contextMenuEvent(QContextMenuEvent* event)
{
    if (CLxCardDoc* doc = GetCardDocument()) {
        doc->OnCardContextMenu(this, event->globalPos().x(), event->globalPos().y());
    }
    // Accepted even without a card document, so that the event does not travel on to the parent
    // widget.
    event->accept();
}
