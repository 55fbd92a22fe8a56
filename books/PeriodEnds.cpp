/*
 * Turns a month text into one of twelve cached slots and fills an empty slot on demand.
 */
#include "books/PeriodEnds.h"

#include "books/AmountLedger.h"
#include "shell/BusinessPeriods.h"

#include <algorithm>

const QString& PeriodEnds::Of(const QString& month)
{
    // "13" becomes 12, so the index stays within the array.
    const int period = std::clamp(ParseMonthNumber(month), 1, 12);
    QString& end = m_ends[period - 1];
    if (end.isEmpty()) {
        end = GetPeriodDateText(m_db, period, true);
    }
    return end;
}
