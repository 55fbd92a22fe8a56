#include "core/NumberFormat.h"

#include "platform/GbkText.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// printf accepts any precision; beyond this a double has no further digits.
constexpr int kMaxPrecision = 340;
// Digits of the largest double, a sign, a point and the decimals.
constexpr int kBufSize = 320 + kMaxPrecision + 8;

constexpr double kRoundingBias = 1e-10;

// "%.*lf" without the C locale: the shortest correctly rounded fixed text.
int PrintFixed(char* buf, double value, int precision)
{
    const auto r = std::to_chars(buf, buf + kBufSize, value, std::chars_format::fixed, precision);
    return static_cast<int>(r.ptr - buf);
}

double ReadDouble(const char* first, const char* last)
{
    double d = 0.0;
    std::from_chars(first, last, d);
    return d;
}

// The first non-zero digit of a fixed text without sign; len when none.
int FirstNonZero(const char* digits, int len)
{
    int i = 0;
    while (i < len && (digits[i] < '1' || digits[i] > '9')) {
        ++i;
    }
    return i;
}

// Where PrintFixed put the point in a text without sign of that length: it
// writes exactly precision decimals, and no point for none.
int PointAt(int len, int precision)
{
    return precision > 0 ? len - precision - 1 : -1;
}

// Significant digits of a fixed text without sign; up to 15 of them survive
// the round trip through a double unchanged.
int SignificantDigits(int len, int first, int precision)
{
    if (first == len) {
        return 0;
    }
    return len - first - (PointAt(len, precision) > first ? 1 : 0);
}

QString Blanks(int n)
{
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

QString FormatCore(double value, int width, int leastDecimals, int mostDecimals, bool showZero, bool separators)
{
    char buf[kBufSize];
    if (!std::isfinite(value)) {
        return QString(qMax(1, std::abs(width)), QLatin1Char('*'));
    }
    if (showZero && std::fabs(value) < kZeroTolerance) {
        // "%.*lf" / "%*.*lf": a negative precision means six, a negative
        // width aligns left.
        const int precision = leastDecimals < 0 ? 6 : qMin(leastDecimals, kMaxPrecision);
        const int len = PrintFixed(buf, value, precision);
        QString text = QString::fromLatin1(buf, len);
        if (width > len) {
            text.prepend(Blanks(width - len));
        } else if (-width > len) {
            text.append(Blanks(-width - len));
        }
        return text;
    }

    width = std::abs(width);
    leastDecimals = qMin(qMax(leastDecimals, 0), kMaxPrecision);
    const int precision = qMin(qMax(leastDecimals, mostDecimals), kMaxPrecision);

    const double biased = value >= 0 ? value + kRoundingBias : value - kRoundingBias;
    const int printed = PrintFixed(buf, biased, precision);
    const char* digits = buf[0] == '-' ? buf + 1 : buf;
    int len = printed - static_cast<int>(digits - buf);
    const int first = FirstNonZero(digits, len);
    int sign = 0;
    if (SignificantDigits(len, first, precision) > 15) {
        // The rounded double may print differently from its decimal text.
        double rounded = ReadDouble(buf, buf + printed);
        rounded = ReadDouble(buf, buf + PrintFixed(buf, rounded, precision));
        len = PrintFixed(buf, std::fabs(rounded), precision);
        digits = buf;
        sign = Sign(rounded);
    } else if (precision <= 6) {
        // A non-zero digit at six decimals or fewer is beyond the zero
        // tolerance: the text alone tells the sign of its value.
        sign = first == len ? 0 : (digits == buf ? 1 : -1);
    } else {
        sign = Sign(ReadDouble(buf, buf + printed));
    }
    if (sign == 0) {
        return Blanks(width);
    }

    const int point = PointAt(len, precision);
    if (point >= 0) {
        int decimals = precision;
        while (decimals > leastDecimals && digits[len - 1] == '0') {
            --len;
            --decimals;
        }
        if (digits[len - 1] == '.') {
            --len;
        }
    }
    const int negative = sign < 0 ? 1 : 0;
    if (width > 0 && width < len + negative) {
        return QString(width, QLatin1Char('*'));
    }
    const int intDigits = point >= 0 ? qMin(point, len) : len;
    int seps = separators ? (intDigits - 1) / 3 : 0;
    if (width > 0 && width < len + negative + seps) {
        seps = 0;
    }
    const int total = len + negative + seps;
    const int pad = qMax(0, width - total);

    QString out(pad + total, Qt::Uninitialized);
    QChar* o = out.data();
    for (int i = 0; i < pad; ++i) {
        *o++ = QLatin1Char(' ');
    }
    if (negative) {
        *o++ = QLatin1Char('-');
    }
    for (int i = 0; i < len; ++i) {
        if (seps && i > 0 && i < intDigits && (intDigits - i) % 3 == 0) {
            *o++ = QLatin1Char(',');
        }
        *o++ = QLatin1Char(digits[i]);
    }
    return out;
}

const char16_t* const kCapitalDigits[] = {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"};

QString UnitOfPosition(int position)
{
    switch (position) {
    case -2:
        return QStringLiteral("分");
    case -1:
        return QStringLiteral("角");
    case 0:
        return QStringLiteral("元");
    default:
        break;
    }
    if (position < 0) {
        return QString();
    }
    switch (position % 4) {
    case 1:
        return QStringLiteral("拾");
    case 2:
        return QStringLiteral("佰");
    case 3:
        return QStringLiteral("仟");
    default:
        return position % 8 == 4 ? QStringLiteral("万") : QStringLiteral("亿");
    }
}

} // namespace

QString NumberToText(double value, int width, int leastDecimals, int mostDecimals, bool showZero)
{
    return FormatCore(value, width, leastDecimals, mostDecimals, showZero, true);
}

QString FormatNumber(double value, int width, int leastDecimals, int mostDecimals, bool showZero, const QString& prefix)
{
    QString text = FormatCore(value, width, leastDecimals, mostDecimals, showZero, true);
    if (prefix.isEmpty()) {
        return text;
    }
    qsizetype first = 0;
    qsizetype last = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (first < last && blank(text.at(first))) {
        ++first;
    }
    while (last > first && blank(text.at(last - 1))) {
        --last;
    }
    if (first == last) {
        return text;
    }
    return prefix + text.sliced(first, last - first);
}

QString FormatInteger(int value, int width, int leastDecimals, int mostDecimals, bool showZero, const QString& prefix)
{
    return FormatNumber(static_cast<double>(value), width, leastDecimals, mostDecimals, showZero, prefix);
}

QString FormatNumberPlain(double value)
{
    return FormatCore(value, 0, 0, 6, false, false);
}

bool IsAmountInRange(double value)
{
    return std::isfinite(value) && std::fabs(value) <= kLargestAmount;
}

QString AmountRangeMessage()
{
    return QStringLiteral("金额超出范围，其绝对值不能大于 ") + FormatNumber(kLargestAmount, 0, 2, 2)
        + QStringLiteral("！");
}

long long AmountToCents(double value)
{
    // The whole part and the fraction are exact as doubles; only the
    // fraction is scaled, so no rounding of the product reaches the cents.
    const double whole = std::trunc(value);
    return static_cast<long long>(whole) * 100 + std::llround((value - whole) * 100);
}

double RoundTo(double value, int decimals)
{
    if (decimals < 0 || !std::isfinite(value)) {
        return value;
    }
    const double biased = value >= 0 ? value + kRoundingBias : value - kRoundingBias;
    // The decimal text holds the integer nearest biased * 10^decimals over
    // 10^decimals, and reading it back gives the double nearest that
    // quotient, which dividing the two exact doubles gives as well. The
    // product p in doubles lies within |p| * 2^-52 of the exact one; where
    // that cannot reach a half, p's nearest integer is the text's.
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (decimals < int(std::size(kScale))) {
        const double scale = kScale[decimals];
        const double p = biased * scale;
        if (std::fabs(p) < 0x1p50) {
            const double n = std::round(p);
            const double margin = 0.5 - std::fabs(p - n); // both exact below 2^50
            if (margin > std::fabs(p) * 0x1p-52 + 0x1p-1000) {
                return n / scale;
            }
        }
    }
    char buf[kBufSize];
    const int len = PrintFixed(buf, biased, qMin(decimals, kMaxPrecision));
    return ReadDouble(buf, buf + len);
}

bool IsNumber(QStringView text, int mostIntegerDigits, int mostDecimals)
{
    const qsizetype n = text.size();
    qsizetype i = (n > 0 && text[0] == u'-') ? 1 : 0;
    qsizetype dot = -1;
    for (qsizetype k = i; k < n; ++k) {
        const char16_t c = text[k].unicode();
        if (c == u'.') {
            if (dot >= 0 || mostDecimals == 0) {
                return false;
            }
            dot = k;
        } else if (c < u'0' || c > u'9') {
            return false;
        }
    }
    const qsizetype intEnd = dot >= 0 ? dot : n;
    if (mostIntegerDigits > 0) {
        while (i < intEnd && text[i] == u'0') {
            ++i;
        }
        if (intEnd - i > mostIntegerDigits) {
            return false;
        }
    }
    if (mostDecimals > 0 && dot >= 0) {
        qsizetype end = n;
        while (end > dot + 1 && text[end - 1] == u'0') {
            --end;
        }
        if (end - dot - 1 > mostDecimals) {
            return false;
        }
    }
    return true;
}

double TextToDouble(QStringView text)
{
    const qsizetype n = text.size();
    char small[128];
    std::string large;
    char* buf = small;
    if (n > qsizetype(sizeof small)) {
        large.resize(size_t(n));
        buf = large.data();
    }
    const char16_t* in = text.utf16();
    char16_t all = 0;
    for (qsizetype i = 0; i < n; ++i) {
        all |= in[i];
        buf[i] = static_cast<char>(in[i]);
    }
    if (all >= 0x80) {
        return 0.0; // no character beyond ASCII is part of a number
    }
    // What IsNumber accepts is what the fixed format reads whole, but for
    // "inf" and "nan", which are no numbers here.
    double d = 0.0;
    const auto r = std::from_chars(buf, buf + n, d, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != buf + n || !std::isfinite(d)) {
        return 0.0;
    }
    return d;
}

int Sign(double value)
{
    if (value > kZeroTolerance) {
        return 1;
    }
    return value >= -kZeroTolerance ? 0 : -1;
}

int SignOfInt(int value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

int AbsInt(int value)
{
    if (value == INT_MIN) {
        return INT_MAX;
    }
    return value < 0 ? -value : value;
}

int MinInt(int a, int b)
{
    return a < b ? a : b;
}

int MaxInt(int a, int b)
{
    return a > b ? a : b;
}

QString DigitWithUnit(short digit, short position)
{
    if (digit < 0 || digit > 9) {
        return QString();
    }
    return QString::fromUtf16(kCapitalDigits[digit]) + UnitOfPosition(position);
}

QString AmountInWords(double amount)
{
    if (!std::isfinite(amount)) {
        return QString();
    }
    const double a = std::fabs(amount);
    if (a < 0.005) {
        return QStringLiteral("零元整");
    }
    char buf[kBufSize];
    const int len = PrintFixed(buf, a, 2);
    std::string digits(buf, len);
    digits.erase(digits.size() - 3, 1);  // the point

    QString words;
    const int count = static_cast<int>(digits.size());
    bool afterZero = false;
    for (int k = 0; k < count; ++k) {
        const int d = digits[k] - '0';
        const int position = count - 3 - k;
        if (d == 0) {
            if (k > 0 && position >= 0 && position % 4 == 0) {
                words += UnitOfPosition(position);
            }
            afterZero = true;
            continue;
        }
        if (afterZero && !words.isEmpty()) {
            words += QStringLiteral("零");
        }
        words += DigitWithUnit(static_cast<short>(d), static_cast<short>(position));
        afterZero = false;
    }
    words.replace(QStringLiteral("亿万"), QStringLiteral("亿"));
    if (digits.back() == '0') {
        words += QStringLiteral("整");
    }
    // Any amount that reaches here shows at least one fen, so its sign shows too.
    return amount < 0 ? QStringLiteral("负") + words : words;
}

QString ChineseNumerals(int value)
{
    static const char16_t numerals[] = u"○一二三四五六七八九";
    QString text = QString::number(value);
    for (QChar& c : text) {
        if (c.isDigit()) {
            c = QChar(numerals[c.unicode() - u'0']);
        }
    }
    return text;
}

bool ZeroPadNumber(int n, QString& text, int width, bool allowZero)
{
    if (n == 0 && !allowZero) {
        text.clear();
        return false;
    }
    const QString digits = QString::number(std::llabs(static_cast<long long>(n)));
    if (digits.size() > width) {
        text = width > 0 ? digits.right(width) : QString();
        return false;
    }
    text = QString(width - digits.size(), QLatin1Char('0')) + digits;
    return n >= 0;
}

bool ScanInt(QStringView text, long long& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= n || text[i] < u'0' || text[i] > u'9') {
        return false;
    }
    unsigned long long v = 0;
    const unsigned long long limit = negative ? 1ull + LLONG_MAX : static_cast<unsigned long long>(LLONG_MAX);
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const unsigned d = text[i].unicode() - u'0';
        v = (v > (limit - d) / 10) ? limit : v * 10 + d;
    }
    value = negative ? static_cast<long long>(0ull - v) : static_cast<long long>(v);
    return true;
}

bool ZeroPadText(QString& text, int width, bool allowZero)
{
    long long v = 0;
    if (!ScanInt(text, v)) {
        v = 0;
    }
    return ZeroPadNumber(static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)), text, width, allowZero);
}

QString ZeroString(int n, int width)
{
    QString text;
    ZeroPadNumber(n, text, width, true);
    return text;
}

bool IsAllDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

bool IsValidSeparatedNumber(QStringView text, int mostSeparators, QChar separator)
{
    const qsizetype n = text.size();
    if (n == 0) {
        return true;
    }
    if (text[0] == separator || text[n - 1] == separator) {
        return false;
    }
    int count = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == separator) {
            const QChar next = text[i + 1];  // exists: the text does not end in one
            if (next == separator || next == u'0') {
                return false;
            }
            ++count;
        } else if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return mostSeparators < 0 || count <= mostSeparators;
}

bool StepTrailingNumber(QString& text, bool up)
{
    qsizetype start = text.size();
    while (start > 0 && text.at(start - 1) >= u'0' && text.at(start - 1) <= u'9') {
        --start;
    }
    if (start == text.size()) {
        return false;
    }
    QString run = text.mid(start);
    qsizetype i = run.size() - 1;
    for (;;) {
        const char16_t c = run.at(i).unicode();
        if (up ? c != u'9' : c != u'0') {
            run[i] = QChar(up ? c + 1 : c - 1);
            break;
        }
        run[i] = QLatin1Char(up ? '0' : '9');
        if (i == 0) {
            return false;
        }
        --i;
    }
    text.replace(start, run.size(), run);
    return true;
}

int ColumnLettersToIndex(QStringView letters)
{
    // Letters are counted byte by byte as the stored references were
    // written; plain ASCII letters are their own bytes, so only other text
    // is encoded first (formulas name columns thousands of times).
    const auto index = [](auto bytes) {
        long long n = 0;
        for (const auto ch : bytes) {
            const unsigned b = static_cast<unsigned char>(ch);
            const int v = b < 'A' ? 0 : static_cast<int>(b - 'A') % 26;
            n = n * 26 + v + 1;
            if (n > INT_MAX) {
                return static_cast<long long>(INT_MAX) + 1;
            }
        }
        return n;
    };
    bool ascii = true;
    for (const QChar c : letters) {
        ascii = ascii && c.unicode() < 0x80;
    }
    long long n = 0;
    if (ascii) {
        QVarLengthArray<char, 16> bytes;
        for (const QChar c : letters) {
            bytes.append(static_cast<char>(c.unicode()));
        }
        n = index(bytes);
    } else {
        n = index(ToGbk(letters.toString()));
    }
    return n > INT_MAX ? INT_MAX : static_cast<int>(n - 1);
}

namespace {
QString LettersOf(long long n)
{
    QString letters;
    long long x = n + 1;
    while (x > 0) {
        --x;
        letters.prepend(QLatin1Char(static_cast<char>('A' + x % 26)));
        x /= 26;
    }
    return letters;
}
} // namespace

QString ColumnIndexToLetters(int n)
{
    return n < 0 ? QString() : LettersOf(n);
}

QString ColumnNumberToLetters(int n)
{
    return LettersOf(std::llabs(static_cast<long long>(n)));
}

QString ExcelNumberFormat(int decimals)
{
    // A spreadsheet keeps at most 30 decimals in a format; a count from a
    // damaged file must not size the text.
    constexpr int kMostSpreadsheetDecimals = 30;
    QString format = QStringLiteral("#,##0");
    if (decimals > 0) {
        format += QLatin1Char('.') + QString(qMin(decimals, kMostSpreadsheetDecimals), QLatin1Char('0'));
    }
    return format;
}
