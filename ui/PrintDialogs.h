#pragma once
// The interactive steps of a print run: the print dialog, the choice of an
// output file and the preview window. They run through the program's modal
// seam, so tests answer them instead of a user.
#include <QString>

#include <functional>

class QPrinter;
struct CPrintInfo;

// The print dialog on the printer, starting from the info's page range. OK
// leaves the chosen range in the info and, when the user chose to print to
// a file, the print-to-file option and that file; the printer itself keeps
// printing where it printed before. False on Cancel.
bool RunPrintDialog(QPrinter& printer, CPrintInfo& info);

// The save dialog "印出到文件" for the file a run prints to; path proposes
// a name and returns the chosen file. False on Cancel.
bool AskPrintFile(QString& path);

// The preview window on the printer; paint draws the pages on the
// preview's printer whenever the window asks for them.
void RunPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint);

// The folder the last run printed to a file in; the home folder at first.
QString LastPrintFolder();
void SetLastPrintFolder(const QString& folder);
// The file a run printing to a file proposes: the document's title (what
// a file name cannot hold made "_") with ".pdf", in the last folder used.
QString ProposedPrintFile(const QString& documentTitle);
