/*
 * Adds up movements while the balances follow the latest row, so rows must be accumulated in
 * ledger order.
 */
#include "books/QuantityLedgerRow.h"

void QuantityLedgerRow::Clear()
{
    ClearTexts();
    operatorNo.clear();
    debitQuantity = 0.0;
    debitAmount = 0.0;
    creditAmount = 0.0;
    creditQuantity = 0.0;
    balanceAmount = 0.0;
    balanceQuantity = 0.0;
}

void QuantityLedgerRow::ClearTexts()
{
    ClearEntryTexts();
}

void QuantityLedgerRow::Accumulate(const QuantityLedgerRow& other)
{
    debitQuantity += other.debitQuantity;
    debitAmount += other.debitAmount;
    creditAmount += other.creditAmount;
    creditQuantity += other.creditQuantity;
    // Balances of 70 and then 50 leave 50 in the total, not 120.
    balanceAmount = other.balanceAmount;
    balanceQuantity = other.balanceQuantity;
}
