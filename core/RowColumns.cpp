/*
 * Finds a column's position by searching the reader's names from the left on each call, so look it
 * up once, before walking the rows.
 */
#include "core/RowColumns.h"

#include "platform/jet/CDaoException.h"

#include <QLatin1StringView>

namespace {

template <class Name>
int Find(const CDaoRowReader& rows, Name name)
{
    for (int i = 0; i < rows.GetColumnCount(); ++i) {
        if (rows.GetColumnName(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    // The exception carries the name that was sought.
    throw CDaoException(3265).WithStatement(QString(name));
}

} // namespace

int ColumnOf(const CDaoRowReader& rows, const char* name)
{
    return Find(rows, QLatin1StringView(name));
}

int ColumnOf(const CDaoRowReader& rows, const QString& name)
{
    return Find<const QString&>(rows, name);
}
