/*
 * Checks how a print item cuts its text into lines and how it reads and writes its layout as one
 * line of blank-separated values. The splitting tests set the fields by hand and call SplitText.
 * The parsing tests go through ParseRow, and the last one feeds the output of FormatValue back
 * into it, so the two must agree on order and packing.
 */
#include "ui/CPrintItem.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    QString text;
    int width;
    QStringList lines;
};

TEST(CPrintItemTest, SplitTextCutsAtWholeCharacters)
{
    // Widths count bytes, and each Chinese character here takes two. In "a壹贰" at width 2 the "a"
    // uses one byte and 壹 would end at byte three, so the line closes early with one byte.
    const QList<SplitCase> cases = {
        {QString(), 0, {QString()}},                                          // an empty text is one empty line
        {QStringLiteral("abcde"), 1, {"ab", "cd", "e"}},                      // width 1 wraps at 2 bytes
        {QStringLiteral("abcd"), 4, {"abcd"}},                                // exactly w bytes stays one line
        {QStringLiteral("壹贰叁"), 3, {"壹", "贰", "叁"}},                      // 6 bytes at width 3
        {QStringLiteral("a壹贰"), 2, {"a", "壹", "贰"}},                        // the 2nd byte begins a character
        {QStringLiteral("合计金额12"), 0, {"合计金额12"}},                      // 0 does not wrap
        {QStringLiteral("ab壹"), 3, {"ab", "壹"}},
        {QStringLiteral("abcdef"), 4, {"abcd", "ef"}},
    };
    for (const SplitCase& c : cases) {
        CPrintItem item;
        item.number = 5;
        item.text = c.text;
        item.width = c.width;
        QStringList lines;
        EXPECT_EQ(item.SplitText(lines), c.lines.size()) << c.text.toStdString();
        EXPECT_EQ(lines, c.lines) << c.text.toStdString() << " width " << c.width;
    }
}

TEST(CPrintItemTest, UserItemsPrintTheirName)
{
    CPrintItem item;
    item.name = QStringLiteral("开单：#czyna");
    item.text = QStringLiteral("张三");
    QStringList lines;
    item.number = 1000;
    item.SplitText(lines);
    EXPECT_EQ(lines, QStringList{QStringLiteral("开单：#czyna")});
    item.number = 5;
    // The list still holds the line from the first call. Expecting exactly one entry therefore
    // also requires SplitText to replace the contents instead of appending.
    item.SplitText(lines);
    EXPECT_EQ(lines, QStringList{QStringLiteral("张三")});
}

struct ParseCase {
    QString value;
    int x, y, height, weight, italic, underline, width;
    QString face;
};

TEST(CPrintItemTest, ParseReadsWhatIsThereAndKeepsDefaults)
{
    // The sixth number carries two fields: the units are the underline and the rest is the width,
    // so 12 gives underline 2 and width 1, and 31 gives underline 1 and width 3. The face is
    // everything after it, blanks included.
    const QList<ParseCase> cases = {
        {QStringLiteral("150 95 16 400 0 12 黑体"), 150, 95, 16, 400, 0, 2, 1, QStringLiteral("黑体")},
        // no blank follows the 95: y stays at its default
        {QStringLiteral("150 95"), 150, 0, 14, 400, 0, 0, 0, QStringLiteral("宋体")},
        {QStringLiteral("420 0 22 400 0 0 宋体"), 420, 0, 22, 400, 0, 0, 0, QStringLiteral("宋体")},
        {QStringLiteral("1 2 3 700 1 31 AR PL UMing CN"), 1, 2, 3, 700, 1, 1, 3, QStringLiteral("AR PL UMing CN")},
        {QStringLiteral("10   20 30 400 0 0    楷体_GB2312"), 10, 20, 30, 400, 0, 0, 0, QStringLiteral("楷体_GB2312")},
        // six numbers without a blank after the sixth: it is not read
        {QStringLiteral("1 2 3 4 5 6"), 1, 2, 3, 4, 5, 0, 0, QStringLiteral("宋体")},
        {QStringLiteral("-5 x 18 400 0 0 黑体"), -5, 0, 18, 400, 0, 0, 0, QStringLiteral("黑体")},
        {QString(), 0, 0, 14, 400, 0, 0, 0, QStringLiteral("宋体")},
    };
    for (const ParseCase& c : cases) {
        CPrintItem item;
        // A text left from earlier use must not survive ParseRow, which the isEmpty check below
        // relies on.
        item.text = QStringLiteral("old");
        item.ParseRow(7, QStringLiteral("#dh"), c.value);
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(item.number, 7);
        EXPECT_EQ(item.name, QStringLiteral("#dh"));
        EXPECT_TRUE(item.text.isEmpty());
        EXPECT_EQ(item.x, c.x);
        EXPECT_EQ(item.y, c.y);
        EXPECT_EQ(item.height, c.height);
        EXPECT_EQ(item.weight, c.weight);
        EXPECT_EQ(item.italic, c.italic);
        EXPECT_EQ(item.underline, c.underline);
        EXPECT_EQ(item.width, c.width);
        EXPECT_EQ(item.face, c.face);
    }
}

TEST(CPrintItemTest, FormatAndParseRoundTrip)
{
    CPrintItem item;
    item.number = 1000;
    item.name = QStringLiteral("#djlb");
    item.x = 420;
    item.height = 22;
    EXPECT_EQ(item.FormatValue(), QStringLiteral("420 0 22 400 0 0 宋体"));

    // Underline 2 and a two-digit width share the sixth number as 132, and the face contains a
    // blank, so both the packing and the reading to the end of the value are tried.
    item.y = 95;
    item.underline = 2;
    item.width = 13;
    item.face = QStringLiteral("黑 体");
    CPrintItem back;
    back.ParseRow(item.number, item.name, item.FormatValue());
    EXPECT_EQ(back, item);
}

} // namespace
