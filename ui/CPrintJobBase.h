#pragma once
// One print run on the application's printer without a document or view:
// prepare the printer for the job's paper, show the print dialog or print
// directly, then start the document, draw the pages and end it. The base
// job prints one page of positioned items; subclasses override the page
// range, the set-up and the drawing of a page.
#include "ui/CPrintInfo.h"
#include "ui/CPrintItem.h"

class CDaoDatabase;
class PrintDC;
class PrintRun;
class QPrinter;

class CPrintJobBase {
public:
    CPrintJobBase();
    virtual ~CPrintJobBase();
    CPrintJobBase(const CPrintJobBase&) = delete;
    CPrintJobBase& operator=(const CPrintJobBase&) = delete;

    // ID_FILE_PRINT through the print dialog, ID_FILE_PRINT_DIRECT on the
    // application's printer at once, ID_FILE_PRINT_PREVIEW in a preview window.
    // A print of a run (one command that prints several times over) adds its
    // pages to the run's document; only the run's first print asks.
    virtual void Print(int commandId, PrintRun* run = nullptr);
    virtual bool OnPreparePrinting(CPrintInfo& info);
    virtual bool DoPreparePrinting(CPrintInfo& info);
    virtual void OnPrepareDC(PrintDC& dc, CPrintInfo* info);
    virtual void OnBeginPrinting(PrintDC& dc, CPrintInfo& info);
    virtual void PrintPage(PrintDC& dc, CPrintInfo& info);
    virtual void OnEndPrinting(PrintDC& dc, CPrintInfo& info);

    // Draws one item at its place in its font, line under line.
    void DrawItem(PrintDC& dc, const CPrintItem& item);

    // The paper of a stored layout (row 0 of the layout code): "width length"
    // in 0.1 mm. A missing row keeps the job's paper.
    void LoadPaperSize(int layoutCode, CDaoDatabase* db);
    // Replaces the paper row of the layout.
    void SavePaperSize(int layoutCode, CDaoDatabase* db) const;

    int m_nPaperWidth = 2100;  // 0.1 mm
    int m_nPaperLength = 2970; // 0.1 mm
    CPrintItemArray m_items;
    // The last run of Print went to paper (or its file) whole: false after a
    // refused printer, a cancelled dialog or an error, and for a preview.
    bool m_bPrinted = false;

protected:
    // The document and its page loop on one printer; false after an error.
    bool RunDocument(QPrinter* printer, CPrintInfo& info);
    // The page loop into a document, started here unless it is already
    // open (a print run's); ended here with wholeDocument. False after an
    // error, which gives the document up.
    bool RunPages(PrintDC& dc, CPrintInfo& info, bool wholeDocument);
};
