#pragma once
// A printer that writes PDF files, standing in for the application's
// printer, and answers to the print dialogs.
#include "ui/PrintHost.h"
#include "platform/fw/ScriptedResponder.h"

#include <QList>
#include <QPrinter>
#include <QStringList>

#include <array>
#include <functional>

class QPrintPreviewWidget;

namespace lxtest {

class PdfPrintHost : public PrintHost {
public:
    explicit PdfPrintHost(const QString& outputFile);
    ~PdfPrintHost() override;

    bool GetPrinterDC(int pageValues[10], QPrinter* dc) override;
    QPrinter* Printer() override { return m_hasPrinter ? &m_printer : nullptr; }
    QPoint PrinterOffsets() const override { return m_offsets; }
    QString MainWindowTitle() const override { return title; }
    QString DocumentTitle() const override { return documentTitle.isEmpty() ? title : documentTitle; }
    void EnableMainWindow(bool enable) override { enableCalls.append(enable); }

    QString title = QStringLiteral("Quorel软件");
    QString documentTitle;         // "": the window title stands in
    int unprintable = 42;          // 0.1 mm on every side
    bool refuse = false;           // the application refuses the paper
    QList<std::array<int, 10>> requests;  // page values as asked
    QList<bool> enableCalls;

private:
    QPrinter m_printer{QPrinter::HighResolution};
    bool m_hasPrinter = false;
    QPoint m_offsets;
    PrintHost* m_previous;
};

// Answers the next print dialog: Cancel, or OK with a page range (from
// -1: all pages) and optionally a file to print to. The pages the dialog
// offered are kept in offeredMin and offeredMax when given.
struct PrintDialogAnswer {
    bool ok = true;
    int from = -1;
    int to = -1;
    QString file;
    int* offeredMin = nullptr;
    int* offeredMax = nullptr;
};
void ExpectPrintDialog(fw::ScriptedResponder& ui, const PrintDialogAnswer& answer);
// Answers the next print dialog as a user prints to a file: the file typed
// into the dialog's own file field (shown where no printer is), then Enter.
void ExpectPrintDialogTypedFile(fw::ScriptedResponder& ui, const QString& file);

// Answers the next preview window: check sees it with its pages drawn,
// then it is closed.
void ExpectPreview(fw::ScriptedResponder& ui, std::function<void(QPrintPreviewWidget&)> check);

} // namespace lxtest
