#pragma once
// One statement of a file's upgrade: a step that moves data between the
// columns or tables of an older layout, fills a column just added, or drops
// what the layout no longer has. Its text is the program's own by
// construction: it starts from a literal, or the table declarations make it
// (a column added, altered or dropped as a table declares it, a copy between
// two declared tables); the program's own names and numbers go in through
// Arg, a declared table's name and columns through Arg and ArgColumns, a
// condition joins through Where, and every other value is bound. No text
// read from a file or typed by a user can become a statement.
//
//   SchemaStatement("Update %1 Set KNO=? Where KNO=?", {account, code}).Arg("PM")
#include "core/Condition.h"
#include "core/TableDeclaration.h"
#include "platform/jet/DaoTypes.h"

#include <QString>

#include <cstddef>
#include <utility>

class SchemaStatement {
public:
    template <std::size_t N>
    SchemaStatement(const char (&text)[N], JetParams params = {})
        : m_sql(QString::fromUtf8(text, qsizetype(N) - 1)), m_params(std::move(params))
    {
    }

    // The lowest %n place takes the number, or the name from the program's
    // own tables of names; a place taken twice takes the same text.
    SchemaStatement& Arg(int number)
    {
        m_sql = m_sql.arg(number);
        return *this;
    }
    SchemaStatement& Arg(const char* name)
    {
        m_sql = m_sql.arg(QString::fromUtf8(name));
        return *this;
    }
    // The declared table's name.
    SchemaStatement& Arg(const TableDeclaration& table)
    {
        m_sql = m_sql.arg(table.Name());
        return *this;
    }
    // The declared table's columns, "A,B,C" in its order.
    SchemaStatement& ArgColumns(const TableDeclaration& table)
    {
        m_sql = m_sql.arg(table.SelectList());
        return *this;
    }
    // " Where …" with the condition's values bound after the statement's own.
    SchemaStatement& Where(const Condition& where)
    {
        if (!where.IsEmpty()) {
            m_sql += QLatin1Char(' ') + where.BoundWhere();
            m_params += where.Params();
        }
        return *this;
    }

    const QString& Sql() const { return m_sql; }
    const JetParams& Params() const { return m_params; }

private:
    // The statements the declarations make (core/TableDeclaration.h, core/TableCopy.h).
    friend class TableDeclaration;
    struct Declared {};
    SchemaStatement(Declared, QString sql, JetParams params = {}) : m_sql(std::move(sql)), m_params(std::move(params)) {}

    QString m_sql;
    JetParams m_params;
};
