#pragma once
// The amount ledgers of one account, a code list or a code pattern over a
// range of business months, computed from the journal "P0" (accounts) or
// "PX" (items): the three-column ledger with its entries and the
// month-summary ledger. Rows are appended to the caller's array; the
// return value is the array's size afterwards.
//
// A database error ends the work with the layer's exception (CDaoException,
// carrying the engine's text); the rows appended up to then are taken back
// first, so the array is as it was. Nothing is ever shown.
#include "books/LedgerQuery.h"
#include "books/LedgerRow.h"

#include <QList>
#include <QString>

class CDaoDatabase;

// The three-column ledger: an opening row when anything precedes the start
// month ("期 初 余 额 汇 总"; from month "01" a single opening entry shows as
// itself), every entry of the period in date order with its running
// balance, "  本 月 合 计" after a month of more than one entry, and
// "  本 年 累 计" after every month but the first that has entries, its
// totals counted from the opening row's debit and credit.
// The query's journal, account scope, months and entry states count.
int BuildAmountLedger(const LedgerQuery& query, QList<LedgerRow>& rows, CDaoDatabase* db);

// The month-summary ledger: the opening row, then per month with entries
// "本 月 合 计" and, from the second such month on, "本 年 累 计".
int BuildMonthlyLedger(const LedgerQuery& query, QList<LedgerRow>& rows, CDaoDatabase* db);

// The integer at the start of the text as "%d" reads it (leading blanks and
// a sign allowed); 0 when there is none.
int ParseMonthNumber(const QString& month);
