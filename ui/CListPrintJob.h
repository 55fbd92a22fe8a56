#pragma once
// Prints a list as a ruled table: the title, the header lines, a caption
// row with the list's column captions, the body rows, and the footer lines
// with the page number and page count. Column widths follow the screen's
// proportions, stretched to the printable width. The settings come from the
// list's data file (code 9002 under the list's print key).
#include "platform/jet/CDaoDatabase.h"
#include "ui/CListPrintSettings.h"
#include "ui/CPrintJobBase.h"

#include <QList>
#include <QStringList>

class QAbstractItemModel;

class CListPrintJob : public CPrintJobBase {
public:
    CListPrintJob();
    ~CListPrintJob() override;

    // The list to print: its rows and column captions come from the model
    // (display texts, horizontal header), its column widths on screen and
    // formats (0 left, 1 right, 2 centre) from the list. Not owned.
    void SetList(const QAbstractItemModel* model, const QList<int>& screenWidths, const QList<int>& formats);

    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(PrintDC& dc, CPrintInfo& info) override;
    void PrintPage(PrintDC& dc, CPrintInfo& info) override;

    // "%0" becomes the page, "%1" the page count; "%" before any other
    // character is dropped and that character read as it stands (so "%%1"
    // is the page count), and a "%" at the end is dropped.
    static QString ExpandPageText(const QString& text, unsigned page, unsigned pages);

    // Body rows per page, as the preparation found them.
    int RowsPerPage() const { return m_rowsPerPage; }

    CListPrintSettings m_settings; // the caller sets the print key and the default title
    CDaoDatabase m_database;       // the list's data file, opened by the caller

private:
    const QAbstractItemModel* m_model = nullptr;
    QList<int> m_screenWidths;
    QList<int> m_formats;
    QList<int> m_columnWidths; // device pixels while printing
    QList<int> m_alignments;
    QStringList m_captions;
    QStringList m_headerLines;
    QStringList m_footerLines;
    int m_rowsPerPage = 1;
};
