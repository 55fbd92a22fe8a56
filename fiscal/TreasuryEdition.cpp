/*
 * Maps a configuration's code to its edition and computes the two policy answers that are more
 * than stored fields.
 */
#include "fiscal/TreasuryEdition.h"

#include <algorithm>
#include <iterator>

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
    // Role 0 counts as set; only a negative value passes on to the choice by role.
    if (singleQuotaRole >= 0) {
        return singleQuotaRole;
    }
    // 2 gives 12, 3 gives 13, and other roles fall back to 12.
    return expenditureRole == 2 || expenditureRole == 3 ? expenditureRole + 10 : 12;
}
