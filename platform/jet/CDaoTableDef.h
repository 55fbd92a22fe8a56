#pragma once
// The definition of one table: its fields in table order and its indexes.
#include "platform/jet/DaoTypes.h"

#include <QList>
#include <QString>

class CDaoDatabase;

class CDaoTableDef {
public:
    explicit CDaoTableDef(CDaoDatabase* db);

    // The table of that name, without regard to case; 3265 when there is none.
    void Open(const QString& name);
    void Close();
    bool IsOpen() const { return m_open; }

    QString GetName() const { return m_name; }
    int GetAttributes() const { return m_attributes; }
    bool CanUpdate() const { return m_updatable; }
    int GetRecordCount();

    int GetFieldCount() const { return int(m_fields.size()); }
    void GetFieldInfo(int index, CDaoFieldInfo& info) const; // 3265 out of range
    bool GetFieldInfo(const QString& name, CDaoFieldInfo& info) const;
    int GetIndexCount() const { return int(m_indexes.size()); }
    void GetIndexInfo(int index, CDaoIndexInfo& info) const;

    CDaoDatabase* m_pDatabase;

private:
    bool m_open = false;
    QString m_name;
    int m_attributes = 0;
    bool m_updatable = true;
    QList<CDaoFieldInfo> m_fields;
    QList<CDaoIndexInfo> m_indexes;
};
