/*
 * Derives a parent code by dropping the last separated level.
 */
#include "core/AccountScope.h"

#include "core/TextHelpers.h"

QString ParentCode(const QString& code, QChar separator)
{
    return TextBeforeLast(code, separator);
}
