/*
 * Carries a print job from command to finished document. Print settles the mode, the printer and
 * the output file, then RunPages starts the document and loops over the pages, calling the virtual
 * hooks around and within the loop. CPrintInfo takes the page range, the printer and the current
 * page from step to step. With a PrintRun the document outlives the call, so that later jobs can
 * add pages to it. The paper size is read from and written to row 0 of a stored layout.
 */
#include "ui/CPrintJobBase.h"

#include "core/CFileTool.h"
#include "core/DbTransaction.h"
#include "core/NumberFormat.h"
#include "core/ParamRec.h"
#include "platform/GbkText.h"
#include "platform/PrinterBackend.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "ui/PrintDC.h"
#include "ui/PrintDialogs.h"
#include "ui/PrintHost.h"
#include "ui/PrintRun.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPrinter>

#include <climits>
#include <functional>
#include <memory>
#include <utility>

CPrintJobBase::CPrintJobBase() = default;

CPrintJobBase::~CPrintJobBase() = default;

void CPrintJobBase::Print(int commandId, PrintRun* run)
{
    // Cleared first, so that every early return below reports a job that did not print.
    m_bPrinted = false;
    CPrintInfo info;
    info.m_bDirect = commandId == fw::ID_FILE_PRINT_DIRECT;
    info.m_bPreview = commandId == fw::ID_FILE_PRINT_PREVIEW;
    if (info.m_bPreview) {
        // A preview takes no part in a run: it neither adds pages nor stops it.
        run = nullptr;
    }
    // Once one print of the run has failed or been cancelled, the later ones do nothing.
    if (run && run->Stopped()) {
        return;
    }
    if (run && run->Document()) {
        // A later print of the run: its pages follow those of the document
        // the first one opened, and nothing is asked.
        info.m_bDirect = true;
        // The direct flag makes DoPreparePrinting skip the dialog. RunPages gets false so that the
        // document stays open for the next print.
        if (OnPreparePrinting(info) && info.m_pPrinter) {
            m_bPrinted = RunPages(*run->Document(), info, false);
        }
        if (!m_bPrinted) {
            run->Stop();
        }
        return;
    }
    if (!OnPreparePrinting(info) || !info.m_pPrinter) {
        if (run) {
            run->Stop();
        }
        return;
    }
    QPrinter* printer = info.m_pPrinter;

    // Printing to a file changes the printer for this run only.
    std::function<void()> restore = [printer, file = printer->outputFileName(), format = printer->outputFormat(),
                                     docName = printer->docName()] {
        printer->setOutputFormat(format);
        printer->setOutputFileName(file);
        printer->setDocName(docName);
    };
    // Puts the printer back on whichever return is taken. It refers to the function by reference,
    // so emptying that function, as the run branch does, turns the clean-up off.
    struct Restore {
        std::function<void()>& restore;
        ~Restore()
        {
            if (restore) {
                restore();
            }
        }
    } restoreAtEnd{restore};

    PrintHost* host = GetPrintHost();
    const QString title = host ? host->DocumentTitle() : QString();
    // A machine without a printer prints into a file, whichever way the run began.
    if (!info.m_bPreview && PrintsOnlyToFile(*printer) && printer->outputFileName().isEmpty()) {
        info.m_bPrintToFile = true;
    }
    if (info.m_bPrintToFile && !info.m_bPreview) {
        // The print dialog's file field asked already (and confirmed an
        // overwrite); only a run that chose no file there asks for one.
        QString path = info.m_strOutputFile;
        if (path.isEmpty()) {
            path = ProposedPrintFile(title);
            if (!AskPrintFile(path)) {
                if (run) {
                    run->Stop();
                }
                return;
            }
        }
        SetLastPrintFolder(QFileInfo(path).absolutePath());
        info.m_strOutputFile = path;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
    }

    printer->setDocName(GbkLeft(title, 31));

    if (info.m_bPreview) {
        // The range and the continue flag are set anew on each call, since a job may have cleared
        // the flag in an earlier pass. The callback holds info by reference and must not be kept
        // beyond this call.
        RunPrintPreview(*printer, [this, &info](QPrinter* previewPrinter) {
            info.m_nFromPage = info.m_nMinPage;
            info.m_nToPage = info.m_nMaxPage;
            info.m_bContinuePrinting = true;
            RunDocument(previewPrinter, info);
        });
        return;
    }
    if (run) {
        // The document stays open for the run's later prints; the run ends
        // it and puts the printer back.
        auto document = std::make_unique<PrintDC>(printer, true);
        // The reference is taken before the move, which empties the pointer but leaves the PrintDC
        // where it is.
        PrintDC& dc = *document;
        // The exchange leaves restore empty, so restoreAtEnd does nothing on return and the
        // printer keeps its settings for the run's later prints.
        run->Adopt(std::move(document), std::exchange(restore, {}));
        m_bPrinted = RunPages(dc, info, false);
        if (!m_bPrinted) {
            run->Stop();
        }
        return;
    }
    m_bPrinted = RunDocument(printer, info);
}

bool CPrintJobBase::RunDocument(QPrinter* printer, CPrintInfo& info)
{
    PrintDC dc(printer, true);
    return RunPages(dc, info, true);
}

bool CPrintJobBase::RunPages(PrintDC& dc, CPrintInfo& info, bool wholeDocument)
{
    PrintHost* host = GetPrintHost();
    // Runs before the page range is read, so a job can still set the range here. OnEndPrinting is
    // its counterpart and follows on every path, a failed start included.
    OnBeginPrinting(dc, info);
    if (host) {
        // processEvents in the page loop lets user input through, so the main window is disabled
        // until the pages are done.
        host->EnableMainWindow(false);
    }
    if (!dc.IsDrawing() && !dc.StartDoc()) {
        if (host) {
            host->EnableMainWindow(true);
        }
        OnEndPrinting(dc, info);
        if (!info.m_bPreview) {
            fw::AfxMessageBox(QStringLiteral("无法启动打印作业。"));
        }
        return false;
    }

    const unsigned minPage = info.GetMinPage();
    const unsigned maxPage = info.GetMaxPage();
    // With pages 1 to 5 allowed, a choice of 2 to 9 becomes 2 to 5. std::clamp needs a minimum no
    // greater than the maximum, which DoPreparePrinting arranges.
    const unsigned first = std::clamp(info.GetFromPage(), minPage, maxPage);
    const unsigned last = std::clamp(info.GetToPage(), minPage, maxPage);
    // A range given backwards prints backwards: 5 to 2 gives step -1 and stop 1, so pages 5, 4, 3,
    // 2.
    const int step = last >= first ? 1 : -1;
    // 0xFFFF is the default maximum and serves as an open end; a job with such a range ends the
    // loop by clearing m_bContinuePrinting.
    const unsigned stop = last == 0xFFFF ? 0xFFFF : unsigned(int(last) + step);

    bool error = false;
    for (unsigned page = first; page != stop; page = unsigned(int(page) + step)) {
        info.m_nCurPage = page;
        // Called before StartPage so that a job can end the loop without starting an empty page.
        // Leaving this way is no error, and the pages so far count as printed.
        OnPrepareDC(dc, &info);
        if (!info.m_bContinuePrinting) {
            break;
        }
        info.m_rectDraw = QRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        if (!dc.StartPage()) {
            error = true;
            break;
        }
        // The second call for the same page, now that it is open, sets up the dc for drawing. An
        // override must therefore bear being called twice per page.
        OnPrepareDC(dc, &info);
        PrintPage(dc, info);
        if (!dc.EndPage()) {
            error = true;
            break;
        }
        // Between printed pages the application keeps answering its window
        // system; a preview draws its pages while its window opens.
        if (!info.m_bPreview) {
            QCoreApplication::processEvents();
        }
    }

    // An error gives up the whole document, including the earlier pages of a run. Without an error
    // a run's document stays open here.
    if (error) {
        dc.AbortDoc();
    } else if (wholeDocument) {
        dc.EndDoc();
    }
    if (host) {
        host->EnableMainWindow(true);
    }
    OnEndPrinting(dc, info);
    return !error;
}

bool CPrintJobBase::OnPreparePrinting(CPrintInfo& info)
{
    int page[10] = {m_nPaperWidth, m_nPaperLength, 0, 0, -1, -1, -1, -1, 0, 0};
    PrintHost* host = GetPrintHost();
    // The job's paper is handed to the host before any dialog; if the host refuses, the print ends
    // here.
    if (!host || !host->GetPrinterDC(page, nullptr)) {
        return false;
    }
    info.SetMinPage(1);
    info.SetMaxPage(1);
    return DoPreparePrinting(info);
}

bool CPrintJobBase::DoPreparePrinting(CPrintInfo& info)
{
    // A minimum of 3 with a maximum of 1 becomes 3 to 3.
    if (info.GetMinPage() > info.GetMaxPage()) {
        info.SetMaxPage(info.GetMinPage());
    }
    PrintHost* host = GetPrintHost();
    QPrinter* printer = host ? host->Printer() : nullptr;
    if (!printer) {
        return false;
    }
    // Set before the dialog, which may change the range; direct prints and previews keep all of
    // it.
    info.m_nFromPage = info.GetMinPage();
    info.m_nToPage = info.GetMaxPage();
    if (!info.m_bDirect && !info.m_bPreview) {
        if (!RunPrintDialog(*printer, info)) {
            return false;
        }
    }
    info.m_pPrinter = printer;
    return true;
}

void CPrintJobBase::OnPrepareDC(PrintDC& dc, CPrintInfo* info)
{
    (void)dc;
    (void)info;
}

void CPrintJobBase::OnBeginPrinting(PrintDC& dc, CPrintInfo& info)
{
    (void)dc;
    (void)info;
}

void CPrintJobBase::PrintPage(PrintDC& dc, CPrintInfo& info)
{
    (void)info;
    for (const CPrintItem& item : m_items) {
        DrawItem(dc, item);
    }
}

void CPrintJobBase::OnEndPrinting(PrintDC& dc, CPrintInfo& info)
{
    (void)dc;
    (void)info;
}

void CPrintJobBase::DrawItem(PrintDC& dc, const CPrintItem& item)
{
    const int horzSize = dc.GetDeviceCaps(HORZSIZE);
    const int vertSize = dc.GetDeviceCaps(VERTSIZE);
    // Pixels per 0.1 mm: 4800 pixels over 200 mm give 2.4, so x = 100 lands at pixel 240. A size
    // of 0 gives a factor of 0 instead of a division by zero.
    const double sx = horzSize > 0 ? dc.GetDeviceCaps(HORZRES) * 0.1 / horzSize : 0.0;
    const double sy = vertSize > 0 ? dc.GetDeviceCaps(VERTRES) * 0.1 / vertSize : 0.0;

    LOGFONT font;
    CFileTool::DefaultFont(font);
    // The height is in 1/100 inch, about 2.54 tenths of a millimetre: 14 at 2.4 pixels per tenth
    // gives 85 pixels.
    font.lfHeight = int(item.height * sy * 2.5394735772853);
    font.lfWeight = item.weight;
    font.lfItalic = quint8(item.italic);
    font.lfUnderline = quint8(item.underline);
    font.lfFaceName = GbkLeft(item.face, 31);

    const int x = int(item.x * sx);
    const int y = int(item.y * sy);
    const LOGFONT previous = dc.SelectFont(font);
    // Measured only after the font is selected, as the line height depends on it.
    const int h = dc.GetTextExtent(QStringLiteral("A")).height();

    QStringList lines;
    const int n = item.SplitText(lines);
    // Wrapped lines are centred on the place of a single line: y = 100, three lines of 20 start at
    // 80, 100 and 120.
    int top = y - ((n - 1) * h) / 2;
    for (const QString& line : lines) {
        dc.TextOut(x, top, line);
        top += h;
    }
    dc.SelectFont(previous);
}

void CPrintJobBase::LoadPaperSize(int layoutCode, CDaoDatabase* db)
{
    ParamRec row;
    if (ParamRec().Load(layoutCode, 0, row, db) != 1) {
        return;
    }
    // "%d%d": blanks, then up to two integers.
    static const QRegularExpression pair(QStringLiteral("^\\s*([+-]?\\d+)(?:\\s*([+-]?\\d+))?"));
    // The second number is optional: "2100 2970" sets both sides, while "2100" sets the width and
    // keeps the length.
    const QRegularExpressionMatch m = pair.match(row.CsVal);
    long long v = 0;
    if (m.hasMatch() && ScanInt(m.captured(1), v)) {
        m_nPaperWidth = int(std::clamp<long long>(v, INT_MIN, INT_MAX));
        if (m.hasCaptured(2) && ScanInt(m.captured(2), v)) {
            m_nPaperLength = int(std::clamp<long long>(v, INT_MIN, INT_MAX));
        }
    }
}

void CPrintJobBase::SavePaperSize(int layoutCode, CDaoDatabase* db) const
{
    ParamRec store;
    ParamRec row;
    row.Set(layoutCode, 0, QStringLiteral("纸张尺寸"), QStringLiteral("%1 %2").arg(m_nPaperWidth).arg(m_nPaperLength));
    if (!db) {
        return;
    }
    // Delete and insert belong to one transaction, so the paper row is not removed without its
    // replacement.
    DbTransaction transaction(db);
    store.Delete(layoutCode, 0, db);
    store.Insert(row, db);
    transaction.Commit();
}
