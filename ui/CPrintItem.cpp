#include "ui/CPrintItem.h"

#include "platform/GbkText.h"

namespace {

// Reads an integer the way "%d" does: leading blanks, an optional sign and
// digits; false when no digit is found.
bool ScanInt(const QString& token, int& value)
{
    qsizetype i = 0;
    while (i < token.size() && token.at(i).isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < token.size() && (token.at(i) == QLatin1Char('-') || token.at(i) == QLatin1Char('+'))) {
        negative = token.at(i) == QLatin1Char('-');
        ++i;
    }
    const qsizetype start = i;
    qint64 n = 0;
    while (i < token.size() && token.at(i) >= QLatin1Char('0') && token.at(i) <= QLatin1Char('9')) {
        n = n * 10 + (token.at(i).unicode() - '0');
        if (n > 0xFFFFFFFFLL) {
            n = 0xFFFFFFFFLL;
        }
        ++i;
    }
    if (i == start) {
        return false;
    }
    value = int(negative ? -n : n);
    return true;
}

} // namespace

void CPrintItem::SetDefaults()
{
    *this = CPrintItem();
}

int CPrintItem::SplitText(QStringList& lines) const
{
    lines.clear();
    QString rest = PrintedText();
    int w = width;
    if (w <= 0) {
        w = GbkLength(rest);
    }
    if (w <= 1) {
        w = 2;
    }
    while (GbkLength(rest) > w) {
        QString line = GbkLeft(rest, w);
        if (line.isEmpty()) { // a character wider than the cut cannot be split
            line = rest.left(rest.at(0).isHighSurrogate() ? 2 : 1);
        }
        lines.append(line);
        rest.remove(0, line.size());
    }
    lines.append(rest);
    return int(lines.size());
}

void CPrintItem::ParseRow(int rowNumber, const QString& rowName, const QString& value)
{
    SetDefaults();
    number = rowNumber;
    name = rowName;
    text.clear();

    int* fields[] = {&x, &y, &height, &weight, &italic, nullptr};
    int combined = underline + 10 * width;
    QString rest = value;
    int read = 0;
    for (int k = 0; k < 6; ++k) {
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        if (blank < 0) {
            break; // an integer with no blank after it is not read
        }
        int n = 0;
        if (ScanInt(rest.left(blank), n)) {
            *(fields[k] ? fields[k] : &combined) = n;
        }
        rest = rest.mid(blank + 1);
        while (rest.startsWith(QLatin1Char(' '))) {
            rest.remove(0, 1);
        }
        ++read;
    }
    if (read == 6 && !rest.isEmpty()) {
        face = rest;
    }
    underline = combined % 10;
    width = combined / 10;
}

QString CPrintItem::FormatValue() const
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(x)
        .arg(y)
        .arg(height)
        .arg(weight)
        .arg(italic)
        .arg(underline + width * 10)
        .arg(face);
}
