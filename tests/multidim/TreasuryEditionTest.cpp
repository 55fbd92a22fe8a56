// The edition value and the policies built from it: every code that is
// neither qkd nor dpx, in any case, is the treasury edition.
#include "multidim/TreasuryEdition.h"
#include "resources/Resource.h"

#include <gtest/gtest.h>

namespace {

// Builds an Edition from each code in a table and checks its kind and the policies that For
// derives from it. Kind, labels and menu are compared with literals in the row, several flags with
// edition.IsQkd() or edition.IsDpx(). A failed expectation does not end the loop, and the code
// streamed after it names the row.
TEST(TreasuryEdition, TheCodeDecidesTheKindAndEachPolicy)
{
    // QKD and Dpx are there for their letter case: a comparison that minds case would make them
    // the treasury kind and fail their rows.
    const struct {
        const char* code;
        EditionKind kind;
        const char* tab;
        int menu;
        const char* exchange;
        bool keepsRight11;
        bool indicators;
    } cases[] = {
        {"qkd", EditionKind::ExtraBudgetary, "账务", IDR_TREASURY_QKD, "ybb", true, true},
        {"QKD", EditionKind::ExtraBudgetary, "账务", IDR_TREASURY_QKD, "ybb", true, true},
        {"Dpx", EditionKind::DepartmentBudget, "国库", IDR_TREASURY, "zbb", false, false},
        {"gkd", EditionKind::Treasury, "国库", IDR_TREASURY, "zbb", true, true},
        {"tvd", EditionKind::Treasury, "国库", IDR_TREASURY, "zbb", true, true},
    };
    for (const auto& c : cases) {
        const Edition edition(QString::fromLatin1(c.code));
        EXPECT_EQ(edition.Kind(), c.kind) << c.code;
        const TreasuryModulePolicy module = TreasuryModulePolicy::For(edition);
        EXPECT_EQ(module.tabLabel, QString::fromUtf8(c.tab)) << c.code;
        EXPECT_EQ(module.settingsMenu, c.menu) << c.code;
        EXPECT_EQ(module.pooling, edition.IsQkd()) << c.code;
        EXPECT_EQ(module.incomeData, !edition.IsQkd()) << c.code;
        EXPECT_EQ(ExchangeFilePolicy::For(edition).extension, QLatin1String(c.exchange)) << c.code;
        const TreasuryRightsPolicy rights = TreasuryRightsPolicy::For(edition);
        EXPECT_EQ(rights.Keeps(11), c.keepsRight11) << c.code;
        // Right 9 is kept and right 40 refused in each row, so a policy that keeps everything or
        // nothing fails.
        EXPECT_TRUE(rights.Keeps(9)) << c.code;
        EXPECT_FALSE(rights.Keeps(40)) << c.code;
        EXPECT_EQ(BudgetModulePolicy::For(edition).indicatorDocuments, c.indicators) << c.code;
        EXPECT_EQ(BudgetModulePolicy::For(edition).fixedTableDesign, edition.IsDpx()) << c.code;
        EXPECT_EQ(RoleTablePolicy::For(edition).extraBudgetaryRoles, edition.IsQkd()) << c.code;
        EXPECT_EQ(StatementPolicy::For(edition).title,
                  edition.IsQkd() ? QStringLiteral("预算外报表") : QStringLiteral("总预算会计报表"))
            << c.code;
        // Not the same split as indicatorDocuments: for Dpx that flag is false and this one true,
        // for qkd the other way round.
        EXPECT_EQ(ExchangeFilePolicy::For(edition).carriesIndicators, !edition.IsQkd()) << c.code;
    }
}

} // namespace
