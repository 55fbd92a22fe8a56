#include "platform/jet/CDaoBulkLoad.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetValue.h"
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
{
    const JetTable* t = m_connection->FindTable(table);
    if (!t) {
        throw CDaoException(3078, {table});
    }
    m_table = t->name;
    if (columns.isEmpty()) {
        throw CDaoException(3061, {QStringLiteral("1")});
    }
    QByteArray list;
    for (const QString& name : columns) {
        const JetColumn* c = t->FindColumn(name);
        if (!c) {
            throw CDaoException(3265);
        }
        m_types.push_back(c->type);
        m_sizes.push_back(c->size);
        m_required.push_back(c->notNull);
        m_names << c->name;
        list += (list.isEmpty() ? QByteArray() : QByteArray(",")) + StorageName(c->name);
    }
    m_head = "INSERT INTO " + StorageName(m_table) + '(' + list + ") VALUES";
    m_perStatement = std::clamp(kMaxParams / int(columns.size()), 1, kMaxRowsPerStatement);
    m_cells.resize(size_t(m_perStatement) * columns.size());
    m_transaction.emplace(m_db);
    m_db->m_pWorkspace->Join(m_db);
    if (indexes == RebuildIndexes) {
        m_indexes = m_connection->DropIndexes(m_table);
    }
}

CDaoBulkLoad::~CDaoBulkLoad()
{
    // The statement goes before the transaction rolls back.
    sqlite3_finalize(m_full);
}

CDaoBulkLoad::Cell& CDaoBulkLoad::NextCell()
{
    if (m_column >= int(m_types.size())) {
        m_column = 0;
        throw CDaoException(3061, {QStringLiteral("0")});
    }
    return m_cells[size_t(m_rows) * m_types.size() + size_t(m_column)];
}

void CDaoBulkLoad::Store(const JetValue& value)
{
    Cell& cell = NextCell();
    switch (value.kind) {
    case JetValue::Null:
        cell.kind = 0;
        break;
    case JetValue::Int:
        cell.kind = 1;
        cell.i = value.i;
        break;
    case JetValue::Real:
        cell.kind = 2;
        cell.d = value.d;
        break;
    default: // texts; blobs never come from the coercion of these kinds
        cell.kind = 3;
        cell.text = value.bytes;
        break;
    }
    ++m_column;
}

void CDaoBulkLoad::AddNull()
{
    const size_t c = size_t(m_column);
    if (c < m_required.size() && m_required[c]) {
        m_column = 0;
        throw CDaoException(3314, {m_names[qsizetype(c)]});
    }
    Store(JetValue());
}

void CDaoBulkLoad::AddInt(qint64 value)
{
    const size_t c = size_t(m_column);
    if (c < m_types.size() && m_types[c] == dbLong && value >= -2147483648LL && value <= 2147483647LL) {
        Cell& cell = NextCell();
        cell.kind = 1;
        cell.i = value;
        ++m_column;
        return;
    }
    try {
        Store(CoerceToColumn(JetValue::MakeInt(value), c < m_types.size() ? m_types[c] : 0,
                             c < m_sizes.size() ? m_sizes[c] : 0));
    } catch (const CDaoException&) {
        m_column = 0;
        throw;
    }
}

void CDaoBulkLoad::AddReal(double value)
{
    const size_t c = size_t(m_column);
    if (c < m_types.size() && m_types[c] == dbDouble) {
        Cell& cell = NextCell();
        cell.kind = 2;
        cell.d = value;
        ++m_column;
        return;
    }
    try {
        Store(CoerceToColumn(JetValue::MakeReal(value), c < m_types.size() ? m_types[c] : 0,
                             c < m_sizes.size() ? m_sizes[c] : 0));
    } catch (const CDaoException&) {
        m_column = 0;
        throw;
    }
}

void CDaoBulkLoad::AddUtf8(QByteArrayView text)
{
    const size_t c = size_t(m_column);
    const short type = c < m_types.size() ? m_types[c] : 0;
    const int size = c < m_sizes.size() ? m_sizes[c] : 0;
    try {
        const int n = StoredTextLength(text.data() ? text.data() : "", int(text.size()), type, size);
        if (n >= 0) {
            Cell& cell = NextCell();
            cell.kind = 3;
            cell.text.resize(n);
            if (n > 0) {
                memcpy(cell.text.data(), text.data(), size_t(n));
            }
            ++m_column;
            return;
        }
        Store(CoerceToColumn(JetValue::MakeText(text.toByteArray()), type, size));
    } catch (const CDaoException&) {
        m_column = 0;
        throw;
    }
}

void CDaoBulkLoad::EndRow()
{
    if (m_column != int(m_types.size())) {
        const int missing = int(m_types.size()) - m_column;
        m_column = 0;
        throw CDaoException(3061, {QString::number(missing)});
    }
    m_column = 0;
    if (++m_rows == m_perStatement) {
        Flush();
    }
}

QByteArray CDaoBulkLoad::StatementText(int rows) const
{
    QByteArray row = "(";
    for (size_t c = 0; c < m_types.size(); ++c) {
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
    }
    const QByteArray text = full ? m_fullText : StatementText(m_rows);
    try {
        // Tests fail a load here as they fail any statement the database runs.
        RunStatementHook(QString::fromUtf8(text));
    } catch (...) {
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
    const size_t count = size_t(m_rows) * m_types.size();
    int rc = SQLITE_OK;
    for (size_t k = 0; k < count && rc == SQLITE_OK; ++k) {
        const Cell& cell = m_cells[k];
        const int at = int(k) + 1;
        switch (cell.kind) {
        case 1:
            rc = sqlite3_bind_int64(stmt, at, cell.i);
            break;
        case 2:
            rc = sqlite3_bind_double(stmt, at, cell.d);
            break;
        case 3:
            rc = sqlite3_bind_text(stmt, at, cell.text.constData(), int(cell.text.size()), SQLITE_STATIC);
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
    Flush();
    m_connection->ExecStorageSql(m_indexes);
    m_transaction->Commit();
}
