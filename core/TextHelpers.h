#pragma once
// Small text services: building a text from a printf format, replacing and
// trimming, separated fields with a quote character, list membership and
// wildcard matching. Widths and precisions of "%s" count GBK bytes.
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <concepts>
#include <initializer_list>

// One argument of FormatString: an integer, a real, a character or a text
// (QString, or a UTF-8 const char*).
class FormatArg {
public:
    enum class Kind { None, Int, UInt, Real, Char, Text, Utf8 };

    FormatArg() = default;
    template <std::integral T>
    FormatArg(T v)  // NOLINT: implicit on purpose
    {
        if constexpr (std::is_same_v<T, bool>) {
            kind_ = Kind::Int;
            i_ = v ? 1 : 0;
        } else if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Int;
            i_ = v;
        } else {
            kind_ = Kind::UInt;
            u_ = v;
        }
    }
    template <std::floating_point T>
    FormatArg(T v) : kind_(Kind::Real), d_(static_cast<double>(v)) {}  // NOLINT
    FormatArg(QChar c) : kind_(Kind::Char), c_(c) {}                     // NOLINT
    FormatArg(const QString& s) : kind_(Kind::Text), s_(&s) {}           // NOLINT
    FormatArg(const char* s) : kind_(Kind::Utf8), p_(s) {}               // NOLINT

    Kind kind() const { return kind_; }
    long long toInt() const;
    unsigned long long toUInt() const;
    double toReal() const;
    QString toText() const;

private:
    Kind kind_ = Kind::None;
    union {
        long long i_ = 0;
        unsigned long long u_;
        double d_;
        const QString* s_;
        const char* p_;
    };
    QChar c_;
};

QString FormatStringArgs(QStringView format, const FormatArg* args, qsizetype count);

// printf-style formatting, independent of the C locale: "%d", "%5.2lf",
// "%-10s", "%*d", "%%" ... A missing argument counts as 0 or "".
template <typename... Args>
QString FormatString(QStringView format, const Args&... args)
{
    const FormatArg list[] = {FormatArg(args)..., FormatArg()};
    return FormatStringArgs(format, list, sizeof...(Args));
}
template <typename... Args>
QString FormatString(const char* format, const Args&... args)
{
    return FormatString(QStringView(QString::fromUtf8(format)), args...);
}

// Every occurrence of find replaced, left to right, never rescanning the
// inserted text ("aaa", "aa", "b" gives "ba"); an empty find changes nothing.
QString ReplaceAll(const QString& text, const QString& find, const QString& replacement);

// The text without characters of the set at both ends.
QString TrimChars(const QString& text, QStringView set);
// The text without any character of the set.
QString RemoveChars(const QString& text, QStringView set);
// Walks the set once in order; for each set character, removes the text's
// last character as long as it equals that one.
QString TrimTrailingChars(const QString& text, QStringView set);
// Mode 1 trims white space on the left, 2 on the right, 3 removes every
// blank, others change nothing. TRUE when the text is then blank.
bool TrimByMode(QString& text, int mode);
// The text before the last occurrence of c; "" when it does not occur.
QString TextBeforeLast(const QString& text, QChar c);

// The field at the 0-based index; separators inside quotes do not count, the
// quotes stay in the field (a null quote character means none). "" when
// there are fewer fields.
QString GetField(QStringView text, int index, QChar separator, QChar quote = QChar());
// Separators outside quotes plus 1 (1 for "").
int CountFields(QStringView text, QChar separator, QChar quote = QChar());

bool IsTextInList(QStringView text, std::initializer_list<QStringView> list);
bool IsTextInList(QStringView text, const QStringList& list);
bool IsIntInList(int value, std::initializer_list<int> list);

// TRUE when every character of the text occurs in the set ("" passes).
bool AllCharsInSet(QStringView text, QStringView set);
// TRUE when every character is an ASCII letter ("" passes).
bool IsAllLetters(QStringView text);

// Pattern matched from the left: `one` takes one character, `any` makes
// every later literal run match at its first occurrence anywhere in the
// rest of the text (and allows text after the last one); without it the
// text must be consumed whole.
bool MatchWildcard(QStringView text, QStringView pattern, QChar one = QLatin1Char('?'),
                   QChar any = QLatin1Char('*'));

void SetAllStrings(QStringList& array, const QString& text);
