#pragma once
// The consolidation commands of the unit list over chosen units (codes
// without the group digit): they run the work of fiscal/UnitConsolidation
// and show the operator what it found, asked and did.
#include <QString>
#include <QStringList>

class CDaoDatabase;
class DimItemModule;
class DimLevels;
class UnitConsolidationHooks;
class UnitDataRemoval;
struct UnitBackupAuthor;

// Imports every leaf unit at or below the codes, each unit's findings shown
// as they come: "数据汇入完毕！" only when every unit came in, else the
// units skipped with their reasons. TRUE when all came in. hooks: the
// module consolidating, whose level table cuts the codes.
bool ImportSelectedUnits(UnitConsolidationHooks& hooks, const DimLevels& levels, const QStringList& codes,
                         CDaoDatabase* summaryDb);
// Deletes the chosen units' imports of the month (of the year when empty)
// after asking; TRUE when deleted.
bool DeleteSelectedUnitData(UnitDataRemoval& hooks, const QStringList& codes, const QString& month, CDaoDatabase* summaryDb);
// Backs up (or restores) every leaf unit at or below the chosen codes with
// the folder, which is remembered as the batch folder; the report text.
// The module reads the summary's level table again afterwards; author: who
// backs up, for the backups' headers and names.
QString BackupOrRestoreUnits(DimItemModule& module, const DimLevels& levels, const UnitBackupAuthor& author,
                             const QStringList& codes, const QString& folder, bool restore, CDaoDatabase* summaryDb);
