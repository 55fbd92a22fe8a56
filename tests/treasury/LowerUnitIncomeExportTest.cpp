// When the unit list offers the export of the lower units' income, and the
// folder the last export went to.
#include "tests/treasury/TreasuryYear.h"
#include "treasury/LowerUnitIncomeExport.h"

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

// Checks when the export of lower units' income is offered for a state of the unit list, and how
// its folder is kept in the year database. The offer depends on the configuration's treasury
// policy, the list state and the user's right together, so the cases change one condition at a
// time from a state that is offered. The folder tests store a path and read it back through the
// matching pair of functions.
class LowerUnitIncome : public TreasuryYear {};

TEST_F(LowerUnitIncome, TheEntryIsOfferedForTheLowerUnitsOnly)
{
    Open(QStringLiteral("tvd"), false);
    // The state holds whether unit data are shown, the month, the selected codes and the code of
    // the node whose children are listed, empty at the top.
    const UnitListState top{true, QStringLiteral("03"), {QStringLiteral("2")}, QString()};
    const struct {
        const char* name;
        // At the top the selection itself has to be node 2 alone; further down the listed node
        // decides, so 201 and 202 below 2 pass together. An empty selection is refused even there.
        UnitListState list;
        bool right;
        bool offered;
    } cases[] = {
        {"the lower units' node at the top", top, true, true},
        {"without right 41", top, false, false},
        {"outside the unit data", {false, top.month, top.selectedCodes, QString()}, true, false},
        {"without a month", {true, QString(), top.selectedCodes, QString()}, true, false},
        {"own units at the top", {true, top.month, {QStringLiteral("1")}, QString()}, true, false},
        {"both nodes at the top", {true, top.month, {QStringLiteral("1"), QStringLiteral("2")}, QString()}, true, false},
        {"units below the lower node", {true, top.month, {QStringLiteral("201"), QStringLiteral("202")}, QStringLiteral("2")},
         true, true},
        {"deeper below it", {true, top.month, {QStringLiteral("20101")}, QStringLiteral("201")}, true, true},
        {"below the own node", {true, top.month, {QStringLiteral("101")}, QStringLiteral("1")}, true, false},
        {"nothing selected", {true, top.month, {}, QStringLiteral("2")}, true, false},
    };
    const TreasuryModulePolicy module = Config().Policies().treasury;
    for (const auto& c : cases) {
        EXPECT_EQ(OffersLowerUnitIncomeExport(module, c.list, c.right), c.offered) << c.name;
    }
    // The same state and right that pass for tvd are refused here, so the configuration alone
    // makes the difference.
    EXPECT_FALSE(OffersLowerUnitIncomeExport(Configuration(QStringLiteral("qkd")).Policies().treasury, top, true));
}

TEST_F(LowerUnitIncome, TheFolderIsStoredWithoutItsTrailingSeparatorAndReplaced)
{
    Open(QStringLiteral("tvd"));
    // Before the first store the folder reads as empty.
    EXPECT_EQ(LowerUnitIncomeFolder(&db), QString());
    StoreLowerUnitIncomeFolder(&db, QStringLiteral("D:\\收入\\"));
    EXPECT_EQ(LowerUnitIncomeFolder(&db), QStringLiteral("D:\\收入"));
    // Covers the forward slash as separator, and a quote inside the path that has to come back
    // unchanged.
    StoreLowerUnitIncomeFolder(&db, root + QStringLiteral("/下级'收入/"));
    EXPECT_EQ(LowerUnitIncomeFolder(&db), root + QStringLiteral("/下级'收入"));
    // Exactly one parameter row is left after two stores, so the second replaced the first instead
    // of adding to it.
    EXPECT_THAT(Params(9006), ::testing::ElementsAre(QStringLiteral("20|下级单位收入文件位置|") + root +
                                                     QStringLiteral("/下级'收入")));
    // The root folder keeps its only separator.
    StoreLowerUnitIncomeFolder(&db, QStringLiteral("/"));
    EXPECT_EQ(LowerUnitIncomeFolder(&db), QStringLiteral("/"));
}

} // namespace
} // namespace treasurytest
