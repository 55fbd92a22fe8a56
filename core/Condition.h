#pragma once
// The one way a statement's condition is written. A condition is built from
// typed forms (equality, In, ranges, "begins with", "this code and below")
// joined by And and Or; each value is quoted or bound here and nowhere else,
// and a code placed in a Like pattern has its wildcards (* ? # [) escaped
// once, so it matches only itself. Texts other than a column name never reach
// a condition unescaped; program-owned fixed parts come in through Fixed.
//
// Every condition has two renderings: Sql() with its values written as
// literals, and BoundSql() with "?" placeholders and Params() holding the
// values in the same order, for statements run with parameters.
#include "platform/jet/DaoTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Condition {
public:
    // No condition: every row. Joining it changes nothing.
    Condition() = default;

    // "col=v". A text value is quoted; a number is written as itself.
    static Condition Equals(const QString& column, const QVariant& value);
    // "col<>v".
    static Condition NotEquals(const QString& column, const QVariant& value);
    // "col>=low And col<=high"; an invalid bound leaves that side open.
    static Condition Between(const QString& column, const QVariant& low, const QVariant& high);
    // "col In ('a','b')"; no values selects no row.
    static Condition In(const QString& column, const QStringList& values);
    // "col Like 'p*'": the rows whose value begins with the text, whatever it holds.
    static Condition BeginsWith(const QString& column, const QString& prefix);
    // "col Like '*t*'": the rows whose value holds the text.
    static Condition Contains(const QString& column, const QString& text);
    // "(col='c' Or col Like 'c-*')": this code and everything below it.
    static Condition CodeOrBelow(const QString& column, const QString& code,
                                 const QString& separator = QStringLiteral("-"));
    // "col Like 'c-*'": only the codes below, not the code itself.
    static Condition CodesBelow(const QString& column, const QString& code,
                                const QString& separator = QStringLiteral("-"));
    // "col Like 'p'": a pattern whose wildcards are meant (a pattern the user
    // typed as a pattern, or one the program writes); only its apostrophes are escaped.
    static Condition MatchesPattern(const QString& column, const QString& pattern);
    // A program-owned condition holding no outside value ("Jc='0'", "Len(Rtrim(KNO))<=5").
    static Condition Fixed(const QString& sql);

    // Both hold. Empty sides are dropped; an Or side stands in parentheses.
    Condition operator&&(const Condition& other) const;
    // Either holds, in parentheses: "(a Or b)".
    Condition operator||(const Condition& other) const;
    // Any of them, "(a Or b Or c)"; none selects no row.
    static Condition AnyOf(const QList<Condition>& conditions);
    // The opposite: a Like becomes "Not Like", anything else "Not (…)".
    Condition operator!() const;

    bool IsEmpty() const { return m_kind == Kind::Empty; }
    // With literal values ("" when empty).
    QString Sql() const;
    // "Where " + Sql(), or "" when empty.
    QString Where() const;
    // With "?" placeholders, and their values in order.
    QString BoundSql() const;
    const JetParams& Params() const { return m_params; }

private:
    enum class Kind { Empty, Leaf, Like, And, Or };
    static Condition Leaf(const QString& literal, const QString& bound, const JetParams& params);
    static Condition Like(const QString& column, const QString& pattern, bool negate = false);

    Kind m_kind = Kind::Empty;
    QString m_literal;
    QString m_bound;
    JetParams m_params;
    // A Like, kept so that its negation reads "col Not Like …".
    QString m_column;
    QString m_pattern;
    bool m_negate = false;
};
