/*
 * Cuts a date by position into a row's texts, and empties those texts again.
 */
#include "books/LedgerRowBase.h"

void LedgerRowBase::SetDate(const QString& date)
{
    year = date.left(4);
    month = date.mid(4, 2);
    day = date.right(2);
}

void LedgerRowBase::ClearEntryTexts()
{
    year.clear();
    month.clear();
    day.clear();
    voucherNo.clear();
    summary.clear();
}
