#pragma once
// A record of the chart as the ledger module's windows make it: it knows the
// modules whose tables hold its codes, so that its deletes ask them and its
// code changes reach them.
#include "ledger/CZwDataType.h"
#include "ledger/CZwSubt.h"

namespace ledgertest {

inline CZwSubt ChartRecord(const CZwDataType& ledger, int kind = CZwSubt::kAccounts)
{
    CZwSubt record(kind);
    record.SetKeyHolders(ledger.Modules());
    return record;
}

} // namespace ledgertest
