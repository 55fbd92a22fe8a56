#include "fiscal/TreasuryEdition.h"

#include "resources/Resource.h"

#include <algorithm>
#include <iterator>
#include <utility>

Edition::Edition(const QString& code) : m_code(code)
{
    if (code.compare(QLatin1String("qkd"), Qt::CaseInsensitive) == 0) {
        m_kind = EditionKind::ExtraBudgetary;
    } else if (code.compare(QLatin1String("dpx"), Qt::CaseInsensitive) == 0) {
        m_kind = EditionKind::DepartmentBudget;
    } else {
        m_kind = EditionKind::Treasury;
    }
}

namespace {

Edition::Source& CurrentSource()
{
    static Edition::Source source;
    return source;
}

} // namespace

void Edition::SetCurrentSource(Source source)
{
    CurrentSource() = std::move(source);
}

Edition Edition::Current()
{
    const Source& source = CurrentSource();
    const std::optional<QString> code = source ? source() : std::nullopt;
    return Edition(code ? *code : QStringLiteral("qkd"));
}

TreasuryModulePolicy TreasuryModulePolicy::For(const Edition& edition)
{
    TreasuryModulePolicy policy;
    const bool qkd = edition.IsQkd();
    policy.tabLabel = qkd ? QStringLiteral("账务") : QStringLiteral("国库");
    policy.settingsMenu = qkd ? IDR_TREASURY_QKD : IDR_TREASURY;
    policy.paymentLedger = qkd;
    policy.incomeData = !qkd;
    policy.pooling = qkd;
    policy.roleBindingCommand = qkd ? QStringLiteral("设置子目结构 ...") : QStringLiteral("特定子目结构 ...");
    policy.roles = RoleTablePolicy::For(edition);
    return policy;
}

StatementPolicy StatementPolicy::For(const Edition& edition)
{
    if (edition.IsQkd()) {
        return {QStringLiteral("预算外报表"), true};
    }
    return {QStringLiteral("总预算会计报表"), false};
}

bool TreasuryRightsPolicy::Keeps(int number) const
{
    if (keepOnlyAccountQuery) {
        return number == 9;
    }
    static constexpr int kUnused[] = {20, 24, 8, 29, 30, 31, 40};
    return std::find(std::begin(kUnused), std::end(kUnused), number) == std::end(kUnused);
}

TreasuryRightsPolicy TreasuryRightsPolicy::For(const Edition& edition)
{
    TreasuryRightsPolicy policy;
    policy.keepOnlyAccountQuery = edition.IsDpx();
    return policy;
}

ExchangeFilePolicy ExchangeFilePolicy::For(const Edition& edition)
{
    if (edition.IsQkd()) {
        return {QStringLiteral("预算外报表数据"), QStringLiteral("ybb"), false};
    }
    return {QStringLiteral("指标与总会计报表数据"), QStringLiteral("zbb"), true};
}

RoleTablePolicy RoleTablePolicy::For(const Edition& edition)
{
    return {edition.IsQkd()};
}

GroupLayoutPolicy GroupLayoutPolicy::For(const Edition& edition)
{
    return {edition.IsQkd()};
}

BudgetModulePolicy BudgetModulePolicy::For(const Edition& edition)
{
    BudgetModulePolicy policy;
    policy.indicatorDocuments = !edition.IsDpx();
    policy.reducedMenu = edition.IsDpx();
    policy.fixedTableDesign = edition.IsDpx();
    return policy;
}

SlipFormPolicy SlipFormPolicy::For(const Edition& edition)
{
    const bool qkd = edition.IsQkd();
    return {qkd, !qkd, !qkd};
}

SlipQuotaPolicy SlipQuotaPolicy::For(const Edition& edition)
{
    return For(edition.Kind());
}

SlipQuotaPolicy SlipQuotaPolicy::For(EditionKind kind)
{
    if (kind == EditionKind::ExtraBudgetary) {
        return {true, 6, {true}};
    }
    return {false, 12, {false}};
}

int SlipVoucherPolicy::QuotaRole(int expenditureRole) const
{
    if (singleQuotaRole >= 0) {
        return singleQuotaRole;
    }
    return expenditureRole == 2 || expenditureRole == 3 ? expenditureRole + 10 : 12;
}

SlipVoucherPolicy SlipVoucherPolicy::For(const Edition& edition)
{
    if (edition.IsQkd()) {
        return {true, true, 6, {true}};
    }
    return {false, false, -1, {false}};
}

SlipPrintPolicy SlipPrintPolicy::For(const Edition& edition)
{
    if (edition.IsQkd()) {
        return {QStringLiteral("预算外"), QStringLiteral("#fkhna"), {true}};
    }
    return {QStringLiteral("预算"), QStringLiteral("#skhna"), {false}};
}

TreasuryUpgradePolicy TreasuryUpgradePolicy::For(const Edition& edition)
{
    const bool qkd = edition.IsQkd();
    return {qkd, !qkd};
}
