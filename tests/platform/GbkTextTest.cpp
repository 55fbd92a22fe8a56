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
