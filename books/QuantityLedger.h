#pragma once
// The quantity ledger and the foreign-currency ledger of one account (the
// code is matched exactly: a list or a pattern gives an empty ledger) over
// a range of business months: the amount MY and the quantity or foreign
// amount NU of each entry, with running balances of both. The row plan is
// that of the three-column ledger: opening row, entries, "  本 月 合 计"
// after a month of more than one entry, "  本 年 累 计" from the second
// month with entries on; the totals rows carry the opening row's operator.
//
// Rows are appended to the caller's array; the return value is the array's
// size afterwards. A database error ends the work with the layer's
// exception after the rows appended up to then were taken back.
#include "books/LedgerQuery.h"
#include "books/QuantityLedgerRow.h"

#include <QList>
#include <QString>

class CDaoDatabase;

// The query's account scope is the one code; its journal, months and entry
// states count.
int BuildQuantityLedger(const LedgerQuery& query, QList<QuantityLedgerRow>& rows, CDaoDatabase* db);
