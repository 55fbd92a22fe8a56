/*
 * Empties ledger rows for reuse and adds them up into totals.
 */
#include "books/LedgerRow.h"

int BalanceDirection(double balance)
{
    if (balance < -0.00001) {
        return -1;
    }
    return balance > 0.00001 ? 1 : 0;
}

void LedgerRow::Clear()
{
    ClearTexts();
    direction = 0;
    debit = 0.0;
    credit = 0.0;
    balance = 0.0;
}

void LedgerRow::ClearTexts()
{
    ClearEntryTexts();
    operatorNo.clear();
}

void LedgerRow::Accumulate(const LedgerRow& other)
{
    debit += other.debit;
    credit += other.credit;
    // Balances are already running, so the row added last decides the total's balance; the order
    // of calls matters.
    balance = other.balance;
    direction = BalanceDirection(balance);
}
