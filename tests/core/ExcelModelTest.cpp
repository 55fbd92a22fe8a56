/*
 * Pins which texts count as numbers in a cell: signs, outer spaces, a bare point beside digits and
 * exponents pass, while grouping commas, hex and a value too large for a double are refused.
 */
#include "core/ExcelModel.h"

#include <gtest/gtest.h>

namespace {

TEST(ExcelModelTest, ReadsTextsAsNumbersAsASpreadsheetDoesTypedInput)
{
    struct Case {
        const char* text;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5},    {"-2", true, -2},      {"+3", true, 3},        {" 4 ", true, 4},
        {"5.", true, 5},       {".25", true, 0.25},   {"1e3", true, 1000},    {"-1.5E-2", true, -0.015},
        {"007", true, 7},      {"", false, 0},        {".", false, 0},        {"-", false, 0},
        {"1,234", false, 0},   {"1.2.3", false, 0},   {"12a", false, 0},      {"1e", false, 0},
        {"1e400", false, 0},   {"0x10", false, 0},    {"合计", false, 0},     {"--1", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects -99, so a parser that reports success without storing a value is caught.
        double value = -99;
        EXPECT_EQ(ParseExcelNumberText(QString::fromUtf8(c.text), &value), c.number) << c.text;
        if (c.number) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
    // Long digit runs take the slow way and still read.
    const QString longText = QString(200, QLatin1Char('1'));
    double value = 0;
    EXPECT_TRUE(ParseExcelNumberText(longText, &value));
    // Two hundred ones are about 1.11e199, so losing even one digit would fall below this bound.
    EXPECT_GT(value, 1e199);
}

} // namespace
