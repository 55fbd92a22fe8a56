/*
 * Rounds a number by printing it as text and reading that back.
 */
#include "core/WrittenNumber.h"

#include <cstdio>
#include <cstdlib>

double AsWritten(double value, int decimals)
{
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::strtod(text, nullptr);
}
