/*
 * Checks how CFileTool takes report paths apart, completes them against a base path and finds
 * report files on disk. The two path tests run tables of cases through ParseReportPath and
 * MakeReportPath, whose cases need no files to be set up. The remaining tests share a fixture that
 * builds a small report tree in a temporary folder before each test, so files a test adds go into
 * that tree. In it a .QRL master stands beside a folder of the same name that holds its .QRD
 * files, and the lookups go from one to the other in both directions.
 */
#include "core/CFileTool.h"

#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using lxtest::Touch;

// A path splits into the data file, a number and the rest. Both kinds of slash are accepted, the
// folder comes back with forward slashes, and the rest is upper-cased: "\x\2016.qkd\3\month" gives
// "/x/2016.qkd", 3 and "MONTH".
TEST(CFileToolTest, ParseReportPath)
{
    const QString root = lxtest::TempRoot();
    struct Case {
        QString path;
        // 1 stands for a path into a data file or a relative one, 2 for a .qrl file, 3 for a .qrd
        // file, and -2 for the rest, which includes a .qkd path with nothing after it. For 2, 3
        // and -2 the whole path comes back as the folder.
        int result;
        QString folder;
        // Stays 0 when the component after the data file is not a number; in "2016.qkd/月报/month"
        // that component is dropped and the rest is just "MONTH".
        int number;
        QString rel;
    };
    const Case cases[] = {
        {root + QStringLiteral("/x/2016.qkd/3/month"), 1, root + QStringLiteral("/x/2016.qkd"), 3, QStringLiteral("MONTH")},
        {root + QStringLiteral("\\x\\2016.qkd\\3\\month"), 1, root + QStringLiteral("/x/2016.qkd"), 3, QStringLiteral("MONTH")},
        {QStringLiteral("/d/Unit/2016.qkd/12/sub/month"), 1, QStringLiteral("/d/Unit/2016.qkd"), 12, QStringLiteral("SUB/MONTH")},
        {QStringLiteral("/d/2016.qkd/3/月报b"), 1, QStringLiteral("/d/2016.qkd"), 3, QStringLiteral("月报B")},
        {QStringLiteral("/d/2016.qkd/月报/month"), 1, QStringLiteral("/d/2016.qkd"), 0, QStringLiteral("MONTH")},
        {QStringLiteral("/d/2016.qkd/7"), 1, QStringLiteral("/d/2016.qkd"), 7, QString()},
        {QStringLiteral("3/day"), 1, QString(), 3, QStringLiteral("DAY")},
        {QStringLiteral("day"), 1, QString(), 0, QString()},
        // A lone component longer than 8 whose head is all letters ends the walk.
        {QStringLiteral("ABCDEFGHIJ12345678/3/m"), 1, QStringLiteral("ABCDEFGHIJ12345678"), 3, QStringLiteral("M")},
        {QStringLiteral("AB1DEFGHIJ12345678/3/m"), 1, QString(), 0, QStringLiteral("3/M")},
        {QStringLiteral("a.qrl"), 2, QStringLiteral("a.qrl"), 0, QString()},
        {QStringLiteral("/r/a.QRD"), 3, QStringLiteral("/r/a.QRD"), 0, QString()},
        {QStringLiteral("a.txt"), -2, QStringLiteral("a.txt"), 0, QString()},
        {QStringLiteral("/d/2016.qkd"), -2, QStringLiteral("/d/2016.qkd"), 0, QString()},
    };
    const CFileTool tool;
    for (const Case& c : cases) {
        // None of the cases expects these starting values, so a case fails if the call leaves an
        // output untouched instead of resetting it.
        QString folder = QStringLiteral("stale");
        int number = -9;
        QString rel = QStringLiteral("stale");
        EXPECT_EQ(tool.ParseReportPath(c.path, folder, number, rel), c.result) << c.path.toStdString();
        EXPECT_EQ(folder, c.folder) << c.path.toStdString();
        EXPECT_EQ(number, c.number) << c.path.toStdString();
        EXPECT_EQ(rel, c.rel) << c.path.toStdString();
    }
}

// The path is completed in place. A path with its own data file ignores the base and gets an
// upper-case tail, while a relative one keeps its case: "day" takes file and number from the base,
// "5/day" takes just the file. A .qrl path, or a base without a data file, leaves the path as it
// was.
TEST(CFileToolTest, MakeReportPath)
{
    const QString base = QStringLiteral("/d/2016.qkd/3/month");
    struct Case {
        QString path;
        QString base;
        QString made;
    };
    const Case cases[] = {
        {QStringLiteral("/e/2017.qkd/4/day"), base, QStringLiteral("/e/2017.qkd/4/DAY")},
        {QStringLiteral("day"), base, QStringLiteral("/d/2016.qkd/3/day")},
        {QStringLiteral("5/day"), base, QStringLiteral("/d/2016.qkd/5/day")},
        {QStringLiteral("5\\day"), base, QStringLiteral("/d/2016.qkd/5/day")},
        {QStringLiteral("x.qrl"), base, QStringLiteral("x.qrl")},
        {QStringLiteral("day"), QStringLiteral("base.qrl"), QStringLiteral("day")},
    };
    const CFileTool tool;
    for (const Case& c : cases) {
        QString path = c.path;
        tool.MakeReportPath(path, c.base);
        EXPECT_EQ(path, c.made) << c.path.toStdString() << " on " << c.base.toStdString();
    }
}

class ReportFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = lxtest::MakeTempDir(QStringLiteral("reports"));
        Touch(m_dir + QStringLiteral("/rep/month.QRL"));
        Touch(m_dir + QStringLiteral("/rep/month/sub/t1.QRD"));
        Touch(m_dir + QStringLiteral("/rep/week.QRL"));
        Touch(m_dir + QStringLiteral("/rep/week/notes.txt"));
        Touch(m_dir + QStringLiteral("/rep/week/lower.qrd"));
        Touch(m_dir + QStringLiteral("/rep/year.QRL"));
        Touch(m_dir + QStringLiteral("/rep/year.QRD"));
    }
    QString m_dir;
};

TEST_F(ReportFilesTest, FindDataSetFile)
{
    const CFileTool tool;
    // The search climbs from the file through "sub" and "month" until a .QRL with the folder's
    // name stands beside it. A folder and the master itself are accepted as starting points too.
    EXPECT_EQ(tool.FindDataSetFile(m_dir + QStringLiteral("/rep/month/sub/t1.QRD")), m_dir + QStringLiteral("/rep/month.QRL"));
    EXPECT_EQ(tool.FindDataSetFile(m_dir + QStringLiteral("/rep/month")), m_dir + QStringLiteral("/rep/month.QRL"));
    EXPECT_EQ(tool.FindDataSetFile(m_dir + QStringLiteral("/rep/month.QRL")), m_dir + QStringLiteral("/rep/month.QRL"));
    // Without an "other.QRL", or with a bare file name that has no folder to climb, the answer is
    // an empty string.
    EXPECT_EQ(tool.FindDataSetFile(m_dir + QStringLiteral("/rep/other/t.QRD")), QString());
    EXPECT_EQ(tool.FindDataSetFile(QStringLiteral("t.QRD")), QString());
    // The master's extension in any letter case; its name as the file system has it.
    Touch(m_dir + QStringLiteral("/low/quarter.qrl"));
    EXPECT_EQ(tool.FindDataSetFile(m_dir + QStringLiteral("/low/quarter/s.QRD")), m_dir + QStringLiteral("/low/quarter.qrl"));
    // Just the extension is matched loosely: the folder name "Quarter" does not find
    // "quarter.qrl".
    EXPECT_EQ(tool.FindDataSetFile(m_dir + QStringLiteral("/low/Quarter/s.QRD")), QString());
}

TEST_F(ReportFilesTest, HasReportSubFile)
{
    const CFileTool tool;
    // The sub-table file of "month" lies one folder deeper, in "sub", so looking at the first
    // level alone would miss it. "year" has no folder, and its .QRD beside the master counts as
    // well.
    EXPECT_TRUE(tool.HasReportSubFile(m_dir + QStringLiteral("/rep/month.QRL")));
    EXPECT_TRUE(tool.HasReportSubFile(m_dir + QStringLiteral("/rep/year.QRL")));
    // The extension counts in any letter case: "lower.qrd" is a sub-table file.
    EXPECT_TRUE(tool.HasReportSubFile(m_dir + QStringLiteral("/rep/week.QRL")));
    Touch(m_dir + QStringLiteral("/rep/day.QRL"));
    Touch(m_dir + QStringLiteral("/rep/day/notes.txt"));
    // A folder of the right name is not enough; it holds just a text file here.
    EXPECT_FALSE(tool.HasReportSubFile(m_dir + QStringLiteral("/rep/day.QRL")));
    EXPECT_FALSE(tool.HasReportSubFile(m_dir + QStringLiteral("/rep/none.QRL")));
}

TEST_F(ReportFilesTest, FindFileRecursive)
{
    const CFileTool tool;
    // The folder is input and output: a hit replaces it with the full path of the file found. That
    // is why it is set again before the next searches. A trailing slash makes no difference.
    QString folder = m_dir + QStringLiteral("/rep/");
    ASSERT_TRUE(tool.FindFileRecursive(folder, QStringLiteral("t1.*")));
    EXPECT_EQ(folder, m_dir + QStringLiteral("/rep/month/sub/t1.QRD"));

    folder = m_dir + QStringLiteral("/rep");
    EXPECT_TRUE(tool.FindFileRecursive(folder, QStringLiteral("*.txt")));
    EXPECT_EQ(folder, m_dir + QStringLiteral("/rep/week/notes.txt"));

    // Patterns with a blank, '#', '%', ';' or a path separator find nothing. "week/notes.txt"
    // names a file that exists, and "no te*.txt" would match it if the blank were skipped, so
    // these fail because of the pattern and not for want of a file.
    for (const char* pattern : {"no te*.txt", "#.txt", "%.txt", "a;b", "week/notes.txt", "week\\notes.txt"}) {
        folder = m_dir + QStringLiteral("/rep");
        EXPECT_FALSE(tool.FindFileRecursive(folder, QLatin1String(pattern))) << pattern;
    }
    folder = m_dir + QStringLiteral("/rep");
    EXPECT_FALSE(tool.FindFileRecursive(folder, QStringLiteral("sub")));  // folders are not matches
}

TEST_F(ReportFilesTest, FindFileRecursiveDoesNotLoopThroughLinks)
{
    ASSERT_TRUE(QFile::link(m_dir + QStringLiteral("/rep"), m_dir + QStringLiteral("/rep/month/loop")));
    const CFileTool tool;
    QString folder = m_dir + QStringLiteral("/rep");
    // No file matches, so the walk has to cover the whole tree, including the link that leads back
    // to its root. Following it again and again would keep the test from ending.
    EXPECT_FALSE(tool.FindFileRecursive(folder, QStringLiteral("*.none")));
}

} // namespace
