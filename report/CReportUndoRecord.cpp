#include "report/CReportUndoRecord.h"

#include <climits>

#include <algorithm>

int CReportUndoRecord::ScanInts(QStringView line, int (&values)[4])
{
    int count = 0;
    qsizetype i = 0;
    while (count < 4) {
        while (i < line.size() && line[i].isSpace()) {
            ++i;
        }
        const qsizetype start = i;
        if (i < line.size() && (line[i] == u'-' || line[i] == u'+')) {
            ++i;
        }
        const qsizetype digits = i;
        while (i < line.size() && line[i] >= u'0' && line[i] <= u'9') {
            ++i;
        }
        if (i == digits) {
            break;
        }
        // Digits are summed by hand (a text of a whole grid holds a number per
        // element); past the int range the value only needs to stay clamped.
        long long v = 0;
        for (qsizetype d = digits; d < i; ++d) {
            if (v <= INT_MAX) {
                v = v * 10 + (line[d].unicode() - u'0');
            }
        }
        if (line[start] == u'-') {
            v = -v;
        }
        values[count++] = int(std::clamp<long long>(v, INT_MIN, INT_MAX));
    }
    return count;
}
