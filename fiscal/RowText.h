#pragma once
// A text column of a row reader without its trailing blanks, as the
// journal's CHAR columns compare.
#include "platform/jet/CDaoRowReader.h"

#include <QString>

inline QString RowText(const CDaoRowReader& rows, int column)
{
    QString text = QString::fromUtf8(rows.GetUtf8(column));
    while (!text.isEmpty() && text.back().isSpace()) {
        text.chop(1);
    }
    return text;
}
