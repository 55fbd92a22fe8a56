/*
 * Turns the code and interest texts of a table, matched by position, into journal rows in three
 * steps: it filters the lines into entries, looks for rows with the same date and summary, and
 * inserts the entries in one transaction. The first two steps read without writing, so a declined
 * question leaves nothing to undo. The journal name settles both the table written to and the
 * account table used to tell parents from leaves.
 */
#include "books/PostInterestRows.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/NumberFormat.h"
#include "core/RecordTable.h"
#include "core/WrittenNumber.h"
#include "ledger/JournalRow.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/DaoTypes.h"
#include "shell/BusinessPeriods.h"

#include <QList>

#include <cmath>

namespace {

constexpr double kZeroInterest = 0.0001;

struct Entry {
    QString code;
    double interest = 0.0;
};

} // namespace

InterestPosting PostInterestRows(CDaoDatabase* db, const QString& postingDate, const QString& summary,
                                 const QStringList& codes, const QStringList& interestTexts, const QString& journal,
                                 int debitDirection, const QString& operatorNo, int* posted, const UserQuestion& ask)
{
    // Zeroed first, so a refusal or an exception leaves the caller with 0 and not an old count.
    if (posted) {
        *posted = 0;
    }
    const int period = PeriodOfDate(postingDate, db);
    // Two characters wide: period 3 gives "03", period 12 gives "12".
    const QString periodText = period < 10 ? QString::asprintf("0%1d", period) : QString::asprintf("%2d", period);
    const int direction = debitDirection ? 1 : -1;
    const bool accounts = journal == QLatin1String("P0");
    const QString accountTable = accounts ? QStringLiteral("Subt") : QStringLiteral("XM");
    const RecordTable<JournalRow>& table = ChartJournalTable(accounts);

    QList<Entry> entries;
    for (int i = 0; i < interestTexts.size(); ++i) {
        // value() gives an empty text when codes is shorter than interestTexts, and such a line is
        // skipped below.
        QString code = codes.value(i);
        while (!code.isEmpty() && code.back().isSpace()) {
            code.chop(1);
        }
        if (code.isEmpty()) {
            continue;
        }
        const Condition subAccounts = Condition::CodesBelow(QStringLiteral("KNO"), code);
        const int below = SelectLong(db, QStringLiteral("Select Count(*) From %1 ").arg(accountTable) +
                                             subAccounts.BoundWhere(),
                                     subAccounts.Params());
        if (below >= 1) {
            continue;
        }
        QString text = interestTexts[i];
        // "1,234.50" has to become "1234.50" before it is read as a number.
        text.remove(QLatin1Char(','));
        const double interest = TextToDouble(text);
        // The magnitude is tested, so negative interest is kept as an entry.
        if (std::fabs(interest) < kZeroInterest) {
            continue;
        }
        entries.append({code, interest});
    }

    // A second posting of the same table (another window, or the table opened
    // again) would double the interest without a word.
    int already = 0;
    // One hit settles the question, so the count stops there.
    for (const Entry& e : entries) {
        already += table->Count(db, Condition::Equals(QStringLiteral("CER"), QStringLiteral("0")) &&
                                        Condition::Equals(QStringLiteral("KNO"), e.code) &&
                                        Condition::Equals(QStringLiteral("T"), postingDate) &&
                                        Condition::Equals(QStringLiteral("MRY"), summary));
        if (already > 0) {
            break;
        }
    }
    // An empty ask is false here and declines without being called.
    if (already > 0 &&
        !(ask && ask({QStringLiteral("这些账户在该日期已记过摘要相同的利息，是否再次记账？"),
                      fw::MB_YESNO | fw::MB_ICONQUESTION}))) {
        return InterestPosting::Declined;
    }

    RunInTransaction(db, [&] {
        for (const Entry& e : entries) {
            // Read per entry inside the transaction: if the account's highest line of the date is
            // 4, the new row gets 5; with no lines yet, 0 + 1 gives 1.
            const int line = SelectLong(db, QStringLiteral("Select iif(Count(*)>0,Max(RN),0) From %1 Where KNO=? And T=?")
                                                .arg(table->Name()),
                                        {e.code, postingDate}) +
                             1;
            JournalRow row;
            row.T = postingDate;
            row.MRY = summary;
            row.CER = QStringLiteral("0");
            row.KNO = e.code;
            row.F = direction;
            // The amount as the rows written with it as text have always held it.
            row.MY = AsWritten(e.interest, 2);
            row.MK = QStringLiteral("4");
            row.RN = line;
            row.TT = periodText;
            row.OPNO = operatorNo;
            row.LY = QStringLiteral("0");
            row.bz = QStringLiteral("0");
            table.Insert(db, row);
        }
    });
    if (posted) {
        *posted = int(entries.size());
    }
    return InterestPosting::Posted;
}
