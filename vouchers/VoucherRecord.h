#pragma once
// One voucher header, a row of CERDIR. Its lines are VoucherEntry rows of
// the journal P0 with the same month and number.
#include <QList>
#include <QString>

struct VoucherRecord {
    QString T;    // date, eight digits
    QString TT;   // business month "01".."12"
    QString CER;  // number, four characters, unique within the month
    QString OPP;  // the maker's operator number
    QString OPN;  // the reviewer's; "" while unreviewed
    int PN = 0;   // attachments
    QString LY = QStringLiteral("0");  // origin
    QString MK = QStringLiteral("0");  // "0" made, "4" reviewed
    QString bz = QStringLiteral("0");  // fetch flag

    void Clear() { *this = VoucherRecord(); }
    // Every field equal, texts exactly.
    bool operator==(const VoucherRecord& other) const = default;
};

using VoucherRecordArray = QList<VoucherRecord>;
