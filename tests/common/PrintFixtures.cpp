/*
 * Replaces the application's printer with one that writes PDF, and answers print dialogs from a
 * script. The host registers itself on construction; each request for a printer is recorded,
 * applied to the PDF printer and answered through the same array. The Expect functions hand the
 * responder a handler, which checks that the dialog is of the awaited kind before it acts on it.
 */
#include "tests/common/PrintFixtures.h"

#include "tests/common/UiTestHelpers.h"

#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>

namespace lxtest {

// The host in place is remembered before this one replaces it, and the destructor puts it back.
// Nested hosts must therefore end in the reverse order of their making.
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

// The array carries the request in and the answer out, lengths in 0.1 mm. In: paper width and
// length at 0 and 1, landscape at 8. Out: the turned paper at 0 and 1, the printable size at 2 and
// 3, the margins at 4 to 7, the resolution at 8 and 9. For 2100 x 2970 landscape with margins of
// 42, the answer starts 2970, 2100, 2886, 2016.
bool PdfPrintHost::GetPrinterDC(int page[10], QPrinter* dc)
{
    (void)dc;
    // Copied before the array is overwritten and before any refusal, so refused requests are
    // listed too.
    std::array<int, 10> asked{};
    std::copy(page, page + 10, asked.begin());
    requests.append(asked);
    if (refuse || (page[0] == -1 && page[1] == -1)) {
        return false;
    }
    // Read now, because the resolution takes this place in the array further down.
    const bool landscape = page[8] != 0;
    // The size goes in unturned, since the orientation set next does the turning. ExactMatch keeps
    // the millimetres asked for instead of snapping to a standard size close by.
    m_printer.setPageSize(QPageSize(QSizeF(page[0] / 10.0, page[1] / 10.0), QPageSize::Millimeter, QString(),
                                    QPageSize::ExactMatch));
    m_printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_printer.setFullPage(false);
    const double mm = unprintable / 10.0;
    m_printer.setPageMargins(QMarginsF(mm, mm, mm, mm), QPageLayout::Millimeter);
    // Printer() returns null until a request has got this far; a later refusal does not take the
    // printer away again.
    m_hasPrinter = true;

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

void ExpectPrintDialog(fw::ScriptedResponder& ui, const PrintDialogAnswer& answer)
{
    // The answer is captured by value because the handler runs after this function has returned.
    // The offeredMin and offeredMax pointers inside it must stay valid until then.
    ui.ExpectDialog(0, [answer](QDialog& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        if (!print) {
            ADD_FAILURE() << "not a print dialog: " << dialog.metaObject()->className();
            dialog.done(QDialog::Rejected);
            return;
        }
        // The offered pages are stored before the Cancel branch, so a cancelled dialog reports
        // them as well.
        if (answer.offeredMin) {
            *answer.offeredMin = print->minPage();
        }
        if (answer.offeredMax) {
            *answer.offeredMax = print->maxPage();
        }
        if (!answer.ok) {
            dialog.done(QDialog::Rejected);
            return;
        }
        QPrinter* printer = print->printer();
        if (answer.from >= 0) {
            printer->setPrintRange(QPrinter::PageRange);
            printer->setFromTo(answer.from, answer.to);
        }
        if (!answer.file.isEmpty()) {
            printer->setOutputFileName(answer.file);
        }
        // done() keeps the printer as set here; accept() would read the widgets back.
        dialog.done(QDialog::Accepted);
    });
}

void ExpectPrintDialogTypedFile(fw::ScriptedResponder& ui, const QString& file)
{
    ui.ExpectDialog(0, [file](QDialog& d) {
        ASSERT_TRUE(qobject_cast<QPrintDialog*>(&d)) << d.metaObject()->className();
        auto* field = d.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(field && field->isVisible());
        // Typing into the field, instead of setting the printer's file name, makes the dialog's
        // own handling of the field part of the test.
        uitest::TypeOver(field, file);
        uitest::PressEnter(field);
    });
}

void ExpectPreview(fw::ScriptedResponder& ui, std::function<void(QPrintPreviewWidget&)> check)
{
    ui.ExpectDialog(0, [check](QDialog& dialog) {
        auto* widget = dialog.findChild<QPrintPreviewWidget*>();
        if (!qobject_cast<QPrintPreviewDialog*>(&dialog) || !widget) {
            ADD_FAILURE() << "not a preview: " << dialog.metaObject()->className();
        } else {
            check(*widget);
        }
        // Closed on both paths, so a dialog of the wrong kind fails the test without staying open.
        dialog.done(QDialog::Rejected);
    });
}

} // namespace lxtest
