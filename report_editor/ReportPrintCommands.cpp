/*
 * Runs the report's print, preview, page setup and calculator commands. Printing goes through a
 * page loop that calls back here: preparation counts the pages and stores their range in the
 * document, the begin step sets the printer factors, and then every page is drawn from those
 * stored values, so this order matters. A page is put together from a body range and the fixed
 * rows and columns around it, drawn block by block through one painter whose geometry is adjusted
 * for each block. Page setup and the calculator edit the document only after their dialog is
 * accepted.
 */
#include "report_editor/ReportPrintCommands.h"

#include "core/FileToolText.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "report/CLxbbDoc.h"
#include "report/CReportUndoRecord.h"
#include "report/CellText.h"
#include "report/GridSelection.h"
#include "report_editor/CLxbbChildFrm.h"
#include "report_editor/CLxbbView.h"
#include "report_editor/ReportCommandTargets.h"
#include "report_editor/CReportFormatBar.h"
#include "report_editor/ReportKeyInput.h"
#include "report_editor/ReportPageSetupDialog.h"
#include "resources/Resource.h"
#include "ui/CPrintInfo.h"
#include "ui/CPrintJobBase.h"
#include "ui/CalculatorDialog.h"
#include "ui/PrintDC.h"
#include "ui/PrintHost.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The change counter of other settings: page settings and passwords.
constexpr int kSettingsChange = 8;

// The framework's page loop, drawing the view's pages.
class ReportPrintJob : public CPrintJobBase {
public:
    // The job keeps no print state of its own; each stage is handed back to the commands object.
    // Preparation also passes the job itself, because OnPreparePrinting has to call
    // DoPreparePrinting on it once the page count is known.
    explicit ReportPrintJob(ReportPrintCommands& commands) : m_commands(commands) {}
    bool OnPreparePrinting(CPrintInfo& info) override { return m_commands.OnPreparePrinting(info, *this); }
    void OnBeginPrinting(PrintDC& dc, CPrintInfo& info) override { m_commands.OnBeginPrinting(dc, info); }
    void PrintPage(PrintDC& dc, CPrintInfo& info) override { m_commands.OnPrint(dc, info); }
    void OnEndPrinting(PrintDC& dc, CPrintInfo& info) override { m_commands.OnEndPrinting(dc, info); }

private:
    // Not owned. The job is a local of ReportPrintCommands::Print, so the commands object outlives
    // it.
    ReportPrintCommands& m_commands;
};

using Band = std::pair<int, int>;  // first and end (exclusive) index

// A band whose end lies before its start, such as {3, 2}, counts as empty too.
bool Empty(const Band& b)
{
    return b.second <= b.first;
}

} // namespace

ReportPrintCommands::ReportPrintCommands(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor)
    : m_view(view), m_doc(doc), m_cursor(cursor)
{
    // Shared by the three print commands and page setup. Their handlers test for an empty grid
    // again, so a command that arrives by another way does nothing.
    const auto hasCells = [this](fw::CmdUI& ui) { ui.Enable(!m_view.IsEmptyGrid()); };
    MapCommand(fw::ID_FILE_PRINT, [this] { Print(fw::ID_FILE_PRINT); });
    MapCommand(fw::ID_FILE_PRINT_DIRECT, [this] { Print(fw::ID_FILE_PRINT_DIRECT); });
    MapCommand(fw::ID_FILE_PRINT_PREVIEW, [this] { Print(fw::ID_FILE_PRINT_PREVIEW); });
    MapCommand(fw::ID_FILE_PAGE_SETUP, [this] { OnPageSetup(); });
    for (int id : {int(fw::ID_FILE_PRINT), int(fw::ID_FILE_PRINT_DIRECT), int(fw::ID_FILE_PRINT_PREVIEW),
                   int(fw::ID_FILE_PAGE_SETUP)}) {
        MapUpdate(id, hasCells);
    }
    MapCommand(ID_CALCULATOR, [this] { OnCalculator(); });
    // The calculator can be opened even on an empty grid; OnCalculator then shows it without
    // writing a result into a cell.
    MapUpdate(ID_CALCULATOR, [](fw::CmdUI& ui) { ui.Enable(true); });
}

void ReportPrintCommands::Print(int commandId)
{
    // The format bar stays hidden for as long as the preview shows.
    QWidget* bar = m_view.Frame() ? m_view.Frame()->FormatBar() : nullptr;
    // Only a bar that is visible now is hidden and later shown, so a bar that was already hidden
    // stays hidden after the preview.
    const bool hideBar = commandId == fw::ID_FILE_PRINT_PREVIEW && bar && bar->isVisible();
    if (hideBar) {
        bar->hide();
    }
    ReportPrintJob job(*this);
    job.Print(commandId);
    if (hideBar) {
        bar->show();
    }
}

// Returning false stops the job. The printer is set up for the report's paper first, then the
// pages are counted, and the dialog comes last because it needs the highest page number.
bool ReportPrintCommands::OnPreparePrinting(CPrintInfo& info, CPrintJobBase& job)
{
    CLxbbDoc* doc = &m_doc;
    if (m_view.IsEmptyGrid()) {
        return false;
    }
    const CLxbbData& g = doc->bbData;
    // bIsRowFirst holds two flags: bit 0 is the page order and bit 1 is landscape. A value of 3
    // gives 3 / 2 = 1, so landscape, with rows first.
    const bool landscape = g.bIsRowFirst / 2 != 0;
    QSize paper = g.sizePaper;
    if (landscape) {
        // The document stores the paper as it is printed, so a landscape sheet is kept as 2970 by
        // 2100. The printer gets the upright size, 2100 by 2970, along with the landscape flag.
        paper.transpose();
    }
    int page[10] = {paper.width(),
                    paper.height(),
                    0,
                    0,
                    std::max(0, g.rectBound.left),
                    std::max(0, g.rectBound.top),
                    std::max(0, g.rectBound.right),
                    std::max(0, g.rectBound.bottom),
                    landscape ? 1 : 0,
                    0};
    PrintHost* host = GetPrintHost();
    if (host == nullptr || !host->GetPrinterDC(page, nullptr)) {
        return false;
    }
    // Width is the number of pages side by side and height the number below one another. With 3 by
    // 2 the job has 6 pages, the last page column is 2 and the last page row is 1.
    const QSize pages = doc->CountPages(doc->PrintScale());
    if (pages.width() * pages.height() <= 0) {
        return false;
    }
    // A cancelled dialog leaves the previous job's counts as they were.
    const std::array<int, 6> saved{doc->nPageCols, doc->nPageRows, doc->nFirstPageCol,
                                   doc->nLastPageCol, doc->nFirstPageRow, doc->nLastPageRow};
    const int savedCount = m_pageCount;
    doc->nPageCols = pages.width();
    doc->nPageRows = pages.height();
    doc->nFirstPageCol = 0;
    doc->nFirstPageRow = 0;
    doc->nLastPageCol = pages.width() - 1;
    doc->nLastPageRow = pages.height() - 1;
    m_pageCount = pages.width() * pages.height();
    info.SetMaxPage(unsigned(m_pageCount));
    if (job.DoPreparePrinting(info)) {
        return true;
    }
    // The order here must match the order in which the saved array was filled.
    doc->nPageCols = saved[0];
    doc->nPageRows = saved[1];
    doc->nFirstPageCol = saved[2];
    doc->nLastPageCol = saved[3];
    doc->nFirstPageRow = saved[4];
    doc->nLastPageRow = saved[5];
    m_pageCount = savedCount;
    return false;
}

void ReportPrintCommands::OnBeginPrinting(PrintDC& dc, CPrintInfo& info)
{
    CLxbbDoc* doc = &m_doc;
    m_view.UpdateDeviceFactors();
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    // An inch is 254 tenths of a millimetre, so this is device pixels per tenth. At 600 dpi it is
    // about 2.36, and a width of 2100 becomes about 4960 pixels. A device that reports no
    // resolution falls back to the screen factor.
    doc->dPrintFactorX = dpiX > 0 ? dpiX / 254.0 : doc->dScreenFactorX;
    doc->dPrintFactorY = dpiY > 0 ? dpiY / 254.0 : doc->dScreenFactorY;
    m_printUnit = PrinterUnitsPerQuarterMm(dc.Device());
    (void)info;
}

void ReportPrintCommands::OnEndPrinting(PrintDC& dc, CPrintInfo& info)
{
    // The preview's format bar comes back when the preview closes (Print).
    (void)dc;
    (void)info;
}

// The result is in printer pixels, measured from where the printer's page starts. It returns false
// when the margins use up the paper or nothing is left after rounding down to pixels.
bool ReportPrintCommands::GetPrintableRect(PixRect& rect) const
{
    const CLxbbDoc* doc = &m_doc;
    rect = {};
    const CLxbbData& g = doc->bbData;
    const int left = std::max(0, g.rectBound.left);
    const int top = std::max(0, g.rectBound.top);
    const int right = std::max(0, g.rectBound.right);
    const int bottom = std::max(0, g.rectBound.bottom);
    const int dw = g.sizePaper.width() - left - right;
    const int dh = g.sizePaper.height() - top - bottom;
    if (dw <= 0 || dh <= 0) {
        return false;
    }
    const int w = int(dw * doc->dPrintFactorX);
    const int h = int(dh * doc->dPrintFactorY);
    // The printer's page starts at its unprintable edge, recorded when it
    // was set up for the report's paper.
    const PrintHost* host = GetPrintHost();
    const QPoint recorded = host ? host->PrinterOffsets() : QPoint();
    // At a factor of 1.0, a left margin of 100 and a recorded offset of 40 give 60. Without the
    // subtraction the unprintable edge would be added to the margin.
    const int dx = int((left - recorded.x()) * doc->dPrintFactorX);
    const int dy = int((top - recorded.y()) * doc->dPrintFactorY);
    rect = {dx, dy, dx + w, dy + h};
    return !rect.IsEmpty();
}

PixRect ReportPrintCommands::GetDrawArea(bool printing) const
{
    if (!printing) {
        return m_view.Geometry().GetDataRect();
    }
    PixRect printable;
    // The return value is not needed here, since a failure leaves the rectangle empty.
    GetPrintableRect(printable);
    return printable;
}

// Both ranges exclude their end and are cut to the grid, so equal bounds add nothing. OnPrint
// relies on this to measure one axis while passing 0 to 0 for the other.
QSize ReportPrintCommands::SumScaledExtent(int c0, int r0, int c1, int r1, bool printing) const
{
    const CLxbbDoc* doc = &m_doc;
    const CLxbbData& g = doc->bbData;
    const int scale = printing ? doc->PrintScale() : m_view.Geometry().Scale();
    const double fx = printing ? doc->dPrintFactorX : doc->dScreenFactorX;
    const double fy = printing ? doc->dPrintFactorY : doc->dScreenFactorY;
    int w = 0;
    int h = 0;
    // Each size is cut to whole pixels on its own, by the painter's own
    // rule: blocks start where the painter ends the cells before them.
    for (int c = std::max(0, c0); c < std::min(c1, int(g.nColNum)); ++c) {
        w += ReportGridPainter::ScaledExtent(g.arrColWidth.value(c), scale, fx);
    }
    for (int r = std::max(0, r0); r < std::min(r1, int(g.nRowNum)); ++r) {
        h += ReportGridPainter::ScaledExtent(g.arrRowHeight.value(r), scale, fy);
    }
    return {w, h};
}

QPoint ReportPrintCommands::GetCellOrigin(int col, int row, bool printing) const
{
    if (!printing) {
        return m_view.Geometry().GetCellScreenOrigin(col, row);
    }
    // On paper the origin is the distance from the grid's first cell. It includes neither the
    // margins nor the page's position.
    const QSize s = SumScaledExtent(0, 0, col, row, true);
    return {s.width(), s.height()};
}

QPoint ReportPrintCommands::PagePosition(int page) const
{
    const CLxbbDoc* doc = &m_doc;
    // The lower limit of 1 keeps the divisions below valid if the stored range is empty.
    const int nc = std::max(1, doc->nLastPageCol - doc->nFirstPageCol + 1);
    const int nr = std::max(1, doc->nLastPageRow - doc->nFirstPageRow + 1);
    const int p = std::max(0, page - 1);
    // With 3 page columns and 2 page rows starting at 0, page 5 gives p = 4. Rows first goes
    // across before down and yields column 1, row 1; otherwise it goes down first and yields
    // column 2, row 0.
    if (doc->bbData.bIsRowFirst & 1) {
        return {doc->nFirstPageCol + p % nc, doc->nFirstPageRow + p / nc};
    }
    return {doc->nFirstPageCol + p / nr, doc->nFirstPageRow + p % nr};
}

// Reads the page number, page count, printer factors and unit from members, so OnBeginPrinting
// must have run and m_pageNo must be set before the call.
ReportGridPainter ReportPrintCommands::PaperPainter(const PixRect& printable)
{
    CLxbbDoc* doc = &m_doc;
    ReportGridPainter::Geometry geo;
    geo.scale = doc->PrintScale();
    geo.factorX = doc->dPrintFactorX;
    geo.factorY = doc->dPrintFactorY;
    geo.client = printable;
    geo.drawArea = printable;
    geo.paper = true;
    geo.unit = m_printUnit;
    // Printed text has the size it has on the screen at 100 %.
    geo.textFactor =
        doc->dScreenFactorY > 0 ? doc->dPrintFactorY / doc->dScreenFactorY * doc->PrintScale() / 100.0 : 1.0;
    geo.pageNo = m_pageNo;
    geo.pageCount = m_pageCount;
    ReportGridPainter paper(doc, m_view.Fonts(), m_view.ScreenColours(), geo);
    paper.KeepShownTexts(&m_view.ShownTexts());
    // The origins depend on the scale and factors, so they are cached after the geometry is
    // complete. PrintBlock asks for them through CellOrigin.
    paper.CacheOrigins();
    return paper;
}

void ReportPrintCommands::PrintBlock(ReportGridPainter& paper, QPainter& p, const PixRect& printable, int c0, int c1, int r0,
                           int r1, int x, int y, bool closeRight, bool closeBottom)
{
    if (c1 <= c0 || r1 <= r0) {
        return;
    }
    const QPoint o = paper.CellOrigin(c0, r0);
    // The shift moves the block's first cell to x, y. If that cell lies at 500 in the grid and
    // belongs at 120 on the page, the shift is -380, and a printable left edge of 60 becomes 440
    // in the block's coordinates.
    const QPoint viewport(x - o.x(), y - o.y());
    // The block sees the printable rectangle from its own origin.
    ReportGridPainter::Geometry& geo = paper.Geom();
    geo.drawArea = {printable.left - viewport.x(), printable.top - viewport.y(), printable.right - viewport.x(),
                    printable.bottom - viewport.y()};
    // Saving and restoring keeps the shift of one block from adding to the next.
    p.save();
    p.translate(viewport);
    PrintCellBlock(paper, c0, r0, c1, r1, p, closeRight, closeBottom);
    p.restore();
}

void ReportPrintCommands::PrintCellBlock(ReportGridPainter& paper, int c0, int r0, int c1, int r1, QPainter& p, bool closeRight,
                               bool closeBottom)
{
    ReportGridPainter::Geometry& geo = paper.Geom();
    // The last column is c1 - 1 because the end is exclusive, and -1 means no closing column. Both
    // values are set on every call, since the painter is shared and would otherwise keep those of
    // the previous block.
    geo.closeCol = closeRight ? c1 - 1 : -1;
    geo.closeRow = closeBottom ? r1 - 1 : -1;
    paper.PrintCellBlock(p, c0, r0, c1, r1);
}

void ReportPrintCommands::OnPrint(PrintDC& dc, CPrintInfo& info)
{
    CLxbbDoc* doc = &m_doc;
    PixRect P;
    PageCells body;
    if (!GetPrintableRect(P) || !doc->GetBodyRange(body)) {
        return;
    }
    const CLxbbData& g = doc->bbData;
    // Must be set before PaperPainter, which copies it into the geometry.
    m_pageNo = int(info.m_nCurPage);
    const QPoint pos = PagePosition(m_pageNo);
    const PageCells cells = doc->GetPageRange(pos.x(), pos.y());
    const GridRect f = doc->PrintFixedRegion();

    ReportGridPainter paper = PaperPainter(P);
    const auto width = [this](const Band& b) { return SumScaledExtent(b.first, 0, b.second, 0, true).width(); };
    const auto height = [this](const Band& b) { return SumScaledExtent(0, b.first, 0, b.second, true).height(); };

    QPainter& p = dc.Painter();
    // The fixed region holds counts, not indices. With 10 columns and 2 fixed on the right, the
    // last band is {8, 10}.
    const std::array<Band, 3> cols{Band{0, f.left}, Band{cells.c0, cells.c1}, Band{g.nColNum - f.right, g.nColNum}};
    const std::array<Band, 3> rows{Band{0, f.top}, Band{cells.r0, cells.r1}, Band{g.nRowNum - f.bottom, g.nRowNum}};
    // The block that ends the table closes it: the last band, or the body when no fixed band
    // follows.
    const auto closes = [](const std::array<Band, 3>& bands, int i) { return i == 2 || (i == 1 && Empty(bands[2])); };
    // The three blocks of a band at x (y) along the other axis's bands from y (x).
    const auto origins = [](int start, const std::array<Band, 3>& bands, auto extent) {
        // Starting at 60 with extents of 100 and 500, the bands begin at 60, 160 and 660. An empty
        // band has no extent, so the next one takes its place.
        std::array<int, 3> o{};
        o[0] = start;
        o[1] = o[0] + extent(bands[0]);
        o[2] = o[1] + extent(bands[1]);
        return o;
    };

    // Every body row becomes a strip of its own, with the head rows above and the tail rows below.
    // This mode is tested first and wins if both flags are set.
    if (doc->bPrintByRows) {
        const std::array<int, 3> xs = origins(P.left, cols, width);
        const int fixedHeight = height(rows[0]) + height(rows[2]);
        for (int i = 0; i < 3; ++i) {
            // The offset restarts for each column band, so the three parts of a strip line up.
            int d = 0;
            for (int r = cells.r0; r < cells.r1; ++r) {
                const std::array<Band, 3> one{rows[0], Band{r, r + 1}, rows[2]};
                const std::array<int, 3> ys = origins(P.top + d, one, height);
                for (int j = 0; j < 3; ++j) {
                    PrintBlock(paper, p, P, cols[i].first, cols[i].second, one[j].first, one[j].second, xs[i], ys[j],
                               closes(cols, i), closes(one, j));
                }
                // With fixed rows of 40 and 20 and body rows of 30, the strips start 90 apart.
                d += height(Band{r, r + 1}) + fixedHeight;
            }
        }
        return;
    }
    // The same scheme turned sideways: each body column is set between the fixed left and right
    // columns, and the strips run across the page.
    if (doc->bPrintByColumns) {
        const std::array<int, 3> ys = origins(P.top, rows, height);
        const int fixedWidth = width(cols[0]) + width(cols[2]);
        for (int j = 0; j < 3; ++j) {
            int d = 0;
            for (int c = cells.c0; c < cells.c1; ++c) {
                const std::array<Band, 3> one{cols[0], Band{c, c + 1}, cols[2]};
                const std::array<int, 3> xs = origins(P.left + d, one, width);
                for (int i = 0; i < 3; ++i) {
                    PrintBlock(paper, p, P, one[i].first, one[i].second, rows[j].first, rows[j].second, xs[i], ys[j],
                               closes(one, i), closes(rows, j));
                }
                d += width(Band{c, c + 1}) + fixedWidth;
            }
        }
        return;
    }
    // The ordinary page is a grid of up to nine blocks; PrintBlock skips those with an empty band.
    const std::array<int, 3> xs = origins(P.left, cols, width);
    const std::array<int, 3> ys = origins(P.top, rows, height);
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            PrintBlock(paper, p, P, cols[i].first, cols[i].second, rows[j].first, rows[j].second, xs[i], ys[j],
                       closes(cols, i), closes(rows, j));
        }
    }
}

void ReportPrintCommands::OnPageSetup()
{
    CLxbbDoc* doc = &m_doc;
    if (m_view.IsEmptyGrid()) {
        return;
    }
    CLxbbData& g = doc->bbData;
    const bool landscape = g.bIsRowFirst / 2 != 0;
    ReportPageSetupDialog dialog(&m_view);
    dialog.bRowFirst = g.bIsRowFirst & 1;
    dialog.bColumnFirst = dialog.bRowFirst ? 0 : 1;
    dialog.bLandscape = landscape ? 1 : 0;
    dialog.bPortrait = landscape ? 0 : 1;
    dialog.arrColBreak = g.arrColBreak;
    dialog.arrRowBreak = g.arrRowBreak;
    dialog.rectBound = g.rectBound;
    dialog.rectStatic = g.rectStatic;
    // The dialog works with the upright sheet, so a landscape size is swapped on the way in.
    dialog.sizePaper = landscape ? g.sizePaper.transposed() : g.sizePaper;
    dialog.nLpFact = g.nLpFact;
    dialog.nRowNum = g.nRowNum;
    dialog.nColNum = g.nColNum;
    dialog.arrRowHeight = g.arrRowHeight;
    dialog.arrColWidth = g.arrColWidth;
    if (dialog.DoModal() != fw::IDOK) {
        return;
    }
    g.bIsRowFirst = (dialog.bRowFirst ? 1 : 0) + 2 * (dialog.bLandscape ? 1 : 0);
    g.arrColBreak = dialog.arrColBreak;
    g.arrRowBreak = dialog.arrRowBreak;
    g.rectBound = dialog.rectBound;
    g.rectStatic = dialog.rectStatic;
    // The swap follows the orientation chosen in the dialog, not the one it was opened with.
    g.sizePaper = dialog.bLandscape ? dialog.sizePaper.transposed() : dialog.sizePaper;
    g.nLpFact = dialog.nLpFact;
    g.nRowNum = dialog.nRowNum;
    g.nColNum = dialog.nColNum;
    // Accepting the dialog counts as a change even if the values are the same as before.
    doc->arrChangeCount[kSettingsChange] += 1;
    m_view.RefreshAllPanes(false);
}

void ReportPrintCommands::OnCalculator()
{
    CLxbbDoc* doc = &m_doc;
    m_view.setFocus();
    CLxbbData& g = doc->bbData;
    // The current cell is read right after this, so the selection is first brought within the
    // grid.
    GridSelection::ClampSelection(g);
    const bool editable = !m_view.IsEmptyGrid() && !doc->bReadOnly && g.IsCell(g.nCurCol, g.nCurRow);
    CalculatorDialog dialog(editable, GridSelection::BuildSelectionSumExpression(g, doc->nEditState), &m_view);
    if (dialog.DoModal() != fw::IDOK || !editable) {
        return;
    }
    const int col = g.nCurCol;
    const int row = g.nCurRow;
    CReportUndoRecord record;
    record.nKind = CReportUndoRecord::kCellTyping;
    // The old text has to be recorded before SetCellPart replaces it, or undo would have nothing
    // to return to.
    record.sText = g.arrCellText.value(g.CellIndex(col, row));
    doc->PushUndoRecord(record, true, true, true);
    CellText::SetCellPart(g, doc->nEditState, col, row, dialog.GetResult());
    m_view.MoveCurrentCell(col, row, 1);
    if (ReportCommandTargets* targets = m_view.Commands()) {
        targets->keys.ClearTyping();
    }
}
