/*
 * Saves report grids into a year-file database and checks what the tables then hold and what a
 * load gives back. The fixture opens a new file with the tables in it; a test fills a CLxbbData,
 * stores it whole or against an earlier state of the grid, and then loads it into a second grid or
 * dumps the rows as text. Since dumps are sorted string lists, "nothing changed" is tested as
 * equality of two dumps. A report beyond the size limits is refused with false, while an engine
 * error leaves the save as a CDaoException. Some tests force such an error through the statement
 * hook, which is set outside the database object and so has to be emptied again afterwards.
 */
#include "core/VarSet.h"
#include "report/CLxbbDataDatabase.h"

#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoTableDef.h"
#include "platform/jet/StatementHook.h"
#include "report/CLxbbData.h"
#include "tests/common/StoredLines.h"
#include "tests/common/TestEnv.h"
#include "tests/report/ReportGridFixtures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <algorithm>

using reporttest::Cell;
using reporttest::MakeGrid;

namespace {

// A grid whose attributes all hold the year file's defaults.
CLxbbData DefaultGrid(int cols, int rows, const QStringList& texts = {})
{
    // These three arrays are overwritten; the other attributes stay as MakeGrid filled them. Tests
    // that expect no bbInfo4 rows for an untouched grid depend on this state.
    CLxbbData g = MakeGrid(cols, rows, texts);
    g.arrLineColor.fill(IntPair{0, 0});
    g.arrSpanStart.fill(IntPair{0, 0});
    g.arrSpanEnd.fill(IntPair{0, 0});
    return g;
}

// Gives each test its own file. The helpers read the tables with plain Select statements, not
// through the load code under test, so a fault shared by save and load still shows.
class ReportTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp may run twice in one test: the re-save test closes db and calls it again to
        // continue in an empty file.
        const QString dir = lxtest::MakeTempDir(QStringLiteral("reporttables"));
        // A fatal failure here makes gtest skip the test body, so no test runs against a database
        // that was not created.
        ASSERT_TRUE(CreateDatabase(&db, dir + QStringLiteral("/year.qkd")));
        // The report's variables live in a table of their own, LXVAR, which the bbInfo tables'
        // creation does not cover. Whole-report saves and DumpAll both need it.
        VarSet::CreateTable(&db);
        CLxbbDataDatabase::CreateTables(&db);
    }

    // Number of rows of the table that meet the condition; without one, those of report 1.
    int Count(const QString& table, const QString& where = QStringLiteral("nNo=1"))
    {
        LX_Dbset set(1, 0, 0, &db);
        // Jet names an unnamed result column Expr1000, and the set binds its columns by name, so
        // the count is fetched under that name.
        set.m_longNames[0] = QStringLiteral("Expr1000");
        set.Open(dbOpenDynaset, QStringLiteral("Select Count(*) From %1 Where %2").arg(table, where));
        const int n = set.m_longs[0];
        set.Close();
        return n;
    }

    // One text per row: the named text columns and long columns, '|'-joined,
    // in a fixed order, so two dumps show any difference.
    QStringList Dump(const QString& table, const QStringList& longs, const QStringList& texts)
    {
        // The first argument is the number of long columns and the third that of text columns;
        // both must match the name lists assigned next.
        LX_Dbset set(int(longs.size()), 0, int(texts.size()), &db);
        set.m_longNames = longs;
        set.m_textNames = texts;
        // The same column list serves for Select and Order By, so the result doesn't depend on the
        // order in which rows were written. Rows that tie are identical in every dumped column.
        set.Open(dbOpenDynaset,
                 QStringLiteral("Select %1 From %2 Order By %1").arg((longs + texts).join(QLatin1Char(',')), table));
        QStringList rows;
        while (!set.IsEOF()) {
            // Long columns come first, then text columns, whatever their order in the table. A
            // bbInfo6 row of report 1, column 2, row 1, sub-table 1 and value 5 reads "1|2|1|1|5".
            QStringList fields;
            for (int v : set.m_longs) {
                fields << QString::number(v);
            }
            fields << set.m_texts;
            rows << fields.join(QLatin1Char('|'));
            set.MoveNext();
        }
        set.Close();
        return rows;
    }

    // The report tables and LXVAR in one list, without a Where, so damage to another report's rows
    // shows as well. Lines carry no table name; they are told apart by their position in the list.
    QStringList DumpAll()
    {
        const QStringList n{QStringLiteral("nNo")};
        const QStringList xy{QStringLiteral("nNo"), QStringLiteral("nx"), QStringLiteral("ny")};
        QStringList all;
        all << Dump(QStringLiteral("bbInfo"), {"nNo", "nRowNum", "nColNum"}, {"sNa", "sWritePsd", "sReadPsd"});
        all << Dump(QStringLiteral("bbInfo1"), {"nNo", "bIsRowFirst", "nScrFact"}, {"rectBound", "sizePaper"});
        all << Dump(QStringLiteral("bbInfo2"), n, {"sFlg", "sValue"});
        all << Dump(QStringLiteral("bbInfo3"), {"nNo", "nxy", "nValue"}, {"sFlg"});
        all << Dump(QStringLiteral("bbInfo4"), xy, {"sFlg", "sValue"});
        all << Dump(QStringLiteral("bbInfo5"), xy, {"sFlg", "sValue"});
        all << Dump(QStringLiteral("bbInfo6"), xy, {"sSubNo", "sValue"});
        all << Dump(QStringLiteral("bbInfo7"), n, {"sSubNo", "sNa", "srptNo"});
        all << Dump(QStringLiteral("LXVAR"), {"nSoft", "nNo"}, {"SVAR", "SEXP"});
        return all;
    }

    // The rows of a table as stored, each value with its storage kind.
    QStringList Stored(const QString& table, const QString& order, const QString& where = QStringLiteral("nNo=1"))
    {
        return lxtest::StoredLines(db, QStringLiteral("Select * From %1 Where %2 Order By %3").arg(table, where, order));
    }

    CDaoDatabase db;
};

// A grid of 2 columns and 3 rows with default attributes: sizes and texts get rows, the other
// attributes none. The load has to rebuild those from the defaults.
TEST_F(ReportTablesTest, DefaultReportWritesOnlyWhatDiffersFromDefaults)
{
    const QChar sep(0x01);
    // Cells run row by row, so index 2 of this two-column grid is column 0, row 1. The tables
    // count from 1, which makes it nx 1, ny 2.
    CLxbbData g = DefaultGrid(2, 3, {QStringLiteral("甲"), QString(), QString(sep) + QStringLiteral("=a1") + sep,
                                     QString(), QString(), QString()});
    g.SaveAllToDatabase(1, QString(), false, &db);

    // The counts are stored negated: 3 rows and 2 columns become -3 and -2.
    EXPECT_EQ(Dump(QStringLiteral("bbInfo"), {"nRowNum", "nColNum"}, {}), QStringList{QStringLiteral("-3|-2")});
    EXPECT_EQ(Count(QStringLiteral("bbInfo1")), 1);
    EXPECT_EQ(Count(QStringLiteral("bbInfo2")), 0);
    // Flag '1' holds row heights, one row for each of the 3 rows; flag '0' holds column widths,
    // one for each of the 2 columns.
    EXPECT_EQ(Count(QStringLiteral("bbInfo3"), QStringLiteral("nNo=1 And sFlg='1'")), 3);
    EXPECT_EQ(Count(QStringLiteral("bbInfo3"), QStringLiteral("nNo=1 And sFlg='0'")), 2);
    EXPECT_EQ(Count(QStringLiteral("bbInfo4")), 0);
    // The shown text of cell (0, 0) and the fetch formula of cell (0, 1).
    EXPECT_EQ(Dump(QStringLiteral("bbInfo5"), {"nx", "ny"}, {"sFlg", "sValue"}),
              (QStringList{QStringLiteral("1|1|0|甲"), QStringLiteral("1|2|1|=a1")}));
    // The main report has its own bbInfo7 row, with an empty sub-table number.
    EXPECT_EQ(Count(QStringLiteral("bbInfo7"), QStringLiteral("nNo=1 And sSubNo=''")), 1);

    CLxbbData back;
    ASSERT_TRUE(back.LoadFromDatabase(1, QString(), false, &db));
    EXPECT_EQ(back.nRowNum, 3);
    EXPECT_EQ(back.nColNum, 2);
    // A loaded main report has three parts in each cell, joined by two separators, even where
    // nothing was stored. "甲" comes back with two separators behind it and an empty cell as the
    // two separators alone.
    EXPECT_EQ(back.arrCellText,
              (QStringList{QStringLiteral("甲") + sep + sep, QString(sep) + sep,
                           QString(sep) + QStringLiteral("=a1") + sep, QString(sep) + sep, QString(sep) + sep,
                           QString(sep) + sep}));
    EXPECT_EQ(back.arrLineStyle, g.arrLineStyle);
    EXPECT_EQ(back.arrNumFormat, g.arrNumFormat);
}

// Sets something in each group of tables, with apostrophes in name, password, cell text and long
// text, since these must pass through SQL text literals.
TEST_F(ReportTablesTest, WholeReportRoundTrips)
{
    CLxbbData g = DefaultGrid(3, 2, {QStringLiteral("a'b"), QStringLiteral("合计"), QString(), QStringLiteral("1"),
                                     QString(), QStringLiteral("x")});
    g.sNa = QStringLiteral("资产负债表");
    g.sWritePsd = QStringLiteral("w'1");
    g.arrRowHeight = {80, 95};
    g.arrColWidth = {200, 300, 410};
    g.arrLineStyle[5] = IntPair{2, 3};
    g.arrLineColor[0] = IntPair{255, 0};
    g.arrCellColor[4] = 0xFF;
    g.arrAlign[1] = IntPair{2, 1};
    // Each cell of a merged area carries the same corners as (column, row) pairs. Cells 0 and 1
    // both say (0, 0) to (1, 0), the first two cells of the top row.
    g.arrSpanStart[0] = IntPair{0, 0};
    g.arrSpanEnd[0] = IntPair{1, 0};
    g.arrSpanStart[1] = IntPair{0, 0};
    g.arrSpanEnd[1] = IntPair{1, 0};
    g.arrNumFormat[3] = IntPair{-1, 2};
    g.arrColBreak = {2};
    // The same row break twice: a break list may hold equal values.
    g.arrRowBreak = {1, 1};
    g.bIsRowFirst = 3;
    g.sizePaper = QSize(2970, 2100);
    g.rectBound = GridRect{100, 120, 130, 140};
    g.nScrFact = 150;
    // 53 bytes in the double-byte count, so two chunks: 27 bytes, then 26 ending in the trailing
    // space, which must survive the trip.
    g.sLongText = QStringLiteral("汇总 '子表' ") + QString(40, QLatin1Char('z')) + QStringLiteral(" ");
    g.varSet.Add(VarItem(QStringLiteral("#k"), QStringLiteral("1+2"), 4, QStringLiteral("n")));
    g.nCurCol = 2;
    g.SaveAllToDatabase(7, QString(), false, &db);

    // The apostrophe of a cell text is stored as 0x0F.
    EXPECT_EQ(Dump(QStringLiteral("bbInfo5"), {"nx", "ny"}, {"sValue"}).first(),
              QStringLiteral("1|1|a") + QChar(0x0F) + QStringLiteral("b"));

    CLxbbData back;
    ASSERT_TRUE(back.LoadFromDatabase(7, QString(), false, &db));
    // The load pads each cell to three parts. None of these cells holds a separator yet, so two
    // are appended to each before comparing.
    for (QString& t : g.arrCellText) {
        t += QStringLiteral("\x01\x01");
    }
    // Loading a main report also sets sTableNa, to the report's name.
    g.sTableNa = g.sNa;
    g.nCurCol = 0; // the year file keeps no editing position
    reporttest::ExpectSameFields(back, g);
    EXPECT_TRUE(back.varSet.Equals(g.varSet));
    // The loaded variable set carries the number of the report it was read for, 7 here, along with
    // its nSoft.
    EXPECT_EQ(back.varSet.nSoft, 3);
    EXPECT_EQ(back.varSet.nNo, 7);
}

// Long text is stored in pieces that close once they reach 27 bytes, counting a Chinese character
// as two, so a piece may run to 28 but never cuts a character in half.
TEST_F(ReportTablesTest, LongTextIsChunkedWithoutSplittingCharacters)
{
    // 60 single-byte characters give 27 + 27 + 6.
    EXPECT_EQ(CLxbbDataDatabase::LongTextChunks(QString(60, QLatin1Char('a'))),
              (QStringList{QString(27, QLatin1Char('a')), QString(27, QLatin1Char('a')), QString(6, QLatin1Char('a'))}));
    // 13 double-byte characters make 26 bytes, the 14th ends the chunk at 28.
    const QStringList wide = CLxbbDataDatabase::LongTextChunks(QString(30, QChar(0x4E2D)));
    // 30 characters give 14 + 14 + 2. The assertion is fatal because the pieces are indexed next.
    ASSERT_EQ(wide.size(), 3);
    EXPECT_EQ(wide[0].size(), 14);
    EXPECT_EQ(wide[1].size(), 14);
    EXPECT_EQ(wide[2].size(), 2);
    // An empty long text has no pieces, and so no rows in the table.
    EXPECT_TRUE(CLxbbDataDatabase::LongTextChunks(QString()).isEmpty());

    CLxbbData g = DefaultGrid(1, 1);
    // 62 characters make 27 + 27 + 8, the last piece ending in the two spaces. They become three
    // rows under flag 7, numbered by ny from 0 with nx 0.
    g.sLongText = QString(60, QLatin1Char('a')) + QStringLiteral("  ");
    g.SaveAllToDatabase(1, QString(), false, &db);
    EXPECT_EQ(Dump(QStringLiteral("bbInfo4"), {"nx", "ny"}, {"sFlg"}),
              (QStringList{QStringLiteral("0|0|7"), QStringLiteral("0|1|7"), QStringLiteral("0|2|7")}));
    CLxbbData back;
    ASSERT_TRUE(back.LoadFromDatabase(1, QString(), false, &db));
    EXPECT_EQ(back.sLongText, g.sLongText);
}

// A sub-table shares the report's texts and formulas and adds a value to each cell as a fourth
// part behind a third separator.
TEST_F(ReportTablesTest, SubTableLoadsItsValuesAsTheFourthPart)
{
    CLxbbData g = DefaultGrid(2, 1, {QStringLiteral("收入"), QString()});
    // The report itself must be in the file first: the save below compares with g and leaves out
    // the groups that did not change.
    g.SaveAllToDatabase(3, QString(), false, &db);
    CLxbbData sub = g;
    // The literal is split before "12.5" because a hex escape takes in every hex digit that
    // follows it; written in one piece, \x0112 would be a single character.
    sub.arrCellText = QStringList{QStringLiteral("收入\x01\x01\x01") + QStringLiteral("12.5"), QStringLiteral("\x01\x01\x01")};
    sub.sTableNa = QStringLiteral("一月");
    sub.srptNo = QStringLiteral("R01");
    // The path is given with '/' between its levels, but the number kept in the tables, and passed
    // to LoadFromDatabase below, uses the backslash.
    sub.SaveToDatabase(g, true, 3, QStringLiteral("2/1"), &db);
    // Levels are joined by '\' in the file.
    EXPECT_EQ(Count(QStringLiteral("bbInfo6"), QStringLiteral("nNo=3 And sSubNo='2\\1'")), 1);

    CLxbbData back;
    ASSERT_TRUE(back.LoadFromDatabase(3, QStringLiteral("2\\1"), false, &db));
    EXPECT_EQ(back.arrCellText, (QStringList{QStringLiteral("收入\x01\x01\x01") + QStringLiteral("12.5"),
                                             QStringLiteral("\x01\x01\x01")}));
    EXPECT_EQ(back.sTableNa, QStringLiteral("一月"));
    EXPECT_EQ(back.srptNo, QStringLiteral("R01"));

    CLxbbData values;
    // The path starts with the report number: report 3, sub-table 2/1. This load puts the bare
    // values into the cells, without text, formula or separators.
    ASSERT_TRUE(values.LoadSubTableByPath(QStringLiteral("3/2/1"), &db));
    EXPECT_EQ(values.arrCellText, (QStringList{QStringLiteral("12.5"), QString()}));
}

// A load that finds nothing returns false before it touches the grid. The target differs from the
// stored report in size, name and text, so a partial load would show.
TEST_F(ReportTablesTest, MissingReportOrSubTableFailsAndLeavesTheGrid)
{
    CLxbbData g = DefaultGrid(1, 1, {QStringLiteral("x")});
    g.SaveAllToDatabase(1, QString(), false, &db);
    CLxbbData target = DefaultGrid(2, 2, {QStringLiteral("keep")});
    target.sNa = QStringLiteral("mine");
    const CLxbbData before = target;

    struct Case {
        int nNo;
        QString sub;
    };
    // Three misses: a report not in the file, a sub-table missing from a report that is there, and
    // a negative report number.
    for (const Case& c : {Case{2, QString()}, Case{1, QStringLiteral("9")}, Case{-1, QString()}}) {
        SCOPED_TRACE(c.nNo);
        EXPECT_FALSE(target.LoadFromDatabase(c.nNo, c.sub, false, &db));
        reporttest::ExpectSameFields(target, before);
    }
    // Here the report in the path is missing, so the sub-table is not reached.
    EXPECT_FALSE(target.LoadSubTableByPath(QStringLiteral("2/1"), &db));
    reporttest::ExpectSameFields(target, before);
}

// The sign of the stored counts carries no meaning for the load: -3 and 3 both give three rows.
TEST_F(ReportTablesTest, PositiveCountsOfOlderFilesLoadTheSame)
{
    DefaultGrid(2, 3).SaveAllToDatabase(1, QString(), false, &db);
    // The save writes negated counts, so the positive ones are put in by hand.
    db.Execute(QStringLiteral("Update bbInfo Set nRowNum=3,nColNum=2 Where nNo=1"));
    CLxbbData back;
    ASSERT_TRUE(back.LoadFromDatabase(1, QString(), false, &db));
    EXPECT_EQ(back.nRowNum, 3);
    EXPECT_EQ(back.nColNum, 2);
    EXPECT_EQ(back.arrCellText.size(), 6);
    EXPECT_TRUE(back.HasConsistentSizes());
}

// A compare-save judges what changed by the earlier grid it is handed, not by the rows in the
// file. Altering the file behind its back therefore shows which groups it wrote.
TEST_F(ReportTablesTest, CompareSaveOfAnUnchangedReportWritesOnlyTheSubTableValues)
{
    CLxbbData g = DefaultGrid(2, 2, {QStringLiteral("a"), QStringLiteral("b\x01\x01\x01") + QStringLiteral("5")});
    g.SaveAllToDatabase(1, QStringLiteral("1"), false, &db);
    // Marks in every group: a compare-save that rewrote a group would wipe them.
    db.Execute(QStringLiteral("Update bbInfo Set sNa='mark' Where nNo=1"));
    db.Execute(QStringLiteral("Update bbInfo1 Set nScrFact=77 Where nNo=1"));
    db.Execute(QStringLiteral("Update bbInfo3 Set nValue=1 Where nNo=1"));
    db.Execute(QStringLiteral("Update bbInfo5 Set sValue='mark' Where nNo=1"));
    // The sub-table's values are deleted rather than marked: they must come back although the grid
    // did not change.
    db.Execute(QStringLiteral("Delete From bbInfo6 Where nNo=1"));
    const QStringList marked = DumpAll();

    // The grid is compared with itself, so no group counts as changed.
    g.SaveToDatabase(g, true, 1, QStringLiteral("1"), &db);
    const QStringList after = DumpAll();
    // Only bbInfo6 is written again.
    QStringList added;
    for (const QString& row : after) {
        if (!marked.contains(row)) {
            added << row;
        }
    }
    // Report 1, nx 2, ny 1, sub-table 1, value 5. The other cells have no value and get no row,
    // hence exactly one line more than before.
    EXPECT_EQ(added, QStringList{QStringLiteral("1|2|1|1|5")});
    EXPECT_EQ(after.size(), marked.size() + 1);

    // A changed group is written; the others still keep their marks.
    CLxbbData changed = g;
    // One width changes, so bbInfo3 is written again and holds 500. The cell texts and the print
    // settings keep their marks.
    changed.arrColWidth[1] = 500;
    changed.SaveToDatabase(g, true, 1, QStringLiteral("1"), &db);
    EXPECT_EQ(Count(QStringLiteral("bbInfo3"), QStringLiteral("nNo=1 And nValue=500")), 1);
    // Cells "a" and "b" each have one text row, so two marks remain.
    EXPECT_EQ(Count(QStringLiteral("bbInfo5"), QStringLiteral("nNo=1 And sValue='mark'")), 2);
    EXPECT_EQ(Count(QStringLiteral("bbInfo1"), QStringLiteral("nNo=1 And nScrFact=77")), 1);
}

// A compare-save stores the texts a full save stores, whether it writes the
// changed cells alone (a few) or the group by its differences (many); other
// reports' rows stay.
TEST_F(ReportTablesTest, CompareSaveOfChangedCellsStoresWhatAFullSaveStores)
{
    const QChar sep(0x01);
    auto grid = [&] {
        QStringList texts;
        // 40 cells, each with a text, a formula, an empty condition and a value, so an edit can
        // change, drop or add a single part.
        for (int i = 0; i < 8 * 5; ++i) {
            texts << QStringLiteral("t%1").arg(i) + sep + QStringLiteral("=f%1").arg(i) + sep + sep + QStringLiteral("v");
        }
        return DefaultGrid(8, 5, texts);
    };
    const CLxbbData stored = grid();
    // Report 2 holds the same grid and is only looked at, to catch statements that forget to limit
    // themselves to report 1.
    grid().SaveAllToDatabase(2, QString(), false, &db);
    CLxbbData otherBefore;
    ASSERT_TRUE(otherBefore.LoadFromDatabase(2, QString(), false, &db));
    struct Case {
        const char* what;
        // Cell index and its complete new content, parts and separators included.
        std::vector<std::pair<int, QString>> edits;
    };
    // Cell 17 loses its formula and gains a condition. In the last case cells 1, 2 and 5 keep a
    // text alone, which removes their formulas, and cell 9 is emptied.
    const Case cases[] = {
        {"one shown text", {{3, QStringLiteral("改'3") + sep + QStringLiteral("=f3") + sep + sep + QStringLiteral("v")}}},
        {"cleared and a note added",
         {{0, QString()}, {17, QStringLiteral("t17") + sep + sep + QStringLiteral("注") + sep + QStringLiteral("v")}}},
        {"many", {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {5, QStringLiteral("c")}, {9, QString()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a full save, so that the file really holds the grid that the
        // compare-save takes as its earlier state.
        stored.SaveAllToDatabase(1, QString(), false, &db);
        CLxbbData edited = stored;
        for (const auto& [cell, text] : c.edits) {
            edited.arrCellText[cell] = text;
        }
        edited.SaveToDatabase(stored, true, 1, QString(), &db);
        const QStringList compared = DumpAll();
        // The same edited grid is saved whole over the result; if the compare-save missed or left
        // behind a row, the two dumps differ.
        edited.SaveAllToDatabase(1, QString(), false, &db);
        EXPECT_EQ(compared, DumpAll());
        CLxbbData other;
        ASSERT_TRUE(other.LoadFromDatabase(2, QString(), false, &db));
        EXPECT_EQ(other.arrCellText, otherBefore.arrCellText);
    }
}

// Rows are written group by group and the failure comes from a column that is too narrow, so
// earlier writes of the same save have to be undone with it.
TEST_F(ReportTablesTest, FailingSaveLeavesEveryTableAsItWas)
{
    CLxbbData g = DefaultGrid(2, 2, {QStringLiteral("a"), QStringLiteral("b")});
    g.sNa = QStringLiteral("old");
    g.varSet.Add(VarItem(QStringLiteral("#v"), QStringLiteral("1"), 4, QString()));
    g.SaveAllToDatabase(1, QStringLiteral("1"), false, &db);
    const QStringList stored = DumpAll();

    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture anything.
        void (*change)(CLxbbData&);
    };
    // The limits are in bytes: 251 against a 250-byte column, and 31 Chinese characters make 62
    // against the name's 60. Two of the cases also change a column width, giving the failing save
    // a valid change to take back.
    const Case cases[] = {
        {"part longer than its column",
         [](CLxbbData& x) {
             x.sNa = QStringLiteral("new");
             x.arrColWidth[0] = 999;
             x.arrCellText[3] = QString(251, QLatin1Char('y'));
         }},
        {"name over 60 bytes", [](CLxbbData& x) { x.sNa = QString(31, QChar(0x4E2D)); }},
        {"sub-table value too long",
         [](CLxbbData& x) {
             x.arrColWidth[1] = 1;
             x.arrCellText[0] = QStringLiteral("a\x01\x01\x01") + QString(251, QLatin1Char('9'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLxbbData bad = g;
        bad.varSet = g.varSet;
        c.change(bad);
        // With one more variable than the stored report, a save that failed to take back LXVAR
        // would show in the dump.
        bad.varSet.Add(VarItem(QStringLiteral("#w"), QStringLiteral("2"), 4, QString()));
        // Both ways of saving must fail and undo their work; the second starts from the state the
        // first one left.
        EXPECT_THROW(bad.SaveToDatabase(g, true, 1, QStringLiteral("1"), &db), CDaoException);
        EXPECT_EQ(DumpAll(), stored);
        EXPECT_THROW(bad.SaveAllToDatabase(1, QStringLiteral("1"), false, &db), CDaoException);
        EXPECT_EQ(DumpAll(), stored);
    }
}

// The group rows as the year file keeps them, value by value with its kind:
// the layout other installations read.
TEST_F(ReportTablesTest, GroupRowsAreStoredWithTheirKindsAndBytes)
{
    const QChar sep(0x01);
    const QString wide(125, QChar(0x4E2D)); // exactly the 250 bytes of the column
    CLxbbData g = DefaultGrid(3, 2,
                              {QStringLiteral("a'b  ") + sep + QStringLiteral("=a1") + sep + sep + QStringLiteral("12.50"),
                               QStringLiteral("合计"), wide, QString(), QString(sep) + sep + QStringLiteral("取数"),
                               QStringLiteral("x  ")});
    // Sizes and attributes differ from the defaults at one known index each, so that each expected
    // row below can be traced to one assignment.
    g.arrRowHeight = {80, 95};
    g.arrColWidth = {200, 300, 410};
    g.arrLineStyle[5] = IntPair{2, 3};
    g.arrLineColor[0] = IntPair{255, 0};
    g.arrCellColor[1] = 0xFF;
    g.arrAlign[2] = IntPair{1, 0};
    g.arrSpanStart[3] = IntPair{0, 1};
    g.arrSpanEnd[3] = IntPair{1, 1};
    g.arrNumFormat[4] = IntPair{0, 3};
    g.sLongText = QString(15, QChar(0x6587)) + QStringLiteral("ab ");
    g.arrColBreak = {2};
    // A negative break is stored like any other value, unchecked against the grid's size.
    g.arrRowBreak = {1, -5};
    g.SaveAllToDatabase(1, QStringLiteral("1/2"), false, &db);

    // Flag 0 is a column break and flag 1 a row break; the positions are kept as text.
    EXPECT_EQ(Stored(QStringLiteral("bbInfo2"), QStringLiteral("sFlg,sValue")),
              (QStringList{"I:1|T:0|T:2", "I:1|T:1|T:-5", "I:1|T:1|T:1"}));
    // Widths and heights are kept as numbers, with nxy counting from 1.
    EXPECT_EQ(Stored(QStringLiteral("bbInfo3"), QStringLiteral("sFlg,nxy")),
              (QStringList{"I:1|T:0|I:1|I:200", "I:1|T:0|I:2|I:300", "I:1|T:0|I:3|I:410", "I:1|T:1|I:1|I:80",
                           "I:1|T:1|I:2|I:95"}));
    // Each piece of long text ends in a space and 0x0F. Blanks before that mark are no longer at
    // the end of the column, so RTrim leaves them alone.
    const QString end = QStringLiteral(" \x0F");
    // Flags 0 to 6 are line style, line colour, cell colour, alignment, span start, span end and
    // number format; pairs are stored as "2 3". Line style index 5 lands on nx 2, ny 2 because the
    // line arrays run in rows of four here, one more than the columns: 5 = 1 * 4 + 1. The cell
    // arrays run in rows of three, so number format index 4 = 1 * 3 + 1 gives the same position.
    EXPECT_EQ(Stored(QStringLiteral("bbInfo4"), QStringLiteral("sFlg,nx,ny")),
              (QStringList{"I:1|T:0|I:2|I:2|T:2 3", "I:1|T:1|I:1|I:1|T:255 0", "I:1|T:2|I:2|I:1|T:255",
                           "I:1|T:3|I:3|I:1|T:1 0", "I:1|T:4|I:1|I:2|T:0 1", "I:1|T:5|I:1|I:2|T:1 1", "I:1|T:6|I:2|I:2|T:0 3",
                           QStringLiteral("I:1|T:7|I:0|I:0|T:") + QString(14, QChar(0x6587)) + end,
                           QStringLiteral("I:1|T:7|I:0|I:1|T:") + QChar(0x6587) + QStringLiteral("ab ") + end}));
    // Flag 0 is the shown text, 1 the formula, 2 the condition. Trailing spaces are dropped, so "x
    // " is stored as "x", and the empty fourth cell has no row.
    EXPECT_EQ(Stored(QStringLiteral("bbInfo5"), QStringLiteral("sFlg,nx,ny")),
              (QStringList{QStringLiteral("I:1|T:0|I:1|I:1|T:a\x0F") + QStringLiteral("b"),
                           QStringLiteral("I:1|T:0|I:2|I:1|T:合计"), QStringLiteral("I:1|T:0|I:3|I:1|T:") + wide, QStringLiteral("I:1|T:0|I:3|I:2|T:x"),
                           QStringLiteral("I:1|T:1|I:1|I:1|T:=a1"), QStringLiteral("I:1|T:2|I:2|I:2|T:取数")}));
    // A value is text, so "12.50" keeps its last zero.
    EXPECT_EQ(Stored(QStringLiteral("bbInfo6"), QStringLiteral("nx,ny")), QStringList{"I:1|T:1\\2|I:1|I:1|T:12.50"});
}

// Reports share the tables: saving a large one again, in a new shape, leaves
// the others' rows and the tables' indexes as they were, and reads back whole.
TEST_F(ReportTablesTest, ALargeReportSavedAgainLeavesTheOthersAndTheIndexes)
{
    // The seed goes into texts, values and alignments, so rows of one report can't pass for those
    // of another. Every third column gets its cell index as colour, the rest white.
    auto fill = [](int cols, int rows, int seed) {
        CLxbbData g = DefaultGrid(cols, rows);
        for (int i = 0; i < cols * rows; ++i) {
            const int r = i / cols;
            const int c = i % cols;
            g.arrCellText[i] = QStringLiteral("项%1'%2").arg(seed).arg(i) + QChar(0x01) + QStringLiteral("=r%1").arg(r)
                             + QChar(0x01) + QChar(0x01) + QString::number(i * 1.5 + seed, 'f', 2);
            g.arrCellColor[i] = c % 3 ? 0xFFFFFF : i;
            g.arrAlign[i] = IntPair{r % 2, seed};
        }
        for (int r = 0; r < rows; ++r) {
            g.arrRowHeight[r] = 60 + r;
        }
        g.arrRowBreak = {rows / 2};
        g.sLongText = QString(70, QChar(0x5B57));
        return g;
    };
    const CLxbbData other = fill(5, 7, 2);
    // Both reports use sub-table number 1, so rows in bbInfo6 differ by the report number alone.
    other.SaveAllToDatabase(2, QStringLiteral("1"), false, &db);
    fill(9, 40, 1).SaveAllToDatabase(1, QStringLiteral("1"), false, &db);
    // The order columns settle the sequence of one report's rows in each table, which the
    // line-by-line comparison needs.
    const QString orders[][2] = {{QStringLiteral("bbInfo2"), QStringLiteral("sFlg,sValue")},
                                 {QStringLiteral("bbInfo3"), QStringLiteral("sFlg,nxy")},
                                 {QStringLiteral("bbInfo4"), QStringLiteral("sFlg,nx,ny")},
                                 {QStringLiteral("bbInfo5"), QStringLiteral("sFlg,nx,ny")},
                                 {QStringLiteral("bbInfo6"), QStringLiteral("sSubNo,nx,ny")}};
    QStringList others;
    for (const auto& [table, order] : orders) {
        others << Stored(table, order, QStringLiteral("nNo=2"));
    }
    // Makes sure that report 2 has rows to lose; two empty lists would compare equal.
    ASSERT_GT(others.size(), 35 * 4);

    // 732 cells replace the 360 of the first shape, so old rows must go as well as new ones come.
    const CLxbbData large = fill(12, 61, 3); // several statements' worth of rows in each group
    large.SaveAllToDatabase(1, QStringLiteral("1"), false, &db);

    QStringList othersAfter;
    for (const auto& [table, order] : orders) {
        othersAfter << Stored(table, order, QStringLiteral("nNo=2"));
        CDaoTableDef def(&db);
        def.Open(table);
        // The save must neither drop an index nor leave an extra one behind.
        EXPECT_EQ(def.GetIndexCount(), 1) << table.toStdString();
    }
    EXPECT_EQ(othersAfter, others);
    // 12 * 61 = 732 cells, each with a text and a formula; the empty condition has no row. That
    // makes 1464 here and 732 values in bbInfo6.
    EXPECT_EQ(Count(QStringLiteral("bbInfo5")), 12 * 61 * 2);
    EXPECT_EQ(Count(QStringLiteral("bbInfo6"), QStringLiteral("nNo=1 And sSubNo='1'")), 12 * 61);

    CLxbbData back;
    ASSERT_TRUE(back.LoadFromDatabase(1, QStringLiteral("1"), false, &db));
    // No padding is needed before comparing: fill already gives each cell its four parts.
    EXPECT_EQ(back.arrCellText, large.arrCellText);
    EXPECT_EQ(back.arrCellColor, large.arrCellColor);
    EXPECT_EQ(back.arrAlign, large.arrAlign);
    EXPECT_EQ(back.arrRowHeight, large.arrRowHeight);
    EXPECT_EQ(back.arrRowBreak, large.arrRowBreak);
    EXPECT_EQ(back.sLongText, large.sLongText);
    CLxbbData second;
    ASSERT_TRUE(second.LoadFromDatabase(2, QStringLiteral("1"), false, &db));
    EXPECT_EQ(second.arrCellText, other.arrCellText);
}

// A save refused at the insert of any group leaves every table as it was.
TEST_F(ReportTablesTest, ASaveRefusedAtAnyGroupsInsertChangesNothing)
{
    CLxbbData g = DefaultGrid(2, 2, {QStringLiteral("a\x01\x01\x01") + QStringLiteral("1"), QStringLiteral("b")});
    g.SaveAllToDatabase(1, QStringLiteral("1"), false, &db);
    const QStringList stored = DumpAll();
    // Has something to insert into each of the five tables: a column break, the sizes, a line
    // style with a long text, the cell texts, and a sub-table value.
    CLxbbData changed = DefaultGrid(2, 3, {QStringLiteral("c\x01\x01\x01") + QStringLiteral("2"), QStringLiteral("d")});
    changed.arrColBreak = {1};
    changed.arrLineStyle[0] = IntPair{2, 2};
    changed.sLongText = QStringLiteral("long");
    for (const char* table : {"bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6"}) {
        SCOPED_TRACE(table);
        QString refused;
        // The hook is called with each statement's SQL; throwing from it makes the save fail at
        // that statement, as an error of the engine would.
        SetStatementHook([&](const QString& sql) {
            if (sql.startsWith(QLatin1String("Insert"), Qt::CaseInsensitive)
                && sql.contains(QLatin1String(table) + QLatin1Char(']'))) {
                refused = sql;
                throw CDaoException(3260);
            }
        });
        EXPECT_THROW(changed.SaveAllToDatabase(1, QStringLiteral("1"), false, &db), CDaoException);
        EXPECT_THROW(changed.SaveToDatabase(g, true, 1, QStringLiteral("1"), &db), CDaoException);
        // The hook refers to this round's local variables and must be gone before they are.
        SetStatementHook({});
        // Proves that an insert into this table was attempted; otherwise the exception could have
        // come from elsewhere.
        EXPECT_FALSE(refused.isEmpty());
        EXPECT_EQ(DumpAll(), stored);
    }
    // Without the hook the same save goes through and changes the dump, so the refusals above came
    // from the hook alone.
    changed.SaveAllToDatabase(1, QStringLiteral("1"), false, &db);
    EXPECT_NE(DumpAll(), stored);
}

// A report saved again after edits: the changed, added and removed cells,
// spans, formats, long text and sub-table values read back, and the stored
// rows are those a save into an empty file writes. A save refused at its last
// statement leaves the report as it was.
TEST_F(ReportTablesTest, AResaveWritesTheEditsAndReadsBackWhole)
{
    // Each cell has a text, a formula and a value. Merged cells, two number formats and a long
    // text give the edits below something to change or remove.
    auto fill = [](int cols, int rows) {
        CLxbbData g = DefaultGrid(cols, rows);
        for (int i = 0; i < cols * rows; ++i) {
            g.arrCellText[i] = QStringLiteral("项%1").arg(i) + QChar(0x01) + QStringLiteral("=r%1").arg(i % 5) + QChar(0x01)
                             + QChar(0x01) + QString::number(i * 2.5, 'f', 2);
        }
        g.arrSpanStart[0] = IntPair{0, 0};
        g.arrSpanEnd[0] = IntPair{1, 0};
        g.arrSpanStart[1] = IntPair{0, 0};
        g.arrSpanEnd[1] = IntPair{1, 0};
        g.arrNumFormat[5] = IntPair{0, 3};
        g.arrNumFormat[6] = IntPair{1, 1};
        g.sLongText = QStringLiteral("原来的说明");
        return g;
    };
    const CLxbbData before = fill(6, 10);
    before.SaveAllToDatabase(1, QStringLiteral("1"), false, &db);
    fill(4, 3).SaveAllToDatabase(2, QStringLiteral("1"), false, &db);
    const QStringList storedBefore = DumpAll();

    CLxbbData edited = fill(6, 10);
    // Index 7 of the six-column grid is column 1, row 1. Text and value change and the formula
    // goes.
    edited.arrCellText[7] = QStringLiteral("改'过") + QChar(0x01) + QChar(0x01) + QChar(0x01) + QStringLiteral("9.99");
    edited.arrCellText[8].clear();                      // removed: text, formula and value
    edited.arrCellText[9] = QStringLiteral("项9");      // formula and value removed
    edited.arrCellText[59] = QStringLiteral("项59") + QChar(0x01) + QStringLiteral("=新") + QChar(0x01) + QStringLiteral("注")
                           + QChar(0x01) + QStringLiteral("1");   // a third part added
    edited.arrSpanStart[0] = IntPair{0, 0};            // the span grows by a row
    edited.arrSpanEnd[0] = IntPair{1, 1};
    // The grown span covers columns 0 and 1 of rows 0 and 1, which are cells 0, 1, 6 and 7. Each
    // of them must name the new corners.
    edited.arrSpanStart[6] = IntPair{0, 0};
    edited.arrSpanEnd[6] = IntPair{1, 1};
    edited.arrSpanStart[7] = IntPair{0, 0};
    edited.arrSpanEnd[7] = IntPair{1, 1};
    edited.arrSpanStart[1] = IntPair{0, 0};
    edited.arrSpanEnd[1] = IntPair{1, 1};
    edited.arrNumFormat[5] = IntPair{2, 2};            // back to the default: its row goes
    edited.arrNumFormat[6] = IntPair{0, 4};            // changed
    edited.arrNumFormat[30] = IntPair{1, 0};           // added
    edited.arrCellColor[11] = 0xFF;
    edited.sLongText = QStringLiteral("新的说明，长一些：") + QString(30, QChar(0x5B57));

    // Refused at its last statement, the save changes nothing.
    int total = 0;
    {
        // The save is run once on a second file that holds the same report 1, just to count its
        // statements. That file has no report 2, so the count fits db only as long as the number
        // of statements doesn't depend on other reports.
        CDaoDatabase twin;
        const QString twinPath = lxtest::MakeTempDir(QStringLiteral("reporttwin")) + QStringLiteral("/twin.qkd");
        ASSERT_TRUE(CreateDatabase(&twin, twinPath));
        VarSet::CreateTable(&twin);
        CLxbbDataDatabase::CreateTables(&twin);
        before.SaveAllToDatabase(1, QStringLiteral("1"), false, &twin);
        SetStatementHook([&](const QString&) { ++total; });
        edited.SaveAllToDatabase(1, QStringLiteral("1"), false, &twin);
        SetStatementHook({});
    }
    // With a single statement there would be nothing earlier to undo.
    ASSERT_GT(total, 1);
    int seen = 0;
    SetStatementHook([&](const QString&) {
        // Counts up to the number found on the twin, so the refusal falls on the last statement,
        // when the rest of the save has already run.
        if (++seen == total) {
            throw CDaoException(3260);
        }
    });
    EXPECT_THROW(edited.SaveAllToDatabase(1, QStringLiteral("1"), false, &db), CDaoException);
    SetStatementHook({});
    EXPECT_EQ(DumpAll(), storedBefore);

    edited.SaveAllToDatabase(1, QStringLiteral("1"), false, &db);
    CLxbbData back;
    ASSERT_TRUE(back.LoadFromDatabase(1, QStringLiteral("1"), false, &db));
    QStringList texts = edited.arrCellText;
    for (QString& text : texts) {
        // Read with its sub-table, every cell has its four parts.
        text += QString(3 - std::min<qsizetype>(text.count(QChar(0x01)), 3), QChar(0x01));
    }
    EXPECT_EQ(back.arrCellText, texts);
    EXPECT_EQ(back.arrSpanStart, edited.arrSpanStart);
    EXPECT_EQ(back.arrSpanEnd, edited.arrSpanEnd);
    EXPECT_EQ(back.arrNumFormat, edited.arrNumFormat);
    EXPECT_EQ(back.arrCellColor, edited.arrCellColor);
    EXPECT_EQ(back.sLongText, edited.sLongText);

    // The same rows as the edited report saved into a file that never held it.
    const QStringList resaved = DumpAll();
    // Carries on in a new empty file under the same member, so Dump and the saves below work on it
    // unchanged.
    db.Close();
    SetUp();
    // Report 2 is in the first dump too, so it has to be stored here for the dumps to be
    // comparable.
    fill(4, 3).SaveAllToDatabase(2, QStringLiteral("1"), false, &db);
    edited.SaveAllToDatabase(1, QStringLiteral("1"), false, &db);
    EXPECT_EQ(resaved, DumpAll());
}

// Missing tables are an engine error and throw, unlike a missing report, for which the load
// returns false. The grid stays as it was in both cases.
TEST(ReportTablesMissing, YearFileWithoutTheTablesRaisesTheEngineError)
{
    CDaoDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir(QStringLiteral("notables")) + QStringLiteral("/y.qkd")));
    CLxbbData g = DefaultGrid(1, 1);
    EXPECT_THROW(g.LoadFromDatabase(1, QString(), false, &db), CDaoException);
    EXPECT_THROW(g.SaveAllToDatabase(1, QString(), false, &db), CDaoException);
    EXPECT_EQ(g.nRowNum, 1);
}

TEST_F(ReportTablesTest, OverlongBreakValueIsRefusedByItsColumn)
{
    // The schema's widths are enforced: bbInfo2 holds at most 20 bytes.
    EXPECT_THROW(db.Execute(QStringLiteral("Insert into bbInfo2(nNo,sFlg,sValue) Values(1,'0','%1')")
                                .arg(QString(21, QLatin1Char('1')))),
                 CDaoException);
    // The flag column takes one character, so '01' is refused as well.
    EXPECT_THROW(db.Execute(QStringLiteral("Insert into bbInfo2(nNo,sFlg,sValue) Values(1,'01','1')")), CDaoException);
}

// Cell texts, long texts and sub-table values are read back as the engine's
// RTrim leaves them: a trailing tab, line end or full-width space is the
// operator's own and stays.
TEST_F(ReportTablesTest, TextsKeepTheTrailingBlanksTheEngineKeeps)
{
    // Each text as the grid holds it: the shown text, the formula and the
    // condition joined by 0x01.
    const QStringList texts{QStringLiteral("合计\t\x01\x01"), QStringLiteral("行\r\n\x01") + QStringLiteral("公式\t\x01") + QStringLiteral("条件\v"),
                            QStringLiteral("全角\u3000\x01\x01"), QStringLiteral("'_%*?#[\x01\x01")};
    CLxbbData g = DefaultGrid(2, 2, texts);
    g.sLongText = QStringLiteral("长文本\t");
    g.sNa = QStringLiteral("表'_%");
    g.SaveAllToDatabase(4, QString(), false, &db);
    CLxbbData sub = g;
    sub.arrCellText = QStringList{QStringLiteral("1\t"), QStringLiteral("2\n"), QStringLiteral("3\u3000"), QStringLiteral("4 ")};
    // With true, the cell texts are taken as the bare values, not as parts joined by separators.
    // The load below passes true as well and gets the values back in the same form.
    CLxbbDataDatabase::WriteSubTable(sub, 4, QStringLiteral("1_"), true, &db);

    CLxbbData back;
    ASSERT_TRUE(back.LoadFromDatabase(4, QString(), false, &db));
    EXPECT_EQ(back.arrCellText, g.arrCellText);
    EXPECT_EQ(back.sLongText, g.sLongText);
    EXPECT_EQ(back.sNa, g.sNa);
    CLxbbData values;
    ASSERT_TRUE(values.LoadFromDatabase(4, QStringLiteral("1_"), true, &db));
    // Trailing spaces are never stored.
    EXPECT_EQ(values.arrCellText, (QStringList{QStringLiteral("1\t"), QStringLiteral("2\n"), QStringLiteral("3\u3000"),
                                               QStringLiteral("4")}));
}

// Sub-tables whose numbers hold the characters a pattern or a quoted text
// reads specially: each is listed once, and cells move in its values only.
TEST_F(ReportTablesTest, SubTablesHoldingWildcardsAreListedAndMovedAlone)
{
    CLxbbData g = DefaultGrid(2, 2, {"a", "b", "c", "d"});
    g.SaveAllToDatabase(1, QString(), false, &db);
    // "1" begins each of the other numbers, and "1a\1" is a sub-table one level below "1a", so a
    // match by prefix would be caught too.
    const QStringList numbers{"1", "1#", "1%", "1'", "1*", "1?", "1[", "1_", "13", "1a", "1a\\1"};
    for (const QString& number : numbers) {
        // Each value starts with its sub-table's number, as in "1_3", so a value that strays into
        // another sub-table can be recognised.
        CLxbbData values = DefaultGrid(2, 2, {number + QStringLiteral("1"), number + QStringLiteral("2"),
                                              number + QStringLiteral("3"), number + QStringLiteral("4")});
        CLxbbDataDatabase::WriteSubTable(values, 1, number, true, &db);
    }
    // Both lists are sorted first, as the order of the numbers is not part of the test. The main
    // report's empty number must not be listed.
    QStringList listed = CLxbbDataDatabase::SubTableNumbers(1, &db);
    QStringList expected = numbers;
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);

    // Positions count from 0, and a count above 0 inserts while one below 0 removes. Inserting a
    // column at 0 moves value 1 from nx 1 to nx 2. Removing column 1 drops values 2 and 4.
    // Removing row 0 drops 1 and 2 and moves 3 and 4 up to ny 1.
    const struct {
        bool columns;
        int at;
        int count;
        QStringList after; // the moved sub-table's values, by nx|ny
    } moves[] = {
        {true, 0, 1, {"2|1|*1", "2|2|*3", "3|1|*2", "3|2|*4"}},
        {true, 1, -1, {"1|1|*1", "1|2|*3"}},
        {false, 0, -1, {"1|1|*3", "2|1|*4"}},
    };
    for (const QString& moved : {QStringLiteral("1_"), QStringLiteral("1*"), QStringLiteral("1'"), QStringLiteral("1[")}) {
        for (const auto& m : moves) {
            SCOPED_TRACE(moved.toStdString() + " " + std::to_string(m.at) + " " + std::to_string(m.count));
            const QStringList before = Dump(QStringLiteral("bbInfo6"), {"nNo", "nx", "ny"}, {"sSubNo", "sValue"});
            CLxbbDataDatabase::MoveCells(1, moved, m.columns, m.at, m.count, &db);
            QStringList after = Dump(QStringLiteral("bbInfo6"), {"nNo", "nx", "ny"}, {"sSubNo", "sValue"});
            QStringList othersBefore;
            QStringList othersAfter;
            QStringList movedAfter;
            // The sub-table number stands between two bars in a dumped line. The moved numbers
            // each hold a special character, so the tag can't match a report number or a
            // coordinate.
            const QString tag = QLatin1Char('|') + moved + QLatin1Char('|');
            for (const QString& row : before) {
                if (!row.contains(tag)) {
                    othersBefore << row;
                }
            }
            for (const QString& row : after) {
                if (row.contains(tag)) {
                    // Fields are nNo, nx, ny, sSubNo and sValue. Replacing the number by '*' turns
                    // "1_3" into "*3", so one expected list serves for each moved number.
                    const QStringList f = row.split(QLatin1Char('|'));
                    movedAfter << f[1] + QLatin1Char('|') + f[2] + QLatin1Char('|') +
                                      QString(f[4]).replace(moved, QStringLiteral("*"));
                } else {
                    othersAfter << row;
                }
            }
            EXPECT_EQ(othersAfter, othersBefore);
            movedAfter.sort();
            EXPECT_EQ(movedAfter, m.after);
            // Back to the four values for the next move.
            CLxbbData values = DefaultGrid(2, 2, {moved + QStringLiteral("1"), moved + QStringLiteral("2"),
                                                  moved + QStringLiteral("3"), moved + QStringLiteral("4")});
            // This write must also remove what the move left outside the grid: after the inserted
            // column, a row left at nx 3 would slide to nx 2 when the next case removes a column.
            CLxbbDataDatabase::WriteSubTable(values, 1, moved, true, &db);
        }
    }
}

} // namespace

// The read refuses counts beyond the editor's limits, so a save must not
// write them: nothing of the grid reaches the file, over a stored report or
// as a new one, whichever way it is saved.
TEST_F(ReportTablesTest, AReportBeyondTheEditorsLimitsIsNotStored)
{
    CLxbbData stored = DefaultGrid(2, 2, {QStringLiteral("a"), QStringLiteral("b")});
    stored.sNa = QStringLiteral("原表");
    stored.SaveAllToDatabase(1, QString(), false, &db);
    // Stored as main report and with a sub-table, so that each way of saving below has existing
    // rows it could harm.
    stored.SaveAllToDatabase(1, QStringLiteral("1"), false, &db);
    const QStringList before = DumpAll();

    struct Case {
        int cols;
        int rows;
    };
    // One past the limit in columns, in rows, in both, and in one while the other is 0. The last
    // two grids have no cells at all, so a check of the cell count alone would let them pass.
    for (const Case& c : {Case{61, 2}, Case{2, 901}, Case{61, 901}, Case{0, 901}, Case{61, 0}}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.cols).arg(c.rows).toStdString());
        CLxbbData big = DefaultGrid(c.cols, c.rows);
        big.sNa = QStringLiteral("大表");
        const QString refused = QStringLiteral("报表的行、栏数超出范围（最多900行、60栏），不予存盘");
        UserMessage why;
        EXPECT_FALSE(CLxbbDataDatabase::Storable(big, &why));
        EXPECT_EQ(why.text, refused);
        for (int nNo : {1, 2}) {
            SCOPED_TRACE(nNo);
            // Emptied before each call, so that the text of an earlier refusal can't satisfy the
            // next check.
            why = {};
            EXPECT_FALSE(big.SaveAllToDatabase(nNo, QString(), false, &db, &why));
            EXPECT_EQ(why.text, refused);
            EXPECT_EQ(DumpAll(), before);
            // The message argument may be left out; the save is refused all the same.
            EXPECT_FALSE(big.SaveAllToDatabase(nNo, QStringLiteral("1"), false, &db));
            EXPECT_EQ(DumpAll(), before);
            why = {};
            EXPECT_FALSE(big.SaveToDatabase(stored, true, nNo, QString(), &db, &why));
            EXPECT_EQ(why.text, refused);
            EXPECT_EQ(DumpAll(), before);
            EXPECT_FALSE(big.SaveToDatabase(stored, false, nNo, QStringLiteral("1"), &db));
            EXPECT_EQ(DumpAll(), before);
            why = {};
            // Saving the head alone would already write the counts, so it applies the same limit.
            EXPECT_FALSE(CLxbbDataDatabase::SaveHead(big, nNo, &db, &why));
            EXPECT_EQ(why.text, refused);
            EXPECT_EQ(DumpAll(), before);
        }
    }
    CLxbbData back;
    ASSERT_TRUE(back.LoadFromDatabase(1, QStringLiteral("1"), false, &db));
    EXPECT_EQ(back.sNa, QStringLiteral("原表"));
    EXPECT_EQ(back.nColNum, 2);
    // Compared by its beginning, since the loaded cell has separators and empty parts behind the
    // text.
    EXPECT_TRUE(back.arrCellText.first().startsWith(QStringLiteral("a")));

    // The editor's largest report is stored and reads back.
    CLxbbData largest = DefaultGrid(CLxbbData::kMaxColumns, CLxbbData::kMaxRows);
    largest.arrCellText.last() = QStringLiteral("末");
    EXPECT_TRUE(CLxbbDataDatabase::Storable(largest));
    ASSERT_TRUE(largest.SaveAllToDatabase(3, QString(), false, &db));
    ASSERT_TRUE(back.LoadFromDatabase(3, QString(), false, &db));
    EXPECT_EQ(back.nColNum, CLxbbData::kMaxColumns);
    EXPECT_EQ(back.nRowNum, CLxbbData::kMaxRows);
    EXPECT_TRUE(back.arrCellText.last().startsWith(QStringLiteral("末")));
}
