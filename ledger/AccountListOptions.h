#pragma once
// How the account list (dialog 860) opens: which chart, what a pick may
// take, where it starts, which of its uses it serves and, in the query use,
// the ledger options it starts with. Every field has the value most callers
// want, so a caller names only what differs.
#include <QString>

struct AccountListOptions {
    // 1 the chart of accounts, 0 the item chart.
    int kind = 1;
    // 0 no picking (Open enters), 1 lowest-level accounts only, 2 any
    // account, 3 any account with the current account writable in the query
    // use.
    int pickPolicy = 0;
    // The account shown first; a trailing '-' is cut.
    QString initialCode{};
    // The ledger query: months and options beside the list. It turns the
    // opening-balance use off.
    bool queryMode = false;
    // Each row shows the opening balance of the account's subtree.
    bool openingMode = false;
    // The query's options as they start.
    bool includeUnreviewed = false;
    bool ownAccount = true;
    bool multiColumn = false;
    bool hideEmptyColumns = false;
    bool dateOnContinuation = false;
    int firstPageColumns = 5;
    bool withSubBooks = false;
};
