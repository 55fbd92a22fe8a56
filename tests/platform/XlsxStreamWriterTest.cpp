/*
 * Checks a writer that produces a workbook row by row and delivers it only when finished. Formats
 * and merges are registered first, cells follow in ascending rows, and Finish puts the file at its
 * path. A cell out of order, or a writer destroyed before Finish, must leave the folder as it was.
 */
#include "platform/XlsxStreamWriter.h"

#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Hidden files are listed too, so a temporary file with a dotted name would be noticed.
QStringList FilesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(XlsxStreamWriterTest, WritesMergesGivenBeforeTheirRows)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("stream-ok"));
    const QString path = dir + QStringLiteral("/book.xlsx");
    XlsxStreamWriter out;
    ASSERT_TRUE(out.Open(path));
    XlsxFormat bordered;
    bordered.left = XlsxBorderStyle::Double;
    const int f = out.AddFormat(bordered);
    EXPECT_EQ(out.AddFormat(bordered), f); // one handle per distinct format
    // Handle 0 stands for the default format.
    EXPECT_EQ(out.AddFormat(XlsxFormat()), 0);
    // The numbers are first row, first column, last row and last column from zero: this is A1:C1,
    // and the next two are A2:A3 and B2:B3.
    EXPECT_TRUE(out.Merge({0, 0, 0, 2}));
    EXPECT_TRUE(out.Merge({1, 0, 2, 0}));
    EXPECT_TRUE(out.Merge({1, 1, 2, 1}));
    EXPECT_TRUE(out.WriteString(0, 0, QStringLiteral("标题"), f));
    for (int row = 1; row <= 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_TRUE(out.WriteNumber(row, column, row * 10 + column, f));
        }
    }
    // C2 and C3 hold 12 and 22 from the loop above; the formula goes into C4.
    EXPECT_TRUE(out.WriteFormula(3, 2, QStringLiteral("=SUM(C2:C3)"), f));
    ASSERT_TRUE(out.Finish()) << out.LastError().toStdString();
    // An xlsx file is a zip archive, which begins with these letters.
    EXPECT_TRUE(lxtest::ReadFile(path).startsWith("PK"));
    EXPECT_EQ(FilesIn(dir), QStringList{QStringLiteral("book.xlsx")});
}

TEST(XlsxStreamWriterTest, ARowBehindTheStreamFailsTheWholeFile)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("stream-order"));
    const QString path = dir + QStringLiteral("/book.xlsx");
    XlsxStreamWriter out;
    ASSERT_TRUE(out.Open(path));
    EXPECT_TRUE(out.WriteNumber(5, 0, 1));
    EXPECT_FALSE(out.WriteNumber(2, 0, 1));
    EXPECT_FALSE(out.LastError().isEmpty());
    // Row 6 would be in order after row 5; it is refused because the failure is final.
    EXPECT_FALSE(out.WriteNumber(6, 0, 1)); // nothing more after a failure
    EXPECT_FALSE(out.Finish());
    EXPECT_TRUE(FilesIn(dir).isEmpty());
}

TEST(XlsxStreamWriterTest, AnUnfinishedFileIsDiscarded)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("stream-unfinished"));
    const QString path = dir + QStringLiteral("/book.xlsx");
    lxtest::WriteFile(path, "old");
    {
        // The inner scope destroys the writer without Finish, and the old file must survive that.
        XlsxStreamWriter out;
        ASSERT_TRUE(out.Open(path));
        EXPECT_TRUE(out.WriteString(0, 0, QStringLiteral("x")));
    }
    EXPECT_EQ(lxtest::ReadFile(path), QByteArray("old"));
    EXPECT_EQ(FilesIn(dir), QStringList{QStringLiteral("book.xlsx")});
    XlsxStreamWriter never;
    EXPECT_FALSE(never.Finish());
    EXPECT_FALSE(never.LastError().isEmpty());
}

} // namespace
