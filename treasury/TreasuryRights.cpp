#include "treasury/TreasuryRights.h"

#include "shell/CLxApp.h"

bool MaySetAccounts()
{
    return HasModuleRight(1, QStringLiteral("11"));
}
