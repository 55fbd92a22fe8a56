#pragma once
// One computed row of an amount ledger (three-column or month-summary): an
// entry of the journal, or an opening, month-total, year-to-date or carry
// row. Books build arrays of these before anything is shown; other books
// (balance table, interest table) copy and accumulate them directly. A
// detail row's summary is the entry's summary, a TAB and its voucher number.
#include "books/LedgerRowBase.h"

#include <QString>

class LedgerRow : public LedgerRowBase {
public:
    LedgerRow() = default;
    // A row keyed by free text; the engines' rows keep the key empty.
    explicit LedgerRow(const QString& rowKey) : key(rowKey) {}

    // Empties the six texts after key; direction 0, amounts 0.
    void Clear();
    // Empties the six texts after key; direction and amounts stay.
    void ClearTexts();
    // Adds the other row's debit and credit, takes its balance and sets the
    // direction from that balance (level within 0.00001). Texts stay.
    void Accumulate(const LedgerRow& other);

    QString key;
    QString operatorNo;
    // 1 debit, -1 credit, 0 level; set only by Accumulate.
    int direction = 0;
    double debit = 0.0;
    double credit = 0.0;
    // Debit minus credit, running.
    double balance = 0.0;
};

// The side of a balance: 1 above 0.00001, -1 below -0.00001, else 0.
int BalanceDirection(double balance);
