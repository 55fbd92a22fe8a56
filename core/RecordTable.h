#pragma once
// A table declaration (core/TableDeclaration.h) together with the record
// field each column maps to, a member or a getter and setter pair. Rows read
// into records by column name and records write with bound values, so no
// caller restates the column list, its order or its quoting.
//
//   const RecordTable<ParamRec>& t = …;
//   t.Insert(db, rec);
//   for (const ParamRec& r : t.Select(db, Condition::Equals("CS", 9136), SortOrder::By("CSN"))) …
#include "core/Condition.h"
#include "core/SortOrder.h"
#include "core/TableDeclaration.h"
#include "platform/jet/CDaoDatabase.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

template <class Record>
class RecordTable {
public:
    struct Field {
        ColumnDeclaration column;
        // The value written: an int, a double or a text.
        std::function<QVariant(const Record&)> get;
        // Takes the value read (as TableDeclaration::Read gives it).
        std::function<void(Record&, const QVariant&)> set;
    };

    static Field Long(const QString& name, int Record::*member, ColumnType type = ColumnType::Long)
    {
        return {{name, type, 0},
                [member](const Record& r) { return QVariant(r.*member); },
                [member](Record& r, const QVariant& v) { r.*member = v.toInt(); }};
    }
    static Field Double(const QString& name, double Record::*member, ColumnType type = ColumnType::Double)
    {
        return {{name, type, 0},
                [member](const Record& r) { return QVariant(r.*member); },
                [member](Record& r, const QVariant& v) { r.*member = v.toDouble(); }};
    }
    static Field Char(const QString& name, int width, QString Record::*member)
    {
        return {{name, ColumnType::Char, width},
                [member](const Record& r) { return QVariant(r.*member); },
                [member](Record& r, const QVariant& v) { r.*member = v.toString(); }};
    }
    // A column whose field is reached through a getter and a setter of
    // values of type T (int, double or QString): get(record) gives the value
    // to write, set(record, value) takes the one read.
    template <class T, class Get, class Set>
    static Field Mapped(ColumnDeclaration column, Get get, Set set)
    {
        return {std::move(column), [get](const Record& r) { return QVariant::fromValue<T>(get(r)); },
                [set](Record& r, const QVariant& v) { set(r, v.value<T>()); }};
    }

    RecordTable(const QString& name, std::initializer_list<Field> fields, QList<IndexDeclaration> indexes = {},
                QStringList key = {})
        : m_fields(fields)
    {
        QList<ColumnDeclaration> columns;
        for (const Field& f : m_fields) {
            columns << f.column;
        }
        m_declaration = TableDeclaration(name, columns, std::move(indexes), std::move(key));
    }

    const TableDeclaration& Declaration() const { return m_declaration; }
    const TableDeclaration* operator->() const { return &m_declaration; }

    // The record's values in the declaration's order.
    JetParams Values(const Record& record) const
    {
        JetParams values;
        values.reserve(m_fields.size());
        for (const Field& f : m_fields) {
            values << f.get(record);
        }
        return values;
    }
    // The condition that singles out the record's row by the declared key.
    Condition KeyOf(const Record& record) const
    {
        Condition c;
        for (const QString& column : m_declaration.Key()) {
            c = c && Condition::Equals(column, m_fields[m_declaration.ColumnIndex(column)].get(record));
        }
        return c;
    }
    // Fills the record from one row as TableDeclaration::Read gives it.
    void Fill(Record& record, const QVariantList& row) const
    {
        for (int i = 0; i < m_fields.size(); ++i) {
            m_fields[i].set(record, row[i]);
        }
    }

    void Insert(CDaoDatabase* db, const Record& record, int options = dbFailOnError) const
    {
        db->Execute(m_declaration.InsertSql(), options, Values(record));
    }
    // Every column of the rows the condition selects takes the record's
    // value; returns how many rows changed.
    int Update(CDaoDatabase* db, const Record& record, const Condition& where) const
    {
        QStringList columns;
        for (const Field& f : m_fields) {
            columns << f.column.name;
        }
        db->Execute(m_declaration.UpdateSql(columns, where), dbFailOnError, Values(record) + where.Params());
        return db->GetRecordsAffected();
    }
    // The same for the record's own row, by the declared key.
    int Update(CDaoDatabase* db, const Record& record) const { return Update(db, record, KeyOf(record)); }
    // The named columns only, each to the value given.
    int Set(CDaoDatabase* db, const QList<std::pair<QString, QVariant>>& values, const Condition& where) const
    {
        QStringList columns;
        JetParams params;
        for (const auto& [column, value] : values) {
            columns << column;
            params << value;
        }
        db->Execute(m_declaration.UpdateSql(columns, where), dbFailOnError, params + where.Params());
        return db->GetRecordsAffected();
    }
    int Delete(CDaoDatabase* db, const Condition& where) const { return m_declaration.Delete(db, where); }

    // The rows the condition selects, in the order given (the engine's without).
    QList<Record> Select(CDaoDatabase* db, const Condition& where = {}, const SortOrder& order = {}) const
    {
        QList<Record> out;
        m_declaration.Read(db, where, order, [&](const QVariantList& row) {
            Record r;
            Fill(r, row);
            out << r;
            return true;
        });
        return out;
    }
    // The first of them into record; false (record as it was) when none.
    bool SelectFirst(CDaoDatabase* db, const Condition& where, Record& record, const SortOrder& order = {}) const
    {
        bool found = false;
        m_declaration.Read(db, where, order, [&](const QVariantList& row) {
            Fill(record, row);
            found = true;
            return false;
        });
        return found;
    }

private:
    QList<Field> m_fields;
    TableDeclaration m_declaration;
};
