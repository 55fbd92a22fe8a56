#pragma once
// The ledger module descriptor extended by multi-dimensional sub-accounts:
// the level-length table of the dimension items, the sub-account parts of
// the copy and year-end steps, the formula functions "dwzm" and "dwzma",
// the unit sub-tables of reports, and the hooks through which a subclass
// adapts item editing, consolidation and the unit data exchange files.
#include "core/ParamRec.h"
#include "core/UserMessage.h"
#include "fiscal/Configuration.h"
#include "fiscal/DimLevels.h"
#include "fiscal/DimItemModule.h"
#include "fiscal/ItemLedger.h"
#include "fiscal/PmRow.h"
#include "fiscal/TreasuryTableMaker.h"
#include "fiscal/UnitListState.h"
#include "ledger/CZwDataType.h"
#include "fiscal/UnitDataHooks.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CCkKm;

// It is also the dimension module the item list asks (DimItemModule) and the
// maker of the treasury groups and tables the modules' conversions ask for:
// it keeps the level table of the open year file, read from the file, and
// hands itself as the ledger module beside the configuration to its
// documents (GetItemLedger), and, through the application object, to the
// modules beside it. It hands itself as the hooks of the unit data exchange
// and consolidation it runs.
class CCkType : public CZwDataType,
                public DimItemModule,
                public TreasuryTableMaker,
                public UnitExchangeHooks,
                public UnitConsolidationHooks {
public:
    // SysCsTab code of the item-code level lengths (CsN = group * 6 + level).
    static constexpr int kLevelLengthCode = kDimLevelLengthCode;
    static constexpr int kGroups = kDimGroups;
    static constexpr int kLevels = kDimLevels;

    explicit CCkType(const Configuration& configuration);
    ~CCkType() override;

    // The configuration the module runs in, as its documents and dialogs are
    // handed it, and the module as the ledger beside it: its level table,
    // its item checks, the modules that hold item codes, its tables.
    const Configuration& GetConfiguration() const { return m_configuration; }
    ItemLedger GetItemLedger();

    // ---- Overrides of the ledger module ----

    // The ledger's registration under this module's own template list.
    void RegisterTemplates() override;
    // Level table, ledger tables, level table again (the upgrade may create
    // the parameter rows' table on a very old file).
    void UpgradeData(CDaoDatabase* db, const UserTalk& talk) override;
    // The ledger's rights, then "40" and "41".
    void GetRights(QStringList& codes, QStringList& names) override;
    // The ledger's columns, then the sub-account journal's: operators
    // ("OPR"), the account map ("SUBT"), and PM as a voucher's own rows:
    // deleted with it ("CERDIR_DELETE") and given its review state
    // ("CERDIR_UPDATE_MK").
    void GetReferenceColumns(const QString& keyKind, KeyHolders& holders) override;
    // The detail ledger (260) prints as the ledger books (102).
    void GetDefaultPrintSettings(int formFlag, const QString& fieldMode, CPrintSettings& settings) override;
    // The ledger's step, then the items with the accounts and the item
    // balances with the account balances. A step that leaves something out
    // asks the operator through the talk whether to go on, as the ledger's
    // balances do; without an asker it stops there.
    bool CopyDataStep(int kind, int item, CDaoDatabase* source, CDaoDatabase* destination, QWidget* progress,
                      const UserTalk& talk) override;
    // "dwzm" and "dwzma", then the ledger's functions.
    int CallFormulaFunction(CCaculate* calculator, QString name, QString arguments, QString* result,
                            int* type) override;
    // The first popup of menu 316.
    fw::MenuPtr GetModuleMenu() override;

    // ---- The module's dialogs the application's menu opens ----

    // Converts the accounts into sub-accounts, or undoes the conversion,
    // the items' codes cut by the module's level table.
    void RunDimConversion(bool undo, CDaoDatabase* db);
    // Exports this unit's report data to the named file (asked first
    // whether the unit's code is its own), or loads a unit's file.
    void ExportReportData(const QString& fileName, const std::function<bool()>& confirmOwnUnit, CDaoDatabase* db);
    void LoadReportData(CDaoDatabase* db);
    // Kind 1 ("<report> <prefix>"): the unit sub-tables of a report.
    void OnAppNotify(int kind, const QString& text) override;
    // A pasted voucher brings its sub-account journal rows along.
    void CopyVoucherRows(const QString& sourceMonth, const QString& sourceNumber, const QString& newDate,
                         const QString& newMonth, const QString& newNumber, CDaoDatabase* source,
                         CDaoDatabase* yearDb) override;

    // ---- The level-length table ----

    // Resets the table, then takes every 9150 row of the database over it.
    void LoadLevelLengths(CDaoDatabase* db) override;
    // TRUE when both files have the same table; leaves b's loaded.
    bool SameLevelLengths(CDaoDatabase* a, CDaoDatabase* b);
    // TRUE when the table of the open year file equals the saved one (the
    // one in memory when none is given); else FALSE, why (when given) then
    // holding "多维子目的级长发生了变化，操作无效！" for the caller to show.
    // An empty saved table is a change.
    bool CheckLevelLengthsUnchanged(const QList<ParamRec>* saved = nullptr, UserMessage* why = nullptr) override;
    const QList<ParamRec>& LevelLengths() const { return m_levels.Rows(); }
    const DimLevels& ItemLevels() const override { return m_levels; }
    // The default length of a level (its entry of DefaultLevelLengths).
    QString DefaultLevelLength(int key) override;
    // The table back to the defaults.
    void ResetLevelLengths();
    // The module list the module joined.
    ModuleHost* ItemHolders() const override;

    // ---- Hooks a subclass adapts (base behaviour given) ----

    // The 60 default entries: levels 0 to 2 of every group "2", the rest "0".
    virtual QList<ParamRec> DefaultLevelLengths() const;
    // 0 group definition, 1 add (code: the parent), 2 modify, 3 delete
    // (code: the item), 4 level length (code: group digit and level).
    // TRUE lets it run; a refusing subclass says why. Base: TRUE.
    bool CanEditItem(int operation, const QString& code, CDaoDatabase* db) override;
    // Extra condition on PM rows of exchange and consolidation. Base: none.
    Condition GetConsolidationFilter(CDaoDatabase* db, const QString& month) override;
    // Deletes the rows the units loaded (the month's, or the whole year's
    // for an empty month). Base: DeleteLoadedUnitData.
    void DeleteUnitData(CDaoDatabase* db, const QString& month, const QStringList& unitCodes) override;
    // Why a lower unit's further data cannot be taken in (amounts that are
    // no numbers or beyond the voucher bound), asked before anything of the
    // unit is written; "" when it can. Base: "".
    QString RefuseUnitExtras(CDaoDatabase* unitDb) override;
    // Further data taken from a lower unit after its totals. Base: nothing.
    void ImportUnitExtras(const QString& unitCode, CDaoDatabase* unitDb, CDaoDatabase* summaryDb) override;
    // Marks (one per unit code) further units holding loaded data of the
    // month. Base: nothing.
    void ListLoadedUnits(CDaoDatabase* db, const QString& month, const QStringList& unitCodes,
                         QList<bool>& marks) override;
    // Whether consolidation checks the account structure, and the group
    // digits of the positions it compares. Base: both left as they are.
    void GetImportCheckOptions(bool& checkAccounts, QString& groups) override;
    // TRUE when the item selected in the item list may be used. Base: TRUE.
    bool CheckUnitOperation(const UnitListState& list) override;
    // Extra entries of the item list's unit menu. Base: nothing.
    void AddUnitMenuItems(const UnitListState& list, UnitMenuEntries& entries) override;
    // Enabling of an item-list command the list does not know. Base: TRUE.
    bool IsUnitCommandEnabled(const UnitListState& list, int command) override;
    // Runs such a command; TRUE lets the list handle it. Base: TRUE.
    bool OnUnitCommand(const UnitListState& list, int command) override;
    // The unit list's consolidation commands (multidim/UnitConsolidationCommands).
    bool ImportUnits(const QStringList& codes, CDaoDatabase* summaryDb) override;
    bool DeleteUnitImports(const QStringList& codes, const QString& month, CDaoDatabase* summaryDb) override;
    QString BackupOrRestoreUnitSets(const QStringList& codes, const QString& folder, bool restore,
                                    CDaoDatabase* summaryDb) override;
    // The session's values the item dialogs take: the operator's right of
    // module 1, the operator and whether an earlier year's file exists, the
    // open year file's folder.
    bool HasItemRight(const QString& right) override;
    OpeningEntryAuthor OpeningAuthor() override;
    QString YearFolder() override;
    // TRUE when items of the group below the parent keep an extra value in
    // Path, with its caption and input type. Base: FALSE.
    bool GetItemPathField(int group, const QString& parentCode, QString& caption, QString& inputType) override;

    // ---- The unit data exchange files ----

    // "多维子目汇总数据", "ckbb".
    void GetExchangeFileType(QString& description, QString& extension) override;
    // The session's unit and operator (read again from the year file with reread).
    ExchangeSender Sender(bool reread) override;
    // "载入多维子目数据" or "报出多维子目数据".
    QString GetExchangeTitle(bool load) override;
    // PRG and PM in a new exchange file.
    void CreateExchangeTables(CDaoDatabase* db) override;
    // The checks and the loading below append what the operator is to be
    // told to told; the exchange's caller shows it.
    // FALSE (told) while own vouchers up to the month are unreviewed.
    bool CanExport(const QString& month, CDaoDatabase* yearDb, QList<UserMessage>& told) override;
    // FALSE (told) when no reviewed rows up to the month exist; one flag
    // alone limits the rows to own (ownRows) or loaded ones.
    bool HasExportData(bool ownRows, bool loadedRows, const QString& month, CDaoDatabase* db,
                       QList<UserMessage>& told) override;
    // The totals up to the month into the exchange file as loaded rows.
    void ExportData(int origin, const QString& month, CDaoDatabase* yearDb, CDaoDatabase* exchangeDb) override;
    // TRUE when every code of the file is defined and lowest-level here;
    // otherwise told lists the missing ones, one message per kind of code.
    bool CheckImportCodes(CDaoDatabase* exchangeDb, CDaoDatabase* yearDb, QList<UserMessage>& told) override;
    // TRUE when the unit has loaded rows of the month.
    bool HasLoadedUnitData(const QString& unitCode, const QString& month, CDaoDatabase* yearDb) override;
    // Loads the file's rows under the unit; FALSE (told) on a bad value.
    bool ImportData(const QString& month, const CCkKm& unit, CDaoDatabase* exchangeDb, CDaoDatabase* yearDb,
                    QList<UserMessage>& told) override;

protected:
    Configuration m_configuration;

private:
    // The item-code level table of the open year file.
    DimLevels m_levels;

public:
    // ---- treasury groups and tables ----------------------------------------
    // Called through the ledger module descriptor by the year-file
    // conversions of the layers above, which must build what the treasury
    // module keeps. The group names of the edition (SysCsTab 9011) and the
    // unit items "91" 本级 and "92" 下级 when missing, in one transaction.
    void InitDimensionGroups(CDaoDatabase* db) override;
    // The bank-account and slip tables under the name, with their indexes
    // when the name is "YsBank" / "YsMoney" (without regard to case), as
    // fiscal/TreasuryTables declares them.
    void CreateYsBankTable(const QString& name, CDaoDatabase* db) override;
    void CreateYsMoneyTable(const QString& name, CDaoDatabase* db) override;
};
