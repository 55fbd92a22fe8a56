/*
 * Turns the exchange difference of the foreign-currency accounts at a month's end into voucher
 * lines, which go back to the caller and are not stored here. ExchangeGainLossTransfer walks the
 * accounts and has ComputeAccountGainLoss compare the booked local balance with the foreign
 * balance at the latest rate. The difference becomes the account's line and is subtracted from a
 * counter line shared by the accounts with the same gain/loss account. Amounts stay signed, with
 * direction 1, until the transfer splits them into debits and credits at the end.
 * EarlierExchangeTransfer looks for stored lines by the same summary wording that
 * ComputeAccountGainLoss writes.
 */
#include "vouchers/ExchangeGainLoss.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/ResultColumns.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "shell/BusinessPeriods.h"
#include "ui/ProgressDialog.h"
#include "ui/WaitPopup.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QString Text(const CDaoRowReader& rows, int column)
{
    return QString::fromUtf8(rows.GetUtf8(column));
}

// The currency of a foreign-currency account; false for any other account.
bool AccountCurrency(const QString& account, QString& currency, CDaoDatabase* db)
{
    CDaoRowReader rows(db, QStringLiteral("Select Trim(FZ) As FZ,Trim(FZN) As FZN From Subt Where KNO=?"), {account});
    // An unknown account and one with another FZ value both end here, and currency is left
    // untouched.
    if (!rows.MoveNext() || Text(rows, ColumnOf(rows, "FZ")) != QLatin1String("2")) {
        return false;
    }
    currency = Text(rows, ColumnOf(rows, "FZN"));
    return true;
}

bool AccountExists(const QString& account, CDaoDatabase* db)
{
    return !account.isEmpty() && SelectLong(db, QStringLiteral("Select Count(*) From Subt Where KNO=?"), {account}) > 0;
}

} // namespace

// Works in two queries: the first finds the latest rate date not after the given one, the second
// reads the rate of that date. A result of 0 means no rate, and ComputeAccountGainLoss relies on
// that.
double GetLatestRate(const QString& date, const QString& account, CDaoDatabase* db, int kind)
{
    QString currency;
    if (account.isEmpty() || kind != 1 || !AccountCurrency(account, currency, db)) {
        return 0;
    }
    QString latest;
    {
        // An aggregate query returns a row even when nothing matches, with Max then null, so the
        // count decides whether a rate exists. The block ends the reader before the next query
        // runs.
        CDaoRowReader rows(db,
                           QStringLiteral("Select Rtrim(Max(T)) As Latest,Count(*) As Rates From Wbr Where WNO=? And T<=?"),
                           {currency, date});
        if (!rows.MoveNext() || rows.GetInt(ColumnOf(rows, "Rates")) <= 0) {
            return 0;
        }
        latest = Text(rows, ColumnOf(rows, "Latest"));
    }
    // The rate is My2 per My1: 725 for 100 gives 7.25. A zero My1 yields 0 instead of a division
    // error.
    return SelectDouble(db, QStringLiteral("Select iif(My1=0,0,My2/My1) From Wbr Where WNO=? And T=?"),
                        {currency, latest});
}

bool LoadCurrency(const QString& code, QString& name, QString& gainLossAccount, CDaoDatabase* db)
{
    // The two output strings are written only when the currency is found.
    CDaoRowReader rows(db, QStringLiteral("Select Trim(NA) As NA,Trim(HO) As HO From Wbt Where WNO=?"), {code});
    if (!rows.MoveNext()) {
        return false;
    }
    name = Text(rows, ColumnOf(rows, "NA"));
    gainLossAccount = Text(rows, ColumnOf(rows, "HO"));
    return true;
}

int ComputeAccountGainLoss(const QString& month, const QString& account, VoucherEntry& line,
                           VoucherEntryArray& counterLines, CDaoDatabase* db)
{
    // Cleared before the checks, so a return of 0 hands back an empty line and not values from an
    // earlier call.
    line.Clear();
    if (!AccountExists(account, db)) {
        return 0;
    }
    double local = 0;
    double foreign = 0;
    {
        // The whole balance up to the month, reviewed or not: an earlier
        // transfer has revalued by what it booked, whatever its summary now
        // says and whether or not it was reviewed, and is never revalued again.
        const Condition lines = Condition::Equals(QStringLiteral("Trim(KNO)"), account)
                                && Condition::Between(QStringLiteral("TT"), QVariant(), month);
        CDaoRowReader rows(db,
                           QStringLiteral("Select Count(*) As Lines,Sum(f*My) As Amount,Sum(f*Nu) As Quantity From P0 ")
                               + lines.BoundWhere(),
                           lines.Params());
        if (!rows.MoveNext()) {
            return 0;
        }
        const ResultColumns columns(rows);
        // Without matching rows the sums are null, so the line count is tested before they are
        // read.
        if (rows.GetInt(columns.At(QStringLiteral("Lines"))) <= 0) {
            return 0;
        }
        local = rows.GetReal(columns.At(QStringLiteral("Amount")));
        foreign = rows.GetReal(columns.At(QStringLiteral("Quantity")));
    }
    // The number drops the leading zero, so "03" gives 3 in the summaries. EarlierExchangeTransfer
    // converts the month the same way, and the two must stay alike for its search to match.
    const int m = month.trimmed().toInt();
    const double rate = GetLatestRate(GetPeriodDateText(db, m, true), account, db);
    // A missing rate must stop here: going on with 0 would book the whole local balance as a loss.
    if (std::fabs(rate) < 1e-6) {
        return 0;
    }
    // With 1000 foreign units, a rate of 7.25 and 7100 booked locally, the difference is 7250 -
    // 7100 = 150, a gain. Once that line is booked the local balance is 7250, and another run at
    // the same rate finds nothing to transfer.
    const double difference = rate * foreign - local;
    if (std::fabs(difference) < 0.001) {
        return 0;
    }
    line.account = account;
    line.direction = 1;
    line.amount = difference;
    line.summary = (difference >= 0 ? QStringLiteral("转出%1月份汇兑收益") : QStringLiteral("转出%1月份汇兑损失")).arg(m);

    QString currency;
    QString name;
    QString gainLoss;
    // If the currency or its gain/loss account is not found, the account line stands alone and the
    // result is 1.
    if (!AccountCurrency(account, currency, db) || !LoadCurrency(currency, name, gainLoss, db)
        || !AccountExists(gainLoss, db)) {
        return 1;
    }
    auto counter = std::find_if(counterLines.begin(), counterLines.end(),
                                [&](const VoucherEntry& c) { return c.account == gainLoss; });
    if (counter == counterLines.end()) {
        VoucherEntry added;
        added.direction = 1;
        added.account = gainLoss;
        counterLines.append(added);
        // Appending can move the array's storage, so the iterator is taken anew.
        counter = counterLines.end() - 1;
    }
    // The counter line runs opposite to the account lines: a gain of 150 brings it to -150, and a
    // loss of 80 on another account then to -70.
    counter->amount -= difference;
    if (std::fabs(counter->amount) < 0.001) {
        // Gains and losses that cancel out leave no counter line. A later account with the same
        // gain/loss account starts a new one.
        counterLines.erase(counter);
        return 1;
    }
    // Set again after each change, because the net may switch sides: a gain of 150 followed by a
    // loss of 200 moves the amount from -150 to 50, from gain to loss. A negative amount here is a
    // gain.
    counter->summary =
        (counter->amount < 0 ? QStringLiteral("转入%1月份汇兑收益") : QStringLiteral("转入%1月份汇兑损失")).arg(m);
    return 2;
}

QString EarlierExchangeTransfer(const QString& month, CDaoDatabase* db)
{
    const int m = month.trimmed().toInt();
    QStringList summaries;
    // Builds the four wordings, out or in combined with gain or loss. They must match the texts
    // set in ComputeAccountGainLoss character for character.
    for (const char* side : {"转出", "转入"}) {
        for (const char* kind : {"收益", "损失"}) {
            summaries << QStringLiteral("%1%2月份汇兑%3").arg(QString::fromUtf8(side)).arg(m).arg(QString::fromUtf8(kind));
        }
    }
    const Condition transfers = Condition::Equals(QStringLiteral("TT"), month) && Condition::In(QStringLiteral("MRY"), summaries);
    return SelectText(db, QStringLiteral("Select Rtrim(MRY) From P0 ") + transfers.BoundWhere() + QStringLiteral(" Order By CER,RN"),
                      transfers.Params());
}

int ExchangeGainLossTransfer(const QString& month, VoucherEntryArray& lines, CDaoDatabase* db)
{
    std::unique_ptr<WaitPopup> wait = WaitPopup::ShowOnScreen();
    lines.clear();
    QStringList accounts;
    {
        // The codes are collected first, so this reader is closed before the queries for the
        // single accounts begin.
        CDaoRowReader rows(db, QStringLiteral("Select Trim(KNO) From Subt Where Trim(FZ)='2' Order By KNO"));
        while (rows.MoveNext()) {
            accounts << Text(rows, 0);
        }
    }
    if (accounts.isEmpty()) {
        return 0;
    }
    // The wait popup goes before the progress dialog appears; on the early return above it is
    // released by its owner pointer.
    wait.reset();
    ProgressDialog progress;
    progress.Create(int(accounts.size()));
    progress.Show();
    VoucherEntryArray accountLines;
    VoucherEntryArray counterLines;
    for (const QString& account : accounts) {
        progress.Step();
        VoucherEntry line;
        if (ComputeAccountGainLoss(month, account, line, counterLines, db) != 0) {
            accountLines.append(line);
        }
    }
    progress.Hide();
    // Counter lines join after the account lines, so they also come last within the debits and
    // within the credits.
    accountLines += counterLines;
    VoucherEntryArray credits;
    for (VoucherEntry line : accountLines) {
        if (line.amount > 0.001) {
            lines.append(line);
        } else {
            // A negative amount becomes a positive one on the other side: -150 with direction 1
            // turns into 150 with direction -1.
            line.direction = -1;
            line.amount = -line.amount;
            credits.append(line);
        }
    }
    lines += credits;
    return int(lines.size());
}
