#pragma once
// The parameter codes (column CS of SysCsTab) that the system keeps in the
// installation settings database and in year files, each named once, with
// the row numbers (CSN) that are fixed within a code.
namespace ParamCode {

// Settings: number 0 is the operation-log switch ("0" while the log is off).
// Year file: number 1 is the date of the last automatic backup.
inline constexpr int Switches = 0;
inline constexpr int LogSwitchNumber = 0;
inline constexpr int LastBackupNumber = 1;
// Year file: number 2 is a log entry (CsNa its code, CsVal its text) that a
// change of the year file owes the operation log until the log holds it.
inline constexpr int OwedLogNumber = 2;

// Year file: the business periods, one row per period 1 to 13.
inline constexpr int BusinessPeriods = 4;

// Year file: dropped when a new year file is made from this one.
inline constexpr int DroppedAtNewYear = 6;

// Settings: the template box's layout and the selected module tab; under a
// module's number, the view mode of the module's template list.
inline constexpr int TemplateBox = 1201;
inline constexpr int BoxLayoutNumber = -1;
inline constexpr int SelectedTabNumber = -2;

// Year file: the forms' last query texts.
inline constexpr int QueryTexts = 9000;
// Settings: window positions, one row per window id.
inline constexpr int WindowPlaces = 9001;
// Settings: list print settings, under each list's print key.
inline constexpr int ListPrintSettings = 9002;
// Year file: card print settings, under each card's print key.
inline constexpr int CardPrintSettings = 9003;
// Year file: the data relation check themes, one row per theme.
inline constexpr int DataCheckThemes = 9005;
// Settings: the last folders used; number 1 the backup folder. Year file:
// number 10 the folder of the units' batch backups, 40 that of the
// standard interface export.
inline constexpr int LastFolders = 9006;
inline constexpr int BackupFolderNumber = 1;
inline constexpr int BatchFolderNumber = 10;
inline constexpr int InterfaceExportFolderNumber = 40;
inline constexpr int LowerUnitIncomeFolderNumber = 20;
inline constexpr int IncomeFileNumber = 30;
inline constexpr int DeptBudgetImportNumber = 50;
inline constexpr int DataFileCopyNumber = 60;
// Settings: the word lists of word combo boxes.
inline constexpr int WordLists = 9007;

// Year file: the version stamp; number 1 the version code and build of the
// file's tables, number 2 the product and version that last opened it.
inline constexpr int VersionStamp = 9133;
inline constexpr int StampNumber = 1;
inline constexpr int WriterNumber = 2;
// Number 3: the code of the configuration that made the file (CsVal).
inline constexpr int ConfigurationNumber = 3;
// Numbers 11 on: a part of the program whose upgrade checks found the file's
// tables as it needs them, under the file's count of definition changes then
// (CsNa) and the build that checked (CsVal).
inline constexpr int LedgerTablesChecked = 11;
inline constexpr int TreasuryTablesChecked = 12;
inline constexpr int ReportTablesChecked = 13;
inline constexpr int BudgetTablesChecked = 14;

// Settings: the updater's parameter number.
inline constexpr int UpdaterNumber = 9142;
inline constexpr int UpdaterNumberRow = 1;

// Year file: the document number words (文号字) of the budget module, one
// row per word in CsVal.
inline constexpr int NumberWords = 9134;
// Year file: the key-subject bindings, CsN the role, CsNa the entry's name,
// CsVal the account.
inline constexpr int KeySubjectBindings = 9136;
// Year file: the slip wizard's voucher register.
inline constexpr int SlipVoucherRegister = 9137;
// Year file: the counterpart of a multi-dimensional account (CsNa the
// account, CsVal its counterpart), number 0.
inline constexpr int DimCounterparts = 9138;
// Year file: the treasury settings, one row per setting.
inline constexpr int TreasurySettings = 9140;
// Year file: the months the pooling wizard pooled (CsN the month).
inline constexpr int PooledMonths = 9141;
// Year file: the printed slips' overlay layouts, one code per layout:
// 9601 to 9604 by the payee's receipt method, 9609 and 9610 the quota notices.
inline constexpr int FirstSlipLayout = 9601;
inline constexpr int LastTransferLayout = 9603;
inline constexpr int QuotaNoticeLayout = 9609;

// Year file: the names of the item groups, one row per group digit.
inline constexpr int ItemGroupNames = 9011;
// Year file: the level lengths of the item codes, number = group × 6 + level.
inline constexpr int ItemLevelLengths = 9150;

} // namespace ParamCode
