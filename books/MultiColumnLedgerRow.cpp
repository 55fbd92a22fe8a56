/*
 * Resets and sums a ledger row whose number of columns is chosen at run time.
 */
#include "books/MultiColumnLedgerRow.h"

#include <algorithm>

void MultiColumnLedgerRow::SetColumnCount(int count)
{
    if (count <= 0) {
        columns = QList<double>();
    } else {
        columns.resize(count);
    }
    Clear();
}

void MultiColumnLedgerRow::Clear()
{
    ClearEntryTexts();
    balance = 0.0;
    ZeroColumns();
}

void MultiColumnLedgerRow::ZeroColumns()
{
    std::fill(columns.begin(), columns.end(), 0.0);
}

void MultiColumnLedgerRow::Accumulate(const MultiColumnLedgerRow& other)
{
    // The cast copies just the base part; a plain assignment would overwrite the columns still to
    // be summed.
    static_cast<LedgerRowBase&>(*this) = other;
    const qsizetype n = std::min(columns.size(), other.columns.size());
    for (qsizetype i = 0; i < n; ++i) {
        columns[i] += other.columns[i];
    }
    balance = other.balance;
}
