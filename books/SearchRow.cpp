#include "books/SearchRow.h"

#include "core/LX_Dbset.h"
#include "platform/jet/CDaoDatabase.h"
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
