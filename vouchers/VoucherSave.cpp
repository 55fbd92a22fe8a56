/*
 * Turns typed grid rows into voucher lines, settles the month a date belongs to, and stores a
 * voucher in one transaction. CheckVoucherRows and CheckVoucherDate prepare what StoreVoucher
 * takes; StoreVoucher tests the values and the date again itself, then writes through the
 * functions of VoucherStore. Each step inside the transaction can end it with a result of its own.
 */
#include "vouchers/VoucherSave.h"

#include "core/DateText.h"
#include "core/DbTransaction.h"
#include "core/NumberFormat.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "shell/BusinessPeriods.h"
#include "vouchers/VoucherStore.h"

#include <cmath>
#include <optional>

namespace {

// The account's FZ, or nothing when the code is no account.
std::optional<QString> AccountAttribute(const QString& code, CDaoDatabase* db)
{
    // Matches the exact code only. An account with others below it passes here and is refused at
    // review.
    CDaoRowReader reader(db, QStringLiteral("Select Rtrim(FZ) From Subt Where KNO=?"), {code});
    if (!reader.MoveNext()) {
        return std::nullopt;
    }
    return QString::fromUtf8(reader.GetUtf8(0));
}

} // namespace

bool TakeRowAmount(double debit, double credit, VoucherEntry& line)
{
    // The sign is kept, so a debit of -50 stays a debit with amount -50. When both cells are
    // filled the debit wins and the credit is dropped.
    if (std::fabs(debit) > 0.001) {
        line.direction = 1;
        line.amount = debit;
    } else if (std::fabs(credit) > 0.001) {
        line.direction = -1;
        line.amount = credit;
    } else if (std::fabs(line.quantity) > 1e-6) {
        line.direction = 1;
        // "-0" typed is no amount, and the journal keeps no negative zero.
        line.amount = credit == 0 ? 0.0 : credit;
    } else {
        return false;
    }
    return true;
}

int CheckVoucherRows(const QList<VoucherRowCells>& rows, VoucherEntryArray& lines, CDaoDatabase* db,
                     QList<int>* badRows)
{
    int bad = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const VoucherRowCells& cells = rows[i];
        VoucherEntry line;
        line.summary = cells.summary;
        // Rounded before the blank test: a quantity of 0.00004 becomes 0, and without an amount
        // the row is then skipped as blank.
        line.quantity = RoundTo(TextToDouble(cells.quantity), 4);
        if (!TakeRowAmount(TextToDouble(cells.debit), TextToDouble(cells.credit), line)) {
            continue;
        }
        line.account = cells.account;
        if (line.account.isEmpty()) {
            continue;
        }
        const std::optional<QString> attribute = AccountAttribute(line.account, db);
        // An amount of -100 with a quantity of 5 gives a product below 0 and is bad unless FZ is
        // "0". The missing account is tested first, as the attribute may be read only when there
        // is one.
        if (!attribute || (line.amount * line.quantity < 0 && *attribute != QLatin1String("0"))) {
            ++bad;
            if (badRows) {
                // The index counts grid rows, not lines, which fall behind as rows are skipped.
                badRows->append(i);
            }
            continue;
        }
        // Good rows are appended even when others are bad, so the caller must look at the count
        // before using the lines.
        lines.append(line);
    }
    return bad;
}

QString CheckVoucherDate(VoucherRecord& header, CDaoDatabase* db)
{
    switch (CheckDateText(header.T)) {
    case -1: return QStringLiteral("时间位数不足");
    case -2: return QStringLiteral("年份太小");
    case -3: return QStringLiteral("月份超界");
    case -4: return QStringLiteral("日期超界");
    default: break;
    }
    const int period = PeriodOfDate(header.T, db);
    if (period < 1 || period > 12) {
        return QStringLiteral("时间不在本年度内");
    }
    // Set before the closed-month test, so the header has its new month even when that test
    // refuses it.
    header.TT = QString::number(period).rightJustified(2, QLatin1Char('0'));
    if (LastClosedMonth(db) >= period) {
        return QStringLiteral("本月已作月结，不能再作凭证！");
    }
    return QString();
}

QString PeriodOfTypedDate(QString year, QString month, QString day, CDaoDatabase* db)
{
    // Padded in a statement of its own: inside the && chain a bad year would skip it, and the
    // fallback below returns the padded month.
    const bool monthOk = ZeroPadText(month, 2, false);
    const bool partsOk = ZeroPadText(year, 4, false) && monthOk && ZeroPadText(day, 2, false);
    QString date = year + month + day;
    if (partsOk && CheckDateText(date) == 0) {
        const int period = PeriodOfDate(date, db);
        if (period >= 1 && period <= 12) {
            return ZeroString(period, 2);
        }
    }
    // Reached when the parts form no date of this year: day 31 typed with month 2 still yields
    // "02".
    const int typed = month.toInt();
    return monthOk && typed >= 1 && typed <= 12 ? month : QString();
}

VoucherStoreResult StoreVoucher(const VoucherRecord& header, const VoucherRecord* replaced, const QString& operatorNo,
                                const VoucherEntryArray& lines, const VoucherExtraRows& extraRows, CDaoDatabase* db,
                                const VoucherExtraRows& afterLines, ModuleHost* holders)
{
    if (replaced && lines.isEmpty()) {
        return VoucherStoreResult::NoLines;
    }
    if (!CheckVoucherLineValues(lines).isEmpty()) {
        return VoucherStoreResult::BadLines;
    }
    // Each refusal below must set this before returning false, or the caller would be told Stored.
    VoucherStoreResult result = VoucherStoreResult::Stored;
    RunInTransactionIf(db, [&] {
        // Checked where no closing can overtake the save: the transaction
        // holds the file's write lock from its start.
        VoucherRecord dated = header;
        // The check sets the month in the copy only; the rows are written under header.TT, which
        // the caller must bring already set.
        if (!CheckVoucherDate(dated, db).isEmpty()) {
            result = VoucherStoreResult::DateRefused;
            return false;
        }
        if (replaced) {
            // References are found by the old month and number, so they move first. DeleteVoucher
            // then runs without unlinking, which would empty the references of a voucher that
            // keeps its number. If it refuses, the move is undone with the rest.
            ChangeVoucherNumber(header, replaced->TT, replaced->CER, db, holders);
            if (!DeleteVoucher(replaced->TT, replaced->CER, db, false, operatorNo, holders)) {
                result = VoucherStoreResult::OriginalLocked;
                return false;
            }
        }
        if (lines.isEmpty()) {
            // Only a new voucher gets here without lines. The blank record overwrites the
            // references with empty texts, and the result stays Stored.
            ChangeVoucherNumber(VoucherRecord(), header.TT, header.CER, db, holders);
            return true;
        }
        // Comes after the deletion, so that a replaced voucher can take its own number again.
        if (!InsertVoucherHeader(header, db)) {
            result = VoucherStoreResult::NumberTaken;
            return false;
        }
        if (extraRows && !extraRows(header, lines, db)) {
            result = VoucherStoreResult::ExtraRowsFailed;
            return false;
        }
        if (!InsertVoucherLines(header, lines, db)) {
            result = VoucherStoreResult::BadLines;
            return false;
        }
        // A header without a line is no voucher.
        if (CountVoucherLines(header.TT, header.CER, db) == 0) {
            // InsertVoucherLines skips lines with neither amount nor quantity and still reports
            // success, so only the count shows that none was written.
            result = VoucherStoreResult::NoLines;
            return false;
        }
        if (afterLines && !afterLines(header, lines, db)) {
            result = VoucherStoreResult::ExtraRowsFailed;
            return false;
        }
        return true;
    });
    return result;
}
