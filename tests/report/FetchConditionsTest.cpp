#include "shell/CCaculateChild.h"
#include "shell/FetchConditions.h"

#include <gtest/gtest.h>

namespace {

struct PeriodCase {
    const char* period;
    int mode;
    const char* marker;
    const char* condition; // nullptr: fails
    int error;
};

class FetchConditionsTest : public ::testing::Test {
protected:
    void AddVariable(const char* name, const char* expression, int type)
    {
        calc.m_varSet.Add(VarItem(QString::fromUtf8(name), QString::fromUtf8(expression), type, QString()));
    }
    CCaculateChild calc;
};

TEST_F(FetchConditionsTest, PeriodConditions)
{
    AddVariable("#y", "\"4:6\"", 5);
    const PeriodCase cases[] = {
        {"5", 0, "CER", "((TT='05') AND CER<>'')", 0},
        {"1:3;6", 0, "CER", "(((TT>='01' AND TT<='03') OR TT='06') AND CER<>'')", 0},
        {"5", 1, "CER", "(TT<'05' OR (TT='05' AND CER=''))", 0},
        {"5", 2, "CER", "(TT<='05')", 0},
        {"5:3", 0, "", "((TT>='03' AND TT<='05'))", 0},
        {"\" 5:3 \"", 0, "", "((TT>='03' AND TT<='05'))", 0},
        {"#y", 0, "", "((TT>='04' AND TT<='06'))", 0},
        {"2+3", 2, "", "(TT<='05')", 0},
        {"\"\"", 0, "", "(TT='00')", 0},
        {"13", 0, "", "(TT='13')", 0},
        {":5", 0, "", nullptr, -207},
        {"5:", 0, "", nullptr, -207},
        {"1:2:3", 0, "", nullptr, -207},
        {"\":5\"", 0, "", nullptr, -207},
        {"\"5:\"", 0, "", nullptr, -207},
        {"\"1:2:3\"", 0, "", nullptr, -207},
        {"\"x\"", 0, "", nullptr, -207},
        {"\"1:3\"", 1, "CER", nullptr, -208},
        {"\"1:3\"", 2, "CER", nullptr, -208},
        {"1:3", 1, "CER", nullptr, -208},
        {"3;4", 1, "CER", nullptr, -209},
        {"3;4", 2, "CER", nullptr, -209},
        {"#nosuch", 0, "", nullptr, -6},
    };
    for (const PeriodCase& c : cases) {
        calc.SetErrorCode(0);
        QString text = QString::fromUtf8(c.period);
        const QString before = text;
        const bool ok = BuildPeriodCondition(calc, text, c.mode, QStringLiteral("TT"), QString::fromUtf8(c.marker));
        SCOPED_TRACE(c.period);
        if (c.condition) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(text, QString::fromUtf8(c.condition));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(calc.GetErrorCode(), c.error);
            EXPECT_EQ(text, before); // the output is written only on success
        }
    }
}

TEST_F(FetchConditionsTest, MonthRangesAreOrderedAndBlanksTrimmed)
{
    int first = -1;
    int last = -1;
    EXPECT_TRUE(ParseMonthRange(calc, QStringLiteral("\t 12:2 \r\n"), first, last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 12);
    EXPECT_TRUE(ParseMonthRange(calc, QString(), first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    EXPECT_FALSE(ParseMonthRange(calc, QStringLiteral("-1"), first, last));
    EXPECT_EQ(calc.GetErrorCode(), -207);
}

TEST_F(FetchConditionsTest, CodeMaskConditions)
{
    AddVariable("#y", "\"101;5?1\"", 5);
    AddVariable("#q", "\"1' Or 'a'='a\"", 5);
    AddVariable("#m", "\"#q\"", 5);
    struct Case {
        const char* mask;
        const char* separator;
        const char* condition;
    } cases[] = {
        {"101;5?1", "-", "(KNO='101' Or KNO Like '101-*' OR Rtrim(KNO) Like '5?1' Or KNO Like '5?1-*')"},
        {"#y", "-", "(KNO='101' Or KNO Like '101-*' OR Rtrim(KNO) Like '5?1' Or KNO Like '5?1-*')"},
        {"5?1", "", "(KNO Like '5?1*')"},
        {"101", "", "(KNO Like '101*')"},
        {"\"10\"+\"2\"", "-", "(KNO='102' Or KNO Like '102-*')"},
        {"101;\"201\"", "-", "(KNO='101' Or KNO Like '101-*' OR KNO='201' Or KNO Like '201-*')"},
        // A formula result holding an apostrophe stays one literal.
        {"#m", "-", "(KNO='1'' Or ''a''=''a' Or KNO Like '1'' Or ''a''=''a-*')"},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.mask);
        SCOPED_TRACE(c.mask);
        EXPECT_TRUE(BuildCodeMaskCondition(calc, text, QStringLiteral("KNO"), QString::fromUtf8(c.separator)));
        EXPECT_EQ(text, QString::fromUtf8(c.condition));
    }
    QString bad = QStringLiteral("nosuch(1)");
    EXPECT_FALSE(BuildCodeMaskCondition(calc, bad, QStringLiteral("KNO"), QStringLiteral("-")));
    EXPECT_EQ(calc.GetErrorCode(), -7);
    EXPECT_EQ(bad, QStringLiteral("nosuch(1)"));
}

TEST_F(FetchConditionsTest, EntryKinds)
{
    struct Case {
        const char* token;
        int answer;
        const char* normal;
    } cases[] = {
        {"FJ", 0, "fj"},  {"fj", 1, "fj"},   {"jf", 1, "fj"},   {"f", 1, "fj"},   {"N", 0, "nj"},
        {"nd", 1, "nd"},  {"fx", -1, "fx"},  {"x", -1, "x"},    {"", -1, ""},     {"yjc", 1, "yjc"},
        {"ycj", 1, "yjc"}, {"y", 1, "yjm"},  {"T", 0, "tjm"},   {"yd", 1, "ydm"}, {"yc", 1, "yjc"},
        {"y c", -1, "y c"}, {"ydx", -1, "ydx"}, {"yx", -1, "yx"}, {"tdc", 1, "tdc"},
    };
    for (const Case& c : cases) {
        QString token = QString::fromUtf8(c.token);
        SCOPED_TRACE(c.token);
        EXPECT_EQ(NormalizeEntryKind(calc, token), c.answer);
        EXPECT_EQ(token, QString::fromUtf8(c.normal));
    }
}

TEST_F(FetchConditionsTest, NamesSplitAtTheirFirstDigit)
{
    struct Case {
        const char* name;
        bool ok;
        const char* rest;
        const char* number;
    } cases[] = {
        {"fj12", true, "fj", "12"},
        {"fj1a", false, "fj", "1a"},
        {"fj", true, "fj", ""},
        {"12", true, "", "12"},
    };
    for (const Case& c : cases) {
        QString name = QString::fromUtf8(c.name);
        QString number = QStringLiteral("old");
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitNameAndNumber(name, number), c.ok);
        EXPECT_EQ(name, QString::fromUtf8(c.rest));
        EXPECT_EQ(number, QString::fromUtf8(c.number));
    }
}

} // namespace
