#include "platform/jet/LockWait.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<int> g_limitMs{30000};
std::mutex g_noticeMutex;

std::function<void()>& Notice()
{
    static std::function<void()> notice;
    return notice;
}

} // namespace

int LockWaitLimit()
{
    return g_limitMs.load();
}

void SetLockWaitLimit(int ms)
{
    g_limitMs.store(ms);
}

std::function<void()> SetLockWaitNotice(std::function<void()> notice)
{
    std::lock_guard<std::mutex> lock(g_noticeMutex);
    std::swap(Notice(), notice);
    return notice;
}

void NotifyLockWait()
{
    std::function<void()> notice;
    {
        std::lock_guard<std::mutex> lock(g_noticeMutex);
        notice = Notice();
    }
    if (notice) {
        notice();
    }
}
