#include "books/ReadAccountMovements.h"

#include "books/LedgerFilters.h"
#include "core/AccountScope.h"
#include "core/CLxData.h"
#include "core/CLxDataArray.h"
#include "core/DateText.h"
#include "ledger/CZwSubt.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/SqlQuote.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <cmath>
#include <vector>

namespace {

constexpr double kZeroBalance = 0.001;

QString SubtreeCondition(const QString& code)
{
    if (code.isEmpty()) {
        return {};
    }
    return QStringLiteral(" And ") + CodeOrBelow(QStringLiteral("KNO"), code);
}

QString Utf8Text(const CDaoRowReader& reader, int column)
{
    return QString::fromUtf8(reader.GetUtf8(column)).trimmed();
}

double Amount(const CDaoRowReader& reader, int column)
{
    switch (reader.GetKind(column)) {
    case CDaoRowReader::Integer:
        return double(reader.GetInt(column));
    case CDaoRowReader::Real:
        return reader.GetReal(column);
    default:
        return 0.0;
    }
}

// Adds each row's amount (code in column 0, amount in the last column,
// weighted by weigh(reader)) to the listed account of that code and to every
// listed account above it. Rows come grouped by code, so the accounts a code
// counts for are looked up once per code.
template <class Weigh>
void Spread(CDaoDatabase* db, const QString& sql, const QHash<QString, int>& listed, std::vector<double>& sums,
            Weigh weigh)
{
    CDaoRowReader reader(db, sql);
    const int amountColumn = reader.GetColumnCount() - 1;
    QByteArray lastCode;
    bool haveLast = false;
    std::vector<int> targets;
    while (reader.MoveNext()) {
        const QByteArrayView codeBytes = reader.GetUtf8(0);
        if (!haveLast || codeBytes != lastCode) {
            lastCode = codeBytes.toByteArray();
            haveLast = true;
            targets.clear();
            QString code = QString::fromUtf8(lastCode).trimmed();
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
        if (targets.empty()) {
            continue;
        }
        const double value = weigh(reader) * Amount(reader, amountColumn);
        for (int target : targets) {
            sums[size_t(target)] += value;
        }
    }
}

// The date of column 1 as the number yyyymmdd; -1 when it is not eight digits.
int DateKey(const CDaoRowReader& reader)
{
    const QByteArrayView date = reader.GetUtf8(1);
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

QString InterestMovementSql(const LedgerQuery& query)
{
    return QStringLiteral("Select KNO,T,Sum(f*My) From %1 Where Cer<>'' And T>='%2' And T<='%3'%4%5 Group By KNO,T")
        .arg(query.journal, SqlEscape(query.startDate), SqlEscape(query.endDate), AndCondition(query.EntryStates()),
             SubtreeCondition(query.accounts));
}

QString InterestBalanceBeforeSql(const LedgerQuery& query)
{
    return QStringLiteral("Select KNO,Sum(f*My) From %1 Where Cer<>'' And T<'%2'%3%4 Group By KNO")
        .arg(query.journal, SqlEscape(query.startDate), AndCondition(query.EntryStates()),
             SubtreeCondition(query.accounts));
}

QString InterestOpeningSql(const LedgerQuery& query)
{
    return QStringLiteral("Select KNO,Sum(f*My) From %1 Where Cer=''%2 Group By KNO")
        .arg(query.journal, SubtreeCondition(query.accounts));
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
        if (code == accountCode.trimmed()) {
            continue;
        }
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
    QHash<int, int> daysToEnd;
    std::vector<double> moved(size_t(total), 0.0);
    std::vector<double> before(size_t(total), 0.0);
    std::vector<double> opening(size_t(total), 0.0);
    if (total > 0) {
        Spread(db, InterestMovementSql(query), listed, moved, [&](const CDaoRowReader& reader) {
            const int key = DateKey(reader);
            if (key < 0) {
                return double(DaysBetween(Utf8Text(reader, 1), endDate, thirtyDay));
            }
            auto it = daysToEnd.constFind(key);
            if (it == daysToEnd.constEnd()) {
                it = daysToEnd.insert(key, DaysBetween(Utf8Text(reader, 1), endDate, thirtyDay));
            }
            return double(*it);
        });
        const auto one = [](const CDaoRowReader&) { return 1.0; };
        Spread(db, InterestBalanceBeforeSql(query), listed, before, one);
        Spread(db, InterestOpeningSql(query), listed, opening, one);
    }

    const double wholeRange = DaysBetween(startDate, endDate, thirtyDay);
    InterestRowArray found;
    for (int i = 0; i < total; ++i) {
        double balance = moved[size_t(i)];
        balance += wholeRange * before[size_t(i)];
        balance += wholeRange * opening[size_t(i)];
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
