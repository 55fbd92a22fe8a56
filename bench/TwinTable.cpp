/*
 * Sends each value both to the bulk load and to a parameter of a prepared insert. A row is one Add
 * call per column, in column order, then EndRow; Finish comes after the last row.
 */
#include "bench/TwinTable.h"

#include "bench/BenchSupport.h"

#include <sqlcipher/sqlite3.h>

namespace bench {

TwinTable::TwinTable(CDaoDatabase* layer, sqlite3* raw, const QString& table, const QStringList& columns)
    : m_load(layer, table, columns), m_raw(raw)
{
    QByteArray sql = "INSERT INTO " + table.toUtf8() + "(" + columns.join(QLatin1Char(',')).toUtf8() + ") VALUES(";
    for (qsizetype i = 0; i < columns.size(); ++i) {
        sql += i ? ",?" : "?";
    }
    m_insert = PrepareRaw(raw, (sql + ")").constData());
}

TwinTable::~TwinTable()
{
    sqlite3_finalize(m_insert);
}

void TwinTable::AddUtf8(QByteArrayView text)
{
    m_load.AddUtf8(text);
    // A null text is an empty one, as the layer stores it.
    sqlite3_bind_text(m_insert, ++m_column, text.data() ? text.data() : "", int(text.size()), SQLITE_TRANSIENT);
}

void TwinTable::AddInt(qint64 value)
{
    m_load.AddInt(value);
    // Parameters count from 1, hence the increment first.
    sqlite3_bind_int64(m_insert, ++m_column, value);
}

void TwinTable::AddReal(double value)
{
    m_load.AddReal(value);
    sqlite3_bind_double(m_insert, ++m_column, value);
}

void TwinTable::EndRow()
{
    m_load.EndRow();
    CheckSqlite(m_raw, sqlite3_step(m_insert));
    // The reset keeps the old bindings, so a column left out of the next row would repeat this
    // row's value.
    sqlite3_reset(m_insert);
    m_column = 0;
}

void TwinTable::Finish()
{
    m_load.Finish();
}

} // namespace bench
