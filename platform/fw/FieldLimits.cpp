/*
 * Checks typed values against the size of their field and words the refusal. The fault functions
 * return an empty string for a value that fits, so callers can test the result and show it as it
 * is. CheckCodeDigits is the shared judge of digits: CodeFaultText words its verdict, and
 * DateFieldFaultText builds on both before it looks at the month.
 */
#include "platform/fw/FieldLimits.h"

#include "platform/GbkText.h"

#include <QStringList>

namespace fw {

QString ByteLimitText(int most, int now)
{
    return QStringLiteral("最多%1个字节（一个汉字占两个），现在有%2个").arg(most).arg(now);
}

QString ColumnFaultText(const QString& caption, const QString& text, int width)
{
    const int length = GbkLength(text);
    // A width of zero or less means no limit. The length is in GBK bytes, so two Chinese
    // characters fill a column of 4.
    if (width <= 0 || length <= width) {
        return {};
    }
    return caption + QStringLiteral("太长：") + ByteLimitText(width, length) + QStringLiteral("！");
}

QString CharacterLimitText(int most, int now)
{
    return QStringLiteral("最多%1个字符，现在有%2个").arg(most).arg(now);
}

QString CharacterFaultText(const QString& caption, const QString& text, int most)
{
    // Unlike ColumnFaultText this counts UTF-16 units, not bytes; zero or less again means no
    // limit.
    if (most <= 0 || text.size() <= most) {
        return {};
    }
    return caption + QStringLiteral("太长：") + CharacterLimitText(most, int(text.size())) + QStringLiteral("！");
}

CodeFault CheckCodeDigits(const QString& code, int mostDigits)
{
    for (const QChar c : code) {
        // Only ASCII 0 to 9 pass, so full-width digits are refused. This comes before the length:
        // "12a4" with at most 3 digits is NotDigits, not TooLong.
        if (c < u'0' || c > u'9') {
            return CodeFault::NotDigits;
        }
    }
    return code.size() > mostDigits ? CodeFault::TooLong : CodeFault::None;
}

QString CodeFaultText(const QString& caption, const QString& code, int mostDigits)
{
    switch (CheckCodeDigits(code, mostDigits)) {
    case CodeFault::NotDigits:
        return QStringLiteral("%1只能由数字组成，最多%2位，现在是“%3”！").arg(caption).arg(mostDigits).arg(code);
    case CodeFault::TooLong:
        return QStringLiteral("%1太长：最多%2位数字，现在有%3位！").arg(caption).arg(mostDigits).arg(code.size());
    case CodeFault::None:
        break;
    }
    return {};
}

QString NumberFaultText(const QString& caption, const QString& number, int mostIntegerDigits, int mostDecimals)
{
    // For "-0012.50" the sign goes, the whole part shrinks from "0012" to "12" and the fraction
    // from "50" to "5", so it fits 2 digits and 1 decimal. One zero of the whole part stays: "000"
    // counts as one digit.
    QString digits = number.trimmed();
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        digits.remove(0, 1);
    }
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // Leading zeros of the whole part and trailing zeros of the fraction add
    // nothing to what the column keeps.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) {
        whole.remove(0, 1);
    }
    while (fraction.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
    }
    const bool wholeFits = mostIntegerDigits <= 0 || whole.size() <= mostIntegerDigits;
    // A column of no decimals takes no point either.
    const bool fractionFits = mostDecimals < 0 || (mostDecimals == 0 ? point < 0 : fraction.size() <= mostDecimals);
    if (wholeFits && fractionFits) {
        return {};
    }
    // At least one limit is set when this is reached, since a value without limits has already
    // passed.
    QStringList limits;
    if (mostIntegerDigits > 0) {
        limits << QStringLiteral("整数最多%1位").arg(mostIntegerDigits);
    }
    if (mostDecimals >= 0) {
        limits << QStringLiteral("小数最多%1位").arg(mostDecimals);
    }
    return QStringLiteral("%1超出范围：%2，现在是“%3”！").arg(caption, limits.join(QStringLiteral("，")), number.trimmed());
}

int DateLayoutDigits(DateLayout layout)
{
    switch (layout) {
    case DateLayout::Year: return 4;
    case DateLayout::YearMonth: return 6;
    case DateLayout::Month:
    case DateLayout::Day: break;
    }
    return 2;
}

QString DateFieldFaultText(const QString& caption, DateLayout layout, const QString& text, DatePart* part)
{
    const int most = DateLayoutDigits(layout);
    // The part is reset first; refusals for digits or length leave it at 0, 0, the whole text.
    if (part) {
        *part = {};
    }
    // A month typed past its two digits is refused as a month, not by its length.
    const bool monthOnly = layout == DateLayout::Month;
    if (CheckCodeDigits(text, most) == CodeFault::NotDigits || (!monthOnly && text.size() > most)) {
        return CodeFaultText(caption, text, most);
    }
    // A year or a day is judged by its digits and length alone.
    if (layout != DateLayout::Month && layout != DateLayout::YearMonth) {
        return {};
    }
    const int monthStart = layout == DateLayout::YearMonth ? 4 : 0;
    const QString month = text.mid(monthStart);
    const int value = month.toInt();
    // "20231" has the month "1" so far and passes, as does "2023" with none. "202313" and "202300"
    // are refused with the part at 4, length 2. In a month field "123" is refused here, with
    // length 3.
    if (month.size() < 2 || (month.size() == 2 && value >= 1 && value <= 12)) {
        return {};
    }
    if (part) {
        *part = {monthStart, int(month.size())};
    }
    return (layout == DateLayout::YearMonth ? caption + QStringLiteral("的月份") : caption) +
           QStringLiteral("应为1～12月，现在是“%1”！").arg(month);
}

} // namespace fw
