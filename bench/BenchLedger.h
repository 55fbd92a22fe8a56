#pragma once
// The ledger module a benchmark program's application registered, as the
// programs reach it to build its documents and dialogs: the configuration
// and the ledger beside it, as its templates hand them.
#include "multidim/CCkType.h"
#include "shell/ModuleList.h"

namespace bench {

inline CCkType* RegisteredLedger()
{
    return dynamic_cast<CCkType*>(FindDataType(1));
}

} // namespace bench
