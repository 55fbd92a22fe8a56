#include "ui/PaperText.h"

#include "core/NumberFormat.h"

#include <climits>

namespace {

// "%d": 0 when the text holds no number there.
int ScanPaperInt(QStringView text)
{
    long long v = 0;
    return ScanInt(text, v) ? int(std::clamp<long long>(v, INT_MIN, INT_MAX)) : 0;
}

} // namespace

const QStringList& StandardPaperTexts()
{
    static const QStringList papers = {
        QStringLiteral("3556 x 2794 宽行打印纸"), QStringLiteral("2100 x 2970 A4纸"),
        QStringLiteral("2970 x 4200 A3纸"),      QStringLiteral("1480 x 2100 A5纸"),
        QStringLiteral("1820 x 2570 B5纸"),      QStringLiteral("2600 x 3680 8开"),
        QStringLiteral("1840 x 2600 16开"),      QStringLiteral("1400 x 2030 大32开"),
    };
    return papers;
}

QString PaperText(int width, int length, const QStringList& entries, int& index)
{
    const QString text = QStringLiteral("%1 x %2").arg(width).arg(length);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].startsWith(text)) {
            index = int(i);
            return entries[i];
        }
    }
    index = -1;
    return text + QStringLiteral(" 自定义");
}

bool ReadPaperText(const QString& text, int& width, int& length)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char(' ')) {
        ++start;
    }
    const QStringView rest = QStringView(text).mid(start);
    const int w = ScanPaperInt(rest);
    const QString written = QString::number(w);
    if (!rest.startsWith(written)) {
        return false;
    }
    width = w;
    QStringView after = rest.mid(written.size());
    qsizetype digit = 0;
    while (digit < after.size() && !(after[digit].isDigit() && after[digit].unicode() < 128)) {
        ++digit;
    }
    if (digit < after.size()) {
        length = ScanPaperInt(after.mid(digit));
    }
    return true;
}
