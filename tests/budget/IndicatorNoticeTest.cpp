#include "budget/IndicatorNotice.h"
#include "core/NumberFormat.h"
#include "tests/budget/IndicatorFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace indicatortest;

class IndicatorNotice : public IndicatorYear {};

TEST_F(IndicatorNotice, DocumentNumbersTakeTheYearOfTheOpenFileInTheChosenBrackets)
{
    app.GetOperEnv().SetYear(2016);
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), 11);
    h.T = QStringLiteral("20170105");
    const struct {
        int style;
        const char* text;
    } cases[] = {
        {4, "财预〔2016〕12号"}, {12, "财预201612号"},   {-1, "财预12"},          {0, "财预(2016)12号"},
        {1, "财预（2016）12号"}, {6, "财预〖2016〗12号"}, {10, "财预[2016]12号"}, {11, "财预“2016”12号"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(FormatDocumentNumber(h, c.style), QString::fromUtf8(c.text));
    }
    h.WNZ.clear();
    EXPECT_EQ(FormatDocumentNumber(h, 4), QString());
    EXPECT_EQ(FormatDocumentNumber(h, -1), QString());
    EXPECT_EQ(OpeningBracket(12), QString());
    EXPECT_EQ(ClosingBracket(-1), QString());
}

TEST(IndicatorNoticeNumbers, DaysMonthsAndYearsInChineseNumerals)
{
    const struct {
        int n;
        const char* text;
    } cases[] = {{1, "一"},   {9, "九"},     {10, "十"},     {11, "十一"}, {15, "十五"},
                 {20, "二十"}, {23, "二十三"}, {30, "三十"}, {31, "三十一"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(ChineseDayNumber(c.n), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(ChineseNumerals(2016), QStringLiteral("二○一六"));
}

TEST(IndicatorNoticeCodes, CommonCodeIsTheFirstRowsOrTellsNoneOrSeveral)
{
    IndicatorRow a;
    IndicatorRow b;
    IndicatorRow c;
    b.KNO0 = QStringLiteral("301");
    c.KNO0 = QStringLiteral("301");
    EXPECT_EQ(CommonCodeIndex(0, {}), -1);
    EXPECT_EQ(CommonCodeIndex(0, {a, a}), -1);
    EXPECT_EQ(CommonCodeIndex(0, {a, b, c}), 1);
    c.KNO0 = QStringLiteral("302");
    EXPECT_EQ(CommonCodeIndex(0, {a, b, c}), -2);
    c.KNO4 = QStringLiteral("91");
    EXPECT_EQ(CommonCodeIndex(4, {a, b, c}), 2);
}

TEST_F(IndicatorNotice, CopyToNoteNamesTheUnitAndTheIssueDate)
{
    IndicatorRow h = MakeHeader(QStringLiteral("00001"), 11);
    h.T = QStringLiteral("20160907");
    EXPECT_EQ(ComposeCopyToText(h), QStringLiteral("抄送：\r\n某某县财政局") + QString(20, QLatin1Char(' ')) +
                                        QStringLiteral("2016年9月7日印发"));
}

} // namespace
