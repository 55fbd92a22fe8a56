/*
 * Lays out one account's journal amounts as ledger rows with a column for each direct sub-account,
 * and carries a running balance beside them. The opening row is summed first and appended; the
 * detail or month builder then takes the array's first row as its starting point, so that order
 * must hold. Both builders walk the period in month order and close each month through the same
 * helper. Columns are identified by position throughout, so the code list, the signs, the debit
 * count and the amounts in every row have to stay in step, also when empty columns are taken out
 * at the end.
 */
#include "books/MultiColumnLedger.h"

#include "books/AppendedRowsGuard.h"
#include "books/LedgerFilters.h"
#include "books/MonthWalk.h"
#include "books/PeriodEnds.h"
#include "core/Condition.h"
#include "core/FileToolText.h"
#include "core/LX_Dbset.h"
#include "core/ResultColumns.h"
#include "core/TextHelpers.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalTotals.h"
#include "platform/GbkText.h"
#include "platform/jet/CDaoRecordset.h"
#include "platform/jet/CDaoRowReader.h"
#include "shell/BusinessPeriods.h"

#include <QHash>

#include <array>
#include <cmath>

namespace {

// The rows of the query's entry states below its account. The codes below
// are also one range of codes, so that the account's index finds them: a
// bound pattern alone leaves the engine no range and it walks the year.
Condition MultiColumnRows(const LedgerQuery& query)
{
    // With an empty account no code condition is added, so the whole chart counts. For account 101
    // the range runs from "101-" to "101.", '.' being the ASCII character right after '-', and
    // CodesBelow still decides within that range.
    Condition rows = query.EntryStates();
    if (!query.accounts.isEmpty()) {
        rows = rows &&
               Condition::Between(QStringLiteral("KNO"), query.accounts + QLatin1Char('-'),
                                  query.accounts + QLatin1Char('.')) &&
               Condition::CodesBelow(QStringLiteral("KNO"), query.accounts);
    }
    return rows;
}

// The voucher rows of the query's months.
Condition PeriodVoucherRows(const LedgerQuery& query)
{
    // Rows with an empty Cer are left out here because the opening sum takes them whatever their
    // month. The two conditions have to stay complementary, or a row would count twice or be lost.
    return Condition::Between(QStringLiteral("TT"), query.startMonth, query.endMonth) &&
           Condition::NotEquals(QStringLiteral("Cer"), QString()) && MultiColumnRows(query);
}

// Where the sums of whole months come from: the kept monthly totals, which
// hold per account, month, kind of entry, state and flag what the journal's
// rows add up to (a few rows where the journal has thousands), or the
// journal itself.
struct AmountSource {
    QString table;
    // An SQL expression, not a plain column name; it is placed inside Sum().
    QString amount;
};

// The result is only fit for sums over whole months. The detail builder needs single entries and
// therefore reads the journal directly.
AmountSource Amounts(const QString& journal, CDaoDatabase* db)
{
    if (journal == QLatin1String("P0") && JournalTotalsKept(db)) {
        return {QStringLiteral("P0T"), QStringLiteral("MJ-MD")};
    }
    return {journal, QStringLiteral("F*MY")};
}

// An amount of a walk as a bound field fetches it (a NULL as the pseudo-null).
double FetchedAmount(const CDaoRowReader& reader, int column)
{
    // The provider may deliver the computed amount as an integer, a real or text, so the kind is
    // checked for each value; text is converted by the same routine that supplies the pseudo-null.
    switch (reader.GetKind(column)) {
    case CDaoRowReader::Integer:
        return double(reader.GetInt(column));
    case CDaoRowReader::Real:
        return reader.GetReal(column);
    case CDaoRowReader::Null:
        return DaoDoubleOf(QVariant());
    default:
        return DaoDoubleOf(QString::fromUtf8(reader.GetUtf8(column)));
    }
}

// The columns a row's key belongs to: its own code or an ancestor's.
QList<int> MatchingColumns(const QString& key, const QStringList& columnCodes)
{
    QList<int> found;
    for (int i = 0; i < columnCodes.size(); ++i) {
        const QString& code = columnCodes[i];
        // The character after the prefix must be a dash: key "101-10" starts with code "101-1" but
        // has '0' there and does not match, while "101-1-03" does.
        if (key == code || (key.startsWith(code) && key.size() > code.size() && key[code.size()] == QLatin1Char('-'))) {
            found.append(i);
        }
    }
    return found;
}

// The totals rows before the period: the year-to-date row from the opening
// row (the array's first row) or zero, the detail or month row with zero
// columns; the running balance starts from the opening balance.
struct PeriodRows {
    PeriodRows(const QList<MultiColumnLedgerRow>& rows, int columnCount)
    {
        // The first row is taken as the opening row without a check, so the array must be empty or
        // begin with it.
        if (!rows.isEmpty()) {
            yearRow = rows.first();
        }
        yearRow.columns.resize(columnCount);
        // The copy has to come before yearRow.balance is set to zero, since it is how the opening
        // balance reaches entryRow. Later steps rely on ZeroColumns leaving that balance alone.
        entryRow = yearRow;
        entryRow.ZeroColumns();
        yearRow.balance = 0.0;
        monthRow.SetColumnCount(columnCount);
    }
    MultiColumnLedgerRow yearRow;
    MultiColumnLedgerRow entryRow;
    MultiColumnLedgerRow monthRow;
};

// Closes a month: the month row at the month's end and the year-to-date row
// after it, "本 年 累 计", always appended.
void CloseMultiColumnMonth(PeriodRows& p, const QString& endDate, bool appendMonth, QList<MultiColumnLedgerRow>& rows)
{
    p.monthRow.SetDate(endDate);
    p.monthRow.voucherNo.clear();
    p.monthRow.summary = QStringLiteral("本 月 合 计");
    if (appendMonth) {
        rows.append(p.monthRow);
    }
    // The month is added to the year even when its own row was not appended, so a month with a
    // single entry still counts in the year-to-date figures. The caller clears the month's columns
    // afterwards.
    p.yearRow.Accumulate(p.monthRow);
    p.yearRow.summary = QStringLiteral("本 年 累 计");
    rows.append(p.yearRow);
}

} // namespace

int ListMultiColumnAccounts(int kind, const QString& accountCode, QStringList& columnCodes, QStringList& columnNames,
                            QList<int>& columnWidths, CDaoDatabase* db)
{
    CZwSubt record(kind);
    record.Code() = accountCode;
    // The sub-accounts are copied out of the row callback because they are gone through twice
    // below.
    QList<CZwSubt> children;
    record.ForEachRow(db, CLxData::kChildren, [&](const CLxData& row) {
        CZwSubt child(kind);
        child.m_longs = row.m_longs;
        child.m_doubles = row.m_doubles;
        child.m_texts = row.m_texts;
        children.append(child);
    });

    QStringList codes;
    QStringList names;
    QList<int> widths;
    int debitColumns = 0;
    // Two passes over the same list put the debit columns first and keep the code order within
    // each side. A direction of 0 falls into the debit pass.
    for (const bool debitPass : {true, false}) {
        for (const CZwSubt& child : children) {
            if ((child.ColumnDirection() >= 0) != debitPass) {
                continue;
            }
            codes.append(child.Code());
            names.append(child.Name());
            widths.append(2 * (child.ColumnDirection() == 0 ? 5 : child.m_longs[2]));
            debitColumns += debitPass ? 1 : 0;
        }
    }
    // The caller's lists are assigned only now, after the database work, so an exception on the
    // way leaves them untouched.
    columnCodes = codes;
    columnNames = names;
    columnWidths = widths;
    return debitColumns;
}

QString MultiColumnKeyExpression(const QString& accountCode)
{
    // start covers the account and its dash. For account 101 it is 4, so in "101-02-03" the rest
    // from position 5 is "02-03", its dash is at 3, and Left takes 4+3-1 = 6 characters, "101-02".
    // Without a further dash the whole rest is kept. For an empty account start is 0 and the key
    // is the first level, "101".
    const int start = accountCode.isEmpty() ? 0 : GbkLength(accountCode) + 1;
    return FormatString("RTrim(Left(KNO,%d+Iif(Instr(MId(KNO,%d),'-')>0,Instr(MId(KNO,%d),'-')-1,Len(MId(KNO,%d)))))",
                        start, start + 1, start + 1, start + 1);
}

int BuildMultiColumnLedger(const LedgerQuery& query, const QStringList& columnCodes, int debitColumns,
                           bool monthSummary, QList<MultiColumnLedgerRow>& rows, CDaoDatabase* db)
{
    // This guard spans the opening row and the period's rows, so a failure in the period builder
    // takes the opening row back too.
    AppendedRowsGuard<MultiColumnLedgerRow> guard(rows);
    const QString& journal = query.journal;
    const QString& accountCode = query.accounts;
    const QString& startMonth = query.startMonth;
    const QString key = MultiColumnKeyExpression(accountCode);
    QList<int> signs;
    for (int i = 0; i < columnCodes.size(); ++i) {
        signs.append(i < debitColumns ? 1 : -1);
    }

    MultiColumnLedgerRow opening;
    opening.SetColumnCount(int(columnCodes.size()));
    LX_Dbset set(0, 1, 1, db);
    set.m_doubleNames = {QStringLiteral("Amount")};
    set.m_textNames = {QStringLiteral("ColumnKey")};
    // Everything before the start month, plus the rows with an empty Cer of any month, forms the
    // opening balance.
    const Condition before =
        (Condition::Less(QStringLiteral("TT"), startMonth) || Condition::Equals(QStringLiteral("Cer"), QString())) &&
        MultiColumnRows(query);
    const AmountSource source = Amounts(journal, db);
    set.Open(dbOpenDynaset,
             FormatString("Select Sum(%s) As Amount,%s As ColumnKey From %s ", source.amount, key, source.table) +
                 before.BoundWhere() +
                 QStringLiteral(" Group By ") + key,
             0, before.Params());
    // Groups are counted even when their key matches no column or their sum is zero, so the
    // opening row depends on rows existing, not on their amounts.
    int groups = 0;
    for (; !set.IsEOF(); set.MoveNext(), ++groups) {
        for (const int i : MatchingColumns(set.m_texts[0], columnCodes)) {
            // Only the column amount is signed. A sum of -300 in a credit column shows as 300
            // there, while the balance drops by 300.
            opening.columns[i] += signs[i] * set.m_doubles[0];
            opening.balance += set.m_doubles[0];
        }
    }
    set.Close();
    if (groups > 0) {
        opening.SetDate(GetPeriodDateText(db, TextToInt(startMonth), false));
        opening.summary = QStringLiteral("期初余额汇总");
        rows.append(opening);
    }

    if (monthSummary) {
        BuildMultiColumnMonthRows(query, signs, columnCodes, rows, db);
    } else {
        BuildMultiColumnDetailRows(query, signs, columnCodes, rows, db);
    }
    return guard.Done();
}

int BuildMultiColumnDetailRows(const LedgerQuery& query, const QList<int>& signs, const QStringList& columnCodes,
                               QList<MultiColumnLedgerRow>& rows, CDaoDatabase* db)
{
    const QString& journal = query.journal;
    const QString keyExpression = MultiColumnKeyExpression(query.accounts);
    const Condition entries = PeriodVoucherRows(query);
    AppendedRowsGuard<MultiColumnLedgerRow> guard(rows);
    PeriodRows p(rows, int(columnCodes.size()));
    PeriodEnds ends(db);
    // The entries stream past once; the few keys they carry find their
    // columns once each.
    CDaoRowReader reader(db,
                         FormatString("Select F*MY As Amount,RTrim(TT) As Period,RTrim(%s) As VoucherNo,"
                                      "%s As ColumnKey,RTrim(T) As EntryDate,Mry+'\t'+CER As Summary From %s ",
                                      JournalVoucherColumn(journal), keyExpression, journal) +
                             entries.BoundWhere() + JournalEntryOrder(journal),
                         entries.Params());
    const ResultColumns columns(reader);
    const int amountAt = columns.At(QStringLiteral("Amount"));
    const int periodAt = columns.At(QStringLiteral("Period"));
    const int voucherAt = columns.At(QStringLiteral("VoucherNo"));
    const int keyAt = columns.At(QStringLiteral("ColumnKey"));
    const int dateAt = columns.At(QStringLiteral("EntryDate"));
    const int summaryAt = columns.At(QStringLiteral("Summary"));
    // Entries repeat a small number of keys, so each key is matched against the column codes once
    // and then looked up.
    QHash<QString, QList<int>> columnsOfKey;
    WalkReaderMonths(reader, [&] { return LX_Dbset::FetchedText(reader, periodAt); }, [&] {
        p.entryRow.SetDate(LX_Dbset::FetchedText(reader, dateAt));
        p.entryRow.voucherNo = LX_Dbset::FetchedText(reader, voucherAt);
        p.entryRow.summary = LX_Dbset::FetchedText(reader, summaryAt);
        const double amount = FetchedAmount(reader, amountAt);
        const QString key = LX_Dbset::FetchedText(reader, keyAt);
        auto found = columnsOfKey.constFind(key);
        if (found == columnsOfKey.cend()) {
            found = columnsOfKey.insert(key, MatchingColumns(key, columnCodes));
        }
        // An entry whose key matches no column still gets its row, with zero columns and the
        // balance unchanged.
        for (const int i : *found) {
            p.entryRow.columns[i] = signs.value(i, 1) * amount;
            p.monthRow.columns[i] += signs.value(i, 1) * amount;
            p.entryRow.balance += amount;
        }
        rows.append(p.entryRow);
        // Without this the next entry would repeat this one's amount in its own row, as only the
        // matching columns are overwritten.
        p.entryRow.ZeroColumns();
    }, [&](const QString& month, int entries) {
        // When a month closes, the reader already stands on the next month's first entry or past
        // the end, so this step works from the accumulated rows and the month passed in, not from
        // the reader. The balance of the last entry becomes the month's closing balance.
        p.monthRow.balance = p.entryRow.balance;
        CloseMultiColumnMonth(p, ends.Of(month), entries > 1, rows);
        p.monthRow.ZeroColumns();
    });
    return guard.Done();
}

int BuildMultiColumnMonthRows(const LedgerQuery& query, const QList<int>& signs, const QStringList& columnCodes,
                              QList<MultiColumnLedgerRow>& rows, CDaoDatabase* db)
{
    const QString& journal = query.journal;
    const QString keyExpression = MultiColumnKeyExpression(query.accounts);
    const Condition entries = PeriodVoucherRows(query);
    AppendedRowsGuard<MultiColumnLedgerRow> guard(rows);
    PeriodRows p(rows, int(columnCodes.size()));
    // No entry rows are built here, so the month row itself carries the running balance, starting
    // from the opening one and going on from month to month.
    p.monthRow.balance = p.entryRow.balance;
    PeriodEnds ends(db);
    LX_Dbset set(0, 1, 2, db);
    set.m_doubleNames = {QStringLiteral("Amount")};
    set.m_textNames = {QStringLiteral("Period"), QStringLiteral("ColumnKey")};
    const AmountSource source = Amounts(journal, db);
    // The order by TT is essential: the walk closes a month as soon as the value changes, so
    // unsorted rows would split a month into several totals.
    set.Open(dbOpenDynaset,
             FormatString("Select Sum(%s) As Amount,RTrim(TT) As Period,%s As ColumnKey From %s ", source.amount,
                          keyExpression, source.table) +
                 entries.BoundWhere() + QStringLiteral(" Group By TT,") + keyExpression + QStringLiteral(" Order By TT"),
             0, entries.Params());
    WalkMonths(set, 0, [&] {
        const double amount = set.m_doubles[0];
        for (const int i : MatchingColumns(set.m_texts[1], columnCodes)) {
            // Plain assignment is enough because grouping by month and key yields one sum per
            // column and month, given column codes one level below the account. The balance
            // accumulates instead.
            p.monthRow.columns[i] = signs.value(i, 1) * amount;
            p.monthRow.balance += amount;
        }
    }, [&](const QString& month, int) {
        CloseMultiColumnMonth(p, ends.Of(month), true, rows);
        p.monthRow.ZeroColumns();
    });
    return guard.Done();
}

int RemoveEmptyColumns(QStringList& columnCodes, QStringList& columnNames, QList<int>& columnWidths,
                       int& debitColumns, QList<MultiColumnLedgerRow>& rows)
{
    int removedDebit = 0;
    // Going from the last column to the first keeps the indexes still to be visited valid after a
    // removal. With no rows at all, every column counts as empty and is removed.
    for (int i = int(columnCodes.size()) - 1; i >= 0; --i) {
        bool empty = true;
        for (const MultiColumnLedgerRow& row : rows) {
            // The test covers every row, opening and totals included, so a column whose entries
            // cancel out stays as long as the single amounts are shown.
            if (i < row.columns.size() && std::fabs(row.columns[i]) > 0.00001) {
                empty = false;
                break;
            }
        }
        if (!empty) {
            continue;
        }
        columnCodes.removeAt(i);
        if (i < columnNames.size()) {
            columnNames.removeAt(i);
        }
        if (i < columnWidths.size()) {
            columnWidths.removeAt(i);
        }
        for (MultiColumnLedgerRow& row : rows) {
            if (i < row.columns.size()) {
                row.columns.removeAt(i);
            }
        }
        // debitColumns is reduced only after the loop, so i is compared with the original boundary
        // throughout. With 3 debit columns and columns 1 and 4 empty, only column 1 counts and 2
        // remain.
        if (i < debitColumns) {
            ++removedDebit;
        }
    }
    debitColumns -= removedDebit;
    return int(columnCodes.size());
}
