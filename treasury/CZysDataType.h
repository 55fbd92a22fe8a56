#pragma once
// The treasury and accounting module descriptor: module 1, the first tab.
// It carries the general ledger and the sub-account layer below it and adds
// the treasury's documents, tables, rights and print layouts. Its behaviour
// varies by edition (qkd, dpx, the treasury edition; multidim/TreasuryEdition).
#include "budget/CZbDataType.h"
#include "multidim/CCkType.h"

#include <QList>

// One form of a template as the module registers it.
struct TreasuryForm {
    int form;
    const char* name;
    const char* description;   // empty: the name
    int noNew;
    const char* rightCode;
    int icon;
};

// One form template of the module with its classes and forms.
struct TreasuryFormTemplate {
    int templateNumber;
    const char* documentClass;
    const char* frameClass;
    const char* viewClass;
    int acceptsUserForms;
    QList<TreasuryForm> forms;
};

class CZysDataType : public CCkType {
public:
    explicit CZysDataType(const Configuration& configuration);
    ~CZysDataType() override;

    // The templates of FormTemplates() whose documents the system has, in
    // that order; the tab label "账务" (qkd) or "国库".
    void RegisterTemplates() override;
    // The sub-account layer's tables, then the treasury's: in the qkd
    // edition a file of release 4.2 is converted, in the others short unit
    // codes of income rows take the income carrier unit; files without
    // the treasury tables get them.
    void UpgradeData(CDaoDatabase* db, const UserTalk& talk) override;
    QList<TableDeclaration> DeclaredTables() const override;
    // A new year file: the ledger's defaults and the dimension groups.
    void InitDefaults(CDaoDatabase* db, int year) override;
    // The sub-account layer's rights with the slip rights before them and
    // the statement right after them, less those the edition does not use.
    void GetRights(QStringList& codes, QStringList& names) override;
    // The sub-account layer's columns, then the treasury tables' holders of
    // operator, item and account codes, the slip-list rows (SysCsTab 9137
    // and 9141) of a voucher, which go with it and follow its number, and
    // the payment slips (YsMoney), which follow its number.
    void GetReferenceColumns(const QString& keyKind, KeyHolders& holders) override;
    // The treasury forms 220 to 236 (but 229 and 232) print across.
    void GetDefaultPrintSettings(int formFlag, const QString& fieldMode, CPrintSettings& settings) override;
    // The wizards' voucher registers (SysCsTab 9137, 9141) stay behind.
    void CopyYearTables(CDaoDatabase* source, CDaoDatabase* destination) override;
    // The first popup of menu 315 in the qkd edition, 321 in the others.
    fw::MenuPtr GetModuleMenu() override;
    // The ledger's check, then refused while payment slips are dated between
    // the old and the new start.
    bool CheckPeriodChange(int period, const QString& newStart, const QString& oldStart, UserMessage* why) override;
    // The sub-account step, then for the first group the bank accounts that
    // the target does not hold yet (by KNO).
    bool CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* destination, QWidget* progress,
                      const UserTalk& talk) override;
    // Lists the six slip-printing layouts and rewrites the default items of
    // the asked one (every one with the flag) in one transaction; other
    // layout codes belong to other modules and are left alone.
    void DefaultParameters(int flag, int layoutCode, QList<int>& codes, QStringList& names, CDaoDatabase* db) override;

    // ---- The sub-account layer's dimension groups and unit data ----

    // The base's lengths, then budget subjects 3-2-2-2 and one digit for
    // the first level of the indicator classes and of the unit nodes.
    QList<ParamRec> DefaultLevelLengths() const override;
    // Refuses (told) adding directly below group 9 or below a department,
    // changing or deleting "91"/"92" and changing group 9's first level.
    bool CanEditItem(int operation, const QString& code, CDaoDatabase* db) override;
    // The base's rows, then, but in qkd, the units' loaded indicator rows.
    void DeleteUnitData(CDaoDatabase* db, const QString& month, const QStringList& unitCodes) override;
    // But in qkd, also the units whose indicator rows of the month were loaded.
    void ListLoadedUnits(CDaoDatabase* db, const QString& month, const QStringList& unitCodes,
                         QList<bool>& marks) override;
    // No account-structure comparison; the items of groups 0 to 5 checked.
    void GetImportCheckOptions(bool& checkAccounts, QString& groups) override;
    // The item list starts every unit operation with the code that needs no
    // account-set check (the account-set check belongs to code 5 alone).
    bool CheckUnitOperation(const UnitListState& list) override;
    // But in qkd, while lower-unit income was entered in the income data
    // form, a unit's loaded rows of groups 0 to 2 stay when its data come
    // in again.
    Condition GetConsolidationFilter(CDaoDatabase* db, const QString& month) override;
    // But in qkd, the export of the lower units' income (44415) before the
    // list's unit entries, where OffersLowerUnitIncomeExport allows it.
    void AddUnitMenuItems(const UnitListState& list, UnitMenuEntries& entries) override;
    bool IsUnitCommandEnabled(const UnitListState& list, int command) override;
    // 44415: the folder chooser, then the income files of the selected
    // units; FALSE once handled.
    bool OnUnitCommand(const UnitListState& list, int command) override;
    // Own units' pooling ratio in qkd; the indicator classes' department
    // budget formula. parentCode is given without the group digit.
    bool GetItemPathField(int group, const QString& parentCode, QString& caption, QString& inputType) override;
    // "预算外报表数据" (ybb) in qkd, "指标与总会计报表数据" (zbb) otherwise.
    void GetExchangeFileType(QString& description, QString& extension) override;
    QString GetExchangeTitle(bool load) override;
    // The base's tables, then, but in qkd, the indicator table.
    void CreateExchangeTables(CDaoDatabase* db) override;
    // The base's totals, then, but in qkd, the reviewed indicator totals.
    void ExportData(int origin, const QString& month, CDaoDatabase* yearDb, CDaoDatabase* exchangeDb) override;
    // But in qkd, the file's indicator rows are checked first; then the
    // base's rows and the indicator rows go in under the unit.
    bool ImportData(const QString& month, const CCkKm& unit, CDaoDatabase* exchangeDb, CDaoDatabase* yearDb,
                    QList<UserMessage>& told) override;
    // But in qkd, the unit's reviewed indicator totals replace those it
    // brought before.
    QString RefuseUnitExtras(CDaoDatabase* unitDb) override;
    void ImportUnitExtras(const QString& unitCode, CDaoDatabase* unitDb, CDaoDatabase* summaryDb) override;
    // The base's checks, then, but in qkd, those of the indicator rows.
    bool CanExport(const QString& month, CDaoDatabase* yearDb, QList<UserMessage>& told) override;
    bool HasExportData(bool ownRows, bool loadedRows, const QString& month, CDaoDatabase* db,
                       QList<UserMessage>& told) override;
    bool HasLoadedUnitData(const QString& unitCode, const QString& month, CDaoDatabase* yearDb) override;
    // The base's codes, then, but in qkd, the budget subjects of the file's
    // indicator rows: each must be a lowest-level item here.
    bool CheckImportCodes(CDaoDatabase* exchangeDb, CDaoDatabase* yearDb, QList<UserMessage>& told) override;

    // A file of the extra-budgetary release 4.2 (its item table YsXm) in
    // the current layout, in one transaction: the file is converted whole
    // or left as it was, and an engine error goes on to the caller. The
    // operator is told through the talk before it starts.
    void Upgrade42To46(CDaoDatabase* db, const UserTalk& talk);

    // The module's form templates of the configuration in registration order.
    QList<TreasuryFormTemplate> FormTemplates() const;
    // The budget module's indicator table (234) shows as the revenue and
    // expenditure statement: its classes, which the application object
    // hands the budget module.
    static BudgetTemplateClasses IndicatorTableClasses();
};
