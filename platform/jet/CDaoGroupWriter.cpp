/*
 * Replaces one group's rows by merging two sorted streams: a SELECT held open over the stored rows
 * and the caller's Put calls. The constructor starts the transaction and sets m_cursor on the
 * first stored row. Put then sorts the outcome into m_rows, to be inserted, and m_deletes, the
 * rowids to go, without touching the table. Stored rows that the puts have passed move to
 * m_stored, indexed by m_slots, where a put out of order can still find them. Finish adds the rows
 * no put reached, picks between single deletions and a sweep of the group, inserts and commits.
 */
#include "platform/jet/CDaoGroupWriter.h"

#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetFunctions.h"
#include "platform/jet/JetValue.h"
#include "platform/jet/StatementHook.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>

namespace {

QByteArray StorageName(const QString& name)
{
    // Brackets let a name stand in the SQL even when it holds a space or is a keyword.
    return '[' + name.toUtf8() + ']';
}

// A statement of the storage engine's SQL kept for the writer's steps.
struct Kept {
    sqlite3_stmt* stmt = nullptr;
    // Runs when an exception leaves the scope too; sqlite3_finalize takes a null statement as a
    // no-op.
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
    // Names are taken from the table's definition rather than from the arguments, so the SQL built
    // later names only what was found.
    m_table = t->name;
    m_quotedTable = StorageName(m_table);
    for (const QString& name : groupColumns) {
        m_groupColumns << column(name)->name;
    }
    if (!textKey.isEmpty()) {
        m_textKey = column(textKey)->name;
    }
    // SelectSql uses m_intKeys[0] and m_intKeys[1] unchecked, and each group column becomes one
    // "=?" that takes one value of the group, so both counts must fit before any SQL is built.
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
    // Begun before the read opens, so that the rows compared and the rows changed belong to one
    // transaction.
    m_transaction.emplace(m_db);
    m_db->m_pWorkspace->Join(m_db);
    Open(group);
}

CDaoGroupWriter::~CDaoGroupWriter()
{
    // The read goes before the transaction rolls back.
    CloseRead();
}

namespace {

// The shifts bring high bits down and the multiplications carry low bits up. A slot is picked by
// the low bits alone, so these must depend on the whole hash.
quint64 MixBits(quint64 h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

quint64 KeyHash(QByteArrayView key, qint64 a, qint64 b)
{
    quint64 h = 0xcbf29ce484222325ULL;
    for (char c : key) {
        h = (h ^ uchar(c)) * 0x100000001b3ULL;
    }
    // Each integer has its own factor, so that the keys (1, 2) and (2, 1) do not give the same
    // sum. The arithmetic is unsigned and simply wraps.
    return MixBits(h + quint64(a) * 0x9E3779B97F4A7C15ULL + quint64(b) * 0xC2B2AE3D27D4EB4FULL);
}

// Returns an offset and not a pointer: a later append may move the buffer, and the offset still
// holds.
quint32 Append(QByteArray& bytes, QByteArrayView text)
{
    const auto at = quint32(bytes.size());
    bytes.append(text);
    return at;
}

void CopyKey(QByteArray& to, QByteArrayView key)
{
    // In place: the buffer keeps its room from key to key.
    to.resize(key.size());
    if (!key.isEmpty()) {
        memcpy(to.data(), key.data(), size_t(key.size()));
    }
}

QByteArrayView ColumnText(sqlite3_stmt* stmt, int column)
{
    // The text is asked for before its length, so that the length is that of the UTF-8 form. The
    // view points into SQLite's memory and ends with the statement's next step or its finalizing.
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(stmt, column));
}

} // namespace

// Fixes the column numbers that Advance and AddUnchanged read by: 0 rowid, 1 text key, 2 and 3 the
// integers, 4 the value. Without a text key a NULL holds place 1, so the numbers do not shift.
QByteArray CDaoGroupWriter::SelectSql() const
{
    QByteArray sql = "SELECT rowid," + (m_textKey.isEmpty() ? QByteArray("NULL") : StorageName(m_textKey)) + ','
                     + StorageName(m_intKeys[0]) + ',' + StorageName(m_intKeys[1]) + ',' + StorageName(m_valueColumn)
                     + " FROM " + m_quotedTable + " WHERE ";
    for (qsizetype i = 0; i < m_groupColumns.size(); ++i) {
        sql += (i ? " AND " : "") + StorageName(m_groupColumns[i]) + "=?";
    }
    return sql;
}

void CDaoGroupWriter::Open(const JetParams& group)
{
    // In the order of the group's index, which the table's text order sorts.
    m_readSql = SelectSql() + " ORDER BY "
                + (m_textKey.isEmpty() ? QByteArray() : StorageName(m_textKey) + ',') + StorageName(m_intKeys[0])
                + ',' + StorageName(m_intKeys[1]);
    m_read = m_connection->PrepareStorageSql(m_readSql);
    m_connection->BindParams(m_read, group, int(group.size()), QString::fromUtf8(m_readSql));
    // Leaves the cursor on the first usable row, or invalid when the group is empty.
    Advance();
}

void CDaoGroupWriter::CloseRead()
{
    // The cursor's views point into this statement's row, so the cursor is made invalid with it. A
    // second call does no harm.
    sqlite3_finalize(m_read);
    m_read = nullptr;
    m_cursor.valid = false;
}

void CDaoGroupWriter::Advance()
{
    m_cursor.valid = false;
    while (m_read) {
        const int rc = sqlite3_step(m_read);
        if (rc == SQLITE_DONE) {
            CloseRead();
            return;
        }
        if (rc != SQLITE_ROW) {
            CloseRead();
            m_connection->RaiseStep(rc, QString::fromUtf8(m_readSql));
        }
        // Rows dropped below are counted too: Finish weighs m_deletes, which holds them, against
        // this total.
        ++m_storedRows;
        const qint64 rowid = sqlite3_column_int64(m_read, 0);
        // A key that is no text and two integers is no key the new set can
        // have: the row goes.
        const bool keyed = (m_textKey.isEmpty() || sqlite3_column_type(m_read, 1) == SQLITE_TEXT)
                           && sqlite3_column_type(m_read, 2) == SQLITE_INTEGER
                           && sqlite3_column_type(m_read, 3) == SQLITE_INTEGER;
        if (!keyed) {
            m_deletes.push_back(rowid);
            continue;
        }
        const QByteArrayView key = m_textKey.isEmpty() ? QByteArrayView() : ColumnText(m_read, 1);
        const qint64 a = sqlite3_column_int64(m_read, 2);
        const qint64 b = sqlite3_column_int64(m_read, 3);
        // In a sorted read equal keys mostly lie side by side, so the last key is enough to
        // compare with. Spellings that are equal in the text order may still come between two
        // equal keys; Keep catches that case.
        if (m_hasLastRead && a == m_lastReadA && b == m_lastReadB && key == QByteArrayView(m_lastReadKey)) {
            // A key stored twice (readers join such rows): one row stays.
            m_deletes.push_back(rowid);
            continue;
        }
        m_hasLastRead = true;
        // A copy, because the view ends with the next step.
        CopyKey(m_lastReadKey, key);
        m_lastReadA = a;
        m_lastReadB = b;
        m_cursor.valid = true;
        m_cursor.key = key;
        m_cursor.a = a;
        m_cursor.b = b;
        m_cursor.rowid = rowid;
        m_cursor.text = sqlite3_column_type(m_read, 4) == SQLITE_TEXT;
        m_cursor.value = m_cursor.text ? ColumnText(m_read, 4) : QByteArrayView();
        return;
    }
}

// Has to agree with the ORDER BY of Open, or the merge would take stored rows for new ones. With
// equal texts (1, 9) comes before (2, 0). A tie is reported apart, as the read may return such
// spellings in either order.
int CDaoGroupWriter::Compare(QByteArrayView key, qint64 a, qint64 b, QByteArrayView otherKey, qint64 otherA,
                             qint64 otherB, bool& tie) const
{
    tie = false;
    if (!m_textKey.isEmpty()) {
        const int c = JetTextCompare(std::string_view(key.data(), size_t(key.size())),
                                     std::string_view(otherKey.data(), size_t(otherKey.size())));
        if (c != 0) {
            return c;
        }
    }
    if (a != otherA) {
        return a < otherA ? -1 : 1;
    }
    if (b != otherB) {
        return b < otherB ? -1 : 1;
    }
    tie = key != otherKey;
    return 0;
}

QByteArrayView CDaoGroupWriter::StoredKey(const Stored& s) const
{
    return QByteArrayView(m_storedBytes.constData() + s.key, s.keyLength);
}

QByteArrayView CDaoGroupWriter::StoredValue(const Stored& s) const
{
    // A null or a number gives an empty view just as an empty text does; valueLength tells them
    // apart.
    return s.valueLength < 0 ? QByteArrayView() : QByteArrayView(m_storedBytes.constData() + s.value, s.valueLength);
}

qsizetype CDaoGroupWriter::Find(QByteArrayView key, qint64 a, qint64 b) const
{
    if (m_slots.empty()) {
        return -1;
    }
    const size_t mask = m_slots.size() - 1;
    // Linear probing from the hash's low bits to the first empty slot, which exists because Index
    // leaves at least half of them empty. Keys are matched by bytes, so two spellings that tie in
    // Compare are two keys here.
    for (size_t at = size_t(KeyHash(key, a, b)) & mask; m_slots[at] != 0; at = (at + 1) & mask) {
        const Stored& s = m_stored[m_slots[at] - 1];
        if (s.a == a && s.b == b && StoredKey(s) == key) {
            return qsizetype(m_slots[at] - 1);
        }
    }
    return -1;
}

void CDaoGroupWriter::Index()
{
    // Kept at most half full, so that a probe ends soon.
    const size_t wanted = m_stored.size() * 2;
    // While there is room only the last row is entered, so Index must run after each row added to
    // m_stored. For example, 64 slots serve up to 32 rows; the 33rd wants 66, and the size doubles
    // from 64 over 128 to 256.
    if (m_slots.size() >= wanted && !m_slots.empty()) {
        const Stored& s = m_stored.back();
        const size_t mask = m_slots.size() - 1;
        size_t at = size_t(KeyHash(StoredKey(s), s.a, s.b)) & mask;
        while (m_slots[at] != 0) {
            at = (at + 1) & mask;
        }
        m_slots[at] = quint32(m_stored.size());
        return;
    }
    size_t size = 64;
    while (size < wanted * 2) {
        size *= 2;
    }
    // A row's slot depends on the mask, so a larger table is filled anew from all rows. The size
    // stays a power of two, which makes size - 1 a usable mask.
    m_slots.assign(size, 0);
    const size_t mask = size - 1;
    for (size_t i = 0; i < m_stored.size(); ++i) {
        const Stored& s = m_stored[i];
        size_t at = size_t(KeyHash(StoredKey(s), s.a, s.b)) & mask;
        while (m_slots[at] != 0) {
            at = (at + 1) & mask;
        }
        m_slots[at] = quint32(i + 1);
    }
}

void CDaoGroupWriter::Keep()
{
    if (Find(m_cursor.key, m_cursor.a, m_cursor.b) >= 0) {
        // Stored twice, apart from each other: one row stays.
        m_deletes.push_back(m_cursor.rowid);
        return;
    }
    Stored stored;
    stored.a = m_cursor.a;
    stored.b = m_cursor.b;
    stored.rowid = m_cursor.rowid;
    stored.key = Append(m_storedBytes, m_cursor.key);
    stored.keyLength = quint32(m_cursor.key.size());
    // For a null or a number valueLength stays -1, so no put counts as equal to it, not even an
    // empty text.
    if (m_cursor.text) {
        stored.value = Append(m_storedBytes, m_cursor.value);
        stored.valueLength = qint32(m_cursor.value.size());
    }
    m_stored.push_back(stored);
    Index();
}

void CDaoGroupWriter::Unordered()
{
    m_ordered = false;
    while (m_cursor.valid) {
        // Keep copies the cursor's texts and must come before Advance, which invalidates them.
        // Afterwards the cursor is invalid and Find alone answers for the stored rows not yet
        // matched.
        Keep();
        Advance();
    }
}

void CDaoGroupWriter::AddRow(QByteArrayView key, qint64 a, qint64 b, QByteArrayView value)
{
    Row row;
    row.a = a;
    row.b = b;
    row.key = Append(m_rowBytes, key);
    row.keyLength = quint32(key.size());
    row.value = Append(m_rowBytes, value);
    row.valueLength = quint32(value.size());
    m_rows.push_back(row);
}

void CDaoGroupWriter::Put(QByteArrayView keyText, qint64 a, qint64 b, QByteArrayView value)
{
    // An empty view may carry a null pointer; the code below gets a real address either way.
    const char* data = value.data() ? value.data() : "";
    // With n >= 0 the first n bytes are stored as they stand; a negative n sends the value through
    // CoerceToColumn.
    const int n = StoredTextLength(data, int(value.size()), m_valueType, m_valueSize);
    const QByteArrayView key = m_textKey.isEmpty() ? QByteArrayView() : keyText;
    auto bytes = [&] {
        return n >= 0 ? QByteArray(data, n)
                      : CoerceToColumn(JetValue::MakeText(value.toByteArray()), m_valueType, m_valueSize).bytes;
    };
    bool tie = false;
    // The merge holds only while keys do not go back. A tie with the last put ends it as well,
    // since the order cannot say which spelling the read returns first.
    if (m_ordered && m_hasLastPut && (Compare(key, a, b, m_lastPutKey, m_lastPutA, m_lastPutB, tie) < 0 || tie)) {
        Unordered();
    }
    while (m_ordered) {
        m_hasLastPut = true;
        CopyKey(m_lastPutKey, key);
        m_lastPutA = a;
        m_lastPutB = b;
        // With no stored row left every put is new. tie is still false then, because a tie found
        // above has already ended the ordered mode.
        const int c = m_cursor.valid ? Compare(key, a, b, m_cursor.key, m_cursor.a, m_cursor.b, tie) : -1;
        if (tie) {
            Unordered();
            break;
        }
        // Say the integers 1, 2 and 3 are stored and 1 and 3 are put: 1 matches at once, 3 meets
        // the cursor on 2, keeps that row and then matches 3. Finish deletes 2, which stayed
        // unseen.
        if (c > 0) {
            // Passed by the puts; a put out of order may still come for it.
            Keep();
            Advance();
            continue;
        }
        if (c < 0) {
            // A new key.
            AddRow(key, a, b, n >= 0 ? QByteArrayView(data, n) : QByteArrayView(bytes()));
            return;
        }
        if (n >= 0 && m_cursor.text && QByteArrayView(data, n) == m_cursor.value) {
            // Most rows of a resave: nothing to copy or write.
            Advance();
            return;
        }
        // A changed value is a deletion and an insertion, not an update. A value that needed
        // coercion is not compared and always comes this way.
        AddRow(key, a, b, n >= 0 ? QByteArrayView(data, n) : QByteArrayView(bytes()));
        m_deletes.push_back(m_cursor.rowid);
        Advance();
        return;
    }
    // From here on the order no longer matters: each put looks up its stored row by the key's
    // bytes.
    const qsizetype at = Find(key, a, b);
    Stored* stored = at >= 0 ? &m_stored[size_t(at)] : nullptr;
    if (stored && !stored->seen && n >= 0 && stored->valueLength >= 0 && QByteArrayView(data, n) == StoredValue(*stored)) {
        stored->seen = true;
        stored->same = true;
        return;
    }
    if (n >= 0) {
        AddRow(key, a, b, QByteArrayView(data, n));
    } else {
        AddRow(key, a, b, bytes());
    }
    // seen keeps Finish from listing the row again as one that no put reached.
    if (stored && !stored->seen) {
        stored->seen = true;
        m_deletes.push_back(stored->rowid);
    }
}

void CDaoGroupWriter::Step(const QByteArray& sql, sqlite3_stmt* stmt)
{
    int rc = sqlite3_step(stmt);
    // The result is saved first; the reset lets the caller bind the next rowid, which SQLite
    // refuses on a statement still in progress.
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
    // The sweep counts every row the read met, also those that AddUnchanged has queued to be
    // written again.
    m_deleted += int(m_storedRows);
}

void CDaoGroupWriter::AddUnchanged()
{
    // Every stored row is either to be deleted or put again unchanged.
    const QByteArray sql = SelectSql();
    Kept read;
    read.stmt = m_connection->PrepareStorageSql(sql);
    m_connection->BindParams(read.stmt, m_group, int(m_group.size()), QString::fromUtf8(sql));
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(read.stmt)) == SQLITE_ROW) {
        // Needs m_deletes sorted. The rows not listed there matched a put as text, so their value
        // can be read as text.
        if (!std::binary_search(m_deletes.begin(), m_deletes.end(), sqlite3_column_int64(read.stmt, 0))) {
            AddRow(m_textKey.isEmpty() ? QByteArrayView() : ColumnText(read.stmt, 1), sqlite3_column_int64(read.stmt, 2),
                   sqlite3_column_int64(read.stmt, 3), ColumnText(read.stmt, 4));
        }
    }
    if (rc != SQLITE_DONE) {
        m_connection->RaiseStep(rc, QString::fromUtf8(sql));
    }
}

void CDaoGroupWriter::Insert()
{
    // The order of these columns is the order in which each row's values are added below: group,
    // text key, the two integers, value.
    QStringList columns = m_groupColumns;
    if (!m_textKey.isEmpty()) {
        columns << m_textKey;
    }
    columns << m_intKeys << m_valueColumn;
    if (m_rows.empty()) {
        return;
    }
    // The table holds other groups' rows too: its indexes are kept.
    CDaoBulkLoad load(m_db, m_table, columns, CDaoBulkLoad::KeepIndexes);
    QList<QByteArray> groupTexts;
    for (const QVariant& v : m_group) {
        groupTexts << v.toString().toUtf8();
    }
    for (const Row& row : m_rows) {
        for (qsizetype g = 0; g < m_group.size(); ++g) {
            const int type = m_group[g].typeId();
            if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
                || type == QMetaType::Long) {
                load.AddInt(m_group[g].toLongLong());
            } else {
                load.AddUtf8(groupTexts[g]);
            }
        }
        if (!m_textKey.isEmpty()) {
            load.AddUtf8(QByteArrayView(m_rowBytes.constData() + row.key, row.keyLength));
        }
        load.AddInt(row.a);
        load.AddInt(row.b);
        load.AddUtf8(QByteArrayView(m_rowBytes.constData() + row.value, row.valueLength));
        load.EndRow();
        ++m_inserted;
    }
    load.Finish();
}

void CDaoGroupWriter::Finish()
{
    // The stored rows no put reached go.
    while (m_cursor.valid) {
        m_deletes.push_back(m_cursor.rowid);
        Advance();
    }
    CloseRead();
    for (const Stored& stored : m_stored) {
        if (!stored.seen) {
            m_deletes.push_back(stored.rowid);
        }
    }
    m_db->m_pWorkspace->Join(m_db);
    // In the order of the rows: the pages are visited once each.
    std::sort(m_deletes.begin(), m_deletes.end());
    // Row by row a deletion costs a statement's step more than in one sweep
    // of the group: past half of the group, the sweep and a full write.
    if (qsizetype(m_deletes.size()) * 2 > m_storedRows) {
        // The unchanged rows must be copied before DeleteGroup removes them.
        AddUnchanged();
        DeleteGroup();
        Insert();
        m_transaction->Commit();
        return;
    }
    if (!m_deletes.empty()) {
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
    // The deletions come first because a changed row returns under its old key, which a unique
    // index would refuse while the old row is there.
    Insert();
    m_transaction->Commit();
}
