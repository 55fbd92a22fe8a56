// The order a chart is listed in: depth first, each record's children by
// the number of their own segment, records of one number in code order;
// a record whose parent is missing is left out. Charts read in code order
// that already stand in that order and charts that do not, side by side.
#include "core/CLxData.h"
#include "core/CLxDataArray.h"
#include "core/DatabaseAccess.h"
#include "core/TableColumns.h"
#include "core/TableDeclaration.h"
#include "platform/jet/CDaoDatabase.h"
#include "tests/common/ListingChart.h"
#include "tests/common/TestEnv.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using lxtest::ListingChart;

// One case: what is stored and what must come back. The stored level, not the dashes in the code,
// decides how deep a record lists, and each level below the first indents by two spaces. The
// strings are read as UTF-8.
struct Chart {
    const char* what;
    const char* root;                              // the record listed below
    std::vector<std::pair<const char*, int>> rows; // code and stored level, stored in this order
    std::vector<const char*> listed;               // the names (the codes) as listed, indented by level
};

// Reading the rows: 1-9 lists before 1-10 because 9 is less than 10, although as text 1-10 comes
// first. 3-1 drops out because no record 3 exists, and 4 after it still lists. A single row a-1
// lists twice when both a and A are there, as parents match without regard to case. With root 101
// the record itself is not listed, its children keep the indent of the full chart, and 1011 is no
// child, since a prefix counts only up to the dash.
const Chart kCharts[] = {
    {"a chart whose code order is its tree order", "",
     {{"101", 1}, {"101-01", 2}, {"101-01-01", 3}, {"101-02", 2}, {"102", 1}, {"102-01", 2}},
     {"101", "  101-01", "    101-01-01", "  101-02", "102", "  102-01"}},
    {"the same stored in another order", "",
     {{"102-01", 2}, {"101-02", 2}, {"102", 1}, {"101-01-01", 3}, {"101", 1}, {"101-01", 2}},
     {"101", "  101-01", "    101-01-01", "  101-02", "102", "  102-01"}},
    {"a wider number after a narrower", "", {{"1", 1}, {"1-10", 2}, {"1-9", 2}, {"1-9-1", 3}, {"2", 1}},
     {"1", "  1-9", "    1-9-1", "  1-10", "2"}},
    {"first-level numbers of different widths", "", {{"10", 1}, {"10-1", 2}, {"9", 1}}, {"9", "10", "  10-1"}},
    {"numbers written with a leading zero", "", {{"1", 1}, {"1-02", 2}, {"1-1", 2}, {"1-10", 2}},
     {"1", "  1-1", "  1-02", "  1-10"}},
    {"a record whose parent is missing", "", {{"1", 1}, {"1-1", 2}, {"3-1", 2}, {"4", 1}}, {"1", "  1-1", "4"}},
    {"a level stored otherwise than its code says", "", {{"1", 1}, {"1-1", 1}, {"1-2", 2}},
     {"1", "  1-2", "1-1"}},
    {"segments without digits, in code order", "", {{"1", 1}, {"1-b", 2}, {"1-a", 2}, {"1-A1", 2}},
     {"1", "  1-a", "  1-A1", "  1-b"}},
    {"codes equal but for case list the children under each", "", {{"a", 1}, {"A", 1}, {"a-1", 2}},
     {"a", "  a-1", "A", "  a-1"}},
    {"a first-level code that is a prefix of another", "", {{"1", 1}, {"1-1", 2}, {"11", 1}, {"11-1", 2}},
     {"1", "  1-1", "11", "  11-1"}},
    {"capitals in a parent's code, its children written in small letters", "",
     {{"A", 1}, {"a-2", 2}, {"A-10", 2}, {"b", 1}}, {"A", "  a-2", "  A-10", "b"}},
    {"Chinese codes of mixed lengths, stored in code order", "",
     {{"现金", 1}, {"现金-1", 2}, {"现金-10", 2}, {"现金-2", 2}, {"现金-2-甲", 3}, {"现金一", 1}, {"银行", 1}},
     {"现金", "  现金-1", "  现金-2", "    现金-2-甲", "  现金-10", "现金一", "银行"}},
    {"Chinese segments before plain numbers, in the GBK order of their codes", "",
     {{"1", 1}, {"1-乙", 2}, {"1-甲", 2}, {"1-9", 2}, {"1-10", 2}},
     {"1", "  1-甲", "  1-乙", "  1-9", "  1-10"}},
    {"one record's subtree", "101",
     {{"101", 1}, {"101-01", 2}, {"101-01-01", 3}, {"101-02", 2}, {"1011", 1}, {"1011-01", 2}},
     {"  101-01", "    101-01-01", "  101-02"}},
};

class TreeListingOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion leaves SetUp at once, so the table is never created in a database
        // that did not open, and the test body does not run.
        ASSERT_TRUE(CreateDatabase(&db, lxtest::MakeTempDir(QStringLiteral("order")) + QStringLiteral("/2017.qkd")));
        Table().Create(&db);
    }
    // The chart with its level a number, as the program stores it.
    static const TableDeclaration& Table()
    {
        // Built on the first call and shared after that, so the table created and the insert
        // statement come from one declaration.
        static const TableDeclaration table = lxtest::ListingChartTable(LongColumn("CLAS"));
        return table;
    }
    CDaoDatabase db;
};

TEST_F(TreeListingOrder, EachChartListsDepthFirstByNumber)
{
    for (const Chart& chart : kCharts) {
        SCOPED_TRACE(chart.what);
        // The charts share one database within this test; rows left from the chart before would
        // join the next listing.
        db.Execute("DELETE FROM Chart");
        for (const auto& [code, level] : chart.rows) {
            // The values stand in the order of the declared columns, the level first. The code
            // goes in twice, as code and as name, so that a listed name tells which record it is.
            db.Execute(Table().InsertSql(), dbFailOnError,
                       {level, 0, QString::fromUtf8(code), QString::fromUtf8(code), QStringLiteral("0"),
                        QStringLiteral("0")});
        }
        QStringList expected;
        for (const char* name : chart.listed) {
            expected << QString::fromUtf8(name);
        }
        QList<CodeListEntry> lean;
        // Two ways of loading the tree are held to the same expected list, so neither can change
        // its order or indent alone.
        ListingChart(QString::fromUtf8(chart.root)).ListTree(&db, lean, QStringLiteral("FZ"), true);
        QStringList listed;
        for (const CodeListEntry& row : lean) {
            listed << row.name;
        }
        EXPECT_EQ(listed, expected);
        CLxDataArray whole;
        ListingChart(QString::fromUtf8(chart.root)).LoadTreeColumns(&db, whole, {QStringLiteral("NA")}, true);
        listed.clear();
        for (int i = 0; i < whole.GetSize(); ++i) {
            // The indented name is expected at index 1 of the record's texts.
            listed << whole[i].m_texts[1];
        }
        EXPECT_EQ(listed, expected);
    }
}

} // namespace
