#include "books/LedgerRow.h"

void SplitRowDate(const QString& date, QString& year, QString& month, QString& day)
{
    year = date.left(4);
    month = date.mid(4, 2);
    day = date.right(2);
}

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
    year.clear();
    month.clear();
    day.clear();
    voucherNo.clear();
    summary.clear();
    operatorNo.clear();
}

void LedgerRow::Accumulate(const LedgerRow& other)
{
    debit += other.debit;
    credit += other.credit;
    balance = other.balance;
    direction = BalanceDirection(balance);
}

void LedgerRow::SetDate(const QString& date)
{
    SplitRowDate(date, year, month, day);
}
