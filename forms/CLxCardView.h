#pragma once
// A card form drawn in the form window, read-only: the grid view's print,
// preview and overlay printing, but no cell selection or editing.
#include "forms/CForthView.h"

#include <QSize>

class CardLayout;
class CLxCardDoc;

class CLxCardView : public CForthView {
    Q_OBJECT
public:
    CLxCardView();
    ~CLxCardView() override;

    // The card document's layout; nullptr for any other document.
    virtual CardLayout* GetCardLayout();
    CLxCardDoc* GetCardDocument() const;

    void OnPrepareDC(PrintDC& dc, CPrintInfo* info) override;
    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender) override;
    void OnDraw(PrintDC& dc) override;
    bool OnPreparePrinting(CPrintInfo& info) override;
    // The preview has ended: overlay mode off.
    void OnEndPrintPreview();

    void OnPageSetup();
    void OnPreview(bool overlay);

    // The settings key of the card: template number x 10 + card number.
    int SettingsNumber() const;

    int nCard = 0;
    QSize scrollSize;  // the card area, one pixel per 0.1 mm

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
