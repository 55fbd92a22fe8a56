#include "platform/jet/CDaoGroupWriter.h"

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

QByteArray StorageName(const QString& name)
{
    return '[' + name.toUtf8() + ']';
}

// A statement of the storage engine's SQL kept for the writer's steps.
struct Kept {
    sqlite3_stmt* stmt = nullptr;
    ~Kept() { sqlite3_finalize(stmt); }
};

} // namespace

CDaoGroupWriter::CDaoGroupWriter(CDaoDatabase* db, const QString& table, const QStringList& groupColumns,
                                 const JetParams& group, const QString& textKey, const QStringList& intKeys,
                                 const QString& valueColumn)
    : m_db(db)
    , m_connection(db->Connection())
    , m_group(group)
{
    const JetTable* t = m_connection->FindTable(table);
    if (!t) {
        throw CDaoException(3078, {table});
    }
    auto column = [&](const QString& name) {
        const JetColumn* c = t->FindColumn(name);
        if (!c) {
            throw CDaoException(3265);
        }
        return c;
    };
    m_table = t->name;
    m_quotedTable = StorageName(m_table);
    for (const QString& name : groupColumns) {
        m_groupColumns << column(name)->name;
    }
    if (!textKey.isEmpty()) {
        m_textKey = column(textKey)->name;
    }
    if (intKeys.size() != 2 || groupColumns.size() != group.size()) {
        throw CDaoException(3061, {QStringLiteral("1")});
    }
    for (const QString& name : intKeys) {
        m_intKeys << column(name)->name;
    }
    const JetColumn* value = column(valueColumn);
    m_valueColumn = value->name;
    m_valueType = value->type;
    m_valueSize = value->size;
    m_transaction.emplace(m_db);
    m_db->m_pWorkspace->Join(m_db);
    Read(group);
}

CDaoGroupWriter::~CDaoGroupWriter() = default;

void CDaoGroupWriter::Read(const JetParams& group)
{
    QByteArray sql = "SELECT rowid," + (m_textKey.isEmpty() ? QByteArray("NULL") : StorageName(m_textKey)) + ','
                     + StorageName(m_intKeys[0]) + ',' + StorageName(m_intKeys[1]) + ',' + StorageName(m_valueColumn)
                     + " FROM " + m_quotedTable + " WHERE ";
    for (qsizetype i = 0; i < m_groupColumns.size(); ++i) {
        sql += (i ? " AND " : "") + StorageName(m_groupColumns[i]) + "=?";
    }
    Kept read;
    read.stmt = m_connection->PrepareStorageSql(sql);
    m_connection->BindParams(read.stmt, group, int(group.size()), QString::fromUtf8(sql));
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(read.stmt)) == SQLITE_ROW) {
        ++m_storedRows;
        const qint64 rowid = sqlite3_column_int64(read.stmt, 0);
        // A key that is no text and two integers is no key the new set can
        // have: the row goes.
        const bool keyed = (m_textKey.isEmpty() || sqlite3_column_type(read.stmt, 1) == SQLITE_TEXT)
                           && sqlite3_column_type(read.stmt, 2) == SQLITE_INTEGER
                           && sqlite3_column_type(read.stmt, 3) == SQLITE_INTEGER;
        if (!keyed) {
            m_deletes.push_back(rowid);
            continue;
        }
        Key key;
        if (!m_textKey.isEmpty()) {
            key.text = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(read.stmt, 1)),
                                  sqlite3_column_bytes(read.stmt, 1));
        }
        key.a = sqlite3_column_int64(read.stmt, 2);
        key.b = sqlite3_column_int64(read.stmt, 3);
        auto it = m_stored.find(key);
        if (it != m_stored.end()) {
            // A key stored twice (readers join such rows): one row stays.
            m_deletes.push_back(rowid);
            continue;
        }
        Stored stored;
        stored.rowid = rowid;
        stored.text = sqlite3_column_type(read.stmt, 4) == SQLITE_TEXT;
        if (stored.text) {
            stored.value = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(read.stmt, 4)),
                                      sqlite3_column_bytes(read.stmt, 4));
        }
        m_stored.insert(key, stored);
    }
    if (rc != SQLITE_DONE) {
        m_connection->RaiseStep(rc, QString::fromUtf8(sql));
    }
}

void CDaoGroupWriter::Put(QByteArrayView keyText, qint64 a, qint64 b, QByteArrayView value)
{
    const char* data = value.data() ? value.data() : "";
    const int n = StoredTextLength(data, int(value.size()), m_valueType, m_valueSize);
    Key key;
    if (!m_textKey.isEmpty()) {
        key.text = keyText.toByteArray();
    }
    key.a = a;
    key.b = b;
    auto it = m_stored.find(key);
    if (it != m_stored.end() && !it->seen && n >= 0 && it->text && QByteArrayView(data, n) == QByteArrayView(it->value)) {
        // Most rows of a resave: nothing to copy or write.
        it->seen = true;
        it->same = true;
        return;
    }
    QByteArray bytes = n >= 0 ? QByteArray(data, n)
                              : CoerceToColumn(JetValue::MakeText(value.toByteArray()), m_valueType, m_valueSize).bytes;
    if (it == m_stored.end() || it->seen) {
        m_rows.push_back(Row{std::move(key), std::move(bytes)});
        return;
    }
    it->seen = true;
    m_deletes.push_back(it->rowid);
    m_rows.push_back(Row{std::move(key), std::move(bytes)});
}

void CDaoGroupWriter::Step(const QByteArray& sql, sqlite3_stmt* stmt)
{
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        m_connection->RaiseStep(rc, QString::fromUtf8(sql));
    }
}

void CDaoGroupWriter::DeleteGroup()
{
    QByteArray sql = "DELETE FROM " + m_quotedTable + " WHERE ";
    for (qsizetype i = 0; i < m_groupColumns.size(); ++i) {
        sql += (i ? " AND " : "") + StorageName(m_groupColumns[i]) + "=?";
    }
    const QString told = QString::fromUtf8(sql);
    RunStatementHook(told);
    Kept del;
    del.stmt = m_connection->PrepareStorageSql(sql);
    m_connection->BindParams(del.stmt, m_group, int(m_group.size()), told);
    Step(sql, del.stmt);
    m_deleted += int(m_storedRows);
}

void CDaoGroupWriter::Insert(bool all)
{
    QStringList columns = m_groupColumns;
    if (!m_textKey.isEmpty()) {
        columns << m_textKey;
    }
    columns << m_intKeys << m_valueColumn;
    // The table holds other groups' rows too: its indexes are kept.
    std::optional<CDaoBulkLoad> load;
    QList<QByteArray> groupTexts;
    for (const QVariant& v : m_group) {
        groupTexts << v.toString().toUtf8();
    }
    std::vector<Row> same;
    if (all) {
        // The unchanged rows go in again as they were stored.
        for (auto it = m_stored.cbegin(); it != m_stored.cend(); ++it) {
            if (it->same) {
                same.push_back(Row{it.key(), it->value});
            }
        }
    }
    for (const std::vector<Row>* rows : {&m_rows, &same}) {
        for (const Row& row : *rows) {
            if (!load) {
                load.emplace(m_db, m_table, columns, CDaoBulkLoad::KeepIndexes);
            }
            for (qsizetype g = 0; g < m_group.size(); ++g) {
                const int type = m_group[g].typeId();
                if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
                    || type == QMetaType::Long) {
                    load->AddInt(m_group[g].toLongLong());
                } else {
                    load->AddUtf8(groupTexts[g]);
                }
            }
            if (!m_textKey.isEmpty()) {
                load->AddUtf8(row.key.text);
            }
            load->AddInt(row.key.a);
            load->AddInt(row.key.b);
            load->AddUtf8(row.value);
            load->EndRow();
            ++m_inserted;
        }
    }
    if (load) {
        load->Finish();
    }
}

void CDaoGroupWriter::Finish()
{
    for (const Stored& stored : std::as_const(m_stored)) {
        if (!stored.seen) {
            m_deletes.push_back(stored.rowid);
        }
    }
    m_db->m_pWorkspace->Join(m_db);
    // Row by row a deletion costs a statement's step more than in one sweep
    // of the group: past half of the group, the sweep and a full write.
    if (qsizetype(m_deletes.size()) * 2 > m_storedRows) {
        DeleteGroup();
        Insert(true);
        m_transaction->Commit();
        return;
    }
    if (!m_deletes.empty()) {
        // In the order of the rows: the pages are visited once each.
        std::sort(m_deletes.begin(), m_deletes.end());
        const QByteArray sql = "DELETE FROM " + m_quotedTable + " WHERE rowid=?";
        const QString told = QString::fromUtf8(sql);
        Kept del;
        del.stmt = m_connection->PrepareStorageSql(sql);
        for (qint64 rowid : m_deletes) {
            // Tests fail a rewrite here as they fail any statement the database runs.
            RunStatementHook(told);
            sqlite3_bind_int64(del.stmt, 1, rowid);
            Step(sql, del.stmt);
            ++m_deleted;
        }
    }
    Insert(false);
    m_transaction->Commit();
}
