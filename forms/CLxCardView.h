#pragma once
// A card form drawn in the form window, read-only: the grid view's print,
// preview and overlay printing, but no cell selection or editing.
#include "forms/CForthView.h"

#include <QSize>

class CardLayout;
class CLxCardDoc;
class QScrollBar;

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

    // The scroll position over the card area.
    QPoint ScrollPosition() const;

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
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The card scrolls by pixels over its area, not by rows as the grid does.
    void LayoutScrollBars();
    QScrollBar* m_hScroll = nullptr;
    QScrollBar* m_vScroll = nullptr;
};
