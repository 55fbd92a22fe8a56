#include "core/FileToolText.h"

#include "core/NumberFormat.h"

#include <algorithm>
#include <climits>

namespace {

bool IsBlankText(QStringView text)
{
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') {
            return false;
        }
    }
    return true;
}

// The integer part of a number text; 0 when it holds no leading digit.
long long IntegerPart(QStringView text)
{
    long long v = 0;
    if (!IsNumber(text, -1, -1) || !ScanInt(text, v)) {
        return 0;
    }
    return v;
}

} // namespace

int TextToInt(QStringView text, int defaultValue)
{
    if (IsBlankText(text)) {
        return defaultValue;
    }
    return static_cast<int>(std::clamp<long long>(IntegerPart(text), INT_MIN, INT_MAX));
}

long TextToLong(QStringView text, long defaultValue)
{
    if (IsBlankText(text)) {
        return defaultValue;
    }
    return static_cast<long>(std::clamp<long long>(IntegerPart(text), LONG_MIN, LONG_MAX));
}
