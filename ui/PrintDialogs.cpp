/*
 * Runs the print, save and preview dialogs and carries their results back to the caller.
 * RunPrintDialog and RunPrintPreview hold a FileProposal while their dialog is open, which
 * switches the process's working folder and puts it back afterwards. The folder they start from is
 * the one kept by SetLastPrintFolder, shared by the whole program.
 */
#include "ui/PrintDialogs.h"

#include "platform/fw/ModalSeam.h"
#include "platform/GbkText.h"
#include "ui/AskExportFile.h"
#include "ui/CPrintInfo.h"
#include "ui/PrintHost.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

QString g_lastFolder;

// While Qt's print dialog is open, the file it proposes to print to is the
// document's title in the last folder used: Qt builds it from the printer's
// document name and the working folder.
class FileProposal {
public:
    explicit FileProposal(QPrinter& printer)
        : m_saved(QDir::currentPath())
    {
        if (PrintHost* host = GetPrintHost()) {
            printer.setDocName(FileNameFromTitle(GbkLeft(host->DocumentTitle(), 31)));
        }
        // The old folder was saved in the initializer, before this change. The document name set
        // above stays on the printer; the destructor puts back the folder alone.
        QDir::setCurrent(LastPrintFolder());
    }
    ~FileProposal() { QDir::setCurrent(m_saved); }
    FileProposal(const FileProposal&) = delete;
    FileProposal& operator=(const FileProposal&) = delete;

private:
    QString m_saved;
};

QWidget* DialogParent()
{
    // An open modal dialog comes first so that the new one stacks above it; the result is null
    // when no window is active.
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

    // Declared before the dialog, so it is destroyed after it, on Cancel as well as on OK.
    const FileProposal proposal(printer);
    QPrintDialog dialog(&printer, DialogParent());
    dialog.setMinMax(int(info.m_nMinPage), int(info.m_nMaxPage));
    // A range can be chosen only if there is more than one page: 1 to 1 offers none, 1 to 5 does.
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
        // All pages, or a range without a first page, means the full span from minimum to maximum.
        info.m_nFromPage = info.m_nMinPage;
        info.m_nToPage = info.m_nMaxPage;
    }
    const QString chosen = printer.outputFileName();
    // A file counts as chosen only if it differs from the one set before. It has to be read before
    // the printer's own output is put back below.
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
    const FileProposal proposal(printer);
    QPrintPreviewDialog dialog(&printer, DialogParent());
    // Capturing paint by reference holds because the dialog, which owns the connection, ends
    // before this function returns.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* previewPrinter) { paint(previewPrinter); });
    fw::RunModal(dialog);
}

QString LastPrintFolder()
{
    // The folder is checked at each call and the stored one is not overwritten, so a folder that
    // is missing now is used again once it is back.
    return g_lastFolder.isEmpty() || !QFileInfo(g_lastFolder).isDir() ? QDir::homePath() : g_lastFolder;
}

void SetLastPrintFolder(const QString& folder)
{
    g_lastFolder = folder;
}

QString ProposedPrintFile(const QString& documentTitle)
{
    QString name = FileNameFromTitle(documentTitle);
    if (name.isEmpty()) {
        // An empty title would otherwise give a file named just ".pdf".
        name = QStringLiteral("打印");
    }
    return QDir(LastPrintFolder()).filePath(name + QStringLiteral(".pdf"));
}
