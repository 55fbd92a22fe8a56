#include "core/ResultColumns.h"

#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"

int ResultColumn(const CDaoRowReader& rows, const QString& name)
{
    for (int c = 0; c < rows.GetColumnCount(); ++c) {
        if (rows.GetColumnName(c).compare(name, Qt::CaseInsensitive) == 0) {
            return c;
        }
    }
    throw CDaoException(3265);
}
