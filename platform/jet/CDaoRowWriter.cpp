/*
 * Runs one prepared action statement for row after row. The constructor prepares the statement and
 * this object owns it; the Bind calls fill its placeholders and Run steps it. Run leaves it reset
 * with its bindings cleared, whether it returns or throws, so the next row can be bound at once.
 */
#include "platform/jet/CDaoRowWriter.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/JetConnection.h"

#include <sqlcipher/sqlite3.h>

CDaoRowWriter::CDaoRowWriter(CDaoDatabase* db, const QString& sql)
    : m_db(db)
    , m_connection(db->Connection())
    , m_sql(sql)
{
    JetPlan::Kind kind = JetPlan::Action;
    m_stmt = m_connection->PrepareOwn(sql, kind, m_params);
    // The destructor does not run when a constructor throws, so the statement is freed here.
    if (kind != JetPlan::Action) {
        sqlite3_finalize(m_stmt);
        CDaoException e(3065);
        e.WithStatement(sql);
        throw e;
    }
}

CDaoRowWriter::~CDaoRowWriter()
{
    sqlite3_finalize(m_stmt);
}

void CDaoRowWriter::Check(int rc)
{
    if (rc != SQLITE_OK) {
        m_connection->RaiseStep(rc, m_sql);
    }
}

void CDaoRowWriter::BindNull(int index)
{
    Check(sqlite3_bind_null(m_stmt, index));
}

void CDaoRowWriter::BindInt(int index, qint64 value)
{
    Check(sqlite3_bind_int64(m_stmt, index, value));
}

void CDaoRowWriter::BindReal(int index, double value)
{
    Check(sqlite3_bind_double(m_stmt, index, value));
}

void CDaoRowWriter::BindUtf8(int index, QByteArrayView text)
{
    // A null pointer would bind NULL, so an empty view passes "" and stays an empty text. SQLite
    // copies the bytes, so the caller's need only last for this call.
    Check(sqlite3_bind_text(m_stmt, index, text.data() ? text.data() : "", int(text.size()), SQLITE_TRANSIENT));
}

int CDaoRowWriter::Run()
{
    m_db->m_pWorkspace->Join(m_db);
    const int rc = sqlite3_step(m_stmt);
    const int changes = rc == SQLITE_DONE ? sqlite3_changes(sqlite3_db_handle(m_stmt)) : 0;
    if (rc != SQLITE_DONE) {
        // Reset first: the error's text stays with the connection.
        try {
            m_connection->RaiseStep(rc, m_sql);
        } catch (...) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
            throw;
        }
    }
    // SQLite refuses new bindings on a statement that was stepped and not reset.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    return changes;
}
