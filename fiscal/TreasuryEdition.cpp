#include "fiscal/TreasuryEdition.h"

#include "fiscal/Configuration.h"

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

bool TreasuryRightsPolicy::Keeps(int number) const
{
    if (keepOnlyAccountQuery) {
        return number == 9;
    }
    static constexpr int kUnused[] = {20, 24, 8, 29, 30, 31, 40};
    return std::find(std::begin(kUnused), std::end(kUnused), number) == std::end(kUnused);
}

int SlipVoucherPolicy::QuotaRole(int expenditureRole) const
{
    if (singleQuotaRole >= 0) {
        return singleQuotaRole;
    }
    return expenditureRole == 2 || expenditureRole == 3 ? expenditureRole + 10 : 12;
}


// ---- Answers of the running program, while their readers move to the handed configuration ----

namespace {

// The row of the table; a temporary's answers stand in the table itself.
const EditionPolicies& AnswersOf(const Edition& edition)
{
    return Configuration(edition.Code()).Policies();
}

} // namespace

RoleTablePolicy RoleTablePolicy::For(const Edition& e) { return AnswersOf(e).roles; }
TreasuryModulePolicy TreasuryModulePolicy::For(const Edition& e) { return AnswersOf(e).treasury; }
StatementPolicy StatementPolicy::For(const Edition& e) { return AnswersOf(e).statement; }
TreasuryRightsPolicy TreasuryRightsPolicy::For(const Edition& e) { return AnswersOf(e).rights; }
ExchangeFilePolicy ExchangeFilePolicy::For(const Edition& e) { return AnswersOf(e).exchange; }
GroupLayoutPolicy GroupLayoutPolicy::For(const Edition& e) { return AnswersOf(e).groups; }
BudgetModulePolicy BudgetModulePolicy::For(const Edition& e) { return AnswersOf(e).budget; }
SlipFormPolicy SlipFormPolicy::For(const Edition& e) { return AnswersOf(e).slipForm; }
SlipQuotaPolicy SlipQuotaPolicy::For(const Edition& e) { return AnswersOf(e).slipQuota; }
SlipQuotaPolicy SlipQuotaPolicy::For(EditionKind kind) { return EditionAnswers(kind).slipQuota; }
SlipVoucherPolicy SlipVoucherPolicy::For(const Edition& e) { return AnswersOf(e).slipVoucher; }
SlipPrintPolicy SlipPrintPolicy::For(const Edition& e) { return AnswersOf(e).slipPrint; }
TreasuryUpgradePolicy TreasuryUpgradePolicy::For(const Edition& e) { return AnswersOf(e).upgrade; }
