#pragma once
// The layout of a card: its cells in design units with the title band over
// them, the card's insets, page margins, paper, fonts and colours, and the
// factors that map the design onto the window (one pixel per 0.1 mm of
// card) and onto the printed page.
#include "forms/CardCell.h"

#include "core/LOGFONT.h"
#include "platform/COLORREF.h"

#include <QPoint>
#include <QRect>
#include <QString>

class CDaoDatabase;
class PrintDC;
class QWidget;
struct CPrintInfo;

class CardLayout {
public:
    CardLayout();

    // The card's print settings of that number (template x 10 + card) from
    // the database: the stored title (else the default title) in a title
    // band of titleHeight design units, the card size when both stored
    // sizes are nonzero, margins, paper, colours, fonts and orientation.
    // Without a database the layout keeps what it holds.
    void ApplyPrintSettings(CDaoDatabase* db, int number, int titleHeight, const QString& defaultTitle);
    // The bounding box and the screen scale factors.
    void ComputeScale();
    // The title and the cells, on the window or on the printer; nothing for
    // a card whose cells have no width or no height.
    void Draw(PrintDC& dc, bool overlay);
    // The window rectangle of a cell, or of the title band (titleBand set).
    QRect GetCellRect(int cell, bool titleBand) const;
    // The page setup dialog (970) on the card's settings; true after OK
    // (the dialog stored them), with the layout taking what was saved.
    bool PageSetup(CDaoDatabase* db, QWidget* parent = nullptr);
    // The application's printer prepared for the card's paper, the print
    // scales, zoom and font factors; one page. False without a printer.
    bool PreparePrinting(CPrintInfo& info);

    // A card whose bounding box has no width or no height has nothing to draw.
    bool IsDrawable() const { return bounds.Width() > 0 && bounds.Height() > 0; }

    CardCellArray cells;
    CardCell title;
    int nInsetLeft = 10;  // 0.1 mm, inside the card area
    int nInsetTop = 10;
    int nInsetRight = 10;
    int nInsetBottom = 10;
    int nMarginLeft = 200;  // 0.1 mm, on the paper
    int nMarginTop = 200;
    int nMarginRight = 200;
    int nMarginBottom = 200;
    int nCardWidth = 790;  // 0.1 mm
    int nCardHeight = 470;
    int nPaperWidth = 2100;  // 0.1 mm, as printed
    int nPaperHeight = 2970;
    COLORREF crTitle = 0;
    COLORREF crBody = 0;
    CardBounds bounds;
    LOGFONT titleFont;
    LOGFONT bodyFont;
    int nOrientation = 0;  // 0 portrait, else landscape
    double dScreenScaleX = 0.0;
    double dScreenScaleY = 0.0;
    double dPrintScaleX = 0.0;
    double dPrintScaleY = 0.0;
    double dZoomX = 1.0;
    double dZoomY = 1.0;
    double dFontFactor = 1.0;
    int nSettingsNumber = 0;

private:
    int TitleHeight() const { return title.nBottom - title.nTop; }
    // A cell moved from design units to device units at an origin.
    CardCell Placed(const CardCell& cell, QPoint origin, int titleBottom, double sx, double sy) const;
    // The title band at an origin.
    QRect TitleBand(QPoint origin, double sx, double sy) const;
    void TakeSettings(const class CardListPrintSettings& s, const QString& defaultTitle, int titleHeight);
};
