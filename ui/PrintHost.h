#pragma once
// What printing needs of the application: its printer, prepared for a
// job's paper by the application's printer check, its main window, and the
// modules' default print settings of their forms.
// The application installs its host at start; without one nothing prints.
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class CDaoDatabase;
class CPrintSettings;
class QPrinter;

class PrintHost {
public:
    virtual ~PrintHost();

    // Prepares the application's printer for the page values (ten ints:
    // paper width and length as listed, two unused, margins left, top,
    // right, bottom or -1, orientation, unused) and returns them as the
    // printer's page metrics. False when the printer or paper is refused;
    // the host has shown its message.
    virtual bool GetPrinterDC(int pageValues[10], QPrinter* dc) = 0;

    // The application's printer as the last GetPrinterDC left it; none
    // when the application has no printer yet.
    virtual QPrinter* Printer() = 0;

    // The unprintable left and top offsets (0.1 mm) of the last GetPrinterDC.
    virtual QPoint PrinterOffsets() const = 0;

    // Lets every module set its defaults for a form's print settings.
    virtual void GetModulePrintDefaults(int formFlag, const QString& fieldMode, CPrintSettings& settings)
    {
        (void)formFlag;
        (void)fieldMode;
        (void)settings;
    }

    // The modules' print layouts of pre-printed forms: the lists get every
    // layout's code and name. For a layout code of a module (every layout
    // when the flag is set) that module replaces the layout's rows in the
    // database by its defaults; the code -1 only lists.
    virtual void GetDefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names,
                                      CDaoDatabase* db)
    {
        (void)flag;
        (void)layoutCode;
        (void)db;
        codes.clear();
        names.clear();
    }

    virtual QString MainWindowTitle() const { return QString(); }
    // The title of what is printed: the active document's, else the
    // main window's. Names the print job and the file it may print to.
    virtual QString DocumentTitle() const { return MainWindowTitle(); }
    virtual void EnableMainWindow(bool enable) { (void)enable; }
};

// The installed host (not owned); none until the application sets one.
PrintHost* GetPrintHost();
void SetPrintHost(PrintHost* host);
