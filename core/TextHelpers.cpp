/*
 * Formats text from printf-style patterns and holds small helpers for replacing, trimming,
 * splitting and matching strings. FormatStringArgs walks the pattern once, takes arguments in
 * order and rebuilds each conversion; numbers then go through PrintC to the C library, while
 * characters and texts go through PadText, which counts GBK bytes. FormatArg turns whatever kind
 * it holds into the integer, real or text the conversion asks for, so a mismatched argument is
 * converted instead of misread. The remaining functions work on their parameters alone; TrimByMode
 * and SetAllStrings change theirs in place.
 */
#include "core/TextHelpers.h"

#include "core/NumberFormat.h"
#include "platform/GbkText.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <string>

// Reals lose their fraction and a character gives its UTF-16 code. Text is read as a double first
// and then cut the same way. An argument of kind None gives 0, which is how a missing argument
// prints as 0.
long long FormatArg::toInt() const
{
    switch (kind_) {
    case Kind::Int:
        return i_;
    case Kind::UInt:
        return static_cast<long long>(u_);
    case Kind::Real:
        return static_cast<long long>(d_);
    case Kind::Char:
        return c_.unicode();
    case Kind::Text:
    case Kind::Utf8:
        return static_cast<long long>(TextToDouble(toText()));
    case Kind::None:
        break;
    }
    return 0;
}

// Only an unsigned argument keeps its full range here; the other kinds pass through toInt. A
// negative integer wraps to 64 bits, so "%x" of -1 prints sixteen f's.
unsigned long long FormatArg::toUInt() const
{
    return kind_ == Kind::UInt ? u_ : static_cast<unsigned long long>(toInt());
}

double FormatArg::toReal() const
{
    switch (kind_) {
    case Kind::Real:
        return d_;
    case Kind::UInt:
        return static_cast<double>(u_);
    case Kind::Text:
    case Kind::Utf8:
        return TextToDouble(toText());
    // Int, Char and None end here: all three are exact in toInt, so only the widening to double
    // remains.
    default:
        return static_cast<double>(toInt());
    }
}

QString FormatArg::toText() const
{
    switch (kind_) {
    case Kind::Text:
        // The argument holds the address of the caller's QString, not a copy, so that string must
        // outlive the FormatArg.
        return *s_;
    case Kind::Utf8:
        return p_ ? QString::fromUtf8(p_) : QString();
    case Kind::Char:
        return QString(c_);
    case Kind::Int:
        return QString::number(i_);
    case Kind::UInt:
        return QString::number(u_);
    case Kind::Real:
        return FormatNumberPlain(d_);
    case Kind::None:
        break;
    }
    return QString();
}

namespace {

// Numbers are printed by the C library under the "C" locale whatever the
// user's locale, so that a point is always a point.
locale_t CLocale()
{
    // Made once, on first use, and kept for the life of the program, so that each number printed
    // does not build a locale again.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The spec must ask for exactly the type of value, since snprintf cannot check it: callers add
// "ll" for the 64-bit integers and nothing for a double.
QString PrintC(const std::string& spec, auto value)
{
    // uselocale changes the calling thread only; the previous locale is put back before the
    // return, so every path has to reach that line.
    const locale_t previous = uselocale(CLocale());
    char small[128];
    int len = std::snprintf(small, sizeof small, spec.c_str(), value);
    QString out;
    if (len < 0) {
        len = 0;
    } else if (len < int(sizeof small)) {
        out = QString::fromLatin1(small, len);
    } else {
        // snprintf returned the full length although it cut the output at the buffer, so a second
        // pass with room for that length and the closing zero gets everything. A large double
        // under "%f" can need this.
        std::string big(static_cast<size_t>(len) + 1, '\0');
        std::snprintf(big.data(), big.size(), spec.c_str(), value);
        out = QString::fromLatin1(big.data(), len);
    }
    uselocale(previous);
    return out;
}

// Pads or cuts a text by GBK bytes as "%-*.*s" does by bytes.
QString PadText(QString text, bool left, int width, int precision)
{
    if (precision >= 0) {
        text = GbkLeft(text, precision);
    }
    const int len = GbkLength(text);
    if (width > len) {
        const QString pad(width - len, QLatin1Char(' '));
        text = left ? text + pad : pad + text;
    }
    return text;
}

} // namespace

QString FormatStringArgs(QStringView format, const FormatArg* args, qsizetype count)
{
    QString out;
    out.reserve(format.size() + 16 * count);
    qsizetype next = 0;
    // Every argument is drawn here, the "*" ones included, so "%*d" with 5 and 42 takes the width
    // first and then the value. Past the end it hands out an empty argument and leaves next where
    // it is.
    auto take = [&]() -> FormatArg { return next < count ? args[next++] : FormatArg(); };

    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format[i];
        if (c != u'%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == u'%') {
            out += QLatin1Char('%');
            i += 2;
            continue;
        }
        // Remembers where the "%" stands, so that an unfinished or unknown conversion can be
        // copied out unchanged.
        const qsizetype start = i++;
        std::string flags;
        while (i < n && QStringView(u"-+ #0").contains(format[i])) {
            flags += static_cast<char>(format[i].unicode());
            ++i;
        }
        int width = -1;
        if (i < n && format[i] == u'*') {
            width = static_cast<int>(take().toInt());
            // A negative width given through "*" means left alignment, as in C: -6 acts like "-6"
            // written in the format.
            if (width < 0) {
                flags += '-';
                width = -width;
            }
            ++i;
        } else {
            while (i < n && format[i].isDigit()) {
                // Width starts at -1 for "not given"; qMax lifts it to 0 before the first digit,
                // so "12" goes 1, then 12.
                width = qMax(width, 0) * 10 + (format[i].unicode() - u'0');
                ++i;
            }
        }
        int precision = -1;
        if (i < n && format[i] == u'.') {
            ++i;
            // A point without digits means precision 0, as in C. A negative precision from "*"
            // stays negative and then counts as not given.
            precision = 0;
            if (i < n && format[i] == u'*') {
                precision = static_cast<int>(take().toInt());
                ++i;
            } else {
                while (i < n && format[i].isDigit()) {
                    precision = precision * 10 + (format[i].unicode() - u'0');
                    ++i;
                }
            }
        }
        // Length modifiers carry no meaning here: every integer is 64-bit.
        while (i < n && QStringView(u"hlLqjzt").contains(format[i])) {
            ++i;
        }
        // The Windows "I64" length prefix is skipped like the other length modifiers.
        if (i + 2 < n && format[i] == u'I' && format[i + 1] == u'6' && format[i + 2] == u'4') {
            i += 3;
        }
        if (i >= n) {
            out += format.mid(start);
            break;
        }
        // A character outside ASCII becomes 0, which matches no case and falls to the default.
        const char conv = static_cast<char>(format[i].unicode() < 0x80 ? format[i].unicode() : 0);
        ++i;

        // The conversion is written anew because the length modifiers were dropped: "%5.2lf"
        // becomes "%5.2f" and "%ld" becomes "%lld", matching what toReal and toInt return.
        std::string spec(1, '%');
        spec += flags;
        if (width >= 0) {
            spec += std::to_string(width);
        }
        if (precision >= 0) {
            spec += '.';
            spec += std::to_string(precision);
        }
        switch (conv) {
        case 'd':
        case 'i':
            out += PrintC(spec + "lld", take().toInt());
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            out += PrintC(spec + "ll" + conv, take().toUInt());
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            out += PrintC(spec + conv, take().toReal());
            break;
        case 'c': {
            // A text gives its first UTF-16 unit, a number is taken as a character code. Precision
            // is ignored, so the character is never cut.
            const FormatArg a = take();
            const QString ch = a.kind() == FormatArg::Kind::Text || a.kind() == FormatArg::Kind::Utf8
                                   ? a.toText().left(1)
                                   : QString(QChar(static_cast<char16_t>(a.toInt())));
            out += PadText(ch, flags.find('-') != std::string::npos, width, -1);
            break;
        }
        case 's':
            out += PadText(take().toText(), flags.find('-') != std::string::npos, width, precision);
            break;
        case 'p':
            out += PrintC(spec + "llx", take().toUInt());
            break;
        // No argument is taken here, so the next conversion gets the one that may have been meant
        // for this.
        default:
            // Unknown conversions (and "%n") are written as they stand.
            out += format.mid(start, i - start);
            break;
        }
    }
    return out;
}

QString ReplaceAll(const QString& text, const QString& find, const QString& replacement)
{
    // An empty find would match at from without moving it on, and the loop below would never end.
    if (find.isEmpty()) {
        return text;
    }
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(find, from, Qt::CaseSensitive);
        if (at < 0) {
            break;
        }
        result += QStringView(text).mid(from, at - from);
        result += replacement;
        from = at + find.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

QString TrimChars(const QString& text, QStringView set)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && set.contains(text.at(first))) {
        ++first;
    }
    // Stopping at first keeps the length from going negative when every character belongs to the
    // set; the result is then "".
    while (last > first && set.contains(text.at(last - 1))) {
        --last;
    }
    return text.mid(first, last - first);
}

QString RemoveChars(const QString& text, QStringView set)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!set.contains(c)) {
            result += c;
        }
    }
    return result;
}

// The order of the set matters: "ab;," with the set ",;" gives "ab", but with ";," it gives "ab;",
// because the semicolon is tried while the comma still stands last.
QString TrimTrailingChars(const QString& text, QStringView set)
{
    qsizetype last = text.size();
    for (QChar s : set) {
        while (last > 0 && text.at(last - 1) == s) {
            --last;
        }
    }
    return text.left(last);
}

namespace {
// Blank and the codes from tab to carriage return; other Unicode spaces, such as the full-width
// one, do not count.
bool IsCSpace(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}
} // namespace

bool TrimByMode(QString& text, int mode)
{
    if (mode == 1) {
        qsizetype first = 0;
        while (first < text.size() && IsCSpace(text.at(first))) {
            ++first;
        }
        text.remove(0, first);
    } else if (mode == 2) {
        qsizetype last = text.size();
        while (last > 0 && IsCSpace(text.at(last - 1))) {
            --last;
        }
        text.truncate(last);
    } else if (mode == 3) {
        // Removes U+0020 only, inside the text too; tabs and line ends stay, though the test below
        // still counts them as blank.
        text.remove(QLatin1Char(' '));
    }
    for (QChar c : text) {
        if (!IsCSpace(c)) {
            return false;
        }
    }
    return true;
}

// A c in the first position gives "" as well, so the result does not tell that case from a missing
// c.
QString TextBeforeLast(const QString& text, QChar c)
{
    const qsizetype at = text.lastIndexOf(c);
    return at < 0 ? QString() : text.left(at);
}

QString GetField(QStringView text, int index, QChar separator, QChar quote)
{
    if (index < 0) {
        return QString();
    }
    bool quoted = false;
    int field = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull() && c == quote) {
            // Each quote flips the state wherever it stands, so an unclosed one makes the rest of
            // the text a single field. With a comma and a double quote, field 1 of a,"b,c",d is
            // "b,c" with its quotes.
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            if (field == index) {
                return text.mid(start, i - start).toString();
            }
            ++field;
            start = i + 1;
        }
    }
    // The last field has no separator after it and is taken here; an empty text has an empty field
    // 0.
    return field == index ? text.mid(start).toString() : QString();
}

// Follows the same quote rule as GetField, so the indexes from 0 to the count less 1 are the ones
// GetField can find.
int CountFields(QStringView text, QChar separator, QChar quote)
{
    bool quoted = false;
    int count = 1;
    for (QChar c : text) {
        if (!quote.isNull() && c == quote) {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            ++count;
        }
    }
    return count;
}

bool IsTextInList(QStringView text, std::initializer_list<QStringView> list)
{
    for (QStringView item : list) {
        if (item == text) {
            return true;
        }
    }
    return false;
}

bool IsTextInList(QStringView text, const QStringList& list)
{
    for (const QString& item : list) {
        if (QStringView(item) == text) {
            return true;
        }
    }
    return false;
}

bool IsIntInList(int value, std::initializer_list<int> list)
{
    for (int item : list) {
        if (item == value) {
            return true;
        }
    }
    return false;
}

bool AllCharsInSet(QStringView text, QStringView set)
{
    for (QChar c : text) {
        if (!set.contains(c)) {
            return false;
        }
    }
    return true;
}

bool IsAllLetters(QStringView text)
{
    for (QChar c : text) {
        // Plain ranges instead of QChar's isLetter, which would also accept accented and Chinese
        // letters.
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) {
            return false;
        }
    }
    return true;
}

bool MatchWildcard(QStringView text, QStringView pattern, QChar one, QChar any)
{
    // Set by the first `any` and never cleared, so it governs all later literals and the end test.
    bool floating = false;
    qsizetype t = 0;
    qsizetype p = 0;
    while (p < pattern.size()) {
        const QChar c = pattern[p];
        if (c == one) {
            // `one` needs a character to take, even after `any`: "a*?b" does not match "ab", as
            // "?" uses up the "b".
            if (t >= text.size()) {
                return false;
            }
            ++t;
            ++p;
        } else if (c == any) {
            floating = true;
            ++p;
        } else {
            // Gathers the characters up to the next wildcard, so that they are compared as one
            // run.
            qsizetype end = p;
            while (end < pattern.size() && pattern[end] != one && pattern[end] != any) {
                ++end;
            }
            const QStringView literal = pattern.mid(p, end - p);
            const QStringView rest = text.mid(t);
            if (floating) {
                const qsizetype at = rest.indexOf(literal);
                if (at < 0) {
                    return false;
                }
                // For "A*C" on "ABCD", A moves t to 1, C is found at 1 in "BCD", and t becomes 3.
                // The "D" left over is accepted because floating is set.
                t += at + literal.size();
            } else {
                if (!rest.startsWith(literal)) {
                    return false;
                }
                t += literal.size();
            }
            p = end;
        }
    }
    return floating || t == text.size();
}

// Overwrites the elements present and keeps the list's length; an empty list stays empty.
void SetAllStrings(QStringList& array, const QString& text)
{
    for (QString& s : array) {
        s = text;
    }
}
