#pragma once
// Consolidation of lower units: a summary account set keeps its units as
// items of group 9 whose Path is the folder of the unit's own account set.
// Each unit's reviewed totals come from its year file of the same year as
// rows taken in (JC '1') under the unit's item, after checks that its
// accounts and items fit the summary.
#include <QString>
#include <QStringList>

class CCkKm;
class CDaoDatabase;

// Opens the unit's year file: the folder Path (relative to the open year
// file's folder) joined with the open year file's name. readOnly for a
// file only read. FALSE (told when show) when Path is empty, the file is
// missing or does not open.
bool OpenUnitAccountSet(bool show, const CCkKm& unit, CDaoDatabase* db, bool readOnly = true);
// The unit's path as OpenUnitAccountSet opens it; "" for an empty Path.
QString UnitYearFilePath(const CCkKm& unit);

// TRUE to go on; the groups both structures use go into groups. Refuses
// (told) on an incompatible account, asks about undefined ones.
bool CheckUnitDimAccounts(const QString& unitName, QString& groups, CDaoDatabase* summaryDb, CDaoDatabase* unitDb);
// TRUE when every leaf item of the unit in the groups is a leaf here too.
bool CheckUnitDimItems(const QString& unitName, const QString& groups, CDaoDatabase* summaryDb, CDaoDatabase* unitDb);

// Imports one unit: its earlier imports replaced by its totals, one unit of
// work. "" when it came in, else why not (the operator was told what the
// checks found).
QString ImportUnitTotals(const CCkKm& unit, CDaoDatabase* summaryDb);
// Imports every leaf unit at or below "9" + code; the units that did not
// come in are appended to failures as "name: reason".
int ImportUnitsUnder(const QString& code, CDaoDatabase* summaryDb, QStringList& failures);
// The command over chosen units (codes without the group digit):
// "数据汇入完毕！" only when every unit came in, else the units skipped
// with their reasons. TRUE when all came in.
bool ImportSelectedUnits(const QStringList& codes, CDaoDatabase* summaryDb);
// Deletes the chosen units' imports of the month (of the year when empty)
// after asking; TRUE when deleted.
bool DeleteSelectedUnitData(const QStringList& codes, const QString& month, CDaoDatabase* summaryDb);

// The name of a unit's batch backup: the unit's name without path
// separators, ".." and wildcard characters, so that the file stays in its
// folder, then the date, the year and the edition ("东城20170405_2017_qkd.bak").
QString UnitBackupFileName(const QString& unitName, const QString& date, int year, const QString& edition);
// Backs the unit's open file up into the folder; TRUE when written.
bool BackupUnitFile(const QString& folder, CDaoDatabase* unitDb);
// The newest batch backup of the unit in the folder (by its date, the last
// in name order among equal dates); "" when there is none.
QString FindLatestUnitBackup(const QString& folder, CDaoDatabase* unitDb);
// Replaces the unit's file by its newest complete batch backup.
bool RestoreUnitFromLatestBackup(const QString& folder, CDaoDatabase* unitDb);
// Backs up (or restores) every leaf unit at or below the chosen codes with
// the folder, which is remembered as the batch folder; the report text.
QString BackupOrRestoreUnits(const QStringList& codes, const QString& folder, bool restore, CDaoDatabase* summaryDb);
// The report of a batch backup or restore.
QString UnitBatchReport(const QStringList& done, const QStringList& failed);
