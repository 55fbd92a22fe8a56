#include "core/DbTransaction.h"

#include "platform/jet/CDaoDatabase.h"

void RunInTransaction(CDaoDatabase* db, const std::function<void()>& work)
{
    db->BeginTrans();
    try {
        work();
    } catch (...) {
        db->Rollback();
        throw;
    }
    db->CommitTrans();
}

bool RunInTransactionIf(CDaoDatabase* db, const std::function<bool()>& work)
{
    db->BeginTrans();
    bool ok = false;
    try {
        ok = work();
    } catch (...) {
        db->Rollback();
        throw;
    }
    if (ok) {
        db->CommitTrans();
    } else {
        db->Rollback();
    }
    return ok;
}
