#pragma once
// The interactive steps of printing: the print dialog, the choice of an
// output file, the preview window and the run's messages. All of them go
// through the installed PrintUi, so that tests answer them instead of a
// user; the default one shows Qt's dialogs.
#include <QString>

#include <functional>

class QPrinter;
struct CPrintInfo;

struct PrintFileRequest {
    QString caption;
    QString filter;      // "name (*.ext)|*.ext|...||" as the file dialogs take it
    QString defaultExt;
    QString path;        // in: the proposed name; out: the chosen file
};

class PrintUi {
public:
    virtual ~PrintUi();

    // The print dialog on the printer, starting from the info's page range;
    // OK leaves the chosen range and the print-to-file option in the info.
    virtual bool PrintDialog(QPrinter& printer, CPrintInfo& info);
    // A save-file dialog that confirms overwriting; false on Cancel.
    virtual bool SaveFileDialog(PrintFileRequest& request);
    // Shows the pages that paint draws on the preview's printer.
    virtual void Preview(QPrinter& printer, const std::function<void(QPrinter*)>& paint);
    // A message of the run with the error icon.
    virtual void ErrorMessage(const QString& text);
};

// The installed interface (not owned); the default one when none is set.
PrintUi& GetPrintUi();
void SetPrintUi(PrintUi* ui);
