#pragma once
// The module descriptor: each functional area of the program plugs into the
// shell through one of these. The application keeps them in its module list
// (the tab order) and calls one operation on each of them in list order.
#include "core/KeyHolder.h"
#include "core/TableDeclaration.h"
#include "core/UserMessage.h"
#include "shell/AppModuleList.h"
#include "platform/fw/Menu.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct BackupSession;
class CCaculate;
class CLxApp;
class CDaoDatabase;
class CPrintSettings;
class QWidget;
class VarSet;
struct ProductIdentity;

namespace fw {
class DocTemplate;
}

class CLxDataType {
public:
    CLxDataType();
    CLxDataType(const CLxDataType&) = delete;
    CLxDataType& operator=(const CLxDataType&) = delete;
    virtual ~CLxDataType();

    // Sets the module up; ends by running RegisterTemplates.
    virtual void Create();
    // A module sets its number, resource id and default tab label, registers
    // its primary template with AddDocTemplate exactly once, then calls this
    // base, which takes the label the user gave the tab.
    virtual void RegisterTemplates();
    // Makes the module's window in the template box; false fails the start-up.
    virtual bool CreateModuleWindow(QWidget* templateBox);
    virtual void RefreshModuleWindow();
    virtual void LoadModuleSettings();
    virtual void SaveModuleSettings();
    // Creates the module's missing tables and columns in a year file; what
    // the operator is to be told or asked on the way goes through the talk.
    virtual void UpgradeData(CDaoDatabase* db, const UserTalk& talk);
    // The tables the module keeps in a year file, each declared once: what
    // its UpgradeData brings a file to at every login, whatever the file
    // lacks of them. None by default.
    virtual QList<TableDeclaration> DeclaredTables() const;
    virtual void InitDefaults(CDaoDatabase* db, int year);
    // Two-digit right numbers with their names.
    virtual void GetRights(QStringList& codes, QStringList& names);
    // Full four-character right codes with their names.
    virtual void GetExtraRights(QStringList& codes, QStringList& names);
    // For a key kind ("OPR": operator numbers) or a voucher event, appends
    // the module's places holding such keys or rows.
    virtual void GetReferenceColumns(const QString& keyKind, KeyHolders& holders);
    virtual void GetDefaultPrintSettings(int formFlag, const QString& fieldMode, CPrintSettings& settings);
    virtual void CopyYearTables(CDaoDatabase* source, CDaoDatabase* destination);
    virtual void GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables);
    // Copies one table group; false when it failed or was refused (the
    // module may have told the operator why through the talk, and asks
    // there before it leaves something out). The caller holds a transaction
    // around it.
    virtual bool CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* destination, QWidget* progress,
                              const UserTalk& talk);
    // False refuses the change; the reason, for the caller to show, goes to
    // why when given.
    virtual bool CheckPeriodChange(int period, const QString& newStart, const QString& otherDate, UserMessage* why);
    virtual void ApplyPeriodChange(int period, const QString& newStart, const QString& otherDate);
    // 0: not the module's function; 1: evaluated, results set; other: failed.
    virtual int CallFormulaFunction(CCaculate* calculator, QString name, QString arguments, QString* result,
                                    int* type);
    // The cells of the report a formula refers to (a report file, or a
    // report of a year file), rows by columns; false when this module does
    // not read reports or the report cannot be read, what the operator is to
    // be told about it in *why. None by default.
    virtual bool ReadFormulaReport(const QString& reference, int& rows, int& columns, QStringList& cells,
                                   UserMessage* why);
    virtual void DefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names, CDaoDatabase* db);
    virtual QString GetInterfaceDescription();
    // The module's interface files into the current directory; they name
    // the program as the application hands it in. The names of the files
    // written, for the command to tell.
    virtual QStringList ExportInterfaceData(const ProductIdentity& product);
    virtual void RegisterVariables(VarSet& set);
    // The settings popup the template box shows as "设置(&S)"; none by default.
    virtual fw::MenuPtr GetModuleMenu();
    // Non-zero when the module showed the operation log itself.
    virtual int OpenOperationLog();
    virtual void OpenNew();
    // False where OpenNew could make nothing of what the module's window has
    // chosen (a form that takes no new document): 新建 is then grey.
    virtual bool CanOpenNew() const;
    virtual void Open();
    virtual void GetSharedOperationNames(QList<int>& codes, QStringList& names);
    virtual void GetOperationNames(QList<int>& codes, QStringList& names);
    virtual void OnAppNotify(int kind, const QString& text);

    // Puts the descriptor into the application's module list, then registers
    // the template with the framework.
    void AddDocTemplate(fw::DocTemplate* docTemplate);
    // Stores the tab label for this user; failures are ignored.
    void SaveTabLabel();

    // The program's module list the descriptor joined (AddDocTemplate),
    // which answers where keys of a kind are held and takes the broadcasts
    // to every module; nullptr before it joined one. Records that need their
    // codes' holders are handed it, and so is what tells the modules.
    AppModuleList* Modules() const { return m_modules; }
    // What a backup or an exchange file of the open session carries (the
    // program's and the session's identity, the settings, the tables of a
    // new file, the log), from the application the descriptor joined; none
    // before it joined one.
    std::optional<BackupSession> SessionBackup() const;
    // The modules' default print settings of the forms saved into the year
    // file, through the application the descriptor joined; before it joined
    // one, the settings' own defaults.
    void SavePrintDefaults(CDaoDatabase* db, const QList<int>& formFlags) const;
    // The modules' print layouts of pre-printed forms, through the
    // application the descriptor joined; before it joined one the lists
    // stay as they are.
    void GetPrintLayouts(int flag, int layoutCode, QList<int>& codes, QStringList& names,
                         CDaoDatabase* db) const;

    int GetModuleNumber() const { return m_moduleNumber; }
    int GetResourceId() const { return m_resourceId; }
    const QString& GetTabLabel() const { return m_tabLabel; }
    void SetTabLabel(const QString& label) { m_tabLabel = label; }
    QWidget* GetModuleWindow() const { return m_moduleWindow; }

protected:
    QWidget* m_moduleWindow = nullptr;
    int m_moduleNumber = -1;
    int m_resourceId = 0;     // menus and the tab icon
    QString m_tabLabel;

private:
    // The application sets it when the descriptor joins its list.
    friend class CLxApp;
    AppModuleList* m_modules = nullptr;
    CLxApp* m_app = nullptr;
};
