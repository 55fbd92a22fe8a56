// A code-table record's typed orders: each sorts as its expression written
// out, and one over a name the record's fields do not declare is refused
// before any statement runs, whatever the name holds.
#include "core/CLxData.h"
#include "core/CLxDataArray.h"
#include "core/SortOrder.h"
#include "platform/jet/CDaoException.h"
#include "tests/common/CodeTableFixture.h"

#include <gtest/gtest.h>

using lxtest::CodeTableTest;
using lxtest::TestAccount;

namespace {

// Lists the code of each row in array order; the code is the record's first text field.
QStringList OrderedCodes(const CLxDataArray& array)
{
    QStringList out;
    for (int i = 0; i < array.GetSize(); ++i) {
        out << array[i].m_texts[0];
    }
    return out;
}

class CLxDataOrder : public CodeTableTest {
protected:
    void SetUp() override
    {
        CodeTableTest::SetUp();
        // Sorting these codes as text and as numbers gives different results, and the names mix
        // upper and lower case. None has a separator, so they share level 1 and a sort by CLAS
        // leaves the decision to the next term.
        AddCodes({{"9", "nine"}, {"10", "Ten"}, {"102", "One"}, {"2", "two"}});
    }
};

TEST_F(CLxDataOrder, TypedOrdersSortAsTheirExpressionsWrittenOut)
{
    const struct {
        const char* name;
        SortOrder order;
        // In the last case "2" goes to the end and the names decide the rest: nine, One, Ten gives
        // 9, 102, 10. A comparison by case would put "nine" after "Ten". Lower-case column names
        // are accepted.
        QStringList codes;
    } cases[] = {
        {"by the code's text", SortOrder::By("KNO"), {"10", "102", "2", "9"}},
        {"by the code's number", SortOrder::ByNumber("KNO"), {"2", "9", "10", "102"}},
        {"by the level, then the code descending", SortOrder::By("CLAS").ThenDescending("KNO"),
         {"9", "2", "102", "10"}},
        {"one code first, then the others by number", SortOrder::EqualFirst("KNO", "102").ThenNumber("KNO"),
         {"102", "2", "9", "10"}},
        {"one code last, names compared without case", SortOrder::By("CLAS").ThenEqualLast("kno", "2").Then("na"),
         {"9", "102", "10", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestAccount reader;
        CLxDataArray rows;
        EXPECT_EQ(reader.SelectAll(&db, rows, CLxData::kSelf, Condition::Fixed(QStringLiteral("1=1")), c.order), 4);
        EXPECT_EQ(OrderedCodes(rows), c.codes);
        EXPECT_TRUE(reader.Message().IsEmpty());
    }
}

TEST_F(CLxDataOrder, AnOrderOverANameTheRecordDoesNotDeclareIsRefusedBeforeAnythingRuns)
{
    // P0 is in the file but none of the record's fields; the others are not columns at all.
    const struct {
        const char* name;
        SortOrder order;
    } refused[] = {
        {"a column of another table", SortOrder::By("RN")},
        {"a number of an undeclared column", SortOrder::ByNumber("WNO")},
        {"a value first on an undeclared column", SortOrder::EqualFirst("JB", "2")},
        {"an undeclared column after a declared one", SortOrder::By("KNO").ThenEqualLast("KIND", "4")},
        {"an expression as the column", SortOrder::ByNumber("Val(KNO)")},
        {"a second statement in the column", SortOrder::EqualFirst("KNO='1';DELETE FROM Subt;SELECT KNO", 1)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        TestAccount reader;
        CLxDataArray rows;
        try {
            reader.SelectAll(&db, rows, CLxData::kSelf, Condition::Fixed(QStringLiteral("1=1")), c.order);
            // Reached when the select returns normally, which means the order was accepted.
            ADD_FAILURE() << "the order was not refused";
        } catch (const CDaoException& e) {
            EXPECT_EQ(e.ErrorCode(), 3265);
        }
        EXPECT_EQ(rows.GetSize(), 0);
    }
    // The last case carries a DELETE on this table; four remaining rows show that it did not run.
    EXPECT_EQ(Table(db).size(), 4);
}

} // namespace
