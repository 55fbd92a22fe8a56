#pragma once
// What a field of a dialog or a record holds and the words that say so when
// a value does not fit: texts are measured in GBK bytes as their columns
// count them, codes in digits. Every refusal of a value too long or of a
// code that is no number says what is wanted in these words.
#include <QString>

namespace fw {

// "最多N个字节（一个汉字占两个），现在有M个"
QString ByteLimitText(int most, int now);

// Empty when the text fits a column of that many GBK bytes, else
// "<caption>太长：最多N个字节（一个汉字占两个），现在有M个！".
QString ColumnFaultText(const QString& caption, const QString& text, int width);

// "最多N个字符，现在有M个"
QString CharacterLimitText(int most, int now);

// Empty when the text has at most that many characters, else
// "<caption>太长：最多N个字符，现在有M个！": for a field that takes only
// letters, digits and signs, each one byte, such as a password.
QString CharacterFaultText(const QString& caption, const QString& text, int most);

// What is wrong with a code typed as digits that may be at most that many
// digits long. An empty code is not judged here: each dialog says what an
// empty code means to it.
enum class CodeFault { None, NotDigits, TooLong };
CodeFault CheckCodeDigits(const QString& code, int mostDigits);

// Empty when the code passes CheckCodeDigits, else the refusal naming the
// length the field takes: "<caption>只能由数字组成，最多N位，现在是“…”！" or
// "<caption>太长：最多N位数字，现在有M位！".
QString CodeFaultText(const QString& caption, const QString& code, int mostDigits);

// Empty when the number typed has at most that many digits before its
// point and after it (no point at 0 decimals; leading and trailing zeros
// not counted), else "<caption>超出范围：整数最多N位，小数最多M位，
// 现在是“…”！". A limit of no digits before the point (<= 0) or of no
// decimals (< 0) is no limit and is not named. Whether it is a number at
// all is the field's own check.
QString NumberFaultText(const QString& caption, const QString& number, int mostIntegerDigits, int mostDecimals);

// What a date field holds: a year (4 digits), a month (2), a day (2), or a
// year followed by its month (6).
enum class DateLayout { Year, Month, Day, YearMonth };
int DateLayoutDigits(DateLayout layout);

// The part of a date field's text a refusal points at: characters from
// `start`, `length` of them (0: the whole text).
struct DatePart {
    int start = 0;
    int length = 0;
};

// Empty when the text, typed so far, may still become what the field
// holds; else the refusal in a date's words: "<caption>只能由数字组成，最多N位，
// 现在是“…”！", "<caption>太长：最多N位数字，现在有M位！", or a month that is
// none as a month: "<caption>应为1～12月，现在是“13”！" (of a year and
// month: "<caption>的月份应为1～12月，现在是“13”！"). One digit may still
// become a month. `part` gets the part refused.
QString DateFieldFaultText(const QString& caption, DateLayout layout, const QString& text, DatePart* part = nullptr);

} // namespace fw
