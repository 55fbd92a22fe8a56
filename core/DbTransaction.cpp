#include "core/DbTransaction.h"

void RunInTransaction(CDaoDatabase* db, const std::function<void()>& work)
{
    DbTransaction transaction(db);
    work();
    transaction.Commit();
}

bool RunInTransactionIf(CDaoDatabase* db, const std::function<bool()>& work)
{
    DbTransaction transaction(db);
    const bool ok = work();
    if (ok) {
        transaction.Commit();
    } else {
        transaction.Rollback();
    }
    return ok;
}
