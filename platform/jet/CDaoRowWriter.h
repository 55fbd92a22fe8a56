#pragma once
// An action statement of the engine's dialect prepared once and run for one
// row after another, with typed values bound to its ? placeholders (1 is the
// first); for bulk inserts that would otherwise build a statement per row.
// Each run joins the workspace's running transaction, as CDaoDatabase's
// statements do; a failing run throws CDaoException and changes nothing.
#include <QByteArrayView>
#include <QString>

class CDaoDatabase;
class JetConnection;
struct sqlite3_stmt;

class CDaoRowWriter {
public:
    CDaoRowWriter(CDaoDatabase* db, const QString& sql);
    ~CDaoRowWriter();
    CDaoRowWriter(const CDaoRowWriter&) = delete;
    CDaoRowWriter& operator=(const CDaoRowWriter&) = delete;

    int GetParamCount() const { return m_params; }

    void BindNull(int index);
    void BindInt(int index, qint64 value);
    void BindReal(int index, double value);
    void BindUtf8(int index, QByteArrayView text);

    // Runs the statement with the bound values, then clears them (NULL);
    // returns the rows it changed.
    int Run();

private:
    void Check(int rc);

    CDaoDatabase* m_db;
    JetConnection* m_connection;
    QString m_sql;
    sqlite3_stmt* m_stmt = nullptr;
    int m_params = 0;
};
