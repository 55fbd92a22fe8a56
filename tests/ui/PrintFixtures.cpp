/*
 * Replaces the program's printer and print dialogs during a test. Both classes put themselves in
 * place when built and put the previous object back when destroyed, so nested ones must go in
 * reverse order of building. The host turns page requests into settings of a PDF printer and
 * records them; the dialog side answers from fields the test sets and counts or records what it
 * was asked.
 */
#include "tests/ui/PrintFixtures.h"

#include "ui/CPrintInfo.h"

#include <QPageLayout>
#include <QPageSize>

namespace lxtest {

PdfPrintHost::PdfPrintHost(const QString& outputFile)
    : m_previous(GetPrintHost())
{
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setOutputFileName(outputFile);
    SetPrintHost(this);
}

PdfPrintHost::~PdfPrintHost()
{
    SetPrintHost(m_previous);
}

bool PdfPrintHost::GetPrinterDC(int page[10], QPrinter* dc)
{
    (void)dc;
    // Copied before anything else, because the same array carries the answer back and is
    // overwritten below. Refused requests are recorded too.
    std::array<int, 10> asked{};
    std::copy(page, page + 10, asked.begin());
    requests.append(asked);
    if (refuse || (page[0] == -1 && page[1] == -1)) {
        return false;
    }
    // Read now, since slot 8 brings the landscape flag in but takes the resolution out.
    const bool landscape = page[8] != 0;
    // Sizes come in tenths of a millimetre, so 2100 x 2970 becomes 210 x 297 mm. The size is given
    // upright; the orientation turns it.
    m_printer.setPageSize(QPageSize(QSizeF(page[0] / 10.0, page[1] / 10.0), QPageSize::Millimeter, QString(),
                                    QPageSize::ExactMatch));
    m_printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_printer.setFullPage(false);
    const double mm = unprintable / 10.0;
    m_printer.setPageMargins(QMarginsF(mm, mm, mm, mm), QPageLayout::Millimeter);
    m_hasPrinter = true;

    // The answer describes the turned sheet: 2100 x 2970 in landscape gives 2970 x 2100. With an
    // unprintable edge of 50 the printable area is 2870 x 2000.
    const int w = landscape ? page[1] : page[0];
    const int l = landscape ? page[0] : page[1];
    page[0] = w;
    page[1] = l;
    page[2] = w - 2 * unprintable;
    page[3] = l - 2 * unprintable;
    page[4] = page[5] = page[6] = page[7] = unprintable;
    page[8] = m_printer.resolution();
    page[9] = m_printer.resolution();
    m_offsets = QPoint(unprintable, unprintable);
    return true;
}

ScriptedPrintUi::ScriptedPrintUi()
    : m_previous(&GetPrintUi())
{
    SetPrintUi(this);
}

ScriptedPrintUi::~ScriptedPrintUi()
{
    SetPrintUi(m_previous);
}

bool ScriptedPrintUi::PrintDialog(QPrinter& printer, CPrintInfo& info)
{
    (void)printer;
    ++printDialogs;
    // Noted before the dialog can be refused, so a test sees the offered range after a cancel as
    // well.
    offeredMin = info.m_nMinPage;
    offeredMax = info.m_nMaxPage;
    if (!printDialogOk) {
        return false;
    }
    // A negative page number leaves the value the caller offered.
    if (fromPage >= 0) {
        info.m_nFromPage = unsigned(fromPage);
    }
    if (toPage >= 0) {
        info.m_nToPage = unsigned(toPage);
    }
    info.m_bPrintToFile = printToFile;
    return true;
}

bool ScriptedPrintUi::SaveFileDialog(PrintFileRequest& request)
{
    // Recorded before the path is filled in, so it shows the request as it was asked.
    fileRequests.append(request);
    if (fileAnswer.isEmpty()) {
        return false;
    }
    request.path = fileAnswer;
    return true;
}

void ScriptedPrintUi::Preview(QPrinter& printer, const std::function<void(QPrinter*)>& paint)
{
    ++previews;
    const QString saved = printer.outputFileName();
    // The preview is painted into its own file. The old name is put back so that a later print
    // still goes to its own output.
    printer.setOutputFileName(previewFile);
    paint(&printer);
    printer.setOutputFileName(saved);
}

} // namespace lxtest
