#include "core/FileToolText.h"

#include <gtest/gtest.h>

#include <climits>

TEST(FileToolText, TextToIntCases)
{
    struct Case {
        const char* text;
        int defaultValue;
        int expected;
    };
    const Case cases[] = {
        {"", 7, 7},       {" \t\r\n ", 7, 7}, {"abc", 7, 0},    {"12.9", 7, 12},   {"-0", 7, 0},
        {"-3", 7, -3},    {" 12", 7, 0},      {".5", 7, 0},     {"-.5", 7, 0},     {"-", 7, 0},
        {"12a", 7, 0},    {"1,234", 7, 0},    {"0042", 7, 42},  {"99999999999", 7, INT_MAX},
        {"-99999999999", 7, INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToInt(QString::fromLatin1(c.text), c.defaultValue), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(TextToLong(QString::fromLatin1(c.text), c.defaultValue),
                  c.expected == INT_MAX ? 99999999999L : c.expected == INT_MIN ? -99999999999L : c.expected)
            << '"' << c.text << '"';
    }
    EXPECT_EQ(TextToInt(u"12"), 12);
    EXPECT_EQ(TextToInt(u""), 0);
}
