#pragma once
// The order of a select's rows, as a value: columns of the table, each
// ascending or descending. Stores take it in place of an "Order By" text, so
// no caller's text reaches a statement's order; a store over a declared
// table writes the clause through TableDeclaration::OrderBySql, which
// refuses a column the table does not declare.
//
//   SortOrder::By(QStringLiteral("CsN")).Then(QStringLiteral("CsVal"))   // "CsN,CsVal"
//   SortOrder::ByDescending(QStringLiteral("CsN"))                        // "CsN Desc"
//   SortOrder::ByColumns({QStringLiteral("T"), QStringLiteral("DH")})     // "T,DH"
#include <QLatin1Char>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

class SortOrder {
public:
    struct Term {
        QString column;
        bool descending = false;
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
    // The rows equal so far, by one column more.
    SortOrder Then(const QString& column) const { return With({column, false}); }
    SortOrder ThenDescending(const QString& column) const { return With({column, true}); }

    bool IsEmpty() const { return m_terms.isEmpty(); }
    const QList<Term>& Terms() const { return m_terms; }
    // "A,B Desc"; "" for the engine's order.
    QString Sql() const
    {
        QStringList terms;
        for (const Term& t : m_terms) {
            terms << (t.descending ? t.column + QStringLiteral(" Desc") : t.column);
        }
        return terms.join(QLatin1Char(','));
    }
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
