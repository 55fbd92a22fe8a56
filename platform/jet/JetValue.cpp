/*
 * Converts values between text, numbers, dates and the form a column stores. CoerceToColumn is the
 * centre: it picks a rule by column type, reads numbers through ValueNumber and ParseNumericText
 * and dates through ParseDateText, and throws CDaoException when a value does not fit. The parsing
 * functions report failure by returning false and then leave the output alone. StoredTextLength
 * applies the same text rules directly to raw bytes, and the UTF-8 helpers walk text by character.
 */
#include "platform/jet/JetValue.h"

#include "platform/GbkText.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/DaoTypes.h"

#include <QDate>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

// A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double v)
{
    return std::nearbyint(v); // the default rounding mode rounds halves to even
}

QByteArray NumberText(qint64 v)
{
    return QByteArray::number(v);
}

// Whole numbers below 1e15 in size are written as plain digits, everything else with up to 15
// significant digits. That hides binary noise: 0.1 + 0.2 comes out as 0.3, and 1e15 as 1E+15.
QByteArray NumberText(double v)
{
    if (!std::isfinite(v)) {
        // NaN is the one value that differs from itself. The infinities become numbers too large
        // for a double, so reading the text back overflows to infinity again.
        return v != v ? QByteArrayLiteral("NaN") : (v > 0 ? QByteArrayLiteral("1E+309") : QByteArrayLiteral("-1E+309"));
    }
    if (v == std::trunc(v) && std::fabs(v) < 1e15) {
        // Negative zero also equals 0 and is caught here; the format below would print it as "-0".
        if (v == 0) {
            return QByteArrayLiteral("0");
        }
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return QByteArray(buf);
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return QByteArray(buf);
}

// Text and blob bytes pass through unchanged, and Null gives an empty array, which cannot be told
// from an empty text.
QByteArray ValueText(const JetValue& v)
{
    switch (v.kind) {
    case JetValue::Int:
        return NumberText(v.i);
    case JetValue::Real:
        return NumberText(v.d);
    case JetValue::Text:
    case JetValue::Blob:
        return v.bytes;
    case JetValue::Null:
        break;
    }
    return {};
}

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Takes the digits without their &H or &O prefix. Empty input, a foreign digit or a value above 32
// bits gives false.
bool ParseRadix(std::string_view digits, int radix, double& out)
{
    if (digits.empty()) {
        return false;
    }
    qint64 value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (radix == 16 && c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (radix == 16 && c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            return false;
        }
        // The digits 8 and 9 pass the first test for octal too and are refused here.
        if (d >= radix) {
            return false;
        }
        value = value * radix + d;
        // Checked after every digit, so the 64-bit sum cannot overflow however long the input is.
        if (value > 0xFFFFFFFFLL) {
            return false;
        }
    }
    // &H / &O literals of up to 16 bits are Integers, longer ones Longs (both signed).
    if (digits.size() <= (radix == 16 ? 4u : 6u) && value <= 0xFFFF) {
        // The number of digits decides as well as the value: &HFFFF gives -1, but &H0FFFF has five
        // digits and stays 65535.
        value = qint16(quint16(value));
    } else {
        value = qint32(quint32(value));
    }
    out = double(value);
    return true;
}

// Appends the digits and first decimal point from s[i] on to clean and
// moves i past them; returns how many digits there were.
int TakeMantissa(std::string_view s, size_t& i, std::string& clean)
{
    bool point = false;
    int digits = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            clean += c;
            ++digits;
        } else if (c == '.' && !point) {
            // A second point ends the mantissa, so "1.2.3" stops before ".3". A lone point yields
            // no digits, which both callers take as no number.
            clean += c;
            point = true;
        } else {
            break;
        }
        ++i;
    }
    return digits;
}

} // namespace

// Strict reading: apart from blanks at either end, the whole text must be one number. VbaVal is
// the lenient counterpart that takes what it can from the front.
bool ParseNumericText(std::string_view text, double& out)
{
    size_t b = 0;
    size_t e = text.size();
    while (b < e && IsBlank(text[b])) {
        ++b;
    }
    while (e > b && IsBlank(text[e - 1])) {
        --e;
    }
    std::string_view t = text.substr(b, e - b);
    if (t.empty()) {
        return false;
    }
    if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h')) {
        return ParseRadix(t.substr(2), 16, out);
    }
    if (t.size() >= 2 && t[0] == '&' && (t[1] == 'O' || t[1] == 'o')) {
        return ParseRadix(t.substr(2), 8, out);
    }
    std::string clean;
    size_t i = 0;
    if (t[i] == '+' || t[i] == '-') {
        clean += t[i];
        ++i;
        // Blanks between sign and digits are dropped, so "- 5" reads as -5.
        while (i < t.size() && IsBlank(t[i])) {
            ++i;
        }
    }
    if (TakeMantissa(t, i, clean) == 0) {
        return false;
    }
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        // D marks an exponent just as E does, but strtod does not know it, so it is rewritten:
        // "1D3" becomes "1E3", which is 1000.
        clean += 'E';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            clean += t[i];
            ++i;
        }
        int expDigits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            clean += t[i];
            ++i;
            ++expDigits;
        }
        // An exponent mark without digits spoils the number here, while VbaVal ignores the mark
        // and keeps the mantissa.
        if (expDigits == 0) {
            return false;
        }
    }
    if (i != t.size()) {
        return false;
    }
    // Only signs, digits, a point and an exponent reach strtod, so words it would accept, such as
    // "inf" or "nan", have been refused already. A value like 1E400 still overflows to infinity
    // and returns true.
    out = std::strtod(clean.c_str(), nullptr);
    return true;
}

// Reads the longest number at the start and ignores the rest. Blanks and line breaks are removed
// everywhere first, so " 1 2 3abc" gives 123. Text that starts with no number gives 0.
double VbaVal(std::string_view text)
{
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            s += c;
        }
    }
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const bool hex = s[1] == 'H' || s[1] == 'h';
        size_t j = 2;
        while (j < s.size() && (hex ? std::isxdigit((unsigned char)s[j]) : (s[j] >= '0' && s[j] <= '7'))) {
            ++j;
        }
        double out = 0;
        // ParseRadix still fails when no digit follows the prefix or the value exceeds 32 bits;
        // both give 0.
        return ParseRadix(std::string_view(s).substr(2, j - 2), hex ? 16 : 8, out) ? out : 0.0;
    }
    std::string clean;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        clean += s[i++];
    }
    if (TakeMantissa(s, i, clean) == 0) {
        return 0.0;
    }
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        // The exponent is collected apart and joined only if it has digits, so "2E+" reads as 2.
        std::string exp = "E";
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            exp += s[j++];
        }
        const size_t start = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            exp += s[j++];
        }
        if (j > start) {
            clean += exp;
        }
    }
    return std::strtod(clean.c_str(), nullptr);
}

// Null and blobs are no numbers. Text counts only if ParseNumericText accepts all of it.
bool ValueNumber(const JetValue& v, double& out)
{
    switch (v.kind) {
    case JetValue::Int:
        out = double(v.i);
        return true;
    case JetValue::Real:
        out = v.d;
        return true;
    case JetValue::Text:
        return ParseNumericText(std::string_view(v.bytes.constData(), size_t(v.bytes.size())), out);
    default:
        return false;
    }
}

namespace {

QByteArray TrimTrailingBlanks(QByteArray text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == ' ') {
        --n;
    }
    text.truncate(n);
    return text;
}

// Tells two failures apart: 3464 for a value that is no number and 3349 for a number outside the
// range.
JetValue IntegerInRange(const JetValue& v, double lo, double hi)
{
    if (v.kind == JetValue::Int) {
        if (double(v.i) < lo || double(v.i) > hi) {
            throw CDaoException(3349);
        }
        return v;
    }
    double x = 0;
    if (!ValueNumber(v, x)) {
        throw CDaoException(3464);
    }
    // Rounding comes before the range check, so for a byte 254.5 becomes 254 and is accepted,
    // while 255.5 becomes 256 and is refused.
    x = RoundHalfEven(x);
    // Written as a negation so that NaN, for which both comparisons are false, is refused too. The
    // cast below depends on a value within range.
    if (!(x >= lo && x <= hi)) {
        throw CDaoException(3349);
    }
    return JetValue::MakeInt(qint64(x));
}

double RealOf(const JetValue& v)
{
    double x = 0;
    if (!ValueNumber(v, x)) {
        throw CDaoException(3464);
    }
    return x;
}

} // namespace

// Null passes for any type, so whether the column allows it is not decided here. The result has
// the kind the column stores, or an exception says why the value does not fit.
JetValue CoerceToColumn(const JetValue& v, int daoType, int size)
{
    if (v.IsNull()) {
        return v;
    }
    switch (daoType) {
    case dbText: {
        // Trailing blanks are cut before measuring, so they neither count against the size nor get
        // stored.
        JetValue out = JetValue::MakeText(TrimTrailingBlanks(ValueText(v)));
        const bool ascii = [&] {
            for (char c : out.bytes) {
                if (uchar(c) >= 0x80) {
                    return false;
                }
            }
            return true;
        }();
        // The size limits GBK bytes, not characters: five Chinese characters need a size of 10.
        // For pure ASCII the byte count is the width already, which saves the conversion.
        const int width = ascii ? int(out.bytes.size()) : GbkLength(QString::fromUtf8(out.bytes));
        if (width > size) {
            throw CDaoException(3163);
        }
        return out;
    }
    case dbMemo:
        return JetValue::MakeText(ValueText(v));
    case dbLong:
        return IntegerInRange(v, -2147483648.0, 2147483647.0);
    case dbInteger:
        return IntegerInRange(v, -32768.0, 32767.0);
    case dbByte:
        return IntegerInRange(v, 0.0, 255.0);
    case dbBoolean:
        // True is stored as -1. There is no rounding first, so 0.4 is true as well.
        return JetValue::MakeInt(RealOf(v) != 0 ? -1 : 0);
    case dbDouble:
        return JetValue::MakeReal(RealOf(v));
    case dbSingle: {
        const double x = RealOf(v);
        if (std::fabs(x) > double(std::numeric_limits<float>::max())) {
            throw CDaoException(3349);
        }
        // Going through float drops the digits a single cannot hold: 0.1 is stored as about
        // 0.10000000149.
        return JetValue::MakeReal(double(float(x)));
    }
    case dbCurrency: {
        const double x = RealOf(v);
        // The limit is the largest 64-bit integer counted in ten-thousandths.
        if (std::fabs(x) > 922337203685477.5807) {
            throw CDaoException(3349);
        }
        // Keeps four decimals with ties to even: 0.03125 scales to 312.5, rounds to 312 and is
        // stored as 0.0312.
        return JetValue::MakeReal(RoundHalfEven(x * 10000.0) / 10000.0);
    }
    case dbDate: {
        double x = 0;
        // Numbers are tried before dates, so the text "45000" is taken as a day number and only
        // other text goes to ParseDateText.
        if (ValueNumber(v, x)) {
            return JetValue::MakeReal(x);
        }
        if (v.kind == JetValue::Text && ParseDateText(std::string_view(v.bytes.constData(), size_t(v.bytes.size())), x)) {
            return JetValue::MakeReal(x);
        }
        throw CDaoException(3464);
    }
    default:
        // Types without a rule above, such as the binary ones and GUIDs, keep the value as it is.
        return v;
    }
}

// Counts days from 30 December 1899 and adds the time as a fraction of a day: noon on 1 January
// 1900 is 2 + 0.5 = 2.5. The date must be a valid one, which ParseDateText checks before calling.
double OleDateFromParts(int year, int month, int day, int hour, int minute, double second)
{
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    const qint64 days = QDate(year, month, day).toJulianDay() - base;
    return double(days) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

// Accepts y-m-d, y/m/d and m/d/yyyy, each with an optional h:m or h:m:s after it. The %n in the
// formats records how much was consumed without counting as a field, which shows where the time
// begins.
bool ParseDateText(std::string_view text, double& out)
{
    const std::string s(text);
    int y = 0, m = 0, d = 0, hh = 0, nn = 0, ss = 0, used = 0;
    int n = std::sscanf(s.c_str(), " %d-%d-%d%n", &y, &m, &d, &used);
    if (n != 3) {
        n = std::sscanf(s.c_str(), " %d/%d/%d%n", &y, &m, &d, &used);
        // "3/15/2024" is first read as year 3, month 15, day 2024. The small first and large last
        // number give the order away, and the parts are moved to 2024, 3, 15.
        if (n == 3 && y < 100 && d >= 100) { // m/d/yyyy
            const int month = y, dayOf = m;
            y = d;
            m = month;
            d = dayOf;
        }
    }
    // Also refuses days the calendar lacks, such as 30 February.
    if (n != 3 || !QDate::isValid(y, m, d)) {
        return false;
    }
    std::string rest = s.substr(size_t(used));
    int used2 = 0;
    if (std::sscanf(rest.c_str(), " %d:%d:%d %n", &hh, &nn, &ss, &used2) == 3 ||
        (ss = 0, std::sscanf(rest.c_str(), " %d:%d %n", &hh, &nn, &used2) == 2)) {
        rest = rest.substr(size_t(used2));
    }
    // Only blanks may remain. A date alone passes with midnight as its time, while
    // "2024-01-02T10:00" fails at the T.
    for (char c : rest) {
        if (!IsBlank(c)) {
            return false;
        }
    }
    if (hh < 0 || hh > 23 || nn < 0 || nn > 59 || ss < 0 || ss > 59) {
        return false;
    }
    out = OleDateFromParts(y, m, d, hh, nn, ss);
    return true;
}

// Requires pos to lie inside the text. Returns the bytes consumed, at least 1, so loops over
// broken input still advance; a byte that starts no complete sequence is returned as a character
// of its own.
int Utf8Decode(std::string_view text, qsizetype pos, char32_t& ch)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype n = qsizetype(text.size());
    const unsigned char c = p[pos];
    int len = 1;
    if (c < 0x80) {
        ch = c;
        return 1;
    }
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        ch = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        ch = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        ch = c & 0x07;
    } else {
        ch = c;
        return 1;
    }
    // A sequence cut off by the end of the text must not be read past it.
    if (pos + len > n) {
        ch = c;
        return 1;
    }
    for (int k = 1; k < len; ++k) {
        if ((p[pos + k] & 0xC0) != 0x80) {
            ch = c;
            return 1;
        }
        // Each following byte adds six bits: E4 BD A0 goes from 4 to 0x13D to 0x4F60.
        ch = (ch << 6) | (p[pos + k] & 0x3F);
    }
    return len;
}

// Each broken byte counts as one character, in step with Utf8Offset.
int Utf8Chars(std::string_view text)
{
    int count = 0;
    for (qsizetype i = 0; i < qsizetype(text.size());) {
        char32_t ch;
        i += Utf8Decode(text, i, ch);
        ++count;
    }
    return count;
}

// Gives the byte position after that many characters: 2 characters into "a你b" is 1 + 3 = 4. A
// count beyond the end gives the text's size, and zero or less gives 0.
qsizetype Utf8Offset(std::string_view text, qsizetype chars)
{
    qsizetype i = 0;
    while (chars > 0 && i < qsizetype(text.size())) {
        char32_t ch;
        i += Utf8Decode(text, i, ch);
        --chars;
    }
    return i;
}

namespace {

// Width in GBK bytes of valid UTF-8 as GbkLength counts it (1 for ASCII, 2
// for any other character); -1 for bytes that are not valid UTF-8.
int Utf8GbkWidth(const unsigned char* p, int n)
{
    int width = 0;
    for (int i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++width;
            ++i;
            continue;
        }
        int more = 0;
        // C0 and C1 are left out because they could only begin overlong forms of ASCII.
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
        } else {
            return -1;
        }
        // i + more is the index of the sequence's last byte, which has to lie before n.
        if (i + more >= n) {
            return -1;
        }
        for (int k = 1; k <= more; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return -1;
            }
        }
        const unsigned char second = p[i + 1];
        // The second byte settles these cases: after E0 a low one encodes less than U+0800, after
        // ED a high one is a surrogate, after F0 a low one encodes less than U+10000, and after F4
        // a high one exceeds U+10FFFF.
        if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) || (b == 0xF0 && second < 0x90) ||
            (b == 0xF4 && second > 0x8F)) {
            return -1; // overlong forms and surrogates
        }
        width += 2;
        i += more + 1;
    }
    return width;
}

} // namespace

// Returns how many bytes of the text to store, or -1 when it cannot judge: for a type other than
// text and memo, or for bytes that are not valid UTF-8.
int StoredTextLength(const char* text, int length, int daoType, int size)
{
    if (daoType != dbText && daoType != dbMemo) {
        return -1;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int n = length;
    if (daoType == dbText) {
        // Cuts the same trailing blanks as TrimTrailingBlanks does for dbText; a memo keeps its
        // own.
        while (n > 0 && p[n - 1] == ' ') {
            --n;
        }
    }
    const int width = Utf8GbkWidth(p, n);
    if (width < 0) {
        return -1;
    }
    // Only dbText has a limit, and breaking it throws the same 3163 as CoerceToColumn.
    if (daoType == dbText && width > size) {
        throw CDaoException(3163);
    }
    // This is the byte length, not the width compared above: "a你 " in a text column gives 4,
    // though its width is 3.
    return n;
}
