#pragma once
// The one way a statement's condition is written. A condition is built from
// typed forms (equality, In, ranges, "begins with", "this code and below")
// joined by And and Or; each value is quoted or bound here and nowhere else,
// and a code placed in a Like pattern has its wildcards (* ? # [) escaped
// once, so it matches only itself. Texts other than a column name never reach
// a condition unescaped; the program's own expressions that no typed form
// says come in through Fixed.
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
    // How the Like operator is spelt in the text. Statements the query-error
    // box shows keep the spelling they always had.
    enum class LikeCase { Mixed, Upper };

    // No condition: every row. Joining it changes nothing.
    Condition() = default;

    // "col=v". A text value is quoted; a number is written as itself.
    static Condition Equals(const QString& column, const QVariant& value);
    // "col<>v".
    static Condition NotEquals(const QString& column, const QVariant& value);
    // "col<v" and "col>v".
    static Condition Less(const QString& column, const QVariant& value);
    static Condition Greater(const QString& column, const QVariant& value);
    // "col>=low And col<=high"; an invalid bound leaves that side open.
    static Condition Between(const QString& column, const QVariant& low, const QVariant& high);
    // "col In ('a','b')"; no values selects no row. A list longer than one
    // statement may bind is written out in the bound form too.
    static Condition In(const QString& column, const QStringList& values);
    // "col In (1,2)": numbers, written as themselves (bound as In binds).
    static Condition InNumbers(const QString& column, const QList<qint64>& values);
    // "col Is Null" and "col Is Not Null".
    static Condition IsNull(const QString& column);
    static Condition IsNotNull(const QString& column);
    // "abs(col-a)<t": an amount within the tolerance t of a.
    static Condition Near(const QString& column, double amount, double tolerance);
    // "col-low>=-t And col-high<=t": an amount from low to high, each end
    // widened by the tolerance t. Amounts are written with two decimals (or
    // as many as they hold), the tolerance as the program's constant.
    static Condition NearRange(const QString& column, double low, double high, double tolerance);
    // "col Like 'p*'": the rows whose value begins with the text, whatever it holds.
    // col is a text column: bound, a prefix of printable characters reads
    // "(col>=? And col<? And col Like ?)", the range its index can serve.
    static Condition BeginsWith(const QString& column, const QString& prefix, LikeCase spelling = LikeCase::Mixed);
    // "col Like '*t*'": the rows whose value holds the text.
    static Condition Contains(const QString& column, const QString& text);
    // "Instr(1,col,'t',0)>0": the value holds the text, letter case counting
    // and whatever the text holds (no wildcards apply).
    static Condition HoldsExactly(const QString& column, const QString& text);
    // "(col='c' Or col Like 'c-*')": this code and everything below it.
    // Bound, it reads as the range of the text order that holds exactly
    // those codes, "(col>=? And col<? And (col=? Or col>=?))" with the code,
    // the code and the separator's successor, the code, the code and the
    // separator, so that the column's index serves it whatever the code holds.
    static Condition CodeOrBelow(const QString& column, const QString& code,
                                 const QString& separator = QStringLiteral("-"));
    // "col Like 'c-*'": only the codes below, not the code itself; bound,
    // "(col>=? And col<?)" with the code and the separator, the code and its successor.
    static Condition CodesBelow(const QString& column, const QString& code,
                                const QString& separator = QStringLiteral("-"));
    // "col Like 'p'": a pattern whose wildcards are meant (a pattern the user
    // typed as a pattern, or one the program writes); only its apostrophes are escaped.
    static Condition MatchesPattern(const QString& column, const QString& pattern);
    // "col Like 'm'": a code mask, whose "*" and "?" are wildcards and whose
    // other characters ("#" and "[" too) match only themselves.
    static Condition MatchesMask(const QString& column, const QString& mask);
    // "'text' Like '*'+expr+'*'": the text holds the value of the expression.
    // The expression's value stands in the pattern, so it must be one the
    // program owns and that holds no wildcard (a group digit, "Left(KNO,1)").
    static Condition TextHolds(const QString& text, const QString& expression);
    // "col In (select Where cond)": the select is the program's own text
    // ("Select DH From YsZb"); the condition's values are quoted or bound.
    static Condition InQuery(const QString& column, const QString& select, const Condition& where);
    // A program-owned condition that no typed form says, holding no outside
    // value, no formatted value and no comparison the forms above express
    // ("strcomp(CER,'    ',0)=0", exact to the blank; "1<>1").
    static Condition Fixed(const QString& sql);

    // Both hold. Empty sides are dropped; each side stands whole: an Or side,
    // or a fixed part joined by an Or of its own, stands in parentheses.
    Condition operator&&(const Condition& other) const;
    // Either holds, in parentheses: "(a Or b)".
    Condition operator||(const Condition& other) const;
    // Any of them, "(a Or b Or c)"; none selects no row.
    static Condition AnyOf(const QList<Condition>& conditions);
    // The opposite: a Like becomes "Not Like", anything else "Not (…)".
    Condition operator!() const;

    // The same condition with its values written out in the bound form too,
    // binding none: for the program's own marks (a state, a kind) in a
    // statement that keeps one text and plan for every call.
    Condition WrittenOut() const;

    bool IsEmpty() const { return m_kind == Kind::Empty; }
    // With literal values ("" when empty).
    QString Sql() const;
    // "Where " + Sql(), or "" when empty.
    QString Where() const;
    // " And " + Sql(), or "" when empty: for joining to a statement's own
    // condition (a fixed part joined by an Or in parentheses).
    QString AndSql() const;
    // With "?" placeholders, and their values in order.
    QString BoundSql() const;
    // "Where " + BoundSql(), or "" when empty.
    QString BoundWhere() const;
    const JetParams& Params() const { return m_params; }

private:
    enum class Kind { Empty, Leaf, Like, And, Or };
    static Condition Leaf(const QString& literal, const QString& bound, const JetParams& params);
    static Condition Like(const QString& column, const QString& pattern, bool negate = false,
                          LikeCase spelling = LikeCase::Mixed);
    // The bound range of the codes below a code, or an empty condition when
    // the separator has no place in the text order that makes it exact.
    static Condition BelowRange(const QString& column, const QString& code, const QString& separator);

    // The text in parentheses when it is a fixed part joined by an Or (or an
    // operator binding as little) of its own, else as it is.
    QString Grouped(const QString& text) const;

    Kind m_kind = Kind::Empty;
    QString m_literal;
    QString m_bound;
    JetParams m_params;
    // A Like, kept so that its negation reads "col Not Like …".
    QString m_column;
    QString m_pattern;
    bool m_negate = false;
    LikeCase m_spelling = LikeCase::Mixed;
    // The bound text is one group that a surrounding Or keeps whole; a Like
    // bound as a range keeps its range when negated.
    bool m_boundWhole = false;
    // A fixed part whose own text joins parts by Or: an And keeps it whole.
    bool m_loose = false;
    // Written out in the bound form too (WrittenOut), also when negated.
    bool m_writtenOut = false;
    QString m_rangeBound;
    JetParams m_rangeParams;
};

// A whole statement the program writes, with the values its conditions bind
// in the order their "?" stand.
struct BoundStatement {
    QString sql;
    JetParams params;
};
