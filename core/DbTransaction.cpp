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
