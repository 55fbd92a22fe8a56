#include "platform/jet/JournalRollback.h"

#include <atomic>

namespace {

std::atomic<JournalRollbackObserver*> g_rollbackObserver{nullptr};

} // namespace

JournalRollbackObserver::~JournalRollbackObserver() = default;

JournalRollbackObserver* SetJournalRollbackObserver(JournalRollbackObserver* observer)
{
    return g_rollbackObserver.exchange(observer);
}

void NotifyJournalRollback(const JournalRollback& rollback)
{
    if (JournalRollbackObserver* observer = g_rollbackObserver.load()) {
        observer->OnJournalRollback(rollback);
    }
}
