// The report module's formula functions as every formula reaches them: a
// report calculator of an application that registered the report module,
// with a year file holding report 12 and its sub-table 3, and a report file.
#include "core/DatabaseAccess.h"
#include "core/VarSet.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDataDatabase.h"
#include "report/CLxbbDataFile.h"
#include "report/ReportFormulaReader.h"
#include "shell/CCaculateChild.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "shell/COperEnv.h"
#include "shell/ModuleList.h"
#include "tests/common/NarrowedTables.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/report/GridMaker.h"

#include <gtest/gtest.h>

namespace {

int g_reads = 0;

// The report module, counting its reads of reports, so that a test sees
// what the calculator cached.
class CountingReports : public CBbDataType {
public:
    CountingReports() : CBbDataType(QStringLiteral("qkd")) {}
    // Counts calls, not successes: a report that cannot be read adds one too. A report the
    // calculator already holds does not get here.
    bool ReadFormulaReport(const QString& reference, int& rows, int& columns, QStringList& cells,
                           UserMessage* why) override
    {
        ++g_reads;
        return CBbDataType::ReadFormulaReport(reference, rows, columns, cells, why);
    }
};

// Gives each test a year file of its own in a temporary folder, a report file beside it and a
// calculator whose current report is filled in by hand. That report's path names sub-table 3 of
// report 12, but its cells are the nine assigned in SetUp, not those stored in the year file.
class ReportFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("reportfunctions"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        app.GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        (new CountingReports)->Create();
        g_reads = 0;

        yearPath = root + QStringLiteral("/2026.qkd");
        // This is the application's own database object. It creates the file and its tables, is
        // closed, and is then opened again under the path given to the environment, so formulas
        // and tests share one open database.
        ASSERT_TRUE(CreateDatabase(&year, yearPath));
        app.CreateSystemTables(&year);   // the report module makes its tables
        year.Close();
        app.GetOperEnv().SetFilePath(yearPath);
        ASSERT_TRUE(OpenDatabase(&year, yearPath));

        // Cells are listed row by row: A1 and B1 first, then A2 and B2. The numbers in column B,
        // 1.5 and 7, make the 8.5 expected from a sum over this report.
        CLxbbData master = reporttest::MakeGrid(2, 2, {QStringLiteral("项目"), QStringLiteral("1.5"),
                                                       QStringLiteral("合计"), QStringLiteral("7")});
        master.sNa = QStringLiteral("月报");
        CLxbbDataDatabase::SaveAllToDatabase(master, 12, QString(), false, &year);
        // bbna() needs a catalogue entry for the report itself, the one with an empty sub-table
        // number. It is added only if saving has not made one, which avoids a duplicate.
        if (SelectLong(&year, QStringLiteral("Select Count(*) From bbInfo7 Where nNo=12 And sSubNo=''")) == 0) {
            year.Execute(QStringLiteral("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(12,'','月报','')"));
        }
        CLxbbData sub = reporttest::MakeGrid(2, 2, {QStringLiteral("子"), QStringLiteral("2.25")});
        sub.sTableNa = QStringLiteral("三月");
        CLxbbDataDatabase::WriteSubTable(sub, 12, QStringLiteral("3"), true, &year);
        CLxbbDataDatabase::WriteTableName(sub, 12, QStringLiteral("3"), &year);

        qrlPath = root + QStringLiteral("/表一.QRL");
        // The first cell holds control marks around its text; get() must return only 粗体. The
        // literal is cut after each \x01 because a hex escape takes in all hex digits that follow,
        // and would swallow the first letters of the next words.
        CLxbbData file = reporttest::MakeGrid(3, 2, {QStringLiteral("\x1bG粗\x1bH体\x01" "fetch\x01" "audit"),
                                                     QStringLiteral("12.50"), QString(), QStringLiteral("x")});
        ASSERT_TRUE(CLxbbDataFile::SaveFile(file, qrlPath));

        // The report being calculated: sub-table 3 of report 12, 3 x 3.
        defaultPath = yearPath + QStringLiteral("\\12\\3");
        // Row by row this is 1, 2, 3, then 4, empty, 6, then x, 2.50, 0. The numbers add up to
        // 18.5, the total the sum cases expect; B2 and C3 serve the cases on empty cells.
        calc.m_defaultReport.Assign(defaultPath, 3, 3,
                                    {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                     QString(), QStringLiteral("6"), QStringLiteral("x"), QStringLiteral("2.50"),
                                     QStringLiteral("0")});
        // Positions are held from 0, while formulas count from 1: column 1 and row 2 are cell B3,
        // and the group position 4 and 5 is E6.
        calc.m_defaultReport.m_cellColumn = 1;
        calc.m_defaultReport.m_cellRow = 2;
        calc.m_groupColumn = 4;
        calc.m_groupRow = 5;
        calc.m_varSet.nSoft = 3;
        // Needs the module registered and the year file open, because the list of defaults depends
        // on tables in that file, as the last test shows.
        calc.m_varSet.LoadDefaults(FindDataType(kReportModuleNumber)->Modules());
    }
    void TearDown() override
    {
        year.Close();
        RegistryStore::SetFilePath(QString());
    }

    // The result text, or "ERR<code>" when the evaluation failed.
    static QString Eval(CCaculateChild& c, const QString& formula, int* type = nullptr)
    {
        QString result;
        int resultType = 0;
        // A code left by an earlier formula would otherwise show up in the ERR text of this one.
        c.SetErrorCode(0);
        if (!c.Evaluate(result, resultType, formula)) {
            return QStringLiteral("ERR%1").arg(c.GetErrorCode());
        }
        if (type) {
            *type = resultType;
        }
        return result;
    }
    // Adds the quotes of a formula text and escapes nothing, so the text must not hold a double
    // quote itself.
    static QString Q(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

    QString root;
    QString yearPath;
    QString qrlPath;
    QString defaultPath;
    // Must stay ahead of year, a reference that is bound to this object's database while the
    // fixture is constructed.
    CLxApp app;
    CDaoDatabase& year = *app.GetOperEnv().GetDatabase();
    CCaculateChild calc;
};

// One formula and its outcome. In the tables below type 4 goes with numbers, 5 with texts and 100
// with the results of bbxh().
struct Case {
    QString formula;
    QString expected;   // "ERR<code>" for a failure with that code
    int type;           // 0: not checked
};

// Evaluates the formulas in order on one calculator, so reports cached by one case are there for
// the next. A failure becomes the text ERR and its code, and goes through the same comparison as a
// result; the type is checked only on success.
void RunCases(CCaculateChild& calc, const QList<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula.toStdString());
        QString result;
        int type = 0;
        calc.SetErrorCode(0);
        if (!calc.Evaluate(result, type, c.formula)) {
            result = QStringLiteral("ERR%1").arg(calc.GetErrorCode());
        } else if (c.type != 0) {
            EXPECT_EQ(type, c.type);
        }
        EXPECT_EQ(result.toStdString(), c.expected.toStdString());
    }
}

TEST_F(ReportFunctions, LevelsOfTheReportReference)
{
    const QString report = yearPath + QStringLiteral("\\12");
    // dir(n) drops n levels from the end of the path: dir(1) leaves report 12 and dir(2) the year
    // file, and dropping too many gives an empty text. dirt() takes the last part of what is left
    // and dirn() its number, so a file name fails with -14. bbxh(n) counts the other way, from the
    // report down: 12, then 3, then empty. Code -12 stands for too many arguments.
    RunCases(calc, {
                       {QStringLiteral("dir()"), defaultPath, 5},
                       {QStringLiteral("dir(0)"), defaultPath, 5},
                       {QStringLiteral("dir(1)"), report, 5},
                       {QStringLiteral("dir(2)"), yearPath, 5},
                       {QStringLiteral("dir(5,\"/a/b.QRL\")"), QString(), 5},
                       {QStringLiteral("dir(\"x\")"), QStringLiteral("ERR-14"), 0},
                       {QStringLiteral("dir(1,\"\",3)"), QStringLiteral("ERR-12"), 0},
                       {QStringLiteral("dirt()"), QStringLiteral("3"), 5},
                       {QStringLiteral("dirt(1)"), QStringLiteral("12"), 5},
                       {QStringLiteral("dirt(0,\"/a/表.QRL\")"), QStringLiteral("表.QRL"), 5},
                       {QStringLiteral("dirn()"), QStringLiteral("3"), 4},
                       {QStringLiteral("dirn(1)"), QStringLiteral("12"), 4},
                       {QStringLiteral("dirn(0,\"/a/表.QRL\")"), QStringLiteral("ERR-14"), 0},
                       {QStringLiteral("bbxh()"), QStringLiteral("12"), 100},
                       {QStringLiteral("bbxh(1)"), QStringLiteral("3"), 100},
                       {QStringLiteral("bbxh(9)"), QString(), 100},
                       {QStringLiteral("bbxh(1,2)"), QStringLiteral("ERR-12"), 0},
                       {QStringLiteral("bbxh(\"a\")"), QStringLiteral("ERR-14"), 0},
                   });
    // A third level of sub-tables.
    calc.m_defaultReport.m_path = defaultPath + QStringLiteral("\\5");
    // #jc counts the levels below the report: 12\3 gives 1 and 12\3\5 gives 2.
    RunCases(calc, {{QStringLiteral("bbxh(2)"), QStringLiteral("5"), 100}, {QStringLiteral("#jc"), QStringLiteral("2"), 4}});
}

TEST_F(ReportFunctions, PositionsLettersAndPagePlaceholders)
{
    // char() counts in letters without a zero: 26 is Z, 27 goes on to AA, and 0 gives an empty
    // text. page() and totalpage() return a single control character as a mark rather than a
    // number, hence type 5. #u and #v join column letter and row for the cell and the group
    // position.
    RunCases(calc, {
                       {QStringLiteral("col()"), QStringLiteral("2"), 4},
                       {QStringLiteral("row()"), QStringLiteral("3"), 4},
                       {QStringLiteral("horz()"), QStringLiteral("5"), 4},
                       {QStringLiteral("vert()"), QStringLiteral("6"), 4},
                       {QStringLiteral("row(1)"), QStringLiteral("ERR-12"), 0},
                       {QStringLiteral("horz(1)"), QStringLiteral("ERR-12"), 0},
                       {QStringLiteral("char(1)"), QStringLiteral("A"), 5},
                       {QStringLiteral("char(26)"), QStringLiteral("Z"), 5},
                       {QStringLiteral("char(27)"), QStringLiteral("AA"), 5},
                       {QStringLiteral("char(28)"), QStringLiteral("AB"), 5},
                       {QStringLiteral("char(0)"), QString(), 5},
                       {QStringLiteral("char(\"a\")"), QStringLiteral("ERR-14"), 0},
                       {QStringLiteral("char()"), QStringLiteral("ERR-11"), 0},
                       {QStringLiteral("char(1,2)"), QStringLiteral("ERR-12"), 0},
                       {QStringLiteral("page()"), QString(QChar(0x14)), 5},
                       {QStringLiteral("totalpage()"), QString(QChar(0x15)), 5},
                       {QStringLiteral("page(1)"), QStringLiteral("ERR-12"), 0},
                       {QStringLiteral("#u"), QStringLiteral("B3"), 5},
                       {QStringLiteral("#v"), QStringLiteral("E6"), 5},
                   });
}

TEST_F(ReportFunctions, CatalogueNamesWithTheSubTablePartQuoted)
{
    // bbna() names the report even though the current reference is a sub-table; bbna(dir()) passes
    // the full path and gets the sub-table's name. A number with no entry, such as 7, is an empty
    // result and not an error.
    RunCases(calc, {
                       {QStringLiteral("bbna()"), QStringLiteral("月报"), 5},
                       {QStringLiteral("bbna(dir())"), QStringLiteral("三月"), 5},
                       {QStringLiteral("bbna(dir(1)+\"\\7\")"), QString(), 5},
                       {QStringLiteral("bbna(1,2)"), QStringLiteral("ERR-7"), 0},
                       // A quote in the reference is part of the name looked for.
                       {QStringLiteral("bbna(dir()+\"' Or ''='\")"), QString(), 5},
                   });
    QString result;
    int type = 0;
    EXPECT_FALSE(calc.Evaluate(result, type, QStringLiteral("bbna(\"/a/b.QRL\")")));
}

// A sub-table number holding a pattern character names only its own entry;
// a near miss ("9a" for "9_") names none.
TEST_F(ReportFunctions, CatalogueNamesOfSubTablesHoldingPatternCharactersAreTheirOwn)
{
    // SQL wildcards of both the standard and the Jet kind, and the quote that ends a text in a
    // statement.
    const QStringList marks = {"_", "%", "*", "?", "#", "[", "'"};
    CLxbbData sub = reporttest::MakeGrid(2, 2);
    for (const QString& mark : marks) {
        sub.sTableNa = QStringLiteral("名") + mark;
        CLxbbDataDatabase::WriteTableName(sub, 12, QStringLiteral("9") + mark, &year);
    }
    sub.sTableNa = QStringLiteral("旁");
    // No entry is made of 8 and a mark, only this 8a, which 8_, 8%, 8* and 8? would find if read
    // as patterns. The entries with 9 test the other side: all are stored before the first lookup,
    // so a pattern could bring back a neighbour's name.
    CLxbbDataDatabase::WriteTableName(sub, 12, QStringLiteral("8a"), &year);
    for (const QString& mark : marks) {
        SCOPED_TRACE(mark.toStdString());
        EXPECT_EQ(Eval(calc, QStringLiteral("bbna(dir(1)+%1)").arg(Q(QStringLiteral("\\9") + mark))),
                  QStringLiteral("名") + mark);
        EXPECT_EQ(Eval(calc, QStringLiteral("bbna(dir(1)+%1)").arg(Q(QStringLiteral("\\8") + mark))), QString());
    }
}

TEST_F(ReportFunctions, GetReadsOneCellOfAReport)
{
    const QString missing = Q(yearPath + QStringLiteral("\\42"));
    // A number comes back normalised, 2.50 as 2.5, and both an empty cell and a 0 give an empty
    // text of type 4. Code -200 is for anything but one cell name in capitals, -202 for a report
    // that cannot be read, -203 for more than one report. #t reads the current cell, B3.
    RunCases(calc, {
                       {QStringLiteral("get(\"A1\")"), QStringLiteral("1"), 4},
                       {QStringLiteral("get(\"B3\")"), QStringLiteral("2.5"), 4},
                       {QStringLiteral("get(\"C3\")"), QString(), 4},
                       {QStringLiteral("get(\"B2\")"), QString(), 4},
                       {QStringLiteral("get(\"A3\")"), QStringLiteral("x"), 5},
                       {QStringLiteral("get(\"A1\",") + Q(qrlPath) + QStringLiteral(")"), QStringLiteral("粗体"), 5},
                       {QStringLiteral("get(\"B1\",") + Q(qrlPath) + QStringLiteral(")"), QStringLiteral("12.5"), 4},
                       {QStringLiteral("get(\"B1\",") + Q(yearPath + QStringLiteral("\\12")) + QStringLiteral(")"),
                        QStringLiteral("1.5"), 4},
                       {QStringLiteral("get(\"A1;B1\")"), QStringLiteral("ERR-200"), 0},
                       {QStringLiteral("get(\"A1:B2\")"), QStringLiteral("ERR-200"), 0},
                       {QStringLiteral("get(\"a1\")"), QStringLiteral("ERR-200"), 0},
                       {QStringLiteral("get(\"A1\",\"/nowhere/none.QRL\")"), QStringLiteral("ERR-202"), 0},
                       {QStringLiteral("get(\"A1\",") + missing + QStringLiteral(")"), QStringLiteral("ERR-202"), 0},
                       {QStringLiteral("get(\"A1\",\"a\";\"b\")"), QStringLiteral("ERR-203"), 0},
                       {QStringLiteral("get()"), QStringLiteral("ERR-11"), 0},
                       {QStringLiteral("get(\"A1\",\"\",3)"), QStringLiteral("ERR-12"), 0},
                       {QStringLiteral("#t"), QStringLiteral("2.5"), 4},
                   });
    // A cell outside the report fails, and its error code names it as the calculator does.
    QString result;
    int type = 0;
    EXPECT_FALSE(calc.Evaluate(result, type, QStringLiteral("get(\"D9\")")));
}

TEST_F(ReportFunctions, SumAndCountOverAreasAndReports)
{
    const QString twelve = Q(yearPath + QStringLiteral("\\12"));
    // Corners may come in either order, and an area reaching past the report adds nothing for the
    // cells outside. Areas and reports multiply: two areas of 2 cells in two reports count 8. A
    // condition is evaluated for each cell with #v naming that cell, so values above 2 leave
    // 3+4+6+2.5 = 15.5.
    RunCases(calc, {
                       {QStringLiteral("sum(\"A1:C3\")"), QStringLiteral("18.500000"), 4},
                       {QStringLiteral("sum(\"C3:A1\")"), QStringLiteral("18.500000"), 4},
                       {QStringLiteral("sum(\"A1:Z99\")"), QStringLiteral("18.500000"), 4},
                       {QStringLiteral("sum(\"B1\";\"A2:A2\")"), QStringLiteral("6.000000"), 4},
                       {QStringLiteral("count(\"A1:B2\")"), QStringLiteral("4.000000"), 4},
                       {QStringLiteral("count(\"A1:A2\";\"B1:B2\",") + Q(qrlPath) + QLatin1Char(';') + twelve
                            + QLatin1Char(')'),
                        QStringLiteral("8.000000"), 4},
                       {QStringLiteral("sum(\"A1:B2\",") + twelve + QLatin1Char(')'), QStringLiteral("8.500000"), 4},
                       {QStringLiteral("sum(\"B1\",") + Q(qrlPath) + QLatin1Char(')'), QStringLiteral("12.500000"), 4},
                       // Only the empty cells: the empty one and the one holding 0.
                       {QStringLiteral("count(\"A1:C3\",\"\",#k)"), QStringLiteral("2.000000"), 4},
                       {QStringLiteral("sum(\"A1:C3\",\"\",val(get(#v))>2)"), QStringLiteral("15.500000"), 4},
                       {QStringLiteral("sum(\"A1:C3\",\"\",\"x\")"), QStringLiteral("ERR-14"), 0},
                       {QStringLiteral("sum(\"X\")"), QStringLiteral("ERR-200"), 0},
                       {QStringLiteral("sum(\"A1\",\"/nowhere/none.QRL\")"), QStringLiteral("ERR-202"), 0},
                       {QStringLiteral("sum()"), QStringLiteral("ERR-11"), 0},
                       {QStringLiteral("count(\"A1\",\"\",1,2)"), QStringLiteral("ERR-12"), 0},
                   });
    CCaculateChild bare;
    // A calculator without a current report has nothing to sum when the formula names none.
    EXPECT_EQ(Eval(bare, QStringLiteral("sum(\"A1\")")), QStringLiteral("ERR-201"));
}

TEST_F(ReportFunctions, OtherReportsAreReadOnceThroughTheCacheAndNeverWritten)
{
    const QByteArray before = lxtest::FileDigest(qrlPath);
    // Three functions name the same file: 12.5 from the sum, 1 from the count and 12.5 from the
    // single cell give 26. Three rounds make nine uses, yet one read is expected.
    const QString formula = QStringLiteral("sum(\"A1:C2\",") + Q(qrlPath) + QStringLiteral(")+count(\"A1\",")
                          + Q(qrlPath) + QStringLiteral(")+get(\"B1\",") + Q(qrlPath) + QLatin1Char(')');
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Eval(calc, formula), QStringLiteral("26"));
    }
    // Checked before the report in the year file is fetched, as that could add a read of its own.
    EXPECT_EQ(g_reads, 1);
    EXPECT_EQ(lxtest::FileDigest(qrlPath), before);
    // The year file stays free for the session to write.
    EXPECT_EQ(Eval(calc, QStringLiteral("get(\"B1\",") + Q(yearPath + QStringLiteral("\\12")) + QLatin1Char(')')),
              QStringLiteral("1.5"));
    year.Execute(QStringLiteral("Update bbInfo Set sNa='改名' Where nNo=12"));
}

TEST_F(ReportFunctions, DefaultVariablesAsStoredAndEvaluated)
{
    VarSet set;
    set.nSoft = 3;
    set.LoadDefaults(FindDataType(kReportModuleNumber)->Modules());
    ASSERT_EQ(set.GetSize(), 25);
    EXPECT_EQ(set.GetAt(0).m_name, QStringLiteral("#z"));
    EXPECT_EQ(set.GetAt(24).m_name, QStringLiteral("#jc"));
    VarItem item;
    ASSERT_TRUE(set.Find(QStringLiteral("#y"), item));
    EXPECT_EQ(item.m_expression, QStringLiteral("dirn()"));
    EXPECT_EQ(item.m_type, 4);
    ASSERT_TRUE(set.Find(QStringLiteral("#y2"), item));
    // For sub-table 3, 3*(3-1)+1 is 7 and 3*3 is 9, which gives the 7:9 expected below.
    EXPECT_EQ(item.m_expression, QStringLiteral("str(3*(dirn()-1)+1)+\":\"+str(3*dirn())"));
    EXPECT_EQ(item.m_type, 5);
    ASSERT_TRUE(set.Find(QStringLiteral("#z1"), item));
    EXPECT_EQ(item.m_expression, QStringLiteral("zw()+\"\\..\\\"+str(#n-1)+right(zw(),4)"));
    ASSERT_TRUE(set.Find(QStringLiteral("#sr"), item));
    EXPECT_EQ(item.m_expression, QStringLiteral("sum(char(col())+起始行号+:+char(col())+终止行号)"));

    RunCases(calc, {
                       {QStringLiteral("#y"), QStringLiteral("3"), 4},
                       {QStringLiteral("#h"), QStringLiteral("12"), 4},
                       {QStringLiteral("#y2"), QStringLiteral("7:9"), 5},
                       {QStringLiteral("#y1"), QStringLiteral("1:3"), 5},
                       {QStringLiteral("#z"), yearPath, 5},
                       {QStringLiteral("#n"), QStringLiteral("2026"), 4},
                       {QStringLiteral("#jc"), QStringLiteral("1"), 4},
                   });

    // A variable declared as a number whose expression yields a text.
    calc.m_varSet.Add(VarItem(QStringLiteral("#w"), QStringLiteral("dirt()"), 4, QString()));
    // dirt() gives 3 as a text. It is not converted to the declared type, although it reads as a
    // number, and the variable fails with -14.
    EXPECT_EQ(Eval(calc, QStringLiteral("#w")), QStringLiteral("ERR-14"));

    // Department budgets bring two more.
    lxtest::narrowed::DeptBudgetNumbers().Create(&year);
    VarSet budget;
    budget.nSoft = 3;
    budget.LoadDefaults(FindDataType(kReportModuleNumber)->Modules());
    ASSERT_EQ(budget.GetSize(), 27);
    EXPECT_EQ(budget.GetAt(25).m_name, QStringLiteral("#dw"));
    EXPECT_EQ(budget.GetAt(26).m_name, QStringLiteral("#dwa"));
    EXPECT_EQ(budget.GetAt(26).m_expression, QStringLiteral("iif(bbxh(1)>2,co(),dwzma(#dw))"));
}

} // namespace
