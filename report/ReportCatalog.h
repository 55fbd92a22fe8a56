#pragma once
// Operations on the set of reports of a year file. Each runs as one
// transaction: a refusal or a failing statement leaves every report table
// and the report variables as they were.
#include "core/UserMessage.h"

#include <QString>

class AppModuleList;
class CDaoDatabase;
struct ReportCatalogEntry;

// Gives the table named by oldEntry the number, sub-table number, name and
// 上报表号 of newEntry; a master's number moves through all eight report
// tables and its variables, a sub-table's number moves its whole subtree.
// A taken number or a subtree made too long is refused, what to tell the
// operator in refusal (emptied first). Engine errors throw CDaoException.
bool RenumberReport(const ReportCatalogEntry& newEntry, const ReportCatalogEntry& oldEntry, CDaoDatabase* db,
                    UserMessage& refusal);

// Deletes a report with everything it has, or a sub-table with its subtree
// (2 takes 2\1 and 2\1\3 with it, never 21).
void DeleteReport(int number, const QString& subNo, CDaoDatabase* db);

// Copies the report with its sub-tables from source into target (they may
// be the same file). It keeps its number when target has no report of it,
// else it takes the next free one and its name the prefix "复件_". False,
// with nothing written, when the source has no such report.
bool CopyReport(int number, int& resultNumber, CDaoDatabase* target, CDaoDatabase* source);

// Copies the catalogue rows (no values) of the sub-tables below sourcePrefix
// of report sourceNo to below targetPrefix of report targetNo; a number
// that would be longer than 15 characters is left out. Returns 1.
int CopySubTableEntries(int sourceNo, const QString& sourcePrefix, int targetNo, const QString& targetPrefix,
                        CDaoDatabase* target, CDaoDatabase* source);

// The twelve month (count 12, name "月") or four quarter (count 4, name
// "季") sub-tables below the sub-table number parent ("" for the master).
// Refused (what to tell the operator in refusal) when the table has
// sub-tables already or when a new number would not fit the catalogue; then
// nothing is created.
bool CreatePeriodSubTables(int number, const QString& parent, int count, const QString& name, CDaoDatabase* db,
                           UserMessage& refusal);

// One sub-table per unit below parent: the modules handed are told (code 1,
// the number, a space and parent) and the one that keeps the units adds the
// catalogue rows, in one transaction. Refused as above when the table has
// sub-tables already; nothing without modules.
bool CreateUnitSubTables(int number, const QString& parent, const AppModuleList* modules, CDaoDatabase* db,
                         UserMessage& refusal);

// Whether the file keeps units, so that unit sub-tables can be made: the
// dimension items PRG exist and hold an item of the unit group 9. A file
// without them, or one the engine cannot read, keeps none.
bool FileKeepsUnits(CDaoDatabase* db);
