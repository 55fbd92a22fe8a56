/*
 * Tests the way a form leaves the program as text or as a workbook, and the way text comes back
 * in. FakeSource answers the exporters' questions from plain fields, and the written file is
 * checked byte by byte or, for workbooks, cell by cell through a reader run by Python. On the
 * import side the bytes are split into rows first, and Apply then offers each cell to FakeTarget,
 * which may lock or refuse it. LedgerForm and FullForm are the shared layouts; the sheet rows
 * named in the tests follow from their row counts.
 */
#include "forms/FormExportSource.h"
#include "forms/FormTextExport.h"
#include "forms/FormTextImport.h"
#include "forms/FormWorkbookExport.h"

#include "platform/GbkText.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/WorkbookReadBack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include <sys/stat.h>

using lxtest::U;

namespace {

// A form as a view would hand it over, every part settable.
struct FakeSource : FormExportSource {
    QString title = U("收入明细表");
    // The row counts are kept apart from the blocks and fields. A test that adds a tail field, for
    // example, also has to give the tail a row.
    int head = 0;
    int formHead = 0;
    int formFoot = 0;
    int foot = 0;
    QList<FormExportColumn> columns;
    QList<QStringList> rows;
    QList<FormHeaderBlock> blocks;
    QList<FormNote> notes;
    LOGFONT titleFont;
    LOGFONT bodyFont;
    LOGFONT footFont;
    // Counted from 0, so LedgerForm's value of 0 puts the label into sheet column A.
    int labelColumn = -1;
    // Decides how totals reach the workbook: when false the exporter writes a SUM formula, when
    // true it writes the numbers given in totals.
    bool hasTotals = false;
    QList<double> totals;

    FakeSource()
    {
        // The heights have both signs because only their size counts for the workbook: -30 gives
        // 20 points and 18 gives 12.
        titleFont.lfHeight = -30;
        titleFont.lfFaceName = U("黑体");
        bodyFont.lfHeight = -15;
        bodyFont.lfFaceName = U("宋体");
        footFont.lfHeight = 18;
        footFont.lfFaceName = U("楷体");
    }

    QString Title() const override { return title; }
    int HeadRowCount() const override { return head; }
    int FormHeadRowCount() const override { return formHead; }
    int TextRowCount() const override { return int(rows.size()); }
    int FormFootRowCount() const override { return formFoot; }
    int FootRowCount() const override { return foot; }
    QList<FormExportColumn> Columns() const override { return columns; }
    // A row may hold fewer texts than there are columns, and the exporters have to cope with that.
    void RowTexts(int row, QStringList& texts) const override { texts = rows.at(row); }
    QList<FormHeaderBlock> HeaderBlocks() const override { return blocks; }
    QList<FormNote> Notes() const override { return notes; }
    LOGFONT TitleFont() const override { return titleFont; }
    LOGFONT BodyFont() const override { return bodyFont; }
    LOGFONT FootFont() const override { return footFont; }
    int TotalLabelColumn() const override { return labelColumn; }
    bool ComputeTotals(QList<double>& out) const override
    {
        // The list is filled even when the answer is false, so the caller has to go by the return
        // value.
        out = totals;
        return hasTotals;
    }
};

// The defaults describe a column without decimals that is not summed.
FormExportColumn Column(const char* type, const char* align, int width, int decimals = 0, int sumMode = 0)
{
    FormExportColumn c;
    c.sType = QString::fromLatin1(type);
    c.sAlign = QString::fromLatin1(align);
    c.nWidth = width;
    c.nMinDecimals = decimals;
    c.nSumMode = sumMode;
    return c;
}

// A small ledger-like form: 摘要 (text), 金额 (summed), 数量 (not summed).
FakeSource LedgerForm()
{
    FakeSource s;
    // The workbook tests rely on two oddities here: a width of 2, below the smallest width a sheet
    // column gets, and the text x in a NUMBER column.
    s.columns = {Column("STRING", "LEFT", 10), Column("NUMBER", "RIGHT", 12, 2, 1), Column("NUMBER", "MID", 2, 0, 0)};
    s.rows = {{U("办公费"), "1.5", "3"}, {U("差旅费"), "2", "x"}};
    s.labelColumn = 0;
    return s;
}

QStringList FilesIn(const QString& dir)
{
    // Hidden files are listed too, so a temporary file with a leading dot would not go unnoticed.
    // Folders are not listed.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// ---------------------------------------------------------------- text export

TEST(FormTextExportTest, WritesTabsBetweenCellsAndCrLfBetweenLines)
{
    struct Case {
        const char* name;
        QList<QStringList> rows;
        QByteArray bytes;
    };
    // The number of tabs follows the columns and not the texts in the row: a row with just "a"
    // under three columns still gets two tabs. There is no line end after the last row, and a form
    // without rows gives an empty file.
    const Case cases[] = {
        {"two rows of three", {{"a", "b", "c"}, {"d", "e", "f"}}, "a\tb\tc\r\nd\te\tf"},
        // Texts go out as stored: no quoting, blanks kept.
        {"as stored", {{"1,5", "\"q\"", " x "}}, "1,5\t\"q\"\t x "},
        {"short row keeps its tabs", {{"a"}, {"", "", "z"}}, "a\t\t\r\n\t\tz"},
        {"no rows", {}, ""},
    };
    const QString dir = lxtest::MakeTempDir(QStringLiteral("text-export"));
    for (const Case& c : cases) {
        FakeSource s;
        s.columns = {Column("STRING", "LEFT", 4), Column("STRING", "LEFT", 4), Column("STRING", "LEFT", 4)};
        s.rows = c.rows;
        const QString path = dir + QStringLiteral("/out.txt");
        FormTextExport text(s);
        ASSERT_TRUE(text.Write(path)) << c.name << ": " << text.LastError().toStdString();
        EXPECT_EQ(lxtest::ReadFile(path), c.bytes) << c.name;
    }
}

TEST(FormTextExportTest, TwoRowsOfThreeColumnsGiveTwoLinesOfTwoTabs)
{
    const QString path = lxtest::MakeTempDir(QStringLiteral("text-lines")) + QStringLiteral("/form.txt");
    FakeSource s = LedgerForm();
    ASSERT_TRUE(FormTextExport(s).Write(path));
    const QByteArray bytes = lxtest::ReadFile(path);
    // Splitting at the line feed leaves the carriage return on the first line. A line end after
    // the last row would show as a third, empty line.
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith('\r'));
    EXPECT_FALSE(bytes.endsWith('\n'));
    for (const QByteArray& line : lines) {
        EXPECT_EQ(line.count('\t'), 2);
    }
    // The program's code page: GBK bytes, read back the same texts.
    EXPECT_EQ(FromGbk(bytes), U("办公费\t1.5\t3\r\n差旅费\t2\tx"));
    EXPECT_TRUE(bytes.startsWith(ToGbk(U("办公费"))));
}

TEST(FormTextExportTest, CharactersGbkLacksAreCountedAndWrittenAsQuestionMarks)
{
    const QString path = lxtest::MakeTempDir(QStringLiteral("text-unmappable")) + QStringLiteral("/form.txt");
    FakeSource s;
    s.columns = {Column("STRING", "LEFT", 4), Column("STRING", "LEFT", 4)};
    s.rows = {{U("好?"), U("a\U0001F600b")}};
    FormTextExport text(s);
    ASSERT_TRUE(text.Write(path));
    // The emoji takes two QString units but counts as one character and becomes one question mark.
    // The question mark already in the first cell is an ordinary character and is not counted.
    EXPECT_EQ(text.UnmappableCount(), 1);
    EXPECT_EQ(FromGbk(lxtest::ReadFile(path)), U("好?\ta?b"));
}

// Targets that cannot be written, for both exporters: reported, and no file
// (finished or half) is left behind.
TEST(FormExportTest, TargetThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("bad-target"));
    lxtest::Touch(dir + QStringLiteral("/plain"));
    QDir().mkpath(dir + QStringLiteral("/folder"));
    // Three ways to fail: the folder is missing, a plain file stands where the folder should be,
    // and the target is itself a folder.
    const QStringList targets{dir + QStringLiteral("/missing/form.txt"), dir + QStringLiteral("/plain/form.txt"),
                              dir + QStringLiteral("/folder")};
    FakeSource s = LedgerForm();
    for (const QString& target : targets) {
        FormTextExport text(s);
        EXPECT_FALSE(text.Write(target)) << target.toStdString();
        EXPECT_FALSE(text.LastError().isEmpty());
        FormWorkbookExport book(s);
        EXPECT_FALSE(book.Write(target)) << target.toStdString();
        EXPECT_FALSE(book.LastError().isEmpty());
    }
    // The list leaves folders out, so the folder that served as a target is checked for leftovers
    // separately.
    EXPECT_EQ(FilesIn(dir), QStringList{QStringLiteral("plain")});
    EXPECT_TRUE(QDir(dir + QStringLiteral("/folder")).isEmpty());
}

TEST(FormWorkbookExportTest, FailureHalfwayKeepsTheOldFileAndLeavesNoTemporary)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("halfway"));
    const QString path = dir + QStringLiteral("/form.xlsx");
    lxtest::WriteFile(path, "old");
    FakeSource s = LedgerForm();
    // A cell longer than a spreadsheet cell may hold stops the export after
    // the first rows were written.
    s.rows.append({QString(40000, QLatin1Char('x')), "1", "1"});
    FormWorkbookExport book(s);
    EXPECT_FALSE(book.Write(path));
    EXPECT_FALSE(book.LastError().isEmpty());
    // This holds only if the new book replaces the old file after it is complete; writing straight
    // into the target would have destroyed the old content by the third row.
    EXPECT_EQ(lxtest::ReadFile(path), QByteArray("old"));
    EXPECT_EQ(FilesIn(dir), QStringList{QStringLiteral("form.xlsx")});
}

TEST(FormExportTest, AnExistingTargetIsReplacedWhole)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("replace"));
    FakeSource s = LedgerForm();
    const QString text = dir + QStringLiteral("/form.txt");
    // Longer than the export, so writing over it without cutting it off would leave a tail of z.
    lxtest::WriteFile(text, QByteArray(5000, 'z'));
    ASSERT_TRUE(FormTextExport(s).Write(text));
    EXPECT_EQ(FromGbk(lxtest::ReadFile(text)), U("办公费\t1.5\t3\r\n差旅费\t2\tx"));
    const QString book = dir + QStringLiteral("/form.xlsx");
    lxtest::WriteFile(book, QByteArray(5000, 'z'));
    ASSERT_TRUE(FormWorkbookExport(s).Write(book));
    // A workbook is a ZIP archive and begins with these two letters; the old content began with z.
    EXPECT_TRUE(lxtest::ReadFile(book).startsWith("PK"));
    EXPECT_EQ(FilesIn(dir).size(), 2);
}

TEST(FormExportTest, ExportsAreReadableByTheirOwnerAloneOrTheSharedFoldersGroup)
{
    // The usual mask of a desktop account would make them readable by all.
    const mode_t mask = ::umask(022);
    const QString dir = lxtest::MakeTempDir(QStringLiteral("modes"));
    const QString shared = dir + QStringLiteral("/共享");
    ASSERT_TRUE(QDir().mkpath(shared));
    // The set-group-ID bit together with the group's write right marks a folder shared by a group.
    // Files exported there are open to the group, those in the private folder to the owner alone.
    // chmod ignores the mask, so the folder gets exactly this mode.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 02770), 0);
    FakeSource s = LedgerForm();
    const struct {
        QString folder;
        unsigned mode;
    } cases[] = {{dir, 0600}, {shared, 0660}};
    for (const auto& c : cases) {
        for (const char* name : {"form.txt", "form.xlsx", "old.txt", "old.xlsx"}) {
            const QString path = c.folder + QLatin1Char('/') + QString::fromLatin1(name);
            SCOPED_TRACE(path.toStdString());
            if (QString::fromLatin1(name).startsWith(QLatin1String("old"))) {
                // A file left readable by all is replaced by one that is not.
                lxtest::WriteFile(path, "old");
                // The replaced file's mode must not be carried over: the result depends on the
                // folder, 0600 or 0660.
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
            }
            ASSERT_TRUE(path.endsWith(QLatin1String(".txt")) ? FormTextExport(s).Write(path)
                                                             : FormWorkbookExport(s).Write(path));
            struct stat st = {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            // Cuts off the file type but keeps the special bits, so a set-group-ID bit on the file
            // itself would fail the test.
            EXPECT_EQ(st.st_mode & 07777, c.mode);
        }
    }
    ::umask(mask);
}

// ------------------------------------------------------------ workbook export

QJsonObject Cell(const QJsonObject& dump, const char* ref)
{
    return dump.value(QStringLiteral("cells")).toObject().value(QString::fromLatin1(ref)).toObject();
}

QString Str(const QJsonObject& cell, const char* key)
{
    return cell.value(QString::fromLatin1(key)).toString();
}

QStringList Merges(const QJsonObject& dump)
{
    QStringList out;
    for (const QJsonValue& v : dump.value(QStringLiteral("merges")).toArray()) {
        out << v.toString();
    }
    return out;
}

// Exports the form as a workbook and reads it back; an empty object (and a
// failed test) when the export fails.
QJsonObject ExportAndRead(const QString& python, const FakeSource& s)
{
    const QString path = lxtest::MakeTempDir(QStringLiteral("book")) + QStringLiteral("/form.xlsx");
    FormWorkbookExport book(s);
    const bool written = book.Write(path);
    // An ASSERT would not compile here, because it returns without a value. The result is passed
    // on by hand instead.
    EXPECT_TRUE(written) << book.LastError().toStdString();
    return written ? lxtest::ReadBackWorkbook(python, path) : QJsonObject();
}

// The full layout: a head row, a two-row header, two data rows, one totals
// row and a tail row (sheet rows 1 title, 2 head, 3-4 header, 5-6 data,
// 7 totals, 8 tail).
FakeSource FullForm()
{
    FakeSource s = LedgerForm();
    s.head = 1;
    s.formHead = 2;
    s.formFoot = 1;
    s.foot = 1;
    // Blocks count columns and header rows from 1, and the header starts in sheet row 3. The first
    // block therefore covers A3:A4 and the second B3:C3.
    s.blocks = {FormHeaderBlock(1, 1, 1, 2, U("摘\\要")), FormHeaderBlock(2, 1, 3, 1, U("发生额")),
                FormHeaderBlock(2, 2, 2, 2, U("金额")), FormHeaderBlock(3, 2, 3, 2, U("数量"))};
    // The last tail field stands furthest left, at 5 %, so the list order is not the order on the
    // sheet. The caption at 60 % and the name at 61 % fall into the same column and have to be
    // joined.
    s.notes = {FormNote(0, 0, 0, 1, 0, U("单位"), U("单位：某局")),
               FormNote(0, 0, 90, 1, 0, U("页码"), U("第 1 页")),
               FormNote(1, 0, 60, 1, 0, U("制表"), U("制表：")),
               FormNote(1, 0, 61, 1, 1, U("制表人"), U("张三")), FormNote(1, 0, 5, 1, 0, U("日期"), U("2026年"))};
    return s;
}

TEST(FormWorkbookExportTest, LaysOutTitleHeaderDataTotalsAndBorders)
{
    SKIP_WITHOUT_OPENPYXL();
    // The reader is given only the finished file, so the checks see what a spreadsheet program
    // would find there rather than the exporter's own state.
    const QJsonObject d = ExportAndRead(python, FullForm());

    // Title: merged over the columns, centred, font F0 at 2/3 of its height.
    const QJsonObject title = Cell(d, "A1");
    EXPECT_EQ(Str(title, "value"), U("收入明细表"));
    // The spreadsheet format for text, which keeps a title made of digits from being treated as a
    // number.
    EXPECT_EQ(Str(title, "format"), "@");
    EXPECT_EQ(Str(title, "h"), "center");
    EXPECT_EQ(Str(title, "v"), "center");
    EXPECT_EQ(Str(title, "font"), U("黑体"));
    EXPECT_EQ(title.value("size").toDouble(), 20);
    EXPECT_EQ(d.value("heights").toObject().value("1").toDouble(), 24);

    // Header blocks: merged, wrapped, backslashes removed.
    EXPECT_EQ(Str(Cell(d, "A3"), "value"), U("摘要"));
    EXPECT_TRUE(Cell(d, "A3").value("wrap").toBool());
    EXPECT_EQ(Str(Cell(d, "A3"), "font"), U("宋体"));
    EXPECT_EQ(Str(Cell(d, "B3"), "value"), U("发生额"));
    EXPECT_EQ(Str(Cell(d, "B4"), "value"), U("金额"));
    const QStringList merges = Merges(d);
    for (const char* m : {"A1:C1", "A3:A4", "B3:C3"}) {
        EXPECT_TRUE(merges.contains(QString::fromLatin1(m))) << m;
    }

    // Data: numbers in NUMBER columns with the column's format, text elsewhere.
    EXPECT_EQ(Str(Cell(d, "A5"), "value"), U("办公费"));
    EXPECT_EQ(Str(Cell(d, "A5"), "format"), "@");
    EXPECT_EQ(Str(Cell(d, "A5"), "h"), "left");
    EXPECT_EQ(Cell(d, "B5").value("value").toDouble(), 1.5);
    // The decimals of the column set the format: 2 gives two places, and the 0 of the third column
    // gives none.
    EXPECT_EQ(Str(Cell(d, "B5"), "format"), "#,##0.00");
    EXPECT_EQ(Str(Cell(d, "B5"), "h"), "right");
    EXPECT_EQ(Str(Cell(d, "C5"), "format"), "#,##0");
    EXPECT_EQ(Str(Cell(d, "C5"), "h"), "center");
    EXPECT_EQ(Str(Cell(d, "C6"), "value"), "x"); // not a number: kept as text
    EXPECT_EQ(Str(Cell(d, "A5"), "v"), "center");

    // Totals: the formula over the data rows, the label, other columns empty.
    EXPECT_EQ(Str(Cell(d, "B7"), "value"), "=SUM(B5:B6)");
    EXPECT_EQ(Str(Cell(d, "B7"), "format"), "#,##0.00");
    EXPECT_EQ(Str(Cell(d, "A7"), "value"), U("合计"));
    EXPECT_EQ(Str(Cell(d, "A7"), "h"), "center");
    EXPECT_TRUE(Str(Cell(d, "C7"), "value").isEmpty());

    // Widths clamped to [4, 99].
    // Spreadsheets store a width with the padding of their default font.
    EXPECT_NEAR(d.value("widths").toObject().value("C").toDouble(), 4, 1);
    EXPECT_NEAR(d.value("widths").toObject().value("A").toDouble(), 10, 1);
}

TEST(FormWorkbookExportTest, TableHasDoubleOuterAndThinInnerBorders)
{
    SKIP_WITHOUT_OPENPYXL();
    const QJsonObject d = ExportAndRead(python, FullForm());
    struct Case {
        const char* cell;
        const char* left;
        const char* top;
        const char* right;
        const char* bottom;
    };
    // The table spans rows 3 (header) to 7 (totals), columns A to C.
    const Case cases[] = {
        {"A3", "double", "double", "thin", "thin"},   {"B3", "thin", "double", "thin", "thin"},
        {"C4", "thin", "thin", "double", "thin"},
        {"B5", "thin", "thin", "thin", "thin"},       {"A6", "double", "thin", "thin", "thin"},
        {"C6", "thin", "thin", "double", "thin"},     {"A7", "double", "thin", "thin", "double"},
        {"C7", "thin", "thin", "double", "double"},   {"B4", "thin", "thin", "thin", "thin"},
    };
    for (const Case& c : cases) {
        const QJsonObject cell = Cell(d, c.cell);
        EXPECT_EQ(Str(cell, "left"), c.left) << c.cell;
        EXPECT_EQ(Str(cell, "top"), c.top) << c.cell;
        EXPECT_EQ(Str(cell, "right"), c.right) << c.cell;
        EXPECT_EQ(Str(cell, "bottom"), c.bottom) << c.cell;
    }
    // Outside the table: no borders.
    EXPECT_TRUE(Str(Cell(d, "B8"), "left").isEmpty());
    EXPECT_TRUE(Str(Cell(d, "A2"), "bottom").isEmpty());
    EXPECT_TRUE(Str(Cell(d, "A1"), "bottom").isEmpty());
}

TEST(FormWorkbookExportTest, AOneCellTableIsFramedOnAllSides)
{
    SKIP_WITHOUT_OPENPYXL();
    FakeSource s;
    // No header and no totals rows are set, so the only data row follows the title directly and
    // the cell is A2.
    s.columns = {Column("NUMBER", "RIGHT", 8, 2, 1)};
    s.rows = {{"12.5"}};
    const QJsonObject d = ExportAndRead(python, s);
    const QJsonObject cell = Cell(d, "A2");
    EXPECT_EQ(cell.value("value").toDouble(), 12.5);
    // Each side of this cell is both its own edge and the table's, and the outer line has to win.
    for (const char* side : {"left", "top", "right", "bottom"}) {
        EXPECT_EQ(Str(cell, side), "double") << side;
    }
    EXPECT_TRUE(Merges(d).isEmpty()); // a title over one column is not merged
    EXPECT_EQ(Str(Cell(d, "A1"), "value"), U("收入明细表"));
}

TEST(FormWorkbookExportTest, HeadAndTailRowsGoAboveAndBelowTheTable)
{
    SKIP_WITHOUT_OPENPYXL();
    const QJsonObject d = ExportAndRead(python, FullForm());
    // Head row 2: the unit at 0 % in column A, merged over the empty B and
    // C; the page-number field is left out.
    EXPECT_EQ(Str(Cell(d, "A2"), "value"), U("单位：某局"));
    EXPECT_EQ(Str(Cell(d, "A2"), "h"), "left");
    EXPECT_EQ(Str(Cell(d, "A2"), "font"), U("楷体"));
    EXPECT_EQ(Cell(d, "A2").value("size").toDouble(), 12);
    EXPECT_EQ(Str(Cell(d, "A2"), "format"), "@");
    EXPECT_TRUE(Merges(d).contains(QStringLiteral("A2:C2")));
    // A tail text that stops short of the last column is left-aligned.
    EXPECT_EQ(Str(Cell(d, "A8"), "value"), U("2026年"));
    EXPECT_EQ(Str(Cell(d, "A8"), "h"), "left");
    // Tail row 8: "制表：" runs straight into the name; 60 % of the widths
    // 10 + 12 + 4 falls into column B (up to 84 %); merged over the empty C,
    // the last column, the text is right-aligned.
    EXPECT_EQ(Str(Cell(d, "B8"), "value"), U("制表：张三"));
    EXPECT_EQ(Str(Cell(d, "B8"), "h"), "right");
    EXPECT_TRUE(Merges(d).contains(QStringLiteral("B8:C8")));
    EXPECT_TRUE(Str(Cell(d, "C2"), "value").isEmpty()); // the page number stays out
}

TEST(FormWorkbookExportTest, TextsMeetingInOneColumnAreJoinedAsTheTailRuleSays)
{
    SKIP_WITHOUT_OPENPYXL();
    struct Case {
        const char* name;
        bool tail;
        QStringList texts; // all at 0 %
        QString expected;
    };
    // In a tail row a text ending in a colon is taken as a caption and the next text follows
    // directly, unless that one holds a colon too. Otherwise four blanks separate them. Head rows
    // put the texts together without any blanks.
    const Case cases[] = {
        {"caption then value", true, {U("制表："), U("张三")}, U("制表：张三")},
        {"ascii colon", true, {U("审核:"), U("李四")}, U("审核:李四")},
        {"two values", true, {U("张三"), U("李四")}, U("张三    李四")},
        {"value holding a colon", true, {U("制表："), U("日期：今天")}, U("制表：    日期：今天")},
        {"head rows append", false, {U("单位："), U("某局"), U("甲")}, U("单位：某局甲")},
    };
    for (const Case& c : cases) {
        FakeSource s = LedgerForm();
        (c.tail ? s.foot : s.head) = 1;
        for (const QString& t : c.texts) {
            // All fields share one position, so they meet in column A in list order. Each gets a
            // name that differs from its text, which shows that the text is what is written.
            s.notes.append(FormNote(c.tail ? 1 : 0, 0, 0, 1, 0, U("字段") + t, t));
        }
        const QJsonObject d = ExportAndRead(python, s);
        // Rows: 1 title, (2 head,) data, (4 tail).
        EXPECT_EQ(Str(Cell(d, c.tail ? "A4" : "A2"), "value"), c.expected) << c.name;
    }
}

TEST(FormWorkbookExportTest, ViewTotalsAreWrittenAsValuesAndSeveralTotalsRowsMerge)
{
    SKIP_WITHOUT_OPENPYXL();
    FakeSource s = LedgerForm();
    // The amounts 1.5 and 2 with one empty cell between them make the 3.5 given as the total
    // below.
    s.rows = {{U("甲"), "1.5", "1"}, {U("乙"), "", "2"}, {U("丙"), "2", "3"}};
    s.formFoot = 2;
    s.hasTotals = true;
    // The third total is supplied, but its column has sum mode 0, so the 6 must not appear on the
    // sheet.
    s.totals = {0, 3.5, 6};
    const QJsonObject d = ExportAndRead(python, s);
    // Rows: 1 title, 2-4 data, 5-6 totals.
    EXPECT_EQ(Cell(d, "B5").value("value").toDouble(), 3.5);
    EXPECT_EQ(Str(Cell(d, "B5"), "format"), "#,##0.00");
    EXPECT_TRUE(Cell(d, "C5").value("value").isNull()); // sum mode 0
    EXPECT_EQ(Str(Cell(d, "A5"), "value"), U("合计"));
    const QStringList merges = Merges(d);
    // Both totals rows are merged in each column, including the one without a total.
    for (const char* m : {"A5:A6", "B5:B6", "C5:C6"}) {
        EXPECT_TRUE(merges.contains(QString::fromLatin1(m))) << m;
    }
    // An empty text in a NUMBER column must not turn into a 0.
    EXPECT_TRUE(Cell(d, "B3").value("value").isNull()); // the empty cell stays empty
}

TEST(FormWorkbookExportTest, OverlappingOrOversizedHeaderBlocksStillGiveAReadableFile)
{
    SKIP_WITHOUT_OPENPYXL();
    FakeSource s = LedgerForm();
    s.formHead = 1;
    // 甲 takes A2:B2, and 乙 would need B2 as well. Merged ranges must not overlap in a workbook, so
    // 乙 gives way and C2 is free for 丙. That block reaches to column 9 and row 5 and is cut down
    // to the one cell that belongs to the header.
    s.blocks = {FormHeaderBlock(1, 1, 2, 1, U("甲")), FormHeaderBlock(2, 1, 3, 1, U("乙")),
                FormHeaderBlock(3, 1, 9, 5, U("丙"))};
    const QJsonObject d = ExportAndRead(python, s);
    EXPECT_EQ(Str(Cell(d, "A2"), "value"), U("甲"));
    EXPECT_TRUE(Merges(d).contains(QStringLiteral("A2:B2")));
    EXPECT_EQ(Str(Cell(d, "C2"), "value"), U("丙")); // cut to the header's last column and row
    EXPECT_EQ(Cell(d, "B3").value("value").toDouble(), 1.5); // the data rows stay as they were
}

TEST(FormWorkbookExportTest, FontSizeIsTwoThirdsOfTheHeightTowardZero)
{
    // The sign is dropped and the fraction cut off: 16 gives 10.67 and becomes 10, and a height of
    // 1 becomes 0.
    const int heights[][2] = {{-30, 20}, {30, 20}, {-16, 10}, {16, 10}, {-1, 0}, {0, 0}};
    for (const auto& h : heights) {
        LOGFONT f;
        f.lfHeight = h[0];
        EXPECT_EQ(FormWorkbookExport::FontSize(f), h[1]) << h[0];
    }
}

// --------------------------------------------------------------- text import

// A form's rows as the view would keep them, with per-column validation.
struct FakeTarget : FormImportTarget {
    int columns = 3;
    QList<QStringList> grid;
    // Columns, counted from 0, that cannot be edited in any row.
    std::set<int> locked;
    // Accepts everything unless a test puts its own rule here.
    std::function<bool(int column, const QString&)> valid = [](int, const QString&) { return true; };

    explicit FakeTarget(int rows)
    {
        for (int i = 0; i < rows; ++i) {
            // The cells start as null strings, which Qt treats as equal to empty ones. Untouched
            // cells can therefore be compared with "".
            grid.append(QStringList{QString(), QString(), QString()});
        }
    }
    int ColumnCount() const override { return columns; }
    bool CanEditCell(int, int column) const override { return !locked.count(column); }
    bool SetImportedCell(int row, int column, const QString& value) override
    {
        // A refused value leaves the cell as it was, and the false result is how the importer
        // learns that it has to count it.
        if (!valid(column, value)) {
            return false;
        }
        grid[row][column] = value;
        return true;
    }
};

QByteArray Encode(const QString& text, QStringConverter::Encoding e, bool bom)
{
    // The byte order mark is written only on request, so the same text can be tested with and
    // without it.
    QStringEncoder enc(e, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return enc.encode(text);
}

TEST(FormTextImportTest, FindsTheEncodingFromTheBytes)
{
    const QString text = U("摘要\t金额\r\n办公费\t1.5\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
        FormTextImport::Encoding encoding;
    };
    // Without a mark the encoding has to be worked out from the content alone, which concerns the
    // GBK case, plain UTF-8 and two of the UTF-16 cases.
    const Case cases[] = {
        {"GBK", ToGbk(text), FormTextImport::Encoding::Gbk},
        {"UTF-8", text.toUtf8(), FormTextImport::Encoding::Utf8},
        {"UTF-8 with mark", Encode(text, QStringConverter::Utf8, true), FormTextImport::Encoding::Utf8},
        {"UTF-16LE with mark", Encode(text, QStringConverter::Utf16LE, true), FormTextImport::Encoding::Utf16LE},
        {"UTF-16BE with mark", Encode(text, QStringConverter::Utf16BE, true), FormTextImport::Encoding::Utf16BE},
        {"UTF-16LE without mark", Encode(text, QStringConverter::Utf16LE, false), FormTextImport::Encoding::Utf16LE},
        {"UTF-16BE without mark", Encode(text, QStringConverter::Utf16BE, false), FormTextImport::Encoding::Utf16BE},
    };
    // One Chinese column: only the line ends are ASCII, and 一 (U+4E00) has a zero byte of its own.
    const QString column = U("一二三四五六\r\n一七八九十百\r\n");
    // The zero bytes contradict each other here: in little endian the four line-end characters
    // have theirs at odd offsets and the two 一 at even ones, and in big endian it is the other way
    // round. Counting zeros alone would be weak evidence.
    for (const auto& [encoding, expected] :
         {std::pair{QStringConverter::Utf16LE, FormTextImport::Encoding::Utf16LE},
          std::pair{QStringConverter::Utf16BE, FormTextImport::Encoding::Utf16BE}}) {
        FormTextImport import;
        import.SetBytes(Encode(column, encoding, false));
        EXPECT_EQ(import.DetectedEncoding(), expected);
        ASSERT_EQ(import.RowCount(), 2);
        EXPECT_EQ(import.Rows().at(1), QStringList{U("一七八九十百")});
    }
    for (const Case& c : cases) {
        FormTextImport import;
        import.SetBytes(c.bytes);
        EXPECT_EQ(import.DetectedEncoding(), c.encoding) << c.name;
        ASSERT_EQ(import.RowCount(), 2) << c.name;
        // An exact match also shows that a byte order mark was removed and did not stay in front
        // of the first cell.
        EXPECT_EQ(import.Rows().at(0), (QStringList{U("摘要"), U("金额")})) << c.name;
        EXPECT_EQ(import.Rows().at(1), (QStringList{U("办公费"), "1.5"})) << c.name;
    }
}

TEST(FormTextImportTest, EveryLineIsARowWithOrWithoutALastLineEnd)
{
    struct Case {
        const char* text;
        int rows;
    };
    // A line end closes its line and does not open another, so "\r\n" is one empty row and an
    // empty file has none. An empty line in the middle counts, and a lone carriage return ends a
    // line as well.
    const Case cases[] = {
        {"a\nb\nc", 3}, {"a\r\nb\r\nc\r\n", 3}, {"a\rb\rc\r", 3}, {"a\n\nc\n", 3}, {"", 0}, {"\r\n", 1},
    };
    for (const Case& c : cases) {
        FormTextImport import;
        import.SetBytes(QByteArray(c.text));
        EXPECT_EQ(import.RowCount(), c.rows) << c.text;
    }
}

TEST(FormTextImportTest, RaggedLinesAndExtraColumnsImportAsFarAsTheyFit)
{
    FormTextImport import;
    import.SetBytes(ToGbk(U("甲\t1\t2\t多余\t更多\n乙\n丙\t3\t4\t\t\n")));
    ASSERT_EQ(import.RowCount(), 3);
    FakeTarget target(5);
    // The second argument is the row where the text starts, so the first line goes into grid row 1
    // and row 0 stays empty.
    const FormImportReport report = import.Apply(target, 1);
    EXPECT_EQ(target.grid[0], (QStringList{"", "", ""}));
    EXPECT_EQ(target.grid[1], (QStringList{U("甲"), "1", "2"}));
    EXPECT_EQ(target.grid[2], (QStringList{U("乙"), "", ""}));
    EXPECT_EQ(target.grid[3], (QStringList{U("丙"), "3", "4"}));
    EXPECT_EQ(report.rows, 3);
    EXPECT_EQ(report.longRows, 1); // the empty extra cells of line 3 lose nothing
    // The two filled cells beyond the third column of the first line. The last line also has five
    // cells, but its extra ones are empty.
    EXPECT_EQ(report.droppedCells, 2);
    // The line with 乙 alone. Its two missing cells stay empty in the grid.
    EXPECT_EQ(report.shortRows, 1);
    EXPECT_FALSE(report.Complete());
    const QString message = FormTextImport::ReportText(report);
    EXPECT_TRUE(message.contains(U("多出的 2 个单元格没有载入"))) << message.toStdString();
}

TEST(FormTextImportTest, CellsTheViewRefusesOrLocksStayEmptyAndAreReported)
{
    FormTextImport import;
    import.SetBytes(QByteArray("a\t1\tz\nb\tx\tz\nc\t2\t\n"));
    FakeTarget target(3);
    target.locked = {2};
    target.valid = [](int column, const QString& v) {
        bool ok = true;
        // The conversion sets ok and the comma then makes ok the result, so column 1 takes numbers
        // and empty texts and the other columns take anything.
        return column != 1 || v.isEmpty() || (v.toDouble(&ok), ok);
    };
    const FormImportReport report = import.Apply(target, 0);
    EXPECT_EQ(target.grid[1], (QStringList{"b", "", ""}));
    EXPECT_EQ(target.grid[2], (QStringList{"c", "2", ""}));
    EXPECT_EQ(report.refusedCells, 1);
    EXPECT_EQ(report.refusedLines, QList<int>{2});
    // The locked column had text in two of the three lines. The empty cell of the last line loses
    // nothing and is not counted.
    EXPECT_EQ(report.lockedCells, 2);
    const QString message = FormTextImport::ReportText(report);
    EXPECT_TRUE(message.contains(U("第 2 行"))) << message.toStdString();
    EXPECT_TRUE(message.contains(U("不能编辑"))) << message.toStdString();
}

TEST(FormTextImportTest, EverythingFittingReportsNothing)
{
    FormTextImport import;
    import.SetBytes(QByteArray("a\t1\tz\nb\t2"));
    FakeTarget target(2);
    const FormImportReport report = import.Apply(target, 0);
    EXPECT_TRUE(report.Complete());
    EXPECT_TRUE(FormTextImport::ReportText(report).isEmpty());
    // A short line is counted but loses no data, so the import is still complete and the report
    // text stays empty.
    EXPECT_EQ(report.shortRows, 1);
}

TEST(FormTextImportTest, AFileThatCannotBeReadIsReported)
{
    const QString dir = lxtest::MakeTempDir(QStringLiteral("import-missing"));
    FormTextImport import;
    EXPECT_FALSE(import.Read(dir + QStringLiteral("/none.txt")));
    EXPECT_FALSE(import.LastError().isEmpty());
    // A folder exists but cannot be read as a file, and it has to fail in the same way without
    // leaving rows behind.
    EXPECT_FALSE(import.Read(dir));
    EXPECT_EQ(import.RowCount(), 0);
}

// A user exports a form as text, edits nothing, and loads it into another
// form: the same cells arrive.
TEST(FormTextImportTest, ExportedTextLoadsBackCellForCell)
{
    const QString path = lxtest::MakeTempDir(QStringLiteral("round-trip")) + QStringLiteral("/form.txt");
    FakeSource s = LedgerForm();
    // As the last row this is written as a text and two tabs with no line end, and it has to come
    // back as three cells.
    s.rows.append({U("空栏"), "", ""});
    ASSERT_TRUE(FormTextExport(s).Write(path));
    FormTextImport import;
    ASSERT_TRUE(import.Read(path));
    // The export writes no mark, so the importer has to recognise the code page from the bytes.
    EXPECT_EQ(import.DetectedEncoding(), FormTextImport::Encoding::Gbk);
    FakeTarget target(3);
    const FormImportReport report = import.Apply(target, 0);
    EXPECT_TRUE(report.Complete());
    EXPECT_EQ(target.grid, s.rows);
}

} // namespace
