#pragma once
// One computed row of a multi-column ledger: one amount per column (one
// column per direct sub-account), each signed by its column's side, and the
// running balance of the account.
#include <QList>
#include <QString>

class MultiColumnLedgerRow {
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

    // The date parts from eight digits: year, month, day.
    void SetDate(const QString& date);

    QString year;
    QString month;
    QString day;
    // Empty on computed rows.
    QString voucherNo;
    QString summary;
    QList<double> columns;
    double balance = 0.0;
};
