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
//   CDaoGroupWriter write(db, "bbInfo5", {"nNo"}, {nNo}, "sFlg", {"nx", "ny"}, "sValue");
//   for (...) { write.Put(flag, nx, ny, value); }
//   write.Finish();
#include "platform/jet/DaoTypes.h"
#include "platform/jet/DbTransaction.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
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
    struct Key {
        QByteArray text;
        qint64 a = 0;
        qint64 b = 0;
        bool operator==(const Key& o) const { return a == o.a && b == o.b && text == o.text; }
    };
    friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.text, k.a, k.b); }
    struct Stored {
        qint64 rowid = 0;
        QByteArray value;
        bool text = false;   // the stored value is a text (not a null or a number)
        bool seen = false;
        bool same = false;   // put again with the stored value
    };
    struct Row {
        Key key;
        QByteArray value;
    };
    void Read(const JetParams& group);
    void Step(const QByteArray& sql, struct sqlite3_stmt* stmt);
    void DeleteGroup();
    void Insert(bool all);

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
    QHash<Key, Stored> m_stored;
    qsizetype m_storedRows = 0;
    std::vector<qint64> m_deletes;   // rows changed, gone or stored twice
    std::vector<Row> m_rows;         // the new and changed rows as put
    int m_inserted = 0;
    int m_deleted = 0;
    std::optional<DbTransaction> m_transaction;
};
