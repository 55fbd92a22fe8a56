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
#include "platform/jet/SqlQuote.h"
#include "shell/BusinessPeriods.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kOpeningTotal = "期 初 余 额 汇 总";
// Movements of voucher rows only; an opening row (empty CER) moves the
// balance but is no debit or credit.
const char* const kDebitMoney = "MY*(abs(F)+F)/2*iif(CER='',0,1)";
const char* const kCreditMoney = "MY*(abs(F)-F)/2*iif(CER='',0,1)";
const char* const kDebitUnits = "NU*(abs(F)+F)/2*iif(CER='',0,1)";
const char* const kCreditUnits = "NU*(abs(F)-F)/2*iif(CER='',0,1)";

// The rows before the first month's vouchers: earlier months and the opening balances.
Condition OpeningRows(const QString& startMonth)
{
    return Condition::Less(QStringLiteral("TT"), startMonth) || Condition::Fixed(QStringLiteral("Cer=''"));
}

// The voucher rows of the months.
Condition VoucherRows(const QString& startMonth, const QString& endMonth)
{
    return Condition::Fixed(QStringLiteral("CER<>''")) && Condition::Between(QStringLiteral("TT"), startMonth, endMonth);
}

// The multi-column ledger's column: the first characters of an item code.
QString ColumnKey(int dimension, int length)
{
    return QStringLiteral("Left(KNO%1,%2)").arg(dimension).arg(length);
}

QString PeriodDate(CDaoDatabase* db, const QString& month, bool end)
{
    return GetPeriodDateText(db, ParseMonthNumber(month), end);
}

// The index of the first column code the key begins with; -1 for none.
int MatchColumn(const QStringList& columnCodes, const QString& key)
{
    for (int i = 0; i < columnCodes.size(); ++i) {
        if (!columnCodes[i].isEmpty() && key.startsWith(columnCodes[i])) {
            return i;
        }
    }
    return -1;
}

// The column codes as the reader gives texts.
QList<QByteArray> Utf8Codes(const QStringList& codes)
{
    QList<QByteArray> out;
    out.reserve(codes.size());
    for (const QString& code : codes) {
        out << code.toUtf8();
    }
    return out;
}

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
    while (!text.isEmpty() && uchar(text.back()) < 0x80 && QChar::isSpace(uchar(text.back()))) {
        text.chop(1);
    }
    return text;
}

// The code cut to its parent's level in the group: a first-level code
// becomes the group digit; empty, digit-alone and level-less codes stay.
QString ParentLevelCode(const QString& code, int group)
{
    if (code.size() <= 1) {
        return code;
    }
    for (int level = 0; level < 6; ++level) {
        if (code.size() == 1 + DimCodeLength(group, level)) {
            return level == 0 ? code.left(1) : code.left(1 + DimCodeLength(group, level - 1));
        }
    }
    return code;
}

} // namespace

int PmRow::ComputeAmountLedger(const LedgerQuery& query, QList<LedgerRow>& rows, CDaoDatabase* db)
{
    AppendedRowsGuard<LedgerRow> guard(rows);
    const QString& startMonth = query.startMonth;
    const QString& endMonth = query.endMonth;
    const Condition where = BuildPmWhere(query.accounts, query.items, query.includeUnreviewed);
    DetailMonthTotals<LedgerRow> totals(rows);
    {
        const Condition before = where && OpeningRows(startMonth);
        CDaoRowReader opening(db,
                              FormatString("Select Count(*),Sum(%s),Sum(%s),Sum(f*MY),Max(Mry),Max(OPNO) From PM %s",
                                           kDebitMoney, kCreditMoney, before.BoundWhere()),
                              before.Params());
        if (opening.MoveNext() && opening.GetInt(0) > 0) {
            LedgerRow row;
            row.SetDate(PeriodDate(db, startMonth, false));
            if (startMonth == QLatin1String("01") && opening.GetInt(0) <= 1) {
                row.summary = RowText(opening, 4);
                row.operatorNo = RowText(opening, 5);
            } else {
                row.summary = QString::fromUtf8(kOpeningTotal);
            }
            row.debit = opening.GetReal(1);
            row.credit = opening.GetReal(2);
            row.balance = opening.GetReal(3);
            rows.append(row);
            totals.yearRow = row;
            totals.monthRow.balance = row.balance;
        }
    }
    const Condition entries = where && VoucherRows(startMonth, endMonth);
    CDaoRowReader lines(db,
                        FormatString("Select MY*(abs(F)+F)/2,MY*(abs(F)-F)/2,RTrim(T),RTrim(CER),Rtrim(MRY),"
                                     "RTrim(TT),RTrim(OPNO) From PM %s Order By T,CER,Rn",
                                     entries.BoundWhere()),
                        entries.Params());
    double balance = totals.monthRow.balance;
    WalkReaderMonths(
        lines, [&] { return RowText(lines, 5); },
        [&] {
            LedgerRow line;
            line.SetDate(RowText(lines, 2));
            line.voucherNo = RowText(lines, 3);
            line.summary = RowText(lines, 4);
            line.operatorNo = RowText(lines, 6);
            line.debit = lines.GetReal(0);
            line.credit = lines.GetReal(1);
            balance += line.debit - line.credit;
            line.balance = balance;
            totals.AddEntry(line);
        },
        [&](const QString& month, int) { totals.CloseMonth(PeriodDate(db, month, true)); });
    return guard.Done();
}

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
        const Condition before = where && (Condition::Less(tt, startMonth) ||
                                           (Condition::Equals(tt, startMonth) && Condition::Fixed(QStringLiteral("CER=''"))));
        CDaoRowReader opening(db,
                              FormatString("Select Count(*),Sum(%s),Sum(%s),Sum(F*MY) From PM %s", kDebitMoney,
                                           kCreditMoney, before.BoundWhere()),
                              before.Params());
        if (opening.MoveNext() && opening.GetInt(0) > 0) {
            LedgerRow row;
            row.SetDate(PeriodDate(db, startMonth, false));
            row.summary = QString::fromUtf8(kOpeningTotal);
            row.debit = opening.GetReal(1);
            row.credit = opening.GetReal(2);
            row.balance = opening.GetReal(3);
            rows.append(row);
            yearRow = row;
            balance = row.balance;
        }
    }
    const Condition movements =
        where &&
        (Condition::Greater(tt, startMonth) ||
         (Condition::Equals(tt, startMonth) && Condition::Fixed(QStringLiteral("CER<>''")))) &&
        Condition::Between(tt, QVariant(), endMonth);
    CDaoRowReader months(db,
                         FormatString("Select Sum(%s),Sum(%s),Sum(F*MY),RTrim(TT) From PM %s Group By TT Order By TT",
                                      kDebitMoney, kCreditMoney, movements.BoundWhere()),
                         movements.Params());
    bool first = true;
    while (months.MoveNext()) {
        LedgerRow row;
        row.SetDate(PeriodDate(db, RowText(months, 3), true));
        row.summary = QStringLiteral("本  月  合  计");
        row.debit = months.GetReal(0);
        row.credit = months.GetReal(1);
        balance += months.GetReal(2);
        row.balance = balance;
        rows.append(row);
        yearRow.debit += row.debit;
        yearRow.credit += row.credit;
        yearRow.balance = balance;
        yearRow.ClearTexts();
        yearRow.SetDate(PeriodDate(db, RowText(months, 3), true));
        yearRow.summary = QStringLiteral("本  年  累  计");
        if (!first) {
            rows.append(yearRow);
        }
        first = false;
    }
    return guard.Done();
}

int PmRow::ComputeQuantityLedger(const LedgerQuery& query, QList<QuantityLedgerRow>& rows, CDaoDatabase* db)
{
    AppendedRowsGuard<QuantityLedgerRow> guard(rows);
    const QString& startMonth = query.startMonth;
    const QString& endMonth = query.endMonth;
    const Condition where = BuildPmWhere(query.accounts, query.items, query.includeUnreviewed);
    DetailMonthTotals<QuantityLedgerRow> totals(rows);
    {
        const Condition before = where && OpeningRows(startMonth);
        CDaoRowReader opening(db,
                              FormatString("Select Count(*),Sum(%s),Sum(%s),Sum(%s),Sum(%s),Sum(f*NU),Sum(f*MY),"
                                           "Max(Mry),Max(OPNO) From PM %s",
                                           kDebitUnits, kDebitMoney, kCreditUnits, kCreditMoney, before.BoundWhere()),
                              before.Params());
        if (opening.MoveNext() && opening.GetInt(0) > 0) {
            QuantityLedgerRow row;
            row.SetDate(PeriodDate(db, startMonth, false));
            row.summary = startMonth == QLatin1String("01") && opening.GetInt(0) <= 1 ? RowText(opening, 7)
                                                                                      : QString::fromUtf8(kOpeningTotal);
            row.operatorNo = RowText(opening, 8);
            row.debitQuantity = opening.GetReal(1);
            row.debitAmount = opening.GetReal(2);
            row.creditQuantity = opening.GetReal(3);
            row.creditAmount = opening.GetReal(4);
            row.balanceQuantity = opening.GetReal(5);
            row.balanceAmount = opening.GetReal(6);
            rows.append(row);
            totals.yearRow = row;
            totals.monthRow.balanceAmount = row.balanceAmount;
            totals.monthRow.balanceQuantity = row.balanceQuantity;
        }
    }
    const Condition entries = where && VoucherRows(startMonth, endMonth);
    CDaoRowReader lines(db,
                        FormatString("Select NU*(abs(F)+F)/2,MY*(abs(F)+F)/2,NU*(abs(F)-F)/2,MY*(abs(F)-F)/2,"
                                     "RTrim(T),RTrim(CER),Rtrim(MRY),RTrim(TT),RTrim(OPNO) From PM %s "
                                     "Order By T,CER,Rn",
                                     entries.BoundWhere()),
                        entries.Params());
    double amount = totals.monthRow.balanceAmount;
    double quantity = totals.monthRow.balanceQuantity;
    WalkReaderMonths(
        lines, [&] { return RowText(lines, 7); },
        [&] {
            QuantityLedgerRow line;
            line.SetDate(RowText(lines, 4));
            line.voucherNo = RowText(lines, 5);
            line.summary = RowText(lines, 6);
            line.operatorNo = RowText(lines, 8);
            line.debitQuantity = lines.GetReal(0);
            line.debitAmount = lines.GetReal(1);
            line.creditQuantity = lines.GetReal(2);
            line.creditAmount = lines.GetReal(3);
            amount += line.debitAmount - line.creditAmount;
            quantity += line.debitQuantity - line.creditQuantity;
            line.balanceAmount = amount;
            line.balanceQuantity = quantity;
            totals.AddEntry(line);
        },
        [&](const QString& month, int) { totals.CloseMonth(PeriodDate(db, month, true)); });
    return guard.Done();
}

int PmRow::ComputeMultiColumnLedger(const CZwSubt& account, const LedgerQuery& query, int columnDimension,
                                    const QStringList& columnCodes, bool monthsOnly, QList<MultiColumnLedgerRow>& rows,
                                    CDaoDatabase* db)
{
    AppendedRowsGuard<MultiColumnLedgerRow> guard(rows);
    const QStringList& items = query.items;
    const QString& startMonth = query.startMonth;
    const QString& endMonth = query.endMonth;
    const int v = qBound(0, columnDimension, 4);
    const Condition where = BuildPmWhere(account.Code(), items, query.includeUnreviewed);
    const int group = TextToInt(account.DimGroup(v).trimmed());
    const int level = std::max(-1, DimCodeLevel(items.value(v)));
    const int keyLength = DimCodeLength(group, level + 1) + 1;
    const QString key = ColumnKey(v, keyLength);
    const double sign = account.ColumnDirection() < 0 ? -1.0 : 1.0;

    MultiColumnLedgerRow opening;
    opening.SetColumnCount(int(columnCodes.size()));
    double balance = 0;
    bool any = false;
    {
        const Condition before = where && OpeningRows(startMonth);
        CDaoRowReader groups(db,
                             FormatString("Select Sum(F*MY),%s From PM %s Group By %s", key, before.BoundWhere(), key),
                             before.Params());
        while (groups.MoveNext()) {
            any = true;
            const int column = MatchColumn(columnCodes, RowText(groups, 1));
            if (column >= 0) {
                opening.columns[column] = sign * groups.GetReal(0);
                balance += groups.GetReal(0);
            }
        }
    }
    if (any) {
        opening.SetDate(PeriodDate(db, startMonth, false));
        opening.summary = QStringLiteral("期初余额汇总");
        opening.balance = balance;
        rows.append(opening);
    }
    if (monthsOnly) {
        ComputeMultiColumnMonthRows(where, v, keyLength, sign, columnCodes, startMonth, endMonth, balance, rows, db);
    } else {
        ComputeMultiColumnDetailRows(where, v, keyLength, sign, columnCodes, startMonth, endMonth, balance, rows, db);
    }
    return guard.Done();
}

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
    yearRow.columns.resize(count);
    MultiColumnLedgerRow line;
    line.SetColumnCount(count);
    line.balance = balance;
    MultiColumnLedgerRow monthRow;
    monthRow.SetColumnCount(count);
    const QList<QByteArray> columns = Utf8Codes(columnCodes);
    // A ledger holds a line per voucher of the account: the group rows are
    // compared as the reader's bytes, and a line dated as the one before it
    // shares that line's date texts, so that a line costs no more texts
    // than it shows.
    QByteArray lineDate;
    QByteArray lineVoucher;
    QByteArray datedAs;
    bool open = false;
    QByteArray month = startMonth.toUtf8();
    int monthLines = 0;

    const QString key = ColumnKey(dimension, keyLength);
    const Condition entries = where && VoucherRows(startMonth, endMonth);
    CDaoRowReader groups(db,
                         FormatString("Select Sum(F*MY),RTrim(TT),RTrim(Cer),%s,Max(T),Max(Mry) From PM %s "
                                      "Group By TT,Cer,%s Order By Max(T),Cer",
                                      key, entries.BoundWhere(), key),
                         entries.Params());
    for (;;) {
        const bool ended = !groups.MoveNext();
        const QByteArrayView date = ended ? QByteArrayView() : RowBytes(groups, 4);
        const QByteArrayView voucher = ended ? QByteArrayView() : RowBytes(groups, 2);
        if (open && (ended || date != lineDate || voucher != lineVoucher)) {
            rows.append(line);
            line.ZeroColumns();
            open = false;
            ++monthLines;
        }
        const QByteArrayView groupMonth = ended ? QByteArrayView() : RowBytes(groups, 1);
        if ((ended || groupMonth != month) && monthLines > 0) {
            monthRow.SetDate(PeriodDate(db, QString::fromUtf8(month), true));
            monthRow.voucherNo.clear();
            monthRow.summary = QStringLiteral("本 月 合 计");
            monthRow.balance = line.balance;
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
        line.summary = RowText(groups, 5);
        const int column = MatchColumn(columns, RowBytes(groups, 3));
        if (column >= 0) {
            const double sum = groups.GetReal(0);
            line.columns[column] = sign * sum;
            line.balance += sum;
            monthRow.columns[column] += sign * sum;
        }
    }
    return guard.Done();
}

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
    monthRow.balance = balance;
    QString month;
    const QString key = ColumnKey(dimension, keyLength);
    const Condition entries = where && VoucherRows(startMonth, endMonth);
    CDaoRowReader groups(db,
                         FormatString("Select Sum(F*MY),RTrim(TT),%s From PM %s Group By TT,%s Order By TT", key,
                                      entries.BoundWhere(), key),
                         entries.Params());
    for (;;) {
        const bool ended = !groups.MoveNext();
        const QString groupMonth = ended ? QString() : RowText(groups, 1);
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
        const int column = MatchColumn(columnCodes, RowText(groups, 2));
        if (column >= 0) {
            monthRow.columns[column] = sign * groups.GetReal(0);
            monthRow.balance += groups.GetReal(0);
        }
    }
    return guard.Done();
}

int PmRow::LoadChildItemColumns(const QString& code, QStringList& codes, QStringList& names, QList<int>& widths,
                                CDaoDatabase* db, UserMessage* why)
{
    CCkKmArray items;
    CCkKm(code).LoadArray(db, items, CCkKm::kChildren, why);
    for (const CCkKm& item : items) {
        codes << item.KNO;
        names << item.NA;
        widths << 10;
    }
    return int(items.size());
}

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
    const QString start = SqlQuote(query.startDate);
    QString sql = QStringLiteral("Select ");
    for (const char* side : {"F>0", "F<0"}) {
        for (const char* value : {"MY", "NU"}) {
            sql += FormatString("Sum(%s*iif(%s And T>=%s And Cer<>'',1,0)),", value, side, start);
        }
    }
    const Condition upToEnd = BuildPmWhere(query.accounts, query.items, query.includeUnreviewed) &&
                              Condition::Between(QStringLiteral("T"), QVariant(), query.endDate);
    sql += FormatString("Sum(F*MY),Sum(F*NU),KNO%d From PM %s Group By KNO%d", d, upToEnd.BoundWhere(), d);
    // Query columns: debit amount, debit quantity, credit amount, credit
    // quantity, balance amount, balance quantity - the accumulators' order.
    const bool quantityFlag = quantity;
    bool matched = false;
    CDaoRowReader groups(db, sql, upToEnd.Params());
    while (groups.MoveNext()) {
        const QString code = RowText(groups, 6);
        for (int i = 0; i < listed.size(); ++i) {
            if (listed[i].isEmpty() || !code.startsWith(listed[i])) {
                continue;
            }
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
                sum = RoundTo(sum, isQuantity ? 4 : 2) + groups.GetReal(k);
            }
        }
    }
    for (int i = int(listed.size()) - 1; i >= 0; --i) {
        const bool noBalance =
            std::fabs(sums[kClosingBalance][i]) + std::fabs(sums[kClosingQuantity][i]) <= 0.00001;
        const bool noMovement = std::fabs(sums[kDebitAmount][i]) + std::fabs(sums[kDebitQuantity][i]) +
                                    std::fabs(sums[kCreditAmount][i]) + std::fabs(sums[kCreditQuantity][i]) <=
                                0.00001;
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
    if (d != 2) {
        for (QString& code : listed) {
            code.remove(0, 1);
        }
    }
    codes = listed;
    names = named;
    values = sums;
    quantity = quantityFlag && (d != quantityPosition || matched);
    return int(codes.size());
}

int PmRow::ListItemCombinations(const CZwSubt& account, const LedgerQuery& query, bool cut, int cutDimension,
                                std::array<QStringList, 5>& codes, CDaoDatabase* db)
{
    std::vector<std::array<QString, 5>> found;
    const Condition where = BuildPmWhere(account.Code(), query.items, query.includeUnreviewed);
    CDaoRowReader rows(db,
                       FormatString("Select distinct KNO0,KNO1,KNO2,KNO3,KNO4 From PM %s Order By "
                                    "KNO0,KNO1,KNO2,KNO3,KNO4",
                                    where.BoundWhere()),
                       where.Params());
    while (rows.MoveNext()) {
        std::array<QString, 5> entry;
        for (int i = 0; i < 5; ++i) {
            entry[i] = RowText(rows, i);
        }
        found.push_back(entry);
    }
    if (cut && cutDimension >= 0 && cutDimension < 5) {
        const int group = TextToInt(account.DimGroup(cutDimension).trimmed());
        for (auto& entry : found) {
            entry[cutDimension] = ParentLevelCode(entry[cutDimension], group);
        }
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

int PmRow::MarkUnitsWithConsolidatedRows(CDaoDatabase* db, const QString& month, const QStringList& units,
                                         const Condition& filter, QList<int>& marks)
{
    QList<int> found(units.size(), 0);
    const Condition where =
        Condition::Fixed(QStringLiteral("JC='1'")) && Condition::Equals(QStringLiteral("TT"), month) && filter;
    CDaoRowReader rows(db, QStringLiteral("Select Distinct KNO4 From PM ") + where.BoundWhere(), where.Params());
    while (rows.MoveNext()) {
        const QString code = RowText(rows, 0);
        for (int i = 0; i < units.size(); ++i) {
            if (!units[i].isEmpty() && code.startsWith(units[i])) {
                found[i] = 1;
                break;
            }
        }
    }
    marks = found;
    return int(std::count(marks.begin(), marks.end(), 1));
}
