#include "core/ResultColumns.h"

#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"

ResultColumns::ResultColumns(const CDaoRowReader& rows)
{
    m_names.reserve(rows.GetColumnCount());
    for (int c = 0; c < rows.GetColumnCount(); ++c) {
        m_names << rows.GetColumnName(c);
    }
}

int ResultColumns::Find(const QString& name) const
{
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

int ResultColumn(const CDaoRowReader& rows, const QString& name)
{
    return ResultColumns(rows).At(name);
}
