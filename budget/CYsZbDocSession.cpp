// What the indicator document takes from the session for the texts it and
// its form compose: the year and the unit's name.
#include "budget/CYsZbDoc.h"

#include "budget/BudgetRights.h"
#include "budget/IndicatorNotice.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"

int CYsZbDoc::SessionYear()
{
    const COperEnv* session = CurrentSession();
    return session ? session->GetYear() : 0;
}

NoticeIssuer CYsZbDoc::Issuer()
{
    const COperEnv* session = CurrentSession();
    return session ? NoticeIssuer{session->GetYear(), session->GetUnitName()} : NoticeIssuer{};
}

bool CYsZbDoc::HasBudgetRight(const QString& number)
{
    return HasModuleRight(BudgetRights::kModule, number);
}
