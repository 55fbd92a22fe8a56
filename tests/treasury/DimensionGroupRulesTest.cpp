// The treasury's layout of the dimension groups: default level lengths, the
// fixed unit nodes and the groups that keep an extra value per item.
#include "tests/treasury/TreasuryYear.h"
#include "treasury/DimensionGroupRules.h"

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

// Checks the treasury's dimension group rules case by case against small tables: the code length
// of each level, the refusals for editing items, and the extra field some groups keep. The first
// two are plain functions called without a database; the extra field depends on the module's
// policy, so PathFields opens a year and compares the qkd and tvd configurations.
TEST(TreasuryLevels, BudgetSubjectsClassesAndUnitsHaveTheirOwnLengths)
{
    const struct {
        int group;
        int lengths[6];
    } cases[] = {{0, {3, 2, 2, 2, 0, 0}}, {4, {3, 2, 2, 2, 0, 0}}, {5, {2, 2, 2, 0, 0, 0}}, {6, {1, 2, 2, 0, 0, 0}},
                 {7, {2, 2, 2, 0, 0, 0}}, {8, {2, 2, 2, 0, 0, 0}}, {9, {1, 2, 2, 0, 0, 0}}};
    for (const auto& c : cases) {
        for (int level = 0; level < 6; ++level) {
            EXPECT_EQ(TreasuryLevelLength(c.group, level), c.lengths[level]) << c.group << "/" << level;
        }
    }
}

TEST(TreasuryItemEdits, TheUnitNodesAndDepartmentLevelsAreFixed)
{
    const struct {
        // Level -1 is the group node itself, 0 the first level below it: "9" is -1, "91" is 0 and
        // "9101" is 1. An empty refusal means the edit is allowed.
        int operation;
        const char* code;
        int level;
        const char* refusal;
    } cases[] = {
        {1, "9", -1, "不能在此处新增科目！"}, {1, "91", 0, ""},  {1, "801", 0, "不能在此处新增科目！"},
        {1, "8", -1, ""},                   {2, "91", 0, "不能修改此科目！"}, {2, "9101", 1, ""},
        {3, "92", 0, "不能删除此科目！"},   {3, "0101", 0, ""}, {4, "90", 0, "不能修改该组科目的本级次代码长度！"},
        {4, "91", 0, ""},                   {0, "9", -1, ""},   {10, "0101", 0, "-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TreasuryItemEditRefusal(c.operation, QString::fromLatin1(c.code), c.level), QString::fromUtf8(c.refusal))
            << c.operation << " " << c.code;
    }
}

class PathFields : public TreasuryYear {};

TEST_F(PathFields, PoolingRatiosInQkdAndBudgetFormulasElsewhere)
{
    Open(QStringLiteral("qkd"), false);
    ItemPathField field;
    ASSERT_TRUE(TreasuryItemPathField(Config().Policies().treasury, 9, QStringLiteral("101"), field));
    EXPECT_EQ(field.caption, QStringLiteral("统筹比％"));
    EXPECT_EQ(field.inputType, QStringLiteral("NUMBER 0"));
    EXPECT_EQ(field.limit1, 3);
    // The call can succeed and still give an empty caption, so a caller has to look at both.
    // Reusing the same field also proves that the caption from unit 101 does not linger.
    ASSERT_TRUE(TreasuryItemPathField(Config().Policies().treasury, 9, QStringLiteral("201"), field));
    EXPECT_TRUE(field.caption.isEmpty());
    EXPECT_TRUE(TreasuryItemPathField(Config().Policies().treasury, 6, QStringLiteral("1"), field));
    EXPECT_FALSE(TreasuryItemPathField(Config().Policies().treasury, 8, QStringLiteral("01"), field));
    // The policy comes from a second configuration, without opening another year. Here group 9 has
    // no field and group 6 has one, so the answer turns on the policy as well as the group.
    const TreasuryModulePolicy tvd = Configuration(QStringLiteral("tvd")).Policies().treasury;
    EXPECT_FALSE(TreasuryItemPathField(tvd, 9, QStringLiteral("101"), field));
    ASSERT_TRUE(TreasuryItemPathField(tvd, 6, QStringLiteral("1"), field));
    EXPECT_EQ(field.caption, QStringLiteral("部门预算"));
    EXPECT_EQ(field.inputType, QStringLiteral("STRING 1234567890:;+-*/%()"));
    EXPECT_EQ(field.limit1, 260);
}

} // namespace
} // namespace treasurytest
