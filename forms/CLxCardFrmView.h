#pragma once
// A card form drawn as the background of a form view whose edit controls
// the module places onto the card's cells; it prints, previews and
// overlay-prints the card itself.
#include "platform/fw/View.h"

#include <QSize>

class CardLayout;
class CLxCardDoc;
class PrintDC;
struct CPrintInfo;

class CLxCardFrmView : public fw::View {
    Q_OBJECT
public:
    CLxCardFrmView();
    ~CLxCardFrmView() override;

    // The card document's layout; nullptr for any other document.
    virtual CardLayout* GetCardLayout();
    CLxCardDoc* GetCardDocument() const;

    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender) override;
    virtual void OnDraw(PrintDC& dc);
    virtual bool OnPreparePrinting(CPrintInfo& info);
    // The preview has ended: overlay mode off.
    virtual void OnEndPrintPreview();

    // Moves a control so that its top left corner is at (dx, dy), keeping its size.
    void OffsetControl(QWidget* control, int dx, int dy);
    // Puts a control into a card cell: its left edge margin right of the
    // cell's (left of it when negative), centred vertically; stretched to
    // the cell's width less twice the margin, or keeping its width.
    void PlaceControlInCell(QWidget* control, int cell, int margin, bool stretch);

    // ---- commands --------------------------------------------------------------------
    void OnPageSetup();
    // ID_FILE_PRINT, ID_FILE_PRINT_DIRECT or ID_FILE_PRINT_PREVIEW; then the view updates.
    void Print(int commandId);
    void OnOverlayPrint();
    void OnOverlayPreview();
    void OnCalculator();

    // The settings key of the card: template number x 10 + card number.
    int SettingsNumber() const;

    int bOverlay = 0;
    int nCard = 0;
    QSize scrollSize;  // the card area, one pixel per 0.1 mm

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class PrintJob;
};
