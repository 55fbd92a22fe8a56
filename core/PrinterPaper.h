#pragma once
// Prepares a printer for a paper of a given size in 0.1 mm: finds the printer's
// paper that matches within 1 mm or defines the system's own paper form,
// measures the page as the printer prints it, and refuses a paper or margins
// the printer cannot honour. Nothing here shows a message: a failure that the
// user must see hands back its text, and the caller shows it.
#include "platform/PrinterBackend.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QPrinter;

// The page values, in 0.1 mm unless named.
// On entry: 0 width, 1 length (both -1: list the papers), 4..7 left, top,
// right, bottom margins (-1: not set), 8 landscape flag.
// On return: 0, 1 physical page; 2, 3 printable area; 4, 5 unprintable left
// and top offsets; 6, 7 unprintable right and bottom margins; 8, 9 resolution
// in pixels per inch.
using PageValues = std::array<int, 10>;

// Per axis, in 0.001 mm: physical size, printable size, offset, far margin.
using AxisMeasures = std::array<int, 4>;

// The name of the paper form the system defines on a printer.
extern const QString kCustomPaperFormName; // "Quorel自定义纸"

// A text for the user; an error unless it is the paper list.
struct PrinterMessage {
    QString text;
    bool isError = true;
};

// The device mode of the printer set to the paper, or nothing; message holds
// the text to show, if any (the paper list for a width and length of -1).
std::optional<PrinterDeviceMode> CheckPrinterPage(const QString& printerName, PageValues& page, QPrinter* printer,
                                                  PrinterMessage& message);

// True when the printers could be listed; port is "" when none has the name.
bool GetPrinterPort(const QString& printerName, QString& port);

// The printer's papers as three parallel lists (sizes in 0.1 mm); their number.
int EnumPaperSizes(const QString& printerName, const QString& port, QStringList& names, QList<int>& codes,
                   QList<QSize>& sizes);

// The paper list as the text of a plain message; the number of papers.
int ListPaperSizes(const QString& printerName, const QString& port, QString& text);

// The code of the first paper within 1 mm of the size; when none matches, the
// system's paper form is defined and the list searched again.
bool FindPaperSize(const QString& printerName, const QString& port, int width, int length, int& code,
                   QString& message);

// Defines the system's paper form of the size on the printer.
bool AddCustomPaperForm(const QString& printerName, int width, int length, QString& message);

// Sets the paper and orientation (1 portrait, 2 landscape) into the mode,
// makes the device (on the caller's printer when given) and measures it into
// the page values.
bool ApplyPaperAndMeasure(const QString& printerName, int code, int width, int length, int orientation,
                          PrinterDeviceMode& mode, PageValues& page, QPrinter* printer);

void MeasurePage(const PrinterDeviceCaps& caps, AxisMeasures& x, AxisMeasures& y);
