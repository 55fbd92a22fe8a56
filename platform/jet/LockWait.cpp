/*
 * The wait limit and the installed observer are atomics, so a waiting thread can read either while
 * another sets it; with no observer, a notice does nothing.
 */
#include "platform/jet/LockWait.h"

#include <atomic>

namespace {

std::atomic<int> g_limitMs{30000};
std::atomic<LockWaitObserver*> g_observer{nullptr};

} // namespace

int LockWaitLimit()
{
    return g_limitMs.load();
}

void SetLockWaitLimit(int ms)
{
    g_limitMs.store(ms);
}

LockWaitObserver::~LockWaitObserver() = default;

LockWaitObserver* SetLockWaitObserver(LockWaitObserver* observer)
{
    return g_observer.exchange(observer);
}

void NotifyLockWait()
{
    if (LockWaitObserver* observer = g_observer.load()) {
        observer->OnLockWait();
    }
}
