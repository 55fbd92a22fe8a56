/*
 * Checks the number helpers that turn amounts into text and back: grouped, padded and spelled-out
 * figures, rounding, parsing, digit checks and spreadsheet column letters. Most tests walk a table
 * of inputs with the expected result and stream the input into the failure message, so a broken
 * row can be found without a debugger. Rounding is checked a second way, against a slower
 * reference that prints the value as decimal text and reads it back; a fixed table and a seeded
 * random sweep both go through that comparison, bit for bit. The tests share no state and can run
 * in any order.
 */
#include "core/NumberFormat.h"
#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using lxtest::U;

TEST(NumberFormat, FormatNumberCases)
{
    // least and most bound the decimals shown: digits up to most are kept, and trailing zeros are
    // cut back as far as least. So 1234567.891 reads ...567.89 with 2/2 and ...567.891 with 0/4.
    struct Case {
        double value;
        int width, least, most;
        bool showZero;
        const char* prefix;
        const char* expected;
    };
    // Width 0 sets no limit, and a negative width acts as its size. The -1234.5 rows show the
    // order of retreat: the grouped text needs 9 places, at 8 the commas go, and at 7 the field is
    // filled with asterisks rather than showing a cut figure. A zero that is not shown still fills
    // its width with blanks, without the prefix, while a text with a prefix is not padded: ¥5.00
    // stays five characters in a width of 10.
    const Case cases[] = {
        {0, 0, 2, 2, false, "", ""},
        {0, 0, 2, 2, true, "", "0.00"},
        {0, 12, 2, 2, false, "", "            "},
        {0, 8, 2, 2, true, "", "    0.00"},
        {-1234.5, 0, 2, 2, false, "", "-1,234.50"},
        {-1234.5, 8, 2, 2, false, "", "-1234.50"},
        {-1234.5, 7, 2, 2, false, "", "*******"},
        {-1234.5, 9, 2, 2, false, "", "-1,234.50"},
        {-1234.5, 12, 2, 2, false, "", "   -1,234.50"},
        {-1234.5, -12, 2, 2, false, "", "   -1,234.50"},
        {1234567.891, 0, 2, 2, false, "", "1,234,567.89"},
        {1234567.891, 0, 0, 4, false, "", "1,234,567.891"},
        {0.004, 0, 2, 2, false, "", ""},
        {0.005, 0, 2, 2, false, "", "0.01"},
        {-0.004, 6, 2, 2, false, "", "      "},
        {2.5, 0, 0, 2, false, "", "2.5"},
        {2.0, 0, 0, 2, false, "", "2"},
        {100, 0, 0, 0, false, "", "100"},
        {999.999, 0, 2, 2, false, "", "1,000.00"},
        {123456, 0, 0, 0, false, "", "123,456"},
        {-123456, 7, 0, 0, false, "", "-123456"},
        {5, 10, 2, 2, false, "¥", "¥5.00"},
        {0, 10, 2, 2, false, "¥", "          "},
        {1e20, 0, 2, 2, false, "", "100,000,000,000,000,000,000.00"},
        // Zero within the tolerance at more than six decimals, beyond it at six or fewer.
        {5e-8, 0, 0, 8, false, "", ""},
        {1e-7, 0, 7, 7, false, "", ""},
        {3e-7, 0, 0, 8, false, "", "0.0000003"},
        {-2e-7, 0, 7, 7, false, "", "-0.0000002"},
        {-0.0000004, 0, 6, 6, false, "", ""},
        {0.0000006, 0, 0, 6, false, "", "0.000001"},
        {-0.0, 0, 2, 2, false, "", ""},
        {0.1 + 0.2, 0, 0, 9, false, "", "0.3"},
        // More significant digits than a double keeps.
        {12345678901234.56, 0, 2, 2, false, "", "12,345,678,901,234.56"},
        {-98765432109876.5, 0, 0, 2, false, "", "-98,765,432,109,876.5"},
        {123456789012345678.0, 0, 2, 2, false, "", "123,456,789,012,345,680.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.width, c.least, c.most, c.showZero, U(c.prefix)), U(c.expected))
            << c.value << " width " << c.width << " decimals " << c.least << "/" << c.most;
    }
}

TEST(NumberFormat, FormatIntegerAndPlain)
{
    EXPECT_EQ(FormatInteger(-98765, 0, 0, 0), QStringLiteral("-98,765"));
    struct Case {
        double value;
        const char* expected;
    };
    // The plain form has no grouping, at most six decimals and no trailing zeros, and zero is an
    // empty text. 0.0000005 is half of the last decimal and goes up to 0.000001, while 1e-8
    // vanishes.
    const Case plain[] = {
        {0, ""},          {1234567.5, "1234567.5"}, {-0.1234564, "-0.123456"},
        {1.0 / 3, "0.333333"}, {2.675, "2.675"},  {1e-8, ""},
        {-42, "-42"},     {0.0000005, "0.000001"},
    };
    for (const Case& c : plain) {
        EXPECT_EQ(FormatNumberPlain(c.value), QString::fromLatin1(c.expected)) << c.value;
    }
}

TEST(NumberFormat, RoundToHalfAwayFromZero)
{
    // Negative decimals mean no rounding, so 1.23456 with -1 comes back as it went in.
    // EXPECT_DOUBLE_EQ lets a few units in the last place pass; the bitwise test further down is
    // the strict one.
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {2.675, 2, 2.68}, {-2.675, 2, -2.68}, {2.345, 2, 2.35}, {1.005, 2, 1.01},
        {0.5, 0, 1.0},    {-0.5, 0, -1.0},    {1.23456, -1, 1.23456}, {123.456, 1, 123.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(RoundTo(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    }
}

namespace {

// Rounding as the decimal text does it: the biased value printed with the
// decimals, correctly rounded, and read back.
double RoundedThroughText(double value, int decimals)
{
    // Infinity, NaN and a negative count of decimals pass through unchanged, as RoundTo is
    // expected to do.
    if (decimals < 0 || !std::isfinite(value)) {
        return value;
    }
    // The bias points away from zero and lifts halves that binary stores a little low: 1.005 is
    // held just under its value and would print as 1.00, but with 1e-10 added it prints as 1.01.
    // Since -0.0 >= 0 holds, negative zero takes the positive bias and comes out as plain 0.0.
    const double biased = value >= 0 ? value + 1e-10 : value - 1e-10;
    // The largest double has 309 digits before the point; with a sign, the point and the ten
    // decimals used at most here that makes 321 characters, so the text fits.
    char buf[800];
    const auto printed = std::to_chars(buf, buf + sizeof buf, biased, std::chars_format::fixed, decimals);
    double back = 0;
    // Reading back picks the double nearest to the text and keeps the sign of "-0.00", which is
    // why a small negative value rounds to -0.0.
    std::from_chars(buf, printed.ptr, back);
    return back;
}

bool SameDouble(double a, double b)
{
    // Comparing bytes tells 0.0 from -0.0, which == would treat as equal. NaN needs its own clause
    // because its bit patterns may differ.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

} // namespace

// Every value rounds to the very double its decimal text reads back as, the
// sign of a rounded zero included, at the cent and four-decimal boundaries,
// in large amounts, sums carrying binary noise and beyond the fast range.
TEST(NumberFormat, RoundToGivesTheDoubleOfItsDecimalText)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Near 1e13 neighbouring doubles lie about 0.002 apart, so the 1e-10 bias is lost and
    // 11258999068426.235 rounds by its stored value, down to .23. At 1e15 the gap is 0.125: 1e15 +
    // 0.125 prints with .12 and reads back as the same double. A faster RoundTo has to reproduce
    // these results too.
    const Case cases[] = {
        {1.005, 2, 1.01},
        {-1.005, 2, -1.01},
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        {0.125 - 1e-10, 2, 0.12}, // biased onto a binary tie: to the even cent
        {0.135, 2, 0.14},
        {1.115, 2, 1.12},
        {10.005, 2, 10.01},
        {1234567.885, 2, 1234567.89},
        {-1234567.885, 2, -1234567.89},
        {0.0049999, 2, 0.0},
        {-0.0049999, 2, -0.0},
        {0.005, 2, 0.01},
        {-0.005, 2, -0.01},
        {0.1 + 0.2, 2, 0.3},
        {0.1 + 0.2, 4, 0.3},
        {0.1 + 0.7, 1, 0.8},
        {-(0.1 + 0.2), 2, -0.3},
        {0.00005, 4, 0.0001},
        {-0.00005, 4, -0.0001},
        {0.000049, 4, 0.0},
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {1e15, 2, 1e15},
        {-1e15, 2, -1e15},
        {1e15 + 0.125, 2, 1e15 + 0.125},
        {70368744177663.99, 2, 70368744177663.99},
        {-70368744177663.99, 2, -70368744177663.99},
        {11258999068426.235, 2, 11258999068426.23},
        {123456789.123456, 4, 123456789.1235},
        {0.123456785, 8, 0.12345679},
        {0.1234567851, 9, 0.123456785},
        {1.5e-300, 2, 0.0},
        {1e300, 2, 1e300},
        {inf, 2, inf},
        {-inf, 2, -inf},
        {1.23456, -1, 1.23456},
        {0.0, 2, 0.0},
        {-0.0, 2, 0.0},
    };
    for (const Case& c : cases) {
        const double rounded = RoundTo(c.value, c.decimals);
        EXPECT_TRUE(SameDouble(rounded, c.expected))
            << c.value << " to " << c.decimals << " gave " << rounded << " for " << c.expected;
        // Holds the table's expectation and the reference to each other, so a mistake in either
        // one shows up.
        EXPECT_TRUE(SameDouble(rounded, RoundedThroughText(c.value, c.decimals))) << c.value << " to " << c.decimals;
    }
    EXPECT_TRUE(std::isnan(RoundTo(std::numeric_limits<double>::quiet_NaN(), 2)));

    // The constant seed repeats the same sequence on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937_64 rng(118);
    std::uniform_int_distribution<long long> cents(-99999999999LL, 99999999999LL);
    std::uniform_int_distribution<int> decimals(0, 10);
    std::uniform_real_distribution<double> exponent(-12.0, 17.0);
    // ASSERT_TRUE needs a function returning void and leaves just this lambda, so the sweep goes
    // on after a mismatch. hexfloat prints the exact bits, which a decimal print would round away.
    const auto check = [](double value, int d) {
        const double rounded = RoundTo(value, d);
        ASSERT_TRUE(SameDouble(rounded, RoundedThroughText(value, d)))
            << std::hexfloat << value << " to " << d << " gave " << rounded;
    };
    for (int i = 0; i < 200000; ++i) {
        // Sums of amounts in cents as a table adds them, with their noise.
        double sum = 0;
        // Adds one to five amounts, as i % 5 runs from 0 to 4 and k counts down to 0.
        for (int k = i % 5; k >= 0; --k) {
            sum += double(cents(rng)) / 100.0;
        }
        check(sum, 2);
        check(sum, 4);
        // Halves of the last kept decimal, just below, on and above.
        const double half = (double(cents(rng)) + 0.5) / 100.0;
        // With n cents drawn, half is (n + 0.5) / 100, for example 0.015 for n = 1, right where
        // the cent changes.
        check(half, 2);
        check(std::nextafter(half, 0.0), 2);
        check(std::nextafter(half, 1e300), 2);
        // Taking 1e-10 off a positive half cancels the bias, so the rounding falls on the tie or
        // right beside it; the next line mirrors this for the opposite sign.
        check(half - 1e-10, 2);
        check(-half + 1e-10, 2);
        // Any size and any number of decimals.
        const double any = std::pow(10.0, exponent(rng)) * (rng() % 2 ? 1 : -1);
        check(any, decimals(rng));
    }
}

TEST(NumberFormat, IsNumberLimits)
{
    struct Case {
        const char* text;
        int mostInt, mostDec;
        bool expected;
    };
    // -1 sets no limit. For integer digits 0 sets none either, as "12" passes with 0/0, but 0
    // decimals does forbid "1.5". Leading zeros are not counted, so "007" passes a limit of 2.
    // Texts that are the start of a number, such as "", "-" and ".", are accepted, while signs
    // other than a leading minus, blanks, exponents and grouping commas are not.
    const Case cases[] = {
        {"007", 2, -1, true},   {"1.50", -1, 1, true},  {"1.5", -1, 0, false}, {"1-2", -1, -1, false},
        {"", -1, -1, true},     {"-", -1, -1, true},    {".", -1, -1, true},   {"-12.5", 2, 1, true},
        {"123", 2, -1, false},  {"1.25", -1, 1, false}, {"1.2.3", -1, -1, false}, {" 1", -1, -1, false},
        {"+1", -1, -1, false},  {"1e5", -1, -1, false}, {"1,234", -1, -1, false}, {"0.5", 1, 1, true},
        {"00.5", 0, 1, true},   {"12", 0, 0, true},     {"--1", -1, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNumber(QString::fromLatin1(c.text), c.mostInt, c.mostDec), c.expected)
            << '"' << c.text << "\" " << c.mostInt << "/" << c.mostDec;
    }
}

TEST(NumberFormat, TextToDouble)
{
    struct Case {
        const char* text;
        double expected;
    };
    // The text must be a number as a whole: a stray blank, comma or letter gives 0.0, not the part
    // read so far, so "12-" is not 12. A caller cannot tell such a text from a real zero by the
    // result.
    const Case cases[] = {
        {"1,234", 0.0}, {"1234.5", 1234.5}, {"-0.25", -0.25}, {".5", 0.5},   {"5.", 5.0},
        {"", 0.0},      {"-", 0.0},         {".", 0.0},       {"abc", 0.0},  {" 1", 0.0},
        {"1e3", 0.0},   {"007", 7.0},    {"-.5", -0.5},    {"0.1.", 0.0}, {"12-", 0.0},
        {"-0", 0.0},    {"--1", 0.0},    {"1 ", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(TextToDouble(QString::fromLatin1(c.text)), c.expected) << c.text;
    }
    // Characters that only look like digits, or whose low byte is one, are no digits.
    EXPECT_DOUBLE_EQ(TextToDouble(U("١٢")), 0.0);
    // The second character is U+0131, whose low byte 0x31 is the code of '1'; narrowing it to a
    // byte would read 11.
    EXPECT_DOUBLE_EQ(TextToDouble(U("1ı")), 0.0);
    EXPECT_DOUBLE_EQ(TextToDouble(U("１２")), 0.0);
    // A long run of digits is read, not cut.
    EXPECT_DOUBLE_EQ(TextToDouble(QString(300, QLatin1Char('0')) + QStringLiteral("12.5")), 12.5);
}

TEST(NumberFormat, SignAndIntegerHelpers)
{
    // The zero tolerance includes 1e-7 itself, on both sides; 2e-7 already has a sign.
    EXPECT_EQ(Sign(1e-7), 0);
    EXPECT_EQ(Sign(2e-7), 1);
    EXPECT_EQ(Sign(-1e-7), 0);
    EXPECT_EQ(Sign(-2e-7), -1);
    EXPECT_EQ(SignOfInt(-5), -1);
    EXPECT_EQ(SignOfInt(0), 0);
    EXPECT_EQ(AbsInt(-5), 5);
    EXPECT_EQ(MinInt(3, -4), -4);
    EXPECT_EQ(MaxInt(3, -4), 3);
}

TEST(NumberFormat, AmountInWords)
{
    struct Case {
        double amount;
        const char* words;
    };
    // A run of zeros inside the figure is read as one 零, as in 1005, and an empty group of four
    // digits drops its unit, as in 100000000. 整 closes an amount without fen. From 1e12 on, the
    // part counted in 亿 is itself read with 万: 1000100000000 is 10001 times 亿, hence 壹万零壹亿元整.
    const Case cases[] = {
        {12345.67, "壹万贰仟叁佰肆拾伍元陆角柒分"},
        {1005, "壹仟零伍元整"},
        {1000.50, "壹仟元零伍角整"},
        {10.05, "壹拾元零伍分"},
        {0.5, "伍角整"},
        {100000000, "壹亿元整"},
        {100010000, "壹亿零壹万元整"},
        {-3, "负叁元整"},
        {0.004, "零元整"},
        {0, "零元整"},
        {10001, "壹万零壹元整"},
        {100.05, "壹佰元零伍分"},
        {0.01, "壹分"},
        {999999999999.99, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        // Amounts of a million million yuan and more keep every digit.
        {1e12, "壹万亿元整"},
        {1234567890123.0, "壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元整"},
        {1000100000000.0, "壹万零壹亿元整"},
        {10000000000000.0, "壹拾万亿元整"},
        // An amount that shows a fen shows its sign.
        {-0.005, "负壹分"},
        {-0.004, "零元整"},
        {-1234.5, "负壹仟贰佰叁拾肆元伍角整"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AmountInWords(c.amount), U(c.words)) << c.amount;
    }
}

TEST(NumberFormat, DigitWithUnitAndChineseNumerals)
{
    // The second argument is the power of ten: 2 for hundreds, -2 for hundredths and 8 for 亿.
    EXPECT_EQ(DigitWithUnit(3, 2), U("叁佰"));
    EXPECT_EQ(DigitWithUnit(9, -2), U("玖分"));
    EXPECT_EQ(DigitWithUnit(1, 8), U("壹亿"));
    // Numerals are read digit by digit without units, and a minus sign stays an ASCII hyphen.
    EXPECT_EQ(ChineseNumerals(2016), U("二○一六"));
    EXPECT_EQ(ChineseNumerals(-305), U("-三○五"));
    EXPECT_EQ(ChineseNumerals(0), U("○"));
}

TEST(NumberFormat, ZeroPadding)
{
    struct Case {
        int n, width;
        bool allowZero;
        const char* text;
        bool result;
    };
    // Too many digits keep the last ones and return false, so 1234 in three places leaves "234". A
    // negative number is written without its sign and also returns false. INT_MIN has a size one
    // above INT_MAX, so it must not be negated as an int.
    const Case cases[] = {
        {7, 3, false, "007", true},   {1234, 3, false, "234", false}, {0, 3, false, "", false},
        {0, 3, true, "000", true},    {-7, 3, false, "007", false},   {12, 2, false, "12", true},
        {INT_MIN, 12, false, "002147483648", false},
    };
    for (const Case& c : cases) {
        // Starting from junk shows that the text is overwritten even when the result is false.
        QString text = QStringLiteral("junk");
        EXPECT_EQ(ZeroPadNumber(c.n, text, c.width, c.allowZero), c.result) << c.n;
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.n;
    }
    // The number at the start is taken, past leading blanks and up to the first other character; a
    // text without one counts as 0.
    QString text = QStringLiteral(" 42abc");
    EXPECT_TRUE(ZeroPadText(text, 4, false));
    EXPECT_EQ(text, QStringLiteral("0042"));
    text = QStringLiteral("abc");
    EXPECT_TRUE(ZeroPadText(text, 2, true));
    EXPECT_EQ(text, QStringLiteral("00"));
    EXPECT_EQ(ZeroString(5, 2), QStringLiteral("05"));
    EXPECT_EQ(ZeroString(0, 2), QStringLiteral("00"));
}

TEST(NumberFormat, SeparatedNumbersAndDigits)
{
    EXPECT_TRUE(IsAllDigits(u""));
    EXPECT_TRUE(IsAllDigits(u"0123"));
    EXPECT_FALSE(IsAllDigits(u"12a"));
    struct Case {
        const char* text;
        int most;
        bool expected;
    };
    // most limits the separators, not the numbers: "1-2-3" has two and passes with 2. A leading
    // zero is allowed in the first number but not after a separator.
    const Case cases[] = {
        {"", 0, true},       {"1-2-3", 2, true},  {"1-2-3-4", 2, false}, {"1-2-3-4", -1, true},
        {"1--2", -1, false}, {"1-02", -1, false}, {"-1", -1, false},     {"1-", -1, false},
        {"01-2", -1, true},  {"1-a", -1, false},  {"12", 0, true},       {"1-2", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidSeparatedNumber(QString::fromLatin1(c.text), c.most, QLatin1Char('-')), c.expected)
            << c.text << " " << c.most;
    }
}

TEST(NumberFormat, StepTrailingNumber)
{
    struct Case {
        const char* text;
        bool up;
        const char* after;
        bool result;
    };
    // The trailing digits keep their width. "A99" cannot go up without a third digit and "A00"
    // cannot go below zero, so both return false and leave the text alone. In "x1y19" the earlier
    // digit is not touched.
    const Case cases[] = {
        {"A09", true, "A10", true},  {"A99", true, "A99", false}, {"A10", false, "A09", true},
        {"A00", false, "A00", false}, {"abc", true, "abc", false}, {"", true, "", false},
        {"x1y19", true, "x1y20", true}, {"7", false, "6", true},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(StepTrailingNumber(text, c.up), c.result) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.after)) << c.text;
    }
}

TEST(NumberFormat, ColumnLetters)
{
    struct Case {
        int index;
        const char* letters;
    };
    // Letters count from 1 with no zero digit: "AAA" is 676 + 26 + 1 = 703, less one for an index
    // from 0.
    const Case cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {701, "ZZ"}, {702, "AAA"}, {27, "AB"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ColumnIndexToLetters(c.index), QString::fromLatin1(c.letters));
        // This variant takes the index negated, so -26 gives "AA".
        EXPECT_EQ(ColumnNumberToLetters(-c.index), QString::fromLatin1(c.letters));
        EXPECT_EQ(ColumnLettersToIndex(QString::fromLatin1(c.letters)), c.index);
    }
    EXPECT_EQ(ColumnIndexToLetters(-1), QString());
    EXPECT_EQ(ColumnLettersToIndex(u"1"), 0);   // below "A" counts as "A"
    EXPECT_EQ(ColumnLettersToIndex(u"a"), 6);   // taken modulo 26 from "A"
    // Other text counts by its stored bytes: GBK BC D7, 20 * 26 + 21 - 1.
    EXPECT_EQ(ColumnLettersToIndex(u"\u7532"), 540);
    // The leading A adds one more place, 1 * 676, to the 540 of the two bytes: 1216.
    EXPECT_EQ(ColumnLettersToIndex(u"A\u7532"), 26 * 26 * 1 + 540);
    // Twenty places overflow an int many times over; the result stops at INT_MAX instead of
    // wrapping.
    EXPECT_EQ(ColumnLettersToIndex(QString(20, QLatin1Char('Z'))), INT_MAX);
    EXPECT_EQ(ColumnLettersToIndex(QString(20, QChar(0x7532))), INT_MAX);
    EXPECT_EQ(ExcelNumberFormat(0), QStringLiteral("#,##0"));
    EXPECT_EQ(ExcelNumberFormat(2), QStringLiteral("#,##0.00"));
}
