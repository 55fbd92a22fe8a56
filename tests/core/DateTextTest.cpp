/*
 * Checks the date helpers against tables of cases, each streaming its input into the failure
 * message. Dates are texts of digits: four for a year, six for a month, eight for a day, and the
 * shorter forms stand for the whole period. CompleteDateRange and CheckDateText rewrite the text
 * they are given, so both the result and the text are compared. Whatever depends on the present
 * moment runs under a FixedClock, which keeps the expected values constant.
 */
#include "core/DateText.h"
#include "tests/common/FixedClock.h"
#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

using lxtest::U;

TEST(DateText, DaysInMonth)
{
    struct Case {
        int year, month, days;
    };
    // 2000 is a leap year because 400 divides it, and 1900 is not, since only 100 does. A month
    // outside 1 to 12 gives -1.
    const Case cases[] = {{2000, 2, 29}, {2016, 2, 29}, {1900, 2, 28}, {2015, 2, 28}, {2016, 13, -1},
                          {2016, 0, -1}, {2016, 4, 30}, {2016, 12, 31}};
    for (const Case& c : cases) {
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    }
}

TEST(DateText, DaysBetween)
{
    struct Case {
        const char* from;
        const char* to;
        bool thirty;
        int days;
    };
    // The result is the difference, not the number of days covered: equal dates give 0, and a
    // reversed range is negative. Short texts are completed first, so 2016 to 2016 runs from 1
    // January to 31 December and gives 365 in a leap year. In the thirty mode the values fit whole
    // months of 30 plus the calendar days left over: 20151231 to 20160201 is one month and one
    // day, 31, while 20151215 to 20160114 falls short of a month and keeps its 30 real days.
    const Case cases[] = {
        {"20160101", "20161231", false, 365},
        {"2016", "2016", false, 365},
        {"20161231", "20160101", false, -365},
        {"20160", "20161231", false, -1},
        {"20160101", "20160101", false, 0},
        {"20151231", "20160101", false, 1},
        {"20150301", "20160301", false, 366},
        {"19991231", "20010101", false, 367},
        {"201602", "201602", false, 28},
        {"20160115", "20160315", true, 60},
        {"20160131", "20160229", true, 29},
        {"20160315", "20160115", true, -60},
        {"20151215", "20160114", true, 30},
        {"20151231", "20160201", true, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DaysBetween(QString::fromLatin1(c.from), QString::fromLatin1(c.to), c.thirty), c.days)
            << c.from << " " << c.to << (c.thirty ? " thirty" : "");
    }
    // The day count agrees with the calendar across many years.
    for (int y = 1990; y < 2030; y += 3) {
        const QDate a(y, 3, 17);
        // Each span runs over two turns of the year, and some contain a leap day, such as 29
        // February 1992 in the first. QDate serves as the independent count.
        const QDate b(y + 2, 11, 5);
        EXPECT_EQ(DaysBetween(DateToYmd(a), DateToYmd(b), false), a.daysTo(b)) << y;
    }
}

TEST(DateText, CompleteDateRange)
{
    QString from = QStringLiteral("2016");
    QString to = QStringLiteral("2016");
    EXPECT_TRUE(CompleteDateRange(from, to));
    EXPECT_EQ(from, QStringLiteral("20160101"));
    EXPECT_EQ(to, QStringLiteral("20161231"));
    from = QStringLiteral("201602");
    to = QStringLiteral("201602");
    // The start becomes the first day of its period and the end the last, so the same month text
    // yields two dates, and the end has to know that February 2016 has 29 days.
    EXPECT_TRUE(CompleteDateRange(from, to));
    EXPECT_EQ(from, QStringLiteral("20160201"));
    EXPECT_EQ(to, QStringLiteral("20160229"));
    // Seven digits are neither a month nor a day, and one bad end is enough to refuse the range.
    from = QStringLiteral("2016010");
    to = QStringLiteral("20160131");
    EXPECT_FALSE(CompleteDateRange(from, to));
}

TEST(DateText, CheckDateText)
{
    struct Case {
        const char* text;
        int code;
        const char* after;
    };
    // The code names the first part that fails: -1 the length, -2 the year, -3 the month, -4 the
    // day. Letters therefore fail at the year. Blanks inside the date are accepted and become
    // zeros, and a trailing one is dropped; the refused texts stay as they were.
    const Case cases[] = {
        {"20160230", -4, "20160230"}, {"18991231", -2, "18991231"}, {"20161301", -3, "20161301"},
        {"2016123", -1, "2016123"},   {"20160229", 0, "20160229"},  {"20150229", -4, "20150229"},
        {"2016 1 1", 0, "20160101"},  {"20160100", -4, "20160100"}, {"abcdefgh", -2, "abcdefgh"},
        {"20161231 ", 0, "20161231"},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(CheckDateText(text), c.code) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.after)) << c.text;
    }
}

TEST(DateText, ChineseDates)
{
    EXPECT_EQ(DateToChineseText(QStringLiteral("20161210")), U("2016年12月10日"));
    // A separator replaces the Chinese units and stands between the parts, so a year alone gets
    // none.
    EXPECT_EQ(DateToChineseText(QStringLiteral("20161210"), QStringLiteral("-")), QStringLiteral("2016-12-10"));
    EXPECT_EQ(DateToChineseText(QStringLiteral("201612")), U("2016年12月"));
    EXPECT_EQ(DateToChineseText(QStringLiteral("201612"), QStringLiteral(".")), QStringLiteral("2016.12"));
    EXPECT_EQ(DateToChineseText(QStringLiteral("2016")), U("2016年"));
    EXPECT_EQ(DateToChineseText(QStringLiteral("2016"), QStringLiteral("/")), QStringLiteral("2016"));
    EXPECT_EQ(DateToChineseText(QString()), QString());
}

TEST(DateText, PeriodCaptions)
{
    struct Case {
        const char* from;
        const char* to;
        const char* separator;
        bool compact;
        const char* caption;
    };
    // Without compact, each end is written at the precision it was given. With compact, a range
    // covering whole months or years is shortened to them, and the end drops the parts it shares
    // with the start: 20160101 to 20160331 becomes the year, month 01 and then just 03. Both ends
    // must fall on period limits, so 20160105 to 20160320 keeps its days. An empty end means a
    // single date, and a text of the wrong length gives an empty caption.
    const Case cases[] = {
        {"2016", "201612", "", false, "2016年～2016年12月"},
        {"20161210", "", "", false, "2016年12月10日"},
        {"20161210", "20161211", "-", false, "2016-12-10～2016-12-11"},
        {"20160201", "20160229", "", true, "2016年02月"},
        {"20151201", "20160131", "", true, "2015年12月～2016年01月"},
        {"20160101", "20161231", "", true, "2016年"},
        {"2016", "", "", true, "2016年"},
        {"20160101", "20160331", "", true, "2016年01月～03月"},
        {"20160105", "20160120", "", true, "2016年01月05日～20日"},
        {"20160105", "20160105", "", true, "2016年01月05日"},
        {"20150101", "20161231", "", true, "2015年～2016年"},
        {"20150105", "20160120", "", true, "2015年01月05日～2016年01月20日"},
        {"20160105", "20160320", "", true, "2016年01月05日～03月20日"},
        {"20160105", "20160105", "-", true, "2016-01-05"},
        {"20160201", "20160229", "-", true, "2016-02"},
        {"20160101", "20161231", "-", true, "2016"},
        {"20160101", "20160331", "-", true, "2016-01～03"},
        {"20150101", "20161231", "-", true, "2015～2016"},
        {"20151201", "20160131", "-", true, "2015-12～2016-01"},
        {"20150105", "20160120", "-", true, "2015-01-05～2016-01-20"},
        {"20160105", "20160320", "-", true, "2016-01-05～03-20"},
        {"20160105", "20160120", "-", true, "2016-01-05～20"},
        {"20165", "2016", "", false, ""},
        {"2016", "2016123", "", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PeriodCaption(QString::fromLatin1(c.from), QString::fromLatin1(c.to), QString::fromLatin1(c.separator),
                                c.compact),
                  U(c.caption))
            << c.from << " " << c.to << " '" << c.separator << "' " << c.compact;
    }
}

TEST(DateText, NowAndYmd)
{
    EXPECT_EQ(DateToYmd(QDate(2016, 2, 9)), QStringLiteral("20160209"));
    // The year is padded to four digits, so 987 becomes 0987 and the text keeps its eight
    // characters; the time of day is left out.
    EXPECT_EQ(DateToYmd(QDateTime(QDate(987, 12, 31), QTime(23, 0))), QStringLiteral("09871231"));
    lxtest::FixedClock clock(QDateTime(QDate(2016, 12, 10), QTime(9, 3, 5)));
    EXPECT_EQ(NowText(QStringLiteral("%Y%m%d%H%M%S")), QStringLiteral("20161210090305"));
    EXPECT_EQ(NowText(QStringLiteral("%Y年%m月%d日%H时%M分")), U("2016年12月10日09时03分"));
    EXPECT_EQ(NowText(QString()), QString());
    clock.Set(QDateTime(QDate(2017, 1, 1), QTime(0, 0)));
    EXPECT_EQ(NowText(QStringLiteral("%Y 年 %m 月 %d 日")), U("2017 年 01 月 01 日"));
}

// A new document proposes today's month and day in its file's year: a day
// that year lacks (29 February) becomes the last of its month, and without
// a year (no session) today itself is proposed.
TEST(DateText, TheProposedDateIsTodayInTheFilesYear)
{
    // Only a day the year lacks is moved: 29 February becomes the 28th in 2017 and 1900, but 28
    // February stays the 28th in the leap year 2016. Year 0 stands for no year.
    const struct {
        QDate today;
        int year;
        const char* proposed;
    } cases[] = {
        {QDate(2016, 12, 10), 2016, "20161210"}, {QDate(2016, 12, 10), 2017, "20171210"},
        {QDate(2020, 2, 29), 2017, "20170228"},  {QDate(2020, 2, 29), 2016, "20160229"},
        {QDate(2020, 2, 29), 1900, "19000228"},  {QDate(2020, 2, 29), 2000, "20000229"},
        {QDate(2017, 2, 28), 2016, "20160228"},  {QDate(2017, 1, 5), 0, "20170105"},
        {QDate(2020, 2, 29), 0, "20200229"},
    };
    for (const auto& c : cases) {
        lxtest::FixedClock clock(c.today);
        EXPECT_EQ(YearDateToday(c.year), QString::fromLatin1(c.proposed))
            << c.today.toString(Qt::ISODate).toStdString() << " " << c.year;
    }
    lxtest::FixedClock clock(QDate(2020, 2, 29));
    // A date kept from an earlier document stays when it lies in the year.
    EXPECT_EQ(YearDateProposed(QStringLiteral("20170405"), 2017), QStringLiteral("20170405"));
    // This date lies in 2016, outside the year asked for, so it is dropped and today's date is
    // proposed as if none had been kept: 29 February 2020 becomes 20170228. An empty text takes
    // the same path.
    EXPECT_EQ(YearDateProposed(QStringLiteral("20160229"), 2017), QStringLiteral("20170228"));
    EXPECT_EQ(YearDateProposed(QString(), 2017), QStringLiteral("20170228"));
}
