#pragma once
// A printer that writes PDF files, standing in for the application's
// printer, and scripted answers to the print dialogs.
#include "ui/PrintHost.h"
#include "ui/PrintUi.h"

#include <QList>
#include <QPrinter>
#include <QStringList>

#include <array>
#include <memory>

namespace lxtest {

class PdfPrintHost : public PrintHost {
public:
    explicit PdfPrintHost(const QString& outputFile);
    ~PdfPrintHost() override;

    bool GetPrinterDC(int pageValues[10], QPrinter* dc) override;
    QPrinter* Printer() override { return m_hasPrinter ? &m_printer : nullptr; }
    QPoint PrinterOffsets() const override { return m_offsets; }
    QString MainWindowTitle() const override { return title; }
    void EnableMainWindow(bool enable) override { enableCalls.append(enable); }

    QString title = QStringLiteral("Quorel软件");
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

class ScriptedPrintUi : public PrintUi {
public:
    ScriptedPrintUi();
    ~ScriptedPrintUi() override;

    bool PrintDialog(QPrinter& printer, CPrintInfo& info) override;
    bool SaveFileDialog(PrintFileRequest& request) override;
    void Preview(QPrinter& printer, const std::function<void(QPrinter*)>& paint) override;
    void ErrorMessage(const QString& text) override { messages.append(text); }

    // Answers: Cancel when false; else OK with these pages (-1: as offered).
    bool printDialogOk = true;
    int fromPage = -1, toPage = -1;
    bool printToFile = false;
    QString fileAnswer;            // empty: Cancel
    QString previewFile;           // where a preview's pages are written

    int printDialogs = 0, previews = 0;
    unsigned offeredMin = 0, offeredMax = 0;
    QList<PrintFileRequest> fileRequests;
    QStringList messages;

private:
    PrintUi* m_previous;
};

} // namespace lxtest
