#pragma once
// The first book entries a test's year file needs for its books and lists to
// show something: the cash and bank accounts and one voucher drawing 50 from
// the bank.
#include "ledger/CZwSubt.h"
#include "platform/jet/CDaoDatabase.h"
#include "vouchers/VoucherStore.h"

#include <utility>

namespace producttest {

// Voucher `number` of 2016's month and day, entered by 102 (reviewed and
// posted by 101 when reviewed), drawing the amount from 102 银行存款 into
// 101 现金, under the summary. True when the voucher is stored.
inline bool StoreCashVoucher(CDaoDatabase* year, const QString& month, const QString& day, const QString& number,
                             double amount, bool reviewed, const QString& summary = QStringLiteral("提现"))
{
    VoucherRecord header;
    header.T = QStringLiteral("2016") + month + day;
    header.TT = month;
    header.CER = number;
    header.OPP = QStringLiteral("102");
    if (reviewed) {
        header.OPN = QStringLiteral("101");
        header.MK = QStringLiteral("4");
    }
    VoucherEntryArray lines(2);
    for (int i = 0; i < 2; ++i) {
        lines[i].summary = summary;
        lines[i].account = i == 0 ? QStringLiteral("101") : QStringLiteral("102");
        lines[i].direction = i == 0 ? 1 : -1;
        lines[i].amount = amount;
    }
    return InsertVoucher(header, lines, year) == 1;
}

// Replaces year's vouchers by voucher 0001 of 5 January 2016, entered by 102
// (reviewed and posted by 101 when reviewed), over accounts 101 现金 and 102
// 银行存款, which are added when missing. True when the voucher is stored.
inline bool StoreCashWithdrawal(CDaoDatabase* year, bool reviewed = false)
{
    year->Execute(QStringLiteral("Delete From P0"));
    year->Execute(QStringLiteral("Delete From CerDir"));
    for (const auto& [code, name] : {std::pair{"101", "现金"}, std::pair{"102", "银行存款"}}) {
        CZwSubt account(CZwSubt::kAccounts);
        account.Code() = QString::fromUtf8(code);
        account.Name() = QString::fromUtf8(name);
        account.Insert(year);
    }
    return StoreCashVoucher(year, QStringLiteral("01"), QStringLiteral("05"), QStringLiteral("0001"), 50, reviewed);
}

} // namespace producttest
