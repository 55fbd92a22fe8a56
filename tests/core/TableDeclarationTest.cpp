// Tables made, upgraded, read and written from their declaration.
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "core/RecordRows.h"
#include "core/RecordTable.h"
#include "core/SortOrder.h"
#include "core/TableColumns.h"
#include "core/TableDeclaration.h"
#include "core/VarSet.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoTableDef.h"
#include "platform/jet/CDaoWorkspace.h"
#include "tests/common/TableRows.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TableShape.h"

#include <gtest/gtest.h>

namespace {

// One row of TLINE. MakeLine fills the members by position, so their order here must match the
// order of its braces.
struct Line {
    int number = 0;
    QString code;
    double amount = 0.0;
    QString note;
    // Kept in the table as the count of tenths.
    double share = 0.0;
};

// Built on first use and shared by the tests below. The dot reads and writes Line records, while
// the arrow reaches the table's declaration, which makes the SQL, the table and its upgrades.
const RecordTable<Line>& Lines()
{
    // After the five columns come the indexes, of which TLINE1 is unique, and last the key column
    // N, by which Update finds its row. A share is written as int(share * 10 + 0.5), so 2.5 is
    // stored as 25 and read back as 25 / 10.0. The added half rounds to the nearest tenth only for
    // shares of zero or more.
    static const RecordTable<Line> table(
        QStringLiteral("TLINE"),
        {RecordTable<Line>::Long(QStringLiteral("N"), &Line::number),
         RecordTable<Line>::Char(QStringLiteral("KNO"), 16, &Line::code),
         RecordTable<Line>::Double(QStringLiteral("MY"), &Line::amount),
         RecordTable<Line>::Char(QStringLiteral("NOTE"), 40, &Line::note),
         RecordTable<Line>::Mapped<int>({QStringLiteral("TENTHS"), ColumnType::Long},
                                        [](const Line& l) { return int(l.share * 10 + 0.5); },
                                        [](Line& l, int tenths) { l.share = tenths / 10.0; })},
        {{QStringLiteral("TLINE"), {QStringLiteral("KNO")}}, {QStringLiteral("TLINE1"), {QStringLiteral("N"), QStringLiteral("KNO")}, true}},
        {QStringLiteral("N")});
    return table;
}

Line MakeLine(int number, const QString& code, double amount, const QString& note, double share = 0.0)
{
    return Line{number, code, amount, note, share};
}

// Flattens a record so that two can be compared without an operator== and a mismatch prints
// readably. Doubles appear with six significant digits, so a smaller difference does not show. The
// arg calls are chained, so test codes and notes must not hold a marker such as %3, which a later
// value would fill.
QString Text(const Line& l)
{
    return QStringLiteral("%1|%2|%3|%4|%5").arg(l.number).arg(l.code).arg(l.amount).arg(l.note).arg(l.share);
}

QStringList Texts(const QList<Line>& lines)
{
    QStringList out;
    for (const Line& l : lines) {
        out << Text(l);
    }
    return out;
}

// Gives each test an empty database in a temporary folder of its own, so tables made by one test
// cannot clash with those of another.
class TableDeclarationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir("decl") + "/year.qkd")); }
    void TearDown() override
    {
        // The default workspace is shared by the tests, so a transaction left open by one that
        // stopped early would carry over into the next. Transactions can nest, hence the loop down
        // to level zero. It runs before db is destroyed.
        while (CDaoWorkspace::Default().GetTransactionLevel() > 0) {
            CDaoWorkspace::Default().Rollback();
        }
    }
    CDaoDatabase db;
};

// The layouts stored files hold, as the statements that made them before the
// tables were declared: a declaration must make exactly these.
TEST(TableDeclarationLayout, DeclaredTablesMakeTheLayoutStoredFilesHold)
{
    const struct {
        const char* table;
        std::function<void(CDaoDatabase*)> make;
        QStringList stored;
    } cases[] = {
        {"SYSCSTAB", ParamRec::CreateTable,
         {"CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\tCSNA CHAR(200),CSVAL CHAR(200))",
          "CREATE Index SYSCSTAB On SysCsTab(CS)"}},
        {"LXVAR", VarSet::CreateTable,
         {"CREATE TABLE LXVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)",
          "Create Index LXVAR On LXVAR(nSoft,nNo)"}},
    };
    // Each case fills two databases, one through the program's own function and one through the
    // literal statements, and compares the resulting shapes. Differences in spacing or letter case
    // between the statements therefore do not count, only what the engine made of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        CDaoDatabase declared;
        CDaoDatabase stored;
        const QString dir = lxtest::MakeTempDir("layout");
        ASSERT_TRUE(CreateDatabase(&declared, dir + "/declared.qkd"));
        ASSERT_TRUE(CreateDatabase(&stored, dir + "/stored.qkd"));
        c.make(&declared);
        for (const QString& sql : c.stored) {
            stored.Execute(sql);
        }
        EXPECT_EQ(lxtest::TableShape(declared, c.table), lxtest::TableShape(stored, c.table));
        // Two empty shapes would also compare equal, so this makes sure there was a table to
        // compare.
        EXPECT_FALSE(lxtest::TableShape(declared, c.table).isEmpty());
    }
}

TEST_F(TableDeclarationTest, MakesTheStatementsItDeclares)
{
    EXPECT_EQ(Lines()->CreateTableSql(), "CREATE TABLE TLINE(N LONG,KNO CHAR(16),MY DOUBLE,NOTE CHAR(40),TENTHS LONG)");
    EXPECT_EQ(Lines()->CreateIndexSql(),
              QStringList({"CREATE INDEX TLINE ON TLINE(KNO)", "CREATE UNIQUE INDEX TLINE1 ON TLINE(N,KNO)"}));
    EXPECT_EQ(Lines()->SelectList(), "N,KNO,MY,NOTE,TENTHS");
    EXPECT_EQ(Lines()->InsertSql(), "INSERT INTO TLINE(N,KNO,MY,NOTE,TENTHS) VALUES(?,?,?,?,?)");
    // The value of a condition appears as a question mark and is bound when the statement runs, so
    // the text is the same for any value. An empty condition, as in the next check, leaves out the
    // Where altogether.
    EXPECT_EQ(Lines()->SelectSql(Condition::Equals("KNO", "1"), SortOrder::By("KNO").ThenDescending("N")),
              "SELECT N,KNO,MY,NOTE,TENTHS FROM TLINE Where KNO=? Order By KNO,N Desc");
    EXPECT_EQ(Lines()->SelectSql(Condition()), "SELECT N,KNO,MY,NOTE,TENTHS FROM TLINE");

    // The result tells whether the table was made by this call, so the second call gives false.
    // Upgrade then finds the table complete and returns an empty list.
    EXPECT_TRUE(Lines()->CreateIfMissing(&db));
    EXPECT_FALSE(Lines()->CreateIfMissing(&db));
    EXPECT_TRUE(IndexExists(&db, "TLINE", "TLINE1"));
    EXPECT_TRUE(Lines()->Upgrade(&db).isEmpty());
}

// Upgrade matches columns by name, adds the missing ones, then makes the missing indexes, and
// returns the statements it ran in that order. Columns have to come first because an index can be
// on a column that was only just added.
TEST_F(TableDeclarationTest, UpgradeAddsWhatAnOlderFileLacksAndKeepsItsRows)
{
    // An older layout: columns in another order, NOTE and TENTHS missing, no unique index.
    TableDeclaration(QStringLiteral("TLINE"), {CharColumn("KNO", 16), DoubleColumn("MY"), LongColumn("N")},
                     {IndexOn("TLINE", "KNO")})
        .Create(&db);
    db.Execute("INSERT INTO TLINE(KNO,MY,N) VALUES('101',12.5,1)");
    db.Execute("INSERT INTO TLINE(KNO,MY,N) VALUES('102',-3,2)");

    const QStringList ran = Lines()->Upgrade(&db);
    EXPECT_EQ(ran, QStringList({"ALTER TABLE TLINE ADD NOTE CHAR(40)", "ALTER TABLE TLINE ADD TENTHS LONG",
                                "CREATE UNIQUE INDEX TLINE1 ON TLINE(N,KNO)"}));
    EXPECT_TRUE(FieldExists(&db, "TLINE", "NOTE"));
    EXPECT_TRUE(IndexExists(&db, "TLINE", "TLINE1"));
    // Read by name whatever the order of the file's columns; new columns are empty.
    const double nullShare = AFX_RFX_LONG_PSEUDO_NULL / 10.0;
    // The added TENTHS is null in both old rows. It reaches the record as
    // AFX_RFX_LONG_PSEUDO_NULL, and the mapping divides that by ten like any other count, so the
    // expected share is nullShare and not 0.
    EXPECT_EQ(Texts(Lines().Select(&db, {}, SortOrder::By("N"))),
              Texts({MakeLine(1, "101", 12.5, "", nullShare), MakeLine(2, "102", -3, "", nullShare)}));
    // Upgrading can be repeated: once nothing is missing, no statement runs.
    EXPECT_TRUE(Lines()->Upgrade(&db).isEmpty());

    // A file without the table gets it whole.
    Lines()->Delete(&db, {});
    db.Execute("DROP TABLE TLINE");
    // One CREATE TABLE and two CREATE INDEX statements make three; no ALTER is needed because the
    // new table already has its columns.
    EXPECT_EQ(Lines()->Upgrade(&db).size(), 3);
    EXPECT_TRUE(IndexExists(&db, "TLINE", "TLINE"));
}

TEST_F(TableDeclarationTest, RecordsRoundTripThroughBoundValues)
{
    Lines()->Create(&db);
    // Quotes, Like wildcards and text that reads as SQL stay plain values.
    const QList<Line> lines = {
        MakeLine(1, "10'1", 1.25, "O'Brien's", 0.5),   MakeLine(2, "1_%", -2, "x' Or '1'='1", 1.0),
        MakeLine(3, "1*?#[", 1e12, "\"quoted\"", 0.0), MakeLine(4, "现金", 0.01, "甲乙丙", 2.5),
    };
    for (const Line& l : lines) {
        Lines().Insert(&db, l);
    }
    EXPECT_EQ(Texts(Lines().Select(&db, {}, SortOrder::By("N"))), Texts(lines));
    QList<Line> reversed(lines.crbegin(), lines.crend());
    EXPECT_EQ(Texts(Lines().Select(&db, {}, SortOrder::ByDescending("N"))), Texts(reversed));
    // Reads the stored column directly, past the mapping: a share of 1.0 is kept as int(10.5),
    // which is 10.
    EXPECT_EQ(lxtest::ReadLines(db, "Select KNO,TENTHS From TLINE Where N=2"), QStringList({"1_%|10"}));

    for (const Line& l : lines) {
        Line back;
        ASSERT_TRUE(Lines().SelectFirst(&db, Condition::Equals("KNO", l.code), back));
        EXPECT_EQ(Text(back), Text(l));
        // BeginsWith must take the code literally. Read as an SQL pattern, 1_% would also match
        // 10'1 and 1*?#[ and the count would be 3 instead of 1.
        EXPECT_EQ(Lines()->Count(&db, Condition::BeginsWith("KNO", l.code)), 1) << l.code.toStdString();
    }
    Line none = MakeLine(9, "keep", 0, "");
    // As plain text 1_ equals no code, and a search without a result leaves the caller's record as
    // it was, which is why the code is still keep afterwards.
    EXPECT_FALSE(Lines().SelectFirst(&db, Condition::Equals("KNO", "1_"), none));
    EXPECT_EQ(none.code, "keep");

    // Update by key changes that row only; Set changes the named columns.
    Line changed = lines[1];
    changed.note = "it's new";
    changed.amount = 7;
    // The row is found by the key column N, so the copy must keep its number; the result is the
    // count of rows changed.
    EXPECT_EQ(Lines().Update(&db, changed), 1);
    EXPECT_EQ(Lines().Set(&db, {{"NOTE", "*"}}, Condition::Equals("KNO", "1*?#[")), 1);
    EXPECT_EQ(lxtest::ReadLines(db, "Select N,NOTE,MY From TLINE Order By N"),
              QStringList({"1|O'Brien's|1.25", "2|it's new|7", "3|*|1000000000000", "4|甲乙丙|0.01"}));

    // These codes belong to the rows numbered 1 and 4, so 2 and 3 remain.
    EXPECT_EQ(Lines().Delete(&db, Condition::In("KNO", {"10'1", "现金"})), 2);
    EXPECT_EQ(lxtest::ReadLines(db, "Select N From TLINE Order By N"), QStringList({"2", "3"}));
}

TEST_F(TableDeclarationTest, AValueWiderThanItsColumnFailsAndWritesNothing)
{
    Lines()->Create(&db);
    // KNO holds 16 bytes, and width is counted in GBK bytes rather than characters. Seventeen
    // letters are one byte too many, nine of these Chinese characters are two too many, and eight
    // fill the column exactly.
    EXPECT_THROW(Lines().Insert(&db, MakeLine(1, QString(17, 'x'), 0, "")), CDaoException);
    EXPECT_THROW(Lines().Insert(&db, MakeLine(1, QString(9, QChar(0x73B0)), 0, "")), CDaoException); // 18 GBK bytes
    Lines().Insert(&db, MakeLine(1, QString(8, QChar(0x73B0)), 0, ""));
    // Only the fitting row is there, so neither refused insert left anything behind.
    EXPECT_EQ(Lines()->Count(&db, {}), 1);
}

// Each kind of column is made, and added to an older table, with the type
// the engine stores for it; a table holding binary data still reads its
// other columns by name.
TEST_F(TableDeclarationTest, EveryColumnKindIsMadeAndAddedAsTheEngineStores)
{
    // The stored text of a case serves three times: inside CREATE TABLE, after ALTER TABLE ADD,
    // and as the column the layout reports. All three must therefore spell a type the same way.
    const struct {
        ColumnDeclaration column;
        QString stored;
    } cases[] = {
        {LongColumn("C"), "C LONG"},
        {TypedColumn("C", ColumnType::Short), "C SHORT"},
        {TypedColumn("C", ColumnType::Byte), "C BYTE"},
        {DoubleColumn("C"), "C DOUBLE"},
        {TypedColumn("C", ColumnType::Single), "C SINGLE"},
        {TypedColumn("C", ColumnType::Currency), "C CURRENCY"},
        {CharColumn("C", 12), "C CHAR(12)"},
        {TypedColumn("C", ColumnType::Memo), "C MEMO"},
        {TypedColumn("C", ColumnType::DateTime), "C DATETIME"},
        {TypedColumn("C", ColumnType::YesNo), "C YESNO"},
        {TypedColumn("C", ColumnType::LongBinary), "C LONGBINARY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // The table as an older file holds it, without the column, and as declared now.
        const QList<ColumnDeclaration> older = {LongColumn("N"), CharColumn("KNO", 8)};
        // The tested column stands between the two older ones on purpose. A table made whole has
        // it in the middle, while an upgraded one gets it at the end, so both layouts are covered.
        const TableDeclaration table(QStringLiteral("TKIND"), {older[0], c.column, older[1]});
        EXPECT_EQ(table.CreateTableSql(), "CREATE TABLE TKIND(N LONG," + c.stored + ",KNO CHAR(8))");
        table.Create(&db);
        EXPECT_EQ(lxtest::LayoutOf(db, "TKIND").columns, QStringList({"N LONG", c.stored, "KNO CHAR(8)"}));
        db.Execute("INSERT INTO TKIND(N,KNO) VALUES(7,'a_%')");
        QList<QVariantList> rows;
        table.Read(&db, Condition::Equals("KNO", "a_%"), {}, [&](const QVariantList& row) {
            rows << row;
            return true;
        });
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toInt(), 7);
        // Row values follow the declared order: N is at 0, the tested column, left unset by the
        // insert, at 1, and KNO at 2.
        EXPECT_EQ(rows[0][2].toString(), "a_%");
        db.Execute("DROP TABLE TKIND");

        // Second route to the same column: the table is made without it and Upgrade has to add it.
        // Both routes end by dropping TKIND, so that the next case can use the name again.
        TableDeclaration(table.Name(), older).Create(&db);
        EXPECT_EQ(table.Upgrade(&db), QStringList({"ALTER TABLE TKIND ADD " + c.stored}));
        EXPECT_EQ(lxtest::LayoutOf(db, "TKIND").columns, QStringList({"N LONG", "KNO CHAR(8)", c.stored}));
        // The added column now stands last although it is declared second. Position is not
        // compared, so nothing is left to upgrade.
        EXPECT_TRUE(table.Upgrade(&db).isEmpty());
        db.Execute("DROP TABLE TKIND");
    }
}

TEST_F(TableDeclarationTest, AnOrderNamesOnlyDeclaredColumnsEachAscendingOrDescending)
{
    Lines()->Create(&db);
    for (const Line &l :
         {MakeLine(1, "B", 5, ""), MakeLine(2, "A", 7, ""), MakeLine(3, "B", 1, ""), MakeLine(4, "A", 3, "")}) {
        Lines().Insert(&db, l);
    }
    struct Case {
        const char* name;
        SortOrder order;
        QString clause;        // as the statement ends; "" when refused
        QList<int> numbers;    // the rows' N in the order read
    };
    // The expected numbers follow from the four rows above. For KNO,MY the A rows come first, 4
    // with amount 3 and then 2 with 7, followed by the B rows, 3 with amount 1 and then 1 with 5,
    // giving 4, 2, 3, 1. The cases from the undeclared column on must be refused, because a term
    // has to be the name of a declared column and nothing more.
    const QList<Case> cases = {
        {"one column", SortOrder::By("N"), " Order By N", {1, 2, 3, 4}},
        {"descending", SortOrder::ByDescending("N"), " Order By N Desc", {4, 3, 2, 1}},
        {"several columns", SortOrder::ByColumns({"KNO", "MY"}), " Order By KNO,MY", {4, 2, 3, 1}},
        {"ascending then descending", SortOrder::By("KNO").ThenDescending("MY"), " Order By KNO,MY Desc", {2, 4, 1, 3}},
        {"descending then ascending", SortOrder::ByDescending("KNO").Then("N"), " Order By KNO Desc,N", {1, 3, 2, 4}},
        {"names without case", SortOrder::By("kno").Then("my"), " Order By kno,my", {4, 2, 3, 1}},
        {"the engine's order", SortOrder(), "", {}},
        {"an undeclared column", SortOrder::By("KNO2"), "", {}},
        {"a direction inside the name", SortOrder::By("N Desc"), "", {}},
        {"an expression", SortOrder::By("Val(KNO)"), "", {}},
        {"a second statement", SortOrder::By("N;DELETE FROM TLINE"), "", {}},
        {"an empty name after a good one", SortOrder::By("N").Then(""), "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An order without terms is valid but has an empty clause too, so it must be dealt with
        // before the test below, which takes an empty clause to mean a refusal.
        if (c.order.IsEmpty()) {
            EXPECT_EQ(Lines()->OrderBySql(c.order), "");
            EXPECT_EQ(DeclaredRows::SelectSql(Lines().Declaration(), Condition(), c.order),
                      "Select N,KNO,MY,NOTE,TENTHS From TLINE");
            continue;
        }
        if (c.clause.isEmpty()) {
            try {
                // Making the reader is enough to raise the error; no row has to be asked for. The
                // error code tells this refusal from another database error.
                RecordRows<Line> rows(Lines(), &db, Condition(), c.order);
                ADD_FAILURE() << "the order was not refused";
            } catch (const CDaoException& e) {
                EXPECT_EQ(e.ErrorCode(), 3265);
            }
            EXPECT_THROW(Lines()->OrderBySql(c.order), CDaoException);
            continue;
        }
        EXPECT_EQ(Lines()->OrderBySql(c.order), c.clause);
        // A Fixed condition goes into the statement as written, with no question mark. This
        // builder also writes its keywords as Select and From, where the declaration's own
        // SelectSql writes SELECT and FROM, and the texts are compared exactly.
        EXPECT_EQ(DeclaredRows::SelectSql(Lines().Declaration(), Condition::Fixed("MY<>0"), c.order),
                  "Select N,KNO,MY,NOTE,TENTHS From TLINE Where MY<>0" + c.clause);
        RecordRows<Line> rows(Lines(), &db, Condition(), c.order);
        QList<int> numbers;
        Line l;
        while (rows.Next(l)) {
            numbers << l.number;
        }
        EXPECT_EQ(numbers, c.numbers);
    }
    // A refused order ran nothing: the rows are all there.
    EXPECT_EQ(Lines()->Count(&db, Condition()), 4);
}

} // namespace

namespace {

struct Sorted {
    int number = 0;
    QString code;
    QString kind;
};

// Declared without indexes or a key, since the tests here only create, read and count.
const RecordTable<Sorted>& SortedRows()
{
    static const RecordTable<Sorted> table(QStringLiteral("TSORT"),
                                           {RecordTable<Sorted>::Long(QStringLiteral("N"), &Sorted::number),
                                            RecordTable<Sorted>::Char(QStringLiteral("CODE"), 4, &Sorted::code),
                                            RecordTable<Sorted>::Char(QStringLiteral("JB"), 1, &Sorted::kind)});
    return table;
}

QList<int> Numbers(const QList<Sorted>& rows)
{
    QList<int> out;
    for (const Sorted& r : rows) {
        out << r.number;
    }
    return out;
}

// Runs the statement as given, without the declaration, so its answer can serve as an independent
// check on the orders built from it.
QList<int> NumbersOf(CDaoDatabase& db, const QString& sql)
{
    QList<int> out;
    for (const QStringList& row : lxtest::ReadRows(db, sql)) {
        out << row[0].toInt();
    }
    return out;
}

} // namespace

// Orders by a number kept as text and by whether a column holds a value,
// each the same rows in the same order as the expression written out.
TEST_F(TableDeclarationTest, TypedOrdersSortAsTheirExpressionsWrittenOut)
{
    SortedRows()->Create(&db);
    // The codes are chosen so that number order and text order differ. Val reads the leading
    // number, so ' 3' counts as 3, '1a' as 1 and 9' as 9, which ties rows 2 and 8 and leaves N to
    // decide. Row 4 has no JB at all.
    db.Execute("INSERT INTO TSORT(N,CODE,JB) VALUES(1,'10','4')");
    db.Execute("INSERT INTO TSORT(N,CODE,JB) VALUES(2,'9','2')");
    db.Execute("INSERT INTO TSORT(N,CODE,JB) VALUES(3,'2','3')");
    db.Execute("INSERT INTO TSORT(N,CODE,JB) VALUES(4,'100',NULL)");
    db.Execute("INSERT INTO TSORT(N,CODE,JB) VALUES(5,' 3','1')");
    db.Execute("INSERT INTO TSORT(N,CODE,JB) VALUES(6,'1a','2')");
    db.Execute("INSERT INTO TSORT(N,CODE,JB) VALUES(7,'8','4')");
    db.Execute("INSERT INTO TSORT(N,CODE,JB) VALUES(8,'9''','1')");
    struct Case {
        const char* name;
        SortOrder order;
        QString written;     // the expression text it stands for
        QList<int> numbers;  // the rows' N in the order read
    };
    // A comparison gives -1 when true and 0 when false, so true sorts first, and null sorts before
    // both. With JB='2' row 4 therefore leads, then 2 and 6, then the rest. EqualLast writes <>
    // instead, which moves the rows holding the value to the end: for '4' these are 1 and 7. After
    // N, which differs in each row, a further term changes nothing.
    const QList<Case> cases = {
        {"a number kept as text", SortOrder::ByNumber("CODE").Then("N"), "Val(CODE),N", {6, 3, 5, 7, 2, 8, 1, 4}},
        {"the text itself, for comparison", SortOrder::By("CODE").Then("N"), "CODE,N", {5, 1, 4, 6, 3, 7, 2, 8}},
        {"a value first", SortOrder::EqualFirst("JB", "2").Then("N"), "JB='2',N", {4, 2, 6, 1, 3, 5, 7, 8}},
        {"a value last", SortOrder::By("N").ThenEqualLast("JB", "4").Then("N"), "N,JB<>'4',N", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"a value last, deciding", SortOrder().ThenEqualLast("JB", "4").Then("N"), "JB<>'4',N", {4, 2, 3, 5, 6, 8, 1, 7}},
        {"a value written with an apostrophe", SortOrder::EqualFirst("CODE", "9'").Then("N"), "CODE='9''',N",
         {8, 1, 2, 3, 4, 5, 6, 7}},
        {"a number as the value", SortOrder::EqualFirst("N", 3).ThenNumber("CODE").Then("N"), "N=3,Val(CODE),N",
         {3, 6, 5, 7, 2, 8, 1, 4}},
        {"the bank accounts' list", SortOrder::EqualFirst("JB", "2")
                                        .ThenEqualFirst("JB", "3")
                                        .ThenEqualLast("JB", "4")
                                        .ThenDescending("JB")
                                        .ThenNumber("CODE"),
         "JB='2',JB='3',JB<>'4',JB Desc,Val(CODE)", {4, 6, 2, 3, 5, 8, 7, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.order.Sql(), c.written);
        EXPECT_EQ(SortedRows()->OrderBySql(c.order), " Order By " + c.written);
        // The written expression is run first to show that the expected numbers are the engine's
        // own. Reading all rows at once and reading them one by one must then give the same order.
        EXPECT_EQ(NumbersOf(db, "Select N From TSORT Order By " + c.written), c.numbers);
        EXPECT_EQ(Numbers(SortedRows().Select(&db, Condition(), c.order)), c.numbers);
        QList<int> streamed;
        RecordRows<Sorted> rows(SortedRows(), &db, Condition(), c.order);
        Sorted r;
        while (rows.Next(r)) {
            streamed << r.number;
        }
        EXPECT_EQ(streamed, c.numbers);
    }
}

// A typed order over a column the table does not declare is refused before
// any statement runs, whichever store reads through the declaration.
TEST_F(TableDeclarationTest, ATypedOrderOverAnUndeclaredColumnIsRefusedBeforeAnythingRuns)
{
    SortedRows()->Create(&db);
    db.Execute("INSERT INTO TSORT(N,CODE,JB) VALUES(1,'10','4')");
    // A column name has to match a declared one as a whole, so even Val(CODE) is refused, although
    // ByNumber itself writes Val around a good name. One bad term is enough to refuse an order
    // that starts with a good one.
    const QList<std::pair<const char*, SortOrder>> refused = {
        {"a number of an undeclared column", SortOrder::ByNumber("WNO")},
        {"a value first on an undeclared column", SortOrder::EqualFirst("JB2", "2")},
        {"a value last on an undeclared column", SortOrder::By("N").ThenEqualLast("KIND", "4")},
        {"an expression as the column", SortOrder::ByNumber("Val(CODE)")},
        {"a second statement in the column", SortOrder::EqualFirst("N=1;DELETE FROM TSORT;SELECT N", 1)},
    };
    for (const auto& [name, order] : refused) {
        SCOPED_TRACE(name);
        try {
            SortedRows().Select(&db, Condition(), order);
            ADD_FAILURE() << "the order was not refused";
        } catch (const CDaoException& e) {
            EXPECT_EQ(e.ErrorCode(), 3265);
        }
        EXPECT_THROW(SortedRows()->SelectSql(Condition(), order), CDaoException);
        // ParamRec's table is not in this file: refused by the declaration,
        // not by the engine (which would miss the table).
        QList<ParamRec> params;
        try {
            ParamRec().Query(Condition(), order, params, &db);
            ADD_FAILURE() << "the order was not refused";
        } catch (const CDaoException& e) {
            EXPECT_EQ(e.ErrorCode(), 3265);
        }
    }
    // The row inserted above is still there, which it would not be if the DELETE inside the last
    // name had run.
    EXPECT_EQ(SortedRows()->Count(&db, Condition()), 1);
}
