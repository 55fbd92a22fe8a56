#pragma once
// The base application object: start-up and exit, the installation settings
// database, the product identity and version texts, the module list, and
// the operations that walk the module list in tab order. It is the print
// host of the program: its printer serves every print run. Its state lives
// in parts it owns (the session, the module list, the printer, the product
// identity), so that this header stays light. Code that needs one part
// includes that part's header (shell/Session.h, shell/ModuleList.h,
// shell/ProductIdentity.h, shell/Installation.h, shell/MainFrameState.h,
// shell/CLxLog.h, ui/PrintHost.h) rather than this one.
#include "platform/fw/App.h"
#include "shell/Installation.h"
#include "shell/MainFrameState.h"
#include "shell/ModuleList.h"
#include "shell/ProductIdentity.h"
#include "shell/Session.h"
#include "ui/PrintHost.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class CCaculate;
class CDaoDatabase;
class CLxDataType;
class CLxLog;
class COperEnv;
class WindowPlaceStore;
struct PrinterDeviceMode;
class CLxTemplateBox;
class CPrintSettings;
class QDialog;
class QPrinter;

namespace fw {
class DocTemplate;
}

class CLxApp : public fw::App, public PrintHost {
public:
    CLxApp();
    ~CLxApp() override;

    bool InitInstance() override;
    int ExitInstance() override;

    // The login: chooses the year file and the operator (the given path, the
    // last session or, at a re-login, the open file only preselect them),
    // shows the login dialog, opens the chosen file into the session and
    // prepares it. False when the login was cancelled or the file refused at
    // start-up; a cancelled re-login reopens the previous file.
    virtual bool OpenDataFileSession(const QString& path);
    // The session's rights test (COperEnv).
    bool HasRightCode(const QString& code) const;
    // Forms may be exported to files (right "0012").
    bool CanExportDocuments() const;
    // One operation-log entry of an export (code 29).
    void LogDocumentExport(const QString& text);

    // The commands of the "文件" and "系统" menus and help that no module
    // handles. Each dialog is modal, built here without a parent window.
    // 43100: the data-file session again, for another file or operator.
    void OnLoginAgain();
    // 43105: the logged-in operator's own password.
    void OnSetPassword();
    // 57600 and 57601: a hidden template box is only shown; otherwise the
    // module of the selected tab opens a new or an existing document.
    void OnFileNew();
    void OnFileOpen();
    void OnCalculator();
    void OnDataCheck();
    // The printer the application prints on, chosen among those installed.
    void OnPrinterSetup();
    void OnSpecialPrint();
    void OnYearFileInfo();
    void OnNewYearFile();
    void OnYearEndTransfer();
    void OnBusinessMonth();
    void OnOperators();
    // Asks the modules in turn to show the operation log; the first that
    // answers non-zero ends the walk.
    void OnViewLog();
    void OnBackup();
    // A restore that ends with OK logs in again, so that the restored file
    // is opened afresh.
    void OnRestore();
    // The standard interface data into a folder the user chooses: the
    // description file (GetExportFileName, UTF-16 with the mark FF FE) with
    // every module's description, then each module's own files beside it.
    // The current directory is the same afterwards.
    void OnExportInterface();
    void OnSqlMaintenance();
    void OnCompactDataFile();
    void OnCompactLogFile();
    // The session's operator is the administrator.
    bool IsAdministrator() const;
    // Once an operation on the whole year file found another file at its
    // path and let the session's database go, every command of the main
    // window's menus, bars, keys and document windows, of the application
    // and of every module, refuses with the word to log in again; only
    // those that need no year file run (the login, the windows and bars, the
    // log, the printer, the calculator, help, the exit), and so do those of
    // dialogs they opened.
    bool RefusesCommand(fw::CmdTarget* target, int id) override;

    // The system tables of a new year file, then every module's tables; one
    // transaction: an engine error leaves the file as it was and propagates.
    virtual void CreateSystemTables(CDaoDatabase* db);
    // The first rows of a new year file, one transaction as above.
    virtual void InsertInitialRows(CDaoDatabase* db, int year);
    virtual void GetSystemRights(QStringList& codes, QStringList& names);
    // True when no module column holds the key. A number pointer selects a
    // numeric key; otherwise the text is the key.
    virtual bool CountKeyUses(CDaoDatabase* db, const QString& keyKind, const QString& text, const long* number);
    // Rewrites the key in every module column, all or nothing; engine errors propagate.
    virtual void RenameKeyEverywhere(CDaoDatabase* db, const QString& keyKind, const QString& oldText,
                                     const QString& newText, const long* oldNumber, const long* newNumber);
    void GetModulePrintDefaults(int formFlag, const QString& fieldMode, CPrintSettings& settings) override;
    // Copies the tables a new year file carries over, then every module's;
    // all or nothing: false (destination unchanged) when a copy fails.
    // Tables the source does not have are skipped.
    virtual bool CopyCarriedTables(CDaoDatabase* source, CDaoDatabase* destination);
    virtual void GetCopyableTableGroups(QList<int>& codes, QStringList& names, QStringList& tables);
    virtual void GetOperationNames(QList<int>& codes, QStringList& names);
    virtual bool ApproveAccountCode(const QString& first, const QString& second);
    // For the period command: asks the modules in turn and shows the reason
    // of the first one that refuses.
    virtual bool CanChangePeriod(int period, const QString& newStart, const QString& otherDate);
    virtual void ApplyPeriodChange(int period, const QString& newStart, const QString& otherDate);
    virtual int CallModuleFunction(CCaculate* calculator, QString name, QString arguments, QString* result, int* type);
    void GetDefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names,
                              CDaoDatabase* db) override;
    virtual void NotifyModules(int kind, const QString& text);
    virtual void SetIdentity();
    virtual void CreateDataTypes();
    virtual void OnTemplateBoxCreated(CLxTemplateBox* box);
    virtual QString GetExportFileName() const;
    virtual QString GetInterfaceDescription();
    virtual int GetVersionCode() const;
    virtual QString GetVersionText() const;
    virtual int GetBuildNumber() const;
    QString GetEditionLetter() const;

    // The application's printer: the system's default printer until another
    // is chosen, prepared by the printer check for each run's paper; the
    // check's messages are shown here. A machine without a printer refuses
    // every run with the message of a printer that does not answer.
    bool GetPrinterDC(int pageValues[10], QPrinter* dc) override;
    QPrinter* Printer() override;
    QPoint PrinterOffsets() const override;
    QString MainWindowTitle() const override;
    // The active window's document title, else the product's name.
    QString DocumentTitle() const override;
    void EnableMainWindow(bool enable) override;
    // The printer the application prints on ("" before one was found);
    // choosing another drops the paper set for the previous one.
    const QString& GetPrinterName() const;
    void SetPrinterName(const QString& name);
    // The printer set to the paper of the last successful GetPrinterDC
    // (platform/PrinterBackend.h).
    const std::optional<PrinterDeviceMode>& GetDeviceMode() const;

    // The module list, in tab order; the descriptors live as long as the application.
    void AddDataType(CLxDataType* dataType, fw::DocTemplate* docTemplate);
    const QList<CLxDataType*>& DataTypes() const;

    int GetProductId() const;
    const QString& GetVersion() const;          // "A4.6"
    const QString& GetFullVersion() const;      // "A4.6.48"
    const QString& GetDataFileExt() const;
    const QString& GetFileDescription() const;
    const QString& GetInternalName() const;
    const QString& GetProductName() const;
    // The other configurations whose year files this one takes as its own.
    const QStringList& GetTakesFilesOf() const;
    int GetUpdaterNumber() const;
    bool IsLogOn() const;
    // The flag alone; CLxLog::SetLogSwitch turns the log on and off.
    void SetLogOn(bool on);
    // The current work session of the operation log and its open log file.
    CLxLog& GetLog();
    CDaoDatabase& GetLogDatabase();
    int GetClientBackground() const;

    // The user's settings key "Software\VaReder\<internal name>\<version>".
    QString UserKeyPath() const;
    // The installation's key "Software\DuVoru\<product id>\<version>".
    QString EngineKeyPath() const override;
    // The product name of the running configuration, once its identity is set.
    QString AppName() const override;

    CDaoDatabase* GetSettingsDatabase() const;
    // Window positions remembered for the run; stored at exit.
    WindowPlaceStore& GetWindowPlaces();
    // The session: the open year file and the operator working in it.
    COperEnv& GetOperEnv();
    const COperEnv& GetOperEnv() const;
    // The open year database of the session (none before one is open).
    CDaoDatabase* GetYearDatabase();
    // Puts another open database in the session's place, for work on a file
    // without a login (tests, tools); nullptr gives the session's back.
    void SetYearDatabase(CDaoDatabase* db);

    // Start-up steps that stand on their own.
    // The settings database in the user's data folder (the program's file
    // name + ".PST"): the program writes nothing into its own folder.
    QString SettingsDatabasePath() const;
    bool OpenSettingsDatabase();
    // The database engine's self-test; the registry value "DaoJet" records it.
    bool CheckDaoEngine();
    // Selects the tab remembered in the settings database (tab 0 without one).
    void RestoreModuleTab();
    // The text the updater is started with.
    QString UpdaterParameters() const;
    QString UpdaterPath() const;
    bool StartUpdater();
    // The file the command line asked to open ("" for a plain start).
    const QString& CommandLineFile() const;

protected:
    // Maps the commands above with their enabling rules.
    void MapBaseCommands();
    // Where the engine's self-test makes its file: the temporary folder.
    virtual QString EngineTestFolder() const;
    // The automatic backup that runs at the end of every login, when it is due.
    virtual void RunScheduledBackup();
    // Ends the process when a re-login can reopen no year file (the program
    // never runs without one), after the exit routine has kept what it can.
    void EndProcess(int exitCode);
    // What a product application's SetIdentity sets.
    ProductIdentity& Identity();
    friend const ProductIdentity* CurrentProduct();

private:
    // The login's steps: the file and operator preselected, the dialog, the
    // chosen file opened for the chosen operator, the session prepared.
    enum class LoginMode { Relogin, CommandLine, LastSession };
    struct LoginChoice;
    bool PreselectLogin(const QString& path, LoginChoice& choice);
    bool AskLogin(LoginChoice& choice);
    // askAgain: set when the login is to be shown again, the file being held
    // by another program beyond the wait, or no longer the file the dialog
    // checked the password against (told; nothing is written into it).
    bool OpenChosenFile(const LoginChoice& choice, bool& askAgain);
    // Opens the file again, waiting while another user holds it alone; a
    // refusal is told with the engine's reason.
    bool ReopenWhenFree(CDaoDatabase* db, const QString& path, bool& askAgain);
    // False (askAgain set) when the year's log file is held by another
    // program: told, and nothing after the log was done.
    bool PrepareSession(const LoginChoice& choice, bool& askAgain);
    // The business periods made whole and the file stamped with this version.
    void StampYearFile(CDaoDatabase* db, int year);
    // The log brought in line with the session's year file, when the log
    // open is that file's (CLxLog::WriteOwedEntries); a log that cannot take
    // the entries now leaves them for the next time, untold.
    void SettleLog();

    struct Parts;
    std::unique_ptr<Parts> d;
};

// The application object.
CLxApp* GetApp();
