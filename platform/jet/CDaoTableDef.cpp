/*
 * Copies one table's definition from the connection into field and index records. Open fills the
 * lists, and the info getters answer from that copy, so a later change to the table shows only
 * after another Open. GetRecordCount is the exception: it asks the connection on each call.
 */
#include "platform/jet/CDaoTableDef.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetConnection.h"

CDaoTableDef::CDaoTableDef(CDaoDatabase* db) : m_pDatabase(db) {}

void CDaoTableDef::Open(const QString& name)
{
    if (!m_pDatabase || !m_pDatabase->IsOpen()) {
        throw CDaoException(3219);
    }
    JetConnection* c = m_pDatabase->Connection();
    // Picks up definitions changed by other users; only this table's are read.
    c->HasTable(name);
    // Looked up after the refresh, so that the definition copied below is the current one.
    const JetTable* t = c->FindTable(name);
    // The throws come before any member changes: an Open that fails leaves an earlier definition
    // in place.
    if (!t) {
        throw CDaoException(3265);
    }
    m_name = t->name;
    m_attributes = t->system ? dbSystemObject : 0;
    m_updatable = !t->system;
    m_fields.clear();
    m_indexes.clear();
    short position = 0;
    for (const JetColumn& col : t->columns) {
        CDaoFieldInfo f;
        f.m_strName = col.name;
        f.m_nType = col.type;
        f.m_lSize = col.size;
        const bool variable = col.type == dbText || col.type == dbMemo || col.type == dbBinary ||
                              col.type == dbLongBinary;
        // An automatic number in a long gives 0x1 | 0x10 = 0x11; a plain text gives 0x2.
        f.m_lAttributes = (variable ? dbVariableField : dbFixedField) | (col.counter ? dbAutoIncrField : 0);
        // Positions count from 0 in table order and so match the index GetFieldInfo takes.
        f.m_nOrdinalPosition = position++;
        f.m_bRequired = col.notNull;
        f.m_bAllowZeroLength = col.type == dbText || col.type == dbMemo;
        m_fields << f;
    }
    for (const JetIndex& x : t->indexes) {
        CDaoIndexInfo i;
        i.m_strName = x.name;
        i.m_fields = x.columns;
        i.m_bUnique = x.unique;
        i.m_bPrimary = x.primary;
        m_indexes << i;
    }
    m_open = true;
}

void CDaoTableDef::Close()
{
    // The name and attributes stay readable after closing; the field and index counts drop to 0.
    m_open = false;
    m_fields.clear();
    m_indexes.clear();
}

int CDaoTableDef::GetRecordCount()
{
    if (!m_open) {
        throw CDaoException(3219);
    }
    return m_pDatabase->Connection()->RecordCount(m_name);
}

void CDaoTableDef::GetFieldInfo(int index, CDaoFieldInfo& info) const
{
    if (!m_open || index < 0 || index >= m_fields.size()) {
        throw CDaoException(3265);
    }
    info = m_fields[index];
}

// An unknown name returns false and leaves info untouched, where a bad index throws. On a closed
// table the list is empty, so the answer is false.
bool CDaoTableDef::GetFieldInfo(const QString& name, CDaoFieldInfo& info) const
{
    for (const CDaoFieldInfo& f : m_fields) {
        if (f.m_strName.compare(name, Qt::CaseInsensitive) == 0) {
            info = f;
            return true;
        }
    }
    return false;
}

void CDaoTableDef::GetIndexInfo(int index, CDaoIndexInfo& info) const
{
    if (!m_open || index < 0 || index >= m_indexes.size()) {
        throw CDaoException(3265);
    }
    info = m_indexes[index];
}
