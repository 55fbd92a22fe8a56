// Walking and loading whole tables: the row reader, the bulk load, the cache
// limit and the file operations below the statements.
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoCacheLimit.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/CDaoStoredRow.h"
#include "platform/jet/CDaoTableDef.h"
#include "platform/jet/DatabaseFiles.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/StatementHook.h"
#include "tests/common/JetFixture.h"
#include "tests/common/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <variant>

namespace {

// The stored value of the one row of a one-column table, as a text that
// keeps NULL, integers, reals and texts apart.
QString StoredValue(CDaoDatabase& db, const QString& table)
{
    // The tables compared have one column and at most one row, so column 0 of the first row is the
    // whole content. A refused insert leaves an empty table, which has its own text here, so two
    // refusals compare as equal too.
    CDaoRowReader rows(&db, QStringLiteral("Select * From ") + table);
    if (!rows.MoveNext()) {
        return QStringLiteral("(no row)");
    }
    switch (rows.GetKind(0)) {
    case CDaoRowReader::Null:
        return QStringLiteral("N");
    case CDaoRowReader::Integer:
        return QStringLiteral("I:") + QString::number(rows.GetInt(0));
    case CDaoRowReader::Real:
        // Seventeen significant digits are enough to tell any two different doubles apart, so 0.1
        // reads as 0.10000000000000001. With fewer digits, a value that lost precision on one of
        // the two paths could still compare as equal.
        return QStringLiteral("R:") + QString::number(rows.GetReal(0), 'g', 17);
    case CDaoRowReader::Text:
        return QStringLiteral("T:") + QString::fromUtf8(rows.GetUtf8(0));
    default:
        return QStringLiteral("B");
    }
}

// One value bound into table a by a plain statement and loaded into table b
// by the bulk load: refused alike, or stored alike.
template <class Add>
void ExpectLoadedAsAStatementStores(CDaoDatabase& db, const QString& a, const QString& b, const QVariant& bound, Add add)
{
    // Zero stands for "no error" on both sides, so one comparison covers both outcomes: the same
    // error number, or success twice. The stored values are compared in either case, which also
    // shows that a refused value left no row behind.
    int statementError = 0;
    try {
        // With dbFailOnError a row that cannot be stored raises an exception, whose number is what
        // the load is measured against.
        db.Execute(QStringLiteral("Insert Into %1(V) Values(?)").arg(a), dbFailOnError, {bound});
    } catch (const CDaoException& e) {
        statementError = e.ErrorCode();
    }
    int bulkError = 0;
    try {
        // The column is named in small letters although the tables declare it as V, so the load
        // has to find it whatever the case. The whole life of the load lies inside the try,
        // because a value may be refused when it is added, when its row ends or when the load
        // finishes.
        CDaoBulkLoad load(&db, b, {QStringLiteral("v")});
        add(load);
        load.EndRow();
        load.Finish();
    } catch (const CDaoException& e) {
        bulkError = e.ErrorCode();
    }
    EXPECT_EQ(bulkError, statementError);
    EXPECT_EQ(StoredValue(db, b), StoredValue(db, a));
}

// Each test works in a temporary folder of its own with a new, empty database. The folder is kept
// beside the path because the last test puts a second database file next to the first.
class JetBulkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = lxtest::MakeTempDir(QStringLiteral("bulk"));
        path = folder + QStringLiteral("/b.mdb");
        db.Create(path);
    }
    QString folder;
    QString path;
    CDaoDatabase db;
};

using Value = std::variant<std::monostate, qint64, double, QByteArray>;

// Gives the value to a bulk load or a checked row by its kind.
template <typename Target>
void AddValue(Target& target, const Value& value)
{
    // The branch is chosen at compile time from the type held, so a target needs nothing but the
    // four Add methods. The final else takes whatever is left, at present only QByteArray; another
    // type added to Value would end up there unless it gets a branch of its own.
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                target.AddNull();
            } else if constexpr (std::is_same_v<T, qint64>) {
                target.AddInt(v);
            } else if constexpr (std::is_same_v<T, double>) {
                target.AddReal(v);
            } else {
                target.AddUtf8(v);
            }
        },
        value);
}

// A value stored through the bulk load ends exactly as the same value bound
// to an INSERT statement: the same stored value, or the same error.
TEST_F(JetBulkTest, BulkLoadStoresEveryValueAsAStatementDoes)
{
    struct Case {
        const char* type;
        Value value;
    };
    // No expected result is written here: what the statement does with a value is the measure,
    // refusals included. The values therefore sit at the edges of their types, such as 2147483648,
    // one more than a LONG can hold, or 2.5 and 3.5, which both lie halfway between two integers.
    const Case cases[] = {
        {"LONG", qint64(7)},          {"LONG", qint64(2147483648LL)}, {"LONG", 2.5},
        {"LONG", 3.5},                {"LONG", QByteArray("12")},     {"LONG", QByteArray("x")},
        {"LONG", std::monostate{}},   {"SHORT", qint64(40000)},       {"BYTE", qint64(-1)},
        {"BIT", qint64(5)},           {"DOUBLE", qint64(3)},          {"DOUBLE", 1.23456789},
        {"DOUBLE", QByteArray("1e3")},{"SINGLE", 0.1},                {"CURRENCY", 1.23456},
        {"DATETIME", QByteArray("2016-12-10")},                        {"CHAR(4)", QByteArray("ab  ")},
        {"CHAR(4)", QByteArray("单据")}, {"CHAR(4)", QByteArray("单据x")}, {"CHAR(4)", qint64(12345)},
        {"CHAR(4)", 1.5},             {"TEXT(10)", QByteArray("a\t")}, {"MEMO", QByteArray("a  ")},
        {"LONG NOT NULL", std::monostate{}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has its own pair of tables, A0 and B0, then A1 and B1, so StoredValue can rely
        // on finding one row at most. The counter moves on in the second name, which is why the
        // trace further down prints n - 1.
        const QString a = QStringLiteral("A%1").arg(n);
        const QString b = QStringLiteral("B%1").arg(n++);
        for (const QString& t : {a, b}) {
            db.Execute(QStringLiteral("CREATE TABLE %1(V %2)").arg(t, QString::fromLatin1(c.type)));
        }
        // For std::monostate no branch applies and the QVariant stays invalid, which is bound as
        // NULL. Texts become a QString first, since a QByteArray in a QVariant would be another
        // kind of value.
        QVariant bound;
        if (const auto* i = std::get_if<qint64>(&c.value)) {
            bound = *i;
        } else if (const auto* d = std::get_if<double>(&c.value)) {
            bound = *d;
        } else if (const auto* s = std::get_if<QByteArray>(&c.value)) {
            bound = QString::fromUtf8(*s);
        }
        SCOPED_TRACE(std::string(c.type) + " case " + std::to_string(n - 1));
        ExpectLoadedAsAStatementStores(db, a, b, bound, [&](CDaoBulkLoad& load) { AddValue(load, c.value); });
    }
}

// A value another row checked goes in unchecked only where its column
// stores as the load's does; elsewhere it is checked as any value, and ends
// as a statement would store it.
TEST_F(JetBulkTest, ACheckedRowsValueIsCheckedAgainOnlyWhereTheColumnsDiffer)
{
    struct Case {
        const char* checkedAs;
        const char* loadedAs;
        Value value;
    };
    // The pairs show where skipping the check would do harm. 'abcdefghij' passes as CHAR(10) and
    // fits another CHAR(10), but it is too long for CHAR(4), and 40000 is a good LONG but no
    // SHORT. A NULL taken by a LONG column must likewise still be refused by LONG NOT NULL.
    const Case cases[] = {
        {"CHAR(10)", "CHAR(10)", QByteArray("abcdefghij")}, {"CHAR(10)", "CHAR(4)", QByteArray("abcdefghij")},
        {"CHAR(10)", "CHAR(4)", QByteArray("ab  ")},        {"CHAR(10)", "CHAR(4)", QByteArray("单据")},
        {"CHAR(10)", "CHAR(4)", QByteArray("单据x")},       {"CHAR(10)", "LONG", QByteArray("12")},
        {"CHAR(10)", "LONG", QByteArray("x")},             {"LONG", "SHORT", qint64(40000)},
        {"LONG", "LONG NOT NULL", std::monostate{}},       {"MEMO", "MEMO", QByteArray("a  ")},
        {"DOUBLE", "LONG", 2.5},                           {"LONG", "LONG", qint64(-7)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.checkedAs) + " -> " + c.loadedAs + " case " + std::to_string(n));
        const QString source = QStringLiteral("S%1").arg(n);
        const QString a = QStringLiteral("A%1").arg(n);
        const QString b = QStringLiteral("B%1").arg(n++);
        // The source table only supplies the column type the row is checked by; the value itself
        // is compared in tables a and b.
        db.Execute(QStringLiteral("CREATE TABLE %1(V %2)").arg(source, QString::fromLatin1(c.checkedAs)));
        for (const QString& t : {a, b}) {
            db.Execute(QStringLiteral("CREATE TABLE %1(V %2)").arg(t, QString::fromLatin1(c.loadedAs)));
        }
        CDaoStoredRow checked(&db, source, {QStringLiteral("V")});
        AddValue(checked, c.value);
        checked.EndRow();
        // The statement stores the value as the checked row holds it.
        const CDaoStoredRow::Value& held = checked.At(0);
        // The check can change a value: 'ab  ' in a CHAR(10) is held without its blanks. Binding
        // c.value instead would compare the load with a value it never received. A held NULL
        // matches none of the branches and leaves the QVariant invalid, which the LONG NOT NULL
        // case depends on.
        QVariant bound;
        if (held.kind == CDaoStoredRow::Value::Int) {
            bound = held.i;
        } else if (held.kind == CDaoStoredRow::Value::Real) {
            bound = held.d;
        } else if (held.kind == CDaoStoredRow::Value::Text) {
            bound = QString::fromUtf8(held.text);
        }
        // The lambda refers to the checked row rather than copying it, which works because it is
        // called before ExpectLoadedAsAStatementStores returns. The 0 is the position of the value
        // in that row.
        ExpectLoadedAsAStatementStores(db, a, b, bound, [&](CDaoBulkLoad& load) { load.AddFrom(checked, 0); });
    }
}

// A row read again after its check takes texts as they were taken then
// (a fixed-width one without its trailing blanks, unmeasured); every other
// value is checked and converted exactly as a checked row does it.
TEST_F(JetBulkTest, ARowReadAgainTakesItsTextsAsCheckedAndChecksEveryOtherValue)
{
    struct Case {
        const char* type;
        Value value;
        const char* taken; // the value as the row read again holds it, "!" + code when refused
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Only texts that arrive as texts go unmeasured, so 'abcdefgh' is taken whole into CHAR(4).
    // The integer 12345 has to be turned into a text first and is measured even then: five digits
    // do not fit in four places, hence 3163. Infinities and NaN are refused, while -1e308 is still
    // a finite double and passes.
    const Case cases[] = {
        {"CHAR(4)", QByteArray("ab  "), "T:ab"},
        {"CHAR(4)", QByteArray("abcdefgh"), "T:abcdefgh"}, // a checked row refuses it: never read again
        {"MEMO", QByteArray("a  "), "T:a  "},
        {"LONG", qint64(-7), "I:-7"},
        {"LONG", qint64(2147483648LL), "!3349"},
        {"LONG", 2.5, "I:2"},
        {"LONG NOT NULL", std::monostate{}, "!3314"},
        {"SHORT", qint64(40000), "!3349"},
        {"DOUBLE", qint64(3), "R:3"},
        {"DOUBLE", inf, "!3349"},
        {"DOUBLE", -inf, "!3349"},
        {"DOUBLE", std::numeric_limits<double>::quiet_NaN(), "!3349"},
        {"SINGLE", inf, "!3349"},
        {"DOUBLE", -1e308, "R:-1e+308"},
        {"CHAR(4)", qint64(12345), "!3163"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " case " + std::to_string(n));
        const QString table = QStringLiteral("T%1").arg(n++);
        db.Execute(QStringLiteral("CREATE TABLE %1(V %2)").arg(table, QString::fromLatin1(c.type)));
        // Each call builds a new row, so one mode cannot influence the other. AddValue and EndRow
        // share the try because the test does not say which of them refuses a value, only with
        // which number.
        auto taken = [&](CDaoStoredRow::Checks checks) {
            CDaoStoredRow row(&db, table, {QStringLiteral("V")}, checks);
            try {
                AddValue(row, c.value);
                row.EndRow();
            } catch (const CDaoException& e) {
                return QStringLiteral("!%1").arg(e.ErrorCode());
            }
            const CDaoStoredRow::Value& v = row.At(0);
            switch (v.kind) {
            case CDaoStoredRow::Value::Int:
                return QStringLiteral("I:%1").arg(v.i);
            case CDaoStoredRow::Value::Real:
                return QStringLiteral("R:%1").arg(v.d);
            case CDaoStoredRow::Value::Text:
                return QStringLiteral("T:") + QString::fromUtf8(v.text);
            default:
                return QStringLiteral("N");
            }
        };
        EXPECT_EQ(taken(CDaoStoredRow::AlreadyChecked), QString::fromLatin1(c.taken));
        // Texts are where the two modes may differ, 'abcdefgh' in CHAR(4) being the example, so
        // they are tried in the AlreadyChecked mode alone. For the other kinds both modes must
        // give the same result.
        if (!std::holds_alternative<QByteArray>(c.value)) {
            EXPECT_EQ(taken(CDaoStoredRow::Checked), QString::fromLatin1(c.taken));
        }
    }
    // A row missing a value, or given one too many, is refused alike.
    db.Execute(QStringLiteral("CREATE TABLE W(A LONG, B CHAR(4))"));
    CDaoStoredRow row(&db, QStringLiteral("W"), {QStringLiteral("A"), QStringLiteral("B")}, CDaoStoredRow::AlreadyChecked);
    // One value for two columns makes EndRow throw. The refused row must be dropped as a whole, so
    // that the next AddInt fills column A again and does not land in B.
    row.AddInt(1);
    EXPECT_THROW(row.EndRow(), CDaoException);
    row.AddInt(1);
    row.AddUtf8("x");
    EXPECT_THROW(row.AddUtf8("y"), CDaoException);
    // The value too many has also discarded its row. That At(0) is 2 and At(1) is "z" afterwards
    // shows that nothing of the earlier attempts was kept, and that B takes its text without the
    // trailing blank.
    row.AddInt(2);
    row.AddUtf8("z ");
    row.EndRow();
    EXPECT_EQ(row.At(0).i, 2);
    EXPECT_EQ(row.At(1).text, QByteArrayView("z"));
}

TEST_F(JetBulkTest, RowsKeepTheirOrderAndIndexesComeBack)
{
    db.Execute(QStringLiteral("CREATE TABLE J(NO LONG,KM CHAR(10),ZY MEMO)"));
    db.Execute(QStringLiteral("CREATE INDEX J ON J(KM)"));
    db.Execute(QStringLiteral("CREATE UNIQUE INDEX J1 ON J(NO)"));
    constexpr int kRows = 1000; // several full statements and a short last one
    db.BeginTrans();
    {
        // The table is named in small letters and must be found all the same. In this default mode
        // the load takes the indexes off the table for as long as it runs, which the table
        // definition opened next sees as a count of 0.
        CDaoBulkLoad load(&db, QStringLiteral("j"), {QStringLiteral("NO"), QStringLiteral("KM"), QStringLiteral("ZY")});
        CDaoTableDef during(&db);
        during.Open(QStringLiteral("J"));
        EXPECT_EQ(during.GetIndexCount(), 0);
        // Values go in by position, three for each row in the order of the column list, so a
        // missing text needs an AddNull to hold its place. Rows 0, 3, 6 and so on get the NULL,
        // which the reading loop below checks with the same remainder.
        for (int i = 0; i < kRows; ++i) {
            load.AddInt(i);
            load.AddUtf8(QByteArray::number(i % 7));
            if (i % 3) {
                load.AddUtf8("行" + QByteArray::number(i));
            } else {
                load.AddNull();
            }
            load.EndRow();
        }
        // The refusal must not spoil the load: Finish still succeeds after it, and the count at
        // the end is exactly kRows. The closing brace then ends the load before the transaction is
        // committed.
        EXPECT_THROW(load.EndRow(), CDaoException); // a row without values
        load.Finish();
    }
    db.CommitTrans();
    CDaoTableDef def(&db);
    def.Open(QStringLiteral("J"));
    ASSERT_EQ(def.GetIndexCount(), 2);
    // There is no Order By on purpose, since the test is about rows coming back in the order they
    // were added. The counter is both the value expected next and the number of rows seen, so rows
    // missing at the end are noticed as well.
    CDaoRowReader rows(&db, QStringLiteral("Select NO,ZY From J"));
    int expected = 0;
    while (rows.MoveNext()) {
        ASSERT_EQ(rows.GetInt(0), expected);
        EXPECT_EQ(rows.GetKind(1) == CDaoRowReader::Null, expected % 3 == 0);
        ++expected;
    }
    EXPECT_EQ(expected, kRows);
    EXPECT_EQ(db.Connection()->RecordCount(QStringLiteral("J")), kRows);
}

TEST_F(JetBulkTest, TextsStayAsAddedWhenTheCallerReusesItsBuffer)
{
    db.Execute(QStringLiteral("CREATE TABLE T(NO LONG,KM CHAR(10),ZY MEMO)"));
    constexpr int kRows = 150; // full statements and a short last one
    db.BeginTrans();
    {
        CDaoBulkLoad load(&db, QStringLiteral("T"), {QStringLiteral("NO"), QStringLiteral("KM"), QStringLiteral("ZY")});
        // A row waits in the load until its statement is full or Finish runs, long after the
        // buffer has been written over. If the load kept only a pointer to the bytes, KM would
        // come back as a run of x and ZY would hold the text of some later row. The two blanks
        // added to KM also have to be gone when it is read.
        QByteArray buffer;
        for (int i = 0; i < kRows; ++i) {
            load.AddInt(i);
            buffer = "km" + QByteArray::number(i) + "  ";
            load.AddUtf8(buffer);
            buffer.fill('x');
            buffer = "摘要" + QByteArray::number(i);
            load.AddUtf8(buffer);
            buffer.fill('y');
            load.EndRow();
        }
        load.Finish();
    }
    db.CommitTrans();
    CDaoRowReader rows(&db, QStringLiteral("Select NO,KM,ZY From T Order By NO"));
    int expected = 0;
    while (rows.MoveNext()) {
        ASSERT_EQ(rows.GetInt(0), expected);
        EXPECT_EQ(rows.GetUtf8(1).toByteArray(), "km" + QByteArray::number(expected));
        EXPECT_EQ(rows.GetUtf8(2).toByteArray(), "摘要" + QByteArray::number(expected));
        ++expected;
    }
    EXPECT_EQ(expected, kRows);
}

TEST_F(JetBulkTest, ALoadThatFailsLeavesNothingBehind)
{
    db.Execute(QStringLiteral("CREATE TABLE U(NO LONG)"));
    db.Execute(QStringLiteral("CREATE UNIQUE INDEX U ON U(NO)"));
    {
        // Nothing here expects EndRow to throw: three rows do not fill a statement, so the second
        // 2 comes to light only in Finish. The caller has opened no transaction either, so the
        // load has to take back its rows and restore the unique index by itself.
        CDaoBulkLoad load(&db, QStringLiteral("U"), {QStringLiteral("NO")});
        for (int i : {1, 2, 2}) {
            load.AddInt(i);
            load.EndRow();
        }
        EXPECT_THROW(load.Finish(), CDaoException);
    }
    {
        // Leaving the block without Finish gives the load up. The row with 5 must not appear, and
        // the index must be back, just as after the failure above.
        CDaoBulkLoad unfinished(&db, QStringLiteral("U"), {QStringLiteral("NO")});
        unfinished.AddInt(5);
        unfinished.EndRow();
    }
    CDaoTableDef def(&db);
    def.Open(QStringLiteral("U"));
    EXPECT_EQ(def.GetIndexCount(), 1);
    EXPECT_EQ(db.Connection()->RecordCount(QStringLiteral("U")), 0);
    // A table or column that does not exist is refused by the constructor, before a single value
    // can be added.
    EXPECT_THROW(CDaoBulkLoad(&db, QStringLiteral("Nowhere"), {QStringLiteral("NO")}), CDaoException);
    EXPECT_THROW(CDaoBulkLoad(&db, QStringLiteral("U"), {QStringLiteral("Missing")}), CDaoException);
}

TEST_F(JetBulkTest, KeptIndexesServeTheLoadAndAFailureUndoesIt)
{
    db.Execute(QStringLiteral("CREATE TABLE K(NO LONG,KM CHAR(10))"));
    db.Execute(QStringLiteral("CREATE UNIQUE INDEX K ON K(NO)"));
    // This row is there before the load starts. The loop adds 2 to 200, which is 199 rows, and so
    // the total becomes 200.
    db.Execute(QStringLiteral("Insert Into K Values(1,'a')"));
    db.BeginTrans();
    {
        CDaoBulkLoad load(&db, QStringLiteral("K"), {QStringLiteral("NO"), QStringLiteral("KM")},
                          CDaoBulkLoad::KeepIndexes);
        CDaoTableDef during(&db);
        during.Open(QStringLiteral("K"));
        EXPECT_EQ(during.GetIndexCount(), 1);
        for (int i = 2; i <= 200; ++i) {
            load.AddInt(i);
            load.AddUtf8(QByteArray::number(i));
            load.EndRow();
        }
        load.Finish();
    }
    db.CommitTrans();
    EXPECT_EQ(db.Connection()->RecordCount(QStringLiteral("K")), 200);

    // A row the kept unique index refuses fails the load, which leaves nothing.
    {
        CDaoBulkLoad load(&db, QStringLiteral("K"), {QStringLiteral("NO"), QStringLiteral("KM")},
                          CDaoBulkLoad::KeepIndexes);
        // 300 and 301 are new, and only 7 collides, with a row stored by the first load. The count
        // staying at 200 shows that the two good rows are undone along with the refused one.
        for (int i : {300, 301, 7}) {
            load.AddInt(i);
            load.AddUtf8("x");
            load.EndRow();
        }
        EXPECT_THROW(load.Finish(), CDaoException);
    }
    EXPECT_EQ(db.Connection()->RecordCount(QStringLiteral("K")), 200);
    CDaoTableDef def(&db);
    def.Open(QStringLiteral("K"));
    EXPECT_EQ(def.GetIndexCount(), 1);
}

// The statement hook is told each multi-row INSERT before it runs, as it is
// told every statement Execute runs, and a hook that throws fails the load.
TEST_F(JetBulkTest, EachInsertOfALoadPassesTheStatementHook)
{
    db.Execute(QStringLiteral("CREATE TABLE H(NO LONG)"));
    db.Execute(QStringLiteral("CREATE INDEX H ON H(NO)"));
    // The hook is set once the table and its index exist, so their statements are not recorded. It
    // refers to the local list, so it has to be cleared before the list goes out of scope.
    QStringList seen;
    SetStatementHook([&](const QString& sql) { seen << sql; });
    {
        CDaoBulkLoad load(&db, QStringLiteral("h"), {QStringLiteral("no")});
        for (int i = 0; i < 130; ++i) { // two full statements and one of two rows
            load.AddInt(i);
            load.EndRow();
        }
        load.Finish();
    }
    SetStatementHook({});
    // A count of three also shows that taking the index off and putting it back, which this load
    // does as well, does not pass the hook.
    ASSERT_EQ(seen.size(), 3);
    const QString row = QStringLiteral("(?)");
    // A full statement carries 64 rows: 63 times "(?)," and a last "(?)" without the comma. The
    // 130 rows thus make 64 + 64 + 2. The names appear as the table declares them, H and NO,
    // although the load was given h and no.
    EXPECT_EQ(seen[0], QStringLiteral("INSERT INTO [H]([NO]) VALUES") + (row + QLatin1Char(',')).repeated(63) + row);
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(seen[2], QStringLiteral("INSERT INTO [H]([NO]) VALUES(?),(?)"));
    EXPECT_EQ(db.Connection()->RecordCount(QStringLiteral("H")), 130);

    // Refused at its second statement, in either index mode: nothing of the load stays.
    for (const CDaoBulkLoad::Indexes mode : {CDaoBulkLoad::RebuildIndexes, CDaoBulkLoad::KeepIndexes}) {
        int statements = 0;
        // The prefix test comes first in the condition, so other statements do not move the
        // counter. The throw comes before the second INSERT runs, when the 64 rows of the first
        // are already in the table and have to be undone.
        SetStatementHook([&](const QString& sql) {
            if (sql.startsWith(QLatin1String("INSERT INTO [H]")) && ++statements == 2) {
                throw CDaoException(3260);
            }
        });
        {
            CDaoBulkLoad load(&db, QStringLiteral("H"), {QStringLiteral("NO")}, mode);
            int code = 0;
            try {
                // 200 rows are enough to fill the second statement within the loop, but the try
                // covers Finish as well, so the test does not depend on which call passes the
                // exception on.
                for (int i = 0; i < 200; ++i) {
                    load.AddInt(1000 + i);
                    load.EndRow();
                }
                load.Finish();
            } catch (const CDaoException& e) {
                code = e.ErrorCode();
            }
            EXPECT_EQ(code, 3260);
        }
        // The hook is cleared only after the load's block has closed, so the undoing runs while it
        // is still set. That the counter stays at 2 shows that no further INSERT was tried after
        // the refusal.
        SetStatementHook({});
        EXPECT_EQ(statements, 2);
        EXPECT_EQ(db.Connection()->RecordCount(QStringLiteral("H")), 130);
        CDaoTableDef def(&db);
        def.Open(QStringLiteral("H"));
        EXPECT_EQ(def.GetIndexCount(), 1);
    }
}

TEST_F(JetBulkTest, ReaderGivesStoredValuesAndTheCacheLimitIsUndone)
{
    db.Execute(QStringLiteral("CREATE TABLE R(A LONG,B DOUBLE,C CHAR(5),D MEMO)"));
    db.Execute(QStringLiteral("Insert Into R Values(Null,Null,Null,?)"), dbFailOnError, {QStringLiteral("x\r\n")});
    // 1e19 is beyond the range of a 64-bit integer, so it comes back right only if it is kept as a
    // real. The '' in C must read as a text, unlike the NULL in the row before it.
    db.Execute(QStringLiteral("Insert Into R Values(1,1e19,'',Null)"));
    const int before = db.Connection()->CacheSize();
    {
        // The size in force before is remembered above, because the limit has to restore that
        // value and not some default. The reader is declared after the limit and so is destroyed
        // before it.
        CDaoCacheLimit limit(&db, 1024);
        EXPECT_EQ(db.Connection()->CacheSize(), -1024);
        CDaoRowReader rows(&db, QStringLiteral("Select A,B,C,D From R"));
        ASSERT_TRUE(rows.MoveNext());
        EXPECT_EQ(rows.GetKind(0), CDaoRowReader::Null);
        EXPECT_EQ(rows.GetKind(1), CDaoRowReader::Null);
        EXPECT_EQ(rows.GetKind(2), CDaoRowReader::Null);
        EXPECT_EQ(rows.GetUtf8(3), QByteArrayView("x\r\n"));
        ASSERT_TRUE(rows.MoveNext());
        EXPECT_EQ(rows.GetReal(1), 1e19);
        EXPECT_EQ(rows.GetKind(2), CDaoRowReader::Text);
        EXPECT_FALSE(rows.MoveNext());
        // Asking again after the end must stay false and not begin a second pass over the rows.
        EXPECT_FALSE(rows.MoveNext());
    }
    EXPECT_EQ(db.Connection()->CacheSize(), before);
    // A reader is for statements that return rows, and its constructor refuses any other kind such
    // as this DELETE.
    EXPECT_THROW(CDaoRowReader(&db, QStringLiteral("Delete From R")), CDaoException);
}

TEST_F(JetBulkTest, AFileIsReplacedOnlyWhileNobodyHasItOpen)
{
    db.Execute(QStringLiteral("CREATE TABLE T(A LONG)"));
    db.Execute(QStringLiteral("Insert Into T Values(1)"));
    const QString copy = folder + QStringLiteral("/copy.mdb");
    EngineBackupDatabase(&db, copy);
    EXPECT_THROW(EngineBackupDatabase(&db, copy), CDaoException); // never over an existing file
    // The second row goes in after the copy was made, so the two files can be told apart by their
    // row counts: 2 in the original, 1 in the copy.
    db.Execute(QStringLiteral("Insert Into T Values(2)"));

    try {
        // The database is still open through db, so the replacement must fail with 3045 and leave
        // the copy where it is. The second attempt, after Close, needs that copy.
        ReplaceDatabaseFile(path, copy); // still open here
        ADD_FAILURE() << "replaced an open file";
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), 3045);
    }
    EXPECT_TRUE(QFile::exists(copy));
    db.Close();
    ReplaceDatabaseFile(path, copy);
    EXPECT_FALSE(QFile::exists(copy));
    db.Open(path);
    // One row means the file at path is now the former copy. The copy's own name is gone by then,
    // since the file takes the place of the old one and is not duplicated.
    EXPECT_EQ(db.Connection()->RecordCount(QStringLiteral("T")), 1);
}

} // namespace
