/*
 * Values go through one CDaoStoredRow, which checks and converts them, and then wait as cells in a
 * buffer sized for one INSERT of several rows. Add calls fill the next column, EndRow counts the
 * row and flushes a full buffer, and Finish flushes what is left before it rebuilds the indexes
 * and commits. The statement for a full buffer is prepared once and reused, while a shorter last
 * batch gets one of its own.
 */
#include "platform/jet/CDaoBulkLoad.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/StatementHook.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>

namespace {

// The storage engine's limit of placeholders in one statement.
constexpr int kMaxParams = 999;
constexpr int kMaxRowsPerStatement = 64;

QByteArray StorageName(const QString& name)
{
    return '[' + name.toUtf8() + ']';
}

} // namespace

CDaoBulkLoad::CDaoBulkLoad(CDaoDatabase* db, const QString& table, const QStringList& columns, Indexes indexes)
    : m_db(db)
    , m_connection(db->Connection())
    , m_row(db, table, columns)
    , m_width(columns.size())
{
    // An empty list would also make the division below a division by zero.
    if (columns.isEmpty()) {
        throw CDaoException(3061, {QStringLiteral("1")});
    }
    QByteArray list;
    for (const QString& name : m_row.Columns()) {
        list += (list.isEmpty() ? QByteArray() : QByteArray(",")) + StorageName(name);
    }
    m_head = "INSERT INTO " + StorageName(m_row.Table()) + '(' + list + ") VALUES";
    // With 20 columns 999 / 20 gives 49 rows (980 placeholders); with 3 columns the 333 is cut to
    // 64.
    m_perStatement = std::clamp(kMaxParams / int(columns.size()), 1, kMaxRowsPerStatement);
    m_cells.resize(size_t(m_perStatement) * columns.size());
    // The transaction is open and joined before the indexes are dropped, so a load that never
    // finishes gets them back with the same rollback.
    m_transaction.emplace(m_db);
    m_db->m_pWorkspace->Join(m_db);
    if (indexes == RebuildIndexes) {
        m_indexes = m_connection->DropIndexes(m_row.Table());
    }
}

// m_transaction is declared last, so it is destroyed first of the members, right after this body.
// Finalizing null, when no full batch ran, does nothing.
CDaoBulkLoad::~CDaoBulkLoad()
{
    // The statement goes before the transaction rolls back.
    sqlite3_finalize(m_full);
}

void CDaoBulkLoad::Hold(size_t column)
{
    HoldValue(column, m_row.At(int(column)));
}

// Cells lie row after row: with 3 columns, column 1 of the third held row (m_rows 2) is cell 2 * 3
// + 1 = 7, bound later as placeholder 8.
void CDaoBulkLoad::HoldValue(size_t column, const CDaoStoredRow::Value& value)
{
    // The row's text may be the caller's bytes: copied into the cell's
    // buffer, which keeps its capacity from row to row.
    Cell& cell = m_cells[size_t(m_rows) * m_width + column];
    cell.kind = value.kind;
    cell.i = value.i;
    cell.d = value.d;
    if (value.kind == CDaoStoredRow::Value::Text) {
        // An empty view may have a null data pointer; the cell stays Text, so it is bound as an
        // empty string and not as NULL.
        cell.text.assign(value.text.data() ? value.text.data() : "", size_t(value.text.size()));
    }
}

void CDaoBulkLoad::AddNull()
{
    // The column is read before the row takes the value and moves on. If the value is refused,
    // Hold is not reached and m_rows stays, so the next row writes over the same cells.
    const size_t c = size_t(m_row.NextColumn());
    m_row.AddNull();
    Hold(c);
}

void CDaoBulkLoad::AddInt(qint64 value)
{
    const size_t c = size_t(m_row.NextColumn());
    m_row.AddInt(value);
    Hold(c);
}

void CDaoBulkLoad::AddReal(double value)
{
    const size_t c = size_t(m_row.NextColumn());
    m_row.AddReal(value);
    Hold(c);
}

void CDaoBulkLoad::AddUtf8(QByteArrayView text)
{
    const size_t c = size_t(m_row.NextColumn());
    m_row.AddUtf8(text);
    Hold(c);
}

void CDaoBulkLoad::AddFrom(const CDaoStoredRow& row, int column)
{
    const int c = m_row.NextColumn();
    // On this path the value is held straight from the source row; otherwise the Add methods below
    // read NextColumn again for themselves.
    if (m_row.SkipStoredAs(row, column)) {
        HoldValue(size_t(c), row.At(column));
        return;
    }
    const CDaoStoredRow::Value& value = row.At(column);
    switch (value.kind) {
    case CDaoStoredRow::Value::Null:
        AddNull();
        break;
    case CDaoStoredRow::Value::Int:
        AddInt(value.i);
        break;
    case CDaoStoredRow::Value::Real:
        AddReal(value.d);
        break;
    default:
        AddUtf8(value.text);
        break;
    }
}

void CDaoBulkLoad::EndRow()
{
    // Throws for an incomplete row before it is counted, so Flush never sends it.
    m_row.EndRow();
    if (++m_rows == m_perStatement) {
        Flush();
    }
}

// Two rows of two columns give the head followed by (?,?),(?,?).
QByteArray CDaoBulkLoad::StatementText(int rows) const
{
    QByteArray row = "(";
    for (size_t c = 0; c < m_width; ++c) {
        row += c ? ",?" : "?";
    }
    row += ')';
    QByteArray sql = m_head;
    for (int r = 0; r < rows; ++r) {
        sql += r ? "," + row : row;
    }
    return sql;
}

void CDaoBulkLoad::Flush()
{
    if (m_rows == 0) {
        return;
    }
    m_db->m_pWorkspace->Join(m_db);
    const bool full = m_rows == m_perStatement;
    if (full && m_fullText.isEmpty()) {
        m_fullText = StatementText(m_rows);
        m_fullSql = QString::fromUtf8(m_fullText);
    }
    const QByteArray text = full ? m_fullText : StatementText(m_rows);
    try {
        // Tests fail a load here as they fail any statement the database runs.
        RunStatementHook(full ? m_fullSql : QString::fromUtf8(text));
    } catch (...) {
        // The batch is dropped, so the buffer fills from its first row again.
        m_rows = 0;
        throw;
    }
    sqlite3_stmt* stmt = nullptr;
    if (full) {
        if (!m_full) {
            m_full = m_connection->PrepareStorageSql(text);
        }
        stmt = m_full;
    } else {
        stmt = m_connection->PrepareStorageSql(text);
    }
    const size_t count = size_t(m_rows) * m_width;
    int rc = SQLITE_OK;
    for (size_t k = 0; k < count && rc == SQLITE_OK; ++k) {
        const Cell& cell = m_cells[k];
        const int at = int(k) + 1;
        switch (cell.kind) {
        case CDaoStoredRow::Value::Int:
            rc = sqlite3_bind_int64(stmt, at, cell.i);
            break;
        case CDaoStoredRow::Value::Real:
            rc = sqlite3_bind_double(stmt, at, cell.d);
            break;
        case CDaoStoredRow::Value::Text:
            // SQLITE_STATIC makes SQLite read the cell's own bytes without a copy; the cells must
            // not change until the step is done.
            rc = sqlite3_bind_text(stmt, at, cell.text.data(), int(cell.text.size()), SQLITE_STATIC);
            break;
        default:
            rc = sqlite3_bind_null(stmt, at);
            break;
        }
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    // The kept statement must be reset before it can be bound again, and clearing the bindings
    // leaves it no pointers into cells that the next rows overwrite.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (stmt != m_full) {
        sqlite3_finalize(stmt);
    }
    m_rows = 0;
    if (rc != SQLITE_OK) {
        m_connection->RaiseStep(rc, QString::fromUtf8(m_head));
    }
}

void CDaoBulkLoad::Finish()
{
    // The last rows go in before the indexes are built over them, and the commit comes last, so a
    // failure in either step leaves the transaction uncommitted. With KeepIndexes the list is
    // empty.
    Flush();
    m_connection->ExecStorageSql(m_indexes);
    m_transaction->Commit();
}
