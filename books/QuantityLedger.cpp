/*
 * Builds the ledger of one account from two queries on the same journal: one sums what lies before
 * the range into an opening row, the other reads the entries of the range in order. The opening
 * balances seed both the totals and the running balances, so the first query must be finished
 * before the walk begins. In the walk an entry becomes a row, moves the balances and is handed to
 * the totals, which also close the months.
 */
#include "books/QuantityLedger.h"

#include "books/AmountLedger.h"
#include "books/AppendedRowsGuard.h"
#include "books/DetailMonthTotals.h"
#include "books/LedgerFilters.h"
#include "books/MonthWalk.h"
#include "books/PeriodEnds.h"
#include "core/Condition.h"
#include "core/FileToolText.h"
#include "core/LX_Dbset.h"
#include "core/TextHelpers.h"
#include "shell/BusinessPeriods.h"

namespace {

// Voucher rows only, as in the amount ledger.
const char* const kDebitVoucherRow = "f>0 And Cer<>''";
const char* const kCreditVoucherRow = "f<0 And Cer<>''";

} // namespace

int BuildQuantityLedger(const LedgerQuery& query, QList<QuantityLedgerRow>& rows, CDaoDatabase* db)
{
    // Stands before both queries, so an exception from either passes through it; the normal
    // returns go through Done().
    AppendedRowsGuard<QuantityLedgerRow> guard(rows);
    const QString& journal = query.journal;
    const QString& startMonth = query.startMonth;
    const QString& endMonth = query.endMonth;
    const Condition states = query.EntryStates();
    // The one account whose quantities the ledger shows.
    const Condition account = Condition::Equals(QStringLiteral("KNO"), query.accounts);

    DetailMonthTotals<QuantityLedgerRow> totals(rows);
    {
        // The three counts are those of the long, double and text columns, and must match the name
        // lists set below.
        LX_Dbset set(1, 6, 2, db);
        set.m_textNames = {QStringLiteral("Summary"), QStringLiteral("OperatorNo")};
        set.m_doubleNames = {QStringLiteral("DebitQuantity"),  QStringLiteral("DebitAmount"),
                             QStringLiteral("CreditQuantity"), QStringLiteral("CreditAmount"),
                             QStringLiteral("BalanceQuantity"), QStringLiteral("BalanceAmount")};
        set.m_longNames = {QStringLiteral("Lines")};
        // Takes the months before the range, and rows with an empty voucher number whatever their
        // month.
        const Condition opening = account &&
                                  Condition::AnyOf({Condition::Less(QStringLiteral("TT"), startMonth),
                                                    Condition::Equals(QStringLiteral("Cer"), QString()),
                                                    Condition::Fixed(QStringLiteral("Cer=NULL"))}) &&
                                  states;
        // The four movements sum voucher rows, while the balances sum f times the value over all
        // matched rows. An opening row of 100 without a voucher number and a credit voucher of 30
        // give debit 0, credit 30 and balance 70.
        set.Open(dbOpenDynaset,
                 FormatString("Select Max(RTrim(Mry)) As Summary,Max(RTrim(OPNO)) As OperatorNo,"
                              "Sum(NU*iif(%s,1,0)) As DebitQuantity,Sum(MY*iif(%s,1,0)) As DebitAmount,"
                              "Sum(NU*iif(%s,1,0)) As CreditQuantity,Sum(MY*iif(%s,1,0)) As CreditAmount,"
                              "Sum(f*NU) As BalanceQuantity,Sum(f*MY) As BalanceAmount,Count(*) As Lines From %s ",
                              kDebitVoucherRow, kDebitVoucherRow, kCreditVoucherRow, kCreditVoucherRow, journal) +
                     opening.BoundWhere(),
                 0, opening.Params());
        // A sum without Group By returns a row even when nothing matched, so the line count, not
        // IsEOF, tells whether there is an opening.
        const int count = set.IsEOF() ? 0 : set.m_longs[0];
        if (count > 0) {
            QuantityLedgerRow opening;
            opening.SetDate(GetPeriodDateText(db, ParseMonthNumber(startMonth), false));
            // A single row at the start of the year keeps its own summary; several rows, or a
            // later start month, get the collective text.
            opening.summary = startMonth == QLatin1String("01") && count == 1 ? set.m_texts[0]
                                                                              : QStringLiteral("期 初 余 额 汇 总");
            opening.operatorNo = set.m_texts[1];
            opening.debitQuantity = set.m_doubles[0];
            opening.debitAmount = set.m_doubles[1];
            opening.creditQuantity = set.m_doubles[2];
            opening.creditAmount = set.m_doubles[3];
            opening.balanceQuantity = set.m_doubles[4];
            opening.balanceAmount = set.m_doubles[5];
            rows.append(opening);
            // The year's totals go on from the opening movements, while the month takes over the
            // balances alone, so that its own movements start at zero.
            totals.yearRow = opening;
            totals.monthRow.balanceQuantity = opening.balanceQuantity;
            totals.monthRow.balanceAmount = opening.balanceAmount;
        }
    }

    // A voucher number of blanks is an opening-balance row, already counted above.
    LX_Dbset set(0, 4, 5, db);
    set.m_textNames = {QStringLiteral("EntryDate"), QStringLiteral("VoucherNo"), QStringLiteral("Summary"),
                       QStringLiteral("Period"), QStringLiteral("OperatorNo")};
    set.m_doubleNames = {QStringLiteral("DebitQuantity"), QStringLiteral("DebitAmount"), QStringLiteral("CreditQuantity"),
                         QStringLiteral("CreditAmount")};
    const Condition entries = account && Condition::Fixed(QStringLiteral("strcomp(CER,'    ',0)<>0")) &&
                              Condition::Between(QStringLiteral("Val(TT)"), TextToInt(startMonth), TextToInt(endMonth)) &&
                              states;
    // The factors split a row by its sign F: with F = -1 and NU = 12, 0.5*(1+F)*NU gives debit 0
    // and 0.5*(1-F)*NU gives credit 12. The order clause matters, because the running balances
    // below are built row by row.
    set.Open(dbOpenDynaset,
             FormatString("select RTrim(T) As EntryDate,RTrim(%s) As VoucherNo,MRY+'\t'+CER As Summary,"
                          "Rtrim(TT) As Period,Rtrim(OPNO) As OperatorNo,0.5*(1+F)*NU As DebitQuantity,"
                          "0.5*(1+F)*MY As DebitAmount,0.5*(1-F)*NU As CreditQuantity,0.5*(1-F)*MY As CreditAmount "
                          "From %s ",
                          JournalVoucherColumn(journal), journal) +
                 entries.BoundWhere() + JournalEntryOrder(journal),
             0, entries.Params());
    // Without entries the ledger is the opening row alone, or empty.
    if (set.IsEOF()) {
        return guard.Done();
    }

    double balanceQuantity = totals.monthRow.balanceQuantity;
    double balanceAmount = totals.monthRow.balanceAmount;
    PeriodEnds ends(db);
    // 3 is the place of Period in m_textNames and has to follow it if the list changes.
    WalkMonths(set, 3, [&] {
        QuantityLedgerRow entry;
        entry.SetDate(set.m_texts[0]);
        entry.voucherNo = set.m_texts[1];
        entry.summary = set.m_texts[2];
        entry.operatorNo = set.m_texts[4];
        entry.debitQuantity = set.m_doubles[0];
        entry.debitAmount = set.m_doubles[1];
        entry.creditQuantity = set.m_doubles[2];
        entry.creditAmount = set.m_doubles[3];
        balanceQuantity += entry.debitQuantity - entry.creditQuantity;
        balanceAmount += entry.debitAmount - entry.creditAmount;
        entry.balanceQuantity = balanceQuantity;
        entry.balanceAmount = balanceAmount;
        totals.AddEntry(entry);
    }, [&](const QString& month, int) { totals.CloseMonth(ends.Of(month)); });
    return guard.Done();
}
