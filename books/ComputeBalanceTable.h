#pragma once
// The sums behind the balance and movement table: one grouped query over
// the journal, spread over the listed accounts (an entry counts for its own
// account and for every listed account above it), then the drop options.
#include "books/LedgerQuery.h"
#include "core/Condition.h"

#include <QList>
#include <QString>

#include <array>

class CDaoDatabase;
class CLxDataArray;
struct CodeListEntry;
struct UserMessage;

// The six value arrays, one double per account, in this order.
enum BalanceValue : int {
    kDebitAmount = 0,
    kDebitQuantity = 1,
    kCreditAmount = 2,
    kCreditQuantity = 3,
    kClosingBalance = 4,   // signed: debit positive
    kClosingQuantity = 5,  // signed
};
using BalanceArrays = std::array<QList<double>, 6>;

// The query gives the journal, the account scope ("" every account), the
// entry states and the dates: movements count from startDate to endDate on
// voucher entries only; closing figures take every entry up to endDate,
// openings included.
// accounts (CZwSubt records of the journal's code table, in the caller's
// order) loses the dropped accounts; quantityKind becomes 0 amounts only,
// 1 quantity accounts left, 2 foreign-currency accounts left, 3 both.
// Returns the number of accounts left. An engine error throws CDaoException
// and leaves accounts, values and quantityKind as they were.
int ComputeBalanceTable(const LedgerQuery& query, bool dropBalanced, bool dropZeroMovement, CDaoDatabase* db,
                        int& quantityKind, CLxDataArray& accounts, BalanceArrays& values);

// The same over a lean listing of the accounts (code, name and the
// auxiliary accounting as the flag), as ListBalanceAccounts gives it.
int ComputeBalanceTable(const LedgerQuery& query, bool dropBalanced, bool dropZeroMovement, CDaoDatabase* db,
                        int& quantityKind, QList<CodeListEntry>& accounts, BalanceArrays& values);

// The accounts of a balance table of the code table of the kind (CZwSubt's):
// with subtree the whole subtree below the code in tree order, names
// indented, else the code's next level; each with its code, name and
// auxiliary accounting (FZ). The subtree's listing is kept for the
// connection while the file is unchanged: tables list it at every refresh.
// Why the listing failed goes to message.
QList<CodeListEntry> ListBalanceAccounts(CDaoDatabase* db, int kind, const QString& code, bool subtree,
                                         UserMessage& message);

// The grouped statement ComputeBalanceTable runs on the journal: per account
// code (KNO) the six sums, named DebitAmount, DebitQuantity, CreditAmount,
// CreditQuantity, Balance and BalanceQuantity; the dates and the code are bound.
BoundStatement BalanceTableSql(int includeUnreviewed, int secondState, const QString& accountCode,
                               const QString& startDate, const QString& endDate, const QString& journal);

// The same sums read from the journal's kept totals of "P0", with a last
// column, Reaching, that is non-zero for an account whose totals cannot
// answer the range (a month reaching over one of its bounds): the journal
// then does. The dates and the code are bound.
BoundStatement BalanceTotalsSql(int includeUnreviewed, const QString& accountCode, const QString& startDate,
                                const QString& endDate);
// The same from the year's kept totals: they answer only when no account's
// year reaches over a bound of the range.
BoundStatement BalanceYearTotalsSql(int includeUnreviewed, const QString& accountCode, const QString& startDate,
                                    const QString& endDate);
