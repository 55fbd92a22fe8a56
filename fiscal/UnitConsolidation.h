#pragma once
// Consolidation of lower units: a summary account set keeps its units as
// items of group 9 whose Path is the folder of the unit's own account set.
// Each unit's reviewed totals come from its year file of the same year as
// rows taken in (JC '1') under the unit's item, after checks that its
// accounts and items fit the summary. What the checks find is handed back
// for the caller to show; their question goes to the caller's asker
// (without one the answer is No).
#include "core/UserMessage.h"
#include "fiscal/CCkKm.h"
#include "fiscal/PmRow.h"
#include "fiscal/UnitAccountSet.h"
#include "fiscal/UnitDataHooks.h"

#include <QString>
#include <QStringList>

#include <functional>

class CDaoDatabase;
class CLxMDBBak;


// TRUE to go on; the groups both structures use go into groups. Refuses
// (told) on an incompatible account, asks about undefined ones. A chart that
// cannot be read is told (when nothing else is) and the check goes on.
bool CheckUnitDimAccounts(const QString& unitName, QString& groups, CDaoDatabase* summaryDb, CDaoDatabase* unitDb,
                          const UserQuestion& ask, UserMessage& told);
// TRUE when every leaf item of the unit in the groups is a leaf here too;
// else told lists the items that are not, or holds the error box of a query
// that failed.
bool CheckUnitDimItems(const QString& unitName, const QString& groups, CDaoDatabase* summaryDb, CDaoDatabase* unitDb,
                       UserMessage& told);

// Imports one unit: its earlier imports replaced by its totals, one unit of
// work. "" when it came in, else why not; told (when given) receives what
// the checks found for the operator. hooks: the module consolidating.
QString ImportUnitTotals(UnitConsolidationHooks& hooks, const CCkKm& unit, CDaoDatabase* summaryDb, const UserQuestion& ask = {},
                         UserMessage* told = nullptr);
// The leaf units at or below "9" + code, in code order: the units an
// import of the code takes in. A failed query goes to why (see CCkKm).
CCkKmArray UnitsToImportUnder(const DimLevels& levels, const QString& code, CDaoDatabase* summaryDb,
                              UserMessage* why = nullptr);
// Importing every leaf unit under a selection is the journal record's
// PmRow::ImportUnitsUnder.
// Deletes the chosen units' imports of the month (of the year when empty),
// one unit of work.
void DeleteUnitImports(UnitDataRemoval& hooks, const QStringList& codes, const QString& month, CDaoDatabase* summaryDb);

// The name of a unit's batch backup is UnitBackupFileName (shell/BackupRestore)
// of its name, its code in the summary and the day ("%Y%m%d"): codes are
// unique in the summary and hold no parenthesis, so no other unit's backup
// takes the name, however alike the units' names are.
// Who makes a batch backup and of what: the program and operator its
// header names, the summary account set's year and the edition its file
// name carries. The module running the command fills it from the session.
struct UnitBackupAuthor {
    int productId = 0;
    QString operatorName;
    QString operatorNo;
    int year = 0;
    QString edition;
    // The configurations whose files a restore takes as the running one's
    // own, and the program's name its refusal gives: a unit's file is never
    // replaced by another configuration's backup.
    QStringList takesFilesOf;
    QString productName;
    // The tables of a new year file, from the session that restores: the
    // restore builds them before the rows arrive.
    std::function<void(CDaoDatabase*)> createTables;
};
// The unit a batch backup or restore works on: its code in the summary (the
// item's code without the group digit), its open year file, and the year
// files of the summary's other units.
struct UnitBackupTarget {
    QString code;
    CDaoDatabase* db = nullptr;
    QStringList otherUnitFiles;
};
// Backs the unit's open file up into the folder; TRUE when written, else
// why (when given) holds the backup's message. A file of the backup's name
// is replaced only when ask says yes ("…已存在，覆盖它吗？").
bool BackupUnitFile(const QString& folder, const UnitBackupTarget& unit, const UnitBackupAuthor& author,
                    const UserQuestion& ask = {}, UserMessage* why = nullptr);
// The refusal of a backup whose header (read into backup, a restore or a
// description of the unit's file) is another unit's, naming both; "" for
// the unit's own: a backup of its file, or of a file at another path that
// is no other unit's of the summary (the account sets moved since) and
// whose unit name and identification code, which must not be empty, are
// the unit file's.
QString ForeignUnitBackupRefusal(const QString& path, const CLxMDBBak& backup, const UnitBackupTarget& unit);
// The newest batch backup of the unit in the folder (by its date, the last
// in name order among equal dates), also one named as earlier builds named
// it, and among them only the unit's own; "" when there is none, and then
// refusal (when given) names the newest backup of another unit found under
// the unit's name, if any.
QString FindLatestUnitBackup(const QString& folder, const UnitBackupTarget& unit, const UnitBackupAuthor& author,
                             UserMessage* refusal = nullptr);
// Replaces the unit's file by its newest complete batch backup; the
// restore's questions go to ask, a failure's message (if any) to why.
bool RestoreUnitFromLatestBackup(const QString& folder, const UnitBackupTarget& unit, const UnitBackupAuthor& author,
                                 const UserQuestion& ask = {}, UserMessage* why = nullptr);
// Keeps the folder of the latest batch backup or restore.
void RememberBatchFolder(const QString& folder, CDaoDatabase* summaryDb);
// The folder kept so, which the next one's chooser proposes; "" when none
// is kept (or the summary's parameters cannot be read).
QString BatchFolder(CDaoDatabase* summaryDb);
// The report of a batch backup or restore.
QString UnitBatchReport(const QStringList& done, const QStringList& failed);
