#include "core/ResultColumns.h"

#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"

int FindResultColumn(const CDaoRowReader& rows, const QString& name)
{
    for (int c = 0; c < rows.GetColumnCount(); ++c) {
        if (rows.GetColumnName(c).compare(name, Qt::CaseInsensitive) == 0) {
            return c;
        }
    }
    return -1;
}

int ResultColumn(const CDaoRowReader& rows, const QString& name)
{
    const int c = FindResultColumn(rows, name);
    if (c < 0) {
        throw CDaoException(3265);
    }
    return c;
}
