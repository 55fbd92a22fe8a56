// A value bound to a '?' finds the rows the same value written into the
// statement as a literal finds: on the journal's fixed-width text columns,
// its numeric columns and its dates kept as text, through every way a
// statement takes parameters.
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRecordset.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/CDaoWorkspace.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <string>

namespace {

// googletest builds a new fixture for each test, so each one starts from a new database holding
// table PX with the same four rows. The counts expected below can be worked out by hand from those
// rows, and a test may update or delete them without disturbing the next. Adding or changing a row
// here shifts the counts in all the tests.
class JetBoundParam : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = lxtest::MakeTempDir(QStringLiteral("jetbound")) + QStringLiteral("/f1.qkd");
        db.Create(path);
        // The journal's columns and indexes; the covering index is the one
        // the posting check's lookup by account and date runs on.
        for (const char* sql :
             {"CREATE TABLE PX(T CHAR(8),CER CHAR(4),RN LONG,DZ CHAR(4),MRY CHAR(40),KNO CHAR(25),F LONG,"
              "MY DOUBLE,NU DOUBLE,MK CHAR(1),TT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz CHAR(1))",
              "CREATE INDEX PX ON PX(TT,CER)", "CREATE INDEX PX1 ON PX(KNO,T)", "CREATE INDEX PX2 ON PX(KNO,TT)",
              "CREATE INDEX PX3 ON PX(KNO,T,CER,MK,F,MY,NU)"}) {
            // The order matters, as the indexes name a table that has to exist by then. They are
            // made while PX is still empty, so the rows inserted next go into them one by one.
            db.Execute(QString::fromUtf8(sql));
        }
        // The values follow the column list of the INSERT below, not the order of the table: T,
        // DZ, MRY, CER, KNO, F, MY, NU, MK, RN, TT. The first two rows share T, CER and RN and
        // differ in KNO. CER holds '0' twice, '' once and '0003' once, and TT holds ' 3' beside
        // '03', so that comparing as text and comparing as number give different counts.
        const char* rows[] = {
            "'20170331','','结息','0','1-1',1,12.5,0,'4',1,'03'",
            "'20170331','','Interest','0','1-2',-1,7,0,'4',1,' 3'",
            "'20170101','','','','101',1,1000,0,'1',2,'01'",
            "'20170215','','x','0003','7',1,5,0,'1',3,'02'",
        };
        // The last three columns, OPNO, LY and bz, get the same constants in each row.
        // EveryWayOfRunningAStatementBindsAlike relies on bz being '0' everywhere at the start.
        for (const char* r : rows) {
            db.Execute(QStringLiteral("INSERT INTO PX(T,DZ,MRY,CER,KNO,F,MY,NU,MK,RN,TT,OPNO,LY,bz) VALUES(") +
                       QString::fromUtf8(r) + QStringLiteral(",'102','0','0')"));
        }
    }
    void TearDown() override
    {
        // Transactions nest, and one Rollback undoes one level, so the loop goes on until the
        // level is back at zero. A test that stops early inside a transaction then leaves none
        // open for the next test.
        while (CDaoWorkspace::Default().GetTransactionLevel() > 0) {
            CDaoWorkspace::Default().Rollback();
        }
    }

    // The first column of the first row, as text; the engine's error number
    // when the statement fails.
    std::string First(const QString& sql, const JetParams& params)
    {
        // The reader is built inside the try, so a statement refused at the start and one failing
        // at its first row both end as a text. A case that fails then shows up as a plain
        // mismatch, such as "error 3061" against "1", and the remaining cases still run.
        try {
            CDaoRowReader reader(&db, sql, params);
            if (!reader.MoveNext()) {
                return "no row";
            }
            return reader.GetUtf8(0).toByteArray().toStdString();
        } catch (const CDaoException& e) {
            return "error " + std::to_string(e.ErrorCode());
        }
    }

    QString path;
    CDaoDatabase db;
};

TEST_F(JetBoundParam, BoundValuesFindWhatLiteralsFind)
{
    // Both forms are held against a fixed count and not only against each other, since two forms
    // that are wrong in the same way would otherwise agree. The count is a text because First
    // returns one, and the params stand in the order of the question marks.
    struct Case {
        const char* literal;
        const char* bound;
        JetParams params;
        const char* count;
    };
    // Several counts tell the kind of comparison apart. CER=0 gives 2, the rows with '0'; compared
    // as numbers, '0003' would make it 3. MY>'9' gives 2, for 12.5 and 1000; compared as texts,
    // neither sorts after '9'. The type of the bound value matters too: the integer 7 finds KNO
    // '7', the double 7.0 finds nothing. An empty QString is the empty text and finds the one row
    // with CER '', while an invalid QVariant is NULL and equals nothing.
    const Case cases[] = {
        // The posting check, whole and with its constant written in.
        {"Select Count(*) From PX Where CER='0' And KNO='1-1' And T='20170331' And MRY='结息'",
         "Select Count(*) From PX Where CER=? And KNO=? And T=? And MRY=?",
         {QStringLiteral("0"), QStringLiteral("1-1"), QStringLiteral("20170331"), QStringLiteral("结息")}, "1"},
        {"Select Count(*) From PX Where CER='0' And KNO='1-2' And T='20170331' And MRY='INTEREST'",
         "Select Count(*) From PX Where CER='0' And KNO=? And T=? And MRY=?",
         {QStringLiteral("1-2"), QStringLiteral("20170331"), QStringLiteral("INTEREST")}, "1"},
        // Trailing blanks and case do not count; leading blanks do.
        {"Select Count(*) From PX Where KNO='1-1   '", "Select Count(*) From PX Where KNO=?", {QStringLiteral("1-1   ")}, "1"},
        {"Select Count(*) From PX Where MRY='interest'", "Select Count(*) From PX Where MRY=?", {QStringLiteral("interest")}, "1"},
        {"Select Count(*) From PX Where TT=' 3'", "Select Count(*) From PX Where TT=?", {QStringLiteral(" 3")}, "1"},
        {"Select Count(*) From PX Where TT='3'", "Select Count(*) From PX Where TT=?", {QStringLiteral("3")}, "0"},
        // The empty text, also as a null-free empty string.
        {"Select Count(*) From PX Where CER=''", "Select Count(*) From PX Where CER=?", {QStringLiteral("")}, "1"},
        {"Select Count(*) From PX Where CER=''", "Select Count(*) From PX Where CER=?", {QString()}, "1"},
        {"Select Count(*) From PX Where CER=NULL", "Select Count(*) From PX Where CER=?", {QVariant()}, "0"},
        // A number against a text column is compared as its text.
        {"Select Count(*) From PX Where KNO=7", "Select Count(*) From PX Where KNO=?", {7}, "1"},
        {"Select Count(*) From PX Where CER=0", "Select Count(*) From PX Where CER=?", {0}, "2"},
        {"Select Count(*) From PX Where T=20170331", "Select Count(*) From PX Where T=?", {20170331}, "2"},
        {"Select Count(*) From PX Where KNO=7.0", "Select Count(*) From PX Where KNO=?", {7.0}, "0"},
        // A text against a numeric column is compared as its number.
        {"Select Count(*) From PX Where RN='1'", "Select Count(*) From PX Where RN=?", {QStringLiteral("1")}, "2"},
        {"Select Count(*) From PX Where RN=' 1 '", "Select Count(*) From PX Where RN=?", {QStringLiteral(" 1 ")}, "2"},
        {"Select Count(*) From PX Where F='-1'", "Select Count(*) From PX Where F=?", {QStringLiteral("-1")}, "1"},
        {"Select Count(*) From PX Where MY='12.5'", "Select Count(*) From PX Where MY=?", {QStringLiteral("12.5")}, "1"},
        {"Select Count(*) From PX Where MY>'9'", "Select Count(*) From PX Where MY>?", {QStringLiteral("9")}, "2"},
        {"Select Count(*) From PX Where RN='abc'", "Select Count(*) From PX Where RN=?", {QStringLiteral("abc")}, "0"},
        // Like, with the pattern bound.
        {"Select Count(*) From PX Where KNO Like '1-*'", "Select Count(*) From PX Where KNO Like ?", {QStringLiteral("1-*")}, "2"},
        {"Select Count(*) From PX Where MRY Like '结*'", "Select Count(*) From PX Where MRY Like ?", {QStringLiteral("结*")}, "1"},
        {"Select Count(*) From PX Where MRY Like 'INTEREST  '", "Select Count(*) From PX Where MRY Like ?",
         {QStringLiteral("INTEREST  ")}, "1"},
        {"Select Count(*) From PX Where RN Like 1", "Select Count(*) From PX Where RN Like ?", {1}, "2"},
        {"Select Count(*) From PX Where KNO Like '1-1' Or KNO Like '1-2'",
         "Select Count(*) From PX Where KNO Like ? Or KNO Like ?", {QStringLiteral("1-1"), QStringLiteral("1-2")}, "2"},
        // In, with texts, numbers and a sub-select.
        {"Select Count(*) From PX Where KNO In ('1-1 ','7')", "Select Count(*) From PX Where KNO In (?,?)",
         {QStringLiteral("1-1 "), QStringLiteral("7")}, "2"},
        {"Select Count(*) From PX Where KNO In (7,101)", "Select Count(*) From PX Where KNO In (?,?)", {7, 101}, "2"},
        {"Select Count(*) From PX Where RN In ('1','3')", "Select Count(*) From PX Where RN In (?,?)",
         {QStringLiteral("1"), QStringLiteral("3")}, "3"},
        {"Select Count(*) From PX Where KNO In (Select KNO From PX Where MRY='结息')",
         "Select Count(*) From PX Where KNO In (Select KNO From PX Where MRY=?)", {QStringLiteral("结息")}, "1"},
        // Dates kept as text: ranges and parts.
        {"Select Count(*) From PX Where T>='20170201' And T<='20170331'", "Select Count(*) From PX Where T>=? And T<=?",
         {QStringLiteral("20170201"), QStringLiteral("20170331")}, "3"},
        {"Select Count(*) From PX Where T Between '20170201' And '20170331'",
         "Select Count(*) From PX Where T Between ? And ?", {QStringLiteral("20170201"), QStringLiteral("20170331")}, "3"},
        {"Select Count(*) From PX Where Mid(T,5,2)='03'", "Select Count(*) From PX Where Mid(T,5,2)=?",
         {QStringLiteral("03")}, "2"},
        // The value on the left, or against an expression rather than a column.
        {"Select Count(*) From PX Where '1-1'=KNO", "Select Count(*) From PX Where ?=KNO", {QStringLiteral("1-1")}, "1"},
        {"Select Count(*) From PX Where 7=KNO", "Select Count(*) From PX Where ?=KNO", {7}, "1"},
        {"Select Count(*) From PX Where Trim(KNO)='1-1'", "Select Count(*) From PX Where Trim(KNO)=?",
         {QStringLiteral("1-1")}, "1"},
        {"Select Count(*) From PX Where MRY & '' = 'INTEREST'", "Select Count(*) From PX Where MRY & '' = ?",
         {QStringLiteral("INTEREST")}, "1"},
        {"Select Count(*) From PX Where 'A '='a'", "Select Count(*) From PX Where ?='a'", {QStringLiteral("A ")}, "4"},
        {"Select Count(*) From PX Where iif(KNO='1-1',1,0)=1", "Select Count(*) From PX Where iif(KNO=?,1,0)=1",
         {QStringLiteral("1-1")}, "1"},
    };
    // The literal form runs first, with no parameters. When both lines fail for a case, the
    // comparison itself has changed; when only the second fails, the binding has.
    for (const Case& c : cases) {
        EXPECT_EQ(First(QString::fromUtf8(c.literal), {}), c.count) << c.literal;
        EXPECT_EQ(First(QString::fromUtf8(c.bound), c.params), c.count) << c.bound;
    }
}

TEST_F(JetBoundParam, EveryWayOfRunningAStatementBindsAlike)
{
    // The condition starts with a blank and leaves out the From, so it can follow an UPDATE
    // directly, while the SELECTs and the DELETE use it with " From PX" in front. CER is written
    // in as a literal, which leaves three question marks for KNO, T and MRY.
    const QString cond = QStringLiteral(" Where CER='0' And KNO=? And T=? And MRY=?");
    const QString where = QStringLiteral(" From PX") + cond;
    // The trailing blanks in '1-1  ' are on purpose: each way of running must ignore them as the
    // literal comparison does. Only the first row of SetUp fits all four conditions, which is
    // where RN 1 and MY 12.5 below come from.
    const JetParams params{QStringLiteral("1-1  "), QStringLiteral("20170331"), QStringLiteral("结息")};

    QVariant value;
    // QueryFirstValue asks for its column by name, and Expr1000 is the name Jet gives to the first
    // column that is an expression without an alias.
    ASSERT_TRUE(db.QueryFirstValue(QStringLiteral("Select Count(*)") + where, params, QStringLiteral("Expr1000"), value));
    EXPECT_EQ(value.toInt(), 1);

    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("Select RN") + where, 0, params);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetFieldValue(0).toInt(), 1);
    rs.Close();

    CDaoRowReader reader(&db, QStringLiteral("Select MY") + where, params);
    ASSERT_TRUE(reader.MoveNext());
    EXPECT_DOUBLE_EQ(reader.GetReal(0), 12.5);
    // A single row fits, so the second step must find the end. It also means the reader, which
    // lives on until the test ends, no longer stands on a row when the statements below change the
    // table.
    EXPECT_FALSE(reader.MoveNext());

    // The condition does not look at bz, so the same row still fits it afterwards and the DELETE
    // below can find it again with the same parameters. As bz was '0' in all rows, counting the
    // '1's shows that exactly one row was written.
    db.Execute(QStringLiteral("Update PX Set bz='1'") + cond, dbFailOnError, params);
    EXPECT_EQ(db.GetRecordsAffected(), 1);
    EXPECT_EQ(First(QStringLiteral("Select Count(*) From PX Where bz='1'"), {}), "1");
    db.Execute(QStringLiteral("Delete") + where, dbFailOnError, params);
    EXPECT_EQ(db.GetRecordsAffected(), 1);
    EXPECT_EQ(First(QStringLiteral("Select Count(*) From PX Where KNO='1-1'"), {}), "0");
}

// A row written with bound values is stored as the same row written with
// literals, so that either kind of lookup finds both.
TEST_F(JetBoundParam, BoundInsertStoresWhatALiteralInsertStores)
{
    // Several values are given in the other kind on purpose: KNO, a text column, gets the number
    // 8, while F, MY and RN get texts. Each has to be converted to its column's type on the way
    // in, by the literal and the bound statement alike.
    db.Execute(QStringLiteral("INSERT INTO PX(T,MRY,CER,KNO,F,MY,RN,TT) VALUES('20170430','Fee  ','0',8,'-1','2.50','5',' 4')"));
    db.Execute(QStringLiteral("INSERT INTO PX(T,MRY,CER,KNO,F,MY,RN,TT) VALUES(?,?,?,?,?,?,?,?)"), dbFailOnError,
               {QStringLiteral("20170430"), QStringLiteral("Fee  "), QStringLiteral("0"), 8, QStringLiteral("-1"),
                QStringLiteral("2.50"), QStringLiteral("5"), QStringLiteral(" 4")});
    // No row of SetUp has this date, so the query returns just the two new ones. The lengths show
    // what the joined text might hide: 'Fee  ' is stored with length 3, without its trailing
    // blanks, and ' 4' with length 2, keeping its leading one.
    const QStringList stored = lxtest::ReadLines(
        db, QStringLiteral("Select T,MRY,CER,KNO,F,MY,RN,TT,Len(MRY),Len(TT) From PX Where T='20170430'"));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0], stored[1]);
    EXPECT_EQ(stored[0], QStringLiteral("20170430|Fee|0|8|-1|2.5|5| 4|3|2"));
    // A count of 2 means the literal lookup finds the row written with bound values as well as its
    // own kind. The bound lookup after it checks the other direction, with a trailing blank and
    // another case in its texts.
    EXPECT_EQ(First(QStringLiteral("Select Count(*) From PX Where KNO='8' And MRY='FEE' And RN=5 And F=-1 And MY=2.5"), {}),
              "2");
    EXPECT_EQ(First(QStringLiteral("Select Count(*) From PX Where KNO=? And MRY=? And RN=? And F=? And MY=?"),
                    {QStringLiteral("8 "), QStringLiteral("fee"), 5, -1, 2.5}),
              "2");
}

} // namespace
