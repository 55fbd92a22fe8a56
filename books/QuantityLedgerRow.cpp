#include "books/LedgerRow.h"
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
    year.clear();
    month.clear();
    day.clear();
    voucherNo.clear();
    summary.clear();
}

void QuantityLedgerRow::Accumulate(const QuantityLedgerRow& other)
{
    debitQuantity += other.debitQuantity;
    debitAmount += other.debitAmount;
    creditAmount += other.creditAmount;
    creditQuantity += other.creditQuantity;
    balanceAmount = other.balanceAmount;
    balanceQuantity = other.balanceQuantity;
}

void QuantityLedgerRow::SetDate(const QString& date)
{
    SplitRowDate(date, year, month, day);
}
