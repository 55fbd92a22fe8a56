// The books of an account kept by items, read from the sub-account journal:
// the detail, month-total, quantity and multi-column ledgers, the balance
// and turnover sums per item and the lists the book dialogs offer.
#include "fiscal/PmRow.h"

#include "books/AmountLedger.h"
#include "books/AppendedRowsGuard.h"
#include "books/DetailMonthTotals.h"
#include "books/LedgerRow.h"
#include "books/MonthWalk.h"
#include "books/MultiColumnLedgerRow.h"
#include "books/QuantityLedgerRow.h"
#include "core/Condition.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "ledger/CZwSubt.h"
#include "fiscal/CCkKm.h"
#include "fiscal/DimLevels.h"
#include "fiscal/RowText.h"
#include "platform/jet/CDaoRowReader.h"
#include "shell/BusinessPeriods.h"

#include <algorithm>
#include <cmath>

namespace {

// The summary of an opening row that stands for a sum of journal rows; the multi-column ledger
// writes its own wording, without the blanks.
const char* const kOpeningTotal = "期 初 余 额 汇 总";
// Movements of voucher rows only; an opening row (empty CER) moves the
// balance but is no debit or credit.
const char* const kDebitMoney = "MY*(abs(F)+F)/2*iif(CER='',0,1)";
// The mirror of the debit expression: for a voucher row of MY 100, F -1 gives 100*(1+1)/2 = 100
// and F 1 gives 100*(1-1)/2 = 0, so one row counts on one side only.
const char* const kCreditMoney = "MY*(abs(F)-F)/2*iif(CER='',0,1)";
// The quantity pair follows the same arithmetic on NU, so amounts and quantities of a row fall on
// the same side.
const char* const kDebitUnits = "NU*(abs(F)+F)/2*iif(CER='',0,1)";
const char* const kCreditUnits = "NU*(abs(F)-F)/2*iif(CER='',0,1)";

// A select list built item by item: each item is read back by the
// position its adding gave, so the text and the reads cannot part.
class SelectItems {
public:
    // The return value is the zero-based column number to hand to the reader's getters. Inserting
    // or moving a select call renumbers the later ones by itself, as long as callers keep the
    // returned values instead of literals.
    int operator()(const QString& item)
    {
        m_items << item;
        return int(m_items.size()) - 1;
    }
    int operator()(const char* item) { return (*this)(QString::fromUtf8(item)); }
    // "Select [Distinct] <items> From PM <rest>".
    QString FromPm(const QString& rest, bool distinct = false) const
    {
        // The items are joined as they stand, and rest must bring its own Where, Group By and
        // Order By text. Values belong in the condition's parameters, which the caller passes to
        // the reader beside this text.
        return QStringLiteral("Select ") + QLatin1String(distinct ? "Distinct " : "") + m_items.join(QLatin1Char(',')) +
               QStringLiteral(" From PM ") + rest;
    }

private:
    // In select order; an entry's index is its column number, so nothing may be removed or
    // reordered once a position has been handed out.
    QStringList m_items;
};

// Wraps one of the ASCII expressions above as an aggregate over the filtered rows, or over each
// group where the statement has a Group By.
QString Sum(const char* value)
{
    return QStringLiteral("Sum(%1)").arg(QLatin1String(value));
}

// The rows before the first month's vouchers: earlier months and the opening balances.
Condition OpeningRows(const QString& startMonth)
{
    // Openings qualify by their empty Cer whatever month they carry. With start month "03" this
    // takes every opening and the vouchers of "01" and "02". The months are two-digit texts, so
    // comparing them as text keeps calendar order.
    return Condition::Less(QStringLiteral("TT"), startMonth) || Condition::Equals(QStringLiteral("Cer"), QString());
}

// The voucher rows of the months.
Condition VoucherRows(const QString& startMonth, const QString& endMonth)
{
    // Shuts out the openings that OpeningRows takes, so a ledger built from both conditions counts
    // no row twice.
    return Condition::NotEquals(QStringLiteral("CER"), QString()) && Condition::Between(QStringLiteral("TT"), startMonth, endMonth);
}

// The multi-column ledger's column: the first characters of an item code.
QString ColumnKey(int dimension, int length)
{
    // The same text has to go into the select list and the Group By, since Jet refuses a selected
    // expression that is neither grouped nor aggregated. Dimension 1 and length 4 give
    // Left(KNO1,4).
    return QStringLiteral("Left(KNO%1,%2)").arg(dimension).arg(length);
}

// Callers pass end as false for the date of an opening row and true for the date of a month or
// year total.
QString PeriodDate(CDaoDatabase* db, const QString& month, bool end)
{
    return GetPeriodDateText(db, ParseMonthNumber(month), end);
}

// The index of the first column code the key begins with; -1 for none.
int MatchColumn(const QStringList& columnCodes, const QString& key)
{
    for (int i = 0; i < columnCodes.size(); ++i) {
        // An empty column code would be a prefix of every key and swallow all amounts, so it is
        // passed over. Where two codes both begin the key, the earlier one in the list wins.
        if (!columnCodes[i].isEmpty() && key.startsWith(columnCodes[i])) {
            return i;
        }
    }
    return -1;
}

// The column codes as the reader gives texts.
QList<QByteArray> Utf8Codes(const QStringList& codes)
{
    // Converted once before the row loop, so that matching each group needs no text conversion.
    QList<QByteArray> out;
    out.reserve(codes.size());
    for (const QString& code : codes) {
        out << code.toUtf8();
    }
    return out;
}

// Comparing bytes gives the same answer as comparing texts: in UTF-8 a code is a prefix of a key
// exactly when its bytes are.
int MatchColumn(const QList<QByteArray>& columnCodes, QByteArrayView key)
{
    for (int i = 0; i < columnCodes.size(); ++i) {
        if (!columnCodes[i].isEmpty() && key.startsWith(columnCodes[i])) {
            return i;
        }
    }
    return -1;
}

// A text column without its trailing blanks, as the reader's bytes (valid
// until the reader moves on).
QByteArrayView RowBytes(const CDaoRowReader& rows, int column)
{
    QByteArrayView text = rows.GetUtf8(column);
    // The test below 0x80 keeps the trimming to ASCII blanks. Bytes such as 0x85 and 0xA0 count as
    // spaces when taken as characters, yet also occur as the last byte of a Chinese character,
    // which would be cut in half without it.
    while (!text.isEmpty() && uchar(text.back()) < 0x80 && QChar::isSpace(uchar(text.back()))) {
        text.chop(1);
    }
    return text;
}

// The code cut to its parent's level in the group: a first-level code
// becomes the group digit; empty, digit-alone and level-less codes stay.
QString ParentLevelCode(const DimLevels& levels, const QString& code, int group)
{
    if (code.size() <= 1) {
        return code;
    }
    // Code lengths leave out the group digit and count from the start of the code, hence the 1
    // added to each. With lengths 3 and 5 for the first two levels, "100102" becomes "1001" and
    // "1001" becomes "1". A length that fits none of the six levels falls through unchanged.
    for (int level = 0; level < 6; ++level) {
        if (code.size() == 1 + levels.CodeLength(group, level)) {
            return level == 0 ? code.left(1) : code.left(1 + levels.CodeLength(group, level - 1));
        }
    }
    return code;
}

} // namespace

// Works in two queries: one aggregate row for everything before the first month, then the voucher
// lines in date order. The opening's balance passes through totals.monthRow.balance into the
// running balance, and its debit and credit into the year's totals.
int PmRow::ComputeAmountLedger(const LedgerQuery& query, QList<LedgerRow>& rows, CDaoDatabase* db)
{
    // Stands before the first append, so that an exception from either query or from a date lookup
    // takes back the rows added here. Done() at the end keeps them and gives the size to return.
    AppendedRowsGuard<LedgerRow> guard(rows);
    const QString& startMonth = query.startMonth;
    const QString& endMonth = query.endMonth;
    const Condition where = BuildPmWhere(query.accounts, query.items, query.includeUnreviewed);
    DetailMonthTotals<LedgerRow> totals(rows);
    {
        const Condition before = where && OpeningRows(startMonth);
        SelectItems select;
        const int count = select("Count(*)"), debit = select(Sum(kDebitMoney)), credit = select(Sum(kCreditMoney)),
                  balance = select("Sum(f*MY)"), summary = select("Max(Mry)"), operatorNo = select("Max(OPNO)");
        CDaoRowReader opening(db, select.FromPm(before.BoundWhere()), before.Params());
        // An aggregate without Group By yields one row even when nothing matches, so the count,
        // not MoveNext, tells whether there is anything to open with.
        if (opening.MoveNext() && opening.GetInt(count) > 0) {
            LedgerRow row;
            row.SetDate(PeriodDate(db, startMonth, false));
            // From January with a single matching row, Max() over that one row is the row's own
            // text, so its summary and operator are shown. In every other case the row is a sum
            // and gets the total wording.
            if (startMonth == QLatin1String("01") && opening.GetInt(count) <= 1) {
                row.summary = RowText(opening, summary);
                row.operatorNo = RowText(opening, operatorNo);
            } else {
                row.summary = QString::fromUtf8(kOpeningTotal);
            }
            // Debit and credit leave out openings while the balance includes them. An opening of
            // 1000 with F 1 and a January credit of 300 give, for start month "02", debit 0,
            // credit 300 and balance 700.
            row.debit = opening.GetReal(debit);
            row.credit = opening.GetReal(credit);
            row.balance = opening.GetReal(balance);
            rows.append(row);
            // The year row starts as the opening row, so the year's totals include the debits and
            // credits of months before the start month. The month row takes over only the balance.
            totals.yearRow = row;
            totals.monthRow.balance = row.balance;
        }
    }
    const Condition entries = where && VoucherRows(startMonth, endMonth);
    SelectItems select;
    // These need no test on CER, unlike the opening sums, because VoucherRows has already excluded
    // the openings.
    const int debit = select("MY*(abs(F)+F)/2"), credit = select("MY*(abs(F)-F)/2"), date = select("RTrim(T)"),
              voucher = select("RTrim(CER)"), summary = select("Rtrim(MRY)"), month = select("RTrim(TT)"),
              operatorNo = select("RTrim(OPNO)");
    // The running balance depends on this order: by date, then voucher, then line within the
    // voucher.
    CDaoRowReader lines(db, select.FromPm(entries.BoundWhere() + QStringLiteral(" Order By T,CER,Rn")),
                        entries.Params());
    double balance = totals.monthRow.balance;
    WalkReaderMonths(
        lines, [&] { return RowText(lines, month); },
        [&] {
            LedgerRow line;
            line.SetDate(RowText(lines, date));
            line.voucherNo = RowText(lines, voucher);
            line.summary = RowText(lines, summary);
            line.operatorNo = RowText(lines, operatorNo);
            line.debit = lines.GetReal(debit);
            line.credit = lines.GetReal(credit);
            // The balance lives outside the lambda and runs on across month ends; 700 followed by
            // a debit of 200 gives 900. It must be updated before the line goes to the totals,
            // which receive the finished row.
            balance += line.debit - line.credit;
            line.balance = balance;
            totals.AddEntry(line);
        },
        [&](const QString& month, int) { totals.CloseMonth(PeriodDate(db, month, true)); });
    return guard.Done();
}

// Lets the engine sum each month, so no voucher line is read. The opening supplies the starting
// balance and year figures, and the loop then carries both forward month by month.
int PmRow::ComputeThreeColumnLedger(const LedgerQuery& query, QList<LedgerRow>& rows, CDaoDatabase* db)
{
    AppendedRowsGuard<LedgerRow> guard(rows);
    const QString& startMonth = query.startMonth;
    const QString& endMonth = query.endMonth;
    const Condition where = BuildPmWhere(query.accounts, query.items, query.includeUnreviewed);
    const QString tt = QStringLiteral("TT");
    LedgerRow yearRow;
    double balance = 0;
    {
        // Narrower than OpeningRows: of the start month and later, only openings of the start
        // month itself belong here. Openings dated in a later month fall to the movements query,
        // so the two conditions share out the rows up to the end month without overlap.
        const Condition before = where && (Condition::Less(tt, startMonth) ||
                                           (Condition::Equals(tt, startMonth) &&
                                            Condition::Equals(QStringLiteral("CER"), QString())));
        SelectItems select;
        const int count = select("Count(*)"), debit = select(Sum(kDebitMoney)), credit = select(Sum(kCreditMoney)),
                  sum = select("Sum(F*MY)");
        CDaoRowReader opening(db, select.FromPm(before.BoundWhere()), before.Params());
        if (opening.MoveNext() && opening.GetInt(count) > 0) {
            LedgerRow row;
            row.SetDate(PeriodDate(db, startMonth, false));
            row.summary = QString::fromUtf8(kOpeningTotal);
            row.debit = opening.GetReal(debit);
            row.credit = opening.GetReal(credit);
            row.balance = opening.GetReal(sum);
            rows.append(row);
            yearRow = row;
            balance = row.balance;
        }
    }
    // The counterpart of the opening condition, with the start month's vouchers and everything
    // later. The empty QVariant leaves the lower end open, as the terms before it already set that
    // limit.
    const Condition movements =
        where &&
        (Condition::Greater(tt, startMonth) ||
         (Condition::Equals(tt, startMonth) && Condition::NotEquals(QStringLiteral("CER"), QString()))) &&
        Condition::Between(tt, QVariant(), endMonth);
    SelectItems select;
    // The balance change is summed separately and not taken as debit less credit: an opening row
    // in a later month has neither, yet must still move the balance.
    const int debit = select(Sum(kDebitMoney)), credit = select(Sum(kCreditMoney)), sum = select("Sum(F*MY)"),
              month = select("RTrim(TT)");
    // The order by month is needed because the loop accumulates the balance and year figures as it
    // reads. A month without rows forms no group and so gets no rows in the ledger.
    CDaoRowReader months(db, select.FromPm(movements.BoundWhere() + QStringLiteral(" Group By TT Order By TT")),
                         movements.Params());
    bool first = true;
    while (months.MoveNext()) {
        LedgerRow row;
        row.SetDate(PeriodDate(db, RowText(months, month), true));
        row.summary = QStringLiteral("本  月  合  计");
        row.debit = months.GetReal(debit);
        row.credit = months.GetReal(credit);
        balance += months.GetReal(sum);
        row.balance = balance;
        rows.append(row);
        // With 500 debit brought in by the opening, 200 in the first month and 100 in the second,
        // the year's debit goes to 700 and then 800; only the 800 is shown.
        yearRow.debit += row.debit;
        yearRow.credit += row.credit;
        yearRow.balance = balance;
        // The year row may still carry the opening row's or the previous month's texts; they are
        // replaced each time while the figures stay.
        yearRow.ClearTexts();
        yearRow.SetDate(PeriodDate(db, RowText(months, month), true));
        yearRow.summary = QStringLiteral("本  年  累  计");
        // The flag follows the first month that has rows, which may be later than the start month.
        // Its year figures are accumulated all the same, only not shown.
        if (!first) {
            rows.append(yearRow);
        }
        first = false;
    }
    return guard.Done();
}

// Takes the same course as ComputeAmountLedger but keeps two running balances, amount and
// quantity, which are never derived from each other. A change to the opening or line logic there
// usually has its counterpart here.
int PmRow::ComputeQuantityLedger(const LedgerQuery& query, QList<QuantityLedgerRow>& rows, CDaoDatabase* db)
{
    AppendedRowsGuard<QuantityLedgerRow> guard(rows);
    const QString& startMonth = query.startMonth;
    const QString& endMonth = query.endMonth;
    const Condition where = BuildPmWhere(query.accounts, query.items, query.includeUnreviewed);
    DetailMonthTotals<QuantityLedgerRow> totals(rows);
    {
        const Condition before = where && OpeningRows(startMonth);
        SelectItems select;
        const int count = select("Count(*)"), debitQuantity = select(Sum(kDebitUnits)),
                  debitAmount = select(Sum(kDebitMoney)), creditQuantity = select(Sum(kCreditUnits)),
                  creditAmount = select(Sum(kCreditMoney)), balanceQuantity = select("Sum(f*NU)"),
                  balanceAmount = select("Sum(f*MY)"), summary = select("Max(Mry)"), operatorNo = select("Max(OPNO)");
        CDaoRowReader opening(db, select.FromPm(before.BoundWhere()), before.Params());
        if (opening.MoveNext() && opening.GetInt(count) > 0) {
            QuantityLedgerRow row;
            row.SetDate(PeriodDate(db, startMonth, false));
            // As in the amount ledger, only a single row opening January keeps its own summary.
            row.summary = startMonth == QLatin1String("01") && opening.GetInt(count) <= 1
                              ? RowText(opening, summary)
                              : QString::fromUtf8(kOpeningTotal);
            row.operatorNo = RowText(opening, operatorNo);
            row.debitQuantity = opening.GetReal(debitQuantity);
            row.debitAmount = opening.GetReal(debitAmount);
            row.creditQuantity = opening.GetReal(creditQuantity);
            row.creditAmount = opening.GetReal(creditAmount);
            row.balanceQuantity = opening.GetReal(balanceQuantity);
            row.balanceAmount = opening.GetReal(balanceAmount);
            rows.append(row);
            totals.yearRow = row;
            // Both balances have to be handed over, as the line loop takes its starting amount and
            // quantity from here.
            totals.monthRow.balanceAmount = row.balanceAmount;
            totals.monthRow.balanceQuantity = row.balanceQuantity;
        }
    }
    const Condition entries = where && VoucherRows(startMonth, endMonth);
    SelectItems select;
    const int debitQuantity = select("NU*(abs(F)+F)/2"), debitAmount = select("MY*(abs(F)+F)/2"),
              creditQuantity = select("NU*(abs(F)-F)/2"), creditAmount = select("MY*(abs(F)-F)/2"),
              date = select("RTrim(T)"), voucher = select("RTrim(CER)"), summary = select("Rtrim(MRY)"),
              month = select("RTrim(TT)"), operatorNo = select("RTrim(OPNO)");
    CDaoRowReader lines(db, select.FromPm(entries.BoundWhere() + QStringLiteral(" Order By T,CER,Rn")),
                        entries.Params());
    double amount = totals.monthRow.balanceAmount;
    double quantity = totals.monthRow.balanceQuantity;
    WalkReaderMonths(
        lines, [&] { return RowText(lines, month); },
        [&] {
            QuantityLedgerRow line;
            line.SetDate(RowText(lines, date));
            line.voucherNo = RowText(lines, voucher);
            line.summary = RowText(lines, summary);
            line.operatorNo = RowText(lines, operatorNo);
            line.debitQuantity = lines.GetReal(debitQuantity);
            line.debitAmount = lines.GetReal(debitAmount);
            line.creditQuantity = lines.GetReal(creditQuantity);
            line.creditAmount = lines.GetReal(creditAmount);
            // Amount and quantity each move by their own debit less credit. A line with money but
            // no units therefore changes the amount balance and leaves the quantity balance as it
            // was.
            amount += line.debitAmount - line.creditAmount;
            quantity += line.debitQuantity - line.creditQuantity;
            line.balanceAmount = amount;
            line.balanceQuantity = quantity;
            totals.AddEntry(line);
        },
        [&](const QString& month, int) { totals.CloseMonth(PeriodDate(db, month, true)); });
    return guard.Done();
}

// Works out the column key, sums the opening per column, appends the opening row and leaves the
// rest to one of the two bodies. These get the balance and the filter passed on, so the rows all
// rest on the same selection.
int PmRow::ComputeMultiColumnLedger(const DimLevels& levels, const CZwSubt& account, const LedgerQuery& query,
                                    int columnDimension, const QStringList& columnCodes, bool monthsOnly,
                                    QList<MultiColumnLedgerRow>& rows, CDaoDatabase* db)
{
    AppendedRowsGuard<MultiColumnLedgerRow> guard(rows);
    const QStringList& items = query.items;
    const QString& startMonth = query.startMonth;
    const QString& endMonth = query.endMonth;
    // Keeps the position within KNO0 to KNO4, as it becomes part of a column name in the
    // statement.
    const int v = qBound(0, columnDimension, 4);
    const Condition where = BuildPmWhere(account.Code(), items, query.includeUnreviewed);
    const int group = TextToInt(account.DimGroup(v).trimmed());
    // A code that has no level, such as a group digit alone, counts as -1, so that level + 1 below
    // is the group's first level.
    const int level = std::max(-1, levels.CodeLevel(items.value(v)));
    // The key reaches one level below the chosen item, plus 1 for the group digit. With lengths 3
    // and 5 for the first two levels, item "1" gives 4 characters and item "1001" gives 6.
    const int keyLength = levels.CodeLength(group, level + 1) + 1;
    const QString key = ColumnKey(v, keyLength);
    // Turns the columns of a credit account positive. A group sum of -300 is then shown as 300 in
    // its column, while the balance keeps -300.
    const double sign = account.ColumnDirection() < 0 ? -1.0 : 1.0;

    MultiColumnLedgerRow opening;
    opening.SetColumnCount(int(columnCodes.size()));
    double balance = 0;
    bool any = false;
    {
        const Condition before = where && OpeningRows(startMonth);
        SelectItems select;
        const int sum = select("Sum(F*MY)"), code = select(key);
        CDaoRowReader groups(db, select.FromPm(before.BoundWhere() + QStringLiteral(" Group By ") + key), before.Params());
        while (groups.MoveNext()) {
            // Set even for a group that belongs to no listed column, so the opening row can appear
            // with all columns at zero. The balance below takes in matched groups only and so
            // agrees with the columns shown.
            any = true;
            const int column = MatchColumn(columnCodes, RowText(groups, code));
            if (column >= 0) {
                // Assigned and not added, which relies on the listed codes having the key's
                // length: each column then has just one group.
                opening.columns[column] = sign * groups.GetReal(sum);
                balance += groups.GetReal(sum);
            }
        }
    }
    if (any) {
        opening.SetDate(PeriodDate(db, startMonth, false));
        opening.summary = QStringLiteral("期初余额汇总");
        opening.balance = balance;
        // Must be in the array before either body runs, because they take their year row's
        // starting columns from rows.first().
        rows.append(opening);
    }
    if (monthsOnly) {
        ComputeMultiColumnMonthRows(where, v, keyLength, sign, columnCodes, startMonth, endMonth, balance, rows, db);
    } else {
        ComputeMultiColumnDetailRows(where, v, keyLength, sign, columnCodes, startMonth, endMonth, balance, rows, db);
    }
    return guard.Done();
}

// Reads one group per month, voucher and column key and folds the neighbouring groups of a voucher
// into one line. Each pass first closes what the new group ends, the line and then the month, and
// only then adds the group's amount.
int PmRow::ComputeMultiColumnDetailRows(const Condition& where, int dimension, int keyLength, double sign,
                                        const QStringList& columnCodes, const QString& startMonth,
                                        const QString& endMonth, double balance, QList<MultiColumnLedgerRow>& rows,
                                        CDaoDatabase* db)
{
    AppendedRowsGuard<MultiColumnLedgerRow> guard(rows);
    const int count = int(columnCodes.size());
    MultiColumnLedgerRow yearRow;
    if (!rows.isEmpty()) {
        yearRow = rows.first();
        yearRow.balance = 0;
    }
    // Gives the year row its columns when there was no opening row to copy them from.
    yearRow.columns.resize(count);
    MultiColumnLedgerRow line;
    line.SetColumnCount(count);
    // One line object serves all vouchers, so its balance runs on from the opening balance.
    // Between vouchers only the columns are zeroed.
    line.balance = balance;
    MultiColumnLedgerRow monthRow;
    monthRow.SetColumnCount(count);
    const QList<QByteArray> columns = Utf8Codes(columnCodes);
    // A ledger holds a line per voucher of the account: the group rows are
    // compared as the reader's bytes, and a line dated as the one before it
    // shares that line's date texts, so that a line costs no more texts
    // than it shows.
    QByteArray lineDate;
    // With lineDate, identifies the open line. These are owned copies because the reader's views
    // end at the next MoveNext, while the comparison comes after it.
    QByteArray lineVoucher;
    QByteArray datedAs;
    bool open = false;
    QByteArray month = startMonth.toUtf8();
    int monthLines = 0;

    const QString key = ColumnKey(dimension, keyLength);
    const Condition entries = where && VoucherRows(startMonth, endMonth);
    SelectItems select;
    const int sum = select("Sum(F*MY)"), monthItem = select("RTrim(TT)"), voucherItem = select("RTrim(Cer)"),
              code = select(key), dateItem = select("Max(T)"), summary = select("Max(Mry)");
    CDaoRowReader groups(db,
                         select.FromPm(entries.BoundWhere() +
                                       FormatString(" Group By TT,Cer,%s Order By Max(T),Cer", key)),
                         entries.Params());
    // Runs one pass beyond the last group: with ended set, the open line and the last month are
    // still written before the loop is left. Ending on MoveNext directly would lose them.
    for (;;) {
        const bool ended = !groups.MoveNext();
        const QByteArrayView date = ended ? QByteArrayView() : RowBytes(groups, dateItem);
        const QByteArrayView voucher = ended ? QByteArrayView() : RowBytes(groups, voucherItem);
        // Has to come before the month check, which relies on monthLines already counting this
        // line and on the line's balance being final.
        if (open && (ended || date != lineDate || voucher != lineVoucher)) {
            rows.append(line);
            line.ZeroColumns();
            open = false;
            ++monthLines;
        }
        const QByteArrayView groupMonth = ended ? QByteArrayView() : RowBytes(groups, monthItem);
        // Without the count, a start month that has no vouchers would get totals as soon as the
        // first later month arrives.
        if ((ended || groupMonth != month) && monthLines > 0) {
            monthRow.SetDate(PeriodDate(db, QString::fromUtf8(month), true));
            monthRow.voucherNo.clear();
            monthRow.summary = QStringLiteral("本 月 合 计");
            monthRow.balance = line.balance;
            // A month with a single voucher would only repeat that line, so its total is left out.
            // The year row follows in either case.
            if (monthLines > 1) {
                rows.append(monthRow);
            }
            yearRow.Accumulate(monthRow);
            yearRow.summary = QStringLiteral("本 年 累 计");
            rows.append(yearRow);
            monthRow.ZeroColumns();
            monthLines = 0;
        }
        if (ended) {
            break;
        }
        if (groupMonth != month) {
            month = groupMonth.toByteArray();
        }
        if (!open) {
            if (date != datedAs) {
                datedAs = date.toByteArray();
                line.SetDate(QString::fromUtf8(datedAs));
            }
            lineDate = date.toByteArray();
            lineVoucher = voucher.toByteArray();
            line.voucherNo = QString::fromUtf8(lineVoucher);
            open = true;
        }
        // Written for every group of the voucher, so the line ends up with the summary of the last
        // group read.
        line.summary = RowText(groups, summary);
        const int column = MatchColumn(columns, RowBytes(groups, code));
        // A group outside the listed columns adds no amount, but its voucher has already opened a
        // line, which is therefore written even if all its columns stay at zero.
        if (column >= 0) {
            const double value = groups.GetReal(sum);
            // A voucher has one group per key, so its column is assigned; the month's column adds
            // up over the vouchers. The balance takes the value without the sign.
            line.columns[column] = sign * value;
            line.balance += value;
            monthRow.columns[column] += sign * value;
        }
    }
    return guard.Done();
}

// The month version of the detail body: groups by month and key only, and writes each month's
// total followed by the year's. It has the same extra last pass to write the final month.
int PmRow::ComputeMultiColumnMonthRows(const Condition& where, int dimension, int keyLength, double sign,
                                       const QStringList& columnCodes, const QString& startMonth,
                                       const QString& endMonth, double balance, QList<MultiColumnLedgerRow>& rows,
                                       CDaoDatabase* db)
{
    AppendedRowsGuard<MultiColumnLedgerRow> guard(rows);
    const int count = int(columnCodes.size());
    MultiColumnLedgerRow yearRow;
    if (!rows.isEmpty()) {
        yearRow = rows.first();
        yearRow.balance = 0;
    }
    yearRow.columns.resize(count);
    MultiColumnLedgerRow monthRow;
    monthRow.SetColumnCount(count);
    // The month row itself carries the running balance here, so it must survive the zeroing of the
    // columns between months.
    monthRow.balance = balance;
    QString month;
    const QString key = ColumnKey(dimension, keyLength);
    const Condition entries = where && VoucherRows(startMonth, endMonth);
    SelectItems select;
    const int sum = select("Sum(F*MY)"), monthItem = select("RTrim(TT)"), code = select(key);
    CDaoRowReader groups(db, select.FromPm(entries.BoundWhere() + FormatString(" Group By TT,%s Order By TT", key)),
                         entries.Params());
    for (;;) {
        const bool ended = !groups.MoveNext();
        const QString groupMonth = ended ? QString() : RowText(groups, monthItem);
        // An empty month means that no group has been read yet. This holds back totals on the
        // first pass, and altogether when the query finds nothing.
        if (!month.isEmpty() && (ended || groupMonth != month)) {
            monthRow.SetDate(PeriodDate(db, month, true));
            monthRow.voucherNo.clear();
            monthRow.summary = QStringLiteral("本 月 合 计");
            rows.append(monthRow);
            yearRow.Accumulate(monthRow);
            yearRow.summary = QStringLiteral("本 年 累 计");
            rows.append(yearRow);
            monthRow.ZeroColumns();
        }
        if (ended) {
            break;
        }
        month = groupMonth;
        const int column = MatchColumn(columnCodes, RowText(groups, code));
        if (column >= 0) {
            // Each month and key form one group, and the columns were zeroed at the month change,
            // so assigning is enough.
            monthRow.columns[column] = sign * groups.GetReal(sum);
            monthRow.balance += groups.GetReal(sum);
        }
    }
    return guard.Done();
}

int PmRow::LoadChildItemColumns(const DimLevels& levels, const QString& code, QStringList& codes,
                                QStringList& names, QList<int>& widths, CDaoDatabase* db, UserMessage* why)
{
    CCkKmArray items;
    CCkKm(levels, code).LoadArray(db, items, CCkKm::kChildren, why);
    for (const CCkKm& item : items) {
        codes << item.KNO;
        names << item.NA;
        widths << 10;
    }
    // The number of items loaded by this call. As the lists are appended to, it differs from their
    // size when the caller passes lists that already hold entries.
    return int(items.size());
}

// Sums the journal once per distinct item code and spreads each group over the listed items. All
// work is done on copies of the caller's lists, so an engine error midway leaves these untouched.
int PmRow::ComputeBalanceTurnover(const LedgerQuery& query, bool omitZeroBalance, bool omitNoMovement,
                                  CDaoDatabase* db, int outputPosition, int quantityPosition, bool& quantity,
                                  QStringList& codes, QStringList& names, BalanceArrays& values)
{
    const int d = qBound(0, outputPosition, 4);
    QStringList listed = codes;
    QStringList named = names;
    BalanceArrays sums;
    for (QList<double>& sum : sums) {
        sum = QList<double>(listed.size(), 0.0);
    }
    // Each accumulator's sum, in the accumulators' order; the start date
    // of each movement sum binds before the condition's values.
    SelectItems select;
    std::array<int, 6> item{};
    // Placeholders are bound by position. The four in the select list precede those of the Where
    // clause, so these values must go in front of the condition's parameters.
    JetParams starts;
    const auto moved = [&](const char* value, const char* side) {
        // Each call adds one value for the one placeholder in the text it returns; a call whose
        // text is not selected would shift all later parameters.
        starts << query.startDate;
        return FormatString("Sum(%s*iif(%s And T>=? And Cer<>'',1,0))", value, side);
    };
    item[kDebitAmount] = select(moved("MY", "F>0"));
    item[kDebitQuantity] = select(moved("NU", "F>0"));
    item[kCreditAmount] = select(moved("MY", "F<0"));
    item[kCreditQuantity] = select(moved("NU", "F<0"));
    // The closing sums carry no start date and no test on Cer, so openings and earlier movements
    // count in them with the sign of F.
    item[kClosingBalance] = select("Sum(F*MY)");
    item[kClosingQuantity] = select("Sum(F*NU)");
    const int codeItem = select(QStringLiteral("KNO%1").arg(d));
    // Only the end date limits the rows read. A start date here would shorten the closing balances
    // as well, which is why it stands inside the movement sums.
    const Condition upToEnd = BuildPmWhere(query.accounts, query.items, query.includeUnreviewed) &&
                              Condition::Between(QStringLiteral("T"), QVariant(), query.endDate);
    const bool quantityFlag = quantity;
    bool matched = false;
    CDaoRowReader groups(db, select.FromPm(upToEnd.BoundWhere() + QStringLiteral(" Group By KNO%1").arg(d)),
                         starts + upToEnd.Params());
    while (groups.MoveNext()) {
        const QString code = RowText(groups, codeItem);
        // There is no break on a match: a group with code "100102" counts for both "1001" and
        // "100102" when both are listed, so parent items include their children.
        for (int i = 0; i < listed.size(); ++i) {
            if (listed[i].isEmpty() || !code.startsWith(listed[i])) {
                continue;
            }
            // At the quantity position, units of different lower items are not added together, so
            // only rows carrying the listed code itself count there.
            const bool quantities = (quantityFlag && d != quantityPosition) || code == listed[i];
            if (quantityFlag && d == quantityPosition && code == listed[i]) {
                matched = true;
            }
            for (int k = 0; k < 6; ++k) {
                const bool isQuantity = k == kDebitQuantity || k == kCreditQuantity || k == kClosingQuantity;
                if (isQuantity && !quantities) {
                    continue;
                }
                double& sum = sums[k][i];
                // Rounding the sum so far before each addition keeps binary fractions from piling
                // up over many groups. The last addition stays unrounded, which the tolerance of
                // 0.00001 below allows for.
                sum = RoundTo(sum, isQuantity ? 4 : 2) + groups.GetReal(item[k]);
            }
        }
    }
    // Goes from the end so that a removal does not shift items still to be checked. Codes, names
    // and all six sums lose the same index and stay parallel; names may be the shorter list.
    for (int i = int(listed.size()) - 1; i >= 0; --i) {
        // Absolute values are added so that an amount and a quantity of opposite sign cannot
        // cancel. An item with amount 0 and quantity 5 is kept.
        const bool noBalance =
            std::fabs(sums[kClosingBalance][i]) + std::fabs(sums[kClosingQuantity][i]) <= 0.00001;
        const bool noMovement = std::fabs(sums[kDebitAmount][i]) + std::fabs(sums[kDebitQuantity][i]) +
                                    std::fabs(sums[kCreditAmount][i]) + std::fabs(sums[kCreditQuantity][i]) <=
                                0.00001;
        // Either condition is enough: with both flags set, an item with a balance but no movement
        // is dropped too.
        if ((omitZeroBalance && noBalance) || (omitNoMovement && noMovement)) {
            listed.removeAt(i);
            if (i < named.size()) {
                named.removeAt(i);
            }
            for (QList<double>& sum : sums) {
                sum.removeAt(i);
            }
        }
    }
    // Done after the matching, which needs the group digit to tell the groups apart.
    if (d != 2) {
        for (QString& code : listed) {
            code.remove(0, 1);
        }
    }
    codes = listed;
    names = named;
    values = sums;
    // Stays set away from the quantity position. At that position it needs at least one journal
    // row carrying a listed code itself.
    quantity = quantityFlag && (d != quantityPosition || matched);
    return int(codes.size());
}

// Reads the distinct combinations in code order, optionally cuts one position to its parent level,
// and then drops neighbours that agree. The five resulting lists are parallel: entry n of each
// together makes combination n.
int PmRow::ListItemCombinations(const DimLevels& levels, const CZwSubt& account, const LedgerQuery& query,
                                bool cut, int cutDimension, std::array<QStringList, 5>& codes, CDaoDatabase* db)
{
    std::vector<std::array<QString, 5>> found;
    const Condition where = BuildPmWhere(account.Code(), query.items, query.includeUnreviewed);
    SelectItems select;
    std::array<int, 5> item{};
    for (int i = 0; i < 5; ++i) {
        item[i] = select(QStringLiteral("KNO%1").arg(i));
    }
    CDaoRowReader rows(db,
                       select.FromPm(where.BoundWhere() + QStringLiteral(" Order By KNO0,KNO1,KNO2,KNO3,KNO4"), true),
                       where.Params());
    while (rows.MoveNext()) {
        std::array<QString, 5> entry;
        for (int i = 0; i < 5; ++i) {
            entry[i] = RowText(rows, item[i]);
        }
        found.push_back(entry);
    }
    if (cut && cutDimension >= 0 && cutDimension < 5) {
        const int group = TextToInt(account.DimGroup(cutDimension).trimmed());
        for (auto& entry : found) {
            entry[cutDimension] = ParentLevelCode(levels, entry[cutDimension], group);
        }
        // Cutting can part equal combinations: "100101" with "21" and "22", then "100102" with
        // "21", become "1001" with "21", "22" and "21". std::unique compares neighbours only, so
        // the entries are sorted again.
        std::stable_sort(found.begin(), found.end());
    }
    // Positions the account does not use take no part in telling combinations apart.
    const auto same = [&account](const std::array<QString, 5>& a, const std::array<QString, 5>& b) {
        for (int i = 0; i < 5; ++i) {
            if (!account.DimGroup(i).trimmed().isEmpty() && a[i] != b[i]) {
                return false;
            }
        }
        return true;
    };
    found.erase(std::unique(found.begin(), found.end(), same), found.end());
    // The caller's lists are replaced and not appended to, and only after all rows have been read,
    // so a failed query leaves them as they were.
    for (int i = 0; i < 5; ++i) {
        codes[i].clear();
    }
    for (const auto& entry : found) {
        for (int i = 0; i < 5; ++i) {
            codes[i] << entry[i];
        }
    }
    return int(found.size());
}

// Reads the distinct unit codes of the month's rows taken in and compares them with the list in
// memory, so one query serves however many units are asked about.
int PmRow::MarkUnitsWithConsolidatedRows(CDaoDatabase* db, const QString& month, const QStringList& units,
                                         const Condition& filter, QList<int>& marks)
{
    QList<int> found(units.size(), 0);
    const Condition where =
        Condition::Equals(QStringLiteral("JC"), QStringLiteral("1")) && Condition::Equals(QStringLiteral("TT"), month) && filter;
    SelectItems select;
    const int unit = select("KNO4");
    CDaoRowReader rows(db, select.FromPm(where.BoundWhere(), true), where.Params());
    while (rows.MoveNext()) {
        const QString code = RowText(rows, unit);
        for (int i = 0; i < units.size(); ++i) {
            // An empty unit code would begin every KNO4, so it is passed over and its mark stays
            // 0.
            if (!units[i].isEmpty() && code.startsWith(units[i])) {
                found[i] = 1;
                break;
            }
        }
    }
    // Replaces whatever the caller's list held, with one mark per unit in the order of units, and
    // only once the query has been read through.
    marks = found;
    return int(std::count(marks.begin(), marks.end(), 1));
}
