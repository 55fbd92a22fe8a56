#include "core/AccountScope.h"

#include "core/Condition.h"
#include "core/TextHelpers.h"

QString CodeOrBelow(const QString& column, const QString& code, const QString& separator)
{
    return Condition::CodeOrBelow(column, code, separator).Sql();
}

QString CodesBelow(const QString& column, const QString& code, const QString& separator)
{
    return Condition::CodesBelow(column, code, separator).Sql();
}

QString ParentCode(const QString& code, QChar separator)
{
    return TextBeforeLast(code, separator);
}

BoundCondition CodeOrBelowBound(const QString& column, const QString& code, const QString& separator)
{
    const Condition c = Condition::CodeOrBelow(column, code, separator);
    return {c.BoundSql(), c.Params()};
}
