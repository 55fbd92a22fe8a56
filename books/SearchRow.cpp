/*
 * Searches a journal by months, side, summary, account and amount, and turns the hits into rows
 * for display. LedgerSearchQuery::Rows builds the one filter that the list, the count and the
 * existence check share, so the three agree on what matches. ReadSearchRows runs the list
 * statement, adds the account names and closes with a total. Its column names are the aliases set
 * in SearchStatement, so the two must change together.
 */
#include "books/SearchRow.h"

#include "core/Condition.h"
#include "core/LX_Dbset.h"
#include "core/NumberFormat.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/DaoTypes.h"

#include <QHash>

#include <cmath>

QString LookupAccountName(const QString& accountTable, const QString& code, CDaoDatabase* db)
{
    if (!db) {
        return QString();
    }
    LX_Dbset set(0, 0, 1, db);
    set.m_textNames = {QStringLiteral("AccountName")};
    const Condition account = Condition::Equals(QStringLiteral("KNO"), code);
    set.Open(dbOpenSnapshot,
             QStringLiteral("Select Rtrim(NA) As AccountName From ") + accountTable + QLatin1Char(' ') + account.BoundWhere(), 0,
             account.Params());
    // A code not in the table gives an empty name, not an error.
    return set.IsEOF() ? QString() : set.m_texts.value(0);
}

void ReadSearchRows(const LedgerSearchQuery& query, SearchRowArray& rows, CDaoDatabase* db,
                    const QString& accountTable)
{
    if (!db) {
        return;
    }
    LX_Dbset set(1, 1, 4, db);
    set.m_longNames = {QStringLiteral("F")};
    set.m_doubleNames = {QStringLiteral("MY")};
    set.m_textNames = {QStringLiteral("EntryDate"), QStringLiteral("VoucherNo"), QStringLiteral("Account"),
                       QStringLiteral("Summary")};
    set.Open(dbOpenSnapshot, SearchStatement(query));
    // A search over many rows of few accounts reads each name once.
    QHash<QString, QString> names;
    double total = 0.0;
    int read = 0;
    for (; !set.IsEOF(); set.MoveNext()) {
        SearchRow row;
        // Cut by position from yyyymmdd: "20240305" gives "2024", "03" and "05".
        const QString& date = set.m_texts[0];
        row.year = date.left(4);
        row.month = date.mid(4, 2);
        row.day = date.right(2);
        row.voucher = set.m_texts[1];
        row.code = set.m_texts[2];
        row.summary = set.m_texts[3];
        auto found = names.constFind(row.code);
        if (found == names.constEnd()) {
            // An empty name is stored as well, so an unknown code is not looked up again.
            found = names.insert(row.code, LookupAccountName(accountTable, row.code, db));
        }
        row.name = *found;
        row.direction = set.m_longs[0];
        row.amount = set.m_doubles[0];
        total += row.direction * row.amount;
        rows.append(row);
        ++read;
    }
    // A single hit gets no total row. The count is kept apart from rows.size(), as the caller's
    // array may already hold rows.
    if (read > 1) {
        SearchRow sum;
        sum.summary = QString::fromUtf8(kSearchTotalText);
        // A debit of 100 and a credit of 30 give direction 1 and amount 70. The small margin lets
        // sums that cancel show 0 despite rounding residue.
        sum.direction = total > 0.00001 ? 1 : (total < -0.00001 ? -1 : 0);
        sum.amount = std::fabs(total);
        rows.append(sum);
    }
}

namespace {

constexpr double kSearchAmountTolerance = 0.00001;

QString SearchJournal(bool accounts)
{
    return accounts ? QStringLiteral("P0") : QStringLiteral("PX");
}

double SearchAmount(const QString& text)
{
    return text.isEmpty() ? 0.0 : TextToDouble(text);
}

QString SearchFixed2(double value)
{
    return QString::asprintf("%.2f", value);
}

} // namespace

SearchAmountLimit SearchAmountLimitOf(const QString& firstText, const QString& secondText)
{
    const double first = SearchAmount(firstText);
    const double second = SearchAmount(secondText);
    SearchAmountLimit limit;
    // "100" and "500" make a range from 100.00 to 500.00; "100" twice, or one text alone, makes an
    // exact amount; two empty texts or two zeros set no limit. A typed "0" beside "500" still
    // counts as a bound.
    if (!firstText.isEmpty() && !secondText.isEmpty() && std::fabs(first - second) > kSearchAmountTolerance) {
        limit.range = true;
        limit.low = SearchFixed2(first);
        limit.high = SearchFixed2(second);
    } else if (std::fabs(first) > kSearchAmountTolerance || std::fabs(second) > kSearchAmountTolerance) {
        limit.exact = true;
        limit.low = SearchFixed2(std::fabs(first) > kSearchAmountTolerance ? first : second);
    }
    return limit;
}

Condition LedgerSearchQuery::Rows() const
{
    // PostInterestRows writes its rows with the same MK value, so posted interest can be found
    // here.
    Condition rows = Condition::Between(QStringLiteral("Val(TT)"), startMonth, endMonth) &&
                     Condition::Equals(QStringLiteral("MK"), QStringLiteral("4"));
    if (side == kSearchDebit) {
        rows = rows && Condition::Equals(QStringLiteral("F"), 1);
    } else if (side == kSearchCredit) {
        rows = rows && Condition::Equals(QStringLiteral("F"), -1);
    }
    if (!summary.isEmpty()) {
        rows = rows && Condition::HoldsExactly(QStringLiteral("MRY"), summary);
    }
    if (!account.isEmpty()) {
        rows = rows && Condition::CodeOrBelow(QStringLiteral("KNO"), account);
    }
    // The amounts are the program's own numbers, two decimals.
    const SearchAmountLimit limit = SearchAmountLimitOf(firstAmount, secondAmount);
    // Compared with a small margin, as MY is a floating-point number and may miss the two-decimal
    // value by a trace.
    if (limit.range) {
        rows = rows && Condition::NearRange(QStringLiteral("MY"), limit.low.toDouble(), limit.high.toDouble(), 0.000001);
    } else if (limit.exact) {
        rows = rows && Condition::Near(QStringLiteral("MY"), limit.low.toDouble(), 0.00001);
    }
    return rows;
}

QString SearchCountStatement(const LedgerSearchQuery& query)
{
    return QStringLiteral("Select Count(*) From ") + SearchJournal(query.accounts) + QLatin1Char(' ') +
           query.Rows().Where();
}

bool SearchHasRows(CDaoDatabase* db, const LedgerSearchQuery& query)
{
    // Written with its values, as the search statement has them.
    CDaoRowReader reader(db, QStringLiteral("Select KNO From ") + SearchJournal(query.accounts) + QLatin1Char(' ') +
                                 query.Rows().Where());
    // One row answers the question, so the rest are not fetched.
    return reader.MoveNext();
}

QString SearchStatement(const LedgerSearchQuery& query)
{
    const QString voucher = query.accounts ? QStringLiteral("CER") : QStringLiteral("DZ");
    // By account the order is KNO, TT, voucher; otherwise TT, voucher. The voucher column differs
    // between the two journals.
    const QString order = (query.byAccount ? QStringLiteral("KNO,TT,") : QStringLiteral("TT,")) + voucher;
    // The four values go in with a single arg call, which fills them in one pass; chained calls
    // would also replace a "%4" inside a searched summary.
    return QStringLiteral("Select F,MY,Rtrim(T) As EntryDate,Rtrim(%1) As VoucherNo,Rtrim(KNO) As Account,"
                          "Rtrim(MRY) As Summary  From %2 %3 Order By %4")
        .arg(voucher, SearchJournal(query.accounts), query.Rows().Where(), order);
}
