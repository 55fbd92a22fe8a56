#include "ui/PrintDialogs.h"

#include "platform/fw/ModalSeam.h"
#include "ui/CPrintInfo.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

QWidget* DialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return QApplication::activeWindow();
}

} // namespace

bool RunPrintDialog(QPrinter& printer, CPrintInfo& info)
{
    const QString fileBefore = printer.outputFileName();
    const QPrinter::OutputFormat formatBefore = printer.outputFormat();

    QPrintDialog dialog(&printer, DialogParent());
    dialog.setMinMax(int(info.m_nMinPage), int(info.m_nMaxPage));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, info.m_nMaxPage > info.m_nMinPage);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(int(info.m_nFromPage), int(info.m_nToPage));
    if (fw::RunModal(dialog) != fw::IDOK) {
        return false;
    }
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        info.m_nFromPage = unsigned(printer.fromPage());
        info.m_nToPage = unsigned(printer.toPage());
    } else {
        info.m_nFromPage = info.m_nMinPage;
        info.m_nToPage = info.m_nMaxPage;
    }
    const QString chosen = printer.outputFileName();
    info.m_bPrintToFile = !chosen.isEmpty() && chosen != fileBefore;
    info.m_strOutputFile = info.m_bPrintToFile ? chosen : QString();
    printer.setOutputFormat(formatBefore);
    printer.setOutputFileName(fileBefore);
    return true;
}

bool AskPrintFile(QString& path)
{
    fw::FileDialogRequest request;
    request.open = false;
    request.title = QStringLiteral("印出到文件");
    request.filter = QStringLiteral("打印机文件 (*.pdf)|*.pdf|所有文件 (*.*)|*.*||");
    request.defaultExt = QStringLiteral("pdf");
    request.fileName = path;
    request.flags = fw::OFN_HIDEREADONLY | fw::OFN_OVERWRITEPROMPT;
    if (!fw::FileDialog(request)) {
        return false;
    }
    path = request.fileName;
    return true;
}

void RunPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint)
{
    QPrintPreviewDialog dialog(&printer, DialogParent());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* previewPrinter) { paint(previewPrinter); });
    fw::RunModal(dialog);
}
