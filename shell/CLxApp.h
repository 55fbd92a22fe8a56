#pragma once
// The base application object: start-up and exit, the installation settings
// database, the product identity and version texts, the module list, and
// the operations that walk the module list in tab order.
#include "core/WindowPlaceStore.h"
#include "platform/fw/App.h"
#include "shell/COperEnv.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CCaculate;
class CDaoDatabase;
class CLxDataType;
class CLxTemplateBox;
class CPrintSettings;
class QDialog;

namespace fw {
class DocTemplate;
}

class CLxApp : public fw::App {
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
    // The code occurs in the logged-in operator's rights.
    bool HasRightCode(const QString& code) const;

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
    virtual void GetModulePrintDefaults(int formFlag, const QString& fieldMode, CPrintSettings& settings);
    // Copies the tables a new year file carries over, then every module's;
    // all or nothing: false (destination unchanged) when a copy fails.
    // Tables the source does not have are skipped.
    virtual bool CopyCarriedTables(CDaoDatabase* source, CDaoDatabase* destination);
    virtual void GetCopyableTableGroups(QList<int>& codes, QStringList& names, QStringList& tables);
    virtual void GetOperationNames(QList<int>& codes, QStringList& names);
    virtual bool ApproveAccountCode(const QString& first, const QString& second);
    virtual bool CanChangePeriod(int period, const QString& newStart, const QString& otherDate);
    virtual void ApplyPeriodChange(int period, const QString& newStart, const QString& otherDate);
    virtual int CallModuleFunction(CCaculate* calculator, QString name, QString arguments, QString* result, int* type);
    virtual void GetDefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names,
                                      CDaoDatabase* db);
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

    // The module list, in tab order; the descriptors live as long as the application.
    void AddDataType(CLxDataType* dataType, fw::DocTemplate* docTemplate);
    const QList<CLxDataType*>& DataTypes() const { return m_dataTypes; }

    int GetProductId() const { return m_productId; }
    const QString& GetVersion() const { return m_version; }          // "A4.6"
    const QString& GetFullVersion() const { return m_fullVersion; }  // "A4.6.48"
    const QString& GetDataFileExt() const { return m_dataFileExt; }
    const QString& GetFileDescription() const { return m_fileDescription; }
    const QString& GetInternalName() const { return m_internalName; }
    const QString& GetProductName() const { return m_productName; }
    int GetUpdaterNumber() const { return m_updaterNumber; }
    bool IsLogOn() const { return m_logOn; }
    int GetClientBackground() const { return m_clientBackground; }

    // The user's settings key "Software\VaReder\<internal name>\<version>".
    QString UserKeyPath() const;
    // The installation's key "Software\DuVoru\<product id>\<version>".
    QString EngineKeyPath() const;

    CDaoDatabase* GetSettingsDatabase() const;
    // Window positions remembered for the run; stored at exit.
    WindowPlaceStore& GetWindowPlaces() { return m_windowPlaces; }
    // The session: the open year file and the operator working in it.
    COperEnv& GetOperEnv() { return m_operEnv; }
    const COperEnv& GetOperEnv() const { return m_operEnv; }
    // The open year database of the session (none before one is open).
    CDaoDatabase* GetYearDatabase();

    // Width, height and dock side of the template box from the stored text
    // "%d %d %d" for a frame client area of frameWidth x frameHeight: a size
    // outside the middle two thirds of the frame becomes 250 x 150.
    static void TemplateBoxLayout(const QString& stored, int frameWidth, int frameHeight, int& width, int& height,
                                  int& dockSide);

    // Start-up steps that stand on their own.
    // The settings database beside the program (its path + ".PST"), or in the
    // user's data folder when the program's folder cannot be written.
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
    const QString& CommandLineFile() const { return m_commandLineFile; }

protected:
    // Where the engine's self-test makes its file: the temporary folder.
    virtual QString EngineTestFolder() const;
    // The operation log's start of work for the new session; the text names
    // the operator of the session replaced ("()" at start-up).
    virtual void BeginLogWork(const QString& previousOperatorText);
    // The automatic backup that runs at the end of every login.
    virtual void RunScheduledBackup();
    // Ends the process when a re-login can reopen no year file: the program
    // never runs without one.
    virtual void EndProcess(int exitCode);
    // Sizes and docks the template box as the settings database remembers it.
    void LayOutTemplateBox();

    int m_productId = 10;
    QString m_version;
    QString m_fullVersion;
    QString m_dataFileExt;
    QString m_fileDescription;
    QString m_internalName;
    QString m_productName;
    int m_updaterNumber = 3;
    bool m_logOn = true;
    int m_clientBackground = 0;
    int m_printerOffsetX = 0;
    int m_printerOffsetY = 0;

private:
    QList<CLxDataType*> m_dataTypes;
    std::unique_ptr<CDaoDatabase> m_settingsDb;
    WindowPlaceStore m_windowPlaces;
    COperEnv m_operEnv;
    QDialog* m_splash = nullptr;
    QString m_commandLineFile;
};

// The application object.
CLxApp* GetApp();
// The first descriptor with the module number; nullptr when none has it.
CLxDataType* FindDataType(int moduleNumber);
// The descriptor of the template box's selected tab; nullptr without one.
CLxDataType* GetCurrentDataType();
// The program file's full path.
QString GetExePath();
// The logged-in operator holds the module's right: the right number has two
// digits; the code is the last four characters of (module + 100) and it.
bool HasModuleRight(int moduleNumber, const QString& rightNumber);
bool HasRightCode(const QString& code);
CDaoDatabase* GetSettingsDatabase();
CDaoDatabase* GetYearDatabase();
// A document window is active in the main frame.
bool IsMdiChildActive();
bool IsTemplateBoxVisible();
void ShowTemplateBox(bool show);
