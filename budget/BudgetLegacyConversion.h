#pragma once
// The one-time conversion of a year file of the older budget layout (the
// table YsXm marks it) into the present layout of the ledger, sub-account
// and budget tables.
#include "core/TableDeclaration.h"
#include "core/UserMessage.h"

#include <QList>
#include <QString>

class TreasuryTableMaker;
class CDaoDatabase;

// The tables of the older layout as its files hold them, in the order a
// file of it holds them: what the conversion reads, by these columns, and
// drops. A still older file lacks some of their columns (and YsBkCl); the
// conversion adds those as declared here before it reads anything.
const QList<TableDeclaration>& LegacyBudgetTables();
// The one of that name (case ignored).
const TableDeclaration& LegacyBudgetTable(const QString& name);

// The registered ledger module when it is the sub-account ledger, which
// builds the treasury tables and groups; nullptr otherwise.
TreasuryTableMaker* BudgetLedgerModule();

// Asks first through ask (the stored layouts and print settings of every
// module are reset); a No, or no asker, leaves the file as it is. The whole conversion is one
// transaction: an engine error leaves the file as it was and reaches the
// caller, and the next open converts again. The ledger's upgrade on the way
// tells its notices through tell.
void ConvertLegacyBudgetData(CDaoDatabase* db, const UserQuestion& ask = {}, const UserNotice& tell = {});
