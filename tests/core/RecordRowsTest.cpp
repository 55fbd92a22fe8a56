// Rows of a declared table walked one at a time into records by column name.
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/RecordRows.h"
#include "core/RecordTable.h"
#include "core/SortOrder.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

namespace {

struct Entry {
    int number = 0;
    QString code;
    double amount = 0.0;
    QString note;
    int kind = 0; // stored as a one-digit text
};

// Binds each column to a field of Entry, and is built once, on first use. OP has no field of its
// own type, so two functions convert between the number and its text. An empty text gives 0
// through toInt, the same value that a left-out OP is expected to read as.
const RecordTable<Entry>& Entries()
{
    using T = RecordTable<Entry>;
    static const T table(QStringLiteral("TENTRY"),
                         {T::Long(QStringLiteral("N"), &Entry::number), T::Char(QStringLiteral("KNO"), 16, &Entry::code),
                          T::Double(QStringLiteral("MY"), &Entry::amount),
                          T::Char(QStringLiteral("NOTE"), 40, &Entry::note),
                          T::Mapped<QString>({QStringLiteral("OP"), ColumnType::Char, 1},
                                             [](const Entry& e) { return QString::number(e.kind); },
                                             [](Entry& e, const QString& v) { e.kind = v.toInt(); })});
    return table;
}

// Puts the fields in a fixed order, number|code|amount|note|kind, whatever order the select had,
// so that rows can be compared as strings.
QString Text(const Entry& e)
{
    return QStringList{QString::number(e.number), e.code, QString::number(e.amount), e.note, QString::number(e.kind)}.join(
        QLatin1Char('|'));
}

// One record serves the whole walk and Next overwrites it, so each row is turned into text before
// the next is read.
QStringList Walk(CDaoDatabase* db, const QString& sql, const JetParams& params = {})
{
    QStringList out;
    RecordRows<Entry> rows(Entries(), db, sql, params);
    Entry e;
    while (rows.Next(e)) {
        out << Text(e);
    }
    return out;
}

class RecordRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir("rows") + "/year.qkd"));
        Entries()->Create(&db);
        // The rows are chosen for the tests below: 1 and 3 share a code, so grouping sums them to
        // 10.5 - 3 = 7.5; the first note ends in white space that reading has to drop; and the
        // codes hold "_" and "%", which are wildcards in a Like pattern.
        for (const Entry& e : {Entry{1, QStringLiteral("10_1"), 10.5, QStringLiteral("甲 \t"), 1},
                               Entry{2, QStringLiteral("10%1"), 20.25, QStringLiteral("甲"), 2},
                               Entry{3, QStringLiteral("10_1"), -3, QStringLiteral("乙"), 1}}) {
            Entries().Insert(&db, e);
        }
    }
    void TearDown() override
    {
        // The default workspace outlives the test, so a transaction left open by a failure would
        // reach the next one. Transactions nest, hence the loop.
        while (CDaoWorkspace::Default().GetTransactionLevel() > 0) {
            CDaoWorkspace::Default().Rollback();
        }
    }
    CDaoDatabase db;
};

// Result columns find their fields by name whatever their order and case;
// a declared column the select leaves out reads as empty or 0, and one the
// declaration lacks is passed over.
TEST_F(RecordRowsTest, ColumnsReachTheirFieldsByNameWhateverTheSelectHolds)
{
    // The expected rows follow the layout of Text. In the grouped case the first figure is the
    // count put under the name N, not an entry's number: "2|10_1|7.5||0" stands for two rows.
    const struct {
        const char* what;
        QString sql;
        JetParams params;
        QStringList expected;
    } cases[] = {
        {"the declared list",
         DeclaredRows::SelectSql(Entries().Declaration(), Condition(), SortOrder::By(QStringLiteral("N"))),
         {},
         {"1|10_1|10.5|甲|1", "2|10%1|20.25|甲|2", "3|10_1|-3|乙|1"}},
        {"other order and case, some left out",
         QStringLiteral("Select note,op,n From TENTRY Order By N Desc"),
         {},
         {"3||0|乙|1", "2||0|甲|2", "1||0|甲|1"}},
        {"sums named after their columns",
         QStringLiteral("Select KNO,Sum(MY) As MY,Count(*) As N From TENTRY Group By KNO Order By Count(*)"),
         {},
         {"1|10%1|20.25||0", "2|10_1|7.5||0"}},
        {"a column of no field, a bound value",
         QStringLiteral("Select N,'x' As OTHER,KNO From TENTRY Where KNO=? Order By N"),
         {QStringLiteral("10_1")},
         {"1|10_1|0||0", "3|10_1|0||0"}},
        {"no row", QStringLiteral("Select N From TENTRY Where N>9"), {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Walk(&db, c.sql, c.params), c.expected) << c.what;
    }
}

// The walk reads what a select of the whole table reads: a NULL number is
// the pseudo-null, a NULL text empty, texts lose their trailing white space.
TEST_F(RecordRowsTest, RowsReadAsTheTablesOwnSelectReadsThem)
{
    db.Execute(QStringLiteral("Update TENTRY Set MY=Null,NOTE=Null Where N=2"));
    db.Execute(QStringLiteral("Update TENTRY Set N=Null Where N=3"));
    QStringList selected;
    for (const Entry& e : Entries().Select(&db, Condition(), SortOrder::By(QStringLiteral("KNO")).Then(QStringLiteral("MY")))) {
        selected << Text(e);
    }
    // Both ways of reading get the same order, by KNO and then MY, so the two lists can be
    // compared line by line.
    EXPECT_EQ(Walk(&db, DeclaredRows::SelectSql(Entries().Declaration(), Condition(),
                                                SortOrder::By(QStringLiteral("KNO")).Then(QStringLiteral("MY")))),
              selected);
    // The code has to be matched literally. Taken as a pattern, "10%1" would also fit "10_1", and
    // the second Next below would find a row.
    RecordRows<Entry> rows(Entries(), &db, Condition::Equals(QStringLiteral("KNO"), QStringLiteral("10%1")));
    Entry e;
    ASSERT_TRUE(rows.Next(e));
    EXPECT_EQ(e.amount, AFX_RFX_DOUBLE_PSEUDO_NULL);
    EXPECT_TRUE(e.note.isEmpty());
    EXPECT_FALSE(rows.Next(e));
    EXPECT_EQ(e.code, QStringLiteral("10%1")); // the last row stays in the record
}

// A text that repeats down the rows is held once; a changed one is new.
TEST_F(RecordRowsTest, RepeatedTextsAreSharedBetweenRows)
{
    db.Execute(QStringLiteral("Update TENTRY Set NOTE='同' Where N<3"));
    QList<Entry> read;
    RecordRows<Entry> rows(Entries(), &db, Condition(), SortOrder::By(QStringLiteral("N")));
    for (Entry e; rows.Next(e);) {
        // Copying a record shares the buffers of its QStrings instead of duplicating them, so the
        // list still shows which rows were given the same text.
        read << e;
    }
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0].note, QStringLiteral("同"));
    // Compares addresses, not contents. constData() does not detach, so asking for the pointer
    // leaves the sharing as it is.
    EXPECT_EQ(read[0].note.constData(), read[1].note.constData());
    EXPECT_NE(read[1].note.constData(), read[2].note.constData());
    EXPECT_EQ(read[2].note, QStringLiteral("乙"));
}

// Walk both opens the rows and reads them, so the test holds whether the refusal comes at the
// opening or at the first Next.
TEST_F(RecordRowsTest, AStatementTheEngineRefusesThrows)
{
    EXPECT_THROW(Walk(&db, QStringLiteral("Select N From NoSuchTable")), CDaoException);
    EXPECT_THROW(Walk(&db, QStringLiteral("Select NoSuchColumn From TENTRY")), CDaoException);
}

} // namespace
