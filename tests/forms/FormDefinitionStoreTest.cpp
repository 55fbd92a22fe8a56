/*
 * Runs the storage of form definitions against a real database file, made anew for each test.
 * Sample builds a full definition, SaveForm spreads it over four tables keyed by nFlag and nForm,
 * and a second object with the same key reads it back for comparison. Plain SQL looks at the
 * stored rows or plants rows directly. The tables have to exist before a test saves anything,
 * which SetUp sees to, and the failure tests check that a refused statement leaves the earlier
 * rows in place.
 */
#include "forms/FormDefinition.h"

#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoTableDef.h"
#include "shell/FormTables.h"
#include "tests/common/TestEnv.h"
#include "tests/common/JetFixture.h"
#include "tests/forms/FormPrinters.h"
#include "ui/CPrintSettings.h"
#include "ui/PrintSettingsTables.h"

#include <gtest/gtest.h>

namespace {

class FormDefinitionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here keeps gtest from running the test body, so no test works on a
        // database that was not created.
        ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir(QStringLiteral("formdef")) + QStringLiteral("/2016.qkd")));
        CreateFormTables(&db);
        // DeleteForm also removes print settings, so it needs these tables besides the form
        // tables.
        CreatePageSetTables(&db);
        CreateFontTable(&db);
    }

    // Gives one string per row with the columns joined by a bar, such as "0|101".
    QStringList Lines(const QString& sql) { return lxtest::ReadLines(db, sql); }
    int Count(const QString& table, int flag, int form)
    {
        return SelectLong(&db, QStringLiteral("SELECT Count(*) FROM %1 WHERE nFlag=%2 AND nForm=%3")
                                   .arg(table)
                                   .arg(flag)
                                   .arg(form));
    }
    // The form number is used twice, as nForm and in the title, so form 0 is called 表0 and a
    // loaded title shows which row it came from.
    void AddListRow(int flag, int form, int open)
    {
        db.Execute(QStringLiteral("Insert into LxFormList(nFlag,nForm,sFna,nOpen,nTopNum) Values(%1,%2,'表%2',%3,1)")
                       .arg(flag)
                       .arg(form)
                       .arg(open));
    }

    // Every kind of column, block and field, with apostrophes and
    // double-byte characters in its texts.
    FormDefinition Sample(int flag, int form)
    {
        // The key is free, so one test can store the same content under several forms and check
        // that work on one leaves the others alone.
        FormDefinition d(&db, flag, form);
        // SetTitle takes the leading tab off the name and keeps it as the page-sum mark.
        d.SetTitle(QStringLiteral("\t张三's 现金日记账"));
        d.nOpen = 1;
        d.nTopNum = 2;
        // The column number is not given here; saving takes it from the place in the list, counted
        // from 0. Types of 100 and above are shown columns, so this list has five shown and two
        // hidden ones.
        d.m_columns = {
            FormColumn(101, 1008, 0, 0, QStringLiteral("日期/STRING DIGIT/MID/00/0/")),
            FormColumn(102, 3030, 0, 0, QStringLiteral("摘要/MDBSTRING/LEFT/00/0/")),
            FormColumn(103, 1613, 2, 2, QStringLiteral("借方/NUMBER 13 2/RIGHT/10/-4/")),
            FormColumn(100, 1613, 2, 2, QStringLiteral("余额/NUMBER/RIGHT/22/0/[3]-[4]/2")),
            FormColumn(100, 1206, 0, 0, QStringLiteral("类别/STRING/LEFT/01/0/'1','2'")),
            FormColumn(8, 1000, 0, 4, QStringLiteral("隐藏/NUMBER/RIGHT/00/0/")),
            FormColumn(0, 820, 0, 0, QStringLiteral("用户's列/STRING/LEFT/00/0/")),
        };
        // The blocks stay within the five shown columns and two header rows, because LoadForm
        // drops those that reach outside. They are already in the order in which they are read
        // back, by left column and then top row, so tests can compare them unchanged.
        d.m_headerBlocks = {
            FormHeaderBlock(1, 1, 1, 2, QStringLiteral("日期")),
            FormHeaderBlock(2, 1, 2, 2, QStringLiteral("摘 要")),
            FormHeaderBlock(3, 1, 4, 1, QStringLiteral("O'Neil 金额")),
            FormHeaderBlock(3, 2, 3, 2, QStringLiteral("借方")),
            FormHeaderBlock(4, 2, 4, 2, QStringLiteral("余额")),
            FormHeaderBlock(5, 1, 5, 2, QStringLiteral("其它")),
        };
        // The last text would end the statement and empty the list table if it were pasted into
        // the SQL unescaped. It has to come back as plain text.
        d.m_notes = {
            FormNote(0, 0, 1060, 0, 1, QStringLiteral("日期"), QStringLiteral("2016年")),
            FormNote(0, 0, 2005, 1, 1, QStringLiteral("单位"), QString()),
            FormNote(0, 1, 50, 1, 0, QStringLiteral("说明'"), QStringLiteral("它's 固定文字")),
            FormNote(1, 0, 810, 1, 1, QStringLiteral("主管名"), QString()),
            FormNote(1, 1, 1075, 0, 1, QStringLiteral("操作员(制表)"), QStringLiteral("x');Delete From LxFormList;--")),
        };
        return d;
    }

    // The sample as it reads back: fields by line and position, so the
    // second head field of line 0 comes first.
    static FormDefinition AsStored(FormDefinition d)
    {
        // The last two digits of the position value decide: 1060 stands at 60 and 2005 at 5, so
        // the second field is read first.
        std::swap(d.m_notes[0], d.m_notes[1]);
        return d;
    }

    // Definitions keep a pointer to this database, so it has to outlive them. It belongs to the
    // fixture, which gtest builds anew for each test, so no rows carry over.
    CDaoDatabase db;
};

TEST_F(FormDefinitionStoreTest, TheFourTablesHaveTheirLayoutAndMissingOnesAreCreated)
{
    // Each list is the table name followed by name:type:size for its fields, in stored order. The
    // sizes of the text fields are the byte limits that the failing saves below run into.
    const QStringList expected[] = {
        {"LxFormList", "nFlag:4:4", "nForm:4:4", "sFna:10:200", "nOpen:4:4", "nTopNum:4:4"},
        {"LxFormFormula", "nFlag:4:4", "nForm:4:4", "nCol:4:4", "nType:4:4", "nFact:4:4", "nLess:4:4", "nMore:4:4",
         "sFormula:10:200"},
        {"LxFormTopWord", "nFlag:4:4", "nForm:4:4", "nCol1:4:4", "nRow1:4:4", "nCol2:4:4", "nRow2:4:4",
         "sWords:10:100"},
        {"LxFormHeadNote", "nFlag:4:4", "nForm:4:4", "bIsTail:4:4", "nRow:4:4", "nColPecent:4:4", "bIsUse:4:4",
         "bIsSystem:4:4", "sNote:10:20", "sWords:10:200"},
    };
    const auto layout = [&](const QString& table) {
        CDaoTableDef def(&db);
        def.Open(table);
        // The name comes from the opened definition rather than from the argument, so it is
        // compared as well.
        QStringList fields{def.GetName()};
        for (int i = 0; i < def.GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            def.GetFieldInfo(i, info);
            fields << QStringLiteral("%1:%2:%3").arg(info.m_strName).arg(info.m_nType).arg(info.m_lSize);
        }
        return fields;
    };
    for (const QStringList& table : expected) {
        EXPECT_EQ(layout(table.first()), table);
    }

    // A file that lacks one of them gets it back; the others keep their rows.
    Sample(5, 1).SaveForm();
    // Creating the tables again brings this one back empty: the seven columns in the other table
    // survive, while the six blocks stored here are gone.
    db.Execute("DROP TABLE LxFormTopWord");
    CreateFormTables(&db);
    EXPECT_EQ(layout(QStringLiteral("LxFormTopWord")), expected[2]);
    EXPECT_EQ(Count(QStringLiteral("LxFormFormula"), 5, 1), 7);
    EXPECT_EQ(Count(QStringLiteral("LxFormTopWord"), 5, 1), 0);
}

TEST_F(FormDefinitionStoreTest, AWholeFormSavedLoadsBackEqual)
{
    const FormDefinition saved = Sample(101, 3);
    saved.SaveForm();

    // The title is stored with the per-page-sum tab in front.
    EXPECT_EQ(Lines("SELECT sFna,nOpen,nTopNum FROM LxFormList"), QStringList{"\t张三's 现金日记账|1|2"});
    EXPECT_EQ(Lines("SELECT nCol,nType FROM LxFormFormula ORDER BY nCol"),
              (QStringList{"0|101", "1|102", "2|103", "3|100", "4|100", "5|8", "6|0"}));

    FormDefinition loaded(&db, 101, 3);
    // Stops here if nothing was loaded, since the comparisons below would then say nothing useful.
    ASSERT_EQ(loaded.LoadForm(), 1);
    EXPECT_EQ(loaded.sFna, QStringLiteral("张三's 现金日记账"));
    EXPECT_EQ(loaded.m_nPageSum, 1);
    EXPECT_EQ(loaded.m_columns, saved.m_columns);
    EXPECT_EQ(loaded.m_headerBlocks, saved.m_headerBlocks);
    // Fields are the one part whose order changes on the way through the database, hence AsStored
    // for the whole comparison.
    EXPECT_EQ(loaded, AsStored(saved));

    // Saving again replaces the stored form instead of adding to it.
    FormDefinition changed = loaded;
    // The new title has no leading tab, so the mark has to be gone after the next load, which the
    // last check of this test confirms.
    changed.SetTitle(QStringLiteral("银行日记账"));
    changed.m_columns.removeLast();
    changed.m_notes.clear();
    changed.SaveForm();
    EXPECT_EQ(Count(QStringLiteral("LxFormList"), 101, 3), 1);
    FormDefinition again(&db, 101, 3);
    ASSERT_EQ(again.LoadForm(), 1);
    // No AsStored is needed here, because this definition came from a load and its fields were
    // removed.
    EXPECT_EQ(again, changed);
    EXPECT_EQ(again.m_nPageSum, 0);
}

TEST_F(FormDefinitionStoreTest, PartsAreReadAndReplacedOneByOne)
{
    FormDefinition d = Sample(7, 0);
    // These four calls together store what SaveForm stores in one go.
    d.Save();
    d.SaveColumns();
    d.SaveHeaderBlocks();
    d.SaveNotes();

    FormDefinition read(&db, 7, 0);
    // Each loader returns the number of rows it found: one list row, seven columns, six blocks and
    // five fields.
    EXPECT_EQ(read.Load(), 1);
    EXPECT_EQ(read.LoadColumns(), 7);
    EXPECT_EQ(read.LoadHeaderBlocks(), 6);
    EXPECT_EQ(read.LoadNotes(), 5);
    EXPECT_EQ(read.m_columns, d.m_columns);

    // No columns: every stored column of the form goes, other forms keep theirs.
    Sample(7, 1).SaveForm();
    // An empty list is a valid state to save. It must delete the old rows even though there is
    // nothing to insert.
    d.m_columns.clear();
    d.SaveColumns();
    EXPECT_EQ(Count(QStringLiteral("LxFormFormula"), 7, 0), 0);
    EXPECT_EQ(Count(QStringLiteral("LxFormFormula"), 7, 1), 7);
    // The object still holds seven columns from the load above, so this also shows that loading
    // replaces the list instead of adding to it.
    EXPECT_EQ(read.LoadColumns(), 0);
    EXPECT_TRUE(read.m_columns.isEmpty());

    // Blocks come back ordered by left column, then top row.
    d.m_headerBlocks = {FormHeaderBlock(2, 2, 2, 2, QStringLiteral("b")), FormHeaderBlock(1, 2, 1, 2, QStringLiteral("c")),
                        FormHeaderBlock(2, 1, 3, 1, QStringLiteral("a"))};
    d.SaveHeaderBlocks();
    EXPECT_EQ(read.LoadHeaderBlocks(), 3);
    // Block c starts in column 1; a and b both start in column 2, a in row 1 and b in row 2. The
    // order is therefore c, a, b, the indices 1, 2, 0.
    EXPECT_EQ(read.m_headerBlocks, (QList<FormHeaderBlock>{d.m_headerBlocks[1], d.m_headerBlocks[2], d.m_headerBlocks[0]}));
}

TEST_F(FormDefinitionStoreTest, LoadWithoutAListRowFindsNothingAndClearsTheHeader)
{
    // Starts from a filled definition, so that the empty values afterwards come from the load and
    // not from the constructor.
    FormDefinition d = Sample(3, 9);
    EXPECT_EQ(d.Load(), 0);
    EXPECT_TRUE(d.sFna.isEmpty());
    EXPECT_EQ(d.m_nPageSum, 0);
    EXPECT_EQ(d.nOpen, 0);
    EXPECT_EQ(d.nTopNum, 0);

    FormDefinition whole = Sample(3, 9);
    // Without a list row the whole load returns 0 and empties the columns, blocks and fields too,
    // so nothing of the former content is mistaken for a stored form.
    EXPECT_EQ(whole.LoadForm(), 0);
    EXPECT_TRUE(whole.m_columns.isEmpty());
    EXPECT_TRUE(whole.m_headerBlocks.isEmpty());
    EXPECT_TRUE(whole.m_notes.isEmpty());
}

TEST_F(FormDefinitionStoreTest, FieldsOfOneLineAreOrderedByPositionWhateverTheirCellLength)
{
    struct Case {
        int first, second; // nColPecent of the fields stored first and second
    };
    // The last two digits are the position and the digits above them the cell length. Sorting by
    // the plain number would put 360 before 2005, yet their positions are 60 and 5. In each pair
    // the second field stands at 5 and has to come first.
    const Case cases[] = {{360, 2005}, {2060, 305}, {60, 5}, {9960, 9905}};
    for (const Case& c : cases) {
        FormDefinition d(&db, 20, 1);
        d.m_notes = {FormNote(1, 0, 10, 1, 1, QStringLiteral("尾"), QString()),
                     FormNote(0, 1, 0, 1, 1, QStringLiteral("次行"), QString()),
                     FormNote(0, 0, c.first, 1, 1, QStringLiteral("六十"), QString()),
                     FormNote(0, 0, c.second, 1, 1, QStringLiteral("五"), QString())};
        d.SaveNotes();
        FormDefinition read(&db, 20, 1);
        ASSERT_EQ(read.LoadNotes(), 4);
        QStringList order;
        for (const FormNote& n : read.m_notes) {
            order << n.sNote;
        }
        EXPECT_EQ(order, (QStringList{"五", "六十", "次行", "尾"})) << c.first << "," << c.second;
    }
}

TEST_F(FormDefinitionStoreTest, ASaveThatFailsMidwayLeavesTheStoredFormAsItWas)
{
    const FormDefinition before = Sample(101, 4);
    before.SaveForm();

    // The last field's content is too long for its column: the list row,
    // columns and blocks were already rewritten when the engine refuses it.
    FormDefinition broken = before;
    broken.SetTitle(QStringLiteral("新标题"));
    broken.m_columns.removeFirst();
    broken.m_headerBlocks.clear();
    // The column's limit of 200 counts bytes, not characters: at two bytes each, 100 of these
    // would fill it exactly and the 101st is too much.
    broken.m_notes.last().sWords = QString(101, QChar(0x8D26)); // 202 GBK bytes
    EXPECT_THROW(broken.SaveForm(), CDaoException);

    // A fresh object reads what the database holds, not what the failed save left in memory.
    FormDefinition read(&db, 101, 4);
    ASSERT_EQ(read.LoadForm(), 1);
    EXPECT_EQ(read, AsStored(before));
    // One list row and five fields show that the old rows are there once, neither lost nor
    // doubled.
    EXPECT_EQ(Count(QStringLiteral("LxFormList"), 101, 4), 1);
    EXPECT_EQ(Count(QStringLiteral("LxFormHeadNote"), 101, 4), 5);

    // One part alone keeps its earlier rows the same way.
    FormDefinition columns = before;
    // One byte over the limit of the formula text. It stands behind seven valid columns, so the
    // failure comes at the end of the list.
    columns.m_columns.append(FormColumn(109, 800, 0, 0, QString(201, QLatin1Char('x'))));
    EXPECT_THROW(columns.SaveColumns(), CDaoException);
    EXPECT_EQ(read.LoadColumns(), 7);
    EXPECT_EQ(read.m_columns, before.m_columns);
}

TEST_F(FormDefinitionStoreTest, EnsureOpenFormKeepsExactlyOneFormOfTheTemplateListed)
{
    struct Case {
        const char* name;
        QList<QPair<int, int>> forms; // form number, nOpen
        int chosen;
        const char* listed;           // the forms listed afterwards
    };
    // With several forms listed the first one wins and the rest are taken off: 3 stays and 4 goes.
    // With none listed, form 0 is put on the list.
    const Case cases[] = {
        {"first listed stays", {{0, 0}, {3, 1}, {4, 1}}, 3, "3"},
        {"none listed: form 0", {{0, 0}, {2, 0}}, 0, "0"},
        {"one listed", {{0, 0}, {5, 1}}, 5, "5"},
        {"listed only form 0", {{0, 1}, {6, 0}}, 0, "0"},
    };
    for (const Case& c : cases) {
        // The cases share one database, so the rows of the case before have to go.
        db.Execute("DELETE FROM LxFormList");
        for (const auto& [form, open] : c.forms) {
            AddListRow(30, form, open);
        }
        // Another template with two listed forms. Both must stay listed, since the correction
        // applies to one nFlag alone.
        AddListRow(31, 7, 1);
        AddListRow(31, 8, 1);
        // No row has form number 99, so the number found afterwards has to come from the table.
        FormDefinition d(&db, 30, 99);
        d.EnsureOpenForm();
        EXPECT_EQ(d.nForm, c.chosen) << c.name;
        EXPECT_EQ(Lines("SELECT nForm FROM LxFormList WHERE nFlag=30 AND nOpen<>0 ORDER BY nForm").join(','),
                  QString::fromLatin1(c.listed))
            << c.name;
        EXPECT_EQ(Lines("SELECT nForm FROM LxFormList WHERE nFlag=31 AND nOpen=1 ORDER BY nForm"),
                  (QStringList{"7", "8"}))
            << c.name;
    }

    // Works on the rows the last case left, where form 0 is listed and form 6 is not. Loading
    // replaces the 99 with the number of the listed form.
    FormDefinition open(&db, 30, 99);
    EXPECT_EQ(open.LoadOpenForm(), 1);
    EXPECT_EQ(open.nForm, 0);
    EXPECT_EQ(open.sFna, QStringLiteral("表0"));
}

TEST_F(FormDefinitionStoreTest, EnsureOpenFormWritesTheDefinitionAsListedFormZeroWhenTheTemplateHasNone)
{
    // A listed form of another template, which must not count as one for template 40.
    AddListRow(41, 2, 1);
    FormDefinition d = Sample(40, 6);
    d.nOpen = 0;
    // Having found no row of its template, the call writes this definition itself. Its number
    // changes from 6 to 0, it becomes listed although nOpen was 0, and the page-sum mark is
    // cleared, so the title is stored without its tab.
    d.EnsureOpenForm();
    EXPECT_EQ(d.nForm, 0);
    EXPECT_EQ(d.nOpen, 1);
    EXPECT_EQ(d.m_nPageSum, 0);
    EXPECT_EQ(Lines("SELECT nForm,sFna,nOpen,nTopNum FROM LxFormList WHERE nFlag=40"),
              QStringList{"0|张三's 现金日记账|1|2"});

    FormDefinition read(&db, 40, 0);
    ASSERT_EQ(read.LoadForm(), 1);
    EXPECT_EQ(read, AsStored(d));
    EXPECT_EQ(Count(QStringLiteral("LxFormHeadNote"), 40, 0), 5);
    EXPECT_EQ(Count(QStringLiteral("LxFormList"), 40, 6), 0);

    // A file without the form tables gets them.
    CDaoDatabase bare;
    ASSERT_TRUE(CreateDatabase(&bare, lxtest::MakeTempDir(QStringLiteral("bare")) + QStringLiteral("/2016.qkd")));
    FormDefinition first = Sample(40, 0);
    // The definition works on whatever database its pointer names, so the same sample can be
    // turned to the new file.
    first.m_pDatabase = &bare;
    // One call creates the tables, writes the definition as form 0 and loads it, so it finds a
    // form even in an empty file.
    EXPECT_EQ(first.LoadOpenForm(), 1);
    EXPECT_TRUE(TableExists(&bare, QStringLiteral("LxFormHeadNote")));
}

TEST_F(FormDefinitionStoreTest, DeleteFormRemovesTheLayoutAndPrintSettingsOfThatFormOnly)
{
    // The numbers 3 and 13 share a digit. Print settings keep the form number as text, so a match
    // on part of it would also delete those of form 13.
    Sample(50, 3).SaveForm();
    Sample(50, 13).SaveForm();
    Sample(51, 3).SaveForm();
    CPrintSettings print;
    print.m_fieldWidths = {80, 120};
    for (const auto& [flag, mode] : {std::pair{50, "3"}, std::pair{50, "13"}, std::pair{51, "3"}}) {
        print.Save(&db, flag, QString::fromLatin1(mode));
    }
    // Grouping turns the several rows a form may have in a print table into one line such as
    // "50|13", and Trim removes padding that would spoil the comparison.
    const auto printRows = [&](const char* table) {
        return Lines(QStringLiteral("SELECT nFlag,Trim(SFIELDMODE) FROM %1 GROUP BY nFlag,Trim(SFIELDMODE) "
                                    "ORDER BY nFlag,Trim(SFIELDMODE)")
                         .arg(QLatin1String(table)));
    };
    // Makes sure all three forms have print settings, as the checks after the delete would
    // otherwise prove little.
    ASSERT_EQ(printRows("LXFONT").size(), 3);

    FormDefinition::DeleteForm(50, 3, &db);
    for (const char* table : {"LxFormList", "LxFormFormula", "LxFormTopWord", "LxFormHeadNote"}) {
        EXPECT_EQ(Count(QString::fromLatin1(table), 50, 3), 0) << table;
        EXPECT_GT(Count(QString::fromLatin1(table), 50, 13), 0) << table;
        EXPECT_GT(Count(QString::fromLatin1(table), 51, 3), 0) << table;
    }
    for (const char* table : {"LXPAGESET", "LXFONT", "FIELDWIDTH"}) {
        EXPECT_EQ(printRows(table), (QStringList{"50|13", "51|3"})) << table;
    }

    // A failure on the last statement takes nothing away.
    db.Execute("DROP TABLE LXFONT");
    EXPECT_THROW(FormDefinition::DeleteForm(50, 13, &db), CDaoException);
    // The form tables still had form 13 when the delete began. Finding its rows again shows that
    // the statements before the failing one were undone.
    EXPECT_EQ(Count(QStringLiteral("LxFormList"), 50, 13), 1);
    EXPECT_EQ(Count(QStringLiteral("LxFormFormula"), 50, 13), 7);
    EXPECT_EQ(printRows("LXPAGESET"), (QStringList{"50|13", "51|3"}));
}

TEST_F(FormDefinitionStoreTest, DamagedStoredRowsLoadToClearValues)
{
    const QString rows[] = {
        "Insert into LxFormList(nFlag,nForm,sFna,nOpen,nTopNum) Values(60,1,'坏表',1,2)",
        // Missing and extra fields, a scale that is no number, a negative width.
        "Insert into LxFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) Values(60,1,0,101,-1208,0,0,'名称')",
        "Insert into LxFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) "
        "Values(60,1,1,102,1213,2,2,'金额/NUMBER/RIGHT/11/万/a/b/c')",
        "Insert into LxFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) Values(60,1,2,3,800,0,0,'')",
        // Blocks beyond the two shown columns or the two header rows.
        "Insert into LxFormTopWord(nFlag,nForm,nCol1,nRow1,nCol2,nRow2,sWords) Values(60,1,1,1,2,1,'合并')",
        "Insert into LxFormTopWord(nFlag,nForm,nCol1,nRow1,nCol2,nRow2,sWords) Values(60,1,2,1,3,2,'越界')",
        "Insert into LxFormTopWord(nFlag,nForm,nCol1,nRow1,nCol2,nRow2,sWords) Values(60,1,1,2,1,5,'过低')",
        "Insert into LxFormTopWord(nFlag,nForm,nCol1,nRow1,nCol2,nRow2,sWords) Values(60,1,0,0,0,0,'')",
    };
    for (const QString& row : rows) {
        db.Execute(row);
    }
    // Types 101 and 102 are shown and type 3 is hidden, so this form has two shown columns, and
    // its list row gives it two header rows.
    FormDefinition d(&db, 60, 1);
    // Damaged rows do not make the load fail: the form is found, and bad values are cleared one at
    // a time.
    ASSERT_EQ(d.LoadForm(), 1);
    ASSERT_EQ(d.m_columns.size(), 3);
    // The negative stored value is cleared on loading, so both widths derived from it are 0.
    EXPECT_EQ(d.m_columns[0].nFact, 0);
    EXPECT_EQ(d.m_columns[0].DisplayWidth(), 0);
    EXPECT_EQ(d.m_columns[0].EditWidth(), 0);

    // The stored text has no slash, so it is all caption. The parts after it are missing and keep
    // their defaults, with a sum mode of 0.
    FormColumnSpec name;
    name.caption = QStringLiteral("名称");
    name.sumMode = 0;
    EXPECT_EQ(d.m_columns[0].ParseSpec(), name);
    const FormColumnSpec amount = d.m_columns[1].ParseSpec();
    // The scale 万 is no number and becomes 0. What follows the fifth slash belongs to the formula,
    // whose own slashes are kept.
    EXPECT_EQ(amount.scale, 0);
    EXPECT_EQ(amount.kind, 1);
    EXPECT_EQ(amount.sumMode, 1);
    EXPECT_EQ(amount.formula, QStringLiteral("a/b/c"));
    FormColumnSpec empty;
    empty.sumMode = 0;
    EXPECT_EQ(d.m_columns[2].ParseSpec(), empty);

    // 合并 covers columns 1 to 2 of row 1 and fits. 越界 ends in column 3 and 过低 in row 5, both too
    // far, and the last block starts at 0 although counting begins at 1.
    EXPECT_EQ(d.m_headerBlocks, QList<FormHeaderBlock>{FormHeaderBlock(1, 1, 2, 1, QStringLiteral("合并"))});
}

} // namespace
