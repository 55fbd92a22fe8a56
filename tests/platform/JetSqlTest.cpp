// The engine's SQL against the journal fixture: each statement with the rows
// the engine gave for it.
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRecordset.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/CDaoTableDef.h"
#include "platform/jet/CDaoWholeUnit.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/SqlQuote.h"
#include "tests/common/FixedClock.h"
#include "tests/common/JetFixture.h"
#include "tests/common/TestEnv.h"

#include <sqlcipher/sqlite3.h>

#include <QDate>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using lxtest::ReadLines;

namespace {

// Runs Jet statements against a freshly filled journal database and compares the rows, error codes
// and definitions that come back. The fixture creates the file for each test; ExpectRows compares
// tables of statements with their rows, and ErrorOf turns a refusal into its code. Rows are
// compared as text, with fields joined by '|' and NULL spelled out. Other tests go below the SQL
// to transactions, triggers, kept statements and recordsets with bound fields. Many expected
// counts depend on the fixture's rows and on changes made earlier in the same test, so the order
// of steps matters.
struct QueryCase {
    const char* sql;
    QStringList rows;
};

// Each test gets its own instance, and with it a new folder and database, so inserts and dropped
// columns in one test never reach another.
class JetSql : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = lxtest::MakeTempDir(QStringLiteral("jetsql")) + QStringLiteral("/f1.qkd");
        db.Create(path);
        lxtest::FillJournalFixture(db);
    }
    void TearDown() override
    {
        // A test may end with transactions still open, as TransactionsNest does with five. The
        // default workspace outlives the test object, and one Rollback ends one level, so the loop
        // runs until none is left for the next test.
        while (CDaoWorkspace::Default().GetTransactionLevel() > 0) {
            CDaoWorkspace::Default().Rollback();
        }
    }

    // The exception is caught inside the loop, so a statement that throws is reported with its
    // translated SQL and the engine's text, and the cases after it still run.
    void ExpectRows(const QueryCase* cases, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            try {
                EXPECT_EQ(ReadLines(db, QString::fromUtf8(cases[i].sql)), cases[i].rows) << cases[i].sql;
            } catch (const CDaoException& e) {
                ADD_FAILURE() << cases[i].sql << " threw " << e.what() << " / " << e.EngineSql().toStdString() << " / "
                              << e.EngineText().toStdString();
            }
        }
    }

    // Returns the error code of a refused statement, or 0 when it went through, so a caller
    // expecting an error fails on the 0. With execute set the statement runs as an action with
    // dbFailOnError; otherwise it is read as a query, which is refused for other reasons.
    int ErrorOf(const QString& sql, bool execute)
    {
        try {
            if (execute) {
                db.Execute(sql, dbFailOnError);
            } else {
                ReadLines(db, sql);
            }
        } catch (const CDaoException& e) {
            // The exception has to carry the statement as the caller wrote it, not its
            // translation. This is checked for each refusal that passes through here.
            EXPECT_EQ(e.Statement(), sql);
            return e.ErrorCode();
        }
        return 0;
    }

    QString path;
    CDaoDatabase db;
};

TEST_F(JetSql, LikePatterns)
{
    // The codes in Subt are 101, 101-1, 101-2, 101-10, 1011, 102 and 2001. So '10?' finds the two
    // codes of three characters, '10[12]*' finds all but 2001, and '[!1]*' finds 2001 alone. A '['
    // that is never closed stands for itself, which makes the 'a[b' case true for all five banks.
    // The sorts through Val put 101-2 before 101-10, where text order has them the other way
    // round.
    const QueryCase cases[] = {
        {"Select Count(*) From Subt Where KNO='101' Or KNO Like '101-*'", {"4"}},
        {"Select Count(*) From Subt Where Rtrim(KNO) Like '10?'", {"2"}},
        {"Select Count(*) From Subt Where KNO Like '1#1'", {"1"}},
        {"Select Count(*) From Subt Where KNO Like '101'", {"1"}},
        // Plain patterns match as the text order compares, and Likes on one
        // column joined by Or match what each matches.
        {"Select Count(*) From YsBank Where Na Like 'gen '", {"1"}},
        {"Select KNO From Subt Where KNO Like '101' Or KNO Like '101-*' Order By KNO", {"101", "101-1", "101-10", "101-2"}},
        {"Select KNO From Subt Where KNO Like '102' Or KNO Like '101-1*' Or KNO Like '2001' Order By KNO",
         {"101-1", "101-10", "102", "2001"}},
        {"Select KNO From Subt Where (KNO Like '101-*' Or KNO Like '1011') And Not (KNO Like '101-1' Or KNO Like '101-2') "
         "Order By KNO",
         {"101-10", "1011"}},
        {"Select KNO From Subt Where KNO Like '101-1' Or NA Like '银*' Order By KNO", {"101-1", "102"}},
        {"Select Count(*) From Subt Where KNO Like '[!1]*'", {"1"}},
        {"Select Count(*) From Subt Where KNO Like '10[0-1]'", {"1"}},
        {"Select Count(*) From Subt Where KNO Like '10[12]*'", {"6"}},
        {"Select Count(*) From Subt Where NA Like '*金*'", {"1"}},
        {"Select Count(*) From Subt Where NA Like '?金'", {"1"}},
        {"Select Count(*) From CerCls Where 'B201' Like Trim(CNO)+'*'", {"1"}},
        {"Select Count(*) From YsBank Where Na Like 'GEN'", {"1"}},
        {"Select Count(*) From YsBank Where Na Like '[*]'", {"0"}},
        {"Select Count(*) From YsBank Where 'a*b' Like 'a[*]b' And 'a[b' Like 'a[b'", {"5"}},
        {"Select sSubNo From bbInfo7 Where nNo=1 And sSubNo Like '1\\*' And sSubNo Not Like '1\\*\\*' \t\t"
         "Order by val(Mid(sSubNo,3,15))",
         {"1\\2", "1\\10"}},
        {"Select sSubNo From bbInfo7 Where nNo=1 And sSubNo <>'' And sSubNo Not Like '*\\*' Order by val(sSubNo)",
         {"1"}},
        {"Select KNO From Subt Where KNO Like '101-*' And  CLAS=2 Order By Val(Rtrim(Mid(Mid(KNO,5),1,"
         "iif(Instr(1,Mid(KNO,5),'-',0)>0,Instr(1,Mid(KNO,5),'-',0),1000)-1)))",
         {"101-1", "101-2", "101-10"}},
    };
    ExpectRows(cases, std::size(cases));
}

TEST_F(JetSql, TextComparesWithoutCaseAndTrailingBlanks)
{
    // The value goes in with three trailing blanks. The cases below find its length to be 2, and
    // find it equal to both 'ab' and 'AB  '.
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(1,1,'x','ab   ')");
    // Plain '=' and strcomp without a mode ignore case and find three rows for 'ABC'; strcomp with
    // mode 0 minds case and finds one. Mode 0 still ignores trailing blanks, so an empty CER
    // equals four blanks: one row of P0 does and the other six do not. A comparison with NULL is
    // never true, so "Cer='' Or Cer=NULL" finds no more than its first half.
    const QueryCase cases[] = {
        {"Select Count(*) From SysCsTab Where CsVal='ABC'", {"3"}},
        {"Select Count(*) From SysCsTab Where Cs=50 And Trim(CsVal)='ABC'", {"2"}},
        {"Select Count(*) From SysCsTab Where strcomp(CsVal,'ABC',0)=0", {"1"}},
        {"Select Count(*) From SysCsTab Where strcomp(CsVal,'ABC')=0", {"3"}},
        {"Select Len(CsVal) From SysCsTab Where Cs=1", {"2"}},
        {"Select Count(*) From SysCsTab Where Cs=1 And CsVal='ab'", {"1"}},
        {"Select Count(*) From SysCsTab Where Cs=1 And CsVal='AB  '", {"1"}},
        {"Select Count(*) From P0 Where strcomp(CER,'    ',0)=0", {"1"}},
        {"Select Count(*) From P0 Where Cer=''", {"1"}},
        {"Select Count(*) From P0 Where Cer=NULL", {"0"}},
        {"Select Count(*) From P0 Where (Cer='' Or Cer=NULL)", {"1"}},
        {"Select Count(*) From P0 Where strcomp(CER,'    ',0)<>0", {"6"}},
        {"Select Rtrim(CsVal) From SysCsTab Where Cs=9007 And CsN=5 And CsNa='0' Order By CsVal",
         {"  0a", "  1b", "  2c"}},
        {"Select distinct Rtrim(CsVal) From SysCsTab Where Cs=50", {"abc"}},
        {"Select Count(*) From SysCsTab Where Cs=50 Group By CsVal", {"2"}},
        {"Select Max(Rtrim(CsVal)) From SysCsTab Where Cs=51", {"B"}},
        {"Select Count(*) From P0 Where Cer<>'' And Rtrim(TT)+Rtrim(Cer) Not In "
         "(Select Rtrim(CsVal)+Rtrim(CsNa) From SysCsTab Where Cs=2000)",
         {"2"}},
        {"Select Count(*) From SysCsTab Where Trim(CsVal) In ('ABC','X')", {"4"}},
        // Chinese texts sort in GBK order, which is pinyin order for common hanzi.
        {"Select Distinct Rtrim(Mry) From P0 Order By Rtrim(Mry)", {"借款", "期 初 余 额", "收款", "转账"}},
    };
    ExpectRows(cases, std::size(cases));
}

TEST_F(JetSql, FunctionsAnswerAsTheEngineDid)
{
    // Picks a single row, so that each expression answers with exactly one line. The first case
    // also reads CsN from it, which is 1.
    const QString row = QStringLiteral(" From SysCsTab Where Cs=9003 And CsN=1");
    struct Case {
        const char* expr;
        const char* value;
    };
    // Len counts GBK bytes, so '现金' is 4 long, while Left, Right, Mid and Instr count characters:
    // the '-' in '现金-1' is at 3. CLng rounds halves to the even neighbour (2.5 to 2, 3.5 to 4).
    // Int goes down and Fix goes toward zero, so -1.5 gives -2 and -1. Val skips blanks and stops
    // at the first character that does not fit. Str keeps a place for the sign, CStr does not.
    // True is -1, and a Null condition makes iif take its last argument.
    const Case cases[] = {
        {"iif(CsN=1,'one','other')", "one"},
        {"iif(Null,1,2)", "2"},
        {"strcomp('a','B',0)", "1"},
        {"strcomp('a','B',1)", "-1"},
        {"strcomp('ab  ','ab',0)", "0"},
        {"strcomp(Null,'a')", "NULL"},
        {"'[' + RTrim('  a  ') + ']'", "[  a]"},
        {"'[' + LTrim('  a  ') + ']'", "[a  ]"},
        {"'[' + Trim('  a  ') + ']'", "[a]"},
        {"Left('现金日记账',2)", "现金"},
        {"Right('现金日记账',3)", "日记账"},
        {"Right(100+2,2)", "02"},
        {"Left(12345,3)", "123"},
        {"Mid('abcdef',3)", "cdef"},
        {"Mid('abcdef',3,2)", "cd"},
        {"Mid('ab',5,2)", ""},
        {"Len('现金')", "4"},
        {"Len('ab  c')", "5"},
        {"Len(Null)", "NULL"},
        {"Instr(1,'ab-cd','-',0)", "3"},
        {"Instr('aBc','b')", "2"},
        {"Instr(1,'aBc','b',0)", "0"},
        {"Instr(3,'a-b-c','-')", "4"},
        {"Instr('现金-1','-')", "3"},
        {"Val('  12 34abc')", "1234"},
        {"Val('1,234')", "1"},
        {"Val('&H10')", "16"},
        {"Val('')", "0"},
        {"Val('-1.5e2x')", "-150"},
        {"Str(0.5)", " .5"},
        {"Str(-3)", "-3"},
        {"Str(12)", " 12"},
        {"CStr(0.5)", "0.5"},
        {"CDbl('1.5')", "1.5"},
        {"CLng(2.5)", "2"},
        {"CLng(3.5)", "4"},
        {"CInt('7')", "7"},
        {"Int(-1.5)", "-2"},
        {"Fix(-1.5)", "-1"},
        {"Int(7)", "7"},
        {"Nz(Null,5)", "5"},
        {"Nz('a',5)", "a"},
        {"IsNull(Null)", "-1"},
        {"IsNull(1)", "0"},
        {"UCase('ab现')", "AB现"},
        {"LCase('AB')", "ab"},
        {"Format(1234.5,'#,##0.00')", "1,234.50"},
        {"Format(-5,'0.0')", "-5.0"},
        {"Format(7,'000')", "007"},
        {"Format(0.256,'0.0%')", "25.6%"},
        {"Format(#2016-03-10#,'yyyymmdd')", "20160310"},
        {"Format('2016-03-10','yyyy年mm月dd日')", "2016年03月10日"},
        {"Format(12.5)", "12.5"},
        {"abs(-2)", "2"},
    };
    for (const Case& c : cases) {
        const QString sql = QStringLiteral("Select ") + QString::fromUtf8(c.expr) + row;
        try {
            // Comparing with a list of one text also fails when the statement gives no row or more
            // than one.
            EXPECT_EQ(ReadLines(db, sql), QStringList{QString::fromUtf8(c.value)}) << c.expr;
        } catch (const CDaoException& e) {
            ADD_FAILURE() << c.expr << " threw " << e.what() << " / " << e.EngineSql().toStdString();
        }
    }
    // Date() is today and Now() its time of day, as days.
    lxtest::FixedClock clock(QDateTime(QDate(2016, 12, 10), QTime(18, 0)));
    // Both functions are read in one statement while the clock is fixed at 18:00, so the
    // difference is the time of day alone.
    const QStringList today = ReadLines(db, QStringLiteral("Select Date(),Now()-Date()") + row);
    const double days = today.value(0).section(QLatin1Char('|'), 0, 0).toDouble();
    // Day 0 is 1899-12-30, the base of OLE dates, and a date reads as the number of days since
    // then.
    EXPECT_EQ(days, double(QDate(1899, 12, 30).daysTo(QDate(2016, 12, 10))));
    // 18 of 24 hours are 0.75 of a day.
    EXPECT_DOUBLE_EQ(today.value(0).section(QLatin1Char('|'), 1, 1).toDouble(), 0.75);
}

TEST_F(JetSql, OperatorsJoinAddDivideAndCompareAsValues)
{
    // '+' joins two texts, but adds as soon as one side is a number: '1'+'2' is 12 and 1+'2' is 3.
    // Null swallows a '+', while '&' takes it as an empty text. A power binds tighter than the
    // sign before it, so -2^2 is -4. A true comparison is -1 and sorts before 0, so "Order By
    // jb='2'" puts the rows with jb='2' first and jb<>'4' puts those with '4' last.
    const QueryCase cases[] = {
        {"Select '9'+KNO From Subt Where KNO='101'", {"9101"}},
        {"Select '1'+'2' From SysCsTab Where Cs=9003 And CsN=1", {"12"}},
        {"Select 1+'2' From SysCsTab Where Cs=9003 And CsN=1", {"3"}},
        {"Select 'a'+Null From SysCsTab Where Cs=9003 And CsN=1", {"NULL"}},
        {"Select 'a' & Null & 1 From SysCsTab Where Cs=9003 And CsN=1", {"a1"}},
        {"Select KNO & '-' & CLAS From Subt Where KNO='102'", {"102-1"}},
        {"Select 7/2, 7\\2, 7 Mod 2, 2^3, -2^2 From SysCsTab Where Cs=9003 And CsN=1", {"3.5|3|1|8|-4"}},
        {"Select CsN=1 From SysCsTab Where Cs=9003 Order By CsN", {"-1", "0"}},
        {"Select CsN=1 And Cs=9003, Not (CsN=1) From SysCsTab Where Cs=9003 And CsN=1", {"-1|0"}},
        {"Select KNO From YsBank Order By jb='2',jb='3',jb<>'4',DNO,jb desc,Na,BkNa,BkNo",
         {"0001", "0002", "0004", "0003", "0005"}},
        {"Select Count(*) From PM Where Left(KNO0,1)='2' And Len(KNO4)<=2", {"2"}},
        {"Select iif(Count(*)>0,max(len(CNO)),0) From CerCls", {"2"}},
        {"Select Count(*) From AUTCER Where F Between -1 And 2 And RN In (1,3) And N Is Not Null", {"2"}},
        {"Select Count(*) From AUTCER Where CsNo Is Null", {}},
    };
    // The last case names a column that does not exist: the engine asks for a parameter.
    ExpectRows(cases, std::size(cases) - 1);
    // The case's empty row list is not compared with anything; the statement is read as a query
    // and must end in this error.
    EXPECT_EQ(ErrorOf(QString::fromUtf8(cases[std::size(cases) - 1].sql), false), 3061);
}

TEST_F(JetSql, ComputedColumnsAndNulls)
{
    CDaoRecordset rs(&db);
    // Two of the four columns are plain and two are computed, to show which name each kind gets.
    rs.Open(dbOpenDynaset, "Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab Where Cs=9003 And CsN=1");
    ASSERT_EQ(rs.GetFieldCount(), 4);
    EXPECT_EQ(rs.GetFieldName(0).toLower(), "cs");
    EXPECT_EQ(rs.GetFieldName(1).toLower(), "csn");
    // A computed column without a name is called Expr and 1000 plus its position from 0. Named
    // columns count too, so the third column is Expr1002 although it is the first computed one.
    EXPECT_EQ(rs.GetFieldName(2), "Expr1002");
    EXPECT_EQ(rs.GetFieldName(3), "Expr1003");
    // Fields are found by name without regard to case, generated names included.
    EXPECT_EQ(rs.GetFieldValue("EXPR1003").toString(), "abc");
    rs.Close();
    // Here the computed column comes first and becomes Expr1000, and the alias N replaces what
    // would have been Expr1002.
    rs.Open(dbOpenDynaset, "Select 1, KNO, Count(*) As N From Subt Group By KNO");
    EXPECT_EQ(rs.GetFieldName(0), "Expr1000");
    EXPECT_EQ(rs.GetFieldName(2), "N");
    rs.Close();

    // Without Group By, a total over no rows gives one row: NULL for Max and Sum, which
    // iif(Count(*)>0,...) turns into 0. With Group By there is no row at all. "Cer<>NULL" is never
    // true, so both sums that depend on it are 0. The long Trim(Left(...)) cuts a code before its
    // second '-': '101-1-3' would keep 4+2-1=5 characters, '101-1', and a code without a second
    // '-' stays whole. A date with slashes reads month first, so #1/2/2016 12:00# is half a day
    // after #2016-01-02#.
    const QueryCase cases[] = {
        {"Select Max(CsN) From SysCsTab Where Cs=777", {"NULL"}},
        {"Select iif(Count(*)>0,Max(CsN),0) From SysCsTab Where Cs=777", {"0"}},
        {"Select Count(*) From SysCsTab Where Cs=777 Group By Cs", {}},
        {"Select iif(Count(*)>0,Sum(F*MY),0) From P0 Where KNO='999'", {"0"}},
        {"Select Sum(F*MY) From P0 Where KNO='999'", {"NULL"}},
        {"Select iif(Count(*)>0,Max(val(Mid(Trim(KNO),5))),0) From Subt Where KNO Like '101-*' And  CLAS=2", {"10"}},
        {"Select Max(RTrim(Mry)),Max(OPNO),Sum(MY*iif(f>0 And Cer<>'' And Cer<>NULL,1,0)),"
         "Sum(MY*iif(f<0 And Cer<>'' And Cer<>NULL,1,0)),\t\tSum(f*MY),Count(*) From P0 Where "
         "(KNO Like '101-1' Or KNO Like '101-1-*') And (TT<'04' Or Cer='' Or Cer=NULL) And Mk='4'",
         {"收款|102|0|0|1200|2"}},
        {"Select KNO,F*MY,F*NU From P0 Where  (KNO='101' Or KNO Like '101-*') And strcomp(CER,'    ',0)=0 Order By KNO",
         {"101-1|1000|0"}},
        {"Select Trim(Left(KNO,4+Iif(Instr(MId(KNO,5),'-')>0,Instr(MId(KNO,5),'-')-1,Len(MId(KNO,5))))),F,Sum(MY),"
         "Sum(NU) From P0,SysCsTab Where KNO Like '101-*' And TT=CsVal And CER=CsNa And Cs=2000 Group By "
         "Trim(Left(KNO,4+Iif(Instr(MId(KNO,5),'-')>0,Instr(MId(KNO,5),'-')-1,Len(MId(KNO,5))))),F Order By "
         "Val(Mid(Trim(Left(KNO,4+Iif(Instr(MId(KNO,5),'-')>0,Instr(MId(KNO,5),'-')-1,Len(MId(KNO,5))))),5)),-F",
         {"101-1|1|200|0", "101-10|1|30|0"}},
        {"SELECT TOP 2 KNO FROM Subt ORDER BY KNO DESC", {"2001", "102"}},
        {"Select DISTINCTROW S.KNO From Subt As S Inner Join P0 On S.KNO=P0.KNO Where P0.F<0 Order By S.KNO",
         {"102", "2001"}},
        {"Select KNO From Subt Where KNO In (Select KNO From P0 Where MK='0') Order By KNO", {"101-2", "2001"}},
        {"Select #2016-01-02#, #1/2/2016 12:00#, \"dq\" From SysCsTab Where Cs=9003 And CsN=1", {"42371|42371.5|dq"}},
    };
    ExpectRows(cases, std::size(cases));
}

TEST_F(JetSql, AssignmentsStoreAsColumnsDemand)
{
    // A long takes the half-to-even rounding of a real; / always divides as reals.
    db.Execute("Update AUTCER Set F=F/2 Where abs(F)=2");
    // The rows holding 2 and -2 become 1 and -1, beside the row that holds 1.
    EXPECT_EQ(ReadLines(db, "Select Sum(F) From AUTCER"), QStringList{"1"});
    db.Execute("Update AUTCER Set F=5/2 Where RN=3");
    // 5/2 is the real 2.5, and the even neighbour is 2.
    EXPECT_EQ(ReadLines(db, "Select F From AUTCER Where RN=3"), QStringList{"2"});

    // Widths count GBK bytes: four hanzi fill CHAR(8), five do not fit.
    EXPECT_EQ(ErrorOf("Insert Into OPR(OPNO,NA,PSD) Values('103','张三李四五','')", true), 3163);
    // Without dbFailOnError a row that does not fit is dropped without an exception. The caller
    // can tell by the 0 records affected.
    db.Execute("Insert Into OPR(OPNO,NA,PSD) Values('103','张三李四五','')", dbDenyWrite);
    EXPECT_EQ(db.GetRecordsAffected(), 0);
    db.Execute("Insert Into OPR(OPNO,NA,PSD) Values('104','张三李四','')");
    EXPECT_EQ(db.GetRecordsAffected(), 1);
    EXPECT_EQ(ReadLines(db, "Select Count(*) From OPR Where OPNO='103'"), QStringList{"0"});
    // The length again counts GBK bytes, two for each of the four hanzi.
    EXPECT_EQ(ReadLines(db, "Select Len(NA) From OPR Where OPNO='104'"), QStringList{"8"});

    // Texts lose their trailing blanks; numbers become texts in text columns and back.
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values('12',3.5,'  a  ',42)");
    // The text '12' is stored as the long 12, and 3.5 rounds to 4. '  a  ' keeps its leading
    // blanks and loses the trailing ones. 42 is stored as text, and adding 1 makes it a number
    // again, 43.
    EXPECT_EQ(ReadLines(db, "Select Cs,CsN,CsNa & '|',CsVal+1 From SysCsTab Where Cs=12"), QStringList{"12|4|  a||43"});
    // Four refusals follow: a text that is no number, a number beyond a 32-bit long, a column the
    // table does not have, and fewer values than columns.
    EXPECT_EQ(ErrorOf("Insert Into SysCsTab(Cs,CsN) Values('x',1)", true), 3464);
    EXPECT_EQ(ErrorOf("Insert Into SysCsTab(Cs,CsN) Values(3000000000,1)", true), 3349);
    EXPECT_EQ(ErrorOf("Insert Into SysCsTab(Cs,CsN,Nope) Values(1,1,1)", true), 3127);
    EXPECT_EQ(ErrorOf("Insert Into SysCsTab(Cs,CsN) Values(1)", true), 3346);

    // Insert ... Select: the items are stored as their target columns demand.
    db.Execute("CREATE TABLE PRG(KNO CHAR(16),Na CHAR(60),UN CHAR(10),Path CHAR(255))");
    db.Execute("CREATE TABLE CKDW(KNO CHAR(15),NA CHAR(60),Path CHAR(255))");
    db.Execute("Insert Into CKDW(KNO,NA,Path) Values('001','单位一','/x')");
    // The targets take the selected items by position. '9'+'001' gives the code 9001, and the
    // empty text for UN is stored as empty, not as NULL.
    db.Execute("Insert Into PRG(KNO,NA,UN,Path) \t\tSelect '9'+KNO,NA,'',Path From CKDW");
    EXPECT_EQ(ReadLines(db, "Select KNO,NA,UN,Path From PRG"), QStringList{"9001|单位一||/x"});
    // Copying a table into itself reads the rows it had before the statement, so one row becomes
    // two and the copy does not feed on its own output.
    db.Execute("Insert Into CKDW Select * From CKDW");
    EXPECT_EQ(ReadLines(db, "Select Count(*) From CKDW"), QStringList{"2"});
    // '001' and the 16 characters added to it make 19, more than the 15 of KNO. The count after it
    // shows that no part of the copy stayed.
    EXPECT_EQ(ErrorOf("Insert Into CKDW(KNO) Select KNO+'0123456789abcdef' From CKDW", true), 3163);
    EXPECT_EQ(ReadLines(db, "Select Count(*) From CKDW"), QStringList{"2"});

    // '!=' is taken as '<>'. Cs=9003 has two rows, and the one with CsN=1 is left alone.
    db.Execute("Update SysCsTab Set CsNa='z' Where Cs=9003 And CsN!=1");
    EXPECT_EQ(db.GetRecordsAffected(), 1);
}

TEST_F(JetSql, ChangesShapedLikeTheModulesStatements)
{
    // Opening rows carried over from the grouped sums of another table.
    db.Execute("Insert Into PM(KNO,KNO0,KNO4,JC) Values('101-1','','','0')");
    // The same row goes in twice on purpose: the group for 101-1 then counts 2, and 2*10.5 gives
    // the 21 expected below.
    db.Execute("Insert Into PM(KNO,KNO0,KNO4,JC) Values('101-1','','','0')");
    db.Execute("Insert Into P0(RN,F,MY,NU,T,TT,Cer,DZ,Mry,KNO,Mk,Opno,LY,bz) Select 0,1,Count(*)*10.5,0,'20170101',"
               "'01','','','上年结转',KNO,Max(KNO4),'','0','0' From PM Where JC='0' Group By KNO");
    // The empty last field is Mk, which was filled from Max(KNO4) over two empty texts.
    EXPECT_EQ(ReadLines(db, "Select T,Rtrim(Mry),MY,MK From P0 Where T='20170101'"), QStringList{"20170101|上年结转|21|"});
    // Codes rewritten in place.
    db.Execute("Update Subt Set KNO='9'+Mid(KNO,2,15) Where KNO Like '101-*'");
    // Mid(KNO,2,15) drops the first character, so '101-10' becomes '9' and '01-10'. The rows come
    // back in text order, 901-10 before 901-2.
    EXPECT_EQ(ReadLines(db, "Select KNO From Subt Where KNO Like '9*' Order By KNO"),
              (QStringList{"901-1", "901-10", "901-2"}));
    // '102' with 25 more characters is 28 wide, and KNO holds 25.
    EXPECT_EQ(ErrorOf("Update Subt Set KNO=KNO+'0123456789012345678901234' Where KNO='102'", true), 3163);
    // Deletes through a sub-select.
    db.Execute("Update Subt Set OP='a' Where KNO='2001'");
    // The sub-select finds the one code marked with OP='a' just before, so one journal row with a
    // non-empty Cer goes.
    db.Execute("Delete From P0 Where Cer<>'' And KNO In (Select KNO From Subt Where OP='a')");
    EXPECT_EQ(db.GetRecordsAffected(), 1);
    db.Execute("Delete * From AUTCER Where RN=1");
    db.Execute("Delete AUTCER.* From AUTCER Where RN=2");
    // "Delete *" and "Delete AUTCER.*" both remove whole rows, each of them the one row its
    // condition names.
    EXPECT_EQ(ReadLines(db, "Select RN From AUTCER"), QStringList{"3"});
    db.Execute("Update YsBank Set DNO=Na, Na=DNO Where KNO='0003'");
    // Both right sides are read from the old row, so the two columns change places. Assigning one
    // after the other would leave the same value in both.
    EXPECT_EQ(ReadLines(db, "Select DNO,Na From YsBank Where KNO='0003'"), QStringList{"gen|9x"});
}

TEST_F(JetSql, FailingStatementChangesNothing)
{
    // The third row of OPR would overflow: the rows before it are undone too.
    db.Execute("Insert Into OPR(OPNO,NA,PSD) Values('100','张','')");
    // Adds six bytes to names in a column of eight. '张' and '甲' have two bytes each and just fit;
    // '张三李' has six and would need twelve.
    const QString update = QStringLiteral("Update OPR Set NA=NA+'一二三'");
    EXPECT_EQ(ErrorOf(update, true), 3163);
    // The two names that would have fitted are unchanged as well.
    EXPECT_EQ(ReadLines(db, "Select Rtrim(NA) From OPR Order By OPNO"), (QStringList{"张", "甲", "张三李"}));
    db.BeginTrans();
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(60,1,'','kept')");
    // The same failure inside a transaction must take back its own changes without ending the
    // transaction, or the insert before it would be lost at CommitTrans.
    EXPECT_EQ(ErrorOf(update, true), 3163);
    db.CommitTrans();
    EXPECT_EQ(ReadLines(db, "Select Rtrim(NA) From OPR Order By OPNO"), (QStringList{"张", "甲", "张三李"}));
    // The row inserted before the failing update was committed.
    EXPECT_EQ(ReadLines(db, "Select Count(*) From SysCsTab Where Cs=60"), QStringList{"1"});
}

TEST_F(JetSql, AWholeUnitIsUndoneWithItsTransactionAndStatementsUndoThemselvesAfterIt)
{
    db.Execute("Insert Into OPR(OPNO,NA,PSD) Values('100','张','')");
    const QString update = QStringLiteral("Update OPR Set NA=NA+'一二三'");
    db.BeginTrans();
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(60,1,'','gone')");
    {
        // The guard lasts until the closing brace. The names are not read between the failure and
        // the Rollback, because inside a unit the undoing is left to the transaction.
        const CDaoWholeUnit whole(&db);
        EXPECT_EQ(ErrorOf(update, true), 3163);
    }
    // The Rollback has two things to take back: the row inserted before the unit began and
    // whatever the failing update had changed.
    db.Rollback();
    EXPECT_EQ(ReadLines(db, "Select Rtrim(NA) From OPR Order By OPNO"), (QStringList{"张", "甲", "张三李"}));
    EXPECT_EQ(ReadLines(db, "Select Count(*) From SysCsTab Where Cs=60"), QStringList{"0"});
    // Once the unit ends a failing statement undoes itself and the transaction goes on.
    db.BeginTrans();
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(60,1,'','kept')");
    // The statement is the same as in the unit, but the guard is gone, so this time the
    // transaction can be committed with the names untouched.
    EXPECT_EQ(ErrorOf(update, true), 3163);
    db.CommitTrans();
    EXPECT_EQ(ReadLines(db, "Select Rtrim(NA) From OPR Order By OPNO"), (QStringList{"张", "甲", "张三李"}));
    EXPECT_EQ(ReadLines(db, "Select Count(*) From SysCsTab Where Cs=60"), QStringList{"1"});
}

// An account's ledger over a journal of many months reads the account's
// rows through the account index, not every row of the months through the
// month index (counted in steps of the storage engine, not timed).
TEST_F(JetSql, AccountLikesReadTheAccountsRowsOnly)
{
    db.Execute("CREATE TABLE PJ(T CHAR(8),CER CHAR(4),RN LONG,KNO CHAR(25),F LONG,MY DOUBLE,MK CHAR(1),TT CHAR(2))");
    // PJ is the month index the ledger must not walk. The two indexes after it start with the
    // account and are the ones that can lead straight to its rows.
    db.Execute("CREATE INDEX PJ ON PJ(TT,CER)");
    db.Execute("CREATE INDEX PJ1 ON PJ(KNO,T)");
    db.Execute("CREATE INDEX PJ2 ON PJ(KNO,TT)");
    db.BeginTrans();
    for (int i = 0; i < 3000; ++i) {
        // The months run from 01 to 12 in turn, 250 rows each, so the range on TT in the ledger
        // query leaves out nothing and a walk by month would visit all 3000 rows.
        const QString tt = QString::number(i % 12 + 1).rightJustified(2, QLatin1Char('0'));
        // Rows 0, 300, ... 2700 belong to 550-07 and the row after each of them to 550-07-01, ten
        // each. The rest get '5' and a number from 0 to 96; one of those codes is '550', close to
        // the account but matched by neither pattern.
        const QString kno = i % 300 == 0 ? QStringLiteral("550-07") : i % 300 == 1 ? QStringLiteral("550-07-01")
                                                                                     : QStringLiteral("5%1").arg(i % 97);
        db.Execute("Insert Into PJ(T,CER,RN,KNO,F,MY,MK,TT) Values(?,?,1,?,1,1.5,'4',?)", dbFailOnError,
                   {QStringLiteral("2017") + tt + QStringLiteral("01"), QString::number(i).rightJustified(4, QLatin1Char('0')),
                    kno, tt});
    }
    db.CommitTrans();
    const QString detail = QStringLiteral("Select T,CER From PJ Where (KNO Like '550-07' Or KNO Like '550-07-*') And "
                                          "CER<>'' And TT>='01' And TT<='12' And MK='4' Order By T,CER,RN");
    // PrepareOwn fills in kind and params and hands over a statement that belongs to the caller.
    // The test needs the raw statement to read its counters, and has to finalize it itself.
    JetPlan::Kind kind;
    int params = 0;
    sqlite3_stmt* stmt = db.Connection()->PrepareOwn(detail, kind, params);
    int rows = 0;
    // The query is run to its end before the counter is read, since the steps add up while rows
    // are fetched.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
    }
    // The last argument 0 reads the counter without resetting it. It has to be read before
    // sqlite3_finalize, which destroys the statement.
    const int steps = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 0);
    sqlite3_finalize(stmt);
    EXPECT_EQ(rows, 20);
    // Visiting a row costs at least one step, so a walk over all 3000 rows could not stay under
    // this limit, while 20 rows leave plenty of room for changes of plan.
    EXPECT_LT(steps, 3000) << "the statement walked rows of other accounts";
    EXPECT_EQ(ReadLines(db, "Select Count(*) From PJ Where KNO Like '550-07' Or KNO Like '550-07-*'"), QStringList{"20"});
}

// Rows inserted one by one inside a transaction, as a voucher's lines or a
// report's cells are: a row that fails leaves nothing of itself, the rows
// before it stay, and the transaction goes on to its commit.
TEST_F(JetSql, FailingRowInsideATransactionLeavesTheRestOfTheWork)
{
    // NOT NULL and the unique index below give the table two ways to refuse a row besides the
    // width of NA.
    db.Execute("CREATE TABLE RowT(K LONG NOT NULL,NA CHAR(4))");
    db.Execute("CREATE UNIQUE INDEX RowT ON RowT(K)");
    db.Execute("CREATE TABLE CntT(ID COUNTER,NA CHAR(4))");
    db.BeginTrans();
    db.Execute("Insert Into RowT(K,NA) Values(?,?)", dbFailOnError, {1, QStringLiteral("a")});
    db.Execute("Insert Into CntT(NA) Values('x')");
    // The cases run in order after K=1 was stored, which is what makes the second one a duplicate.
    // The four hanzi of the first take eight bytes in a column of four.
    const struct {
        const char* sql;
        JetParams params;
        int error;
    } cases[] = {
        {"Insert Into RowT(K,NA) Values(?,?)", {2, QStringLiteral("五个字节")}, 3163}, // over its width
        {"Insert Into RowT(K,NA) Values(?,?)", {1, QStringLiteral("b")}, 3022},        // the unique index
        {"Insert Into RowT(K,NA) Values(Null,'c')", {}, 3314},                        // a required column
    };
    for (const auto& c : cases) {
        try {
            db.Execute(QString::fromUtf8(c.sql), dbFailOnError, c.params);
            ADD_FAILURE() << c.sql << " was taken";
        } catch (const CDaoException& e) {
            EXPECT_EQ(e.ErrorCode(), c.error) << c.sql;
        }
    }
    // A good row after the three refused ones shows that the transaction still accepts work.
    db.Execute("Insert Into RowT(K,NA) Values(?,?)", dbFailOnError, {5, QStringLiteral("f")});
    db.Execute("Insert Into CntT(NA) Values('y')");
    db.CommitTrans();
    EXPECT_EQ(ReadLines(db, "Select K,Rtrim(NA) From RowT Order By K"), (QStringList{"1|a", "5|f"}));
    // The counter goes on from 1 to 2 across the failures in between.
    EXPECT_EQ(ReadLines(db, "Select ID,Rtrim(NA) From CntT Order By ID"), (QStringList{"1|x", "2|y"}));
}

// A row inserted inside a transaction into a table with triggers: a trigger
// that breaks a constraint or whose function fails midway leaves nothing of
// the row and of the trigger's work, and the transaction goes on.
TEST_F(JetSql, FailingTriggerInsideATransactionLeavesNothingOfItsRow)
{
    // TrigT itself has no unique index, so a repeated K passes the table and is refused only by
    // what the trigger writes.
    db.Execute("CREATE TABLE TrigT(K LONG,NA CHAR(8))");
    db.Execute("CREATE TABLE TrigLog(K LONG)");
    db.Execute("CREATE TABLE TrigKey(K LONG)");
    db.Execute("CREATE UNIQUE INDEX TrigKey ON TrigKey(K)");
    db.Execute("CREATE TABLE TrigNarrow(NA CHAR(2))");
    // The log first, then a unique key, then a narrow copy through the layer's store.
    db.Connection()->ExecRaw("CREATE TRIGGER TrigT_log AFTER INSERT ON TrigT BEGIN "
                             "INSERT INTO TrigLog(K) VALUES(new.K); INSERT INTO TrigKey(K) VALUES(new.K); "
                             "INSERT INTO TrigNarrow(NA) VALUES(jet_store(new.NA,10,2)); END");
    db.BeginTrans();
    db.Execute("Insert Into TrigT(K,NA) Values(?,?)", dbFailOnError, {1, QStringLiteral("a")});
    // Both rows fail after part of the trigger has run. For K=1 the log row is already written
    // when the unique key refuses. For K=2 the log and the key are both written when 'abc' does
    // not fit the two bytes of TrigNarrow.
    const struct {
        JetParams params;
        int error;
    } cases[] = {
        {{1, QStringLiteral("b")}, 3022},   // the key the trigger writes is taken
        {{2, QStringLiteral("abc")}, 3163}, // the trigger's store overflows its column
    };
    for (const auto& c : cases) {
        try {
            db.Execute("Insert Into TrigT(K,NA) Values(?,?)", dbFailOnError, c.params);
            ADD_FAILURE() << c.params.value(1).toString().toStdString() << " was taken";
        } catch (const CDaoException& e) {
            EXPECT_EQ(e.ErrorCode(), c.error);
        }
    }
    db.Execute("Insert Into TrigT(K,NA) Values(?,?)", dbFailOnError, {3, QStringLiteral("c")});
    db.CommitTrans();
    // Four tables are checked because each could keep a trace of its own: the row itself, the log,
    // the key and the narrow copy. Each must show the first and the last insert alone.
    EXPECT_EQ(ReadLines(db, "Select K From TrigT Order By K"), (QStringList{"1", "3"}));
    EXPECT_EQ(ReadLines(db, "Select K From TrigLog Order By K"), (QStringList{"1", "3"}));
    EXPECT_EQ(ReadLines(db, "Select K From TrigKey Order By K"), (QStringList{"1", "3"}));
    EXPECT_EQ(ReadLines(db, "Select Rtrim(NA) From TrigNarrow Order By NA"), (QStringList{"a", "c"}));
}

// Walks step the connection's kept statements: two walks of one statement
// at once, a walk across a change of the definitions, and a walk that
// outlives its connection each read their own rows to the end.
TEST_F(JetSql, WalksOnKeptStatementsStayTheirOwn)
{
    const QString sql = QStringLiteral("Select Rtrim(NA) From OPR Order By OPNO");
    // Collects what is left of a walk from where the reader stands; a row already passed by
    // MoveNext is not in the list.
    const auto rest = [](CDaoRowReader& r) {
        QStringList names;
        while (r.MoveNext()) {
            names << QString::fromUtf8(r.GetUtf8(0));
        }
        return names;
    };
    {
        // The first walk stops on its first row and stays open while the steps below use the same
        // statement text.
        CDaoRowReader first(&db, sql);
        ASSERT_TRUE(first.MoveNext());
        EXPECT_EQ(QString::fromUtf8(first.GetUtf8(0)), QStringLiteral("甲"));
        // The second reader starts at the first row although the first one is midway, so the two
        // cannot be stepping one shared statement.
        CDaoRowReader second(&db, sql);
        EXPECT_EQ(rest(second), (QStringList{"甲", "张三李"}));
        // Changes the definitions while the first walk is still open. A new read must work after
        // it, and the open one must go on to its second row.
        db.Execute("CREATE TABLE WalkT(A LONG)");
        EXPECT_EQ(ReadLines(db, sql), (QStringList{"甲", "张三李"}));
        EXPECT_EQ(rest(first), QStringList{"张三李"});
    }
    // Running twice shows that a statement used again starts from its first row and does not go on
    // from the end of the last walk.
    for (int again = 0; again < 2; ++again) {
        CDaoRowReader r(&db, sql, {});
        EXPECT_EQ(rest(r), (QStringList{"甲", "张三李"}));
    }
    // Held by pointer so that the test can choose the order: the connection closes first, with the
    // walk on its first row, and the reader is destroyed after it.
    auto open = std::make_unique<CDaoRowReader>(&db, sql);
    ASSERT_TRUE(open->MoveNext());
    db.Close();
    open.reset();
    EXPECT_FALSE(db.IsOpen());
}

TEST(JetTriggerText, OnlyCallsOfFunctionsThatMayFailCount)
{
    // ifnull, max, min and count do not count as failing, while abs and sum do: in SQLite both
    // raise an error on integer overflow. A call is told by its form: "iif"( in double quotes and
    // sum ( with a blank are calls, while 'max(' and 'iif(1,2,3)' inside text literals are not. A
    // bracket after a table name, as in "S"(K,N), is no call either. Case h needs the whole text
    // searched, since the harmless substr comes before round.
    const struct {
        const char* sql;
        bool mayFail;
    } cases[] = {
        {"CREATE TRIGGER \"T~ID~counter\" AFTER INSERT ON \"T\" FOR EACH ROW WHEN NEW.\"ID\" IS NULL BEGIN "
         "UPDATE \"T\" SET \"ID\"=(SELECT ifnull(max(\"ID\"),0)+1 FROM \"T\") WHERE rowid=NEW.rowid; END",
         false},
        {"CREATE TRIGGER a AFTER INSERT ON P BEGIN INSERT INTO \"S\"(K,N) SELECT new.K,0 WHERE NOT EXISTS(SELECT 1 "
         "FROM S WHERE K IS (CASE WHEN new.K='' THEN '' ELSE '*' END)); UPDATE S SET N=N+ifnull(new.N,0),"
         "T=(SELECT CASE WHEN count(T)<count(*) THEN NULL ELSE min(T) END FROM S) WHERE K=new.K; END",
         false},
        {"CREATE TRIGGER b AFTER INSERT ON P BEGIN INSERT INTO S VALUES(jet_store(new.K,10,2)); END", true},
        {"CREATE TRIGGER c AFTER UPDATE ON P BEGIN UPDATE S SET N=abs(new.N); END", true},
        {"CREATE TRIGGER d AFTER DELETE ON P BEGIN UPDATE S SET N=\"iif\"(old.N>0,1,0); END", true},
        {"CREATE TRIGGER e AFTER DELETE ON P BEGIN UPDATE S SET NA='max(' || sum (old.N); END", true},
        {"CREATE TRIGGER f AFTER DELETE ON P BEGIN UPDATE S SET NA='iif(1,2,3)'; END", false},
        // A part of a text is a text or NULL, whatever the values.
        {"CREATE TRIGGER g AFTER INSERT ON P BEGIN UPDATE S SET N=N+1 WHERE K IS substr('*',1,new.C>''); END", false},
        {"CREATE TRIGGER h AFTER INSERT ON P BEGIN UPDATE S SET K=substr(new.K,1,2)||round(new.N); END", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TriggerMayFailPartway(QString::fromUtf8(c.sql)), c.mayFail) << c.sql;
    }
}

TEST_F(JetSql, TransactionsNest)
{
    // The levels are counted on the workspace, and the work of db takes part in them.
    CDaoWorkspace& ws = CDaoWorkspace::Default();
    ws.BeginTrans();
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(60,1,'','outer')");
    ws.BeginTrans();
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(61,1,'','inner')");
    // Takes back row 61 alone; row 60 belongs to the level outside, which stays open.
    ws.Rollback();
    ws.BeginTrans();
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(62,1,'','inner kept')");
    ws.CommitTrans();
    // Two levels were opened inside the outer one and both have ended, one by Rollback and one by
    // CommitTrans.
    EXPECT_EQ(ws.GetTransactionLevel(), 1);
    ws.CommitTrans();
    EXPECT_EQ(ReadLines(db, "Select Cs From SysCsTab Where Cs Between 60 And 62 Order By Cs"), (QStringList{"60", "62"}));
    try {
        // The last level is already committed, so there is nothing left to commit and the
        // workspace answers with error 3034.
        ws.CommitTrans();
        ADD_FAILURE() << "commit without a transaction";
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), 3034);
    }
    // An outer rollback takes the committed inner work with it.
    ws.BeginTrans();
    ws.BeginTrans();
    db.Execute("Delete From SysCsTab Where Cs Between 60 And 62");
    ws.CommitTrans();
    ws.Rollback();
    // The deletion was committed on the inner level only, so the outer Rollback brings back both
    // rows, 60 and 62.
    EXPECT_EQ(ReadLines(db, "Select Count(*) From SysCsTab Where Cs Between 60 And 62"), QStringList{"2"});
    for (int i = 0; i < 5; ++i) {
        ws.BeginTrans();
    }
    // Five levels are accepted and the sixth is refused. The five stay open here, and TearDown
    // rolls them back.
    EXPECT_THROW(ws.BeginTrans(), CDaoException);
}

// Dropping a column may fill other columns from the old row in the same
// copy of the table: an upgrade that moves a column's values elsewhere
// writes the table once.
TEST_F(JetSql, DroppedColumnFillsOthersInTheSameCopy)
{
    // The rows give each expression below a NULL to deal with: D is empty in the first row, B in
    // the second, A and C in the third. E is filled in none of them.
    for (const char* sql : {"CREATE TABLE PX(A CHAR(4),B CHAR(3),C LONG,D CHAR(5),E CHAR(3))", "CREATE INDEX PX ON PX(A)",
                            "CREATE UNIQUE INDEX PX1 ON PX(C)", "INSERT INTO PX(A,B,C,D) VALUES('9ab','x',1,Null)",
                            "INSERT INTO PX(A,B,C,D) VALUES('1cd',Null,2,'u')",
                            "INSERT INTO PX(A,B,C,D) VALUES(Null,'y',Null,'vwxy')"}) {
        db.Execute(sql);
    }
    // NULL is shown as '-' so that it can be told from an empty text, which matters for E. The row
    // with no C sorts first.
    const QString all = "Select iif(A Is Null,'-',A),iif(B Is Null,'-',B),iif(C Is Null,'-',C),iif(E Is Null,'-',E) "
                        "From PX Order By C";
    struct Failing {
        const char* sql;
        int error;
    };
    // Each refused statement leaves the table, its column D and its rows as they were.
    for (const Failing& f : std::initializer_list<Failing>{
             {"Alter Table PX Drop Column D Set B=D", 3163},                // 'vwxy' is wider than B
             {"Alter Table PX Drop Column D Set NoSuch=1", 3265},
             {"Alter Table PX Drop Column D Set D='1'", 3265},              // the column going away
             {"Alter Table PX Drop Column D Set C=1", 3022},                // duplicates in a unique index
             {"Alter Table PX Drop Column A Set B='1'", 3280}}) {           // a column an index uses
        EXPECT_EQ(ErrorOf(f.sql, true), f.error) << f.sql;
        // The query names D, so it also fails if the column went away in spite of the error; two
        // of the three rows have a value there.
        EXPECT_EQ(ReadLines(db, "Select Count(*) From PX Where D Is Not Null"), QStringList{"2"}) << f.sql;
    }

    // The row ('9ab','x',1,Null) gets '8' and 'ab' for A and keeps B, as its D is NULL.
    // ('1cd',Null,2,'u') keeps A and gets '9u' for B and an empty E. In the third row A is NULL,
    // so Like is not true and A stays NULL, while 'vwxy' makes B '9v'.
    db.Execute("Alter Table PX Drop Column D Set A=iif(A Like '9*','8'+Mid(A,2,3),A),"
               "B=iif(D Is Null,B,'9'+Left(D,1)),E=iif(D Is Null,Null,'')");
    CDaoTableDef def(&db);
    def.Open("PX");
    CDaoFieldInfo field;
    EXPECT_FALSE(def.GetFieldInfo("D", field));
    EXPECT_EQ(def.GetFieldCount(), 4);
    // Both indexes have to survive the copy of the table. The last two checks use them: A is found
    // by its new value, and C=2 is still refused as a duplicate.
    EXPECT_EQ(def.GetIndexCount(), 2);
    // Values made from the old row; NULLs stay NULL where nothing set them.
    EXPECT_EQ(ReadLines(db, all), (QStringList{"-|9v|-|", "8ab|x|1|-", "1cd|9u|2|"}));
    EXPECT_EQ(ReadLines(db, "Select C From PX Where A='8AB'"), QStringList{"1"});
    EXPECT_EQ(ErrorOf("Insert Into PX(A,C) Values('z',2)", true), 3022);
}

TEST_F(JetSql, DefinitionsKeepEngineNames)
{
    // The table, one of its columns and an index all share the name PWR, which is allowed. A
    // second index of that name on the table is not, nor is a table that differs only in case.
    db.Execute("CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))");
    db.Execute("CREATE INDEX PWR ON PWR(OPNO)");
    EXPECT_EQ(ErrorOf("CREATE INDEX PWR ON PWR(PWR)", true), 3375);
    EXPECT_EQ(ErrorOf("CREATE TABLE pwr(X LONG)", true), 3010);
    db.Execute("Drop Index PWR On PWR");
    EXPECT_EQ(ErrorOf("Drop Index PWR On PWR", true), 3371);
    EXPECT_EQ(ErrorOf("Drop Table NoSuch", true), 3376);

    db.Execute("Alter Table P0 Add OPNO2 Char(3)");
    // The rows already in the table get NULL in a new column, all seven of them.
    EXPECT_EQ(ReadLines(db, "Select Count(*) From P0 Where OPNO2 Is Null"), QStringList{"7"});
    EXPECT_EQ(ErrorOf("Alter Table P0 Add opno2 Long", true), 3380);
    db.Execute("Alter Table P0 Drop Column OPNO2");
    CDaoTableDef def(&db);
    // Table names are found without regard to case here too.
    def.Open("p0");
    CDaoFieldInfo field;
    EXPECT_FALSE(def.GetFieldInfo("OPNO2", field));
    // With OPNO2 gone the table is back to the 14 columns it had.
    EXPECT_EQ(def.GetFieldCount(), 14);
    ASSERT_EQ(def.GetIndexCount(), 2);
    CDaoIndexInfo index;
    // Nothing is compared here; reading both indexes just has to work after the column was
    // dropped.
    def.GetIndexInfo(0, index);
    def.GetIndexInfo(1, index);
    EXPECT_EQ(ReadLines(db, "Select Count(*) From P0 Where KNO Like '101*'"), QStringList{"4"});
    // A column an index uses cannot go; the table stays as it was.
    EXPECT_EQ(ErrorOf("Alter Table P0 Drop Column KNO", true), 3280);
    EXPECT_EQ(ErrorOf("Alter Table P0 Drop Column NoSuch", true), 3265);
    // Opened again so that the count comes from the table as it is after the refused drops.
    def.Open("P0");
    EXPECT_EQ(def.GetFieldCount(), 14);
    EXPECT_EQ(ReadLines(db, "Select Count(*) From P0"), QStringList{"7"});

    // Changing a column's type converts its values, or fails and keeps them.
    EXPECT_EQ(ErrorOf("Alter Table OPR Alter Column NA Char(3)", true), 3163);
    // The longs 2, -2 and 1 become texts that fit four characters. The refused change before it
    // failed because '张三李' needs six bytes.
    db.Execute("Alter Table AUTCER Alter Column F Char(4)");
    def.Open("AUTCER");
    def.GetFieldInfo("F", field);
    EXPECT_EQ(field.m_nType, dbText);
    EXPECT_EQ(ReadLines(db, "Select F From AUTCER Order By RN"), (QStringList{"2", "-2", "1"}));

    def.Open("SUBT");
    def.GetFieldInfo(0, field);
    EXPECT_EQ(field.m_strName, "KNO");
    EXPECT_EQ(field.m_nType, dbText);
    // The size of a text field is its declared width; for a long and a double it is the bytes they
    // take, 4 and 8.
    EXPECT_EQ(field.m_lSize, 25);
    def.GetFieldInfo(2, field);
    EXPECT_EQ(field.m_strName, "CLAS");
    EXPECT_EQ(field.m_nType, dbLong);
    EXPECT_EQ(field.m_lSize, 4);
    def.Open("P0");
    ASSERT_TRUE(def.GetFieldInfo("my", field));
    EXPECT_EQ(field.m_nType, dbDouble);
    EXPECT_EQ(field.m_lSize, 8);
    EXPECT_THROW(def.Open("NoSuch"), CDaoException);

    // Every Jet type keeps its field type; a counter numbers new rows.
    db.Execute("Create Table T2(A Text(10) Not Null, B Memo, C Short, D Byte, E Counter, F Single, G Currency, "
               "H DateTime, I YesNo, J Double, CONSTRAINT PK PRIMARY KEY (A))");
    def.Open("T2");
    // Listed in the order of the columns. The counter E reads as dbLong, and what sets it apart is
    // the dbAutoIncrField attribute checked after the loop.
    const short types[] = {dbText, dbMemo, dbInteger, dbByte, dbLong, dbSingle, dbCurrency, dbDate, dbBoolean, dbDouble};
    for (int i = 0; i < def.GetFieldCount(); ++i) {
        def.GetFieldInfo(i, field);
        EXPECT_EQ(field.m_nType, types[i]) << field.m_strName.toStdString();
    }
    def.GetFieldInfo("E", field);
    EXPECT_TRUE(field.m_lAttributes & dbAutoIncrField);
    db.Execute("Insert Into T2(A,G,H,I) Values('x',1.23456,#2016-01-02#,5)");
    db.Execute("Insert Into T2(A) Values('y')");
    // A currency keeps four decimals, so 1.23456 becomes 1.2346. A YesNo turns 5 into -1. Columns
    // the second insert does not name stay NULL, except the counter, which goes on to 2.
    EXPECT_EQ(ReadLines(db, "Select E,G,H,I From T2 Order By A"), (QStringList{"1|1.2346|42371|-1", "2|NULL|NULL|NULL"}));
    // The key compares without regard to case, so 'X' is a duplicate of 'x'.
    EXPECT_EQ(ErrorOf("Insert Into T2(A) Values('X')", true), 3022);
}

TEST_F(JetSql, RefusedStatements)
{
    struct Case {
        const char* sql;
        bool execute;
        int error;
    };
    // The execute flag is part of the case: a Select is refused when executed as an action. An
    // unknown column counts as a parameter without a value, 3061, while an unknown table or
    // function has a code of its own. Mid counts from 1, so a start of 0 is a bad argument. 'a'+1
    // tries to add, as one side is a number, and 'a' is none.
    const Case cases[] = {
        {"Delete From SysCsTab Where Cs=1; Delete From SysCsTab Where Cs=2", true, 3142},
        {"Select * From SysCsTab", true, 3065},
        {"Select NoSuch From SysCsTab", false, 3061},
        {"Select Count(*) From NoTable", false, 3078},
        {"Select Count(*) From SysCsTab Where Cs=", false, 3075},
        {"Select NoFunction(Cs) From SysCsTab", false, 3085},
        {"Select Mid('a') From SysCsTab", false, 3075},
        {"Select Mid('abc',0,1) From SysCsTab", false, 5},
        {"Select 1/0 From SysCsTab", false, 11},
        {"Select 'a'+1 From SysCsTab", false, 3464},
        {"Grant All On SysCsTab", true, 3129},
        {"Update SysCsTab Set Nope=1", true, 3061},
        {"Insert Into NoTable(A) Values(1)", true, 3078},
        {"Select Cs From SysCsTab Where CsVal='unclosed", false, 3075},
        {"Select Count(*) From SysCsTab IN 'other.mdb'", false, 3251},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(QString::fromUtf8(c.sql), c.execute), c.error) << c.sql;
    }
    // A semicolon at the end is accepted; the first case above was refused for the second
    // statement after it.
    db.Execute("Delete From SysCsTab Where Cs=1;");
    // Opening an action statement as a recordset.
    EXPECT_EQ(ErrorOf("Delete From SysCsTab Where Cs=1", false), 3219);
    // The error carries the engine's own view as well.
    try {
        ReadLines(db, "Select Count(*) From NoTable");
    } catch (const CDaoException& e) {
        EXPECT_TRUE(e.Description().contains("NoTable"));
        EXPECT_FALSE(e.EngineText().isEmpty());
        EXPECT_FALSE(e.EngineSql().isEmpty());
    }
}

TEST_F(JetSql, ParametersAndQuotingKeepOutsideTextOutOfTheStatement)
{
    // Were its quote to end the literal, the rest would turn the condition into one that is true
    // for every row.
    const QString hostile = QStringLiteral("x' Or '1'='1");
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", dbFailOnError,
               {7, 1, QStringLiteral("O'Brien"), hostile});
    // The quoted text must match the one row that stores it whole. Quoting doubles each quote, as
    // "1'01" shows below.
    EXPECT_EQ(ReadLines(db, "Select Count(*) From SysCsTab Where CsVal=" + SqlQuote(hostile)), QStringList{"1"});
    EXPECT_EQ(ReadLines(db, "Select Count(*) From SysCsTab Where CsNa='" + SqlEscape("O'Brien") + "'"), QStringList{"1"});
    // A plain x finds one row, and the longer text that begins with x is not among the matches.
    EXPECT_EQ(ReadLines(db, "Select Count(*) From SysCsTab Where CsVal=" + SqlQuote("x")), QStringList{"1"});
    EXPECT_EQ(SqlQuote("1'01"), "'1''01'");
    // Wildcards of a text placed in a Like pattern match only themselves.
    EXPECT_EQ(SqlLikeEscape("1*?#[x]'"), "1[*][?][#][[]x]''");
    // Two values that both begin with 'a' and contain a '[': the escaped pattern below may match
    // the first and not the second.
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(70,1,'','a*[#]')");
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(70,2,'','ab[1]')");
    // The escaped text becomes a[*][[][#], and the star added after it is the one wildcard in the
    // pattern.
    EXPECT_EQ(ReadLines(db, "Select Count(*) From SysCsTab Where Cs=70 And CsVal Like '" + SqlLikeEscape("a*[#") + "*'"),
              QStringList{"1"});
    EXPECT_EQ(SqlName("SysCsTab"), "[SysCsTab]");
    // A ']' would end the bracketed name early, so such a name is refused and not escaped.
    EXPECT_THROW(SqlName("a]b"), CDaoException);

    CDaoRecordset rs(&db);
    // The values bind to the question marks in order. In a bound pattern the quote is an ordinary
    // character and needs no doubling, while the star still works as a wildcard.
    rs.Open(dbOpenDynaset, "Select Rtrim(CsNa) From SysCsTab Where Cs=? And CsVal Like ?", 0, {7, "x'*"});
    EXPECT_EQ(rs.GetFieldValue(0).toString(), "O'Brien");
    rs.Close();
    // Too wide a bound text fails like a typed one; a missing value is a missing parameter.
    try {
        db.Execute("Insert Into SysCsTab(Cs,CsNa) Values(?,?)", dbFailOnError, {8, QString(201, 'a')});
        ADD_FAILURE();
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), 3163);
    }
    try {
        // One value for two question marks: the second has nothing to take, which gives the same
        // code as an unknown column name.
        db.Execute("Insert Into SysCsTab(Cs,CsNa) Values(?,?)", dbFailOnError, {8});
        ADD_FAILURE();
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), 3061);
    }
    // An invalid QVariant is stored as NULL, but a null QString is stored as an empty text, so the
    // line reads "NULL|" with nothing after the bar.
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa) Values(?,?,?)", dbFailOnError, {8, QVariant(), QString()});
    EXPECT_EQ(ReadLines(db, "Select CsN,CsNa From SysCsTab Where Cs=8"), QStringList{"NULL|"});
}

TEST_F(JetSql, RecordsetMovesAndCounts)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "Select KNO From Subt Where (KNO='101' Or KNO Like '101-*') Order By KNO");
    EXPECT_FALSE(rs.IsEOF());
    // The query has four rows, but right after opening the count is 1. It covers the rows reached
    // so far and is complete only after MoveLast.
    EXPECT_EQ(rs.GetRecordCount(), 1);
    rs.MoveLast();
    EXPECT_EQ(rs.GetRecordCount(), 4);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    // The move off the last row is allowed and sets the end mark; another one from there throws.
    // MoveFirst still works after that.
    EXPECT_THROW(rs.MoveNext(), CDaoException);
    rs.MoveFirst();
    EXPECT_EQ(rs.GetFieldValue(0).toString(), "101");
    rs.Close();
    rs.Open(dbOpenDynaset, "Select KNO From Subt Where KNO='none'");
    // An empty result is at its end and its beginning at once, and there is no last row to move
    // to.
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_THROW(rs.MoveLast(), CDaoException);

    // Table definitions are listed by name; the engine's own tables are system objects.
    const int count = db.GetTableDefCount();
    QStringList names;
    CDaoTableDefInfo info;
    for (int i = 0; i < count; ++i) {
        db.GetTableDefInfo(i, info, true);
        names << info.m_strName;
        EXPECT_EQ(info.m_lAttributes, 0);
        EXPECT_TRUE(info.m_bUpdatable);
    }
    // The list sorts without regard to case, which puts bbInfo7 between AUTCER and CERCLS.
    EXPECT_EQ(names, (QStringList{"AUTCER", "bbInfo7", "CERCLS", "OPR", "P0", "PM", "SUBT", "SYSCSTAB", "YsBank"}));
    db.GetTableDefInfo(names.indexOf("P0"), info, true);
    EXPECT_EQ(info.m_lRecordCount, 7);
}

// A recordset binding one column V as a long, a double and a text at once.
class AllKindsSet : public CDaoRecordset {
public:
    using CDaoRecordset::CDaoRecordset;
    // Chooses which single binding DoFieldExchange makes. It has to be set before Open, because
    // the exchange runs as rows are read.
    char kind = 'T';
    int asLong = 0;
    double asDouble = 0;
    QString asText;
    // Binds V once per recordset, so that a value refused as a long does not hide how it reads as
    // a double or a text. The members not bound keep their initial values, and the comparisons in
    // the test rely on that.
    void DoFieldExchange(CDaoFieldExchange* pFX) override
    {
        switch (kind) {
        case 'L':
            DFX_Long(pFX, QStringLiteral("V"), asLong);
            break;
        case 'D':
            DFX_Double(pFX, QStringLiteral("V"), asDouble);
            break;
        default:
            DFX_Text(pFX, QStringLiteral("V"), asText);
            break;
        }
    }
};

// Bound fields read every kind of stored value as the unbound value reads
// it, row after row, back and forth: numbers, numeric and other texts,
// NULLs and the values beyond a long.
TEST_F(JetSql, BoundFieldsReadEveryKindOfValueAsTheUnboundValueReads)
{
    db.Execute("Create Table Kinds(N Long,V Text(20))");
    db.Execute("Create Table KindsN(N Long,V Double)");
    const char* const texts[] = {"12", " 7 ", "2.5", "3.5", "abc", "", "-4", "中文"};
    // The numbering runs on through both tables: 1 to 8 are the texts, 9 is a NULL, 10 to 13 are
    // the doubles 5, 2.5, -3.5 and 3e9, and 14 is a NULL again. The row numbers used further down
    // come from this.
    int n = 0;
    for (const char* text : texts) {
        db.Execute("Insert Into Kinds(N,V) Values(?,?)", dbFailOnError, {++n, QString::fromUtf8(text)});
    }
    db.Execute("Insert Into Kinds(N) Values(?)", dbFailOnError, {++n});
    for (const double v : {5.0, 2.5, -3.5, 3e9}) {
        db.Execute("Insert Into KindsN(N,V) Values(?,?)", dbFailOnError, {++n, v});
    }
    db.Execute("Insert Into KindsN(N) Values(?)", dbFailOnError, {++n});
    // Each row on its own, so that a row a bound number cannot take fails
    // the open as the unbound conversion fails.
    const char* const tables[] = {"Select N,V From Kinds Where N=?", "Select N,V From KindsN Where N=?",
                                  "Select N,Clng(V) As V From KindsN Where N=? And V<1e9"};
    for (const char* sql : tables) {
        for (int row = 1; row <= n; ++row) {
            for (const char kind : {'L', 'D', 'T'}) {
                SCOPED_TRACE(std::string(sql) + " kind " + kind + " row " + std::to_string(row));
                CDaoRecordset plain(&db);
                plain.Open(dbOpenDynaset, QString::fromLatin1(sql), 0, {row});
                if (plain.IsEOF()) {
                    // Each N lives in one of the two tables, so a query finds nothing for the
                    // other table's rows. The third query also leaves out 3e9, which Clng could
                    // not take, and the NULL, for which V<1e9 is not true.
                    continue;
                }
                const QVariant v = plain.GetFieldValue(QStringLiteral("V"));
                int expectedError = 0;
                int expectedLong = 0;
                double expectedDouble = 0;
                QString expectedText;
                try {
                    // The conversion of the unbound value sets what is expected, whether a value
                    // or an error code. The casts to void give the branches one type, as the
                    // conditional operator demands.
                    kind == 'L' ? void(expectedLong = DaoLongOf(v))
                                : kind == 'D' ? void(expectedDouble = DaoDoubleOf(v)) : void(expectedText = DaoTextOf(v));
                } catch (const CDaoException& e) {
                    expectedError = e.ErrorCode();
                }
                AllKindsSet bound(&db);
                bound.kind = kind;
                int error = 0;
                try {
                    bound.Open(dbOpenDynaset, QString::fromLatin1(sql), 0, {row});
                } catch (const CDaoException& e) {
                    error = e.ErrorCode();
                }
                EXPECT_EQ(error, expectedError);
                // After a failed open the bound members mean nothing, so only the error codes are
                // compared.
                if (error == 0) {
                    EXPECT_EQ(bound.asLong, expectedLong);
                    EXPECT_EQ(bound.asDouble, expectedDouble);
                    EXPECT_EQ(bound.asText, expectedText);
                }
            }
        }
    }
    // Back and forth through every row, as texts.
    AllKindsSet walk(&db);
    walk.Open(dbOpenDynaset, "Select N,V From KindsN Order By N");
    walk.MoveLast();
    // The last row is number 14, whose NULL reads as an empty text when bound as text.
    EXPECT_EQ(walk.asText, QString());
    walk.MovePrev();
    // 3e9 is written out in full, without an exponent, and the 5 of the first row comes without a
    // decimal point.
    EXPECT_EQ(walk.asText, "3000000000");
    walk.MoveFirst();
    EXPECT_EQ(walk.asText, "5");
    walk.Close();
    // Texts that are no number, and numbers beyond a long, fail as longs.
    AllKindsSet failing(&db);
    failing.kind = 'L';
    // Row 5 is 'abc' and row 6 the empty text, neither of which is a number. Row 13 is 3e9, a
    // number but above 2147483647, and so gets the overflow code.
    for (const auto& [sql, row, code] : {std::tuple{"Select N,V From Kinds Where N=?", 5, 3421},
                                         std::tuple{"Select N,V From Kinds Where N=?", 6, 3421},
                                         std::tuple{"Select N,V From KindsN Where N=?", 13, 3349}}) {
        int error = 0;
        try {
            failing.Open(dbOpenDynaset, QString::fromLatin1(sql), 0, {row});
        } catch (const CDaoException& e) {
            error = e.ErrorCode();
        }
        EXPECT_EQ(error, code) << sql << " " << row;
        // The one recordset serves all three cases, so it is closed after each, even though its
        // open failed.
        failing.Close();
    }
    // Spot values, read bound.
    AllKindsSet spot(&db);
    spot.Open(dbOpenDynaset, "Select N,V From Kinds Where N=3");
    EXPECT_EQ(spot.asText, "2.5");
    spot.Close();
    // Changed while the recordset is closed, so the next open binds V as a long.
    spot.kind = 'L';
    spot.Open(dbOpenDynaset, "Select N,V From Kinds Where N=4");
    EXPECT_EQ(spot.asLong, 4); // 3.5 rounds half to even
    spot.Close();
    spot.Open(dbOpenDynaset, "Select N,V From Kinds Where N=9");
    // An int has no NULL of its own, so row 9 reads as the marker value AFX_RFX_LONG_PSEUDO_NULL
    // and not as 0.
    EXPECT_EQ(spot.asLong, AFX_RFX_LONG_PSEUDO_NULL);
    spot.Close();
    spot.kind = 'T';
    spot.Open(dbOpenDynaset, "Select N,V From KindsN Where N=12");
    EXPECT_EQ(spot.asText, "-3.5");
    spot.Close();
    spot.Open(dbOpenDynaset, "Select N,V From Kinds Where N=8");
    EXPECT_EQ(spot.asText, QStringLiteral("中文"));
}

} // namespace
