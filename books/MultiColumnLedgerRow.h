#pragma once
// One computed row of a multi-column ledger: one amount per column (one
// column per direct sub-account), each signed by its column's side, and the
// running balance of the account.
#include "books/LedgerRowBase.h"

#include <QList>

class MultiColumnLedgerRow : public LedgerRowBase {
public:
    // Resizes the columns (0 releases them), then clears the row.
    void SetColumnCount(int count);
    int ColumnCount() const { return int(columns.size()); }
    // Empties the five texts; balance and every column 0; the column count stays.
    void Clear();
    // Every column 0; texts and balance stay.
    void ZeroColumns();
    // Takes the other row's texts and balance and adds its columns to these,
    // as far as both rows have columns.
    void Accumulate(const MultiColumnLedgerRow& other);

    // The voucher number is empty on computed rows.
    QList<double> columns;
    double balance = 0.0;
};
