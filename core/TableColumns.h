#pragma once
// Short forms for writing a table declaration (core/TableDeclaration.h) from
// the names and widths the files hold: LongColumn("nNo"), CharColumn("KNO", 25),
// IndexOn("P01", "KNO,T").
#include "core/TableDeclaration.h"

#include <QLatin1Char>
#include <QString>

inline ColumnDeclaration LongColumn(const char* name)
{
    return {QString::fromLatin1(name), ColumnType::Long};
}

inline ColumnDeclaration DoubleColumn(const char* name)
{
    return {QString::fromLatin1(name), ColumnType::Double};
}

// A column of one of the other engine types (Short, Byte, YesNo, Memo, …).
inline ColumnDeclaration TypedColumn(const char* name, ColumnType type)
{
    return {QString::fromLatin1(name), type};
}

inline ColumnDeclaration CharColumn(const char* name, int width)
{
    return {QString::fromLatin1(name), ColumnType::Char, width};
}

// The columns of the index, comma-separated.
inline IndexDeclaration IndexOn(const char* name, const char* columns)
{
    return {QString::fromLatin1(name), QString::fromLatin1(columns).split(QLatin1Char(','))};
}
