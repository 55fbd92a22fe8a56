/*
 * Runs the interactive steps of printing as modal Qt dialogs and hands the answers back through
 * the caller's own objects. The print dialog starts from the page range in the CPrintInfo and
 * writes the chosen range and output file back there; the save dialog replaces the path in its
 * request. Callers get the interface from GetPrintUi, which falls back to one shared default while
 * no other is set.
 */
#include "ui/PrintUi.h"

#include "ui/CPrintInfo.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

PrintUi* g_ui = nullptr;

QWidget* DialogParent()
{
    return QApplication::activeWindow();
}

// "name (*.ext)|*.ext|...||" becomes Qt's ";;"-separated filter list.
QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList names;
    // Parts come in pairs, name then pattern, and only the name is kept because it already carries
    // the pattern in parentheses. "Text (*.txt)|*.txt||" splits into four parts: i = 0 gives the
    // name, i = 2 is empty and skipped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (!parts.at(i).isEmpty()) {
            names.append(parts.at(i));
        }
    }
    return names.join(QStringLiteral(";;"));
}

} // namespace

PrintUi::~PrintUi() = default;

bool PrintUi::PrintDialog(QPrinter& printer, CPrintInfo& info)
{
    QPrintDialog dialog(&printer, DialogParent());
    dialog.setMinMax(int(info.m_nMinPage), int(info.m_nMaxPage));
    printer.setFromTo(int(info.m_nFromPage), int(info.m_nToPage));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, info.m_nMaxPage > info.m_nMinPage);
    // Cancel leaves info untouched, though the printer already holds the range set above.
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // Without an explicit range the job covers everything from the minimum to the maximum page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        info.m_nFromPage = unsigned(printer.fromPage());
        info.m_nToPage = unsigned(printer.toPage());
    } else {
        info.m_nFromPage = info.m_nMinPage;
        info.m_nToPage = info.m_nMaxPage;
    }
    info.m_bPrintToFile = !printer.outputFileName().isEmpty();
    info.m_strOutputFile = printer.outputFileName();
    return true;
}

bool PrintUi::SaveFileDialog(PrintFileRequest& request)
{
    QFileDialog dialog(DialogParent(), request.caption, request.path, QtFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(request.defaultExt);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    request.path = dialog.selectedFiles().front();
    return true;
}

void PrintUi::Preview(QPrinter& printer, const std::function<void(QPrinter*)>& paint)
{
    QPrintPreviewDialog dialog(&printer, DialogParent());
    // paint is captured by reference, which holds because exec() returns only once the preview is
    // closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* p) { paint(p); });
    dialog.exec();
}

void PrintUi::ErrorMessage(const QString& text)
{
    QMessageBox::critical(DialogParent(), QApplication::applicationDisplayName(), text);
}

PrintUi& GetPrintUi()
{
    static PrintUi standard;
    return g_ui ? *g_ui : standard;
}

void SetPrintUi(PrintUi* ui)
{
    g_ui = ui;
}
