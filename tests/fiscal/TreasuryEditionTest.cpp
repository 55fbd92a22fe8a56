// The configurations and their answers: each code (in any letter case) has
// the answers of its row of the table, every other code the treasury
// edition's, and the policies' own rules hold for every row.
#include "fiscal/Configuration.h"
#include "fiscal/ItemLedger.h"

#include <gtest/gtest.h>

namespace {

// Every policy of the configuration against the row, one by one, so that a
// failure names the policy.
void ExpectAnswers(const Configuration& c, const EditionPolicies& row)
{
    const EditionPolicies& p = c.Policies();
    const std::string code = c.Code().toStdString();
    EXPECT_EQ(p.roles, row.roles) << code;
    EXPECT_EQ(p.treasury, row.treasury) << code;
    EXPECT_EQ(p.statement, row.statement) << code;
    EXPECT_EQ(p.rights, row.rights) << code;
    EXPECT_EQ(p.exchange, row.exchange) << code;
    EXPECT_EQ(p.groups, row.groups) << code;
    EXPECT_EQ(p.budget, row.budget) << code;
    EXPECT_EQ(p.slipForm, row.slipForm) << code;
    EXPECT_EQ(p.slipQuota, row.slipQuota) << code;
    EXPECT_EQ(p.slipVoucher, row.slipVoucher) << code;
    EXPECT_EQ(p.slipPrint, row.slipPrint) << code;
    EXPECT_EQ(p.upgrade, row.upgrade) << code;
}

TEST(TreasuryEdition, EachCodeInAnyCaseAnswersAsItsRow)
{
    for (const ConfigurationEntry& row : ConfigurationTable()) {
        for (const QString& code : {row.code, row.code.toUpper(), row.code.left(1).toUpper() + row.code.mid(1)}) {
            const Configuration c(code);
            EXPECT_EQ(c.Code(), code);
            ExpectAnswers(c, row.policies);
            EXPECT_EQ(c.OpensFilesOf(), row.opensFilesOf) << code.toStdString();
        }
    }
}

// The rule of the codes: qkd and dpx are editions of their own, every other
// code (listed or not) is the treasury edition, whose answers a code the
// table does not list takes from the treasury edition's first row.
TEST(TreasuryEdition, EveryOtherCodeIsTheTreasuryEdition)
{
    EXPECT_EQ(Edition(QStringLiteral("QKD")).Kind(), EditionKind::ExtraBudgetary);
    EXPECT_EQ(Edition(QStringLiteral("Dpx")).Kind(), EditionKind::DepartmentBudget);
    for (const char* code : {"gkd", "tvd", "xyz", ""}) {
        EXPECT_EQ(Edition(QString::fromLatin1(code)).Kind(), EditionKind::Treasury) << code;
    }
    for (const char* code : {"xyz", ""}) {
        const Configuration c{QString::fromLatin1(code)};
        ExpectAnswers(c, EditionAnswers(EditionKind::Treasury));
        EXPECT_TRUE(c.OpensFilesOf().isEmpty());
    }
    for (const ConfigurationEntry& row : ConfigurationTable()) {
        if (Edition(row.code).Kind() == EditionKind::Treasury) {
            EXPECT_EQ(row.policies, EditionAnswers(EditionKind::Treasury)) << row.code.toStdString();
        }
    }
}

// What the policies compute from their answers, for every row: the rights
// kept, and the quota role a slip voucher books.
TEST(TreasuryEdition, ThePoliciesRulesFollowTheirAnswers)
{
    for (const ConfigurationEntry& row : ConfigurationTable()) {
        const std::string code = row.code.toStdString();
        const TreasuryRightsPolicy& rights = row.policies.rights;
        EXPECT_TRUE(rights.Keeps(9)) << code;
        EXPECT_EQ(rights.Keeps(11), !rights.keepOnlyAccountQuery) << code;
        EXPECT_FALSE(rights.Keeps(40)) << code;
        const SlipVoucherPolicy& voucher = row.policies.slipVoucher;
        if (voucher.singleQuotaRole >= 0) {
            for (int role : {2, 3, 100}) {
                EXPECT_EQ(voucher.QuotaRole(role), voucher.singleQuotaRole) << code;
            }
        } else {
            EXPECT_EQ(voucher.QuotaRole(2), 12) << code;
            EXPECT_EQ(voucher.QuotaRole(3), 13) << code;
            EXPECT_EQ(voucher.QuotaRole(100), 12) << code;
        }
    }
}

// Each row answers once which table of key-subject roles it reads; every
// policy that reads the table reads that answer.
TEST(TreasuryEdition, EveryPolicyReadsTheRowsOneRoleTable)
{
    for (const ConfigurationEntry& row : ConfigurationTable()) {
        const EditionPolicies& p = row.policies;
        const std::string code = row.code.toStdString();
        EXPECT_EQ(p.roles.extraBudgetaryRoles, Edition(row.code).IsQkd()) << code;
        EXPECT_EQ(p.treasury.roles, p.roles) << code;
        EXPECT_EQ(p.slipQuota.roles, p.roles) << code;
        EXPECT_EQ(p.slipVoucher.roles, p.roles) << code;
        EXPECT_EQ(p.slipPrint.roles, p.roles) << code;
    }
}

// A configuration is made whole once and is a value nothing changes: no
// copy offers a setter of the level table or the ledger module, which
// travel beside it. Without a ledger module the table beside it is the
// standard one, or the one given.
template <class C>
concept SetsLevels = requires(C c) { c.SetLevels(DimLevels()); };
template <class C>
concept SetsLedgerModule = requires(C c) { c.SetLedgerModule(nullptr, nullptr); };

TEST(TreasuryEdition, AConfigurationIsAValueNothingChanges)
{
    static_assert(!SetsLevels<Configuration>);
    static_assert(!SetsLedgerModule<Configuration>);
    EXPECT_EQ(ItemLedger().Levels().Length(3, 0), 2);
    QList<ParamRec> rows = StandardDimLevelLengths();
    rows[3 * kDimLevels].CsVal = QStringLiteral("3");
    const ItemLedger given(DimLevels{rows});
    EXPECT_EQ(given.Levels().Length(3, 0), 3);
    EXPECT_EQ(given.Levels().CodeLevel(QStringLiteral("312")), -3);
    EXPECT_EQ(given.Levels().CodeLevel(QStringLiteral("3101")), 0);
    EXPECT_EQ(given.Levels().CodeLevel(QStringLiteral("310101")), 1);
    EXPECT_EQ(given.Module(), nullptr);
    EXPECT_EQ(given.Holders(), nullptr);
}

} // namespace
