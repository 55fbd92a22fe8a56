#include "fiscal/Configuration.h"

#include "resources/Resource.h"

#include <algorithm>

namespace {

// The treasury edition's answers; the department-budget configuration
// differs in its rights and its budget module alone.
EditionPolicies TreasuryAnswers(bool departmentBudget)
{
    return {
        .roles = {false},
        .treasury = {QStringLiteral("国库"), IDR_TREASURY, false, true, false, QStringLiteral("特定子目结构 ..."), {false}},
        .statement = {QStringLiteral("总预算会计报表"), false},
        .rights = {departmentBudget},
        .exchange = {QStringLiteral("指标与总会计报表数据"), QStringLiteral("zbb"), true},
        .groups = {false},
        .budget = {!departmentBudget, departmentBudget, departmentBudget},
        .slipForm = {false, true, true},
        .slipQuota = {false, 12, {false}},
        .slipVoucher = {false, false, -1, {false}},
        .slipPrint = {QStringLiteral("预算"), QStringLiteral("#skhna"), {false}},
        .upgrade = {false, true},
    };
}

} // namespace

const QList<ConfigurationEntry>& ConfigurationTable()
{
    static const QList<ConfigurationEntry> table = {
        {QStringLiteral("qkd"), QStringLiteral("预算外资金管理（账务、报表）"),
         {
             .roles = {true},
             .treasury = {QStringLiteral("账务"), IDR_TREASURY_QKD, true, false, true, QStringLiteral("设置子目结构 ..."),
                          {true}},
             .statement = {QStringLiteral("预算外报表"), true},
             .rights = {false},
             .exchange = {QStringLiteral("预算外报表数据"), QStringLiteral("ybb"), false},
             .groups = {true},
             .budget = {true, false, false},
             .slipForm = {true, false, false},
             .slipQuota = {true, 6, {true}},
             .slipVoucher = {true, true, 6, {true}},
             .slipPrint = {QStringLiteral("预算外"), QStringLiteral("#fkhna"), {true}},
             .upgrade = {true, false},
         },
         {}},
        {QStringLiteral("gkd"), QStringLiteral("国库集中支付（国库、预算指标、报表）"), TreasuryAnswers(false), {}},
        {QStringLiteral("dpx"), QStringLiteral("部门预算（部门预算表、报表）"), TreasuryAnswers(true),
         {QStringLiteral("gkd")}},
        {QStringLiteral("tvd"), QStringLiteral("多维子目财务（复式账、报表）"), TreasuryAnswers(false), {}},
    };
    return table;
}

namespace {

const ConfigurationEntry& FirstOfEdition(EditionKind kind)
{
    const QList<ConfigurationEntry>& table = ConfigurationTable();
    return *std::find_if(table.begin(), table.end(),
                         [kind](const ConfigurationEntry& e) { return Edition(e.code).Kind() == kind; });
}

const ConfigurationEntry& EntryOf(const QString& code)
{
    const QList<ConfigurationEntry>& table = ConfigurationTable();
    const auto row = std::find_if(table.begin(), table.end(), [&code](const ConfigurationEntry& e) {
        return e.code.compare(code, Qt::CaseInsensitive) == 0;
    });
    return row != table.end() ? *row : FirstOfEdition(EditionKind::Treasury);
}

} // namespace

const EditionPolicies& EditionAnswers(EditionKind kind)
{
    return FirstOfEdition(kind).policies;
}

Configuration::Configuration(const QString& code)
    : m_edition(code)
    , m_entry(&EntryOf(code))
    , m_shared(std::make_shared<Shared>())
{
}

void Configuration::SetLedgerModule(DimItemModule* items, TreasuryTableMaker* tables)
{
    m_shared->items = items;
    m_shared->tables = tables;
}
