#pragma once
// The order of a select's rows, as a value: terms over columns of the table,
// each ascending or descending. Stores take it in place of an "Order By"
// text, so no caller's text reaches a statement's order; a store over a
// declared table writes the clause through TableDeclaration::OrderBySql,
// which refuses a term over a column the table does not declare.
//
// A term is a column's value, a column's numeric value (a number kept as
// text, so "10" follows "9"), or whether a column equals (or differs from) a
// value: comparisons yield -1 for true, so ascending puts those rows first.
//
//   SortOrder::By(QStringLiteral("CsN")).Then(QStringLiteral("CsVal"))   // "CsN,CsVal"
//   SortOrder::ByDescending(QStringLiteral("CsN"))                        // "CsN Desc"
//   SortOrder::ByColumns({QStringLiteral("T"), QStringLiteral("DH")})     // "T,DH"
//   SortOrder::ByNumber(QStringLiteral("WNO"))                            // "Val(WNO)"
//   SortOrder::EqualFirst(QStringLiteral("jb"), QStringLiteral("2"))      // "jb='2'"
//   SortOrder().ThenEqualLast(QStringLiteral("jb"), QStringLiteral("4"))  // "jb<>'4'"
#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>

class SortOrder {
public:
    enum class Form {
        Column,   // "col"
        Number,   // "Val(col)"
        Equal,    // "col=v"
        Unequal,  // "col<>v"
    };
    struct Term {
        QString column;
        bool descending = false;
        Form form = Form::Column;
        // The value an Equal or Unequal term compares with.
        QVariant value;
        bool operator==(const Term&) const = default;
    };

    // The engine's own order.
    SortOrder() = default;

    static SortOrder By(const QString& column) { return SortOrder().Then(column); }
    static SortOrder ByDescending(const QString& column) { return SortOrder().ThenDescending(column); }
    // Each column ascending, the first deciding first.
    static SortOrder ByColumns(std::initializer_list<QString> columns)
    {
        SortOrder order;
        for (const QString& c : columns) {
            order = order.Then(c);
        }
        return order;
    }
    static SortOrder ByNumber(const QString& column) { return SortOrder().ThenNumber(column); }
    static SortOrder EqualFirst(const QString& column, const QVariant& value)
    {
        return SortOrder().ThenEqualFirst(column, value);
    }

    // The rows equal so far, by one column more.
    SortOrder Then(const QString& column) const { return With({column, false, Form::Column, {}}); }
    SortOrder ThenDescending(const QString& column) const { return With({column, true, Form::Column, {}}); }
    // By the column's numeric value, ascending.
    SortOrder ThenNumber(const QString& column) const { return With({column, false, Form::Number, {}}); }
    // The rows whose column equals the value before the others.
    SortOrder ThenEqualFirst(const QString& column, const QVariant& value) const
    {
        return With({column, false, Form::Equal, value});
    }
    // The rows whose column equals the value after the others (a NULL, which
    // neither equals nor differs, first of all).
    SortOrder ThenEqualLast(const QString& column, const QVariant& value) const
    {
        return With({column, false, Form::Unequal, value});
    }

    bool IsEmpty() const { return m_terms.isEmpty(); }
    const QList<Term>& Terms() const { return m_terms; }
    // "A,Val(B),C='x' Desc"; "" for the engine's order. A value is quoted by
    // the condition builder's quoter.
    QString Sql() const;
    bool operator==(const SortOrder&) const = default;

private:
    SortOrder With(const Term& term) const
    {
        SortOrder next = *this;
        next.m_terms << term;
        return next;
    }

    QList<Term> m_terms;
};
