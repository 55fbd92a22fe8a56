// The summation program: its stored form, its errors with their lines, the
// sources it generates across account-set folders and years, and the reading
// of sources, which stays read-only and below the data root.
#include "report/ReportSumProgram.h"

#include "platform/RegistryStore.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/OpenedReportCache.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/report/ReportSumFixture.h"

#include <QFile>

#include <gtest/gtest.h>

using sumtest::MakeSourceFile;
using sumtest::Source;

namespace {

// Six cells for a grid of 3 columns by 2 rows, listed row by row: 项目, 10, 20 and then 合计, 1.5 and
// an empty cell. The count goes with the 3 and 2 passed to MakeSourceFile below, and the reader
// test compares what it loads with this same list.
const QStringList kValues = {QStringLiteral("项目"), QStringLiteral("10"), QStringLiteral("20"),
                             QStringLiteral("合计"), QStringLiteral("1.5"), QString()};

// Gives each test a fresh data root with year files at three depths, and one year file in a
// separate directory outside it. Report 5 has sub-table 1 in each of these files, sub-table 2 in
// both files of u1 and in u2/u3, and sub-table 11 in u1/2026 alone. The expected lists below
// depend on this layout, so a sub-table added here changes several of them.
class SumProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegistryStore::SetFilePath(lxtest::MakeTempDir(QStringLiteral("sumreg")) + QStringLiteral("/registry.reg"));
        root = lxtest::MakeTempDir(QStringLiteral("sumroot"));
        outside = lxtest::MakeTempDir(QStringLiteral("sumoutside"));
        // The root is handed over with a closing slash while the member keeps none, because the
        // tests append their own "/..." to it.
        app.GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        own = root + QStringLiteral("/2026.qkd");
        MakeSourceFile(own, 3, 2, {{QStringLiteral("1"), kValues}});
        MakeSourceFile(File("u1", 2025), 3, 2, {{QStringLiteral("1"), kValues}, {QStringLiteral("2"), kValues}});
        // Sub-table 11 is what separates the patterns 1* and 1? from a plain 1, and it shows that
        // numbers are ordered as text, with 11 before 2.
        MakeSourceFile(File("u1", 2026), 3, 2,
                       {{QStringLiteral("1"), kValues}, {QStringLiteral("2"), kValues}, {QStringLiteral("11"), kValues}});
        MakeSourceFile(File("u2", 2026), 3, 2, {{QStringLiteral("1"), kValues}});
        MakeSourceFile(File("u2/u3", 2026), 3, 2, {{QStringLiteral("1"), kValues}, {QStringLiteral("2"), kValues}});
        outsideFile = outside + QStringLiteral("/2026.qkd");
        MakeSourceFile(outsideFile, 3, 2, {{QStringLiteral("1"), kValues}});
        // The target stands for the report the user has open: sub-table 1 of report 5 in the 2026
        // file at the root. Programs that give no year or no sub-table take theirs from it, which
        // is why such tests expect 2026 files and sub-table 1.
        target.yearFile = own;
        target.yearDb = app.GetYearDatabase();
        target.extension = QStringLiteral("qkd");
        target.nNo = sumtest::kReport;
        target.sSubNo = QStringLiteral("1");
    }
    void TearDown() override { RegistryStore::SetFilePath(QString()); }

    QString File(const char* folder, int year) const
    {
        // The first call fills %1 and %2 together and the second fills %3, so File("u2/u3", 2026)
        // gives root/u2/u3/2026.qkd.
        return QStringLiteral("%1/%2/%3.qkd").arg(root, QString::fromUtf8(folder)).arg(year);
    }
    // A one-block program from its value lines.
    QString Program(const QString& lines) const
    {
        QString text = QStringLiteral("开始\r\n") + lines + QStringLiteral("\r\n结束\r\n");
        return text.replace(QStringLiteral("ROOT"), root).replace(QStringLiteral("OUTSIDE"), outside);
    }
    // The sources a program generates, or "ERR:" and the message.
    QStringList Run(const QString& text, QStringList* notices = nullptr)
    {
        // A new program object for each run keeps the error text of one case out of the next.
        ReportSumProgram program(target);
        QStringList sources;
        const bool ok = program.Run(text, sources, [notices](const QString& t) {
            if (notices) {
                notices->append(t);
            }
        });
        // The error goes behind the sources generated before it, so a failed run shows in the last
        // element and the earlier ones can still be compared.
        if (!ok) {
            sources.append(QStringLiteral("ERR:") + program.ErrorText());
        }
        return sources;
    }

    CLxApp app;
    QString root;
    QString outside;
    QString own;
    QString outsideFile;
    ReportSumProgram::Target target;
};

TEST_F(SumProgramTest, ProgramErrorsNameTheirLine)
{
    const struct {
        const char* text;
        const char* error;  // "" when the program runs
    } cases[] = {
        {"开始\n年度 2016:2015\n结束", "第2行错误：\n\n年度错误！"},
        {"开始\n年度 15:16\n结束", "第2行错误：\n\n年度错误！"},
        {"开始\n年度 20x5\n结束", "第2行错误：\n\n年度错误！"},
        {"开始\n年度 2015:2016:2017\n结束", "第2行错误：\n\n年度错误！"},
        {"开始\n母表号 10:9\n结束", "第2行错误：\n\n母表号错误！"},
        {"开始\n母表号 5a\n结束", "第2行错误：\n\n母表号错误！"},
        {"开始\n  abc\n结束", "第2行错误：\n\n无先导词！"},
        {"年度 2026\n结束", "第2行错误：\n\n“结束”无“开始”配对！"},
        {"结束", "第1行错误：\n\n“结束”无“开始”配对！"},
        {"开始\r\n开始\r\n结束", "第2行错误：\n\n“开始”无“”配对！"},
        // Comments count their lines; the line named is the keyword's.
        {"/* 说明\n 第二行 */\n开始\n// 年度 20x5\n母表号\n 10:9 结束", "第5行错误：\n\n母表号错误！"},
        {"开始\r年度 2026\r母表号 x\r结束", "第3行错误：\n\n母表号错误！"},
        // The first error stops the run, whatever follows.
        {"开始 年度 1 结束 开始 母表号 x 结束", "第1行错误：\n\n年度错误！"},
        // A block without its end is ignored, and values hold no blanks.
        {"开始\n年度 20x5", ""},
        {"开始\n年度 20 26\n母表号 9:10\n子表号 none\n结束", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QStringList result = Run(QString::fromUtf8(c.text));
        const QString error = QString::fromUtf8(c.error);
        if (error.isEmpty()) {
            // A program that runs may or may not find sources, so just the absence of an error is
            // checked here.
            EXPECT_TRUE(result.isEmpty() || !result.last().startsWith(QStringLiteral("ERR:"))) << result.join('|').toStdString();
        } else {
            // Calling last() on an empty list is not allowed, so the test has to stop here when
            // nothing came back.
            ASSERT_FALSE(result.isEmpty());
            EXPECT_EQ(result.last(), QStringLiteral("ERR:") + error);
        }
    }
}

TEST_F(SumProgramTest, GeneratesSourcesAcrossFoldersAndYearsInNameOrder)
{
    // The value lines are indented and one folder ends in a slash; neither may change the result.
    const QStringList sources = Run(Program(QStringLiteral("  文件 qkd\r\n  账套位置 ROOT/u2;ROOT/u1/\r\n"
                                                           "  年度 2025:2026\r\n  母表号 5\r\n  子表号 *")));
    // Folders come in the order the program names them, u2 before u1, each followed by the folders
    // below it. Within a folder the years ascend, and sub-table numbers sort as text: 1, 11, 2. u2
    // has no 2025 file, which yields nothing and is no error.
    const QStringList expected = {
        Source(File("u2", 2026), "1"),    Source(File("u2/u3", 2026), "1"), Source(File("u2/u3", 2026), "2"),
        Source(File("u1", 2025), "1"),    Source(File("u1", 2025), "2"),    Source(File("u1", 2026), "1"),
        Source(File("u1", 2026), "11"),   Source(File("u1", 2026), "2"),
    };
    EXPECT_EQ(sources, expected);
}

TEST_F(SumProgramTest, SubTablePatternsAndValuesOverLines)
{
    // A dot stands for the target's own sub-table, here 1, and #XH does the same in either letter
    // case. The star takes any run of characters, including none, while ? takes exactly one, so 1?
    // finds 11 but not 1. A lone # takes one digit and so leaves 11 out. Patterns separated by a
    // semicolon give their results in pattern order: "2;." yields 2 and then 1.
    const struct {
        const char* patterns;
        QStringList subs;
    } cases[] = {
        {".", {"1"}},
        {"1*", {"1", "11"}},
        {"1?", {"11"}},
        {"#XH", {"1"}},
        {"#xh", {"1"}},
        {"2;.", {"2", "1"}},
        {"#", {"1", "2"}},
        {"9", {}},
        // Apostrophes stay inside the pattern: nothing matches, nothing breaks.
        {"1'Or'1'='1", {}},
        {"1' Or nNo>0 Or '", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patterns);
        // Both values are broken in the middle: ROOT/ and u1 must join to one folder, 20 and 26 to
        // the year 2026. The keyword 年度 follows on the same line as the end of the folder value,
        // so keywords need no line of their own.
        const QStringList sources =
            Run(Program(QStringLiteral("账套位置 ROOT/\r\nu1 年度 20\r\n26\r\n子表号 ") + QString::fromUtf8(c.patterns)));
        QStringList expected;
        for (const QString& sub : c.subs) {
            expected.append(Source(File("u1", 2026), sub));
        }
        EXPECT_EQ(sources, expected);
    }
}

TEST_F(SumProgramTest, DefaultProgramSumsTheOpenSubTableBelowTheOpenFile)
{
    // The open file itself comes first, then the folders below it by name. The 2025 file and
    // sub-tables 2 and 11 stay out, since the target's year and sub-table decide.
    const QStringList sources = Run(ReportSumProgram::DefaultProgram(QStringLiteral("qkd")));
    const QStringList expected = {Source(own, "1"), Source(File("u1", 2026), "1"), Source(File("u2", 2026), "1"),
                                  Source(File("u2/u3", 2026), "1")};
    EXPECT_EQ(sources, expected);
}

TEST_F(SumProgramTest, OnlyFoldersBelowTheDataRootAreRead)
{
    // A folder the program names outside the root is refused by name.
    QStringList result = Run(Program(QStringLiteral("年度 2026\r\n账套位置 OUTSIDE")));
    // One element means that the error is all there is: no source was generated before the
    // refusal.
    ASSERT_EQ(result.size(), 1);
    EXPECT_TRUE(result[0].startsWith(QStringLiteral("ERR:第3行错误：\n\n账套位置") + outside));
    result = Run(Program(QStringLiteral("账套位置 ROOT/u1;ROOT/none")));
    ASSERT_FALSE(result.isEmpty());
    // The existing folder u1 stands before the missing one, yet the whole run still fails, and the
    // message names the missing folder.
    EXPECT_EQ(result.last(), QStringLiteral("ERR:第2行错误：\n\n账套位置%1/none不存在！").arg(root));
    // The blocks before a failing one keep what they generated.
    result = Run(Program(QStringLiteral("账套位置 ROOT/u2")) + QStringLiteral("开始 年度 x 结束"));
    EXPECT_EQ(result, QStringList({Source(File("u2", 2026), "1"), Source(File("u2/u3", 2026), "1"),
                                   QStringLiteral("ERR:第4行错误：\n\n年度错误！")}));

    // Links inside the root that lead out of it are not followed; a year
    // file reached so is named and skipped.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/u0")));
    QDir().mkpath(root + QStringLiteral("/u9"));
    ASSERT_TRUE(QFile::link(outsideFile, root + QStringLiteral("/u9/2026.qkd")));
    QStringList notices;
    result = Run(ReportSumProgram::DefaultProgram(QStringLiteral("qkd")), &notices);
    EXPECT_EQ(result, QStringList({Source(own, "1"), Source(File("u1", 2026), "1"), Source(File("u2", 2026), "1"),
                                   Source(File("u2/u3", 2026), "1")}));
    // The linked folder u0 is passed over silently; the linked year file in u9 is the one that
    // gets a notice.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(root + QStringLiteral("/u9/2026.qkd")));
}

TEST_F(SumProgramTest, AYearFileThatDoesNotOpenIsNamedAndSkipped)
{
    const QString broken = File("u4", 2026);
    QDir().mkpath(root + QStringLiteral("/u4"));
    // The name and place are those of a proper year file, so it is the content that makes opening
    // fail.
    lxtest::WriteFile(broken, QByteArray("no database here"));
    QStringList notices;
    // The broken file's folder is named first, so the sources of u2 prove that the run goes on
    // after the failure.
    const QStringList sources = Run(Program(QStringLiteral("账套位置 ROOT/u4;ROOT/u2")), &notices);
    EXPECT_EQ(sources, QStringList({Source(File("u2", 2026), "1"), Source(File("u2/u3", 2026), "1")}));
    EXPECT_EQ(notices, QStringList({QStringLiteral("打开数据库%1失败！").arg(broken)}));
    // A failed open must leave the bytes as they were, neither repaired nor replaced by a new
    // database.
    EXPECT_EQ(lxtest::ReadFile(broken), QByteArray("no database here"));

    ReportSourceReader reader(app.GetYearDatabase());
    OpenedReportCache record;
    // Two references into the same broken file count as one opening: the reader remembers that the
    // file failed and does not try it again. The record passed in stays unused.
    EXPECT_EQ(reader.Load(Source(broken, "1"), record), ReportSourceReader::NotLoaded);
    EXPECT_EQ(reader.Load(Source(broken, "2"), record), ReportSourceReader::NotLoaded);
    EXPECT_EQ(reader.FilesOpened(), 1);
    EXPECT_FALSE(record.m_inUse);
}

TEST_F(SumProgramTest, OneFileReachedTwiceIsReadOnce)
{
    QDir().mkpath(root + QStringLiteral("/alias"));
    ASSERT_TRUE(QFile::link(File("u2", 2026), root + QStringLiteral("/alias/2026.qkd")));
    // The first three spellings lead to the same folder, and alias holds a link to that folder's
    // year file. Without comparing resolved paths, u2 would be summed four times and u2/u3 three
    // times.
    const QStringList sources =
        Run(Program(QStringLiteral("账套位置 ROOT/u2;ROOT/u2/;ROOT/u1/../u2;ROOT/alias\r\n子表号 1")));
    EXPECT_EQ(sources, QStringList({Source(File("u2", 2026), "1"), Source(File("u2/u3", 2026), "1")}));

    // Four references separated by CR LF with blanks, an empty line and a lone CR. The third
    // reaches u1 by way of u2/.. and the fourth repeats the second, so two remain, in the order
    // and spelling of their first appearance.
    const QString text = Source(File("u1", 2026), "1") + QStringLiteral("\r\n\t ") + Source(File("u1", 2026), "2")
        + QStringLiteral("\n\n") + Source(root + QStringLiteral("/u2/../u1/2026.qkd"), "1") + QStringLiteral("\r")
        + Source(File("u1", 2026), "2") + QStringLiteral("  \n");
    EXPECT_EQ(ReportSumProgram::SplitSources(text),
              QStringList({Source(File("u1", 2026), "1"), Source(File("u1", 2026), "2")}));
}

TEST_F(SumProgramTest, NoSourceFileIsChanged)
{
    const QStringList files = {own, File("u1", 2025), File("u1", 2026), File("u2", 2026), File("u2/u3", 2026),
                               outsideFile};
    // The bytes are taken after SetUp has closed its databases and before the program or the
    // reader touches a file.
    QList<QByteArray> before;
    for (const QString& f : files) {
        before.append(lxtest::ReadFile(f));
    }
    const QStringList sources = Run(Program(QStringLiteral("账套位置 ROOT\r\n年度 2025:2026\r\n子表号 *")));
    // One from the root, two from u1/2025, three from u1/2026, one from u2 and two from u2/u3 make
    // 9. A smaller number would mean that some file was never read and the comparison below proves
    // less.
    EXPECT_EQ(sources.size(), 9);
    ReportSourceReader reader(app.GetYearDatabase());
    // The outside file is added as a reference the reader refuses; refusing must not alter it
    // either.
    for (const QString& s : sources + QStringList{Source(outsideFile, "1")}) {
        OpenedReportCache record;
        reader.Load(s, record);
    }
    // Closing comes before the comparison, so that whatever closing does to a file is compared
    // too.
    reader.Close();
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_EQ(lxtest::ReadFile(files[i]), before[i]) << files[i].toStdString();
    }
}

TEST_F(SumProgramTest, SourceReaderOpensEachYearFileOnce)
{
    ReportSourceReader reader(app.GetYearDatabase());
    // References into u1 come in a row with a missing sub-table, 9, among them, so a failed lookup
    // must not spoil the open file for sub-table 2 after it. Report 6 fails in a file that opens
    // well.
    const struct {
        QString reference;
        ReportSourceReader::Result result;
    } cases[] = {
        {Source(File("u1", 2026), "1"), ReportSourceReader::Loaded},
        {Source(File("u1", 2026), "11"), ReportSourceReader::Loaded},
        {Source(File("u1", 2026), "9"), ReportSourceReader::NotLoaded},
        {Source(File("u1", 2026), "2"), ReportSourceReader::Loaded},
        {Source(File("u2", 2026), "1"), ReportSourceReader::Loaded},
        {Source(File("u2", 2026), "1", 6), ReportSourceReader::NotLoaded},
        {Source(root + QStringLiteral("/u5/2026.qkd"), "1"), ReportSourceReader::NotLoaded},
        {Source(outsideFile, "1"), ReportSourceReader::OutsideRoot},
        {outside + QStringLiteral("/x.QRL"), ReportSourceReader::NotLoaded},
        {root + QStringLiteral("/x.txt"), ReportSourceReader::NotLoaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference.toStdString());
        OpenedReportCache record;
        EXPECT_EQ(reader.Load(c.reference, record), c.result);
        if (c.result == ReportSourceReader::Loaded) {
            EXPECT_EQ(record.m_rows, 2);
            EXPECT_EQ(record.m_columns, 3);
            EXPECT_EQ(record.m_cells, kValues);
        }
    }
    // Ten references, two openings: u1/2026 and u2/2026. The missing, outside and differently
    // named files do not count.
    EXPECT_EQ(reader.FilesOpened(), 2);
}

TEST_F(SumProgramTest, OnlyYearFilesBelowTheDataRootAreRead)
{
    // A database of another kind below the root that holds the report, and
    // the same report of an outside year file reached by walking up.
    const QString otherKind = root + QStringLiteral("/u1/2026.db");
    // The content is the same as in a proper year file, so a refusal can come from the extension
    // alone.
    MakeSourceFile(otherKind, 3, 2, {{QStringLiteral("1"), kValues}});
    // The first step up cancels the file name, the second leaves u1 and the third leaves the root,
    // after which the path goes down into the outside directory. This needs both temporary
    // directories to have the same parent.
    const QString walkOut = root + QStringLiteral("/u1/2026.qkd\\..\\..\\..\\") + QFileInfo(outside).fileName() +
                            QStringLiteral("\\2026.qkd");
    // The step up cancels u3, which leaves u2/2026.qkd: a path with steps up is judged by where it
    // ends.
    const QString walkIn = root + QStringLiteral("/u2/u3\\..\\2026.qkd");
    ReportSourceReader reader(app.GetYearDatabase());
    const struct {
        QString reference;
        ReportSourceReader::Result result;
    } cases[] = {
        {Source(otherKind, "1"), ReportSourceReader::NotLoaded},
        {Source(walkOut, "1"), ReportSourceReader::OutsideRoot},
        {Source(walkIn, "1"), ReportSourceReader::Loaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference.toStdString());
        OpenedReportCache record;
        EXPECT_EQ(reader.Load(c.reference, record), c.result);
    }
    // A program that names another kind of file reads none of them.
    QStringList notices;
    // Naming another extension is no program error: the run succeeds with no sources, and the file
    // is reported like one that does not open.
    const QStringList result = Run(Program(QStringLiteral("文件 db\r\n账套位置 ROOT/u1")), &notices);
    EXPECT_EQ(result, QStringList());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], QStringLiteral("打开数据库%1失败！").arg(root + QStringLiteral("/u1/2026.db")));
}

TEST(ReportSumStoredForm, SettingsHeaderBeforeTheProgram)
{
    // ESC parts the three-digit header from the program. Only the first one counts, so a later ESC
    // belongs to the program text.
    const QChar esc(0x1B);
    const struct {
        QString stored;
        ReportSumSettings settings;
        QString program;
    } cases[] = {
        {QStringLiteral("开始 结束"), {}, QStringLiteral("开始 结束")},
        // A clear flag of 2 is no flag: the header is damaged.
        {QStringLiteral("302") + esc + QStringLiteral("开始"), {}, QStringLiteral("开始")},
        {QStringLiteral("301") + esc + QStringLiteral("开始"), {3, 0, 1}, QStringLiteral("开始")},
        {QStringLiteral("620") + esc + QStringLiteral("p"), {6, 2, 0}, QStringLiteral("p")},
        // A damaged header keeps the defaults; the program still follows the ESC.
        {QStringLiteral("9x1") + esc + QStringLiteral("p"), {}, QStringLiteral("p")},
        {QStringLiteral("ab") + esc + QStringLiteral("p") + esc + QStringLiteral("q"), {}, QStringLiteral("p") + esc + QStringLiteral("q")},
        {QString(), {}, QStringLiteral("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Both outputs start with values that no case expects, so a ReadStored that left either of
        // them alone on a missing or damaged header would fail.
        ReportSumSettings settings{5, 5, 0};
        QString program = QStringLiteral("old");
        ReportSumProgram::ReadStored(c.stored, settings, program);
        EXPECT_EQ(settings, c.settings);
        EXPECT_EQ(program, c.program);
    }
    // Default settings are stored without a header, just as a bare program reads back as defaults;
    // one setting that differs is enough to write all three digits.
    EXPECT_EQ(ReportSumProgram::MakeStored({}, QStringLiteral("p")), QStringLiteral("p"));
    EXPECT_EQ(ReportSumProgram::MakeStored({0, 0, 1}, QStringLiteral("p")), QStringLiteral("001") + esc + QStringLiteral("p"));
    ReportSumSettings back;
    QString program;
    ReportSumProgram::ReadStored(ReportSumProgram::MakeStored({4, 6, 0}, QStringLiteral("x")), back, program);
    EXPECT_EQ(back, ReportSumSettings({4, 6, 0}));
    EXPECT_EQ(program, QStringLiteral("x"));
}

} // namespace
