/*
 * Answers from the session whether the operator holds right "11" of module 1.
 */
#include "treasury/TreasuryRights.h"

#include "shell/Session.h"

bool MaySetAccounts()
{
    return HasModuleRight(1, QStringLiteral("11"));
}
