/*
 * Turns the asset cards into pairs of debit and credit lines for one month's depreciation.
 * MakeDepreciationLines first makes sure that the charges of earlier years can be known. Then,
 * card by card, it reads the cost and the sum charged so far, has ComputeMonthlyDepreciation work
 * out the method's charge from plain numbers, rounds it and caps it. The arithmetic knows nothing
 * of earlier charges, so the cap in the caller is what keeps the total within cost less residual
 * value.
 */
#include "assets/MonthlyDepreciation.h"

#include "core/DatabaseAccess.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "ledger/AssetCard.h"
#include "ledger/AssetCharges.h"
#include "platform/jet/CDaoDatabase.h"
#include "vouchers/VoucherRecord.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace {

// The integer part of x + 0.5, truncated toward zero.
int RoundHalf(double x)
{
    // For x of 0 or more a half goes up: 2.5 gives 3 and 2.4 gives 2.
    return int(x + 0.5);
}

// The least life a card is charged with: what its field shows as not 0.
constexpr double kLeastLife = 0.0000005;

// Months from the current month to the next start-month anniversary.
int MonthsToAnniversary(int startMonth, int month)
{
    // For months 1 to 12 the result is 0 to 11, and 0 in the anniversary month itself: start month
    // 3 gives 2 in month 1, 0 in month 3 and 11 in month 4.
    return startMonth >= month ? startMonth - month : startMonth - month + 12;
}

} // namespace

void ComputeMonthlyDepreciation(double cost, double residual, double life, int method, double& amount, int startYear,
                                int startMonth, int year, int month, double periods)
{
    amount = 0.0;
    const double V = cost;
    const double b = residual;
    const double u = life;
    double e = periods;
    if (V < 0.000001) {
        return;
    }
    // Whole months since the start month, 0 in that month itself: a start in month 11 of the year
    // before gives 12 * 1 - 11 + 2 = 3 in month 2. Below 0, depreciation has not begun.
    const int t = 12 * (year - startYear) - startMonth + month;
    if (t + 1 <= 0) {
        return;
    }
    if (method == 4) {
        if (u >= 3) {
            return;
        }
        method = 0;
    } else if (method > 3 || method < 0) {
        return;
    }
    switch (method) {
    case 0: {
        const double L = 12 * u;
        double m = e;
        // No more months are charged than the life has left: with u = 5, t = 58 and e = 3, 61
        // exceeds 60 and m becomes 2.
        if (t + e > L) {
            m = L - t;
        }
        // After the end of the life one month is still returned, so value left over goes on being
        // charged until the caller's cap stops it.
        if (m <= 0) {
            m = 1;
        }
        amount = (V - b) * m / L;
        return;
    }
    case 1:
        if (e > u) {
            return;
        }
        amount = (V - b) * e / u;
        return;
    case 2: {
        const double L = 12 * u;
        // The years' digits add up to u(u+1)/2, so a month of a year with digit N takes 2N/D of
        // the depreciable value. For u = 5, D is 360 and a month of the first year takes 10/360.
        const double D = 12 * u * (u + 1);
        if (t + 1 > L) {
            return;
        }
        // The months left, L - t, are charged with the last year's digit, 1.
        if (t + e > L) {
            amount = 2 * (V - b) * (L - t) / D;
            return;
        }
        const int r = MonthsToAnniversary(startMonth, month);
        int k = 0;
        if ((startMonth >= month && e > r) || (startMonth < month && RoundHalf(e) > r)) {
            k = RoundHalf(e) - RoundHalf(e - r);
            e -= r;
        }
        const int yearsDone = t / 12;
        const int N = RoundHalf(u - yearsDone);
        amount = (V - b) * (2.0 * k * (N - 1) + 2.0 * N * e) / D;
        return;
    }
    case 3: {
        const double rho = 1 - 2 / u;
        if (t + 1 > 12 * u) {
            return;
        }
        double tail = 0.0;
        // The last two years spread the book value then reached, less the residual, evenly over 24
        // months. With u = 5, t = 35 and e = 3 that stretch begins at 36, so j is 2 and e keeps 1
        // month for the declining part.
        if (t + e > 12 * (u - 2)) {
            const double s = std::max<double>(t, 12 * (u - 2));
            const int j = RoundHalf(t + e - s);
            tail = (V * std::pow(rho, u - 2) - b) * j / 24;
            e -= j;
        }
        const int r = MonthsToAnniversary(startMonth, month);
        int k = 0;
        if (RoundHalf(e) > r) {
            k = RoundHalf(e) - RoundHalf(e - r);
            e -= r;
        }
        const int yearsDone = t / 12;
        amount = tail + (2 / u) * V * (k * std::pow(rho, yearsDone + 1) + e * std::pow(rho, yearsDone)) / 12;
        return;
    }
    default:
        return;
    }
}

QString DepreciationSummary(const QString& period)
{
    return QStringLiteral("计提%1月折旧").arg(period);
}

QString MakeDepreciationLines(CDaoDatabase* db, const QString& period, int year, VoucherEntryArray& lines,
                              QStringList* sharedCapped, QStringList* withoutCost, QStringList* uncharged,
                              const VoucherRecord* leftOut)
{
    for (QStringList* named : {withoutCost, uncharged, sharedCapped}) {
        if (named) {
            named->clear();
        }
    }
    const QList<AssetCard> cards = AssetCardTable().Select(db);
    // Cards per accumulated-depreciation account, to name those that share one.
    QMap<QString, QStringList> cardsOfAccount;
    for (const AssetCard& card : cards) {
        cardsOfAccount[card.MO] << card.KNO;
    }
    QStringList cappedAccounts;

    // Everything charged so far, in any period, reviewed or not: a run for
    // an earlier month, or one whose voucher awaits review, has charged as
    // surely as a reviewed one.
    QString chargedSql = QStringLiteral("select iif(Count(*)>0,sum(-1*f*my),0) from p0 where kno=?");
    // The placeholders are filled by position, so the parameters below must stay in the order
    // account, TT, CER.
    if (leftOut) {
        chargedSql += QStringLiteral(" and Not (TT=? And CER=?)");
    }

    // What earlier years charged that this year's opening rows do not hold
    // counts as charged as well; where only an earlier year's file can say
    // it and that file is not there, nothing is charged.
    const QHash<QString, EarlierCharge> before = ChargedBeyondOpening(db, year, cards);
    QString missing;
    QStringList needing;
    // This check comes before the first line is appended, so a refusal leaves lines as the caller
    // passed it.
    for (const AssetCard& card : cards) {
        const QString file = before.value(card.MO).missing;
        if (!file.isEmpty()) {
            missing = file;
            needing << card.KNO + QLatin1Char(' ') +
                           SelectText(db, QStringLiteral("select Rtrim(NA) from Subt where KNO=?"), {card.KNO});
        }
    }
    if (!needing.isEmpty()) {
        return QStringLiteral("不能读取上一年度数据文件“%1”，未计提折旧：下列固定资产卡片以前年度提了多少折旧只记在"
                              "该文件中，请将它放回原处后再计提。\n")
                   .arg(missing) +
               needing.join(QLatin1Char('\n'));
    }

    const QString summary = DepreciationSummary(period);
    const int month = TextToInt(period, 0);
    for (const AssetCard& card : cards) {
        const auto named = [&](const QString& why) {
            const QString name =
                SelectText(db, QStringLiteral("select Rtrim(NA) from Subt where KNO=?"), {card.KNO});
            return QStringLiteral("%1 %2：%3").arg(card.KNO, name, why);
        };
        // A life of 0 would spread the cost over no month: the whole value
        // at every run. The card is mended first.
        if (!(card.uy >= kLeastLife)) {
            if (uncharged) {
                *uncharged << named(QStringLiteral("使用年限(或总工作量)应大于零"));
            }
            continue;
        }
        // A sum over no rows is Null, hence the count guard. TT is compared as text, which orders
        // months only while they have two digits.
        const double V = SelectDouble(
            db, QStringLiteral("select iif(Count(*)>0,sum(f*my),0) from p0 where kno=? and TT<=? And mk='4'"),
            {card.KNO, period});
        JetParams charged{card.MO};
        if (leftOut) {
            charged << leftOut->TT << leftOut->CER;
        }
        // This is the balance of the whole account, so the charges of other cards that share it
        // use up this card's limit as well.
        const double A = SelectDouble(db, chargedSql, charged) + before.value(card.MO).amount;
        // No jump to the next card is needed: such a cost makes the computed amount 0, and the cap
        // can only lower it.
        if (withoutCost && V < 0.000001) {
            const double unreviewed = SelectDouble(
                db, QStringLiteral("select iif(Count(*)>0,sum(f*my),0) from p0 where kno=? and TT<=? And mk<>'4'"),
                {card.KNO, period});
            *withoutCost << named(std::fabs(unreviewed) > 0.000001 ? QStringLiteral("购入凭证尚未复核")
                                                                   : QStringLiteral("资产科目没有余额"));
        }
        const int purchaseYear = TextToInt(card.BT.left(4), 0);
        const int purchaseMonth = TextToInt(card.BT.mid(4), 0);
        // Depreciation starts the month after purchase: month 5 gives start month 6 of the same
        // year, month 12 gives month 1 of the next.
        const int startYear = purchaseYear + purchaseMonth / 12;
        const int startMonth = purchaseMonth % 12 + 1;
        double amount = 0.0;
        ComputeMonthlyDepreciation(V, card.zy, card.uy, card.method, amount, startYear, startMonth, year, month,
                                   card.zt);
        double R = RoundTo(amount, 2);
        // With V = 1000, a residual of 50 and A = 940, a charge of 15.83 is cut to 10. If more
        // than the limit is already charged, R turns negative and no line is made.
        if (V - card.zy < R + A) {
            // Only a charge that was due is said to be cut.
            const bool cut = R >= 0.01;
            R = V - card.zy - A;
            if (cut && cardsOfAccount.value(card.MO).size() > 1 && !cappedAccounts.contains(card.MO)) {
                cappedAccounts << card.MO;
            }
        }
        // The test on V keeps out cards without a cost, which belong in withoutCost.
        if (R < 0.01 && uncharged && V >= 0.000001) {
            QString why;
            // Same condition as the early return in ComputeMonthlyDepreciation; the two must
            // change together or the reason given will be wrong.
            if (12 * (year - startYear) - startMonth + month + 1 <= 0) {
                why = QStringLiteral("自%1年%2月起计提折旧").arg(startYear).arg(startMonth, 2, 10, QLatin1Char('0'));
            } else if (V - card.zy - A < 0.01) {
                why = QStringLiteral("已提足折旧");
            } else {
                why = QStringLiteral("按其折旧方法本期折旧额为零");
            }
            *uncharged << named(why);
        }
        // Both lines carry the same R, so each pair balances.
        if (R >= 0.01) {
            VoucherEntry line;
            line.summary = summary;
            line.account = card.ZO;
            line.direction = 1;
            line.amount = R;
            lines << line;
            line.account = card.MO;
            line.direction = -1;
            lines << line;
        }
    }
    if (sharedCapped) {
        for (const QString& account : cappedAccounts) {
            *sharedCapped << account + QStringLiteral(": ") + cardsOfAccount.value(account).join(QStringLiteral(", "));
        }
    }
    return QString();
}
