/*
 * Reads cell references and number texts and gives access to a sheet's cells and its workbook's
 * state. References become 0-based ranges with both ends included, the form ForEachExcelCell
 * walks. A sheet holds its workbook weakly, so each use locks it first and copes with a workbook
 * that is gone. The parsers write their output only on success.
 */
#include "core/ExcelModel.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// Parses "A1" or "$A$1" into a 0-based row and column.
bool ParseCell(QStringView ref, int* row, int* column)
{
    qsizetype i = 0;
    const qsizetype n = ref.size();
    if (i < n && ref[i] == QLatin1Char('$')) {
        ++i;
    }
    qint64 col = 0;
    const qsizetype lettersFrom = i;
    while (i < n && ref[i].toUpper() >= QLatin1Char('A') && ref[i].toUpper() <= QLatin1Char('Z')) {
        // Letters count in base 26 without a zero: "AB" is 1 * 26 + 2 = 28, stored as column 27.
        // The limit is tested at each letter, so a long run cannot overflow.
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > kXlsxMaxColumns) {
            return false;
        }
        ++i;
    }
    if (i == lettersFrom) {
        return false;
    }
    if (i < n && ref[i] == QLatin1Char('$')) {
        ++i;
    }
    qint64 r = 0;
    const qsizetype digitsFrom = i;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value; hence the ASCII test.
    while (i < n && ref[i].isDigit() && ref[i].unicode() < 0x80) {
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > kXlsxMaxRows) {
            return false;
        }
        ++i;
    }
    if (i == digitsFrom || i != n || r < 1) {
        return false;
    }
    *row = int(r - 1);
    *column = int(col - 1);
    return true;
}

} // namespace

bool ParseExcelReference(const QString& ref, XlsxRange* range)
{
    const QString text = ref.trimmed();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QStringView first = colon < 0 ? QStringView(text) : QStringView(text).left(colon);
    const QStringView last = colon < 0 ? QStringView(text) : QStringView(text).mid(colon + 1);
    // Without a colon both views cover the whole text, giving a one-cell range. Corners may come
    // in any order: "B3:A1" gives rows 0 to 2 and columns 0 to 1.
    int r1, c1, r2, c2;
    if (!ParseCell(first, &r1, &c1) || !ParseCell(last, &r2, &c2)) {
        return false;
    }
    *range = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    return true;
}

void RecordExcelError(ExcelSheetState& sheet, const QString& what)
{
    // Keeps the first error; later ones, often its consequences, do not replace it.
    if (const auto book = sheet.book.lock(); book && book->error.isEmpty()) {
        book->error = what;
    }
}

bool ExcelSheetIsOpen(const ExcelSheetState& sheet)
{
    const auto book = sheet.book.lock();
    return book && book->open;
}

void ForEachExcelCell(ExcelSheetState& sheet, const XlsxRange& range, const std::function<void(XlsxCell&)>& fn)
{
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            fn(sheet.data.cells[{r, c}]);
        }
    }
}

bool ParseExcelNumberText(QStringView text, double* value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    while (i < n && text[i].isSpace()) {
        ++i;
    }
    const qsizetype start = i;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        ++i;
    }
    qsizetype digits = 0;
    while (isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (isDigit(i)) {
            ++i;
            ++digits;
        }
    }
    // Accepts "5." and ".5" but not a lone sign or point.
    if (digits == 0) {
        return false;
    }
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype k = i + 1;
        if (k < n && (text[k] == u'-' || text[k] == u'+')) {
            ++k;
        }
        if (!isDigit(k)) {
            return false;
        }
        while (isDigit(k)) {
            ++k;
        }
        i = k;
    }
    const qsizetype end = i;
    while (i < n && text[i].isSpace()) {
        ++i;
    }
    if (i != n) {
        return false;
    }
    // What passed the checks above is ASCII.
    char buffer[128];
    qsizetype k = start;
    if (text[k] == u'+') {
        ++k; // from_chars takes no plus sign
    }
    // A number too long for the buffer is converted by Qt instead, with the same demand for a
    // finite result.
    if (end - k >= qsizetype(sizeof buffer)) {
        bool ok = false;
        const double v = text.mid(start, end - start).toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            return false;
        }
        *value = v;
        return true;
    }
    qsizetype len = 0;
    for (; k < end; ++k) {
        buffer[len++] = char(text[k].unicode());
    }
    double v = 0;
    const auto [ptr, ec] = std::from_chars(buffer, buffer + len, v);
    // The form was checked above, so this mainly catches values out of range, such as "1e999".
    if (ec != std::errc() || ptr != buffer + len || !std::isfinite(v)) {
        return false;
    }
    *value = v;
    return true;
}
