/*
 * Judges an edit to a field before it is made. ReadEdit brings the input type to its basic form
 * and splices the inserted text into the current one; Validate then picks the check by the word
 * the type starts with. ValidateByType is the plain entry. ValidateColumnValue adds a message when
 * size alone is at fault, which SizeFault finds by validating again with the limits released.
 * CombineDbcsChar stands apart and joins typed bytes into characters; its only state, the held
 * lead byte, belongs to the caller.
 */
#include "core/InputValidation.h"

#include "core/DateText.h"
#include "core/FileToolText.h"
#include "core/NumberFormat.h"
#include "platform/GbkText.h"
#include "platform/fw/FieldLimits.h"

namespace {

QString TrimLeadingBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ') {
        ++i;
    }
    return text.mid(i);
}

// The integer digits of the largest amount.
constexpr int kAmountDigits = 14;

// The integer digits a number field takes: an amount field every amount the
// program keeps, whatever the width its column shows, so that a shorter
// field neither stops at its width nor leaves a smaller amount standing.
int MostIntegerDigits(int mostIntegerDigits, bool amount)
{
    // A limit of 0 or less means no limit and stays so; an amount field 8 digits wide is checked
    // against 14.
    return amount && mostIntegerDigits > 0 ? kAmountDigits : mostIntegerDigits;
}

bool ValidateNumber(const QString& candidate, const QString& parameters, int mostIntegerDigits, int mostDecimals,
                    bool amount, QString* why)
{
    // An amount too large is told whatever else is wrong with it; more than
    // the 14 integer digits of the largest amount may not even read as a number.
    if (amount && IsNumber(candidate)
        && (!IsNumber(candidate, kAmountDigits, -1) || !IsAmountInRange(TextToDouble(candidate)))) {
        if (why) {
            *why = AmountRangeMessage();
        }
        return false;
    }
    mostIntegerDigits = MostIntegerDigits(mostIntegerDigits, amount);
    if (!IsNumber(candidate, mostIntegerDigits, mostDecimals)) {
        return false;
    }
    if (parameters.isEmpty()) {
        return true;
    }
    // "0 99" gives the lower bound "0" and the upper bound "99"; "0" alone leaves hasUpper false,
    // so no upper test runs. A "-" in either place stands for no bound on that side.
    const qsizetype blank = parameters.indexOf(QLatin1Char(' '));
    const QString lower = blank < 0 ? parameters : parameters.left(blank);
    QString upper;
    bool hasUpper = false;
    if (blank >= 0) {
        upper = parameters.mid(blank + 1);
        upper.remove(QLatin1Char(' '));
        hasUpper = true;
    }
    if (lower == u"-" && upper == u"+") {
        return true;
    }
    const double value = TextToDouble(candidate);
    if (lower != u"-") {
        const double low = TextToDouble(lower);
        // A lower bound of 5 must let "3" pass, as it may become "35", so only negatives are
        // refused here. The sign is looked for in the text as well because "-0" is not below zero
        // as a number.
        if (low > -kZeroTolerance) {
            if (value < 0 || candidate.startsWith(QLatin1Char('-'))) {
                return false;
            }
        } else if (value < low) {
            return false;
        }
    }
    if (hasUpper && upper != u"-") {
        const double high = TextToDouble(upper);
        // An upper bound below zero refuses only positive values: under -5, "-3" passes, since it
        // may still grow to "-30".
        if (high < 0 && value > 0.000001) {
            return false;
        }
        if (high > 0 && value > high) {
            return false;
        }
    }
    return true;
}

bool ValidateTime(const QString& candidate, int layout)
{
    // Each decimal digit of the layout switches one part on: 110 asks for year and month, so at
    // most 2 * (0 + 1 + 2) = 6 digits, as in "202405".
    const int year = (layout / 100) % 10 != 0 ? 1 : 0;
    const int month = (layout / 10) % 10 != 0 ? 1 : 0;
    const int day = layout % 10 != 0 ? 1 : 0;
    if (!IsNumber(candidate, 2 * (day + month + 2 * year), 0)) {
        return false;
    }
    // Byte offset of the next part; it moves on only past parts the layout has, which always come
    // in the order year, month, day.
    int at = 0;
    if (year) {
        if (GbkLeft(candidate, 4) < u"1990") {
            return false;
        }
        at = 4;
    }
    QString monthText;
    if (month) {
        monthText = GbkMid(candidate, at, 2);
        // Two-digit parts sort as text just as they do as numbers, so no conversion is needed for
        // the range.
        if (monthText < u"01" || monthText > u"12") {
            return false;
        }
        at += 2;
    }
    if (day) {
        const QString dayText = GbkMid(candidate, at, 2);
        if (dayText < u"01" || dayText > u"31") {
            return false;
        }
        if (month) {
            // Without a year the leap year 2000 stands in, so "0229" is accepted; with one,
            // "20240230" fails because that February has 29 days.
            const int y = year ? TextToInt(GbkLeft(candidate, 4)) : 2000;
            const int d = TextToInt(dayText);
            if (d < 1 || d > DaysInMonth(y, TextToInt(monthText))) {
                return false;
            }
        }
    }
    return true;
}

bool ValidateClassNumber(QString candidate, const QString& current, int position, const QString& parameters,
                         int mostSeparators, int mostBytes)
{
    // Measured before the helper digit is added below, so that digit never counts against the byte
    // limit.
    if (mostBytes > 0 && GbkLength(candidate) > mostBytes) {
        return false;
    }
    QString p = parameters;
    p.remove(QLatin1Char(' '));
    // The first non-blank character after the type word is the separator; "-" when there is none.
    const QChar separator = p.isEmpty() ? QLatin1Char('-') : p.at(0);
    // A "-" typed after "101" is thus tested as "101-1". A whole value passed with an empty
    // current text takes this path too.
    if (position >= GbkLength(current)) {
        // So that a separator just typed at the end is accepted.
        candidate += QLatin1Char('1');
    }
    return IsValidSeparatedNumber(candidate, mostSeparators, separator);
}

bool ValidateString(const QString& inserted, const QString& candidate, const QString& type, int mostBytes)
{
    // The size is judged on the whole resulting text, the character classes below only on what is
    // inserted; text already in the field is not tested against them again.
    if (mostBytes > 0 && GbkLength(candidate) > mostBytes) {
        return false;
    }
    if (type == u"STRING") {
        return true;
    }
    const QString parameters = TrimLeadingBlanks(type.mid(6));
    const qsizetype blank = parameters.indexOf(QLatin1Char(' '));
    QString allowed = parameters;
    QString forbidden;
    bool hasForbidden = false;
    // The first word is the allowed class and everything after the blank the forbidden one. With
    // "NOT |[]'" each character is allowed, but inserting "a|" fails: only part of it is free of
    // forbidden characters, so the match gives 0, not -1.
    if (blank > 0) {
        allowed = parameters.left(blank);
        forbidden = parameters.mid(blank + 1);
        hasForbidden = true;
    }
    if (MatchCharClass(allowed, inserted) != 1) {
        return false;
    }
    return !hasForbidden || MatchCharClass(forbidden, inserted) == -1;
}

// An edit as the input type sees it: "DOUBLE" read as "NUMBER" without its
// group commas, "MDBSTRING" as the string type it stands for.
struct TypedEdit {
    QString inserted;
    QString type;
    // The text the field would hold after the edit.
    QString candidate;
};

TypedEdit ReadEdit(const QString& insertedText, const QString& current, int position, const QString& inputType)
{
    TypedEdit edit{insertedText, inputType, QString()};
    if (edit.type.startsWith(u"DOUBLE")) {
        edit.type = QStringLiteral("NUMBER") + edit.type.mid(6);
        edit.inserted.remove(QLatin1Char(','));
    }
    if (edit.type == u"MDBSTRING") {
        edit.type = QStringLiteral("STRING NOT |[]'");
    }
    // position counts GBK bytes, so both cuts go by bytes as well: "a" put at 2 into "中文" gives
    // "中a文".
    edit.candidate = GbkLeft(current, position) + edit.inserted + GbkMid(current, position);
    edit.type = TrimLeadingBlanks(edit.type);
    return edit;
}

bool Validate(const QString& insertedText, const QString& current, int position, const QString& inputType, int limit1,
              int limit2, bool amount, QString* why)
{
    // Cleared first, so that after a refusal only the amount rule's message can stand in it.
    if (why) {
        why->clear();
    }
    const TypedEdit edit = ReadEdit(insertedText, current, position, inputType);
    // Inserting nothing, as a deletion does, and a field without a type pass unchecked.
    if (edit.inserted.isEmpty() || edit.type.isEmpty()) {
        return true;
    }
    const QString& type = edit.type;
    if (type.startsWith(u"NUMBER")) {
        // Two decimals make a number field an amount field even when the caller does not say so.
        return ValidateNumber(edit.candidate, TrimLeadingBlanks(type.mid(6)), limit1, limit2, amount || limit2 == 2,
                              why);
    }
    if (type.startsWith(u"TIMESTRING")) {
        return ValidateTime(edit.candidate, limit1);
    }
    if (type.startsWith(u"CLASSNOSTRING")) {
        return ValidateClassNumber(edit.candidate, current, position, type.mid(13), limit1, limit2);
    }
    if (type.startsWith(u"STRING")) {
        return ValidateString(edit.inserted, edit.candidate, type, limit1);
    }
    // A type word not known here restricts nothing.
    return true;
}

// Why an edit the type refused is refused, when its size alone is at fault:
// the same edit is taken once the width (and the decimals) are let go.
QString SizeFault(const QString& inserted, const QString& current, int position, const QString& inputType, int limit1,
                  int limit2, bool amount, const QString& caption)
{
    const TypedEdit edit = ReadEdit(inserted, current, position, inputType);
    const QString& type = edit.type;
    if (type.startsWith(u"NUMBER")) {
        // Settled from the real limit2 before the retry, which passes -1 and would otherwise lose
        // the sign that this is an amount field.
        amount = amount || limit2 == 2;
        // Still refused without limits, as "12a" is, means the fault is not one of size, and the
        // reason stays empty.
        if (!Validate(inserted, current, position, inputType, 0, -1, amount, nullptr)) {
            return {};
        }
        // Names the digit limit really applied, 14 for an amount field, not the column's own
        // width.
        return fw::NumberFaultText(caption, edit.candidate, MostIntegerDigits(limit1, amount), limit2);
    }
    if (type.startsWith(u"CLASSNOSTRING")) {
        // Only the byte limit is released; too many separators still refuse the retry and so give
        // no size message.
        return Validate(inserted, current, position, inputType, limit1, 0, false, nullptr)
                   ? fw::ColumnFaultText(caption, edit.candidate, limit2)
                   : QString();
    }
    if (type.startsWith(u"STRING")) {
        return Validate(inserted, current, position, inputType, 0, limit2, false, nullptr)
                   ? fw::ColumnFaultText(caption, edit.candidate, limit1)
                   : QString();
    }
    return {};
}

} // namespace

bool ValidateByType(const QString& insertedText, const QString& current, int position, const QString& inputType,
                    int limit1, int limit2, QString* why)
{
    return Validate(insertedText, current, position, inputType, limit1, limit2, false, why);
}

bool ValidateColumnValue(const QString& inserted, const QString& current, int position, const QString& inputType,
                         int limit1, int limit2, const ColumnValueRule& rule, QString* why)
{
    QString fault;
    if (Validate(inserted, current, position, inputType, limit1, limit2, rule.keepsAmounts, &fault)) {
        if (why) {
            why->clear();
        }
        return true;
    }
    // A message already there comes from the amount rule and is kept; SizeFault is asked only
    // about refusals without one.
    if (fault.isEmpty()) {
        fault = SizeFault(inserted, current, position, inputType, limit1, limit2, rule.keepsAmounts, rule.caption);
    }
    if (why) {
        *why = fault;
    }
    return false;
}

bool CharMatchesClass(QStringView charClass, QStringView ch)
{
    if (ch.isEmpty()) {
        return false;
    }
    // Tested ahead of the single-byte branch so that "NOT" takes double-byte characters too.
    if (charClass.startsWith(u"NOT")) {
        return true;
    }
    const char16_t c = ch.front().unicode();
    if (ch.size() == 1 && c < 0x80) {
        if (charClass.startsWith(u"UPPERCHAR")) {
            return c >= u'A' && c <= u'Z';
        }
        if (charClass.startsWith(u"LOWERCHAR")) {
            return c >= u'a' && c <= u'z';
        }
        if (charClass.startsWith(u"SPACE")) {
            // The range from tab to CR also takes in line feed, vertical tab and form feed.
            return c == u' ' || (c >= u'\t' && c <= u'\r');
        }
        if (charClass.startsWith(u"DIGIT")) {
            return c >= u'0' && c <= u'9';
        }
        if (charClass.startsWith(u"ASCII")) {
            return true;
        }
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        // Must come before "CHAR", which "CHAR_DIGIT" also starts with; the other way round digits
        // would be refused.
        if (charClass.startsWith(u"CHAR_DIGIT")) {
            return letter || (c >= u'0' && c <= u'9');
        }
        if (charClass.startsWith(u"CHAR")) {
            return letter;
        }
    }
    // Here the class is a plain set of characters: "|[]'" matches "|". A double-byte character
    // under "DIGIT" ends here as well and does not match.
    return charClass.contains(ch);
}

int MatchCharClass(QStringView charClass, QStringView text)
{
    const QString t = text.toString();
    const int length = GbkLength(t);
    int sum = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const int bytes = GbkCharBytes(t, i);
        // Matches add their bytes and misses take them away, so the sum reaches plus or minus the
        // length only when all agree. "a中" under "CHAR" gives 1 - 2 = -1 against a length of 3,
        // hence 0.
        sum += CharMatchesClass(charClass, text.mid(i, units)) ? bytes : -bytes;
        i += units;
    }
    // Tested first, so the empty text, where both sums are 0, gives 1.
    if (sum == length) {
        return 1;
    }
    return sum == -length ? -1 : 0;
}

QString CombineDbcsChar(unsigned code, int& pendingLead)
{
    // Neither a whole character nor a control code touches a held lead byte; it goes on waiting
    // for its trail byte.
    if (code > 0xFF) {
        const char32_t c = code;
        return QString::fromUcs4(&c, 1);
    }
    if (code < 0x20 || code == 0x7F) {
        return QString();
    }
    if (code >= 0x80) {
        // 0 means that no lead byte is held, so the caller must start with it. 0xD6 is held and
        // gives ""; 0xD0 after it completes "中".
        if (pendingLead == 0) {
            pendingLead = static_cast<int>(code);
            return QString();
        }
        QByteArray bytes;
        bytes.append(static_cast<char>(pendingLead));
        bytes.append(static_cast<char>(code));
        pendingLead = 0;
        return FromGbk(bytes);
    }
    QByteArray bytes;
    // A GBK trail byte can lie below 0x80, so a byte in the ASCII range is joined to a held lead
    // byte instead of standing alone.
    if (pendingLead != 0) {
        bytes.append(static_cast<char>(pendingLead));
        pendingLead = 0;
    }
    bytes.append(static_cast<char>(code));
    return FromGbk(bytes);
}
