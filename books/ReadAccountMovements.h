#pragma once
// The accumulated daily balances (积数) of the accounts below a chosen one
// over a date range, and the interest on them at a daily rate in per mille.
#include "books/InterestRow.h"
#include "books/LedgerQuery.h"
#include "core/Condition.h"
#include "core/UserMessage.h"

#include <QString>

#include <functional>

class CDaoDatabase;

// Interest of an accumulated balance at a daily rate in per mille.
inline double InterestOf(double balance, double dailyRate)
{
    return balance * dailyRate * 0.001;
}

// How the balances are reckoned and reported, beside what is read.
struct InterestTerms {
    double dailyRate = 0;       // per mille
    bool debitDirection = true; // false turns the signs
    bool equalMonth = false;    // whole months of 30 days
    bool allSubLevels = false;  // the whole subtree, not only the next level
    bool dropZero = false;      // leave out |balance| < 0.001
};

// Appends one row per reported account to rows and returns the array's size.
// The query gives the journal, the account (its accounts: one code), the
// date range and the entry states (its second state flag: own records).
// The accounts are the next level below the account (the first level when it
// is empty) or, with allSubLevels, its whole subtree depth first with indented
// names; the account itself is never listed. Each account counts its own
// entries and all below it: every movement from startDate to endDate weighs
// the days from its date to endDate, the balance before startDate and the
// opening balance the days of the whole range. Engine errors throw
// CDaoException and leave rows as they were.
// progress, when given, is told the account count first (index -1), then
// each account as it is done, so that a caller can show a progress bar.
// A chart that cannot be read lists no account, its error in *why when given.
using InterestProgress = std::function<void(int index, int total)>;
int ReadAccountMovements(const LedgerQuery& query, const InterestTerms& terms, InterestRowArray& rows, CDaoDatabase* db,
                         const InterestProgress& progress = {}, UserMessage* why = nullptr);

// The three grouped statements the computation reads (movements by account
// and date, the balance before the start and the opening balance by
// account), with their values bound: KNO, T (the movements only) and the sum MY.
BoundStatement InterestMovementSql(const LedgerQuery& query);
BoundStatement InterestBalanceBeforeSql(const LedgerQuery& query);
BoundStatement InterestOpeningSql(const LedgerQuery& query);
