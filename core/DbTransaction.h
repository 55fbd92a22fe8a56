#pragma once
// Runs several statements as one unit of work: the guard DbTransaction
// (rolled back on destruction unless committed) and two helpers on it.
#include "platform/jet/DbTransaction.h"

#include <functional>

class CDaoDatabase;

// The work in one transaction of the database's workspace: committed when
// it returns, rolled back when it throws (the error goes on to the caller).
void RunInTransaction(CDaoDatabase* db, const std::function<void()>& work);

// The same for work that may refuse: committed when it returns TRUE, rolled
// back when it returns FALSE or throws. Returns what the work returned.
bool RunInTransactionIf(CDaoDatabase* db, const std::function<bool()>& work);
