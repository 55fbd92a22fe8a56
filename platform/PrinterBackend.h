#pragma once
// What the system asks of the printers installed: their names, their papers,
// a paper form of its own size, and a device set to a paper and orientation
// measured as a printer driver reports it. The Qt backend answers from the
// printing system (QPrinterInfo); tests install their own backend.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;

// The Windows number of the user-defined paper size; the system's own paper
// form carries it too.
constexpr int kUserPaperCode = 256;

// One paper as a printer lists it: sizes in 0.1 mm, portrait.
struct PrinterPaper {
    QString name;
    int code = 0;
    int width = 0;
    int length = 0;
};

// A printer set to a paper: what a print job needs to set up its printer. The
// caller owns it.
struct PrinterDeviceMode {
    QString printerName;
    int paperCode = 0;
    int paperWidth = 0;   // 0.1 mm, as listed (portrait)
    int paperLength = 0;
    int orientation = 1;  // 1 portrait, 2 landscape
    QString paperName;
};

// The device's own measures of the page as printed, in device pixels unless named.
struct PrinterDeviceCaps {
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;      // unprintable left margin
    int offsetY = 0;      // unprintable top margin
    int printableWidthMm = 0;
    int printableHeightMm = 0;
    int dpiX = 0;
    int dpiY = 0;
};

class PrinterBackend {
public:
    virtual ~PrinterBackend();

    // False when the printers cannot be listed; a printer's port may be empty.
    virtual bool ListPrinters(QStringList& names, QStringList& ports) = 0;
    // The printer the system prints on unless told otherwise; "" when there
    // is none. Without a default of its own, the first printer listed.
    virtual QString DefaultPrinter();
    // Whether the printer answers.
    virtual bool HasPrinter(const QString& printer) = 0;
    // The printer's papers in its own order, with the forms added by AddForm.
    virtual QList<PrinterPaper> Papers(const QString& printer) = 0;
    // Defines a paper form on the printer, replacing a form of the same name;
    // false when the printer takes no paper of its own size.
    virtual bool AddForm(const QString& printer, const PrinterPaper& form) = 0;
    // Sets a device (the caller's printer when given, else a temporary one) to
    // the mode and measures it; false when no device can be made.
    virtual bool CreateDevice(const PrinterDeviceMode& mode, QPrinter* printer, PrinterDeviceCaps& caps) = 0;

    static PrinterBackend& Current();
    // Installs another backend (not owned); nullptr restores the Qt backend.
    static void Install(PrinterBackend* backend);
};

// The printers of the printing system (QPrinterInfo). A machine without any
// gets Qt's own PDF output as its one printer, so that previews and printing
// to a file work there too; paper needs a printer of the system.
class QtPrinterBackend : public PrinterBackend {
public:
    QtPrinterBackend();
    ~QtPrinterBackend() override;

    bool ListPrinters(QStringList& names, QStringList& ports) override;
    QString DefaultPrinter() override;
    bool HasPrinter(const QString& printer) override;
    QList<PrinterPaper> Papers(const QString& printer) override;
    bool AddForm(const QString& printer, const PrinterPaper& form) override;
    bool CreateDevice(const PrinterDeviceMode& mode, QPrinter* printer, PrinterDeviceCaps& caps) override;

protected:
    // What the printing system lists; "" when it names no default.
    virtual QStringList SystemPrinterNames() const;
    virtual QString SystemDefaultPrinter() const;

private:
    bool UsesPdfOutput(const QString& printer) const;

    QHash<QString, QList<PrinterPaper>> m_forms;
};

// The name the PDF output goes by where the system has no printer.
QString PdfOutputPrinterName();
// Whether the printer only writes PDF files: Qt's own output or a printer
// set to print into a file.
bool PrintsOnlyToFile(const QPrinter& printer);

// Sets a Qt printer to the printer, paper and orientation of the mode, with
// its margins at the device's unprintable margins; false for an unknown
// printer. The PDF output's name sets the printer to write PDF.
bool ApplyDeviceMode(QPrinter& printer, const PrinterDeviceMode& mode);

// The measures of a Qt printer as it stands.
PrinterDeviceCaps DeviceCapsOf(QPrinter& printer);
