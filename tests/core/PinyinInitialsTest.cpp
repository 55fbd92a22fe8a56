#include "core/PinyinInitials.h"

#include <gtest/gtest.h>

TEST(PinyinInitials, Texts)
{
    struct Case {
        const char* text;
        const char* code;
    };
    // A level-1 hanzi takes the initial of its place in the pronunciation
    // order, which files a polyphone such as 会 (kuai/hui) under one reading.
    const Case cases[] = {
        {"会计科目", "HJKM"}, {"A座3号", "AZ3H"}, {"现金", "XJ"},     {"银行存款", "YXCK"},
        {"啊", "A"},          {"座", "Z"},        {"，。、", ""},    {"abc-1", "abc-1"},
        {"😀x", "x"},         {"亍丌兀", "CJW"},  {"丨", ""},        {"€", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PinyinInitials(QString::fromUtf8(c.text)), QString::fromLatin1(c.code)) << c.text;
    }
}

TEST(PinyinInitials, LevelTwoTableStart)
{
    // The first sixteen level-2 hanzi of GB2312 (area 56).
    const QString chars = QString::fromUtf8("亍丌兀丐廿卅丕亘丞鬲孬噩丨禺丿匕");
    const QString letters = QStringLiteral("CJWGNSPGCGNE[Y[B");
    for (qsizetype i = 0; i < chars.size(); ++i) {
        EXPECT_EQ(PinyinInitialOfChar(chars.at(i)), QString(letters.at(i))) << i;
    }
    EXPECT_EQ(PinyinInitialOfChar(QChar(u'x')), QStringLiteral("x"));
    EXPECT_EQ(PinyinInitialOfChar(QChar(u'，')), QString::fromUtf8("，"));
}
