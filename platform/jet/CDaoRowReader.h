#pragma once
// A forward-only walk through the rows of a query, one row at a time, for
// walks through whole tables that must not hold them in memory (a
// CDaoRecordset reads every row when it opens). Values are given as stored:
// a NULL is a NULL, not a pseudo-null, and texts keep every character.
#include "platform/jet/DaoTypes.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

class CDaoDatabase;
class JetConnection;
struct sqlite3_stmt;

class CDaoRowReader {
public:
    enum Kind { Null, Integer, Real, Text, Blob };

    // Runs the select statement; errors throw CDaoException (3219 for an
    // action statement).
    CDaoRowReader(CDaoDatabase* db, const QString& sql, const JetParams& params = {});
    ~CDaoRowReader();
    CDaoRowReader(const CDaoRowReader&) = delete;
    CDaoRowReader& operator=(const CDaoRowReader&) = delete;

    // Moves to the next row, the first one on the first call; false after the last.
    bool MoveNext();

    int GetColumnCount() const { return m_columns; }
    QString GetColumnName(int column) const;
    Kind GetKind(int column) const;
    qint64 GetInt(int column) const;
    double GetReal(int column) const;
    // Valid until the next move.
    QByteArrayView GetUtf8(int column) const;
    // The kind, and for a text its bytes (valid until the next move), with
    // one look at the cell instead of one for each.
    Kind GetKindAndUtf8(int column, QByteArrayView& text) const;
    QByteArrayView GetBlob(int column) const;

private:
    JetConnection* m_connection;
    // Whether the connection still lives to take its kept statement back.
    std::weak_ptr<const char> m_life;
    QString m_sql;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_kept = false;
    int m_columns = 0;
    int m_firstRc = 0; // the first step's result, taken at the start
    bool m_started = false;
    bool m_done = false;
};
