#pragma once
// The older layout of the budget data in a year file, marked by its item
// types YsXm: its tables declared once, as its files hold them, and the one
// conversion of what every file of it holds into today's ledger and treasury
// tables (level lengths, item types bound to accounts, dimension items, bank
// accounts, slips and the income sheet). Two modules meet such a file: the
// budget module converts it with its indicator documents
// (budget/BudgetLegacyConversion), and the treasury module of the
// extra-budgetary edition converts release 4.2 of it, whose item types carry
// two flags and whose units a pooling ratio (treasury/CZysDataType). Each says
// how its release's item codes, departments and units map; the tables and the
// steps that move them are these. Every step is told to the schema observer
// (ledger/LedgerSchema.h) and runs with fail-on-error inside the caller's
// transaction.
#include "core/SchemaStatement.h"
#include "core/TableDeclaration.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class CDaoDatabase;
class TreasuryTableMaker;

// The tables of the older layout as its files hold them, in the order a
// file of it holds them: what the conversions read, by these columns, and
// drop. A still older file lacks some of their columns (and YsBkCl); the
// budget module's conversion adds those as declared here before it reads
// anything.
const QList<TableDeclaration>& LegacyBudgetTables();
// The one of that name (case ignored).
const TableDeclaration& LegacyBudgetTable(const QString& name);

namespace LegacyBudgetLayout {

// An item type of YsXm: its code and the account that kept it; in release
// 4.2 also whether it was a budget subject (BK) and whether it was kept by
// unit (BD), "" for the budget layout, which has no such columns.
struct ItemType {
    QString code;
    QString account;
    QString bk;
    QString bd;
};
// The item types in the table's order; the flags only when asked.
QList<ItemType> LoadItemTypes(CDaoDatabase* db, bool withFlags);

// Release 4.2's units YsDw: a pooling ratio tcbl, and the account set Path
// that an earlier file of that release lacks.
const TableDeclaration& Release42Units();

// The document-number words of the departments YsDep, each once.
QStringList LoadDepartmentWords(CDaoDatabase* db);

void Run(CDaoDatabase* db, const SchemaStatement& statement);
void RunAll(CDaoDatabase* db, std::initializer_list<SchemaStatement> statements);

// Adds the columns to the file's table as the table declares them.
void AddColumns(CDaoDatabase* db, const TableDeclaration& table, std::initializer_list<const char*> columns);

// The five older level lengths (SysCsTab code 9150, rows 0, 1, 2, 14 and 15,
// 2 when missing) become those of each of the five group bases; then the
// rows given, number and value.
void ConvertLevelLengths(CDaoDatabase* db, std::initializer_list<std::pair<int, const char*>> rows);

// The item types' codes in the table's KNO become the accounts that kept them.
void TypesToAccounts(CDaoDatabase* db, const QList<ItemType>& types, const char* table);

// The copy of one table of the layout into the dimension items PRG: the
// item's code and account-set path as given, its name as it was, no unit.
SchemaStatement ItemCopy(const TableDeclaration& from, const QString& code, const QString& path = QStringLiteral("''"));

// The bank accounts of the older YsBank, through YsBank1, into today's YsBank
// without dates and of level 0; recode runs on them before YsBank1 goes.
void ConvertBankAccounts(CDaoDatabase* db, TreasuryTableMaker* ledger, std::initializer_list<SchemaStatement> recode);

// The slips of the older YsMoney, through YsMoney1, into today's: first the
// item codes as the release moves them; the item into KNO0 and its account
// into KNO, the department, appropriation category and unit dimensions as
// given (KNO1, KNO2, KNO4), one operator, the priority as a number; then what
// follows on today's YsMoney once YsMoney1 and YsMoneyBoard are gone.
void ConvertSlips(CDaoDatabase* db, TreasuryTableMaker* ledger, std::initializer_list<SchemaStatement> codes,
                  const QList<ColumnSource>& dimensions, const QList<ItemType>& types,
                  std::initializer_list<SchemaStatement> after = {});

// The income sheet YsSheet into the sub-account journal PM, as the slips
// move: the item codes first, the dimensions as given, no quantity, no
// operator, not from a slip; then what follows on PM once YsSheet is gone.
void ConvertSheet(CDaoDatabase* db, std::initializer_list<SchemaStatement> codes, const QList<ColumnSource>& dimensions,
                  const QList<ItemType>& types, std::initializer_list<SchemaStatement> after = {});

} // namespace LegacyBudgetLayout
