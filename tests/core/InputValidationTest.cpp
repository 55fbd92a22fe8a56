/*
 * Feeds typed text to the field rules and checks what is accepted, and for refusals whether the
 * user gets a message or silence. A type string such as "NUMBER 0 99" picks the rule and carries
 * its parameters, and two limits add to it. The text judged is the current one with the new part
 * inserted, so some tests pass a whole candidate into an empty field and others type into existing
 * text. Amounts have a bound of their own, which is tried cent by cent just below its edge.
 */
#include "core/InputValidation.h"

#include "core/NumberFormat.h"

#include <gtest/gtest.h>

namespace {

// The limits change meaning with the type. NUMBER and DOUBLE take integer digits and decimals,
// STRING a length in bytes, CLASSNOSTRING a count of separators and then a length, TIMESTRING the
// date parts. For numbers -1 means no limit, for a STRING length 0 does.
struct Case {
    const char* type;
    int limit1, limit2;
    const char* text;
    bool accepted;
};

// Every caller passes the whole candidate text with an empty current text.
void Check(const Case* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(ValidateByType(QString::fromUtf8(c.text), QString(), 0, QString::fromUtf8(c.type), c.limit1, c.limit2),
                  c.accepted)
            << c.type << " (" << c.limit1 << ", " << c.limit2 << "): \"" << c.text << '"';
    }
}

} // namespace

TEST(InputValidation, Numbers)
{
    // A minimum above zero is not enforced, since the text may be half typed: 5 passes for "NUMBER
    // 10" because it can still become 50. A value past the maximum is refused at once, as more
    // digits only take it further. A bound of - or + leaves that side open. DOUBLE skips commas,
    // so "1,000" is 1000 and breaks a maximum of 100.
    const Case cases[] = {
        {"NUMBER 0 99", 2, -1, "9", true},     {"NUMBER 0 99", 2, -1, "99", true},
        {"NUMBER 0 99", 2, -1, "999", false},  {"NUMBER 0 99", 2, -1, "-", false},
        {"NUMBER -1 1", -1, -1, "-0.5", true}, {"NUMBER -1 1", -1, -1, "-2", false},
        {"NUMBER -1 1", -1, -1, "2", false},   {"NUMBER 1 13", -1, -1, "0", true},
        {"NUMBER 1 13", -1, -1, "14", false},  {"NUMBER 10", -1, -1, "5", true},
        {"NUMBER 0", -1, -1, "-3", false},     {"NUMBER 0", -1, 0, "1.5", false},
        {"NUMBER", -1, 2, "1.25", true},       {"NUMBER", -1, 2, "1.255", false},
        {"NUMBER - +", -1, -1, "-1e5", false}, {"NUMBER - +", -1, -1, "-100000", true},
        {"NUMBER -5 -2", -1, -1, "1", false},  {"NUMBER -5 -2", -1, -1, "-3", true},
        {"NUMBER 100 900", -1, -1, "901", false}, {"NUMBER - 5", -1, -1, "-99", true},
        {"NUMBER", -1, -1, "abc", false},      {"  NUMBER 0 99", 2, -1, "98", true},
        {"DOUBLE", -1, 2, "1,234.56", true},   {"DOUBLE", -1, 2, "1.234", false},
        {"DOUBLE", -1, 2, ",", true},          {"DOUBLE 0 100", -1, 2, "1,000", false},
    };
    Check(cases, std::size(cases));
}

TEST(InputValidation, AmountFieldsTakeOnlyWhatADoubleKeepsToTheCent)
{
    // The first amount refused, 70368744177664, is 2 to the 46th. Just below it doubles lie 1/128
    // apart, closer than a cent, but from there on 1/64, so neighbouring cents could fall
    // together.
    const QString tooLarge = QStringLiteral("金额超出范围，其绝对值不能大于 70,368,744,177,663.99！");
    struct AmountCase {
        const char* type;
        int limit1, limit2;
        const char* text;
        bool accepted;
        bool told;  // refused with the message
    };
    // The bound looks at the value, not at the length of the text: 0070368744177663.99 has sixteen
    // integer digits and passes a limit of fourteen, because leading zeros do not count.
    const AmountCase cases[] = {
        // Voucher cells (14 integer digits) and the opening balance (16).
        {"NUMBER", 14, 2, "70368744177663.99", true, false},
        {"NUMBER", 14, 2, "-70368744177663.99", true, false},
        {"NUMBER", 14, 2, "70368744177664", false, true},
        {"NUMBER", 14, 2, "-70368744177664.00", false, true},
        {"NUMBER", 14, 2, "99999999999999.99", false, true},
        {"NUMBER", 14, 2, "999999999999999", false, true},
        {"NUMBER", 16, 2, "9999999999999999.99", false, true},
        {"NUMBER", -1, 2, "1000000000000000000000000000000000000000", false, true},
        {"NUMBER", 14, 2, "0070368744177663.99", true, false},
        {"DOUBLE", -1, 2, "70,368,744,177,664", false, true},
        // A column shown twelve digits wide still takes every amount kept,
        // and one beyond is told, not stopped at the twelfth digit.
        {"NUMBER", 12, 2, "12345678901234", true, false},
        {"NUMBER", 12, 2, "-70368744177663.99", true, false},
        {"NUMBER", 12, 2, "999999999999999", false, true},
        // Other refusals stay silent; fields of other decimals are no amounts.
        {"NUMBER", 14, 2, "1.234", false, false},
        {"NUMBER", 14, 2, "abc", false, false},
        {"NUMBER", 16, 4, "9999999999999999", true, false},
        {"NUMBER", -1, 0, "99999999999999999", true, false},
    };
    for (const AmountCase& c : cases) {
        // Starting from a stale text proves that the call sets the message on every path, clearing
        // it when the value is accepted or refused silently.
        QString why = QStringLiteral("stale");
        EXPECT_EQ(ValidateByType(QString::fromUtf8(c.text), QString(), 0, QString::fromUtf8(c.type), c.limit1,
                                 c.limit2, &why),
                  c.accepted)
            << c.text;
        EXPECT_EQ(why, c.told ? tooLarge : QString()) << c.text;
    }
    // Every cent just below the bound reads back from its double as itself.
    for (long long cents = 7036874417766399; cents > 7036874417766399 - 5000; --cents) {
        // Built from whole numbers, so no rounding enters the expected text. 7036874417766399
        // gives 70368744177663.99, and the padding keeps 5 cents from reading as .5.
        const QString text = QString::number(cents / 100) + QLatin1Char('.')
            + QString::number(cents % 100).rightJustified(2, QLatin1Char('0'));
        ASSERT_TRUE(ValidateByType(text, QString(), 0, QStringLiteral("NUMBER"), 14, 2)) << text.toStdString();
        const double stored = TextToDouble(text);
        // FormatNumber groups the digits with commas, which the typed text does not have.
        ASSERT_EQ(FormatNumber(stored, 0, 2, 2).remove(QLatin1Char(',')), text);
        ASSERT_EQ(AmountToCents(stored), cents);
        ASSERT_EQ(AmountToCents(-stored), -cents);
    }
}

// A column's cell refuses a value it cannot hold with the width it takes,
// an amount beyond the largest by the amount rule (whatever the decimals of
// a column that keeps amounts), and anything else without a word.
TEST(InputValidation, ColumnValuesRefusedForTheirSizeAreToldWhatTheColumnTakes)
{
    const QString tooLarge = AmountRangeMessage();
    struct ColumnCase {
        const char* type;
        int limit1, limit2;
        // Puts the column under the amount rule even when it has no decimals. With two decimals
        // the rule applies without this flag.
        bool amounts;
        const char* current;
        // Counted in GBK bytes, like the length limits: the end of “会计” is 4, not 2.
        int position;
        const char* inserted;
        bool accepted;
        // Empty for accepted values and for silent refusals. Only a value too large, too long or
        // with too many decimals is explained.
        QString why;
    };
    // Refusals are told apart by their cause. Adding 9 to 99 under "NUMBER 0 99" breaks the range
    // and stays silent, though 999 is also too wide. Inserting nothing passes even when the
    // current value is beyond the amount bound. An amount column declared ten digits wide names
    // fourteen in its message, since that is the width it really takes.
    const ColumnCase cases[] = {
        // A number of no decimals, fourteen digits wide.
        {"NUMBER", 14, 0, false, "1234567890123", 13, "4", true, {}},
        {"NUMBER", 14, 0, false, "12345678901234", 14, "5", false,
         QStringLiteral("栏超出范围：整数最多14位，小数最多0位，现在是“123456789012345”！")},
        {"NUMBER", 14, 0, false, "5", 1, ".", false, QStringLiteral("栏超出范围：整数最多14位，小数最多0位，现在是“5.”！")},
        {"NUMBER", 14, 0, false, "00000000000001", 14, "2", true, {}},
        {"NUMBER", 14, 0, false, "5", 1, "a", false, {}},
        {"NUMBER 0", 14, 0, false, "", 0, "-", false, {}},
        {"NUMBER 0 99", 2, 0, false, "9", 1, "9", true, {}},
        {"NUMBER 0 99", 2, 0, false, "99", 2, "9", false, {}},
        {"NUMBER", 10, 4, false, "1.2345", 6, "6", false,
         QStringLiteral("栏超出范围：整数最多10位，小数最多4位，现在是“1.23456”！")},
        {"NUMBER", -1, 1, false, "1.2", 3, "3", false, QStringLiteral("栏超出范围：小数最多1位，现在是“1.23”！")},
        // The same column keeping amounts: the amount rule, and its fourteen digits.
        {"NUMBER", 14, 0, true, "12345678901234", 14, "5", false, tooLarge},
        {"NUMBER", 16, 0, true, "9999999999999999", 16, "", true, {}},
        {"NUMBER", 16, 0, true, "", 0, "9999999999999999", false, tooLarge},
        {"NUMBER", 10, 0, true, "", 0, "70368744177663", true, {}},
        {"NUMBER", 10, 0, true, "5", 1, ".", false, QStringLiteral("栏超出范围：整数最多14位，小数最多0位，现在是“5.”！")},
        {"NUMBER", 14, 2, false, "12.34", 5, "5", false,
         QStringLiteral("栏超出范围：整数最多14位，小数最多2位，现在是“12.345”！")},
        {"NUMBER", 14, 2, false, "70368744177663.9", 16, "9", true, {}},
        {"NUMBER", 14, 2, false, "70368744177663.9", 1, "9", false, tooLarge},
        {"DOUBLE", 14, 2, false, "1234.5", 6, "6,7", false,
         QStringLiteral("栏超出范围：整数最多14位，小数最多2位，现在是“1234.567”！")},
        // Texts by their bytes; what the type does not take, silently.
        {"MDBSTRING", 4, 0, false, "会计", 4, "a", false,
         QStringLiteral("栏太长：最多4个字节（一个汉字占两个），现在有5个！")},
        {"MDBSTRING", 4, 0, false, "会", 2, "'", false, {}},
        {"STRING 0123456789-", 3, 0, false, "1-2", 3, "3", false,
         QStringLiteral("栏太长：最多3个字节（一个汉字占两个），现在有4个！")},
        {"STRING 0123456789-", 3, 0, false, "1-", 2, "a", false, {}},
        {"CLASSNOSTRING", -1, 4, false, "1-23", 4, "4", false,
         QStringLiteral("栏太长：最多4个字节（一个汉字占两个），现在有5个！")},
        {"CLASSNOSTRING", 1, 0, false, "1-2", 3, "-", false, {}},
        {"TIMESTRING", 111, 0, false, "20161231", 8, "1", false, {}},
    };
    for (const ColumnCase& c : cases) {
        QString why = QStringLiteral("stale");
        const QString inserted = QString::fromUtf8(c.inserted);
        // The name given here, 栏, opens the width and length messages, while the amount message
        // comes without it.
        EXPECT_EQ(ValidateColumnValue(inserted, QString::fromUtf8(c.current), c.position, QString::fromUtf8(c.type),
                                      c.limit1, c.limit2, {QStringLiteral("栏"), c.amounts}, &why),
                  c.accepted)
            << c.type << " " << c.current << " + " << c.inserted;
        EXPECT_EQ(why, c.why) << c.type << " " << c.current << " + " << c.inserted;
    }
}

TEST(InputValidation, Times)
{
    // The digits of the first limit switch on year, month and day: 111 is a full date, 110 year
    // and month, 11 month and day, 100 the year alone. A full date is refused until all eight
    // digits are there, whereas a lone year may be partial, so "20" passes and "19" does not. Days
    // are checked against the calendar, and without a year 0229 is allowed.
    const Case cases[] = {
        {"TIMESTRING", 111, 0, "20161231", true}, {"TIMESTRING", 111, 0, "2016", false},
        {"TIMESTRING", 111, 0, "201612", false},  {"TIMESTRING", 111, 0, "20161232", false},
        {"TIMESTRING", 111, 0, "20160230", false}, {"TIMESTRING", 111, 0, "20160229", true},
        {"TIMESTRING", 111, 0, "201612310", false}, {"TIMESTRING", 111, 0, "19891231", false},
        {"TIMESTRING", 100, 0, "2", true},        {"TIMESTRING", 100, 0, "2016", true},
        {"TIMESTRING", 100, 0, "1", false},       {"TIMESTRING", 100, 0, "1989", false},
        {"TIMESTRING", 100, 0, "20", true},       {"TIMESTRING", 100, 0, "19", false},
        {"TIMESTRING", 11, 0, "0229", true},      {"TIMESTRING", 11, 0, "0230", false},
        {"TIMESTRING", 11, 0, "02", false},       {"TIMESTRING", 110, 0, "20161", true},
        {"TIMESTRING", 110, 0, "20160", false},   {"TIMESTRING", 110, 0, "20162", false},
        {"TIMESTRING", 110, 0, "2016", false},    {"TIMESTRING", 110, 0, "201613", false},
        {"TIMESTRING", 111, 0, "2016.1231", false},
    };
    Check(cases, std::size(cases));
}

TEST(InputValidation, ClassNumbersTypedStepByStep)
{
    // A trailing separator passes because the next part is still to be typed, but it counts: with
    // a limit of 2, "1-2-3" is full and "1-2-3-" is refused. Parts may not be empty or start with
    // 0. A character after the type name replaces - as the separator.
    const Case cases[] = {
        {"CLASSNOSTRING", 2, -1, "1", true},       {"CLASSNOSTRING", 2, -1, "1-", true},
        {"CLASSNOSTRING", 2, -1, "1-2", true},     {"CLASSNOSTRING", 2, -1, "1-2-", true},
        {"CLASSNOSTRING", 2, -1, "1-2-3", true},   {"CLASSNOSTRING", 2, -1, "1-2-3-", false},
        {"CLASSNOSTRING", 2, -1, "1--2", false},   {"CLASSNOSTRING", 2, -1, "1-02", false},
        {"CLASSNOSTRING", -1, -1, "1-2-3-4-5", true}, {"CLASSNOSTRING", -1, 4, "1-234", false},
        {"CLASSNOSTRING .", -1, -1, "1.2", true}, {"CLASSNOSTRING .", -1, -1, "1-2", false},
        {"CLASSNOSTRING", -1, -1, "-1", false},   {"CLASSNOSTRING", -1, -1, "1a", false},
    };
    Check(cases, std::size(cases));
}

TEST(InputValidation, Strings)
{
    // The words after STRING are a named class, a plain list of characters, or both, as in
    // "ASCII中", and NOT turns the list round. Length is in GBK bytes, so the three characters 会计科
    // make 6 and break a limit of 4. A type name that is not known accepts everything, so a
    // misspelt one switches the check off without a sign.
    const Case cases[] = {
        {"STRING DIGIT", 0, 0, "123", true},      {"STRING DIGIT", 0, 0, "12中", false},
        {"STRING DIGIT", 0, 0, "12a", false},     {"STRING 0123456789-", 0, 0, "1-2", true},
        {"STRING 0123456789-", 0, 0, "1+2", false}, {"MDBSTRING", 0, 0, "a'b", false},
        {"MDBSTRING", 0, 0, "a[b", false},        {"MDBSTRING", 0, 0, "会计科目", true},
        {"STRING", 4, 0, "abcd", true},           {"STRING", 4, 0, "abcde", false},
        {"STRING", 4, 0, "会计科", false},        {"STRING", 0, 0, "anything|'", true},
        {"STRING CHAR", 0, 0, "Abc", true},       {"STRING CHAR", 0, 0, "Ab1", false},
        {"STRING CHAR_DIGIT", 0, 0, "Ab1", true}, {"STRING UPPERCHAR", 0, 0, "AB", true},
        {"STRING UPPERCHAR", 0, 0, "Ab", false},  {"STRING LOWERCHAR", 0, 0, "ab", true},
        {"STRING ASCII", 0, 0, "a b!", true},     {"STRING ASCII", 0, 0, "a中", false},
        {"STRING ASCII中", 0, 0, "a中", true},    {"STRING SPACE", 0, 0, " \t", true},
        {"STRING NOT :*?\"<>|", 0, 0, "file名.txt", true}, {"STRING NOT :*?\"<>|", 0, 0, "a*b", false},
        {"STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0, "A1Z9", true},
        {"STRING DIGIT ", 0, 0, "12", true},
        // Parameters after "MDBSTRING" leave the type unknown, so anything goes.
        {"MDBSTRING 0123456789-", 0, 0, "a'b", true},
        {"UNKNOWN", 0, 0, "x", true},             {"", 0, 0, "x", true},
    };
    Check(cases, std::size(cases));
}

TEST(InputValidation, EmptyEditsAlwaysPass)
{
    // The minimum of 1 and the fixed date length must not apply to an empty field, or it could not
    // be left blank.
    for (const char* type : {"NUMBER 1 13", "TIMESTRING", "CLASSNOSTRING", "STRING DIGIT", "MDBSTRING", "DOUBLE"}) {
        EXPECT_TRUE(ValidateByType(QString(), QString(), 0, QString::fromLatin1(type), 111, 2)) << type;
    }
}

TEST(InputValidation, InsertionIntoCurrentText)
{
    // The candidate is built from the current text around the insertion point.
    EXPECT_TRUE(ValidateByType(QStringLiteral("5"), QStringLiteral("12"), 1, QStringLiteral("NUMBER 0 200"), 3, 0));
    // 5 goes between 1 and 2 and makes 152, which fits a maximum of 200 but not 100. At position 0
    // it would make 512.
    EXPECT_FALSE(ValidateByType(QStringLiteral("5"), QStringLiteral("12"), 1, QStringLiteral("NUMBER 0 100"), 3, 0));
    EXPECT_FALSE(ValidateByType(QStringLiteral("5"), QStringLiteral("12"), 0, QStringLiteral("NUMBER 0 99"), 2, 0));
    EXPECT_TRUE(ValidateByType(QStringLiteral("-"), QStringLiteral("12"), 1, QStringLiteral("CLASSNOSTRING"), -1, 0));
    // Put in front, the separator makes "-12", which has an empty first part.
    EXPECT_FALSE(ValidateByType(QStringLiteral("-"), QStringLiteral("12"), 0, QStringLiteral("CLASSNOSTRING"), -1, 0));
    // At the end a separator just typed passes.
    EXPECT_TRUE(ValidateByType(QStringLiteral("-"), QStringLiteral("12"), 2, QStringLiteral("CLASSNOSTRING"), -1, 0));
}

TEST(InputValidation, CharacterClasses)
{
    // The result is 1 when all of the text matches, -1 when none of it does and 0 when it is
    // mixed. Empty text counts as a full match, so callers need no separate test for it.
    EXPECT_EQ(MatchCharClass(u"DIGIT", u""), 1);
    EXPECT_EQ(MatchCharClass(u"DIGIT", u"123"), 1);
    EXPECT_EQ(MatchCharClass(u"DIGIT", u"abc"), -1);
    EXPECT_EQ(MatchCharClass(u"DIGIT", u"1a"), 0);
    EXPECT_EQ(MatchCharClass(u"", u"a"), -1);
    // Double-byte characters weigh two bytes.
    EXPECT_EQ(MatchCharClass(u"DIGIT", QString::fromUtf8("1中")), 0);
    // NOT without a list excludes nothing.
    EXPECT_TRUE(CharMatchesClass(u"NOT", QString::fromUtf8("中")));
    EXPECT_TRUE(CharMatchesClass(u"DIGIT中", QString::fromUtf8("中")));
    EXPECT_FALSE(CharMatchesClass(u"DIGIT", QString::fromUtf8("中")));
    // The letters of a class name are not themselves members of the class.
    EXPECT_FALSE(CharMatchesClass(u"DIGIT", u"D"));
}

TEST(InputValidation, CombineDbcsChar)
{
    // Holds the lead byte from one call to the next, so the caller must keep the same variable for
    // the whole input and start it at 0.
    int pending = 0;
    const QByteArray gbk = QByteArray::fromHex("d6d0");  // 中
    // Where char is signed, 0xD6 would arrive as a negative number without the cast.
    EXPECT_EQ(CombineDbcsChar(static_cast<unsigned char>(gbk[0]), pending), QString());
    EXPECT_NE(pending, 0);
    EXPECT_EQ(CombineDbcsChar(static_cast<unsigned char>(gbk[1]), pending), QString::fromUtf8("中"));
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(CombineDbcsChar('a', pending), QStringLiteral("a"));
    // Control characters also give empty text, so an empty result does not by itself mean that a
    // second byte is awaited.
    EXPECT_EQ(CombineDbcsChar('\b', pending), QString());
    EXPECT_EQ(CombineDbcsChar(0x7F, pending), QString());
    // A value too large for a byte is already a whole UTF-16 character and comes back at once.
    EXPECT_EQ(CombineDbcsChar(0x4F1A, pending), QString::fromUtf8("会"));
}
