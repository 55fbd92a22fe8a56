#pragma once
// The chart's rights an operator brings to the account list and its
// records, handed down by whoever opens the list.
#include "ledger/OpeningBalance.h"

#include <functional>

class ModuleHost;

// What the chart's maintenance takes of its opener: whether the operator may
// change the chart (for accounts right 0111 in a program with the general
// ledger, else right 0702; for items right 0211), who writes the opening
// balances, whether the general ledger is there (the accounts' attributes
// are its), and the modules whose tables hold the chart's codes, which a
// delete asks and a code change carries into (none: no module's column
// holds them).
struct ChartAccess {
    bool mayMaintain = false;
    OpeningEntryAuthor author;
    bool generalLedger = false;
    ModuleHost* holders = nullptr;
};

// What a window that opens the account list is handed by its opener: the
// chart's rights of the operator it acts for, asked for a kind each time
// the list opens.
using ChartAccessFor = std::function<ChartAccess(int kind)>;
