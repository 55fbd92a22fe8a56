#pragma once
// The chart's rights an operator brings to the account list and its
// records, handed down by whoever opens the list.
#include "ledger/OpeningBalance.h"

#include <functional>

// What the chart's maintenance takes of the session: whether the operator
// may change the chart (for accounts right 0111 while the general ledger is
// registered, else right 0702; for items right 0211), and who writes the
// opening balances.
struct ChartAccess {
    bool mayMaintain = false;
    OpeningEntryAuthor author;
};

// What a window that opens the account list is handed by its opener: the
// chart's rights of the operator it acts for, asked for a kind each time
// the list opens.
using ChartAccessFor = std::function<ChartAccess(int kind)>;
