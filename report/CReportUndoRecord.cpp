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
        bool ok = false;
        const long long v = line.mid(start, i - start).toLongLong(&ok);
        values[count++] = ok ? int(std::clamp<long long>(v, INT_MIN, INT_MAX)) : 0;
    }
    return count;
}
