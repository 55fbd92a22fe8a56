#include "ledger/NewYearCarry.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/NumberFormat.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "ledger/Currency.h"
#include "ledger/JournalTotals.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/DaoTypes.h"

#include <QHash>
#include <QLabel>
#include <QSet>
#include <QWidget>

#include <cmath>

namespace {

constexpr double kNonZero = 1e-6;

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

QString TextAt(const CDaoRowReader& rows, int column)
{
    return QString::fromUtf8(rows.GetUtf8(column));
}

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
    QHash<QString, int> occurrences;
    QSet<QString> withAuxiliary;
    QSet<QString> parents;

    TargetChart(CDaoDatabase* db, const QString& chart)
    {
        CDaoRowReader rows(db, QStringLiteral("Select rtrim(KNo),rtrim(FZ) From ") + chart);
        while (rows.MoveNext()) {
            const QString code = TextAt(rows, 0).toUpper();
            ++occurrences[code];
            if (TextAt(rows, 1) != QLatin1String("0")) {
                withAuxiliary.insert(code);
            }
            for (qsizetype dash = code.indexOf(QLatin1Char('-')); dash >= 0;
                 dash = code.indexOf(QLatin1Char('-'), dash + 1)) {
                parents.insert(code.left(dash));
            }
        }
    }
};

} // namespace

void CarryRatesToNewYear(CDaoDatabase* source, CDaoDatabase* target, QWidget* progress)
{
    QList<std::pair<QString, QString>> latest;
    {
        CDaoRowReader rows(source, QStringLiteral("Select Rtrim(WNo),Rtrim(Max(T)) From Wbr Group By WNo"));
        while (rows.MoveNext()) {
            latest.append({TextAt(rows, 0), TextAt(rows, 1)});
        }
    }
    RunInTransaction(target, [&] {
        for (const auto& [code, date] : latest) {
            ShowProgress(progress, QStringLiteral("结转外币汇率：") + code);
            if (CurrencyTable()->Count(target, Condition::Equals(QStringLiteral("WNO"), code)) <= 0) {
                continue;
            }
            const Condition ofDate = Condition::Equals(QStringLiteral("WNO"), code) &&
                                     Condition::Equals(QStringLiteral("T"), date);
            CurrencyRate rate;
            if (!CurrencyRateTable().SelectFirst(source, ofDate, rate)) {
                continue;
            }
            rate.code = code;
            rate.date = date;
            // A rate left empty carries as 0.
            for (double* value : {&rate.my1, &rate.my2}) {
                *value = *value == AFX_RFX_DOUBLE_PSEUDO_NULL ? 0.0 : RoundTo(*value, 6);
            }
            CurrencyRateTable().Delete(target, ofDate);
            CurrencyRateTable().Insert(target, rate);
        }
    });
}

QList<UncarriedBalance> CarryBalancesToNewYear(bool generalLedger, CDaoDatabase* source, CDaoDatabase* target,
                                               QWidget* progress, int fallbackYear)
{
    const QString journal = generalLedger ? QStringLiteral("P0") : QStringLiteral("PX");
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
        CDaoRowReader rows(source, kept ? QStringLiteral("Select Rtrim(KNo),Sum(MJ-MD),Sum(NJ-ND) From P0Y Where MK='4' "
                                                         "Group By KNo")
                                        : QStringLiteral("Select Rtrim(KNo),Sum(f*My),Sum(f*Nu) From ") + journal +
                                              QStringLiteral(" Where mk='4' Group By KNo"));
        while (rows.MoveNext()) {
            balances.append({TextAt(rows, 0), rows.GetReal(1), rows.GetReal(2)});
        }
    }
    const TargetChart target_chart(target, chart);

    QList<UncarriedBalance> uncarried;
    const QString remove = QStringLiteral("Delete From ") + journal +
                           QStringLiteral(" Where (Cer='' Or Cer Is Null) And KNo=?");
    const QString insert = QStringLiteral("Insert Into ") + journal +
                           QStringLiteral("(TT,T,CER,RN,DZ,MRY,KNO,OPNO,F,MY,NU,MK,LY,bz) "
                                          "Values('01',?,'',0,'','上年结转',?,'',1,?,?,'4','0','0')");
    RunInTransaction(target, [&] {
        for (const Balance& b : balances) {
            ShowProgress(progress, QStringLiteral("结转分类账余额：") + b.code);
            const QString key = b.code.toUpper();
            const bool hasBalance = std::fabs(b.amount) >= kNonZero;
            if (target_chart.occurrences.value(key) != 1 || target_chart.parents.contains(key)) {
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
            target->Execute(remove, dbFailOnError, {b.code});
            if (hasBalance || (std::fabs(b.quantity) >= kNonZero && target_chart.withAuxiliary.contains(key))) {
                target->Execute(insert, dbFailOnError,
                                {date, b.code, RoundTo(b.amount, 2), RoundTo(b.quantity, 6)});
            }
        }
    });
    return uncarried;
}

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
