#pragma once
// What the unit list of the item dialog needs to offer the export of the
// lower units' income (every edition but qkd): when the entry is offered,
// and the folder the last export went to (ParamCode::LowerUnitIncomeFolderNumber).
#include "core/UserMessage.h"
#include "fiscal/PmRow.h"
#include "fiscal/TreasuryEdition.h"
#include "fiscal/UnitListState.h"

#include <QList>

#include <QString>
#include <QStringList>

class CCkKm;
class CDaoDatabase;
class TableDeclaration;

// The entry is offered in an edition with income data, with a month, right
// "41" and a selection: at the top level for the lower units' node "2"
// alone, below it under "2" only.
bool OffersLowerUnitIncomeExport(const TreasuryModulePolicy& module, const UnitListState& list, bool hasUnitDataRight);

// The folder of the last export; "" when none was stored.
QString LowerUnitIncomeFolder(CDaoDatabase* db);
// Replaces the stored folder (without a trailing separator) in one transaction.
void StoreLowerUnitIncomeFolder(CDaoDatabase* db, const QString& folder);

// ---- Income files (.xjsr): one lower unit's income of one month ----
// A database file of ours with the one table Xjsr(KNO Char(16),MY Double):
// the budget-subject item (group digit 0, 1 or 2 and code) and the income,
// positive, with two decimals. Named month_unitcode_unitname.xjsr.

// The file's one table, Xjsr(KNO Char(16),MY Double).
const TableDeclaration& IncomeFileTable();

// The file name of a unit's month: the name made safe for a file name
// ("/", control characters and a leading "." become "_").
QString IncomeFileName(const QString& month, const CCkKm& unit);
// Writes the income file of every lowest-level unit under the chosen codes
// (item codes without the group digit, cut by the levels given; emptied)
// into the folder. Returns what the operator is to be told, in order: each
// file that could not be made, then the outcome in one message.
QList<UserMessage> ExportLowerUnitsIncome(const DimLevels& levels, const QString& month, const QString& folder,
                                          QStringList& codes, CDaoDatabase* db);
// 1 when the unit's file of the month was written whole, 0 when the unit had
// no income rows or the file could not be made (why in told). The file
// appears only when complete.
int WriteIncomeFile(const QString& month, const QString& folder, const CCkKm& unit, CDaoDatabase* db,
                    UserMessage* told = nullptr);
// Appends the file's rows of groups 0 and 1 (which 0) or of group 2 (any
// other which) as income rows (F -1); the number appended. A file that
// cannot be opened or is not a sound income file is refused (why in told):
// -1 and nothing appended.
int ReadIncomeFile(int which, const QString& path, PmRowArray& rows, UserMessage* told = nullptr);
