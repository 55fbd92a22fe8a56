/*
 * Translates a layout item to and from its parameter row and cuts its text into print lines. Parse
 * and Format move the row's fields, while ParseRow and FormatValue handle the value string, in
 * which underline and wrap width share one number. The load and save methods put these together
 * with ParamRec's database access.
 */
#include "ui/CPrintItem.h"

#include "core/NumberFormat.h"
#include "core/ParamRec.h"
#include "platform/GbkText.h"

#include <climits>

namespace {

// "%d" of a token into an int; false when it holds no number.
bool ScanIntField(const QString& token, int& value)
{
    long long v = 0;
    // On failure value is left alone, which lets ParseRow keep a default.
    if (!ScanInt(token, v)) {
        return false;
    }
    value = int(std::clamp<long long>(v, INT_MIN, INT_MAX));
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
    // Without a wrap width the whole length is the limit, so the loop does not run. The minimum of
    // 2 leaves room for a double-byte character.
    if (w <= 0) {
        w = GbkLength(rest);
    }
    if (w <= 1) {
        w = 2;
    }
    // A 10-byte ASCII text at width 4 gives lines of 4, 4 and 2 bytes. The remainder is appended
    // even when empty, so an empty text still gives one line.
    while (GbkLength(rest) > w) {
        QString line = GbkLeft(rest, w);
        if (line.isEmpty()) { // a character wider than the cut cannot be split
            // Taking one whole character, a surrogate pair included, shortens the rest each time,
            // so the loop ends.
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

    // The null entry stands for the sixth number, which goes to combined and is split after the
    // loop.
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
        if (ScanIntField(rest.left(blank), n)) {
            *(fields[k] ? fields[k] : &combined) = n;
        }
        rest = rest.mid(blank + 1);
        while (rest.startsWith(QLatin1Char(' '))) {
            rest.remove(0, 1);
        }
        // Counts tokens passed, numeric or not; a token that is no number keeps its default but
        // does not shift the later fields.
        ++read;
    }
    // The face is all that follows the sixth number, so it may contain blanks itself.
    if (read == 6 && !rest.isEmpty()) {
        face = rest;
    }
    // 121 gives underline 1 and width 12.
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

void CPrintItem::Parse(const ParamRec& row)
{
    ParseRow(row.CsN, row.CsNa, row.CsVal);
}

void CPrintItem::Format(ParamRec& row) const
{
    row.CsN = number;
    row.CsNa = name;
    row.CsVal = FormatValue();
}

int CPrintItem::LoadItem(int layoutCode, int itemNumber, CDaoDatabase* db)
{
    ParamRec reader;
    ParamRec row;
    const int found = reader.Load(layoutCode, itemNumber, row, db);
    if (found == 1) {
        Parse(row);
    }
    return found;
}

void CPrintItem::SaveItem(int layoutCode, CDaoDatabase* db) const
{
    ParamRec row;
    Format(row);
    row.Cs = layoutCode;
    ParamRec().Insert(row, db);
}

int CPrintItem::LoadAll(int layoutCode, CPrintItemArray& items, CDaoDatabase* db)
{
    QList<ParamRec> rows;
    ParamRec().LoadList(layoutCode, rows, db);
    for (const ParamRec& row : rows) {
        // Skips row 0, which holds the paper size. The array is not cleared first, so the returned
        // size includes items it already had.
        if (row.CsN > 0) {
            CPrintItem item;
            item.Parse(row);
            items.Add(item);
        }
    }
    return int(items.size());
}
