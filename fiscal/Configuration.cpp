/*
 * Holds the fixed table of configurations and looks up the row a code or an edition stands for.
 * Two builders give the answers of the treasury and the extra-budgetary edition, and both pass
 * them through WithRoles before they enter the table. The table is built on the first call of
 * ConfigurationTable and stays unchanged, so rows can be handed out by reference and kept by
 * pointer. A Configuration finds its row by code, with the first treasury row as fallback;
 * EditionAnswers goes by edition kind instead.
 */
#include "fiscal/Configuration.h"

#include "resources/Resource.h"

#include <algorithm>

namespace {

// A row's answers, its one answer on the key-subject roles handed to every
// policy that reads the role table.
EditionPolicies WithRoles(EditionPolicies answers)
{
    // The builders set only the top-level roles; these copies overwrite whatever the four nested
    // policies held, so all five agree. A further policy that reads the roles needs its own line
    // here.
    answers.treasury.roles = answers.roles;
    answers.slipQuota.roles = answers.roles;
    answers.slipVoucher.roles = answers.roles;
    answers.slipPrint.roles = answers.roles;
    return answers;
}

// The treasury edition's answers; the department-budget configuration
// differs in its rights and its budget module alone.
EditionPolicies TreasuryAnswers(bool departmentBudget)
{
    // With the flag set, keepOnlyAccountQuery, reducedMenu and fixedTableDesign turn true and
    // indicatorDocuments turns false.
    return WithRoles({
        .roles = {.extraBudgetaryRoles = false},
        .treasury = {.tabLabel = QStringLiteral("国库"),
                     .settingsMenu = IDR_TREASURY,
                     .paymentLedger = false,
                     .incomeData = true,
                     .pooling = false,
                     .roleBindingCommand = QStringLiteral("特定子目结构 ...")},
        .statement = {.title = QStringLiteral("总预算会计报表"), .extraBudgetary = false},
        .rights = {.keepOnlyAccountQuery = departmentBudget},
        .exchange = {.description = QStringLiteral("指标与总会计报表数据"),
                     .extension = QStringLiteral("zbb"),
                     .carriesIndicators = true},
        .groups = {.extraBudgetaryGroups = false},
        .budget = {.indicatorDocuments = !departmentBudget,
                   .reducedMenu = departmentBudget,
                   .fixedTableDesign = departmentBudget},
        .slipForm = {.payerOnHead = false, .upperLevelAccounts = true, .budgetGroupOfAccount = true},
        .slipQuota = {.againstBalance = false, .unpaidQuotaRole = 12},
        .slipVoucher = {.extraBudgetaryAccounts = false, .departmentOnUnitAccounts = false, .singleQuotaRole = -1},
        .slipPrint = {.budgetFund = QStringLiteral("预算"), .quotaNoticeBank = QStringLiteral("#skhna")},
        .upgrade = {.convertsRelease42 = false, .repairsIncomeUnits = true},
    });
}

// The extra-budgetary edition's answers.
EditionPolicies ExtraBudgetaryAnswers()
{
    return WithRoles({
        .roles = {.extraBudgetaryRoles = true},
        .treasury = {.tabLabel = QStringLiteral("账务"),
                     .settingsMenu = IDR_TREASURY_QKD,
                     .paymentLedger = true,
                     .incomeData = false,
                     .pooling = true,
                     .roleBindingCommand = QStringLiteral("设置子目结构 ...")},
        .statement = {.title = QStringLiteral("预算外报表"), .extraBudgetary = true},
        .rights = {.keepOnlyAccountQuery = false},
        .exchange = {.description = QStringLiteral("预算外报表数据"),
                     .extension = QStringLiteral("ybb"),
                     .carriesIndicators = false},
        .groups = {.extraBudgetaryGroups = true},
        .budget = {.indicatorDocuments = true, .reducedMenu = false, .fixedTableDesign = false},
        .slipForm = {.payerOnHead = true, .upperLevelAccounts = false, .budgetGroupOfAccount = false},
        .slipQuota = {.againstBalance = true, .unpaidQuotaRole = 6},
        .slipVoucher = {.extraBudgetaryAccounts = true, .departmentOnUnitAccounts = true, .singleQuotaRole = 6},
        .slipPrint = {.budgetFund = QStringLiteral("预算外"), .quotaNoticeBank = QStringLiteral("#fkhna")},
        .upgrade = {.convertsRelease42 = true, .repairsIncomeUnits = false},
    });
}

} // namespace

const QList<ConfigurationEntry>& ConfigurationTable()
{
    // Row order matters: a search by edition stops at the first match, so that row supplies the
    // edition's answers and, for the treasury, those of unknown codes too.
    static const QList<ConfigurationEntry> table = {
        {.code = QStringLiteral("qkd"),
         .name = QStringLiteral("预算外资金管理（账务、报表）"),
         .policies = ExtraBudgetaryAnswers(),
         .opensFilesOf = {}},
        {.code = QStringLiteral("gkd"),
         .name = QStringLiteral("国库集中支付（国库、预算指标、报表）"),
         .policies = TreasuryAnswers(false),
         .opensFilesOf = {}},
        {.code = QStringLiteral("dpx"),
         .name = QStringLiteral("部门预算（部门预算表、报表）"),
         .policies = TreasuryAnswers(true),
         .opensFilesOf = {QStringLiteral("gkd")}},
        {.code = QStringLiteral("tvd"),
         .name = QStringLiteral("多维子目财务（复式账、报表）"),
         .policies = TreasuryAnswers(false),
         .opensFilesOf = {}},
    };
    return table;
}

namespace {

const ConfigurationEntry& FirstOfEdition(EditionKind kind)
{
    const QList<ConfigurationEntry>& table = ConfigurationTable();
    // The kind is worked out from each row's code, not stored in the row. The result is
    // dereferenced at once, so the table must keep at least one row for every kind asked for.
    return *std::find_if(table.begin(), table.end(),
                         [kind](const ConfigurationEntry& e) { return Edition(e.code).Kind() == kind; });
}

const ConfigurationEntry& EntryOf(const QString& code)
{
    const QList<ConfigurationEntry>& table = ConfigurationTable();
    const auto row = std::find_if(table.begin(), table.end(), [&code](const ConfigurationEntry& e) {
        return e.code.compare(code, Qt::CaseInsensitive) == 0;
    });
    // A code that matches no row, the empty one included, gets the first treasury row.
    return row != table.end() ? *row : FirstOfEdition(EditionKind::Treasury);
}

} // namespace

const EditionPolicies& EditionAnswers(EditionKind kind)
{
    return FirstOfEdition(kind).policies;
}

// The row is matched without regard to case, so "GKD" finds "gkd", while m_edition is built from
// the code as given. m_entry points into the static table, so copies of a Configuration share the
// row and none owns it.
Configuration::Configuration(const QString& code) : m_edition(code), m_entry(&EntryOf(code)) {}
