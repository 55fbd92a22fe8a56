/*
 * Runs formulas through the report calculator against a real year file and report files, and
 * compares the result text or the error code. The CalculatorTest fixture builds an application,
 * installs a module for the tests, then fills the session's year file with a small journal and
 * report 12. Formulas go in through Eval; the calculator answers the names it knows and passes
 * others, such as "cell" and "fa", to the module, which calls back into the same calculator for
 * reports, conditions and data files. Variables and the default report must be set before a
 * formula that uses them. Report reads are counted in one global, which the caching tests compare.
 * The last two tests use the report record alone, without the fixture.
 */
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "ledger/JournalRow.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoException.h"
#include "report/CBbDataType.h"
#include "report/CLxbbDataDatabase.h"
#include "report/CLxbbDataFile.h"
#include "report/ReportFormulaReader.h"
#include "shell/CCaculateChild.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "shell/COperEnv.h"
#include "shell/FetchConditions.h"
#include "core/Condition.h"
#include "shell/Session.h"
#include "tests/common/NarrowedTables.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UiScript.h"
#include "tests/report/GridMaker.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// A module of the kind that lives above the calculator: "cell(report, area)"
// reads one cell of a report as the report module's functions do, "fa(period,
// mask)" sums the journal as the ledger's fetch functions do, and "day"
// would shadow the calculator's own function if it were asked.
int g_reads = 0;

class FetchModule : public CLxDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = 98;
        AddDocTemplate(nullptr);
    }
    // Reads reports as the report module does, counting the reads, so that
    // a test sees what was cached.
    bool ReadFormulaReport(const QString& reference, int& rows, int& columns, QStringList& cells,
                           UserMessage* why) override
    {
        // Counted before the read is tried, so failed reads count too. The test of the unreadable
        // file relies on this.
        ++g_reads;
        return ReportFormulaReader::Read(reference, GetYearDatabase(), rows, columns, cells, why);
    }
    // The return value steers the calculator: 0 means the name is not known here, 1 means result
    // and type are filled in, and -1 means the call failed, with the error code already set by the
    // calculator method that refused.
    int CallFormulaFunction(CCaculate* calculator, QString name, QString arguments, QString* result,
                            int* type) override
    {
        // The hook receives the base class, but reports, conditions and data files need
        // CCaculateChild. For another kind of calculator the module claims no function at all.
        auto* calc = dynamic_cast<CCaculateChild*>(calculator);
        if (!calc) {
            return 0;
        }
        if (name == QLatin1String("day")) {
            *result = QStringLiteral("module");
            *type = CCaculate::TypeText;
            return 1;
        }
        if (name == QLatin1String("cell")) {
            QString reference;
            int column = 0;
            int row = 0;
            // The order matters, since the first step that fails ends the chain and its error is
            // the one reported. The first argument is evaluated, as it may be any text expression.
            // The second is taken as written, because A1 is a cell name and not an expression, and
            // it is trimmed because ParseCellRef refuses " A1". SelectReport makes the report
            // current before the cell is read from it.
            if (!calc->CheckArgCount(arguments, 2) || !calc->EvaluateArg(arguments, 0, reference)
                || !calc->SelectReport(reference)
                || !calc->ParseCellRef(CCaculate::GetArgText(arguments, 1).trimmed(), column, row)) {
                return -1;
            }
            *result = calc->m_currentReport.CellText(column, row);
            *type = CCaculate::TypeText;
            return 1;
        }
        if (name == QLatin1String("fa")) {
            // Both arguments are passed on unevaluated; the condition builders work out variables
            // and masks themselves. With "1:3" and 101 the condition takes journal rows 10.10 and
            // 0.20, giving 10.3.
            QString period = CCaculate::GetArgText(arguments, 0);
            QString mask = CCaculate::GetArgText(arguments, 1);
            QString file;
            Condition months;
            Condition accounts;
            // The data file comes from the variable "#z", evaluated in a child calculator. Without
            // that variable the chain stops there and the formula fails with -6, before any file
            // is opened.
            if (!BuildPeriodCondition(*calc, period, 0, QStringLiteral("TT"), QStringLiteral("CER"), months)
                || !BuildCodeMaskCondition(*calc, mask, QStringLiteral("KNO"), QStringLiteral("-"), accounts)
                || !calc->EvaluateInChild(QStringLiteral("#z"), file, nullptr, false, false)
                || !calc->OpenDataFile(file)) {
                return -1;
            }
            // A null database ends the call as a failure, so the query below has a connection to
            // run on.
            CDaoDatabase* db = calc->RequireDataFileDatabase();
            if (!db) {
                return -1;
            }
            // Sum over no rows is Null, which Nz turns into 0; the formatting then writes zero as
            // a blank. Passing both conditions to one arg call matters: they are put in together,
            // so a "%2" inside the first is not taken for a place marker.
            const double sum = SelectDouble(
                db, QStringLiteral("Select Nz(Sum(MY),0) From P0 Where %1 And %2").arg(months.Sql(), accounts.Sql()));
            *result = FormatNumberPlain(sum);
            *type = CCaculate::TypeNumber;
            return 1;
        }
        return 0;
    }
};


// Each test gets its own folder, application and year file. The year database belongs to the
// application's environment, so the test and the calculated formulas work on the same session
// file.
class CalculatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("calc"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        // Other data files are opened only below this folder; the tests of refused paths depend on
        // it.
        app.GetOperEnv().SetDataRoot(root + QLatin1Char('/'));
        (new FetchModule)->Create();
        // The counter is global and would otherwise carry over from the test before.
        g_reads = 0;

        yearPath = root + QStringLiteral("/2026.qkd");
        MakeYearFile(year, yearPath, QStringLiteral("本单位"));
        // From here on zw() gives this path, and a report reference starting with it means the
        // session's own file.
        app.GetOperEnv().SetFilePath(yearPath);
        // The five amounts add up to 1021.3, and accounts beginning with 101 to 1014.3; expected
        // results below are worked out from these. The first row has no CER and stands for an
        // opening balance, which "fa" must leave out while plain queries include it.
        year.Execute(QStringLiteral("INSERT INTO P0(T,CER,KNO,MY,TT) VALUES ('20260101','','101',1000,'01')"));
        year.Execute(QStringLiteral("INSERT INTO P0(T,CER,KNO,MY,TT) VALUES ('20260110','0001','101',10.10,'01')"));
        year.Execute(QStringLiteral("INSERT INTO P0(T,CER,KNO,MY,TT) VALUES ('20260210','0002','101-01',0.20,'02')"));
        year.Execute(QStringLiteral("INSERT INTO P0(T,CER,KNO,MY,TT) VALUES ('20260410','0003','101',4,'04')"));
        year.Execute(QStringLiteral("INSERT INTO P0(T,CER,KNO,MY,TT) VALUES ('20260310','0004','102',7,'03')"));

        // Report 12 of the year file, its sub-table 3, and a report file.
        CLxbbData master = reporttest::MakeGrid(2, 2, {QStringLiteral("项目"), QStringLiteral("1.5\x01" "cell(\"x\",A1)"),
                                                       QStringLiteral("\x1bG合计"), QStringLiteral("7")});
        // MakeGrid fills cells row by row, so B1 is 1.5 with a formula behind the \x01 mark, and
        // A2 is a text with a format code in front. Reading the cells must give just 1.5 and 合计.
        CLxbbDataDatabase::SaveAllToDatabase(master, 12, QString(), false, &year);
        CLxbbData sub = reporttest::MakeGrid(2, 2, {QStringLiteral("子"), QStringLiteral("2.25")});
        sub.sTableNa = QStringLiteral("三月");
        // The figures and the name of a sub-table are stored by separate calls, so both are needed
        // for a complete one.
        CLxbbDataDatabase::WriteSubTable(sub, 12, QStringLiteral("3"), true, &year);
        CLxbbDataDatabase::WriteTableName(sub, 12, QStringLiteral("3"), &year);

        qrlPath = root + QStringLiteral("/表一.QRL");
        CLxbbData file = reporttest::MakeGrid(3, 2, {QStringLiteral("\x1bG粗\x1bH体\x01" "fetch\x01" "audit"),
                                                     QStringLiteral("12.50"), QString(), QStringLiteral("x")});
        // Three columns and two rows: A1 to C1 take the first three texts, A2 the fourth, and B2
        // and C2 stay empty.
        ASSERT_TRUE(CLxbbDataFile::SaveFile(file, qrlPath));
    }
    void TearDown() override
    {
        // The year database lives in app, which is still alive here because members are destroyed
        // after TearDown.
        year.Close();
        RegistryStore::SetFilePath(QString());
    }

    // A year file as the program makes it, opened shared, with a journal.
    void MakeYearFile(CDaoDatabase& db, const QString& path, const QString& unit)
    {
        // ASSERT leaves only this helper, not its caller. From SetUp that is enough, as googletest
        // checks for fatal failures before it runs the test body.
        ASSERT_TRUE(CreateDatabase(&db, path));
        app.CreateSystemTables(&db);
        CLxbbDataDatabase::CreateTables(&db);
        // Takes the ledger's own declaration and keeps just the named columns, so their types
        // follow the real journal table.
        lxtest::narrowed::OnlyColumns(JournalTable().Declaration(), "T,CER,RN,KNO,MY,TT,MK").Create(&db);
        // An empty unit leaves SYSTAB without a row, which gives a file whose company items all
        // read as blank.
        if (!unit.isEmpty()) {
            db.Execute(QStringLiteral("INSERT INTO SYSTAB(NA,KJ,PY,MM,T1) VALUES (?,'001',2026,5,'T1值')"), dbFailOnError,
                       JetParams{unit});
        }
        db.Close();
        // The database is handed back open. Tests that need the file only by path close it
        // themselves before formulas or digests touch it.
        ASSERT_TRUE(OpenDatabase(&db, path));
    }

    // The type limits what the expression may yield: 4 refuses a text with error -14, while 100
    // accepts it.
    void AddVariable(CCaculateChild& calc, const char* name, const char* expression, int type)
    {
        calc.m_varSet.Add(VarItem(QString::fromUtf8(name), QString::fromUtf8(expression), type, QString()));
    }
    // "#z" naming the session's year file, as the ledger module declares it.
    void AddDataFileVariable(CCaculateChild& calc) { AddVariable(calc, "#z", "zw()", 5); }

    // The result text, or "ERR<code>" when the evaluation failed.
    static QString Eval(CCaculateChild& calc, const QString& formula)
    {
        QString result;
        int type = 0;
        // Clears the code of an earlier formula, so the number in the result belongs to this one.
        // A failure that sets no code shows as ERR0, as the empty query does.
        calc.SetErrorCode(0);
        if (!calc.Evaluate(result, type, formula)) {
            return QStringLiteral("ERR%1").arg(calc.GetErrorCode());
        }
        return result;
    }
    // Wraps a text as a formula literal without escaping, so the text itself must not contain a
    // double quote.
    static QString Q(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
    // A report in a year file is written as the file's path, a backslash, the report number and,
    // for a sub-table, a further backslash and its key, as in "\12\3".
    QString YearReport(const char* rest) const { return yearPath + QString::fromUtf8(rest); }

    QString root;
    QString yearPath;
    QString qrlPath;
    // Must stay declared above year, which is bound to the database inside it; members are
    // initialised in the order of declaration.
    CLxApp app;
    CDaoDatabase& year = *app.GetOperEnv().GetDatabase();
};

// A reference is one or two capital letters and a row from 1 to 999, returned counting from zero.
// AA10 gives column 26 and row 9, as Z is 25 and AA the next. Small letters, row 0, a third
// letter, a fourth digit and blanks are refused.
TEST_F(CalculatorTest, CellReferences)
{
    struct Case {
        const char* text;
        int column;
        int row; // -1: refused
    } cases[] = {
        {"A1", 0, 0}, {"AA10", 26, 9}, {"AB120", 27, 119}, {"Z999", 25, 998},
        {"a1", 0, -1}, {"Aa1", 0, -1}, {"A0", 0, -1}, {"ABC1", 0, -1}, {"A1000", 0, -1},
        {"A", 0, -1}, {"1", 0, -1}, {"", 0, -1}, {"A1B", 0, -1}, {"A-1", 0, -1}, {" A1", 0, -1},
    };
    CCaculateChild calc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        calc.SetErrorCode(0);
        // Starts from values no accepted case expects, so an output left unset cannot pass for
        // column or row 0.
        int column = -9;
        int row = -9;
        const bool ok = calc.ParseCellRef(QString::fromUtf8(c.text), column, row);
        EXPECT_EQ(ok, c.row >= 0);
        if (ok) {
            EXPECT_EQ(column, c.column);
            EXPECT_EQ(row, c.row);
        } else {
            int code = 0;
            QString message;
            int position = 0;
            EXPECT_TRUE(calc.GetErrorText(code, message, position));
            EXPECT_EQ(code, -200);
            EXPECT_EQ(message, QStringLiteral("报表区域参数出错！"));
        }
    }
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    EXPECT_TRUE(calc.ParseCellArea(QStringLiteral("C3:A1"), c1, r1, c2, r2));
    // C3:A1 comes back as 2,2 and 0,0: the corners are not sorted. Code that loops over an area
    // has to order them first.
    EXPECT_EQ(std::vector<int>({c1, r1, c2, r2}), std::vector<int>({2, 2, 0, 0})); // as written
    EXPECT_TRUE(calc.ParseCellArea(QStringLiteral("B2"), c1, r1, c2, r2));
    // A single cell is an area whose two corners are the same.
    EXPECT_EQ(std::vector<int>({c1, r1, c2, r2}), std::vector<int>({1, 1, 1, 1}));
    EXPECT_FALSE(calc.ParseCellArea(QStringLiteral("A1:"), c1, r1, c2, r2));
    // An area has at most one colon; a third corner is refused rather than ignored.
    EXPECT_FALSE(calc.ParseCellArea(QStringLiteral("A1:B2:C3"), c1, r1, c2, r2));
}

TEST_F(CalculatorTest, ErrorTexts)
{
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {-200, "报表区域参数出错！"}, {-201, "未设置默认报表！"}, {-202, "无此报表！"},
        {-203, "文件名参数不能多于两个文件！"}, {-206, "打开数据库失败！"}, {-207, "月参数出错！"},
        {-208, "不能使用块参数！"}, {-209, "不能使用并列参数！"}, {-211, "默认表名出错！"},
        {-212, "默认账务文件名出错！"}, {-6, "变量名出错！"}, {-7, "函数名出错！"}, {-14, "数据类型不匹配！"},
    };
    CCaculateChild calc;
    for (const Case& c : cases) {
        calc.SetErrorCode(c.code);
        int code = 0;
        QString message;
        int position = 0;
        EXPECT_TRUE(calc.GetErrorText(code, message, position));
        EXPECT_EQ(code, c.code);
        // Only the end is compared, which leaves room for wording in front of the message.
        EXPECT_TRUE(message.endsWith(QString::fromUtf8(c.text))) << message.toStdString();
    }
}

// Shows who answers a name and which error each kind of fault gives: -7 for an unknown function,
// -12 for a wrong number of arguments, -13 for a text that is not closed.
TEST_F(CalculatorTest, BuiltInsComeBeforeReportFunctionsAndModules)
{
    CCaculateChild calc;
    // The module claims "day" too, but the calculator answers first.
    EXPECT_EQ(Eval(calc, QStringLiteral("day(2024,2)")), QStringLiteral("29"));
    // The module is asked for this name and returns 0, so nobody knows it.
    EXPECT_EQ(Eval(calc, QStringLiteral("nosuch(1)")), QStringLiteral("ERR-7"));
    EXPECT_EQ(Eval(calc, QStringLiteral("zw()")), yearPath);
    EXPECT_EQ(Eval(calc, QStringLiteral("zw(1)")), QStringLiteral("ERR-12"));
    EXPECT_EQ(Eval(calc, QStringLiteral("\"abc")), QStringLiteral("ERR-13"));
    // The open quote takes in the closing bracket as well, so the call itself stays unfinished and
    // the code is -5, not the -13 of a bare text.
    EXPECT_EQ(Eval(calc, QStringLiteral("bb(\"abc)")), QStringLiteral("ERR-5"));
}

// These functions work on the default report when no report is named, and answer from what is in
// memory.
TEST_F(CalculatorTest, ReportFunctionsOnTheReportBeingCalculated)
{
    CCaculateChild calc;
    // No report at all: bb() names none.
    EXPECT_EQ(Eval(calc, QStringLiteral("bb()")), QString());
    // Two rows by three columns need six cells. The path decides what qrl() and qrd() say: a .QRL
    // file is the report itself, so qrd() has no sub-table to name and gives a blank.
    calc.m_defaultReport.Assign(qrlPath, 2, 3, QStringList(6));
    EXPECT_EQ(Eval(calc, QStringLiteral("bb()")), qrlPath);
    EXPECT_EQ(Eval(calc, QStringLiteral("rownum()")), QStringLiteral("2"));
    EXPECT_EQ(Eval(calc, QStringLiteral("colnum()")), QStringLiteral("3"));
    EXPECT_EQ(Eval(calc, QStringLiteral("qrl()")), qrlPath);
    EXPECT_EQ(Eval(calc, QStringLiteral("qrd()")), QString());
    // The questions so far were answered from the assigned report without reading a file.
    EXPECT_EQ(g_reads, 0);
    // Two file names are refused before anything is evaluated; a ";" inside
    // a text does not count.
    EXPECT_EQ(Eval(calc, QStringLiteral("bb(\"a.QRL\";nosuch())")), QStringLiteral("ERR-203"));
    // Counts as one file name, so the formula gets as far as looking for the report and fails with
    // -202 rather than -203.
    EXPECT_EQ(Eval(calc, QStringLiteral("bb(\"a;b.QRL\")")), QStringLiteral("ERR-202"));
    EXPECT_EQ(Eval(calc, QStringLiteral("bb(\"x.TXT\")")), QStringLiteral("ERR-202"));
    EXPECT_EQ(Eval(calc, QStringLiteral("rownum(1,2)")), QStringLiteral("ERR-12"));
}

TEST_F(CalculatorTest, SubTableFilesAndYearFileReportsNameTheirParts)
{
    // A sub-table file lies in a folder that has the report's name: 表一/三月.QRD belongs to 表一.QRL
    // beside that folder. qrl() works its way back from the one to the other.
    const QString subPath = root + QStringLiteral("/表一/三月.QRD");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/表一")));
    ASSERT_TRUE(CLxbbDataFile::SaveFile(reporttest::MakeGrid(1, 1, {QStringLiteral("9")}), subPath));

    CCaculateChild calc;
    EXPECT_EQ(Eval(calc, QStringLiteral("qrl(%1)").arg(Q(subPath))), qrlPath);
    EXPECT_EQ(Eval(calc, QStringLiteral("qrd(%1)").arg(Q(subPath))), subPath);
    // The first report named becomes the default report too.
    EXPECT_EQ(calc.m_defaultReport.m_path, subPath);
    EXPECT_EQ(Eval(calc, QStringLiteral("cell(%1,A1)").arg(Q(subPath))), QStringLiteral("9"));

    // For a reference into the year file the parts are numbers, so qrl() gives 12 and qrd() gives
    // 3 instead of paths.
    const QString sub = YearReport("\\12\\3");
    EXPECT_EQ(Eval(calc, QStringLiteral("qrl(%1)").arg(Q(sub))), QStringLiteral("12"));
    EXPECT_EQ(Eval(calc, QStringLiteral("qrd(%1)").arg(Q(sub))), QStringLiteral("3"));
    EXPECT_EQ(Eval(calc, QStringLiteral("bb(%1)").arg(Q(sub))), sub);
    EXPECT_EQ(Eval(calc, QStringLiteral("rownum(%1)").arg(Q(sub))), QStringLiteral("2"));
}

// One calculator works through all cases in turn, so reports selected by earlier cases are still
// cached when later ones run, and the failing cases come after successful ones.
TEST_F(CalculatorTest, CellsOfOtherReports)
{
    CCaculateChild calc;
    // Sub-table 1 of report 12 exists only here in memory; SetUp stored just sub-table 3. Reading
    // 12\1 must therefore give this text instead of failing. It is also the base for short
    // references: "3" becomes 12\3.
    calc.m_defaultReport.Assign(YearReport("\\12\\1"), 1, 1, {QStringLiteral("本表")});
    struct Case {
        QString formula;
        QString result;
    } cases[] = {
        // A report file shows the first part of a cell without its format codes.
        {QStringLiteral("cell(%1,A1)").arg(Q(qrlPath)), QStringLiteral("粗体")},
        {QStringLiteral("cell(%1,B1)").arg(Q(qrlPath)), QStringLiteral("12.50")},
        {QStringLiteral("cell(%1,C2)").arg(Q(qrlPath)), QString()},
        // A report of the year file gives its figures.
        {QStringLiteral("cell(%1,B1)").arg(Q(YearReport("\\12"))), QStringLiteral("1.5")},
        {QStringLiteral("cell(%1,A2)").arg(Q(YearReport("\\12"))), QStringLiteral("合计")},
        {QStringLiteral("cell(%1,B1)").arg(Q(YearReport("\\12\\3"))), QStringLiteral("2.25")},
        // Written short, relative to the report being calculated.
        {QStringLiteral("cell(\"3\",A1)"), QStringLiteral("子")},
        {QStringLiteral("cell(\"12/3\",B1)"), QStringLiteral("2.25")},
        {QStringLiteral("cell(%1,A1)").arg(Q(YearReport("\\12\\1"))), QStringLiteral("本表")},
        // A missing report or sub-table is an error, not a report of zeros.
        {QStringLiteral("cell(%1,A1)").arg(Q(YearReport("\\99"))), QStringLiteral("ERR-202")},
        {QStringLiteral("cell(%1,A1)").arg(Q(YearReport("\\12\\9"))), QStringLiteral("ERR-202")},
        {QStringLiteral("cell(%1,A1)").arg(Q(root + QStringLiteral("/无.QRL"))), QStringLiteral("ERR-202")},
        {QStringLiteral("cell(%1,a1)").arg(Q(qrlPath)), QStringLiteral("ERR-200")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(calc, c.formula), c.result) << c.formula.toStdString();
    }
}

TEST_F(CalculatorTest, AReportFileThatCannotBeReadIsToldToTheCallerAsItArises)
{
    const QString bad = root + QStringLiteral("/坏.QRL");
    lxtest::WriteFile(bad, QByteArray("not a report at all"));
    CLxbbData unread;
    UserMessage expected;
    // Loads the file directly to learn what the loader says about it, so the test compares with
    // that message and keeps no copy of the wording. This read does not pass through the module
    // and is not counted.
    ASSERT_FALSE(CLxbbDataFile::LoadFile(unread, bad, false, &expected));
    ASSERT_FALSE(expected.IsEmpty());

    lxtest::UiScript ui;  // the calculator shows nothing itself
    QList<UserMessage> told;
    QStringList whenTold;
    CCaculateChild calc;
    // Notes the read counter with each message. A message told only after the whole formula or at
    // the end of the run would carry a different count from the expected 1 and 2.
    calc.SetNotice([&](const UserMessage& m) {
        told.append(m);
        whenTold.append(QString::number(g_reads));
    });
    calc.m_defaultReport.Assign(YearReport("\\12\\1"), 1, 1, {QStringLiteral("本表")});
    // Directly, through a variable (a child calculator), and once per read.
    const QString direct = QStringLiteral("cell(%1,A1)").arg(Q(bad));
    // The variable asks for the same file again. A failed read is not kept, so the file is read a
    // second time and the failure told a second time.
    calc.m_varSet.Add(VarItem(QStringLiteral("#b"), direct, 100, QString()));
    EXPECT_EQ(Eval(calc, direct), QStringLiteral("ERR-202"));
    EXPECT_EQ(Eval(calc, QStringLiteral("#b")), QStringLiteral("ERR-202"));
    EXPECT_EQ(Eval(calc, QStringLiteral("cell(%1,A1)").arg(Q(qrlPath))), QStringLiteral("粗体"));
    // Still two after the good report was read, so a successful read says nothing.
    ASSERT_EQ(told.size(), 2);
    for (const UserMessage& m : told) {
        EXPECT_EQ(m.text, expected.text);
        EXPECT_EQ(m.style, expected.style);
    }
    EXPECT_EQ(whenTold, QStringList({"1", "2"}));

    // Without a notice nothing is told and the formula fails as before.
    CCaculateChild quiet;
    // The same formula without a listener has to fail with the same code, and the script must show
    // that no message box took the listener's place.
    EXPECT_EQ(Eval(quiet, direct), QStringLiteral("ERR-202"));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(CalculatorTest, AReportIsReadOnceAndTheDefaultReportIsNeverReplaced)
{
    QStringList files;
    // Seven reports of one cell each, holding their own number, so a wrong report from the cache
    // shows up as a wrong digit.
    for (int i = 1; i <= 7; ++i) {
        files.append(root + QStringLiteral("/r%1.QRD").arg(i));
        ASSERT_TRUE(CLxbbDataFile::SaveFile(reporttest::MakeGrid(1, 1, {QString::number(i)}), files.last()));
    }
    CCaculateChild calc;
    calc.m_defaultReport.Assign(qrlPath, 2, 3, QStringList(6, QStringLiteral("d")));
    // Switches between a stored report and the default report a hundred times. C2 is the last of
    // the six cells filled with "d". One read in total means that going to the default report and
    // back does not throw the stored one away.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(Eval(calc, QStringLiteral("cell(%1,B1)").arg(Q(YearReport("\\12")))), QStringLiteral("1.5"));
        ASSERT_EQ(Eval(calc, QStringLiteral("cell(bb(),C2)")), QStringLiteral("d"));
    }
    EXPECT_EQ(g_reads, 1);

    // Empties the current report and the cached ones, so the second half starts without anything
    // read. The default report is left alone, as its survival is checked at the end.
    g_reads = 0;
    calc.m_currentReport.Reset();
    for (OpenedReportCache& cached : calc.m_cachedReports) {
        cached.Reset();
    }
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Eval(calc, QStringLiteral("cell(%1,A1)").arg(Q(files[i]))), QString::number(i + 1));
    }
    EXPECT_EQ(g_reads, 7);
    // Five cached reports are in use: the seventh pushed the report before it
    // into the first record, so the first is read again and the second is not.
    EXPECT_EQ(Eval(calc, QStringLiteral("cell(%1,A1)").arg(Q(files[1]))), QStringLiteral("2"));
    // After the seventh file the records hold reports 6, 2, 3, 4 and 5, with 7 current. Report 2
    // is found there, so the count stays at 7; report 1 is gone and costs the eighth read.
    EXPECT_EQ(g_reads, 7);
    EXPECT_EQ(Eval(calc, QStringLiteral("cell(%1,A1)").arg(Q(files[0]))), QStringLiteral("1"));
    EXPECT_EQ(g_reads, 8);
    EXPECT_EQ(Eval(calc, QStringLiteral("bb()")), qrlPath);
    // However many reports passed through the cache, the default report kept its place.
    EXPECT_EQ(calc.m_defaultReport.m_path, qrlPath);
}

// Repeated references to one report may be answered by a short cut, and this test changes the
// default report under such a run. Remembering only the name would return old cells here.
TEST_F(CalculatorTest, ARunOfCellsOfOneReportFollowsTheDefaultReportAsItChanges)
{
    CCaculateChild calc;
    calc.m_defaultReport.Assign(qrlPath, 2, 3, QStringList(6, QStringLiteral("d")));
    // Runs of three cells change sides five times; the single read expected below shows that
    // neither the run nor the change causes another.
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(Eval(calc, QStringLiteral("cell(%1,B1)").arg(Q(YearReport("\\12")))), QStringLiteral("1.5"));
        }
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(Eval(calc, QStringLiteral("cell(bb(),C2)")), QStringLiteral("d"));
        }
    }
    EXPECT_EQ(g_reads, 1);
    // The default report refilled under the same name is what the next cell
    // of a run reads, and so is one under another name.
    calc.m_defaultReport.Assign(qrlPath, 2, 3, QStringList(6, QStringLiteral("e")));
    // Path and size are as before and only the cells differ, so a comparison by name would still
    // give "d". The second call covers the repeated case after the change.
    EXPECT_EQ(Eval(calc, QStringLiteral("cell(bb(),C2)")), QStringLiteral("e"));
    EXPECT_EQ(Eval(calc, QStringLiteral("cell(bb(),C2)")), QStringLiteral("e"));
    calc.m_defaultReport.Assign(YearReport("\\12\\1"), 1, 1, {QStringLiteral("本表")});
    // With 12\1 as the default report the short "3" means 12\3, and the repeat must resolve it the
    // same way.
    EXPECT_EQ(Eval(calc, QStringLiteral("cell(\"3\",A1)")), QStringLiteral("子"));
    EXPECT_EQ(Eval(calc, QStringLiteral("cell(\"3\",A1)")), QStringLiteral("子"));
    EXPECT_EQ(Eval(calc, QStringLiteral("cell(bb(),A1)")), QStringLiteral("本表"));
    EXPECT_EQ(Eval(calc, QStringLiteral("cell(bb(),A1)")), QStringLiteral("本表"));
    calc.m_defaultReport.Assign(qrlPath, 2, 3, QStringList(6, QStringLiteral("f")));
    // The same formula text gave 本表 a moment ago. bb() now names the report file again, so the
    // cell has to come from the new cells.
    EXPECT_EQ(Eval(calc, QStringLiteral("cell(bb(),A1)")), QStringLiteral("f"));
}

// Covers the type check of variables, references that lead back to themselves, and a variable that
// reads the default report of the calculator using it.
TEST_F(CalculatorTest, VariablesTypesAndCircularReferences)
{
    CCaculateChild calc;
    AddVariable(calc, "#n", "\"文本\"", 4);
    AddVariable(calc, "#any", "\"文本\"", 100);
    // Needs #b, which needs #a again. The calculator has to notice the ring and end with -215, as
    // it would otherwise go on calling child calculators until the stack runs out.
    AddVariable(calc, "#a", "#b+1", 4);
    AddVariable(calc, "#b", "#a+1", 4);
    // The heading and number in front are not part of the expression. The -215 shows that the
    // calculator passed over them and reached the reference to itself.
    AddVariable(calc, "#self", "{标题} 1: #self", 4);
    // Carries a trailing remark, which must be left out of the expression.
    AddVariable(calc, "#r", "cell(bb(),A1) // a comment", 5);
    EXPECT_EQ(Eval(calc, QStringLiteral("#n")), QStringLiteral("ERR-14"));
    EXPECT_EQ(Eval(calc, QStringLiteral("#any")), QStringLiteral("文本"));
    EXPECT_EQ(Eval(calc, QStringLiteral("#a")), QStringLiteral("ERR-215"));
    EXPECT_EQ(Eval(calc, QStringLiteral("#self")), QStringLiteral("ERR-215"));
    int code = 0;
    QString message;
    int position = 0;
    calc.GetErrorText(code, message, position);
    EXPECT_EQ(message, QStringLiteral("变量循环引用！"));
    // A variable sees the report being calculated.
    calc.m_defaultReport.Assign(qrlPath, 1, 1, {QStringLiteral("默认")});
    EXPECT_EQ(Eval(calc, QStringLiteral("#r")), QStringLiteral("默认"));
}

// Prepare fills the default report from "#d" before formulas are evaluated. It succeeds when there
// is no such variable.
TEST_F(CalculatorTest, TheDefaultReportComesFromTheVariable)
{
    {
        CCaculateChild calc;
        EXPECT_TRUE(calc.Prepare()); // no "#d": no default report
        EXPECT_FALSE(calc.m_defaultReport.m_inUse);
    }
    {
        CCaculateChild calc;
        AddVariable(calc, "#d", "", 5);
        // Position 0 is the variable just added, the only one in the set.
        calc.m_varSet.SetExpression(0, Q(qrlPath));
        EXPECT_TRUE(calc.Prepare());
        EXPECT_EQ(calc.m_defaultReport.m_path, qrlPath);
        EXPECT_EQ(Eval(calc, QStringLiteral("rownum()")), QStringLiteral("2"));
    }
    struct Case {
        const char* expression;
        int code;
    } cases[] = {{"\"/nowhere/无.QRL\"", -211}, {"\"12/99\"", -211}, {"nosuch()", -212}};
    // An expression that gives a text naming no report ends with -211, and one that cannot be
    // evaluated ends with -212.
    for (const Case& c : cases) {
        CCaculateChild calc;
        AddVariable(calc, "#d", c.expression, 5);
        EXPECT_FALSE(calc.Prepare());
        EXPECT_EQ(calc.GetErrorCode(), c.code) << c.expression;
    }
    // A report assigned by its user is kept.
    CCaculateChild calc;
    AddVariable(calc, "#d", "nosuch()", 5);
    calc.m_defaultReport.Assign(qrlPath, 1, 1, {QString()});
    // The expression of "#d" would fail with -212, so success means that Prepare did not evaluate
    // it once a report was in place.
    EXPECT_TRUE(calc.Prepare());
}

// Item 0 is the unit, 1 and 2 are further fields of SYSTAB, and 3 is the operator of the session.
// The item number is cut to a whole number, so 2.9 reads item 2. For another file item 3 is blank,
// since the session's operator is not its operator.
TEST_F(CalculatorTest, CompanyItemsOfTheDataFiles)
{
    CDaoDatabase other;
    const QString otherPath = root + QStringLiteral("/2025.qkd");
    MakeYearFile(other, otherPath, QStringLiteral("上年单位"));
    other.Close();
    CDaoDatabase empty;
    const QString emptyPath = root + QStringLiteral("/sub/2024.qkd");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/sub")));
    MakeYearFile(empty, emptyPath, QString());
    empty.Close();
    app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("张三"));

    CCaculateChild calc;
    AddDataFileVariable(calc);
    struct Case {
        QString formula;
        QString result;
    } cases[] = {
        {QStringLiteral("co()"), QStringLiteral("本单位")},
        {QStringLiteral("co(1)"), QStringLiteral("001")},
        {QStringLiteral("co(2.9)"), QStringLiteral("T1值")},
        {QStringLiteral("co(3)"), QStringLiteral("张三")},
        {QStringLiteral("co(0,%1)").arg(Q(otherPath)), QStringLiteral("上年单位")},
        {QStringLiteral("co(3,%1)").arg(Q(emptyPath)), QString()},
        {QStringLiteral("co(0,%1)").arg(Q(emptyPath)), QString()},
        {QStringLiteral("co(1,2,3)"), QStringLiteral("ERR-12")},
    };
    // Taken before the formulas run; the comparison afterwards shows that reading another year's
    // file leaves its bytes alone.
    const QByteArray before = lxtest::FileDigest(otherPath);
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(calc, c.formula), c.result) << c.formula.toStdString();
    }
    EXPECT_EQ(lxtest::FileDigest(otherPath), before);
    // The same other file twice keeps its connection.
    ASSERT_EQ(Eval(calc, QStringLiteral("co(0,%1)").arg(Q(otherPath))), QStringLiteral("上年单位"));
    // Comparing the pointers shows that the second formula reused the open connection. CanUpdate
    // then shows that the connection is read-only.
    CDaoDatabase* selected = calc.GetDataFileDatabase();
    ASSERT_EQ(Eval(calc, QStringLiteral("co(0,%1)").arg(Q(otherPath))), QStringLiteral("上年单位"));
    EXPECT_EQ(calc.GetDataFileDatabase(), selected);
    EXPECT_FALSE(selected->CanUpdate());
}

// Six paths, each breaking the rule in a different way: another folder, another file type, another
// password, a link, a missing file, and a path that starts in the data root and leaves it by "..".
// The formula reports the same error for each.
TEST_F(CalculatorTest, DataFilesOutsideTheRuleAreRefused)
{
    const QString outside = lxtest::MakeTempDir(QStringLiteral("outside")) + QStringLiteral("/2025.qkd");
    CDaoDatabase db;
    MakeYearFile(db, outside, QStringLiteral("外单位"));
    db.Close();
    const QString wrongType = root + QStringLiteral("/2025.db");
    MakeYearFile(db, wrongType, QStringLiteral("外单位"));
    db.Close();
    const QString otherKey = root + QStringLiteral("/2023.qkd");
    MakeYearFile(db, otherKey, QStringLiteral("外单位"));
    db.Close();
    // Opened exclusively, as changing the password of a database needs sole use of the file.
    ASSERT_NO_THROW(db.Open(otherKey, true, false, QStringLiteral(";pwd=") + StandardPasswordText()));
    ASSERT_TRUE(ChangeDatabasePassword(&db, StandardPasswordText(), QStringLiteral("其他口令")));
    db.Close();
    const QString link = root + QStringLiteral("/link.qkd");
    // The link itself lies in the data root and has the right ending, but its target lies
    // elsewhere. The refusal shows that the target decides.
    ASSERT_TRUE(QFile::link(outside, link));

    CCaculateChild calc;
    AddDataFileVariable(calc);
    const QString paths[] = {outside, wrongType, otherKey, link, root + QStringLiteral("/missing.qkd"),
                             root + QStringLiteral("/../") + QFileInfo(outside).dir().dirName() + QStringLiteral("/2025.qkd")};
    for (const QString& path : paths) {
        const QByteArray before = lxtest::FileDigest(path);
        EXPECT_EQ(Eval(calc, QStringLiteral("co(0,%1)").arg(Q(path))), QStringLiteral("ERR-206")) << path.toStdString();
        int code = 0;
        QString message;
        int position = 0;
        calc.GetErrorText(code, message, position);
        EXPECT_EQ(message, QStringLiteral("打开数据库失败！"));
        // A refusal may not alter the file either.
        EXPECT_EQ(lxtest::FileDigest(path), before);
    }
}

TEST_F(CalculatorTest, LastYearsFileIsReachedByWalkingUpFromThisYearsFile)
{
    CDaoDatabase last;
    MakeYearFile(last, root + QStringLiteral("/2025.qkd"), QStringLiteral("上年单位"));
    // Last year's report 12 gets a sub-table 3 whose B1 is 9.5; this year's has 2.25 there, so the
    // result tells which file was read.
    CLxbbDataDatabase::SaveAllToDatabase(reporttest::MakeGrid(2, 2), 12, QString(), false, &last);
    CLxbbData sub = reporttest::MakeGrid(2, 2, {QStringLiteral("上年"), QStringLiteral("9.5")});
    CLxbbDataDatabase::WriteSubTable(sub, 12, QStringLiteral("3"), true, &last);
    CLxbbDataDatabase::WriteTableName(sub, 12, QStringLiteral("3"), &last);
    last.Close();
    const QString outside = lxtest::MakeTempDir(QStringLiteral("outside"));
    CDaoDatabase other;
    MakeYearFile(other, outside + QStringLiteral("/2025.qkd"), QStringLiteral("外单位"));
    other.Close();

    CCaculateChild calc;
    AddDataFileVariable(calc);
    // The report module's variables for last year's file and report.
    AddVariable(calc, "#n", "val(left(right(zw(),8),4))", 4);
    // Adds "\..\" and 2025.qkd to this year's path. The step up starts from the file name, so a
    // single ".." stays in the same folder and reaches last year's file beside it.
    AddVariable(calc, "#z1", "zw()+\"\\..\\\"+str(#n-1)+right(zw(),4)", 5);
    // One more step up than #z1, which goes above the data root and then down into the other
    // folder.
    AddVariable(calc, "#z9", ("zw()+\"\\..\\..\\" + QFileInfo(outside).fileName().toStdString() + "\\2025.qkd\"").c_str(),
                5);
    const struct {
        const char* formula;
        const char* result;
    } cases[] = {
        {"#z1", "\\..\\2025.qkd"},
        {"co(0,#z1)", "上年单位"},
        {"sql(\"Select rtrim(NA) From SYSTAB\",2,#z1)", "上年单位"},
        {"cell(#z1+\"\\12\\3\",B1)", "9.5"},
        {"co(0,#z1+\"\\..\\2026.qkd\")", "本单位"},
        // A walk that leaves the data root ends there.
        {"co(0,#z9)", "ERR-206"},
        {"cell(#z9+\"\\12\\3\",B1)", "ERR-202"},
    };
    for (const auto& c : cases) {
        QString want = QString::fromUtf8(c.result);
        // A result starting with a backslash is short for this year's path with that ending. The
        // folder differs from run to run and cannot stand in the table.
        if (want.startsWith(QLatin1Char('\\'))) {
            want.prepend(yearPath);
        }
        EXPECT_EQ(Eval(calc, QString::fromUtf8(c.formula)), want) << c.formula;
    }
}

// Without "#z" a function that falls back on it fails with -6. A file named in the formula does
// not need the variable, but has to pass the same rule for data files.
TEST_F(CalculatorTest, NoDatabaseNoFetch)
{
    CCaculateChild calc; // no "#z"
    EXPECT_EQ(Eval(calc, QStringLiteral("co()")), QStringLiteral("ERR-6"));
    EXPECT_EQ(Eval(calc, QStringLiteral("sql(\"Select Count(*) From P0\",0,\"/elsewhere/x.qkd\")")),
              QStringLiteral("ERR-206"));
    // The refused file was not kept as the selected one, so later fetches cannot land on it.
    EXPECT_EQ(calc.GetDataFileDatabase(), nullptr);
    // The session's own file needs no "#z".
    EXPECT_EQ(Eval(calc, QStringLiteral("sql(\"Select Count(*) From P0\",0,zw())")), QStringLiteral("5"));
}

// The amounts come from the five journal rows: 1014.3 / 3 is 338.1, 1021.3 / 7 is 145.9, and
// 1021.3 * 1000 is written without an exponent. A count of zero is given as a blank, like other
// zero figures.
TEST_F(CalculatorTest, QueriesReadOneValue)
{
    CCaculateChild calc;
    AddDataFileVariable(calc);
    struct Case {
        const char* formula;
        const char* result;
    } cases[] = {
        {"sql(\"Select Count(*) From P0 Where KNO='101'\")", "3"},
        {"sql(\"Select Count(*) From P0 Where KNO='999'\")", ""},
        {"sql(\"Select Sum(MY)/3 From P0 Where KNO Like '101*'\",1)", "338.1"},
        {"sql(\"Select Sum(MY)/7 From P0\",\"1\")", "145.9"},
        {"sql(\"Select 1/3 From SYSTAB\",1)", "0.333333"},
        {"sql(\"Select Sum(MY)*1000 From P0\",1)", "1021300"},
        {"sql(\"Select rtrim(NA) From SYSTAB\",2)", "本单位"},
        {"sql(\"Select NA From SYSTAB\",2)", "ERR-214"}, // the value must be a computed column
        {"sql(\"Select Count(*) From P0;\")", "5"},
        {"sql(\"\")", "ERR0"},
        {"sql()", "ERR-11"},
        {"sql(\"Select NoSuch From P0\")", "ERR-214"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(calc, QString::fromUtf8(c.formula)), QString::fromUtf8(c.result)) << c.formula;
    }
}

// Several of these begin with Select and still write or reach another file, so looking at the
// first word is not enough. They end with -213, unlike the -214 of a query that is accepted and
// then fails in the engine.
TEST_F(CalculatorTest, QueriesThatWouldWriteAreRefusedAndNothingChanges)
{
    CDaoDatabase other;
    const QString otherPath = root + QStringLiteral("/2025.qkd");
    MakeYearFile(other, otherPath, QStringLiteral("上年单位"));
    other.Close();
    const QString queries[] = {
        QStringLiteral("Delete From P0"),
        QStringLiteral("Select 1 From P0; Delete From P0"),
        QStringLiteral("Update SYSTAB Set PY=0"),
        QStringLiteral("Select Count(*) From P0 IN '%1'").arg(otherPath),
        QStringLiteral("Select * Into P9 From P0"),
        QStringLiteral("Drop Table P0"),
        QStringLiteral("Insert Into P0(KNO) Values ('1')"),
    };
    // Closed before the digest is taken and again before the comparison, so that both are taken
    // with no connection open on the session's file.
    year.Close();
    const QByteArray yearBefore = lxtest::FileDigest(yearPath);
    const QByteArray otherBefore = lxtest::FileDigest(otherPath);
    ASSERT_TRUE(OpenDatabase(&year, yearPath));
    CCaculateChild calc;
    AddDataFileVariable(calc);
    for (const QString& query : queries) {
        QString formula = QStringLiteral("sql(\"%1\")").arg(query);
        EXPECT_EQ(Eval(calc, formula), QStringLiteral("ERR-213")) << query.toStdString();
        // The same query aimed at a file that can be opened must be refused for what it is, not
        // for where it goes.
        formula = QStringLiteral("sql(\"%1\",0,%2)").arg(query, Q(otherPath));
        EXPECT_EQ(Eval(calc, formula), QStringLiteral("ERR-213")) << query.toStdString();
    }
    EXPECT_EQ(Eval(calc, QStringLiteral("sql(\"Select Count(*) From P0\")")), QStringLiteral("5"));
    year.Close();
    EXPECT_EQ(lxtest::FileDigest(yearPath), yearBefore);
    EXPECT_EQ(lxtest::FileDigest(otherPath), otherBefore);
}

TEST_F(CalculatorTest, ATextThatKeepsDoublingEndsAtTheLimit)
{
    CCaculateChild calc;
    // #t1 holds 1 KiB; #t(n+1) doubles #t(n), so #t13 would hold 8 MiB.
    AddVariable(calc, "#t1", ("\"" + std::string(1024, 'x') + "\"").c_str(), 5);
    for (int n = 2; n <= 40; ++n) {
        // arg puts the number in at both %1 marks, so #t2 becomes "#t1+#t1". Expressions are only
        // stored here; nothing grows until a formula asks for one.
        calc.m_varSet.Add(VarItem(QStringLiteral("#t%1").arg(n), QStringLiteral("#t%1+#t%1").arg(n - 1), 5, QString()));
    }
    // #t12 has doubled 1024 eleven times, which is 2097152 characters, and #t13 holds 4194304.
    // #t14 would need 8388608 and is refused, so the limit lies between these two.
    EXPECT_EQ(Eval(calc, QStringLiteral("len(#t12)")), QStringLiteral("2097152"));
    EXPECT_EQ(Eval(calc, QStringLiteral("len(#t13)")), QStringLiteral("4194304"));
    EXPECT_EQ(Eval(calc, QStringLiteral("len(#t14)")), QStringLiteral("ERR-18"));
    // The error from the inner variables has to end the outer ones too; going on after it would
    // mean an unmanageable number of further evaluations.
    EXPECT_EQ(Eval(calc, QStringLiteral("len(#t40)")), QStringLiteral("ERR-18"));
    int code = 0;
    QString message;
    int position = 0;
    calc.GetErrorText(code, message, position);
    EXPECT_TRUE(message.endsWith(QStringLiteral("文本太长！"))) << message.toStdString();
}

TEST_F(CalculatorTest, AStopCheckEndsALongEvaluationAndALongQuery)
{
    CCaculateChild calc;
    AddDataFileVariable(calc);
    // #a40 would add 2^40 ones.
    AddVariable(calc, "#a1", "1", 4);
    for (int n = 2; n <= 40; ++n) {
        calc.m_varSet.Add(VarItem(QStringLiteral("#a%1").arg(n), QStringLiteral("#a%1+#a%1").arg(n - 1), 4, QString()));
    }
    int asked = 0;
    // Says stop at the 1001st question. The exact count checked below shows two things: the
    // calculator asks while it works through nested variables, and it does not ask again once told
    // to stop.
    calc.SetStopCheck([&asked] { return ++asked > 1000; });
    EXPECT_EQ(Eval(calc, QStringLiteral("#a40")), QStringLiteral("ERR-19"));
    EXPECT_EQ(asked, 1001);
    int code = 0;
    QString message;
    int position = 0;
    calc.GetErrorText(code, message, position);
    EXPECT_TRUE(message.endsWith(QStringLiteral("计算被中止！"))) << message.toStdString();

    // A cross join of 5^14 rows: stopped inside the engine.
    QString join = QStringLiteral("Select Count(*) From P0 a0");
    // P0 appears fourteen times, and five rows each make 5^14, about 6.1 billion combinations for
    // a single Count.
    for (int i = 1; i < 14; ++i) {
        join += QStringLiteral(",P0 a%1").arg(i);
    }
    // The stop check holds the counter by reference, so without this it would say stop at the
    // first question and prove nothing about a running query.
    asked = 0;
    calc.SetStopCheck([&asked] { return ++asked > 1000; });
    EXPECT_EQ(Eval(calc, QStringLiteral("sql(\"%1\")").arg(join)), QStringLiteral("ERR-19"));
    // Without a stop, its budget ends it.
    calc.SetStopCheck({});
    // Ending on the budget counts as a failed query with -214, while a requested stop gives -19,
    // so the two can be told apart.
    EXPECT_EQ(Eval(calc, QStringLiteral("sql(\"%1\")").arg(join)), QStringLiteral("ERR-214"));
    // Joins as such are allowed: 5 times 5 rows stay far below the budget.
    EXPECT_EQ(Eval(calc, QStringLiteral("sql(\"Select Count(*) From P0 a,P0 b\")")), QStringLiteral("25"));
}

// Formula queries may not read the OPR table at all. Its name column is refused like the password
// column, and neither an alias, small letters nor use within a condition or an inner query gets
// round it.
TEST_F(CalculatorTest, QueriesDoNotReadTheOperatorsPasswords)
{
    year.Execute(QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('102','张三','hash-of-secret')"));
    CCaculateChild calc;
    AddDataFileVariable(calc);
    const struct {
        const char* formula;
        const char* result;
    } cases[] = {
        {"sql(\"Select rtrim(PSD) From OPR Where OPNO='102'\",2)", "ERR-214"},
        {"sql(\"Select Max(PSD) From OPR\",2)", "ERR-214"},
        {"sql(\"Select rtrim(NA) From OPR Where OPNO='102'\",2)", "ERR-214"},
        {"sql(\"Select rtrim(s.NA) From SYSTAB s,opr o Where o.PSD Like 'hash*'\",2)", "ERR-214"},
        {"sql(\"Select Count(*) From SYSTAB Where Exists (Select 1 From Opr Where psd='hash-of-secret')\")", "ERR-214"},
        // Other tables stay readable, also after a refusal.
        {"sql(\"Select rtrim(NA) From SYSTAB\",2)", "本单位"},
    };
    // The last case runs on the same calculator after five refusals, so a refusal must not leave
    // the connection closed to other tables.
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(calc, QString::fromUtf8(c.formula)), QString::fromUtf8(c.result)) << c.formula;
    }
    // The session itself still reads its operators.
    EXPECT_EQ(SelectText(&year, QStringLiteral("Select rtrim(PSD) From OPR Where OPNO='102'")),
              QStringLiteral("hash-of-secret"));
}

// Passes periods and account masks to the module's "fa" as plain values, as variables and as
// lists, and checks which journal rows the conditions pick.
TEST_F(CalculatorTest, ModuleFetchesBuildTheirConditionsFromFormulaArguments)
{
    CCaculateChild calc;
    AddDataFileVariable(calc);
    AddVariable(calc, "#y", "\"1:3\"", 5);
    AddVariable(calc, "#k", "\"#q\"", 5);
    // This text carries a single quote. If it ended the SQL literal, the rest would match other
    // accounts and the sum would be a number; a blank result means that it stayed plain text.
    AddVariable(calc, "#q", "\"101' Or KNO<>'\"", 5);
    struct Case {
        const char* formula;
        const char* result;
    } cases[] = {
        {"fa(\"1:3\",101)", "10.3"},   // opening row and account 102 left out
        {"fa(#y,101;102)", "17.3"},
        {"fa(4,101)", "4"},
        {"fa(\"1:2\",\"101-01\")", "0.2"},
        {"fa(5,101)", ""},
        {"fa(#y,#k)", ""},               // the quote stays inside the literal
        {"fa(\"1:3\",\"1??\")", "17.3"},
        {"fa(\":3\",101)", "ERR-207"},
        {"fa(nosuch(),101)", "ERR-7"},
    };
    // Account 101 takes in 101-01, so periods 1 to 3 give 10.10 + 0.20 = 10.3, and adding 102
    // brings 7 more. A period without a start fails with -207, but a failing function inside the
    // argument keeps its own -7.
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(calc, QString::fromUtf8(c.formula)), QString::fromUtf8(c.result)) << c.formula;
    }
    // Without "#z" the fetch has no database and says so.
    CCaculateChild bare;
    EXPECT_EQ(Eval(bare, QStringLiteral("fa(1,101)")), QStringLiteral("ERR-6"));
}

TEST(OpenedReportCacheTest, AddScaledAddsNumbersWhereBothGridsHaveNumberCells)
{
    // Two rows by three columns, while the source has three rows by two. Only the two columns and
    // two rows they share can take part.
    OpenedReportCache target;
    target.Assign(QStringLiteral("/t.QRD"), 2, 3,
                  {QStringLiteral("1.10"), QStringLiteral("标题"), QStringLiteral("5"),
                   QString(), QStringLiteral("2"), QStringLiteral("9")});
    OpenedReportCache source;
    source.Assign(QStringLiteral("/s.QRD"), 3, 2,
                  {QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("250.5"), QStringLiteral("x"),
                   QStringLiteral("7"), QStringLiteral("7")});
    // The third column's format starts negative: no number cell.
    target.AddScaled(source, {2, 2, -1, 2, 2, -1}, 2, 2);
    // With a scale of 2 the source is divided by 100. A1 is 1.10 + 1 = 2.1, and A2 starts blank
    // and takes 2.505, rounded to 2.51. B1 keeps its text, B2 keeps 2 because the source has "x",
    // and the third column is untouched.
    EXPECT_EQ(target.m_cells, QStringList({QStringLiteral("2.1"), QStringLiteral("标题"), QStringLiteral("5"),
                                           QStringLiteral("2.51"), QStringLiteral("2"), QStringLiteral("9")}));
    // Sums exact to the cent, zero written blank.
    OpenedReportCache cents;
    cents.Assign(QStringLiteral("/c.QRD"), 1, 2, {QStringLiteral("0.1"), QStringLiteral("-0.3")});
    OpenedReportCache add;
    add.Assign(QStringLiteral("/a.QRD"), 1, 2, {QStringLiteral("0.2"), QStringLiteral("0.3")});
    // Scale 0 adds the amounts as they are. As binary fractions 0.1 + 0.2 is slightly more than
    // 0.3, so the result must be rounded before it is written.
    cents.AddScaled(add, {2, 2}, 0, 2);
    EXPECT_EQ(cents.m_cells, QStringList({QStringLiteral("0.3"), QString()}));
}

// A missing file and a wrong file type are both refused, and a refused load must leave the record
// with the report it had.
TEST(OpenedReportCacheTest, LoadRefusesWhatIsNoReport)
{
    OpenedReportCache record;
    record.Assign(QStringLiteral("/keep.QRL"), 1, 1, {QStringLiteral("k")});
    EXPECT_FALSE(record.Load(QStringLiteral("/nowhere/a.QRL")));
    EXPECT_FALSE(record.Load(QStringLiteral("/nowhere/a.txt")));
    EXPECT_EQ(record.m_path, QStringLiteral("/keep.QRL"));
    // Reset is what empties a record: it is no longer in use and has no rows.
    record.Reset();
    EXPECT_FALSE(record.m_inUse);
    EXPECT_EQ(record.m_rows, 0);
}

} // namespace
