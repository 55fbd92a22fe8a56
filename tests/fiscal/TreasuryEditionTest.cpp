// The edition value and the policies built from it: every code that is
// neither qkd nor dpx, in any case, is the treasury edition.
#include "fiscal/TreasuryEdition.h"
#include "resources/Resource.h"

#include <gtest/gtest.h>

namespace {

TEST(TreasuryEdition, TheCodeDecidesTheKindAndEachPolicy)
{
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
        EXPECT_TRUE(rights.Keeps(9)) << c.code;
        EXPECT_FALSE(rights.Keeps(40)) << c.code;
        EXPECT_EQ(BudgetModulePolicy::For(edition).indicatorDocuments, c.indicators) << c.code;
        EXPECT_EQ(BudgetModulePolicy::For(edition).fixedTableDesign, edition.IsDpx()) << c.code;
        EXPECT_EQ(RoleTablePolicy::For(edition).extraBudgetaryRoles, edition.IsQkd()) << c.code;
        EXPECT_EQ(StatementPolicy::For(edition).title,
                  edition.IsQkd() ? QStringLiteral("预算外报表") : QStringLiteral("总预算会计报表"))
            << c.code;
        EXPECT_EQ(ExchangeFilePolicy::For(edition).carriesIndicators, !edition.IsQkd()) << c.code;
    }
}

// The slip forms, their quota, vouchers and printing, the upgrade and the
// menu's role command, per code: qkd (any case) alone differs.
TEST(TreasuryEdition, TheSlipAndUpgradePoliciesFollowTheCode)
{
    const struct {
        const char* code;
        bool extraBudgetary;
        int unpaidQuotaRole;
        int generalQuotaRole;   // for expenditure role 2
        int fundQuotaRole;      // for expenditure role 3
        int otherQuotaRole;     // for a user's role
        const char* fund;
        const char* noticeBank;
        const char* roleCommand;
    } cases[] = {
        {"qkd", true, 6, 6, 6, 6, "预算外", "#fkhna", "设置子目结构 ..."},
        {"QKD", true, 6, 6, 6, 6, "预算外", "#fkhna", "设置子目结构 ..."},
        {"dpx", false, 12, 12, 13, 12, "预算", "#skhna", "特定子目结构 ..."},
        {"gkd", false, 12, 12, 13, 12, "预算", "#skhna", "特定子目结构 ..."},
        {"tvd", false, 12, 12, 13, 12, "预算", "#skhna", "特定子目结构 ..."},
    };
    for (const auto& c : cases) {
        const Edition edition(QString::fromLatin1(c.code));
        const SlipFormPolicy form = SlipFormPolicy::For(edition);
        EXPECT_EQ(form.payerOnHead, c.extraBudgetary) << c.code;
        EXPECT_EQ(form.upperLevelAccounts, !c.extraBudgetary) << c.code;
        EXPECT_EQ(form.budgetGroupOfAccount, !c.extraBudgetary) << c.code;

        const SlipQuotaPolicy quota = SlipQuotaPolicy::For(edition);
        EXPECT_EQ(quota.againstBalance, c.extraBudgetary) << c.code;
        EXPECT_EQ(quota.unpaidQuotaRole, c.unpaidQuotaRole) << c.code;
        EXPECT_EQ(SlipQuotaPolicy::For(edition.Kind()).unpaidQuotaRole, c.unpaidQuotaRole) << c.code;

        const SlipVoucherPolicy voucher = SlipVoucherPolicy::For(edition);
        EXPECT_EQ(voucher.extraBudgetaryAccounts, c.extraBudgetary) << c.code;
        EXPECT_EQ(voucher.departmentOnUnitAccounts, c.extraBudgetary) << c.code;
        EXPECT_EQ(voucher.QuotaRole(2), c.generalQuotaRole) << c.code;
        EXPECT_EQ(voucher.QuotaRole(3), c.fundQuotaRole) << c.code;
        EXPECT_EQ(voucher.QuotaRole(100), c.otherQuotaRole) << c.code;

        const SlipPrintPolicy print = SlipPrintPolicy::For(edition);
        EXPECT_EQ(print.budgetFund, QString::fromUtf8(c.fund)) << c.code;
        EXPECT_EQ(print.quotaNoticeBank, QLatin1String(c.noticeBank)) << c.code;

        const TreasuryUpgradePolicy upgrade = TreasuryUpgradePolicy::For(edition);
        EXPECT_EQ(upgrade.convertsRelease42, c.extraBudgetary) << c.code;
        EXPECT_EQ(upgrade.repairsIncomeUnits, !c.extraBudgetary) << c.code;

        EXPECT_EQ(TreasuryModulePolicy::For(edition).roleBindingCommand, QString::fromUtf8(c.roleCommand)) << c.code;
    }
}

} // namespace
