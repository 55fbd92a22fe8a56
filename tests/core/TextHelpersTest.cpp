/*
 * Pins down the text helpers by fixed inputs and expected results: printf-like formatting,
 * replacing and trimming, splitting into fields, set and wildcard tests, and the string array. The
 * cases are independent of one another and concentrate on edges such as empty text, missing
 * arguments and double-byte characters, where a helper's rule is not plain from its name.
 */
#include "core/CStringArrayEx.h"
#include "core/TextHelpers.h"

#include <gtest/gtest.h>

TEST(TextHelpers, FormatStringConversions)
{
    const QString name = QString::fromUtf8("会计");
    EXPECT_EQ(FormatString("Select * From %s Where KNO='%s'", QStringLiteral("Subt"), "101"),
              QStringLiteral("Select * From Subt Where KNO='101'"));
    EXPECT_EQ(FormatString("%d|%5d|%-5d|%05d|%+d", 42, 42, 42, 42, 42), QStringLiteral("42|   42|42   |00042|+42"));
    // 2.675 has no exact double and is stored slightly below, so two decimals give 2.67 and not
    // 2.68.
    EXPECT_EQ(FormatString("%lf|%.2lf|%8.3f|%g", 1.5, 2.675, -3.14159, 0.0001),
              QStringLiteral("1.500000|2.67|  -3.142|0.0001"));
    EXPECT_EQ(FormatString("%x %X %o %u %c%%", 255, 255, 8, 7u, QChar(u'A')), QStringLiteral("ff FF 10 7 A%"));
    // A star takes its width from the argument before the value: 4 and 7 give three blanks and a
    // 7, while 3 and 1 with the minus sign put the blanks behind.
    EXPECT_EQ(FormatString("%*d|%-*d|", 4, 7, 3, 1), QStringLiteral("   7|1  |"));
    EXPECT_EQ(FormatString("%ld %lld %I64d %hd", 1L, 2LL, 3LL, short(4)), QStringLiteral("1 2 3 4"));
    // Widths and precisions of texts count GBK bytes and never cut a character.
    EXPECT_EQ(FormatString("[%6s]", name), QString::fromUtf8("[  会计]"));
    // The name takes four GBK bytes, so width 5 adds one blank here and width 6 adds two above.
    EXPECT_EQ(FormatString("[%-5s]", name), QString::fromUtf8("[会计 ]"));
    // Three bytes hold the first character and half of the second, so the second is left out
    // whole.
    EXPECT_EQ(FormatString("[%.3s]", name), QString::fromUtf8("[会]"));
    EXPECT_EQ(FormatString("%s年%s月", QStringLiteral("2016"), QStringLiteral("01")), QString::fromUtf8("2016年01月"));
    // A missing argument counts as nothing; an unknown conversion stays.
    EXPECT_EQ(FormatString("%d-%s-", 5), QStringLiteral("5--"));
    EXPECT_EQ(FormatString("100%"), QStringLiteral("100%"));
    EXPECT_EQ(FormatString("%n%y"), QStringLiteral("%n%y"));
}

TEST(TextHelpers, ReplaceAndTrim)
{
    // The search goes on behind each replacement: the first two letters become b and the single a
    // left over does not match.
    EXPECT_EQ(ReplaceAll(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")), QStringLiteral("ba"));
    // An empty search text changes nothing.
    EXPECT_EQ(ReplaceAll(QStringLiteral("aaa"), QString(), QStringLiteral("b")), QStringLiteral("aaa"));
    // Inserted text is not searched again, so doubling an apostrophe comes to an end.
    EXPECT_EQ(ReplaceAll(QStringLiteral("a'b'"), QStringLiteral("'"), QStringLiteral("''")), QStringLiteral("a''b''"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("Aa"), QStringLiteral("a"), QStringLiteral("x")), QStringLiteral("Ax"));

    EXPECT_EQ(TrimChars(QStringLiteral("--a-b--"), u"-"), QStringLiteral("a-b"));
    EXPECT_EQ(TrimChars(QStringLiteral("----"), u"-"), QString());
    EXPECT_EQ(RemoveChars(QStringLiteral("1,234,5"), u","), QStringLiteral("12345"));
    // The slash is done before the backslash is looked at.
    EXPECT_EQ(TrimTrailingChars(QStringLiteral("x/\\/"), u"/\\"), QStringLiteral("x/"));
    // Both slashes go first, which brings the backslash to the end in time for its own turn.
    EXPECT_EQ(TrimTrailingChars(QStringLiteral("x\\//"), u"/\\"), QStringLiteral("x"));
    EXPECT_EQ(TextBeforeLast(QStringLiteral("a.b.c"), QLatin1Char('.')), QStringLiteral("a.b"));
    // Without the separator the result is empty, not the whole text.
    EXPECT_EQ(TextBeforeLast(QStringLiteral("abc"), QLatin1Char('.')), QString());
}

TEST(TextHelpers, TrimByMode)
{
    struct Case {
        const char* text;
        int mode;
        const char* after;
        bool blank;
    };
    // Mode 1 trims the front, 2 the end, and 3 removes blanks inside the text as well; 0 and 9
    // change nothing. The text is changed in place, and the result tells whether it is blank, even
    // in mode 0, where the blanks stay.
    const Case cases[] = {
        {" a b c ", 3, "abc", false}, {"  \t x ", 1, "x ", false}, {" x \t\n", 2, " x", false},
        {"   ", 1, "", true},         {"   ", 2, "", true},        {"   ", 3, "", true},
        {" \t ", 0, " \t ", true},    {" x", 9, " x", false},      {"", 3, "", true},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(TrimByMode(text, c.mode), c.blank) << c.text << " mode " << c.mode;
        EXPECT_EQ(text, QString::fromLatin1(c.after)) << c.text << " mode " << c.mode;
    }
}

TEST(TextHelpers, FieldsWithQuotes)
{
    const QString text = QStringLiteral("a,\"b,c\",d");
    const QChar comma(u',');
    const QChar quote(u'"');
    EXPECT_EQ(GetField(text, 0, comma, quote), QStringLiteral("a"));
    // The quotes protect the comma but remain part of the field.
    EXPECT_EQ(GetField(text, 1, comma, quote), QStringLiteral("\"b,c\""));
    EXPECT_EQ(GetField(text, 2, comma, quote), QStringLiteral("d"));
    // A position past the end or below zero gives an empty text, the same as an empty field does,
    // so CountFields is needed to tell them apart.
    EXPECT_EQ(GetField(text, 3, comma, quote), QString());
    EXPECT_EQ(GetField(text, -1, comma, quote), QString());
    EXPECT_EQ(CountFields(text, comma, quote), 3);
    // Without a quote character every separator counts.
    EXPECT_EQ(CountFields(text, comma), 4);
    EXPECT_EQ(GetField(text, 2, comma), QStringLiteral("c\""));
    // Empty text still counts as one field, since the count is one more than the separators.
    EXPECT_EQ(CountFields(u"", comma), 1);
    EXPECT_EQ(GetField(u"a,,b", 1, comma), QString());
    EXPECT_EQ(GetField(u"a,,b", 2, comma), QStringLiteral("b"));
}

TEST(TextHelpers, ListsAndSets)
{
    EXPECT_TRUE(IsTextInList(u"P0", {u"P0", u"PM"}));
    EXPECT_FALSE(IsTextInList(u"p0", {u"P0", u"PM"}));
    EXPECT_TRUE(IsTextInList(u"b", QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(IsIntInList(3, {1, 2, 3}));
    EXPECT_FALSE(IsIntInList(4, {1, 2, 3}));
    EXPECT_FALSE(IsIntInList(4, {}));
    // Empty text passes here and in IsAllLetters, as it holds no character that could fail.
    EXPECT_TRUE(AllCharsInSet(u"", u"01"));
    EXPECT_TRUE(AllCharsInSet(u"1001", u"01"));
    EXPECT_FALSE(AllCharsInSet(u"102", u"01"));
    EXPECT_TRUE(IsAllLetters(u""));
    EXPECT_TRUE(IsAllLetters(u"AbZ"));
    EXPECT_FALSE(IsAllLetters(u"A1"));
    EXPECT_FALSE(IsAllLetters(QString::fromUtf8("会")));
}

TEST(TextHelpers, MatchWildcard)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool expected;
    };
    // What follows a star may match in the middle and leave a tail, so *b accepts abc. Without a
    // star the text must be used up, so abc refuses abcd, and b* is tied to the start.
    const Case cases[] = {
        {"ab", "a*", true},    {"ab", "*", true},     {"ab", "a?", true},    {"abc", "a?", false},
        {"abc", "*b", true},   {"abc", "*d", false},  {"", "*", true},       {"", "?", false},
        {"abc", "abc", true},  {"abcd", "abc", false}, {"xaby", "*a?y", true}, {"abab", "*ab", true},
        {"abc", "b*", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchWildcard(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern)), c.expected)
            << c.text << " ~ " << c.pattern;
    }
    // One wildcard takes a whole double-byte character.
    EXPECT_TRUE(MatchWildcard(QString::fromUtf8("会计"), QString::fromUtf8("?计")));
}

TEST(TextHelpers, StringArraysCopyByValue)
{
    CStringArrayEx a{QStringLiteral("x"), QStringLiteral("y")};
    CStringArrayEx b = a;
    b[0] = QStringLiteral("z");
    EXPECT_EQ(a[0], QStringLiteral("x"));
    a = b;
    EXPECT_EQ(a[0], QStringLiteral("z"));
    SetAllStrings(a, QStringLiteral("k"));
    EXPECT_EQ(a, (QStringList{QStringLiteral("k"), QStringLiteral("k")}));
    // Filling a after it was assigned from b leaves b alone, so assignment gives an independent
    // copy just as construction does.
    EXPECT_EQ(b[1], QStringLiteral("y"));
    a.ClearAll();
    EXPECT_TRUE(a.isEmpty());
}
