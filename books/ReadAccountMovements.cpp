/*
 * Computes interest on accumulated daily balances by listing the accounts first and then spreading
 * three grouped queries over them. Listing gives an account a number, its place in the codes, the
 * names and three vectors of sums; Spread finds that number by code and adds a row to its account
 * and those above. Movements are weighted by days as they are read, the earlier balance and the
 * opening balance afterwards by the length of the range. The last loop joins the sums, applies
 * sign and rate, and hands the rows over once all are done.
 */
#include "books/ReadAccountMovements.h"

#include "core/CLxData.h"
#include "core/CLxDataArray.h"
#include "core/DateText.h"
#include "core/ResultColumns.h"
#include "ledger/CZwSubt.h"
#include "platform/jet/CDaoRowReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <cmath>
#include <vector>

namespace {

constexpr double kZeroBalance = 0.001;

QString Utf8Text(const CDaoRowReader& reader, int column)
{
    return QString::fromUtf8(reader.GetUtf8(column)).trimmed();
}

double Amount(const CDaoRowReader& reader, int column)
{
    // A value that is neither integer nor real counts as 0 instead of stopping the sum.
    switch (reader.GetKind(column)) {
    case CDaoRowReader::Integer:
        return double(reader.GetInt(column));
    case CDaoRowReader::Real:
        return reader.GetReal(column);
    default:
        return 0.0;
    }
}

// Where a grouped statement's rows hold the code, the date (-1 for none) and the amount.
struct SpreadColumns {
    int code = 0;
    int date = -1;
    int amount = 0;
};

// Adds each row's amount (weighted by weigh(reader, columns)) to the listed
// account of its code and to every listed account above it. Rows come
// grouped by code, so the accounts a code counts for are looked up once per code.
template <class Weigh>
void Spread(CDaoDatabase* db, const BoundStatement& statement, const QHash<QString, int>& listed,
            std::vector<double>& sums, Weigh weigh)
{
    CDaoRowReader reader(db, statement.sql, statement.params);
    const ResultColumns names(reader);
    SpreadColumns columns;
    columns.code = names.At(QStringLiteral("KNO"));
    columns.amount = names.At(QStringLiteral("MY"));
    // Looked up with Find, as two of the three statements have no T column.
    columns.date = names.Find(QStringLiteral("T"));
    QByteArray lastCode;
    bool haveLast = false;
    std::vector<int> targets;
    while (reader.MoveNext()) {
        const QByteArrayView codeBytes = reader.GetUtf8(columns.code);
        if (!haveLast || codeBytes != lastCode) {
            // Copied, since codeBytes is just a view and the code is compared again with the
            // following rows.
            lastCode = codeBytes.toByteArray();
            haveLast = true;
            targets.clear();
            QString code = QString::fromUtf8(lastCode).trimmed();
            // Cuts the code at its last dash until none is left: "101-02-03" is tried as itself,
            // then as "101-02" and "101", and the listed ones become targets.
            while (!code.isEmpty()) {
                const auto it = listed.constFind(code);
                if (it != listed.constEnd()) {
                    targets.push_back(*it);
                }
                const qsizetype dash = code.lastIndexOf(QLatin1Char('-'));
                if (dash < 0) {
                    break;
                }
                code.truncate(dash);
            }
        }
        // Skipped before weighing, so a row that counts for no listed account costs no date
        // arithmetic.
        if (targets.empty()) {
            continue;
        }
        const double value = weigh(reader, columns) * Amount(reader, columns.amount);
        for (int target : targets) {
            sums[size_t(target)] += value;
        }
    }
}

// The date of the column as the number yyyymmdd; -1 when it is not eight digits.
int DateKey(const CDaoRowReader& reader, int column)
{
    // Blanks are passed over, so "20240305 " gives 20240305, while "2024-3-5" gives -1 at its
    // first dash.
    const QByteArrayView date = reader.GetUtf8(column);
    int key = 0;
    int digits = 0;
    for (char c : date) {
        if (c == ' ') {
            continue;
        }
        if (c < '0' || c > '9') {
            return -1;
        }
        key = key * 10 + (c - '0');
        ++digits;
    }
    return digits == 8 ? key : -1;
}

} // namespace

namespace {

// "Select <columns> From <journal> Where <where>[ And <the account's subtree>] Group By <group>":
// the account's code bound.
BoundStatement InterestStatement(const LedgerQuery& query, const char* columns, const Condition& where,
                                 const char* group)
{
    // An empty account adds no condition on KNO, so the whole journal is read.
    const Condition scope =
        where && query.EntryStates() &&
        (query.accounts.isEmpty() ? Condition() : Condition::CodeOrBelow(QStringLiteral("KNO"), query.accounts));
    return {QStringLiteral("Select %1 From %2 %3 Group By %4")
                .arg(QLatin1String(columns), query.journal, scope.BoundWhere(), QLatin1String(group)),
            scope.Params()};
}

} // namespace

BoundStatement InterestMovementSql(const LedgerQuery& query)
{
    // T is part of the grouping because a movement's weight depends on its date.
    return InterestStatement(query, "KNO,T,Sum(f*My) As MY",
                             Condition::NotEquals(QStringLiteral("Cer"), QString()) &&
                                 Condition::Between(QStringLiteral("T"), query.startDate, query.endDate),
                             "KNO,T");
}

BoundStatement InterestBalanceBeforeSql(const LedgerQuery& query)
{
    // Strictly before startDate: entries of that day belong to the movements and would otherwise
    // count twice.
    return InterestStatement(query, "KNO,Sum(f*My) As MY",
                             Condition::NotEquals(QStringLiteral("Cer"), QString()) &&
                                 Condition::Less(QStringLiteral("T"), query.startDate),
                             "KNO");
}

BoundStatement InterestOpeningSql(const LedgerQuery& query)
{
    // Rows with an empty Cer are taken whatever their date; the other two statements leave them
    // out, so the three do not overlap.
    return InterestStatement(query, "KNO,Sum(f*My) As MY", Condition::Equals(QStringLiteral("Cer"), QString()), "KNO");
}

int ReadAccountMovements(const LedgerQuery& query, const InterestTerms& terms, InterestRowArray& rows, CDaoDatabase* db,
                         const InterestProgress& progress, UserMessage* why)
{
    const QString& journal = query.journal;
    const QString& accountCode = query.accounts;
    const QString& startDate = query.startDate;
    const QString& endDate = query.endDate;
    const int kind = journal == QLatin1String("P0") ? CZwSubt::kAccounts : CZwSubt::kItemChart;
    CZwSubt start(kind);
    start.Code() = accountCode;
    CLxDataArray accounts;
    if (terms.allSubLevels) {
        start.LoadIndentedTree(db, accounts);
    } else {
        start.SelectAll(db, accounts, CLxData::kChildren);
    }
    if (why != nullptr) {
        *why = start.Message();
    }
    QStringList codes;
    QStringList names;
    QHash<QString, int> listed;
    for (int i = 0; i < accounts.GetSize(); ++i) {
        CZwSubt account(kind);
        account.Assign(accounts[i]);
        const QString code = account.Code().trimmed();
        // The chosen account may come with its own tree and is dropped, so entries booked directly
        // on it find no target in Spread.
        if (code == accountCode.trimmed()) {
            continue;
        }
        // The size is taken before the code is added, which makes it the index of this account in
        // codes, names and the sums.
        listed.insert(code, int(codes.size()));
        codes << code;
        names << account.Name();
    }
    const int total = int(codes.size());
    if (progress) {
        progress(-1, total);
    }

    // One grouped pass per statement instead of three statements per account:
    // an entry counts for its own account and every listed account above it,
    // and the day weight only depends on the entry's date.
    const bool thirtyDay = terms.equalMonth;
    // Days from a date to endDate, kept by date key, so a date shared by many accounts is reckoned
    // once.
    QHash<int, int> daysToEnd;
    std::vector<double> moved(size_t(total), 0.0);
    std::vector<double> before(size_t(total), 0.0);
    std::vector<double> opening(size_t(total), 0.0);
    if (total > 0) {
        Spread(db, InterestMovementSql(query), listed, moved, [&](const CDaoRowReader& reader, const SpreadColumns& at) {
            const int key = DateKey(reader, at.date);
            // A date without a usable key is reckoned directly and not cached, as different texts
            // would share -1.
            if (key < 0) {
                return double(DaysBetween(Utf8Text(reader, at.date), endDate, thirtyDay));
            }
            auto it = daysToEnd.constFind(key);
            if (it == daysToEnd.constEnd()) {
                it = daysToEnd.insert(key, DaysBetween(Utf8Text(reader, at.date), endDate, thirtyDay));
            }
            return double(*it);
        });
        // Weight 1 keeps these sums plain; the days of the whole range are applied to them in the
        // loop below.
        const auto one = [](const CDaoRowReader&, const SpreadColumns&) { return 1.0; };
        Spread(db, InterestBalanceBeforeSql(query), listed, before, one);
        Spread(db, InterestOpeningSql(query), listed, opening, one);
    }

    const double wholeRange = DaysBetween(startDate, endDate, thirtyDay);
    // Collected apart, so an exception, even one from progress, leaves the caller's rows as they
    // were.
    InterestRowArray found;
    for (int i = 0; i < total; ++i) {
        // With 2000 from the movements, 100 before the start, an opening of 50 and 30 days, the
        // balance is 2000 + 3000 + 1500 = 6500; at a rate of 0.2 per mille the interest is 1.3.
        double balance = moved[size_t(i)];
        balance += wholeRange * before[size_t(i)];
        balance += wholeRange * opening[size_t(i)];
        // Reported before the zero test, so the bar also advances for accounts that are left out.
        if (progress) {
            progress(i, total);
        }
        if (terms.dropZero && std::fabs(balance) < kZeroBalance) {
            continue;
        }
        if (!terms.debitDirection) {
            balance = -balance;
        }
        InterestRow row;
        row.code = codes[i];
        row.name = names[i];
        row.balance = balance;
        row.interest = InterestOf(balance, terms.dailyRate);
        found.append(row);
    }
    rows.append(found);
    return int(rows.size());
}
