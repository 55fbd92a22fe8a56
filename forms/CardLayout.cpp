/*
 * Maps a card designed in its own units onto the window or a printed page. Settings from the
 * database or the setup dialog pass through one routine into the layout's title, sizes, margins,
 * colours and fonts. Two sets of scales are then derived from the cells' bounding box:
 * ComputeScale must run before drawing on the window, PreparePrinting before drawing on a printer.
 * Drawing and hit rectangles share the same placing helpers, so both agree on where a cell lies.
 */
#include "forms/CardLayout.h"

#include "forms/CardListPrintSettings.h"
#include "forms/CardPrintSetupDialog.h"
#include "platform/fw/ModalSeam.h"
#include "ui/CPrintInfo.h"
#include "ui/PrintDC.h"
#include "ui/PrintHost.h"

#include <QPrinter>

#include <cmath>

namespace {

// Printer dots per 0.1 mm for each dot per inch.
constexpr double kDotsPerTenthMm = 0.003937824;

// Rounds halves away from zero, so 49.5 becomes 50 and -49.5 becomes -50.
int Round(double v)
{
    return int(std::lround(v));
}

} // namespace

// Only the fonts are taken from the settings' defaults here. The bounds and scales are still 0, so
// Draw does nothing until the bounds have been computed.
CardLayout::CardLayout()
{
    const CardListPrintSettings defaults;
    titleFont = defaults.m_titleFont;
    bodyFont = defaults.m_bodyFont;
}

void CardLayout::TakeSettings(const CardListPrintSettings& s, const QString& defaultTitle, int titleHeight)
{
    title.MakeTitle(titleHeight, s.m_title.isEmpty() ? defaultTitle : s.m_title);
    // The card size is taken as a pair; if either stored value is 0, both present values stay.
    if (s.m_screenWidth != 0 && s.m_screenHeight != 0) {
        nCardWidth = s.m_screenWidth;
        nCardHeight = s.m_screenHeight;
    }
    nMarginLeft = s.m_margins[0];
    nMarginTop = s.m_margins[1];
    nMarginRight = s.m_margins[2];
    nMarginBottom = s.m_margins[3];
    nPaperWidth = s.m_paperWidth;
    nPaperHeight = s.m_paperLength;
    crTitle = s.m_titleColour;
    crBody = s.m_bodyColour;
    titleFont = s.m_titleFont;
    bodyFont = s.m_bodyFont;
    nOrientation = s.m_orientation;
}

void CardLayout::ApplyPrintSettings(CDaoDatabase* db, int number, int titleHeight, const QString& defaultTitle)
{
    nSettingsNumber = number;
    CardListPrintSettings s;
    s.m_printKey = number;
    if (db) {
        s.Load(db);
    }
    TakeSettings(s, defaultTitle, titleHeight);
}

// Must run again after a change to the cells, the title height or the card size. With the default
// width of 790 and insets of 10 each side, cells 385 wide get a scale of 770 / 385 = 2.0. The
// height to be fitted includes the title band.
void CardLayout::ComputeScale()
{
    bounds = cells.GetBounds();
    // A card without width or height is not drawn; its scale stays finite.
    const int width = bounds.Width();
    const int height = TitleHeight() + bounds.Height();
    dScreenScaleX = width > 0 ? double(nCardWidth - nInsetLeft - nInsetRight) / width : 1.0;
    dScreenScaleY = height > 0 && bounds.Height() > 0 ? double(nCardHeight - nInsetTop - nInsetBottom) / height : 1.0;
}

QRect CardLayout::TitleBand(QPoint origin, double sx, double sy) const
{
    return RectLTRB(origin.x(), origin.y(), origin.x() + Round(bounds.Width() * sx),
                    origin.y() + Round(TitleHeight() * sy));
}

// Returns a copy with its borders and text kept. Each edge is rounded by itself, not the width, so
// cells that share an edge in the design still meet: at a scale of 1.5, edges 0, 33 and 67 become
// 0, 50 and 101.
CardCell CardLayout::Placed(const CardCell& cell, QPoint origin, int titleBottom, double sx, double sy) const
{
    CardCell c = cell;
    c.nLeft = origin.x() + Round((cell.nLeft - bounds.left) * sx);
    c.nRight = origin.x() + Round((cell.nRight - bounds.left) * sx);
    c.nTop = titleBottom + Round((cell.nTop - bounds.top) * sy);
    c.nBottom = titleBottom + Round((cell.nBottom - bounds.top) * sy);
    return c;
}

// Uses the window scales only. With titleBand set the cell number is ignored; otherwise a number
// out of range gives an empty rectangle.
QRect CardLayout::GetCellRect(int cell, bool titleBand) const
{
    const QPoint origin(nInsetLeft, nInsetTop);
    const QRect band = TitleBand(origin, dScreenScaleX, dScreenScaleY);
    if (titleBand) {
        return band;
    }
    if (cell < 0 || cell >= cells.size()) {
        return QRect();
    }
    // QRect's bottom() is the last row inside the band, so 1 is added to get the edge where Draw
    // starts the cells.
    return Placed(cells[cell], origin, band.bottom() + 1, dScreenScaleX, dScreenScaleY).Rect();
}

void CardLayout::Draw(PrintDC& dc, bool overlay)
{
    if (!IsDrawable()) {
        return;
    }
    QPoint origin(nInsetLeft, nInsetTop);
    double sx = dScreenScaleX;
    double sy = dScreenScaleY;
    LOGFONT titleLf = titleFont;
    LOGFONT bodyLf = bodyFont;
    if (dc.IsPrinting()) {
        PrintHost* host = GetPrintHost();
        const QPoint offset = host ? host->PrinterOffsets() : QPoint();
        // The printer's offset is taken off the margin before scaling to dots. At 600 dpi the zoom
        // is about 2.363, so a margin of 200 with an offset of 50 starts at dot 354. Without a
        // print host the offset is 0.
        origin = QPoint(Round((nMarginLeft - offset.x()) * dZoomX), Round((nMarginTop - offset.y()) * dZoomY));
        sx = dPrintScaleX;
        sy = dPrintScaleY;
        // The heights are scaled in local copies, so the layout's fonts keep their window size.
        titleLf.lfHeight = Round(titleLf.lfHeight * dFontFactor);
        bodyLf.lfHeight = Round(bodyLf.lfHeight * dFontFactor);
    }
    const QRect band = TitleBand(origin, sx, sy);
    CardCell head = title;
    head.nLeft = band.left();
    head.nTop = band.top();
    head.nRight = band.left() + band.width();
    head.nBottom = band.top() + band.height();
    head.Draw(dc, titleLf, crTitle, overlay);
    for (const CardCell& cell : cells) {
        Placed(cell, origin, head.nBottom, sx, sy).Draw(dc, bodyLf, crBody, overlay);
    }
}

bool CardLayout::PageSetup(CDaoDatabase* db, QWidget* parent)
{
    CardPrintSetupDialog dialog(parent);
    dialog.m_settings.m_printKey = nSettingsNumber;
    dialog.m_settings.m_title = title.sText;
    dialog.m_settings.m_screenWidth = nCardWidth;
    dialog.m_settings.m_screenHeight = nCardHeight;
    dialog.m_pDatabase = db;
    if (dialog.DoModal() != fw::IDOK) {
        return false;
    }
    // A title left empty in the dialog falls back to this one. The scales are not recomputed here,
    // so a new card size shows on the window only after ComputeScale.
    const QString previous = title.sText;
    TakeSettings(dialog.m_settings, previous, TitleHeight());
    return true;
}

// Returns false before any scale is changed when there is no print host or no printer.
bool CardLayout::PreparePrinting(CPrintInfo& info)
{
    PrintHost* host = GetPrintHost();
    if (!host) {
        return false;
    }
    const bool landscape = nOrientation != 0;
    // The layout holds the paper as printed, so landscape passes the sizes swapped: 2970 by 2100
    // goes in as 2100, 2970 with the flag 1.
    int page[10] = {landscape ? nPaperHeight : nPaperWidth,
                    landscape ? nPaperWidth : nPaperHeight,
                    0,
                    0,
                    nMarginLeft,
                    nMarginTop,
                    nMarginRight,
                    nMarginBottom,
                    landscape ? 1 : 0,
                    0};
    if (!host->GetPrinterDC(page, nullptr) || !host->Printer()) {
        return false;
    }
    const QPrinter* printer = host->Printer();
    bounds = cells.GetBounds();
    const int width = bounds.Width();
    const int height = TitleHeight() + bounds.Height();
    // First in 0.1 mm per design unit, made into dots further down. Paper 2100 less margins of 200
    // each side leaves 1700; cells 850 wide give 2.0, which at 600 dpi becomes about 4.73 dots per
    // unit.
    dPrintScaleX = width > 0 ? double(nPaperWidth - nMarginLeft - nMarginRight) / width : 1.0;
    dPrintScaleY = height > 0 && bounds.Height() > 0
                       ? double(nPaperHeight - nMarginTop - nMarginBottom) / height
                       : 1.0;
    const int dpiX = printer->logicalDpiX();
    const int dpiY = printer->logicalDpiY();
    // Landscape exchanges the two resolutions, which matters only where a printer's differ.
    dZoomX = (landscape ? dpiY : dpiX) * kDotsPerTenthMm;
    dZoomY = (landscape ? dpiX : dpiY) * kDotsPerTenthMm;
    dPrintScaleX *= dZoomX;
    dPrintScaleY *= dZoomY;
    // Font heights count as pixels at 100 dpi: at 600 dpi the factor is 6, so a height of 20
    // prints as 120 dots.
    dFontFactor = (landscape ? dpiX : dpiY) * 0.01;
    info.SetMinPage(1);
    info.SetMaxPage(1);
    return true;
}
