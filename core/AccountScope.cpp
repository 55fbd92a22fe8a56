#include "core/AccountScope.h"

#include "core/TextHelpers.h"
#include "platform/jet/SqlQuote.h"

namespace {

// The Like pattern of the codes below: the code's wildcards escaped, then the
// separator, then "*". Without the apostrophes of a literal.
QString BelowPattern(const QString& code, const QString& separator)
{
    return SqlLikeEscape(code + separator) + QLatin1Char('*');
}

} // namespace

QString CodeOrBelow(const QString& column, const QString& code, const QString& separator)
{
    return QStringLiteral("(%1=%2 Or %1 Like '%3')").arg(column, SqlQuote(code), BelowPattern(code, separator));
}

QString CodesBelow(const QString& column, const QString& code, const QString& separator)
{
    return QStringLiteral("%1 Like '%2'").arg(column, BelowPattern(code, separator));
}

QString ParentCode(const QString& code, QChar separator)
{
    return TextBeforeLast(code, separator);
}

BoundCondition CodeOrBelowBound(const QString& column, const QString& code, const QString& separator)
{
    // A bound value is never a literal, so the pattern's apostrophes stay single.
    QString pattern = BelowPattern(code, separator);
    pattern.replace(QStringLiteral("''"), QStringLiteral("'"));
    return {QStringLiteral("(%1=? Or %1 Like ?)").arg(column), {code, pattern}};
}
