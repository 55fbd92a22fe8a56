/*
 * Wraps work in the DbTransaction guard, which rolls back on destruction unless committed;
 * RunStoreWork repeats a unit the engine refused, up to 200 tries, 3 to 9 ms apart.
 */
#include "core/DbTransaction.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"

#include <QThread>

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

bool RunStoreWork(CDaoDatabase* db, const std::function<bool()>& work)
{
    constexpr int kLockedOut = 3260;
    constexpr int kLockAttempts = 200;
    for (int attempt = 1;; ++attempt) {
        try {
            return RunInTransactionIf(db, work);
        } catch (const CDaoException& e) {
            // The guard has already rolled back here, so a level above zero is a caller's
            // transaction, whose earlier reads a retry could not redo.
            if (e.ErrorCode() != kLockedOut || db->m_pWorkspace->GetTransactionLevel() > 0
                || attempt >= kLockAttempts) {
                throw;
            }
        }
        QThread::msleep(attempt % 7 + 3);
    }
}
