// Dimension items listed in a typed order: each sorts as its expression
// written out, and one over a name the items' table does not declare is
// refused before any statement runs, with no error box handed back.
#include "core/Condition.h"
#include "core/SortOrder.h"
#include "fiscal/CCkKm.h"
#include "platform/jet/CDaoException.h"
#include "tests/multidim/MultidimFixture.h"

#include <gtest/gtest.h>

namespace {

using multidimtest::MultidimYear;

QStringList OrderedItemCodes(const CCkKmArray& items)
{
    QStringList out;
    for (const CCkKm& item : items) {
        out << item.KNO;
    }
    return out;
}

// The items are stored out of code order, with names in mixed letter case, so that no tested order
// can come out right by accident of insertion.
class ItemOrder : public MultidimYear {
protected:
    void SetUp() override
    {
        MultidimYear::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // checked before items are added.
        if (HasFatalFailure()) {
            return;
        }
        AddItem(QStringLiteral("102"), QStringLiteral("one"));
        AddItem(QStringLiteral("101"), QStringLiteral("Two"));
        AddItem(QStringLiteral("10101"), QStringLiteral("three"));
        AddItem(QStringLiteral("103"), QStringLiteral("Four"));
    }
    // Every item of group 1, in the order.
    QStringList Listed(const SortOrder& order, UserMessage& why)
    {
        CCkKmArray items;
        CCkKm(LedgerItems(), QStringLiteral("1")).LoadArray(&db, items, CCkKm::kSubtree, Condition(), order, &why);
        return OrderedItemCodes(items);
    }
};

TEST_F(ItemOrder, TypedOrdersSortTheItemsAsTheirExpressionsWrittenOut)
{
    // As text, 10101 falls between 101 and 102; as a number it comes after 103. The names sort as
    // Four, one, three, Two once case is ignored. In the last case 101 is held back to the end and
    // the others follow their numbers: 102, 103, 10101.
    const struct {
        const char* name;
        SortOrder order;
        QStringList codes;
    } cases[] = {
        {"the record's own order", SortOrder(), {"101", "10101", "102", "103"}},
        {"by the code descending", SortOrder::ByDescending("KNO"), {"103", "102", "10101", "101"}},
        {"by the code's number", SortOrder::ByNumber("KNO"), {"101", "102", "103", "10101"}},
        {"by name, without case", SortOrder::By("na"), {"103", "102", "10101", "101"}},
        {"one item first", SortOrder::EqualFirst("KNO", "103").Then("KNO"), {"103", "101", "10101", "102"}},
        {"one item last", SortOrder().ThenEqualLast("kno", "101").ThenNumber("KNO"), {"102", "103", "10101", "101"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserMessage why;
        EXPECT_EQ(Listed(c.order, why), c.codes);
        EXPECT_TRUE(why.IsEmpty());
    }
}

TEST_F(ItemOrder, AnOrderOverANameTheItemsDoNotDeclareIsRefusedBeforeAnythingRuns)
{
    const struct {
        const char* name;
        SortOrder order;
    } refused[] = {
        {"a column of the journal", SortOrder::By("KNO0")},
        {"a number of an undeclared column", SortOrder::ByNumber("CLAS")},
        {"a value first on an undeclared column", SortOrder::EqualFirst("JB", "2")},
        {"an undeclared column after a declared one", SortOrder::By("KNO").ThenEqualLast("KIND", "4")},
        {"an expression as the column", SortOrder::ByNumber("Mid(KNO,2)")},
        {"a second statement in the column", SortOrder::EqualFirst("KNO='1';DELETE FROM PRG;SELECT KNO", 1)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        CCkKmArray items;
        UserMessage why;
        try {
            CCkKm(LedgerItems(), QStringLiteral("1")).LoadArray(&db, items, CCkKm::kSubtree, Condition(), c.order, &why);
            // Reached only when the load did not throw, which is itself the failure.
            ADD_FAILURE() << "the order was not refused";
        } catch (const CDaoException& e) {
            // 3265 is the DAO error for an item not found in a collection.
            EXPECT_EQ(e.ErrorCode(), 3265);
        }
        EXPECT_TRUE(items.isEmpty());
        EXPECT_TRUE(why.IsEmpty());
    }
    UserMessage why;
    // All four items are still there, so the DELETE written into the last case did not run.
    EXPECT_EQ(Listed(SortOrder(), why).size(), 4);
}

} // namespace
