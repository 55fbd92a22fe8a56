#pragma once
// The order of a select's rows, as a value: columns of the table, each
// ascending or descending. Stores take it in place of an "Order By" text, so
// no caller's text reaches a statement's order.
//
//   SortOrder::By(QStringLiteral("CsN")).Then(QStringLiteral("CsVal"))   // "CsN,CsVal"
//   SortOrder::ByDescending(QStringLiteral("CsN"))                        // "CsN Desc"
#include <QLatin1Char>
#include <QString>
#include <QStringList>

class SortOrder {
public:
    // The engine's own order.
    SortOrder() = default;

    static SortOrder By(const QString& column) { return SortOrder().Then(column); }
    static SortOrder ByDescending(const QString& column) { return SortOrder().ThenDescending(column); }
    // The rows equal so far, by one column more.
    SortOrder Then(const QString& column) const
    {
        SortOrder next = *this;
        next.m_terms << column;
        return next;
    }
    SortOrder ThenDescending(const QString& column) const { return Then(column + QStringLiteral(" Desc")); }

    bool IsEmpty() const { return m_terms.isEmpty(); }
    // "A,B Desc"; "" for the engine's order.
    QString Sql() const { return m_terms.join(QLatin1Char(',')); }

private:
    QStringList m_terms;
};
