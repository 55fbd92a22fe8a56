#pragma once
// The base application object: start-up and exit, the installation settings
// database, the product identity and version texts, the module list, and
// the operations that walk the module list in tab order.
#include "platform/fw/App.h"

#include <QList>
#include <QString>
#include <QStringList>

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

    virtual void GetSystemRights(QStringList& codes, QStringList& names);
    virtual void GetModulePrintDefaults(int formFlag, const QString& fieldMode, CPrintSettings& settings);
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

    // Start-up steps that stand on their own.
    // The text the updater is started with.
    QString UpdaterParameters() const;
    QString UpdaterPath() const;
    bool StartUpdater();
    // The file the command line asked to open ("" for a plain start).
    const QString& CommandLineFile() const { return m_commandLineFile; }

protected:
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
// A document window is active in the main frame.
bool IsMdiChildActive();
bool IsTemplateBoxVisible();
void ShowTemplateBox(bool show);
