/*
 * Reads query results as strings along two routes. ReadRows takes each field's value from a
 * recordset and ReadLines joins its rows, while Rows goes through the program's own LX_Dbset and
 * its text columns.
 */
#include "tests/common/TableRows.h"

#include "core/LX_Dbset.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRecordset.h"

namespace lxtest {

QList<QStringList> ReadRows(CDaoDatabase& db, const QString& sql)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, sql);
    QList<QStringList> rows;
    while (!rs.IsEOF()) {
        QStringList row;
        for (int i = 0; i < rs.GetFieldCount(); ++i) {
            const QVariant v = rs.GetFieldValue(i);
            if (v.isNull()) {
                row << QStringLiteral("NULL");
            } else if (v.metaType().id() == QMetaType::Double) {
                // Fifteen digits drop the noise of binary fractions: 0.1 + 0.2 is written 0.3,
                // where seventeen would give 0.30000000000000004.
                row << QString::number(v.toDouble(), 'g', 15);
            } else {
                row << v.toString();
            }
        }
        rows << row;
        rs.MoveNext();
    }
    return rows;
}

QStringList ReadLines(CDaoDatabase& db, const QString& sql)
{
    QStringList lines;
    for (const QStringList& row : ReadRows(db, sql)) {
        lines << row.join(QLatin1Char('|'));
    }
    return lines;
}

QStringList Rows(CDaoDatabase* db, const QString& sql, int texts)
{
    LX_Dbset set(0, 0, texts, db);
    // The columns are bound by name: with two texts the names are Expr1000 and Expr1001, so the
    // query's columns have to answer to these.
    for (int i = 0; i < texts; ++i) {
        set.m_textNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
    }
    set.Open(dbOpenDynaset, sql);
    QStringList rows;
    while (!set.IsEOF()) {
        rows.append(set.m_texts.join(QLatin1Char('|')));
        set.MoveNext();
    }
    return rows;
}

} // namespace lxtest
