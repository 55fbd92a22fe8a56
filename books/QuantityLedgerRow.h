#pragma once
// One computed row of a quantity ledger or a foreign-currency ledger: the
// amount and the quantity (or foreign amount) side by side, with running
// balances of both.
#include "books/LedgerRowBase.h"

class QuantityLedgerRow : public LedgerRowBase {
public:
    // Empties all six texts; all amounts 0.
    void Clear();
    // Empties the date, voucher number and summary; the operator and the
    // amounts stay, so totals rows carry the operator of the opening row.
    void ClearTexts();
    // Adds the other row's four movements and takes its two balances. Texts stay.
    void Accumulate(const QuantityLedgerRow& other);

    QString operatorNo;
    // In the foreign-currency ledger the quantities are foreign amounts.
    double debitQuantity = 0.0;
    double debitAmount = 0.0;
    // Credit amount stands before credit quantity, the reverse of the debit pair.
    double creditAmount = 0.0;
    double creditQuantity = 0.0;
    double balanceAmount = 0.0;
    double balanceQuantity = 0.0;
};
