#include "platform/GbkText.h"

#include <gtest/gtest.h>

TEST(GbkText, LengthCountsDoubleBytes)
{
    struct Case { const char* text; int bytes; };
    const Case cases[] = {{"", 0}, {"abc", 3}, {"中文", 4}, {"a中b", 4}, {"金额123", 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(GbkLength(QString::fromUtf8(c.text)), c.bytes) << c.text;
        EXPECT_EQ(ToGbk(QString::fromUtf8(c.text)).size(), c.bytes) << c.text;
    }
}

TEST(GbkText, LeftNeverCutsACharacter)
{
    const QString text = QString::fromUtf8("a中文b");
    EXPECT_EQ(GbkLeft(text, 0), QString());
    EXPECT_EQ(GbkLeft(text, 1), QStringLiteral("a"));
    EXPECT_EQ(GbkLeft(text, 2), QStringLiteral("a"));
    EXPECT_EQ(GbkLeft(text, 3), QString::fromUtf8("a中"));
    EXPECT_EQ(GbkLeft(text, 6), text);
}

TEST(GbkText, RoundTrip)
{
    const QString text = QString::fromUtf8("会计科目 Subt");
    EXPECT_EQ(FromGbk(ToGbk(text)), text);
}

TEST(GbkText, MissingCharactersBecomeTheReplacement)
{
    // A Thai letter and an emoji (a surrogate pair) have no GBK code.
    const QString text = QString::fromUtf8("a\u0E01中\U0001F600b");
    EXPECT_EQ(ToGbk(text, '#'), QByteArray("a#") + ToGbk(QString::fromUtf8("中")) + QByteArray("#b"));
    EXPECT_EQ(ToGbk(QString::fromUtf8("会计"), '#'), ToGbk(QString::fromUtf8("会计")));
}

TEST(GbkText, BytePositions)
{
    const QString text = QString::fromUtf8("a中b文");  // bytes: a 中中 b 文文
    struct Case {
        int byte;
        qsizetype index;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 3}, {6, 4}, {99, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(GbkIndexAtByte(text, c.byte), c.index) << c.byte;
    }
    EXPECT_EQ(GbkByteOffset(text, 0), 0);
    EXPECT_EQ(GbkByteOffset(text, 2), 3);
    EXPECT_EQ(GbkByteOffset(text, 4), 6);
    EXPECT_EQ(GbkMid(text, 1, 3), QString::fromUtf8("中b"));
    EXPECT_EQ(GbkMid(text, 2), QString::fromUtf8("b文"));  // byte 2 is inside 中
    EXPECT_EQ(GbkMid(text, 3, 2), QStringLiteral("b"));   // 文 does not fit after b
    EXPECT_EQ(GbkMid(text, 7), QString());
    EXPECT_EQ(GbkMid(QStringLiteral("20161231"), 4, 2), QStringLiteral("12"));
}

TEST(GbkText, MidAndRightNeverCutACharacter)
{
    const QString text = QString::fromUtf8("a中文b");  // bytes: a 中中 文文 b
    struct Case { int start; int count; const char* mid; };
    const Case cases[] = {{0, -1, "a中文b"}, {1, -1, "中文b"}, {2, -1, "文b"}, {3, -1, "文b"}, {5, -1, "b"},
                          {6, -1, ""}, {60, -1, ""}, {0, 3, "a中"}, {0, 2, "a"}, {1, 2, "中"}, {1, 3, "中"},
                          {2, 3, "文"}, {0, 0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(GbkMid(text, c.start, c.count), QString::fromUtf8(c.mid)) << c.start << "," << c.count;
    }
    EXPECT_EQ(GbkRight(text, 0), QString());
    EXPECT_EQ(GbkRight(text, 1), QStringLiteral("b"));
    EXPECT_EQ(GbkRight(text, 2), QStringLiteral("b"));
    EXPECT_EQ(GbkRight(text, 3), QString::fromUtf8("文b"));
    EXPECT_EQ(GbkRight(text, 60), text);
}
