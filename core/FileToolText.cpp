/*
 * Reads integers out of typed text, finds character boundaries in GBK bytes, takes tab-separated
 * tables apart and gives a printer's pixel scale. The table functions share one path: line breaks
 * become "\n" first, then lines and cells are split outside double quotes. GetTabbedCell repeats
 * that work for each cell, so a caller that needs the whole table does better with
 * SplitTabbedText.
 */
#include "core/FileToolText.h"

#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "platform/GbkText.h"

#include <QPaintDevice>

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
    // Clamped while still a long long: 3000000000 gives INT_MAX instead of wrapping in the cast.
    return static_cast<int>(std::clamp<long long>(IntegerPart(text), INT_MIN, INT_MAX));
}

long TextToLong(QStringView text, long defaultValue)
{
    if (IsBlankText(text)) {
        return defaultValue;
    }
    return static_cast<long>(std::clamp<long long>(IntegerPart(text), LONG_MIN, LONG_MAX));
}

int DbcsByteKind(const QString& text, int byteIndex)
{
    if (byteIndex < 0) {
        return -1;
    }
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // n is the byte offset at which character i starts. In "a中b" the bytes 0 to 3 give 0, 1,
        // 2, 0, and byte 4 gives -1.
        const int w = GbkCharBytes(text, i);
        if (byteIndex < n + w) {
            return w == 1 ? 0 : (byteIndex == n ? 1 : 2);
        }
        n += w;
        // A surrogate pair was measured at its high half; without the skip its low half would be
        // counted again.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        }
    }
    return -1;
}

QByteArray DropBrokenDbcsTail(const QByteArray& gbk)
{
    // Walks from the start because a trail byte can be 0x80 or more too, so the last byte alone
    // does not tell what it is. For D6 D0 D6, i goes 0, 2, 4, one past the size of 3, and the last
    // byte is dropped.
    qsizetype i = 0;
    while (i < gbk.size()) {
        i += static_cast<unsigned char>(gbk.at(i)) >= 0x80 ? 2 : 1;
    }
    return i == gbk.size() + 1 ? gbk.left(gbk.size() - 1) : gbk;
}

QString DropBrokenDbcsTail(const QString& text)
{
    return !text.isEmpty() && text.back().isHighSurrogate() ? text.left(text.size() - 1) : text;
}

namespace {

QString NormalizeLineBreaks(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    // Lone "\r" comes last; replaced earlier, it would turn each "\r\n" into two breaks.
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

constexpr QChar kQuote = QLatin1Char('"');

} // namespace

void MeasureTabbedText(const QString& text, int& rows, int& columns)
{
    const QString t = NormalizeLineBreaks(text);
    // "a\nb\n" has three fields and so 2 rows; "a\nb" measures as 1.
    rows = qMax(1, CountFields(t, QLatin1Char('\n'), kQuote) - 1);
    columns = CountFields(GetField(t, 0, QLatin1Char('\n'), kQuote), QLatin1Char('\t'), kQuote);
}

QString GetTabbedCell(const QString& text, int row, int column)
{
    const QString line = GetField(NormalizeLineBreaks(text), row, QLatin1Char('\n'), kQuote);
    return GetField(line, column, QLatin1Char('\t'), kQuote);
}

namespace {

// The fields of the text between separators outside quotes, as GetField
// and CountFields count them.
QList<QStringView> SplitOutsideQuotes(QStringView text, QChar separator)
{
    // The fields are views into the text, which must outlive them. Quotes stay in the fields, and
    // a quote left open hides every later separator.
    QList<QStringView> fields;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == kQuote) {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            fields.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    fields.append(text.mid(start));
    return fields;
}

} // namespace

QList<QStringList> SplitTabbedText(const QString& text)
{
    // Kept in a local because the line and cell views point into it until toString copies them.
    const QString t = NormalizeLineBreaks(text);
    QList<QStringList> table;
    const QList<QStringView> lines = SplitOutsideQuotes(t, QLatin1Char('\n'));
    table.reserve(lines.size());
    for (const QStringView line : lines) {
        QStringList cells;
        for (const QStringView cell : SplitOutsideQuotes(line, QLatin1Char('\t'))) {
            cells.append(cell.toString());
        }
        table.append(std::move(cells));
    }
    return table;
}

int PrinterUnitsPerQuarterMm(const QPaintDevice* device)
{
    if (!device || device->devType() != QInternal::Printer) {
        return 1;
    }
    const int widthMm = device->widthMM();
    if (widthMm <= 0) {
        return 1;
    }
    // A page 4800 pixels and 200 mm wide gives 4800 / 800 = 6; the division drops any fraction,
    // and a result of 0 becomes 1 below.
    const int units = device->width() / (4 * widthMm);
    return units > 0 ? units : 1;
}

QString TextBeforeWhitespace(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            return text.left(i);
        }
    }
    return text;
}
