#pragma once
// What every computed ledger row has: the date of its entry in three parts,
// the voucher number and the summary. The amount, quantity and multi-column
// rows add their figures.
#include <QString>

class LedgerRowBase {
public:
    // The date parts from eight digits: the first four characters (year),
    // the next two (month), the last two (day).
    void SetDate(const QString& date);

    QString year;
    QString month;
    QString day;
    QString voucherNo;
    QString summary;

protected:
    // Empties the date, voucher number and summary.
    void ClearEntryTexts();
};
