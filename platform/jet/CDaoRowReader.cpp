/*
 * Walks a select's rows straight from the SQLite statement, holding none of them. The constructor
 * has the connection start the statement, which already takes the first step; MoveNext hands out
 * that result and then steps on. The getters read the statement's current row, so they need a
 * MoveNext that returned true. The destructor gives the statement back to the connection.
 */
#include "platform/jet/CDaoRowReader.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetConnection.h"

#include <sqlcipher/sqlite3.h>

CDaoRowReader::CDaoRowReader(CDaoDatabase* db, const QString& sql, const JetParams& params)
    : m_connection(db->Connection())
    , m_life(m_connection->Life())
    , m_sql(sql)
{
    // The connection's kept statement, planned, bound and stepped as its
    // queries are: a walk repeated with other values prepares nothing.
    m_stmt = m_connection->StartOwnSelect(sql, params, m_kept, m_firstRc);
    m_columns = sqlite3_column_count(m_stmt);
}

CDaoRowReader::~CDaoRowReader()
{
    // Once the connection is gone m_connection points to nothing, so the life token is asked
    // before it is used and the statement is finalized directly.
    if (!m_life.expired()) {
        m_connection->EndOwnSelect(m_sql, m_stmt, m_kept);
    } else {
        sqlite3_finalize(m_stmt);
    }
}

bool CDaoRowReader::MoveNext()
{
    // Stepping a finished statement again would restart it at the first row, so the end is
    // remembered.
    if (m_done) {
        return false;
    }
    // With two rows, the first call returns m_firstRc, the second steps to row two, and the third
    // gets SQLITE_DONE and returns false.
    const int rc = m_started ? sqlite3_step(m_stmt) : m_firstRc;
    m_started = true;
    if (rc == SQLITE_ROW) {
        return true;
    }
    // Set before the error is raised, so that a call after a failure returns false instead of
    // stepping again.
    m_done = true;
    if (rc != SQLITE_DONE) {
        m_connection->RaiseStep(rc, m_sql);
    }
    return false;
}

QString CDaoRowReader::GetColumnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

namespace {

CDaoRowReader::Kind KindOf(int type)
{
    switch (type) {
    case SQLITE_INTEGER:
        return CDaoRowReader::Integer;
    case SQLITE_FLOAT:
        return CDaoRowReader::Real;
    case SQLITE_TEXT:
        return CDaoRowReader::Text;
    case SQLITE_BLOB:
        return CDaoRowReader::Blob;
    default:
        return CDaoRowReader::Null;
    }
}

} // namespace

CDaoRowReader::Kind CDaoRowReader::GetKind(int column) const
{
    return KindOf(sqlite3_column_type(m_stmt, column));
}

qint64 CDaoRowReader::GetInt(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double CDaoRowReader::GetReal(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView CDaoRowReader::GetUtf8(int column) const
{
    // The text is fetched before its length: the fetch may convert the cell, and the byte count is
    // that of the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, text ? sqlite3_column_bytes(m_stmt, column) : 0);
}

CDaoRowReader::Kind CDaoRowReader::GetKindAndUtf8(int column, QByteArrayView& text) const
{
    // The cell's value is read on this connection's thread alone.
    sqlite3_value* value = sqlite3_column_value(m_stmt, column);
    // The type is asked first, since reading a cell as text can convert it and blur its stored
    // kind.
    if (const int type = sqlite3_value_type(value); type != SQLITE_TEXT) {
        text = QByteArrayView();
        return KindOf(type);
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    text = QByteArrayView(bytes, bytes ? sqlite3_value_bytes(value) : 0);
    return Text;
}

QByteArrayView CDaoRowReader::GetBlob(int column) const
{
    // SQLite gives a null pointer for an empty blob as well as for a NULL; only GetKind tells them
    // apart.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    return QByteArrayView(data, data ? sqlite3_column_bytes(m_stmt, column) : 0);
}
