#pragma once
// The module descriptor of the double-entry general ledger, module 1
// "复式账": its form templates, rights, log names, the tables of a year file
// with their upgrades, the columns that hold account and operator codes,
// default print settings, formula variables, table groups for new year
// files and the checks when business periods move.
#include "forms/CFormDataType.h"
#include "ledger/ChartAccess.h"

#include <QList>
#include <QString>

// One form template of the module as it is registered: the template, its
// classes, the accepts-user-forms flag, and its one form (number 0).
struct LedgerFormTemplate {
    int templateNumber;
    const char* documentClass;
    const char* frameClass;
    const char* viewClass;
    int acceptsUserForms;
    const char* formName;
    const char* description;   // empty: the form name
    int noNew;
    const char* rightCode;
    int icon;
};

class CLxDoc;

class CZwDataType : public CFormDataType {
public:
    // dataFileExt: the configuration's code, its year files' extension.
    explicit CZwDataType(const QString& dataFileExt);
    ~CZwDataType() override;

    // Module 1, menu and icon 309, tab label "复式账"; enters the module
    // list, then the base takes the label the user gave the tab.
    void RegisterTemplates() override;
    void UpgradeData(CDaoDatabase* db, const UserTalk& talk) override;
    QList<TableDeclaration> DeclaredTables() const override;
    // A new year file: the module's variables and the default print
    // settings of the forms 100 to 109.
    void InitDefaults(CDaoDatabase* db, int year) override;
    void GetRights(QStringList& codes, QStringList& names) override;
    void GetExtraRights(QStringList& codes, QStringList& names) override;
    void GetReferenceColumns(const QString& keyKind, KeyHolders& holders) override;
    void GetDefaultPrintSettings(int formFlag, const QString& fieldMode, CPrintSettings& settings) override;
    void GetCopyableTables(QList<int>& codes, QStringList& names, QStringList& tables) override;
    // One table group into another account set or year file; false when it
    // was refused (told through the talk) or the operator, asked through the
    // talk, kept the target as it was.
    bool CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* destination, QWidget* progress,
                      const UserTalk& talk) override;
    QString GetInterfaceDescription() override;
    // The ledger's interface files, into the current directory, with the
    // program's full version.
    QStringList ExportInterfaceData(const ProductIdentity& product) override;
    // Refused while vouchers are dated between the old and the new start.
    bool CheckPeriodChange(int period, const QString& newStart, const QString& oldStart, UserMessage* why) override;
    // A moved period 1 moves the date of the opening-balance rows.
    void ApplyPeriodChange(int period, const QString& newStart, const QString& oldStart) override;
    void RegisterVariables(VarSet& set) override;
    // The ledger's formula functions (LedgerFetchFunctions); 0 for a name
    // that is not the ledger's.
    int CallFormulaFunction(CCaculate* calculator, QString name, QString arguments, QString* result,
                            int* type) override;
    void GetSharedOperationNames(QList<int>& codes, QStringList& names) override;
    void GetOperationNames(QList<int>& codes, QStringList& names) override;

    // Copies the module's own rows of a voucher pasted from another year
    // file; the ledger has none besides the voucher itself.
    virtual void CopyVoucherRows(const QString& sourceMonth, const QString& sourceNumber, const QString& newDate,
                                 const QString& newMonth, const QString& newNumber, CDaoDatabase* source,
                                 CDaoDatabase* yearDb);

    // The module's form templates in the order they are registered.
    static const QList<LedgerFormTemplate>& FormTemplates();

    // The extension of the configuration's year files.
    const QString& DataFileExt() const { return m_dataFileExt; }

    // The chart's rights of the session's operator, the author of the
    // opening balances he writes and the modules whose tables hold the
    // chart's codes (the module list this module joined), read when a
    // document or the application opens the account list: in a program with
    // this module, the general ledger.
    ChartAccess SessionChartAccess(int kind) const;
    // The same as an opener hands it to a window, asked each time the list opens.
    ChartAccessFor SessionChartAccessFor() const;
    // What a document answers for the chart: the answer of the ledger module
    // it belongs to; without one the session's rights of a program without
    // the general ledger (right 0702 for accounts), no module holding the
    // codes.
    static ChartAccess DocumentChartAccess(const CLxDoc& doc, int kind);
    // The same as the document hands it to a window it opens.
    static ChartAccessFor DocumentChartAccessFor(const CLxDoc& doc);

private:
    QString m_dataFileExt;
};

// The ledger module a document belongs to: the descriptor of its template's
// module when that is the ledger's, nullptr otherwise (a document no ledger
// module registered).
CZwDataType* LedgerModuleOf(const CLxDoc& doc);
