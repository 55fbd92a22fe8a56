#pragma once
// Loading many rows into the named columns of a table. Every value is stored
// as the column stores it under any statement (widths, ranges, kinds, NOT
// NULL); several rows go in one statement; the table's indexes are set aside
// and built again from their own definitions in one sorted pass by Finish
// (or, for a few rows added to a table that holds many, kept and filled as
// the rows arrive). The whole load is one transaction of the workspace
// (nested in a running one): it stays whole after Finish and leaves nothing
// behind otherwise. Each INSERT it runs is told to the statement hook first.
//
//   CDaoBulkLoad load(db, "Journal", {"NO", "ZY"});
//   for (...) { load.AddInt(no); load.AddUtf8(text); load.EndRow(); }
//   load.Finish();
#include "platform/jet/CDaoStoredRow.h"
#include "platform/jet/DbTransaction.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class CDaoDatabase;
class JetConnection;
struct sqlite3_stmt;

class CDaoBulkLoad {
public:
    enum Indexes { RebuildIndexes, KeepIndexes };

    // 3078 for a table and 3265 for a column the database lacks.
    CDaoBulkLoad(CDaoDatabase* db, const QString& table, const QStringList& columns,
                 Indexes indexes = RebuildIndexes);
    // Without a successful Finish the load is rolled back, indexes included.
    ~CDaoBulkLoad();
    CDaoBulkLoad(const CDaoBulkLoad&) = delete;
    CDaoBulkLoad& operator=(const CDaoBulkLoad&) = delete;

    // The next value of the row, one per column in order. A value its column
    // refuses throws CDaoException (3163, 3349, 3464, 3314) and drops the row.
    void AddNull();
    void AddInt(qint64 value);
    void AddReal(double value);
    void AddUtf8(QByteArrayView text);
    // The value the row holds for one of its columns. Where that column
    // stores as the next column of the load, the row's check stands and
    // the value is taken as it is; otherwise it is checked as any value.
    void AddFrom(const CDaoStoredRow& row, int column);
    // Ends the row (3061 while it lacks values).
    void EndRow();

    // Stores the rows still held, builds the indexes again and commits; a
    // unique index that the rows break throws.
    void Finish();

private:
    // A value held until its statement runs; the text is the cell's own
    // copy (a short one held in the cell itself).
    struct Cell {
        CDaoStoredRow::Value::Kind kind = CDaoStoredRow::Value::Null;
        qint64 i = 0;
        double d = 0;
        std::string text;
    };
    void Hold(size_t column);
    void HoldValue(size_t column, const CDaoStoredRow::Value& value);
    void Flush();
    QByteArray StatementText(int rows) const;

    CDaoDatabase* m_db;
    JetConnection* m_connection;
    CDaoStoredRow m_row;        // checks and converts each value as its column stores it
    size_t m_width = 0;         // columns of a row
    QByteArray m_head;          // INSERT INTO [t]([a],[b]) VALUES
    QList<QByteArray> m_indexes;
    int m_perStatement = 1;
    std::vector<Cell> m_cells;  // m_perStatement rows
    int m_rows = 0;             // rows held
    QByteArray m_fullText;      // the statement of m_perStatement rows
    QString m_fullSql;          // the same, as the statement hook is told it
    sqlite3_stmt* m_full = nullptr;
    std::optional<DbTransaction> m_transaction;   // the load's, rolled back unless Finish commits
};
