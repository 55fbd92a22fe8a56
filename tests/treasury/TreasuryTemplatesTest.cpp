/*
 * Checks that the treasury module, once created, registers chosen document templates under their
 * numbers with the expected form names, rights and icons. Each test points the registry store at a
 * file in a temporary folder, gives an application its identity, creates the module and looks
 * templates up by number. The application lives in an inner scope or loop pass, so it is gone
 * before the registry path is cleared. Lookups and form counts are asserted first, which keeps
 * later checks from reading a null template or an absent form.
 */
#include "forms/CLxDocTemplate.h"
#include "platform/RegistryStore.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/TestApp.h"
#include "tests/treasury/TreasuryYear.h"
#include "treasury/CZysDataType.h"

#include <gtest/gtest.h>

namespace {

// The treasury module's own form set holds the voucher summary and leaves
// out the ledger's account table.
TEST(TreasuryTemplates, TheVoucherSummaryAndTheLedgerAreRegisteredAsTemplates101And102)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("treasurytemplates"));
    RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
    {
        TestApp app;
        app.SetIdentity();
        auto* module = new CZysDataType(Configuration(QStringLiteral("qkd")));
        module->Create();
        CLxDocTemplate* summary = module->FindTemplate(101);
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->m_nModule, 1);
        // The summary counts one user form while the voucher and the ledger below count none,
        // though each of the three has a single entry in m_forms; the two numbers are independent.
        EXPECT_EQ(summary->m_nUserForms, 1);
        ASSERT_EQ(summary->m_forms.size(), 1);
        EXPECT_EQ(summary->m_forms[0].nForm, 0);
        EXPECT_EQ(summary->m_forms[0].sName, QStringLiteral("记账凭证汇总表"));
        EXPECT_EQ(summary->m_forms[0].sRightCode, QStringLiteral("0115"));
        EXPECT_EQ(summary->m_forms[0].nIconId, 637);
        // A number that is not registered gives a null pointer, which is how the left-out account
        // table shows.
        EXPECT_EQ(module->FindTemplate(109), nullptr);
        // The voucher window, template 100.
        CLxDocTemplate* voucher = module->FindTemplate(100);
        ASSERT_TRUE(voucher);
        EXPECT_EQ(voucher->m_nModule, 1);
        EXPECT_EQ(voucher->m_nUserForms, 0);
        ASSERT_EQ(voucher->m_forms.size(), 1);
        EXPECT_EQ(voucher->m_forms[0].sName, QStringLiteral("记账凭证"));
        EXPECT_EQ(voucher->m_forms[0].sRightCode, QStringLiteral("0114"));
        EXPECT_EQ(voucher->m_forms[0].nIconId, 636);

        // The ledger follows the summary.
        CLxDocTemplate* ledger = module->FindTemplate(102);
        ASSERT_TRUE(ledger);
        EXPECT_EQ(ledger->m_nModule, 1);
        EXPECT_EQ(ledger->m_nUserForms, 0);
        ASSERT_EQ(ledger->m_forms.size(), 1);
        EXPECT_EQ(ledger->m_forms[0].sName, QStringLiteral("分类账"));
        EXPECT_EQ(ledger->m_forms[0].sRightCode, QStringLiteral("0101"));
        EXPECT_EQ(ledger->m_forms[0].nIconId, 633);
        // The positions must be adjacent, so a template put between 101 and 102 fails here even
        // though both are still found.
        EXPECT_EQ(module->Templates().indexOf(ledger), module->Templates().indexOf(summary) + 1);
    }
    RegistryStore::SetFilePath(QString());
}

// The ledger-record search opens from the module's template list.
TEST(TreasuryTemplates, TheLedgerSearchIsRegisteredAsTemplate107)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("treasurytemplates"));
    RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
    {
        TestApp app;
        app.SetIdentity();
        auto* module = new CZysDataType(Configuration(QStringLiteral("qkd")));
        module->Create();
        CLxDocTemplate* search = module->FindTemplate(107);
        ASSERT_TRUE(search);
        EXPECT_EQ(search->m_nModule, 1);
        ASSERT_EQ(search->m_forms.size(), 1);
        EXPECT_EQ(search->m_forms[0].nForm, 0);
        EXPECT_EQ(search->m_forms[0].sName, QStringLiteral("分类账记录搜索"));
        EXPECT_EQ(search->m_forms[0].sRightCode, QStringLiteral("0107"));
        EXPECT_EQ(search->m_forms[0].nIconId, 634);
    }
    RegistryStore::SetFilePath(QString());
}

// Outside edition qkd template 227 is the budget's unit expenditure ledger;
// in qkd it stands for the payment ledger, which is not registered yet.
// The extra-budgetary edition (qkd) shows its payment ledger under the number instead.
TEST(TreasuryTemplates, TheUnitExpenditureLedgerIsTemplate227OutsideQkd)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("treasurytemplates"));
    RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
    for (const char* edition : {"zbd", "qkd"}) {
        SCOPED_TRACE(edition);
        treasurytest::TreasuryApp app;
        // The edition is set before CreateDataTypes, since the module made there takes its
        // template 227 from it.
        app.edition = QString::fromLatin1(edition);
        app.SetIdentity();
        app.CreateDataTypes();
        CLxDocTemplate* ledger = app.module->FindTemplate(227);
        ASSERT_TRUE(ledger);
        // Number 227 is found in both editions, so only the form name tells them apart. The checks
        // of module number, right and icon after this branch are for zbd alone.
        if (QByteArray(edition) == "qkd") {
            ASSERT_EQ(ledger->m_forms.size(), 1);
            EXPECT_EQ(ledger->m_forms[0].sName, QStringLiteral("支付业务明细账"));
            continue;
        }
        EXPECT_EQ(ledger->m_nModule, 1);
        ASSERT_EQ(ledger->m_forms.size(), 1);
        EXPECT_EQ(ledger->m_forms[0].sName, QStringLiteral("单位指标支出账"));
        EXPECT_EQ(ledger->m_forms[0].sRightCode, QStringLiteral("0101"));
        EXPECT_EQ(ledger->m_forms[0].nIconId, 664);
    }
    RegistryStore::SetFilePath(QString());
}

} // namespace
