/*
 * Turns column names into positions in a result. A ResultColumns copies the names once, and Find
 * and At then search that copy, while both ColumnOf forms search the reader itself on each call.
 */
#include "core/ResultColumns.h"

#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"

#include <QLatin1StringView>

ResultColumns::ResultColumns(const CDaoRowReader& rows)
{
    m_names.reserve(rows.GetColumnCount());
    for (int c = 0; c < rows.GetColumnCount(); ++c) {
        m_names << rows.GetColumnName(c);
    }
}

int ResultColumns::Find(const QString& name) const
{
    // When two columns share a name, the leftmost is found.
    for (int c = 0; c < m_names.size(); ++c) {
        if (m_names[c].compare(name, Qt::CaseInsensitive) == 0) {
            return c;
        }
    }
    return -1;
}

int ResultColumns::At(const QString& name) const
{
    const int c = Find(name);
    if (c < 0) {
        throw CDaoException(3265);
    }
    return c;
}

namespace {

template <class Name>
int PlaceOf(const CDaoRowReader& rows, Name name)
{
    for (int i = 0; i < rows.GetColumnCount(); ++i) {
        if (rows.GetColumnName(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    throw CDaoException(3265).WithStatement(QString(name));
}

} // namespace

int ColumnOf(const CDaoRowReader& rows, const char* name)
{
    return PlaceOf(rows, QLatin1StringView(name));
}

int ColumnOf(const CDaoRowReader& rows, const QString& name)
{
    // The template argument is spelled out because deduction would make Name a plain QString and
    // copy the string.
    return PlaceOf<const QString&>(rows, name);
}
