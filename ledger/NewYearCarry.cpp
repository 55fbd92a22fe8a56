/*
 * Carries a year file's closing state into the next year's file: the latest rate of each currency,
 * and the reviewed balance of each account or item as an opening row of the target's journal. The
 * two carries are independent; each reads what it needs from source first, then writes to target
 * in one transaction, replacing the rows of an earlier run so that it can be repeated. Balances
 * that found no place come back as a list for UncarriedBalancesText. BalancesLeftOut gathers the
 * open months and unreviewed vouchers of the source, which the question and the note at the end
 * put into words.
 */
#include "ledger/NewYearCarry.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/NumberFormat.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "ledger/Currency.h"
#include "core/RecordRows.h"
#include "ledger/JournalRow.h"
#include "ledger/JournalTotals.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/DaoTypes.h"

#include <QHash>
#include <QMap>
#include <QLabel>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Amounts and quantities below this, whatever their sign, count as zero. Sums of doubles seldom
// cancel exactly: 0.1 + 0.2 - 0.3 leaves about 5.6e-17, which must not become an opening row.
constexpr double kNonZero = 1e-6;

// A label shows the text itself, any other widget shows it as its window title; null means no
// progress is wanted.
void ShowProgress(QWidget* progress, const QString& text)
{
    if (!progress) {
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(progress)) {
        label->setText(text);
    } else {
        progress->setWindowTitle(text);
    }
    progress->update();
}

// The target's own parameter wins, then the source's, then 1 January of fallbackYear: 2017 gives
// "20170101". A value of blanks only counts as empty and passes to the next choice; any other text
// is returned as it stands, without a check that it is a date.
QString OpeningDate(CDaoDatabase* source, CDaoDatabase* target, int fallbackYear)
{
    static const QString blanks = QStringLiteral(" \t\r\n");
    auto trimmed = [](QString text) {
        while (!text.isEmpty() && blanks.contains(text.front())) {
            text.remove(0, 1);
        }
        while (!text.isEmpty() && blanks.contains(text.back())) {
            text.chop(1);
        }
        return text;
    };
    QString date = trimmed(ParamRec(target).GetValue(ParamCode::BusinessPeriods, 1));
    if (date.isEmpty()) {
        date = trimmed(ParamRec(source).GetValue(ParamCode::BusinessPeriods, 1));
    }
    if (date.isEmpty()) {
        date = QStringLiteral("%1").arg(fallbackYear, 4, 10, QLatin1Char('0')) + QStringLiteral("0101");
    }
    return date;
}

// The target chart as the carry asks it: how often a code occurs, whether
// it has sub-accounts, whether it keeps auxiliary accounting. Codes compare
// as the engine compares them: without case.
struct TargetChart {
    // Keyed by the upper-case code, as are the two sets below, so every lookup must convert its
    // code first.
    QHash<QString, int> occurrences;
    // Codes whose FZ is anything but "0"; an empty FZ counts as auxiliary too.
    QSet<QString> withAuxiliary;
    // Codes that stand before a dash in some other code, whether or not they have a row of their
    // own.
    QSet<QString> parents;

    TargetChart(CDaoDatabase* db, const QString& chart)
    {
        const TableDeclaration declared = LedgerTable::Chart(chart);
        // Positions in the whole declared chart, not in the two-column Select below.
        const int kno = declared.ColumnIndex(QStringLiteral("KNO"));
        const int fz = declared.ColumnIndex(QStringLiteral("FZ"));
        DeclaredRows rows(declared, db, QStringLiteral("Select KNO,FZ From ") + chart);
        while (rows.Next()) {
            const QString code = rows.Row()[kno].toString().toUpper();
            ++occurrences[code];
            if (rows.Row()[fz].toString() != QLatin1String("0")) {
                withAuxiliary.insert(code);
            }
            // Adds the part before each dash: "1001-01-02" makes both "1001" and "1001-01"
            // parents.
            for (qsizetype dash = code.indexOf(QLatin1Char('-')); dash >= 0;
                 dash = code.indexOf(QLatin1Char('-'), dash + 1)) {
                parents.insert(code.left(dash));
            }
        }
    }
};

} // namespace

// Finds the last date of each currency in the source, then copies the row of that date. The row
// keeps its old date, and rates of other dates already in the target stay.
void CarryRatesToNewYear(CDaoDatabase* source, CDaoDatabase* target, QWidget* progress)
{
    QList<std::pair<QString, QString>> latest;
    {
        // Max(T) is named T again so that it is read into the date field of the record.
        RecordRows<CurrencyRate> rows(CurrencyRateTable(), source,
                                      QStringLiteral("Select WNO,Max(T) As T From WBR Group By WNO"), {});
        for (CurrencyRate rate; rows.Next(rate);) {
            latest.append({rate.code, rate.date});
        }
    }
    RunInTransaction(target, [&] {
        for (const auto& [code, date] : latest) {
            ShowProgress(progress, QStringLiteral("结转外币汇率：") + code);
            // A currency that the target does not list is passed over without a report.
            if (CurrencyTable()->Count(target, Condition::Equals(QStringLiteral("WNO"), code)) <= 0) {
                continue;
            }
            const Condition ofDate = Condition::Equals(QStringLiteral("WNO"), code) &&
                                     Condition::Equals(QStringLiteral("T"), date);
            CurrencyRate rate;
            if (!CurrencyRateTable().SelectFirst(source, ofDate, rate)) {
                continue;
            }
            // The key is set again from the grouped read, so that the inserted row has the very
            // code and date that the delete below looks for.
            rate.code = code;
            rate.date = date;
            // A rate left empty carries as 0.
            for (double* value : {&rate.my1, &rate.my2}) {
                *value = *value == AFX_RFX_DOUBLE_PSEUDO_NULL ? 0.0 : RoundTo(*value, 6);
            }
            // Deleting first makes a second carry replace the row instead of doubling it.
            CurrencyRateTable().Delete(target, ofDate);
            CurrencyRateTable().Insert(target, rate);
        }
    });
}

// Sums the reviewed entries per code, then tests each code against the target chart and either
// writes one opening row or reports the code in the returned list. generalLedger picks both the
// journal and the chart, which must belong together.
QList<UncarriedBalance> CarryBalancesToNewYear(bool generalLedger, CDaoDatabase* source, CDaoDatabase* target,
                                               QWidget* progress, int fallbackYear)
{
    const RecordTable<JournalRow>& journal = ChartJournalTable(generalLedger);
    const QString chart = generalLedger ? QStringLiteral("Subt") : QStringLiteral("XM");
    const QString date = OpeningDate(source, target, fallbackYear);

    struct Balance {
        QString code;
        double amount;
        double quantity;
    };
    QList<Balance> balances;
    {
        // The kept totals of the year hold the same sums, one row per account
        // and kind where the journal has an entry per line.
        const bool kept = generalLedger && JournalTotalsKept(source);
        RecordRows<JournalRow> rows(
            journal, source,
            kept ? QStringLiteral("Select KNO,Sum(MJ-MD) As MY,Sum(NJ-ND) As NU From P0Y Where MK='4' Group By KNO")
                 : QStringLiteral("Select KNO,Sum(F*MY) As MY,Sum(F*NU) As NU From ") + journal->Name() +
                       QStringLiteral(" Where MK='4' Group By KNO"),
            {});
        // A sum over empty amounts only is none: 0.
        const auto value = [](double sum) { return sum == AFX_RFX_DOUBLE_PSEUDO_NULL ? 0.0 : sum; };
        for (JournalRow row; rows.Next(row);) {
            balances.append({row.KNO, value(row.MY), value(row.NU)});
        }
    }
    // Read once before the loop, so that testing a code needs no query of its own.
    const TargetChart target_chart(target, chart);

    QList<UncarriedBalance> uncarried;
    // Earlier opening rows, with an empty or a missing voucher number.
    const Condition opening =
        Condition::Equals(QStringLiteral("CER"), QString()) || Condition::IsNull(QStringLiteral("CER"));
    // One row serves all codes; only KNO, MY and NU change in the loop. F stays 1 because the sums
    // are already signed: a net credit of 500 is written as MY -500, and F*MY gives -500 again. MK
    // is "4" so that the next year's carry, which sums only such rows, includes the opening
    // balance.
    JournalRow carried;
    carried.TT = QStringLiteral("01");
    carried.T = date;
    carried.MRY = QStringLiteral("上年结转");
    carried.F = 1;
    carried.MK = QStringLiteral("4");
    carried.LY = QStringLiteral("0");
    carried.bz = QStringLiteral("0");
    RunInTransaction(target, [&] {
        for (const Balance& b : balances) {
            ShowProgress(progress, QStringLiteral("结转分类账余额：") + b.code);
            const QString key = b.code.toUpper();
            const bool hasBalance = std::fabs(b.amount) >= kNonZero;
            // Only a code that occurs exactly once and has no sub-accounts can take a balance. A
            // code refused here keeps whatever opening rows the target already has, as the delete
            // comes later.
            if (target_chart.occurrences.value(key) != 1 || target_chart.parents.contains(key)) {
                // A code with neither amount nor quantity loses nothing by being skipped, so it is
                // not reported.
                if (hasBalance || std::fabs(b.quantity) >= kNonZero) {
                    UncarriedBalance miss;
                    miss.code = b.code;
                    miss.balance = b.amount;
                    miss.quantity = b.quantity;
                    miss.reason = target_chart.occurrences.contains(key) ? UncarriedBalance::HasSubAccounts
                                                                          : UncarriedBalance::MissingInTarget;
                    uncarried.append(miss);
                }
                continue;
            }
            // Runs even when nothing will be inserted: if a balance has fallen to zero since the
            // last carry, its old opening row must go. Rows that carry a voucher number are not
            // touched.
            journal.Delete(target, opening && Condition::Equals(QStringLiteral("KNO"), b.code));
            // A quantity alone earns a row only where the chart keeps auxiliary accounting: amount
            // 0 with quantity 5 is written for such an account and dropped for another. With an
            // amount, the quantity goes along in either case.
            if (hasBalance || (std::fabs(b.quantity) >= kNonZero && target_chart.withAuxiliary.contains(key))) {
                carried.KNO = b.code;
                carried.MY = RoundTo(b.amount, 2);
                carried.NU = RoundTo(b.quantity, 6);
                journal.Insert(target, carried);
            }
        }
    });
    return uncarried;
}

// An empty list still gives the heading, so callers should test the list first. Quantities are not
// shown.
QString UncarriedBalancesText(const QList<UncarriedBalance>& accounts)
{
    QString text = QStringLiteral("下列科目的余额未能结转：");
    for (const UncarriedBalance& a : accounts) {
        text += QStringLiteral("\n    ") + a.code + QStringLiteral("  ") + FormatNumber(a.balance, 0, 2, 2, true).trimmed();
        text += a.reason == UncarriedBalance::MissingInTarget ? QStringLiteral("（目标账套无此科目）")
                                                              : QStringLiteral("（目标账套中该科目已有下级科目）");
    }
    return text;
}

int CarryLeftOut::Vouchers() const
{
    int count = 0;
    for (const Month& m : unreviewed) {
        count += m.vouchers;
    }
    return count;
}

double CarryLeftOut::Debit() const
{
    double sum = 0;
    for (const Month& m : unreviewed) {
        sum += m.debit;
    }
    return sum;
}

// Reads the source only. If SysTab has no row, year and lastClosed keep their initial values.
CarryLeftOut BalancesLeftOut(CDaoDatabase* source)
{
    CarryLeftOut left;
    {
        CDaoRowReader rows(source, QStringLiteral("Select PY,MM From SysTab"));
        if (rows.MoveNext()) {
            left.year = int(rows.GetReal(0));
            // Held to 0 to 12, the range that the month texts below count on.
            left.lastClosed = std::clamp(int(rows.GetReal(1)), 0, 12);
        }
    }
    // One row a month: the vouchers awaiting review, and the debit sums of
    // the journal rows awaiting it, which are what the carry leaves out.
    const QString awaiting = QStringLiteral("(MK<>'4' Or MK Is Null)");
    // Joins the two queries by month and keeps the months sorted, so values() lists them in order.
    // The keys are trimmed in both loops so that padded texts meet in one entry.
    QMap<QString, CarryLeftOut::Month> months;
    {
        CDaoRowReader rows(source, QStringLiteral("Select TT,Count(*) As N From CerDir Where ") + awaiting +
                                       QStringLiteral(" Group By TT"));
        while (rows.MoveNext()) {
            const QString month = QString::fromUtf8(rows.GetUtf8(0)).trimmed();
            months[month].month = month;
            months[month].vouchers = int(rows.GetReal(1));
        }
    }
    // Adds debit lines only, since debits and credits together would cancel: a voucher of 100
    // against 100 counts as 100. CER<>'' leaves out the opening rows, which belong to no voucher.
    CDaoRowReader rows(source, QStringLiteral("Select TT,Sum(iif(F=1,MY,0)) As D From P0 Where ") + awaiting +
                                   QStringLiteral(" And CER<>'' Group By TT"));
    while (rows.MoveNext()) {
        const QString month = QString::fromUtf8(rows.GetUtf8(0)).trimmed();
        months[month].month = month;
        months[month].debit = rows.GetReal(1);
    }
    left.unreviewed = months.values();
    return left;
}

namespace {

QString Amount(double value)
{
    return FormatNumber(value, 0, 2, 2, true).trimmed();
}

// "01月至12月", or "12月" alone.
QString OpenMonths(const CarryLeftOut& left)
{
    // Callers must make sure that lastClosed is below 12; 5 gives "06月至12月", 11 gives "12月", but
    // 12 would name a month 13.
    const QString first = QStringLiteral("%1").arg(left.lastClosed + 1, 2, 10, QLatin1Char('0'));
    return first + (left.lastClosed + 1 < 12 ? QStringLiteral("月至12月") : QStringLiteral("月"));
}

} // namespace

// An empty text means that there is nothing to ask. Open months and unreviewed vouchers are told
// independently, so either part can stand alone before the closing question.
QString CarryLeftOutQuestion(const CarryLeftOut& left)
{
    if (left.IsEmpty()) {
        return QString();
    }
    QString text;
    if (left.lastClosed < 12) {
        text += QStringLiteral("%1年度尚未结账的月份：").arg(left.year) + OpenMonths(left) + QStringLiteral("。\n");
    }
    if (!left.unreviewed.isEmpty()) {
        text += QStringLiteral("下列凭证尚未复核，其金额不结转：\n");
        for (const CarryLeftOut::Month& m : left.unreviewed) {
            text += QStringLiteral("    %1月  %2张  借方合计 %3\n").arg(m.month).arg(m.vouchers).arg(Amount(m.debit));
        }
        text += QStringLiteral("    合计  %1张  借方合计 %2\n").arg(left.Vouchers()).arg(Amount(left.Debit()));
    }
    return text + QStringLiteral("只结转已复核的凭证；此后复核的凭证，须再次结转会计账余额。\n\n仍要结转余额吗？");
}

// The same facts as the question, put as one statement about balances already carried; empty when
// nothing was left out.
QString CarryLeftOutNote(const CarryLeftOut& left)
{
    if (left.IsEmpty()) {
        return QString();
    }
    QStringList why;
    if (left.lastClosed < 12) {
        why << QStringLiteral("%1年度").arg(left.year) + OpenMonths(left) + QStringLiteral("尚未结账");
    }
    if (!left.unreviewed.isEmpty()) {
        why << QStringLiteral("%1张凭证尚未复核，借方合计 %2").arg(left.Vouchers()).arg(Amount(left.Debit()));
    }
    return QStringLiteral("会计账余额只含结转时已复核的凭证（") + why.join(QStringLiteral("；")) +
           QStringLiteral("），此后复核的凭证须再次结转。");
}

// Fixed wording that checks nothing itself; it fits only where the user chose not to carry the
// balances.
QString BalancesNotCarriedNote()
{
    return QStringLiteral("没有结转余额：按您的选择，会计账余额未结转，新年度的年初余额保持原样；"
                          "复核凭证、结账之后，可以用“年末转账”再结转会计账余额。");
}
