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

// One unit of work of a store (RunInTransactionIf). When another program
// writes the file between this unit's first read and its first write, the
// engine refuses the write (3260) rather than let both wait for each other;
// a unit of its own (no caller's transaction around it) is then undone and
// run again, so its checks see the other program's rows.
bool RunStoreWork(CDaoDatabase* db, const std::function<bool()>& work);
