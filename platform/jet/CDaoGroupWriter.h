#pragma once
// Rewriting one group of a table's rows, those that hold the given values in
// the group's columns, as a new set of rows told apart by a key (an optional
// text column and two integer columns) and carrying one text value each.
// Only what differs is written: a row whose stored value is the new one stays
// as it is, a row whose value changed and a row the new set lacks are
// deleted, and changed and new rows are inserted in bulk; when most of the
// group changes, the group is deleted whole and written again. A resave of an
// unchanged or slightly changed group so costs little more than its read.
// Values are stored as any statement stores them in their column; the whole
// rewrite is one transaction of the workspace (nested in a running one),
// rolled back without a successful Finish. Each statement is told to the
// statement hook first.
//
// Rows put in the key's order (the text key in the table's text order, then
// the two integers) are compared with the stored rows as both stream, so
// that a large group is rewritten without holding its rows; rows put in any
// other order are compared through an index of the stored rows not yet met.
//
//   CDaoGroupWriter write(db, "bbInfo5", {"nNo"}, {nNo}, "sFlg", {"nx", "ny"}, "sValue");
//   for (flag...) for (nx...) for (ny...) { write.Put(flag, nx, ny, value); }
//   write.Finish();
#include "platform/jet/DaoTypes.h"
#include "platform/jet/DbTransaction.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class CDaoDatabase;
class JetConnection;

class CDaoGroupWriter {
public:
    // textKey may be empty (a key of the two integer columns alone). 3078
    // for a table and 3265 for a column the database lacks.
    CDaoGroupWriter(CDaoDatabase* db, const QString& table, const QStringList& groupColumns, const JetParams& group,
                    const QString& textKey, const QStringList& intKeys, const QString& valueColumn);
    ~CDaoGroupWriter();
    CDaoGroupWriter(const CDaoGroupWriter&) = delete;
    CDaoGroupWriter& operator=(const CDaoGroupWriter&) = delete;

    // The value of one row of the new set (key ignored when the writer has no
    // text key). A value its column refuses throws CDaoException (3163).
    void Put(QByteArrayView key, qint64 a, qint64 b, QByteArrayView value);
    // Writes the differences and commits.
    void Finish();

    // The rows Finish inserted and deleted.
    int Inserted() const { return m_inserted; }
    int Deleted() const { return m_deleted; }

private:
    // The stored rows and the rows to insert lie in flat arrays, their texts
    // in one buffer each: a large group is read and compared without an
    // allocation per row.
    struct Stored {
        qint64 a = 0;
        qint64 b = 0;
        qint64 rowid = 0;
        quint32 key = 0;        // the text key's offset in m_storedBytes
        quint32 keyLength = 0;
        quint32 value = 0;      // the value's offset in m_storedBytes
        qint32 valueLength = -1; // -1: the stored value is no text (a null or a number)
        bool seen = false;
        bool same = false;       // put again with the stored value
    };
    struct Row {
        qint64 a = 0;
        qint64 b = 0;
        quint32 key = 0;        // offsets in m_rowBytes
        quint32 keyLength = 0;
        quint32 value = 0;
        quint32 valueLength = 0;
    };
    // The stored row under the read's cursor.
    struct Cursor {
        bool valid = false;
        QByteArrayView key;
        qint64 a = 0;
        qint64 b = 0;
        qint64 rowid = 0;
        QByteArrayView value;
        bool text = false;
    };
    void Open(const JetParams& group);
    // Steps the read to its next keyed row; rows without a key and second
    // rows of a key go.
    void Advance();
    void CloseRead();
    // The cursor's row, passed by the puts, is kept for a later put.
    void Keep();
    // The puts left the key's order: the rest of the stored rows are kept.
    void Unordered();
    // The key order of the read: < 0, 0 or > 0; tie is set when the keys
    // are equal in that order but differ in their bytes.
    int Compare(QByteArrayView key, qint64 a, qint64 b, QByteArrayView otherKey, qint64 otherA, qint64 otherB,
                bool& tie) const;
    // The stored row of the key, or -1.
    qsizetype Find(QByteArrayView key, qint64 a, qint64 b) const;
    void Index();
    QByteArrayView StoredKey(const Stored& s) const;
    QByteArrayView StoredValue(const Stored& s) const;
    void AddRow(QByteArrayView key, qint64 a, qint64 b, QByteArrayView value);
    // The rows that stay, read again, for a rewrite of the whole group.
    void AddUnchanged();
    QByteArray SelectSql() const;
    void Step(const QByteArray& sql, struct sqlite3_stmt* stmt);
    void DeleteGroup();
    void Insert();

    CDaoDatabase* m_db;
    JetConnection* m_connection;
    QString m_table;
    QStringList m_groupColumns;
    JetParams m_group;
    QString m_textKey;
    QStringList m_intKeys;
    QString m_valueColumn;
    short m_valueType = 0;
    int m_valueSize = 0;
    QByteArray m_quotedTable;
    struct sqlite3_stmt* m_read = nullptr;   // the stored rows in key order
    QByteArray m_readSql;
    Cursor m_cursor;
    bool m_ordered = true;           // the puts so far came in key order
    bool m_hasLastPut = false;
    QByteArray m_lastPutKey;
    qint64 m_lastPutA = 0;
    qint64 m_lastPutB = 0;
    bool m_hasLastRead = false;
    QByteArray m_lastReadKey;
    qint64 m_lastReadA = 0;
    qint64 m_lastReadB = 0;
    std::vector<Stored> m_stored;    // stored rows passed and not yet put, one per key
    QByteArray m_storedBytes;
    std::vector<quint32> m_slots;    // open addressing over m_stored: index + 1, 0 empty
    qsizetype m_storedRows = 0;
    std::vector<qint64> m_deletes;   // rows changed, gone or stored twice
    std::vector<Row> m_rows;         // the new and changed rows as put
    QByteArray m_rowBytes;
    int m_inserted = 0;
    int m_deleted = 0;
    std::optional<DbTransaction> m_transaction;
};
