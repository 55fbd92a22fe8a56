#pragma once
// The state of one print run: the page range the job allows and the one the
// user chose, the page being printed, its drawing rectangle, and the printer
// the run prints on.
#include <QRect>
#include <QString>

class QPrinter;

struct CPrintInfo {
    bool m_bDirect = false;           // printing without the print dialog
    bool m_bPreview = false;          // drawing the pages of a preview
    bool m_bContinuePrinting = true;  // cleared by a job to end the page loop
    unsigned m_nCurPage = 1;
    QRect m_rectDraw;                 // the current page in device pixels

    unsigned m_nMinPage = 1;
    unsigned m_nMaxPage = 0xFFFF;
    unsigned m_nFromPage = 1;         // as the print dialog leaves them
    unsigned m_nToPage = 0xFFFF;
    bool m_bPrintToFile = false;      // the dialog's print-to-file option
    QString m_strOutputFile;

    QPrinter* m_pPrinter = nullptr;   // the printer the run prints on; not owned

    void SetMinPage(unsigned page) { m_nMinPage = page; }
    void SetMaxPage(unsigned page) { m_nMaxPage = page; }
    unsigned GetMinPage() const { return m_nMinPage; }
    unsigned GetMaxPage() const { return m_nMaxPage; }
    unsigned GetFromPage() const { return m_nFromPage; }
    unsigned GetToPage() const { return m_nToPage; }
};
