/*
 * Converts between digit texts and year, month and day numbers, counts the days between dates and
 * words the captions of periods. Fields are cut at fixed GBK byte positions, so lengths are
 * measured in bytes, not characters. DaysBetween and compact captions first complete both ends to
 * eight digits through CompleteDateRange. CheckDateText tests year, month and day against their
 * ranges; SplitDateText and DaysFromTo take what they are given.
 */
#include "core/DateText.h"

#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "core/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/GbkText.h"

#include <ctime>
#include <string>

namespace {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysOfYear(int year)
{
    return IsLeapYear(year) ? 366 : 365;
}

// A fixed-width number field of a date text, read as "%Nd" reads it.
int FieldValue(const QString& text, int startByte, int bytes)
{
    long long v = 0;
    if (!ScanInt(GbkMid(text, startByte, bytes), v)) {
        return 0;
    }
    return static_cast<int>(v);
}

struct Ymd {
    int y, m, d;
};

Ymd ReadYmd(const QString& text)
{
    return {FieldValue(text, 0, 4), FieldValue(text, 4, 2), FieldValue(text, 6, 2)};
}

} // namespace

QString NowText(const QString& format)
{
    return TimeText(ClockNow(), format);
}

QString TimeText(const QDateTime& at, const QString& format)
{
    // Goes through the epoch second, so the fields are in the system's local time whatever zone
    // the QDateTime carries.
    const std::time_t seconds = at.toSecsSinceEpoch();
    std::tm local {};
    localtime_r(&seconds, &local);
    const QByteArray fmt = format.toUtf8();
    // strftime returns 0 both for an empty result and for a buffer too small; an empty format must
    // leave here, or the loop would take it for the latter.
    if (fmt.isEmpty()) {
        return QString();
    }
    std::string buffer(64 + 4 * static_cast<size_t>(fmt.size()), '\0');
    // A 0 doubles the buffer: a six-byte format starts with 88 bytes and has 11264 at the eighth
    // and last try.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const size_t len = std::strftime(buffer.data(), buffer.size(), fmt.constData(), &local);
        if (len > 0) {
            return QString::fromUtf8(buffer.data(), static_cast<qsizetype>(len));
        }
        buffer.resize(buffer.size() * 2);
    }
    return QString();
}

QString YearDateToday(int year)
{
    const QDate today = ClockNow().date();
    if (year <= 0) {
        return DateToYmd(today);
    }
    // 29 February in a year without one is its last day of February.
    const int day = qMin(today.day(), DaysInMonth(year, today.month()));
    return DateToYmd(QDate(year, today.month(), day));
}

QString YearDateProposed(const QString& kept, int year)
{
    // Compares text only: eight characters beginning with the year's digits, month and day
    // untested. For year 0 the four characters cannot equal "0", so today results.
    return kept.size() == 8 && kept.left(4) == QString::number(year) ? kept : YearDateToday(year);
}

QString DateToYmd(const QDateTime& value)
{
    return DateToYmd(value.date());
}

QString DateToYmd(const QDate& value)
{
    return FormatString("%04d%02d%02d", value.year(), value.month(), value.day());
}

void SplitDateText(const QString& text, int& year, int& month, int& day)
{
    const Ymd ymd = ReadYmd(text);
    year = ymd.y;
    month = ymd.m;
    day = ymd.d;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return -1;
    }
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Walks to 1 January of the next year, then by whole years, then by months within the last year.
// From 2015-12-30 to 2016-03-01: 1 day to the month's end, 1 over New Year, 31 + 29 for January
// and February, 62 in all.
int DaysFromTo(int y1, int m1, int d1, int y2, int m2, int d2)
{
    int days = 0;
    if (y1 != y2 && !(m1 == 1 && d1 == 1)) {
        days += DaysInMonth(y1, m1) - d1;
        for (int m = m1 + 1; m <= 12; ++m) {
            days += DaysInMonth(y1, m);
        }
        days += 1;
        ++y1;
        m1 = 1;
        d1 = 1;
    }
    for (; y1 < y2; ++y1) {
        days += DaysOfYear(y1);
    }
    if (m2 >= m1) {
        for (int m = m1; m < m2; ++m) {
            days += DaysInMonth(y2, m);
        }
        days += d2 - d1;
    } else {
        // Reached when both dates lie in one year and the first has the later month; the count is
        // then negative: 10 March to 5 February 2015 gives -28 - 5 = -33.
        for (int m = m2; m < m1; ++m) {
            days -= DaysInMonth(y2, m);
        }
        days -= d1 - d2;
    }
    return days;
}

bool CompleteDateRange(QString& from, QString& to)
{
    // Each test sees the result of the one before, so a to of "2016" becomes "201612", then
    // "20161231". Other lengths stay as they are and give FALSE, though the other end may have
    // been completed.
    if (GbkLength(from) == 4) {
        from += QStringLiteral("01");
    }
    if (GbkLength(from) == 6) {
        from += QStringLiteral("01");
    }
    if (GbkLength(to) == 4) {
        to += QStringLiteral("12");
    }
    if (GbkLength(to) == 6) {
        const int days = DaysInMonth(TextToInt(GbkLeft(to, 4)), TextToInt(GbkMid(to, 4, 2)));
        to += ZeroString(days, 2);
    }
    return GbkLength(from) == 8 && GbkLength(to) == 8;
}

int DaysBetween(const QString& fromText, const QString& toText, bool thirtyDay)
{
    QString from = fromText;
    QString to = toText;
    if (!CompleteDateRange(from, to)) {
        return -1;
    }
    if (from == to) {
        return 0;
    }
    // Digit texts of equal length sort as dates. The swapped call gets both ends complete, so
    // nothing is filled in again with the roles reversed.
    if (from > to) {
        return -DaysBetween(to, from, thirtyDay);
    }
    const Ymd a = ReadYmd(from);
    const Ymd b = ReadYmd(to);
    if (!thirtyDay) {
        return DaysFromTo(a.y, a.m, a.d, b.y, b.m, b.d);
    }
    // The anniversary of the from day in the to month, or in the month
    // before when the to day is earlier.
    Ymd anniversary {b.y, b.m, a.d};
    // 20160131 to 20160301: the 1st is before the 31st, so the anniversary falls in February,
    // capped to the 29th; one month and one day give 31.
    if (b.d < a.d) {
        if (--anniversary.m == 0) {
            anniversary.m = 12;
            --anniversary.y;
        }
        anniversary.d = qMin(a.d, DaysInMonth(anniversary.y, anniversary.m));
    }
    const int months = (anniversary.y - a.y) * 12 + anniversary.m - a.m;
    return months * 30 + DaysFromTo(anniversary.y, anniversary.m, anniversary.d, b.y, b.m, b.d);
}

int CheckDateText(QString& text)
{
    if (GbkLength(text) < 8) {
        return -1;
    }
    const QStringView blanks = u" \t\r\n";
    // Blanks are trimmed field by field, so "2016 1 5" becomes 20160105; the day field takes
    // everything from the seventh byte on.
    const int year = TextToInt(TrimChars(GbkLeft(text, 4), blanks));
    const int month = TextToInt(TrimChars(GbkMid(text, 4, 2), blanks));
    const int day = TextToInt(TrimChars(GbkMid(text, 6), blanks));
    if (year < 1900) {
        return -2;
    }
    // Must come before the day test: DaysInMonth gives -1 for a bad month, and the day would then
    // be refused with -4 instead.
    if (month < 1 || month > 12) {
        return -3;
    }
    if (day < 1 || day > DaysInMonth(year, month)) {
        return -4;
    }
    text = QString::number(static_cast<long long>(year) * 10000 + month * 100 + day);
    return 0;
}

QString DateToChineseText(const QString& text, const QString& separator)
{
    if (text.isEmpty()) {
        return QString();
    }
    const bool units = separator.isEmpty();
    const int bytes = GbkLength(text);
    QString result = GbkLeft(text, 4) + (units ? QStringLiteral("年") : separator);
    if (bytes > 4) {
        result += GbkMid(text, 4, 2) + (units ? QStringLiteral("月") : separator);
    }
    if (bytes > 6) {
        result += GbkMid(text, 6, 2);
        if (units) {
            result += QStringLiteral("日");
        }
    }
    // The separator was added after year and month whether or not more follows: "201612" with "-"
    // stands at "2016-12-" here.
    if (!units && result.endsWith(separator)) {
        result.chop(separator.size());
    }
    return result;
}

QString PeriodCaption(const QString& fromText, const QString& toText, const QString& separator, bool compact)
{
    QString from = fromText;
    QString to = toText.isEmpty() ? fromText : toText;
    auto validLength = [](const QString& t) {
        const int n = GbkLength(t);
        return n == 4 || n == 6 || n == 8;
    };
    if (!validLength(from) || !validLength(to)) {
        return QString();
    }
    if (!compact) {
        if (from == to) {
            return DateToChineseText(from, separator);
        }
        return DateToChineseText(from, separator) + QStringLiteral("～") + DateToChineseText(to, separator);
    }

    // The result needs no check, as both lengths were tested above. Two ends of "201602" become
    // 20160201 and 20160229, which the branches below recognise as one whole month.
    CompleteDateRange(from, to);
    const QString y1 = GbkLeft(from, 4), m1 = GbkMid(from, 4, 2), d1 = GbkMid(from, 6, 2);
    const QString y2 = GbkLeft(to, 4), m2 = GbkMid(to, 4, 2), d2 = GbkMid(to, 6, 2);
    const bool units = separator.isEmpty();
    const QString& s = separator;
    const QString tilde = QStringLiteral("～");

    if (from == to) {
        return units ? FormatString("%s年%s月%s日", y1, m1, d1) : y1 + s + m1 + s + d1;
    }
    const bool wholeMonths =
        TextToInt(d1) == 1 && TextToInt(d2) == DaysInMonth(TextToInt(y2), TextToInt(m2));
    const bool sameYear = y1 == y2;
    const bool sameMonth = sameYear && m1 == m2;
    if (wholeMonths) {
        const bool wholeYears = TextToInt(m1) == 1 && TextToInt(m2) == 12;
        if (sameMonth) {
            return units ? FormatString("%s年%s月", y1, m1) : y1 + s + m1;
        }
        if (sameYear) {
            if (wholeYears) {
                return units ? FormatString("%s年", y1) : y1;
            }
            return units ? FormatString("%s年%s月～%s月", y1, m1, m2) : y1 + s + m1 + tilde + m2;
        }
        if (wholeYears) {
            return units ? FormatString("%s年～%s年", y1, y2) : y1 + tilde + y2;
        }
        return units ? FormatString("%s年%s月～%s年%s月", y1, m1, y2, m2) : y1 + s + m1 + tilde + y2 + s + m2;
    }
    if (!sameYear) {
        return units ? FormatString("%s年%s月%s日～%s年%s月%s日", y1, m1, d1, y2, m2, d2)
                     : y1 + s + m1 + s + d1 + tilde + y2 + s + m2 + s + d2;
    }
    if (!sameMonth) {
        return units ? FormatString("%s年%s月%s日～%s月%s日", y1, m1, d1, m2, d2)
                     : y1 + s + m1 + s + d1 + tilde + m2 + s + d2;
    }
    return units ? FormatString("%s年%s月%s日～%s日", y1, m1, d1, d2) : y1 + s + m1 + s + d1 + tilde + d2;
}
