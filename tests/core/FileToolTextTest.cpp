/*
 * Checks small text helpers against tables of cases: loose integer reading, cuts of GBK text by
 * bytes, and tables with tabs between cells and line breaks between rows. The readers of tabbed
 * text are also held against each other, so that splitting a whole table and asking for single
 * cells cannot drift apart. The last test compares the printer scale with one worked out from the
 * printer's own size.
 */
#include "core/FileToolText.h"
#include "platform/GbkText.h"
#include "tests/common/TestEnv.h"

#include <QImage>
#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

#include <climits>

TEST(FileToolText, TextToIntCases)
{
    struct Case {
        const char* text;
        // Used only for empty or blank text. Text that is there but starts with no number gives 0,
        // so "abc" reads as 0 and not 7.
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
        // TextToLong shares the cases but does not stop at the int range: where the int result is
        // INT_MAX or INT_MIN, the long keeps all eleven digits.
        EXPECT_EQ(TextToLong(QString::fromLatin1(c.text), c.defaultValue),
                  c.expected == INT_MAX ? 99999999999L : c.expected == INT_MIN ? -99999999999L : c.expected)
            << '"' << c.text << '"';
    }
    EXPECT_EQ(TextToInt(u"12"), 12);
    EXPECT_EQ(TextToInt(u""), 0);
}

TEST(FileToolText, DbcsByteKinds)
{
    const QString one = QString::fromUtf8("中");
    EXPECT_EQ(DbcsByteKind(one, 0), 1);
    EXPECT_EQ(DbcsByteKind(one, 1), 2);
    EXPECT_EQ(DbcsByteKind(one, 2), -1);
    const QString mixed = QString::fromUtf8("a中b");
    // Positions count GBK bytes, not characters: a is byte 0, 中 takes 1 (lead) and 2 (trail), b is
    // 3, and 4 lies past the end.
    const int kinds[] = {0, 1, 2, 0, -1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(DbcsByteKind(mixed, i), kinds[i]) << i;
    }
    EXPECT_EQ(DbcsByteKind(mixed, -1), -1);
}

TEST(FileToolText, TextCutBeforeADoubleByteCharacter)
{
    // A cut by bytes that would split a character keeps it out whole.
    const QByteArray gbk = ToGbk(QString::fromUtf8("ab中文"));
    ASSERT_EQ(gbk.size(), 6);
    // Byte 2 is the lead byte of 中, so three bytes shrink to two, while four bytes end on a whole
    // character and stay.
    EXPECT_EQ(DropBrokenDbcsTail(gbk.left(3)), gbk.left(2));
    EXPECT_EQ(DropBrokenDbcsTail(gbk.left(4)), gbk.left(4));
    EXPECT_EQ(DropBrokenDbcsTail(gbk.left(5)), gbk.left(4));
    EXPECT_EQ(DropBrokenDbcsTail(QByteArray()), QByteArray());
    EXPECT_EQ(FromGbk(DropBrokenDbcsTail(gbk.left(5))), QString::fromUtf8("ab中"));

    struct Case {
        const char* text;
        int bytes;
        const char* kept;
    };
    const Case cases[] = {
        {"ab中文", 3, "ab"}, {"ab中文", 4, "ab中"}, {"ab中文", 5, "ab中"}, {"中", 1, ""}, {"abc", 2, "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GbkLeft(QString::fromUtf8(c.text), c.bytes), QString::fromUtf8(c.kept)) << c.text << " " << c.bytes;
    }
    // The emoji is two UTF-16 units, so left(2) keeps x and half a surrogate pair, and that half
    // must go.
    const QString pair = QString::fromUtf8("x😀");
    EXPECT_EQ(DropBrokenDbcsTail(pair.left(2)), QStringLiteral("x"));
    EXPECT_EQ(DropBrokenDbcsTail(pair), pair);
}

TEST(FileToolText, TabbedTables)
{
    struct Case {
        const char* text;
        // A last line without a break is not counted unless it is the only one. Either order of \r
        // and \n is one break, and a tab inside quotes does not start a column.
        int rows, columns;
    };
    const Case cases[] = {
        {"a\tb\r\nc\td\r\n", 2, 2}, {"a\tb\r\nc\td", 1, 2}, {"a\tb\tc", 1, 3}, {"", 1, 1},
        {"a\n\rb\rc\n", 3, 1},      {"\"x\ty\"\tz\n", 1, 2},
    };
    for (const Case& c : cases) {
        int rows = -1;
        int columns = -1;
        MeasureTabbedText(QString::fromLatin1(c.text), rows, columns);
        EXPECT_EQ(rows, c.rows) << c.text;
        EXPECT_EQ(columns, c.columns) << c.text;
    }
    const QString table = QString::fromUtf8("101\t现金\r\n102\t银行存款\r\n");
    EXPECT_EQ(GetTabbedCell(table, 0, 0), QStringLiteral("101"));
    EXPECT_EQ(GetTabbedCell(table, 1, 1), QString::fromUtf8("银行存款"));
    EXPECT_EQ(GetTabbedCell(table, 1, 2), QString());
    EXPECT_EQ(GetTabbedCell(table, 5, 0), QString());
}

TEST(FileToolText, SplitTabbedTextAgreesWithTheCellReader)
{
    const char* const texts[] = {
        "", "a", "a\tb\r\nc\td\r\n", "1\t2\n\r3\r4\t\t5", "\"x\ty\"\tz\n\"open\tq\nr\n", "\n\n\t\n",
    };
    for (const char* utf8 : texts) {
        const QString text = QString::fromUtf8(utf8);
        const QList<QStringList> table = SplitTabbedText(text);
        int rows = 0;
        int columns = 0;
        MeasureTabbedText(text, rows, columns);
        ASSERT_FALSE(table.isEmpty()) << utf8;
        EXPECT_EQ(table.front().size(), columns) << utf8;
        // An unfinished last line may add a row to the table that the measured count leaves out.
        EXPECT_GE(table.size(), rows) << utf8;
        // Runs one row past the table and past the widest line, so both readers must also agree
        // that cells outside are empty.
        for (int r = 0; r < table.size() + 1; ++r) {
            for (int c = 0; c < 4; ++c) {
                const QString cell = r < table.size() && c < table[r].size() ? table[r][c] : QString();
                EXPECT_EQ(cell, GetTabbedCell(text, r, c)) << utf8 << " " << r << "," << c;
            }
        }
    }
}

TEST(FileToolText, TextBeforeWhitespace)
{
    EXPECT_EQ(TextBeforeWhitespace(QString::fromUtf8("01 月")), QStringLiteral("01"));
    EXPECT_EQ(TextBeforeWhitespace(QStringLiteral("P0\tx")), QStringLiteral("P0"));
    EXPECT_EQ(TextBeforeWhitespace(QStringLiteral("whole")), QStringLiteral("whole"));
    // Leading whitespace is not skipped, so nothing comes before it.
    EXPECT_EQ(TextBeforeWhitespace(QStringLiteral(" x")), QString());
}

TEST(FileToolText, PrinterUnits)
{
    QImage screenLike(200, 100, QImage::Format_RGB32);
    EXPECT_EQ(PrinterUnitsPerQuarterMm(&screenLike), 1);
    EXPECT_EQ(PrinterUnitsPerQuarterMm(nullptr), 1);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(lxtest::MakeTempDir(QStringLiteral("units")) + QStringLiteral("/p.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Both divisions are whole-number ones: 47 units per millimetre would give 11 per quarter.
    const int expected = printer.width() / (4 * printer.widthMM());
    // A scale of 1 is also the answer for a null or non-printer device, so it would prove nothing
    // here.
    ASSERT_GT(expected, 1);
    EXPECT_EQ(PrinterUnitsPerQuarterMm(&printer), expected);
}
