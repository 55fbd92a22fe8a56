/*
 * Writes a SortOrder as the comma-separated text that follows Order By. Desc goes after the whole
 * rendered term, as in "Val(WNO) Desc".
 */
#include "core/SortOrder.h"

#include "core/Condition.h"

#include <QLatin1Char>
#include <QStringList>

namespace {

QString TermSql(const SortOrder::Term& t)
{
    switch (t.form) {
    case SortOrder::Form::Column:
        return t.column;
    case SortOrder::Form::Number:
        return QStringLiteral("Val(") + t.column + QLatin1Char(')');
    case SortOrder::Form::Equal:
        // The value is quoted into the text here, so an order adds nothing to a statement's bound
        // parameters.
        return Condition::Equals(t.column, t.value).Sql();
    case SortOrder::Form::Unequal:
        return Condition::NotEquals(t.column, t.value).Sql();
    }
    return t.column;
}

} // namespace

QString SortOrder::Sql() const
{
    QStringList terms;
    for (const Term& t : m_terms) {
        terms << (t.descending ? TermSql(t) + QStringLiteral(" Desc") : TermSql(t));
    }
    return terms.join(QLatin1Char(','));
}
