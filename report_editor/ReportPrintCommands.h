#pragma once
// The printing and preview of a report window: a page grid of body cells
// with the fixed rows and columns repeated on every page, the row-by-row and
// column-by-column print states, the page setup command and the calculator.
// Printing reads the report and never changes it. The report view routes
// these commands here.
#include "core/EdgeRect.h"
#include "platform/fw/CmdTarget.h"
#include "report_editor/ReportGridPainter.h"

#include <QPoint>
#include <QSize>

class CLxbbDoc;
class CLxbbView;
class CPrintJobBase;
class PrintDC;
class QPainter;
class ReportCursor;
struct CPrintInfo;

class ReportPrintCommands : public fw::CmdTarget {
public:
    ReportPrintCommands(CLxbbView& view, CLxbbDoc& doc, ReportCursor& cursor);

    // 57607 through the print dialog, 57608 at once, 57609 in a preview.
    void Print(int commandId);
    // Sets up the printer for the report's page and counts the pages; false
    // (nothing changed) when the printer refuses, nothing fits or the user
    // cancels.
    bool OnPreparePrinting(CPrintInfo& info, CPrintJobBase& job);
    void OnBeginPrinting(PrintDC& dc, CPrintInfo& info);
    void OnPrint(PrintDC& dc, CPrintInfo& info);
    void OnEndPrinting(PrintDC& dc, CPrintInfo& info);
    // The room inside the margins in printer pixels; false when there is none.
    bool GetPrintableRect(PixRect& rect) const;
    // The printable rectangle when printing, else the data area.
    PixRect GetDrawArea(bool printing) const;
    QSize SumScaledExtent(int c0, int r0, int c1, int r1, bool printing) const;
    QPoint GetCellOrigin(int col, int row, bool printing) const;
    // The page's painter: printer sizes, no selection, the page numbers.
    ReportGridPainter PaperPainter(const PixRect& printable);
    // Draws a block of cells with the page's painter, its origin at the
    // painter's origin, closing its right and bottom sides when told.
    static void PrintCellBlock(ReportGridPainter& paper, int c0, int r0, int c1, int r1, QPainter& p, bool closeRight,
                               bool closeBottom);
    // Page column (x) and page row (y) of page number page (from 1).
    QPoint PagePosition(int page) const;
    int PrintPageNumber() const { return m_pageNo; }
    int PrintPageCount() const { return m_pageCount; }
    void OnPageSetup();
    // F12: the calculator on the selection's sum; its result goes into the
    // current cell of an editable report as one undo step.
    void OnCalculator();

private:
    // One block of a page at (x, y) of the printable rectangle.
    static void PrintBlock(ReportGridPainter& paper, QPainter& p, const PixRect& printable, int c0, int c1, int r0,
                           int r1, int x, int y, bool closeRight, bool closeBottom);

    CLxbbView& m_view;
    CLxbbDoc& m_doc;
    [[maybe_unused]] ReportCursor& m_cursor;  // these commands read the selection the grid keeps
    int m_pageNo = 0;
    int m_pageCount = 0;
    // The printer's device unit of lines and text insets.
    int m_printUnit = 1;
};
