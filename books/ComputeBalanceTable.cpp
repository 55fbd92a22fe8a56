#include "books/ComputeBalanceTable.h"

#include "books/LedgerFilters.h"
#include "core/Condition.h"
#include "core/CLxDataArray.h"
#include "core/FileToolText.h"
#include "core/KeptRead.h"
#include "core/NumberFormat.h"
#include "core/ResultColumns.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalTotals.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/SqlQuote.h"

#include <QHash>

#include <any>

#include <cmath>
#include <utility>

namespace {

constexpr double kLevel = 0.00001;

// Quantity sums (1, 3, 5) keep four decimals, amounts two.
constexpr int kDecimals[6] = {2, 4, 2, 4, 2, 4};

bool IsQuantity(int j)
{
    return j % 2 == 1;
}

} // namespace

BoundStatement BalanceTableSql(int includeUnreviewed, int secondState, const QString& accountCode,
                               const QString& startDate, const QString& endDate, const QString& journal)
{
    // The code is the user's text: bound, so that it matches only itself.
    const Condition scope = Condition::Between(QStringLiteral("T"), QVariant(), endDate) &&
                            (accountCode.isEmpty() ? Condition() : Condition::CodeOrBelow(QStringLiteral("KNO"), accountCode));
    BoundStatement out;
    out.sql = QStringLiteral("Select Sum(MY*iif(F>0 And T>=? And Cer<>'',1,0)) As DebitAmount,"
                             "Sum(NU*iif(F>0 And T>=? And Cer<>'',1,0)) As DebitQuantity,"
                             "Sum(MY*iif(F<0 And T>=? And Cer<>'',1,0)) As CreditAmount,"
                             "Sum(NU*iif(F<0 And T>=? And Cer<>'',1,0)) As CreditQuantity,"
                             "Sum(F*MY) As Balance,Sum(F*NU) As BalanceQuantity,KNO From %1 ")
                  .arg(SqlName(journal)) +
              scope.BoundWhere();
    out.params = {startDate, startDate, startDate, startDate};
    out.params += scope.Params();
    out.sql += AndCondition(EntryStateFilter(journal, includeUnreviewed, secondState));
    out.sql += QStringLiteral(" Group By KNO");
    return out;
}

namespace {

// The sums of a table of kept totals with first and last dates T1 and T2.
// The dates are bound: one statement's plan serves every range.
BoundStatement KeptTotalsSql(const QString& table, int includeUnreviewed, const QString& accountCode,
                             const QString& startDate, const QString& endDate)
{
    // A row counts whole: its dates lie in the range, or before its start
    // (then only in the closing figures). The last column counts the rows
    // that reach over a bound of the range or hold entries without a date.
    BoundStatement out;
    out.sql = QStringLiteral("Select Sum(MJ*iif(T1>=? And Cer<>'',1,0)) As DebitAmount,"
                             "Sum(NJ*iif(T1>=? And Cer<>'',1,0)) As DebitQuantity,"
                             "Sum(MD*iif(T1>=? And Cer<>'',1,0)) As CreditAmount,"
                             "Sum(ND*iif(T1>=? And Cer<>'',1,0)) As CreditQuantity,"
                             "Sum(MJ-MD) As Balance,Sum(NJ-ND) As BalanceQuantity,KNO,"
                             "Sum(iif(T1 Is Null Or T2 Is Null Or T2>? Or (Cer<>'' And T1<? And T2>=?),1,0)) As Reaching "
                             "From %1 Where (T1<=? Or T1 Is Null)")
                  .arg(table);
    out.params = {startDate, startDate, startDate, startDate, endDate, startDate, startDate, endDate};
    if (!accountCode.isEmpty()) {
        const Condition below = Condition::CodeOrBelow(QStringLiteral("KNO"), accountCode);
        out.sql += QStringLiteral(" And ") + below.BoundSql();
        out.params += below.Params();
    }
    out.sql += AndCondition(EntryStateFilter(QStringLiteral("P0"), includeUnreviewed, 0));
    out.sql += QStringLiteral(" Group By KNO");
    return out;
}

} // namespace

BoundStatement BalanceTotalsSql(int includeUnreviewed, const QString& accountCode, const QString& startDate,
                                const QString& endDate)
{
    return KeptTotalsSql(QStringLiteral("P0T"), includeUnreviewed, accountCode, startDate, endDate);
}

BoundStatement BalanceYearTotalsSql(int includeUnreviewed, const QString& accountCode, const QString& startDate,
                                    const QString& endDate)
{
    return KeptTotalsSql(QStringLiteral("P0Y"), includeUnreviewed, accountCode, startDate, endDate);
}

namespace {

struct CodeSums {
    QString code;
    double sums[6];
};

// The sums of a grouped statement, in the order of BalanceValue.
constexpr const char* kSumColumns[6] = {"DebitAmount",  "DebitQuantity", "CreditAmount",
                                        "CreditQuantity", "Balance",      "BalanceQuantity"};

// The six sums per code (KNO) of a grouped statement; with a column
// "Reaching", false as soon as a row has it non-zero.
bool ReadSums(CDaoDatabase* db, const BoundStatement& statement, QList<CodeSums>& out)
{
    CDaoRowReader rows(db, statement.sql, statement.params);
    const ResultColumns columns(rows);
    int sumAt[6];
    for (int j = 0; j < 6; ++j) {
        sumAt[j] = columns.At(QLatin1String(kSumColumns[j]));
    }
    const int codeAt = columns.At(QStringLiteral("KNO"));
    const int reachingAt = columns.Find(QStringLiteral("Reaching"));
    while (rows.MoveNext()) {
        // A NULL reads as 0: a sum over NULLs only counts nothing.
        if (reachingAt >= 0 && rows.GetReal(reachingAt) != 0) {
            return false;
        }
        CodeSums r;
        for (int j = 0; j < 6; ++j) {
            r.sums[j] = rows.GetReal(sumAt[j]);
        }
        r.code = QString::fromUtf8(rows.GetUtf8(codeAt));
        while (r.code.endsWith(QLatin1Char(' '))) {
            r.code.chop(1);
        }
        out.append(r);
    }
    return true;
}

// expected: about how many codes the sums hold (room is made for them at once).
QList<CodeSums> ReadBalanceSums(int includeUnreviewed, int secondState, const QString& accountCode,
                                const QString& startDate, const QString& endDate, const QString& journal,
                                CDaoDatabase* db, int expected)
{
    QList<CodeSums> out;
    out.reserve(expected);
    if (journal == QLatin1String("P0") && JournalTotalsKept(db)) {
        // The year's totals answer a range that holds every dated entry
        // (up to the openings before it); else the months', else the entries.
        const BoundStatement year = BalanceYearTotalsSql(includeUnreviewed, accountCode, startDate, endDate);
        if (ReadSums(db, year, out)) {
            return out;
        }
        out.clear();
        const BoundStatement months = BalanceTotalsSql(includeUnreviewed, accountCode, startDate, endDate);
        if (ReadSums(db, months, out)) {
            return out;
        }
        out.clear();
    }
    ReadSums(db, BalanceTableSql(includeUnreviewed, secondState, accountCode, startDate, endDate, journal), out);
    return out;
}

} // namespace

namespace {

// The sums of n listed accounts, each given by its code and auxiliary
// accounting, with the accounts left after the drops.
struct ListedSums {
    BalanceArrays values;
    QList<int> left;       // indexes of the accounts left, when some were dropped
    bool dropped = false;
    int quantityKind = 0;
};

template <typename CodeOf, typename AuxiliaryOf>
ListedSums SumListed(const LedgerQuery& query, bool dropBalanced, bool dropZeroMovement, CDaoDatabase* db, int n,
                     CodeOf&& codeOf, AuxiliaryOf&& auxiliaryOf)
{
    BalanceArrays sums;
    for (QList<double>& a : sums) {
        a.fill(0.0, n);
    }
    QList<bool> withQuantity(n);
    QList<int> auxiliary(n);
    // Each code with the first listed account that carries it, the next
    // ones chained in sameCode; a journal code finds its accounts by its own
    // code and those of its ancestors.
    QHash<QString, int> byCode;
    byCode.reserve(n);
    QList<int> sameCode(n, -1);
    for (int i = n - 1; i >= 0; --i) {
        int& first = byCode[codeOf(i)]; // 0 for none yet, else the index + 1
        auxiliary[i] = auxiliaryOf(i);
        withQuantity[i] = auxiliary[i] != 0;
        sameCode[i] = first - 1;
        first = i + 1;
    }

    // Throws before anything of the caller's changed.
    QList<CodeSums> read = ReadBalanceSums(query.includeUnreviewed, query.secondState, query.accounts, query.startDate,
                                                 query.endDate, query.journal, db, n);
    for (CodeSums& r : read) {
        // Taken, not shared: shortening it to each ancestor's code copies nothing.
        QString code = std::move(r.code);
        for (;;) {
            const auto found = byCode.constFind(code);
            if (found != byCode.constEnd()) {
                for (int i = *found - 1; i >= 0; i = sameCode[i]) {
                    for (int j = 0; j < 6; ++j) {
                        if (IsQuantity(j) && !withQuantity[i]) {
                            continue;
                        }
                        // Rounding nothing gives nothing: the first sum an account takes is kept as read.
                        double& sum = sums[j][i];
                        sum = (sum == 0.0 ? 0.0 : RoundTo(sum, kDecimals[j])) + r.sums[j];
                    }
                }
            }
            const qsizetype dash = code.lastIndexOf(QLatin1Char('-'));
            if (dash < 0) {
                break;
            }
            code.truncate(dash);
        }
    }

    ListedSums out;
    int withOne = 0, withTwo = 0;
    if (!dropBalanced && !dropZeroMovement) {
        // Nothing dropped: the caller's list stays as it is.
        for (int i = 0; i < n; ++i) {
            withOne += auxiliary[i] == 1;
            withTwo += auxiliary[i] == 2;
        }
        out.values = std::move(sums);
        out.quantityKind = (withOne ? 1 : 0) + (withTwo ? 2 : 0);
        return out;
    }
    out.dropped = true;
    for (int i = 0; i < n; ++i) {
        const double closing = std::fabs(sums[kClosingBalance][i]) + std::fabs(sums[kClosingQuantity][i]);
        if (dropBalanced && closing <= kLevel) {
            continue;
        }
        const double moved = std::fabs(sums[kDebitAmount][i]) + std::fabs(sums[kDebitQuantity][i]) +
                             std::fabs(sums[kCreditAmount][i]) + std::fabs(sums[kCreditQuantity][i]);
        if (dropZeroMovement && moved <= kLevel) {
            continue;
        }
        out.left.append(i);
        for (int j = 0; j < 6; ++j) {
            out.values[j].append(sums[j][i]);
        }
        withOne += auxiliary[i] == 1;
        withTwo += auxiliary[i] == 2;
    }
    out.quantityKind = (withOne ? 1 : 0) + (withTwo ? 2 : 0);
    return out;
}

} // namespace

int ComputeBalanceTable(const LedgerQuery& query, bool dropBalanced, bool dropZeroMovement, CDaoDatabase* db,
                        int& quantityKind, CLxDataArray& accounts, BalanceArrays& values)
{
    // Read through the const list: a list shared with the caller's kept copy stays shared.
    const CLxDataArray& listed = accounts;
    CZwSubt account(CZwSubt::kAccounts);
    ListedSums sums = SumListed(
        query, dropBalanced, dropZeroMovement, db, listed.GetSize(),
        [&](int i) {
            account.Assign(listed[i]);
            return account.Code();
        },
        [&](int) { return TextToInt(account.Auxiliary()); });
    if (sums.dropped) {
        // Dropping works on a copy, so the caller's list changes only as a whole.
        CLxDataArray kept;
        for (int i : sums.left) {
            kept.Add(listed[i]);
        }
        accounts = kept;
    }
    values = std::move(sums.values);
    quantityKind = sums.quantityKind;
    return accounts.GetSize();
}

int ComputeBalanceTable(const LedgerQuery& query, bool dropBalanced, bool dropZeroMovement, CDaoDatabase* db,
                        int& quantityKind, QList<CodeListEntry>& accounts, BalanceArrays& values)
{
    const QList<CodeListEntry>& listed = accounts;
    ListedSums sums = SumListed(
        query, dropBalanced, dropZeroMovement, db, int(listed.size()),
        [&](int i) -> const QString& { return listed[i].code; },
        [&](int i) { return TextToInt(listed[i].flag); });
    if (sums.dropped) {
        QList<CodeListEntry> kept;
        kept.reserve(sums.left.size());
        for (int i : sums.left) {
            kept.append(listed[i]);
        }
        accounts = std::move(kept);
    }
    values = std::move(sums.values);
    quantityKind = sums.quantityKind;
    return int(accounts.size());
}

namespace {

// The accounts' listing a connection keeps.
struct KeptListing {
    QList<CodeListEntry> rows;
};

} // namespace

QList<CodeListEntry> ListBalanceAccounts(CDaoDatabase* db, int kind, const QString& code, bool subtree,
                                         UserMessage& message)
{
    CZwSubt start(kind);
    start.Code() = code;
    QList<CodeListEntry> out;
    if (!subtree) {
        start.ListChildren(db, out, QStringLiteral("FZ"));
        message = start.Message();
        return out;
    }
    // The chart is read again only when the file may have changed since the
    // connection last listed it.
    JetChangeStamp now;
    if (!FileChangeStamp(db, now)) {
        start.ListTree(db, out, QStringLiteral("FZ"), true);
        message = start.Message();
        return out;
    }
    JetConnection::KeptCopy& kept =
        db->Connection()->Kept(QStringLiteral("balance accounts|%1|").arg(kind) + code);
    if (const auto* listing = std::any_cast<KeptListing>(&kept.value); listing && kept.stamp == now) {
        message = UserMessage();
        return listing->rows;
    }
    start.ListTree(db, out, QStringLiteral("FZ"), true);
    message = start.Message();
    if (message.IsEmpty()) {
        kept.stamp = now;
        kept.value = KeptListing{out};
    } else {
        kept.value.reset();
    }
    return out;
}
