/*
 * Copies one voucher between year files or within one: it reads the header and lines, settles
 * month, date and number, and stores the result as a new voucher. Only on success is key
 * rewritten, to the new voucher's key.
 */
#include "vouchers/VoucherPaste.h"

#include "core/DatabaseAccess.h"
#include "ledger/CZwDataType.h"
#include "ledger/VoucherCategory.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/BusinessPeriods.h"
#include "vouchers/VoucherSave.h"
#include "vouchers/VoucherStore.h"

VoucherCopyResult CopyVoucherFromFile(CDaoDatabase* source, bool sameFile, const QString& monthFilter, QString& key,
                                      CDaoDatabase* db, const QString& operatorNo, CZwDataType* ledger)
{
    // "03_0012" splits into month 03 and number 0012.
    const QString sourceMonth = key.left(2);
    const QString sourceNumber = key.mid(3, 4);
    VoucherRecord header;
    if (!LoadVoucherHeader(sourceMonth, sourceNumber, header, source)) {
        return VoucherCopyResult::Missing;
    }
    VoucherEntryArray lines;
    ReadVoucherLines(sourceMonth, sourceNumber, lines, source);

    QString month = sourceMonth;
    if (!sameFile) {
        // Without a month filter the latest month that has vouchers is taken, or 01 if there are
        // none.
        month = !monthFilter.isEmpty() ? monthFilter
                                       : SelectText(db, QStringLiteral("Select iif(Count(*)>0,Max(TT),'01') From Cerdir"));
    }
    if (LastClosedMonth(db) >= month.toInt()) {
        return VoucherCopyResult::MonthClosed;
    }
    const QString monthEnd = GetPeriodDateText(db, month.toInt(), true);
    // A voucher moved from 03 to 05 gets the end date of 05. The test needs the old month, so it
    // comes before header.TT is overwritten.
    if (header.T > monthEnd || month != header.TT) {
        header.T = monthEnd;
    }
    header.TT = month;
    // The number is kept if it is free in the target month; otherwise the next one of the same
    // category is used.
    if (SelectLong(db, QStringLiteral("Select Count(*) From CerDir Where TT=? And CER=?"), {month, header.CER}) > 0) {
        header.CER = NextVoucherNumber(CategoryOfVoucherNumber(header.CER, db), month, db);
    }
    // The copy belongs to the pasting operator and starts without a reviewer.
    header.OPP = operatorNo;
    header.OPN.clear();
    header.MK = QStringLiteral("0");
    if (lines.isEmpty()) {
        // A header without a line is no voucher.
        return VoucherCopyResult::Refused;
    }
    const VoucherStoreResult stored = StoreVoucher(
        header, nullptr, operatorNo, lines, {}, db,
        [&](const VoucherRecord& h, const VoucherEntryArray&, CDaoDatabase* target) {
            if (ledger) {
                ledger->CopyVoucherRows(sourceMonth, sourceNumber, h.T, h.TT, h.CER, source, target);
            }
            return true;
        });
    if (stored == VoucherStoreResult::DateRefused && LastClosedMonth(db) >= month.toInt()) {
        // Closed by another program since the check above.
        return VoucherCopyResult::MonthClosed;
    }
    if (stored != VoucherStoreResult::Stored) {
        return VoucherCopyResult::Refused;
    }
    key = header.TT + QLatin1Char('_') + header.CER;
    return VoucherCopyResult::Copied;
}

