/*
 * Builds two ledgers for a choice of accounts and months, one with every voucher line and a
 * running balance, one with month and year totals only, and appends their rows to the caller's
 * list. Both first sum what lies before the range into an opening row, which then seeds the year
 * totals and the running balance, so it must be done before the range is read. For the journal P0
 * with kept totals the sums come from P0T instead: in the first ledger only the opening, in the
 * second all figures.
 */
#include "books/AmountLedger.h"

#include "books/AppendedRowsGuard.h"
#include "books/DetailMonthTotals.h"
#include "books/LedgerFilters.h"
#include "books/MonthWalk.h"
#include "books/PeriodEnds.h"
#include "core/LX_Dbset.h"
#include "core/TextHelpers.h"
#include "ledger/JournalTotals.h"
#include "shell/BusinessPeriods.h"

#include <algorithm>
#include <cctype>

namespace {

const char* const kOpeningLabel = "期 初 余 额 汇 总";

// Voucher rows only: opening-balance rows (empty Cer) are part of the
// balance but not of the debit and credit totals.
const char* const kDebitVoucherRow = "f>0 And Cer<>''";
const char* const kCreditVoucherRow = "f<0 And Cer<>''";

// Opens the set on the select, its Where holding the accounts' condition
// and the rest. The accounts' patterns are written out, since the code index
// serves only a literal pattern; the months and states are bound.
void OpenLedgerRows(LX_Dbset& set, const QString& select, const Condition& accounts, const Condition& rest,
                    const QString& tail = {})
{
    // The accounts' condition is written out and brings no parameters, so those of rest alone fill
    // the placeholders. The tail follows directly and must begin with a space.
    set.Open(dbOpenDynaset, select + QStringLiteral(" Where ") + accounts.Sql() + QStringLiteral(" And ") +
                                rest.BoundSql() + tail,
             0, rest.Params());
}

// The rows before the start month, and every opening-balance row.
Condition BeforeStart(const QString& startMonth)
{
    // The second choice names no month: with a start of "03", an entry with empty Cer belongs to
    // the opening whatever its month. Months compare as text, which relies on two digits: "09"
    // comes before "10".
    return Condition::AnyOf({Condition::Less(QStringLiteral("TT"), startMonth), Condition::Equals(QStringLiteral("Cer"), QString()),
                             Condition::Fixed(QStringLiteral("Cer=NULL"))});
}

// The start date of the start month's business period.
void SetStartDate(LedgerRow& row, CDaoDatabase* db, const QString& month)
{
    // The false asks for the first day of the period; BuildMonthlyLedger passes true for the last.
    row.SetDate(GetPeriodDateText(db, ParseMonthNumber(month), false));
}

} // namespace

// Reads up to the first character that does not fit and ignores the rest: "07" gives 7, " -3x"
// gives -3, and text without digits gives 0.
int ParseMonthNumber(const QString& month)
{
    // As "%d" reads: leading white space, an optional sign, then digits.
    const QByteArray text = month.toLatin1();
    qsizetype i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Stops growing at the largest int, so a long run of digits cannot overflow: "99999999999"
        // gives 2147483647. The wider type has room for the multiplication before the limit is
        // applied.
        value = std::min<long long>(value * 10 + (text[i] - '0'), 0x7fffffffLL);
    }
    return int(negative ? -value : value);
}

int BuildAmountLedger(const LedgerQuery& query, QList<LedgerRow>& rows, CDaoDatabase* db)
{
    AppendedRowsGuard<LedgerRow> guard(rows);
    const QString& journal = query.journal;
    const Condition states = query.EntryStates();
    const Condition accounts = AccountPatternFilter(query.accounts);
    const QString& start = query.startMonth;
    const QString& end = query.endMonth;

    DetailMonthTotals<LedgerRow> totals(rows);
    const bool kept = journal == QLatin1String("P0") && JournalTotalsKept(db);
    bool openingDone = false;
    if (kept) {
        // The opening row from the kept totals; a single opening entry of
        // the year shows its own summary, read from the journal below.
        LX_Dbset set(1, 3, 0, db);
        // The three counts are longs, doubles and texts. They must match the name lists below, and
        // the values are read back by their position in those lists.
        set.m_doubleNames = {QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Balance")};
        set.m_longNames = {QStringLiteral("Lines")};
        // The iif factor keeps opening entries out of debit and credit but leaves them in the
        // balance. A Sum over no rows is Null, so Lines is set to 0 in that case.
        OpenLedgerRows(set,
                       QStringLiteral("Select Sum(MJ*iif(Cer<>'',1,0)) As Debit,Sum(MD*iif(Cer<>'',1,0)) As Credit,"
                                      "Sum(MJ-MD) As Balance,iif(Count(*)>0,Sum(N),0) As Lines From P0T"),
                       accounts, BeforeStart(start) && states);
        const int count = set.IsEOF() ? 0 : set.m_longs[0];
        // Start "01" with one line writes nothing here and leaves openingDone false, so the
        // journal is read below. Start "03" with one line gets the general label, and a count of 0
        // gives no opening row at all.
        if (count > 0 && !(query.startMonth == QLatin1String("01") && count == 1)) {
            LedgerRow opening;
            SetStartDate(opening, db, query.startMonth);
            opening.summary = QString::fromUtf8(kOpeningLabel);
            opening.debit = set.m_doubles[0];
            opening.credit = set.m_doubles[1];
            opening.balance = set.m_doubles[2];
            rows.append(opening);
            // The year's totals go on from the opening's debit and credit, while the month takes
            // over only the balance, its own debit and credit starting at zero.
            totals.yearRow = opening;
            totals.monthRow.balance = opening.balance;
        }
        openingDone = !(query.startMonth == QLatin1String("01") && count == 1);
    }
    if (!openingDone) {
        LX_Dbset set(1, 3, 2, db);
        set.m_textNames = {QStringLiteral("Summary"), QStringLiteral("OperatorNo")};
        set.m_doubleNames = {QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Balance")};
        set.m_longNames = {QStringLiteral("Lines")};
        // Max is there because the select is a sum over all rows. Its texts are used only when
        // Lines is 1, where they are that one entry's own; over several rows they could come from
        // different entries.
        OpenLedgerRows(set,
                       FormatString("Select Max(RTrim(Mry)) As Summary,Max(OPNO) As OperatorNo,Sum(MY*iif(%s,1,0)) As Debit,"
                                    "Sum(MY*iif(%s,1,0)) As Credit,Sum(f*MY) As Balance,Count(*) As Lines From %s",
                                    kDebitVoucherRow, kCreditVoucherRow, journal),
                       accounts, BeforeStart(start) && states);
        const int count = set.IsEOF() ? 0 : set.m_longs[0];
        if (count > 0) {
            LedgerRow opening;
            SetStartDate(opening, db, query.startMonth);
            if (query.startMonth == QLatin1String("01") && count == 1) {
                opening.summary = set.m_texts[0];
                opening.operatorNo = set.m_texts[1];
            } else {
                opening.summary = QString::fromUtf8(kOpeningLabel);
            }
            opening.debit = set.m_doubles[0];
            opening.credit = set.m_doubles[1];
            opening.balance = set.m_doubles[2];
            rows.append(opening);
            totals.yearRow = opening;
            totals.monthRow.balance = opening.balance;
        }
    }

    LX_Dbset set(0, 2, 5, db);
    // The order matters: the callback below reads the texts by position, and the 3 given to
    // WalkMonths is the place of TT.
    set.m_textNames = {QStringLiteral("T"), QStringLiteral("VoucherNo"), QStringLiteral("Summary"), QStringLiteral("TT"),
                       QStringLiteral("OPNO")};
    set.m_doubleNames = {QStringLiteral("Debit"), QStringLiteral("Credit")};
    // With F = 1 the factor 0.5*(1+F) is 1 and 0.5*(1-F) is 0, with F = -1 the reverse, so MY
    // lands in one column. Entries with an empty CER are left out, being in the opening already.
    OpenLedgerRows(set,
                   FormatString("select T,Trim(%s) As VoucherNo,MRY+'\t'+CER As Summary,0.5*(1+F)*MY As Debit,"
                                "0.5*(1-F)*MY As Credit,TT,OPNO From %s",
                                JournalVoucherColumn(journal), journal),
                   accounts,
                   Condition::NotEquals(QStringLiteral("CER"), QString()) && Condition::Between(QStringLiteral("TT"), start, end) &&
                       states,
                   JournalEntryOrder(journal));
    // Without entries in the range the result is the opening row alone, if there is one.
    if (set.IsEOF()) {
        return guard.Done();
    }

    // Runs on over the month ends: from an opening of 100, a debit of 50 shows 150 and a credit of
    // 30 then shows 120.
    double balance = totals.monthRow.balance;
    PeriodEnds ends(db);
    WalkMonths(set, 3, [&] {
        LedgerRow entry;
        entry.SetDate(set.m_texts[0]);
        entry.voucherNo = set.m_texts[1];
        entry.summary = set.m_texts[2];
        entry.operatorNo = set.m_texts[4];
        entry.debit = set.m_doubles[0];
        entry.credit = set.m_doubles[1];
        balance += entry.debit - entry.credit;
        entry.balance = balance;
        totals.AddEntry(entry);
    }, [&](const QString& month, int) { totals.CloseMonth(ends.Of(month)); });
    return guard.Done();
}

int BuildMonthlyLedger(const LedgerQuery& query, QList<LedgerRow>& rows, CDaoDatabase* db)
{
    AppendedRowsGuard<LedgerRow> guard(rows);
    const QString& journal = query.journal;
    const Condition states = query.EntryStates();
    const Condition accounts = AccountPatternFilter(query.accounts);
    const QString& start = query.startMonth;
    const QString& end = query.endMonth;

    // Whole months: the kept totals answer them as the journal would.
    const bool kept = journal == QLatin1String("P0") && JournalTotalsKept(db);
    // Both forms give the same three column names, so the code below need not know which table it
    // reads. Each ends in "From " and is completed by the table's name.
    const QString sums = kept ? QStringLiteral("Sum(MJ*iif(CER='',0,1)) As Debit,Sum(MD*iif(CER='',0,1)) As Credit,"
                                               "Sum(MJ-MD) As Balance From ")
                              : QStringLiteral("0.5*Sum((1+F)*MY*ABS(iif(CER='',0,1))) As Debit,"
                                               "0.5*Sum((1-F)*MY*ABS(iif(CER='',0,1))) As Credit,Sum(F*MY) As Balance "
                                               "From ");
    const QString table = kept ? QStringLiteral("P0T") : journal;

    LedgerRow yearRow;
    // Lives through all months: its debit and credit are replaced each time, its balance is added
    // to.
    LedgerRow monthRow;
    {
        LX_Dbset set(1, 3, 0, db);
        set.m_longNames = {QStringLiteral("Lines")};
        set.m_doubleNames = {QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Balance")};
        // This condition and the one of the second select share out the rows without overlap. With
        // a start of "03", a March row with empty CER goes to the opening and a March voucher to
        // March. Unlike BeforeStart, a later month's row with empty CER stays in its month,
        // counted in the balance only.
        OpenLedgerRows(set, QStringLiteral("Select Count(*) As Lines,") + sums + table, accounts,
                       (Condition::Less(QStringLiteral("TT"), start) ||
                        (Condition::Equals(QStringLiteral("TT"), start) && Condition::Equals(QStringLiteral("CER"), QString()))) &&
                           states);
        const int count = set.IsEOF() ? 0 : set.m_longs[0];
        if (count > 0) {
            LedgerRow opening;
            SetStartDate(opening, db, query.startMonth);
            opening.summary = QString::fromUtf8(kOpeningLabel);
            opening.debit = set.m_doubles[0];
            opening.credit = set.m_doubles[1];
            opening.balance = set.m_doubles[2];
            rows.append(opening);
            yearRow = opening;
            monthRow.balance = opening.balance;
        }
    }

    LX_Dbset set(0, 3, 1, db);
    set.m_textNames = {QStringLiteral("TT")};
    set.m_doubleNames = {QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Balance")};
    // The lower bound is left empty because the first part of the condition already deals with the
    // start month.
    OpenLedgerRows(set, QStringLiteral("Select TT,") + sums + table, accounts,
                   (Condition::Greater(QStringLiteral("TT"), start) ||
                    (Condition::Equals(QStringLiteral("TT"), start) && Condition::NotEquals(QStringLiteral("CER"), QString()))) &&
                       Condition::Between(QStringLiteral("TT"), QVariant(), end) && states,
                   QStringLiteral(" GROUP BY TT ORDER BY TT"));
    // Only months that have rows come out of the grouping, so a month without any gets no line.
    for (int k = 0; !set.IsEOF(); ++k, set.MoveNext()) {
        const QString endDate = GetPeriodDateText(db, ParseMonthNumber(set.m_texts[0]), true);
        monthRow.SetDate(endDate);
        monthRow.summary = QStringLiteral("本 月 合 计");
        monthRow.debit = set.m_doubles[0];
        monthRow.credit = set.m_doubles[1];
        // With an opening of 100, a month of 50 debit and 20 credit shows 130, and a next one of
        // 30 credit shows 100.
        monthRow.balance += set.m_doubles[2];
        rows.append(monthRow);
        yearRow.Accumulate(monthRow);
        yearRow.SetDate(endDate);
        yearRow.summary = QStringLiteral("本 年 累 计");
        // The first month writes no year row, though its figures are already in yearRow; from the
        // second month on each month row is followed by one.
        if (k > 0) {
            rows.append(yearRow);
        }
    }
    return guard.Done();
}
