#include "books/SearchRow.h"

#include "core/AccountScope.h"
#include "core/LX_Dbset.h"
#include "core/NumberFormat.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/DaoTypes.h"
#include "platform/jet/SqlQuote.h"

#include <QHash>

#include <cmath>

QString LookupAccountName(const QString& accountTable, const QString& code, CDaoDatabase* db)
{
    if (!db) {
        return QString();
    }
    LX_Dbset set(0, 0, 1, db);
    set.m_textNames = {QStringLiteral("Expr1000")};
    set.Open(dbOpenSnapshot, QStringLiteral("Select Rtrim(NA) From ") + accountTable + QStringLiteral(" Where KNO=") +
                                 SqlQuote(code));
    return set.IsEOF() ? QString() : set.m_texts.value(0);
}

void ReadSearchRows(const QString& statement, SearchRowArray& rows, CDaoDatabase* db, const QString& accountTable)
{
    if (!db) {
        return;
    }
    LX_Dbset set(1, 1, 4, db);
    set.m_longNames = {QStringLiteral("F")};
    set.m_doubleNames = {QStringLiteral("MY")};
    set.m_textNames = {QStringLiteral("Expr1002"), QStringLiteral("Expr1003"), QStringLiteral("Expr1004"),
                       QStringLiteral("Expr1005")};
    set.Open(dbOpenSnapshot, statement);
    // A search over many rows of few accounts reads each name once.
    QHash<QString, QString> names;
    double total = 0.0;
    int read = 0;
    for (; !set.IsEOF(); set.MoveNext()) {
        SearchRow row;
        const QString& date = set.m_texts[0];
        row.year = date.left(4);
        row.month = date.mid(4, 2);
        row.day = date.right(2);
        row.voucher = set.m_texts[1];
        row.code = set.m_texts[2];
        row.summary = set.m_texts[3];
        auto found = names.constFind(row.code);
        if (found == names.constEnd()) {
            found = names.insert(row.code, LookupAccountName(accountTable, row.code, db));
        }
        row.name = *found;
        row.direction = set.m_longs[0];
        row.amount = set.m_doubles[0];
        total += row.direction * row.amount;
        rows.append(row);
        ++read;
    }
    if (read > 1) {
        SearchRow sum;
        sum.summary = QString::fromUtf8(kSearchTotalText);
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

QString SearchCountStatement(bool accounts, int startMonth, int endMonth, int side, const QString& summary,
                             const QString& account, const QString& firstText, const QString& secondText)
{
    QString sql = QStringLiteral("Select Count(*) From %1 Where Val(TT)>=%2 And Val(TT)<=%3 And MK='4'")
                      .arg(SearchJournal(accounts))
                      .arg(startMonth)
                      .arg(endMonth);
    if (side == kSearchDebit) {
        sql += QStringLiteral(" And F=1");
    } else if (side == kSearchCredit) {
        sql += QStringLiteral(" And F=-1");
    }
    if (!summary.isEmpty()) {
        sql += QStringLiteral(" And Instr(1,MRY,'%1',0)>0").arg(SqlEscape(summary));
    }
    if (!account.isEmpty()) {
        sql += QStringLiteral(" And ") + CodeOrBelow(QStringLiteral("KNO"), account);
    }
    const SearchAmountLimit limit = SearchAmountLimitOf(firstText, secondText);
    if (limit.range) {
        sql += QStringLiteral(" And MY-%1>=-0.000001 And MY-%2<=0.000001").arg(limit.low, limit.high);
    } else if (limit.exact) {
        sql += QStringLiteral(" And abs(MY-%1)<0.00001").arg(limit.low);
    }
    return sql;
}

bool SearchHasRows(CDaoDatabase* db, const QString& countStatement)
{
    CDaoRowReader rows(db, QStringLiteral("Select KNO") + countStatement.mid(15));
    return rows.MoveNext();
}

QString SearchStatement(bool accounts, const QString& countStatement, bool byAccount)
{
    const QString voucher = accounts ? QStringLiteral("CER") : QStringLiteral("DZ");
    const QString order = (byAccount ? QStringLiteral("KNO,TT,") : QStringLiteral("TT,")) + voucher;
    return QStringLiteral("Select F,MY,Rtrim(T),Rtrim(%1),Rtrim(KNO),Rtrim(MRY) %2 Order By %3")
        .arg(voucher, countStatement.mid(15), order);
}
