#pragma once
// The tables of the general ledger in a year file: the statements that make
// them in their current layout, and the steps that bring an older file up
// to it. Each step is keyed by a test for a table or a column and runs as one
// transaction, so a step that fails leaves the file as before the step and
// is tried again at the next open; a file already up to date runs nothing.
#include "core/KeyHolder.h"
#include "core/SchemaStatement.h"
#include "core/TableDeclaration.h"
#include "core/UserMessage.h"

#include <QString>

class CDaoDatabase;

// The ledger's tables as the files hold them.
namespace LedgerTable {
// The journal P0 with its four indexes.
const TableDeclaration& Journal();
// The journal PX of the item chart XM, of P0's shape. No step makes it: the
// item ledgers that read it bring their own.
const TableDeclaration& ItemChartJournal();
// The voucher categories CERCLS, the entry templates AUTDIR and their lines
// AUTCER, the voucher heads CERDIR.
const TableDeclaration& VoucherCategories();
const TableDeclaration& TemplateCatalogue();
const TableDeclaration& TemplateLines();
const TableDeclaration& Vouchers();
// The foreign currencies WBT and their rates WBR.
const TableDeclaration& Currencies();
const TableDeclaration& CurrencyRates();
// A chart of accounts or items (SUBT, XM and their copies) under its name,
// with its two indexes named after it.
TableDeclaration Chart(const QString& name);
// The chart of accounts SUBT.
const TableDeclaration& Accounts();
// The dimension items PRG, the sub-account journal PM, the asset cards AST.
const TableDeclaration& Items();
const TableDeclaration& ItemJournal();
const TableDeclaration& Assets();
// How refusals name a row of the ledger's tables that holds a code: the
// vouchers CERDIR, the journals P0 and PM, the asset cards AST and the
// currencies WBT; no kind for any other table.
HolderName HeldRowsName(const QString& table);
// Every table the ledger's upgrade brings a year file to, the chart of
// accounts and the journal's kept totals among them: what the ledger's
// check mark stands for.
QList<TableDeclaration> Upgraded();
} // namespace LedgerTable

// Creates a chart of accounts or items (SUBT, XM) with its two indexes.
void CreateChartTable(CDaoDatabase* db, const QString& table);
// Brings a chart of the old layout (a unit flag DW, two dimensions, the
// units in CKDW) to five dimensions, the fifth holding the former unit.
// With items (the chart of accounts beside the items PRG) the units become
// the items of group 9 and the journal PM gets its five dimensions; the
// items of group 9 move to movedGroup first when it is not 0. Runs inside
// the caller's transaction.
void UpgradeChartToFiveDimensions(CDaoDatabase* db, const QString& table, bool items, int movedGroup);

// Creates the dimension items PRG with its index, then the sub-account journal.
void CreateItemTables(CDaoDatabase* db);
// Creates the sub-account journal PM with its nine indexes.
void CreateDimJournal(CDaoDatabase* db);

// Gives the journal lines of an older file their operator: opening-balance
// lines the lowest operator other than 101, voucher lines the maker of their
// voucher. Nothing happens while 101 is the only operator.
void FillEntryOperators(CDaoDatabase* db);

// Creates the ledger tables of a new file, or upgrades those of an older one.
// Engine errors reach the caller; the steps done before stay done. False
// when the chart could not be upgraded, the refusal in *why when given.
// Steps that change what the operator sees tell tell first, before their work.
bool UpgradeLedgerTables(CDaoDatabase* db, UserMessage* why = nullptr, const UserNotice& tell = {});

// The index that covers the journal's grouped sums per account and date
// (the balance and movement table): P03 on P0(KNO,T,CER,MK,F,MY,NU).
void CreateJournalTotalsIndex(CDaoDatabase* db);

// The index the books of one account and item combination seek by:
// PM6 on PM(KNO,KNO0,KNO1).
void CreateItemBooksIndex(CDaoDatabase* db);

// The index the sums of one unit and first-position item seek by:
// PM7 on PM(KNO4,KNO0).
void CreateUnitItemIndex(CDaoDatabase* db);

// Makes the declared table and its indexes, each statement told to the
// observer below as any schema statement; engine errors (the table exists)
// reach the caller.
void CreateDeclaredTable(CDaoDatabase* db, const TableDeclaration& table);

// Runs one step of the schema work that no declaration describes, with
// fail-on-error, its values bound.
void ExecSchema(CDaoDatabase* db, const SchemaStatement& statement);

// Told every schema statement before it runs. A test's observer may throw
// the engine's exception to stand in for the engine refusing the statement.
class SchemaStatementObserver {
public:
    virtual ~SchemaStatementObserver();
    virtual void OnStatement(const QString& sql) = 0;
};

// Installs the observer (not owned; nullptr: none, the default) and returns
// the one it replaces.
SchemaStatementObserver* SetSchemaStatementObserver(SchemaStatementObserver* observer);
