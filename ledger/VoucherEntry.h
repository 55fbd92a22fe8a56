#pragma once
// One line of a voucher as the voucher documents and the voucher store hold
// it: a row of the journal P0, or of the sub-account journal PM, whose
// account then carries the five item codes after it, joined by "\".
#include <QList>
#include <QString>

struct VoucherEntry {
    QString summary;      // MRY
    QString account;      // KNO
    int direction = 0;    // F: 1 debit, -1 credit
    double amount = 0;    // MY
    double quantity = 0;  // NU, a quantity or a foreign amount
    QString operatorNo;   // OPNO
    QString extra;        // a further text the documents carry with the line

    void Clear() { *this = VoucherEntry(); }
    // Texts and directions equal, amounts and quantities within 1e-6.
    bool operator==(const VoucherEntry& other) const;
    bool operator!=(const VoucherEntry& other) const { return !(*this == other); }
};

using VoucherEntryArray = QList<VoucherEntry>;
