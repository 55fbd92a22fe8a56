#include "platform/Clock.h"

#include <atomic>
#include <limits>

namespace {

constexpr qint64 kRunning = std::numeric_limits<qint64>::min();
// Milliseconds since the epoch of the fixed moment; read from any thread.
std::atomic<qint64> g_fixedMs{kRunning};

QDateTime FromMs(qint64 ms)
{
    return ms == kRunning ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms);
}

} // namespace

QDateTime ClockNow()
{
    const qint64 fixed = g_fixedMs.load();
    return fixed == kRunning ? QDateTime::currentDateTime() : FromMs(fixed);
}

QDateTime SetFixedClock(const QDateTime& at)
{
    return FromMs(g_fixedMs.exchange(at.isValid() ? at.toMSecsSinceEpoch() : kRunning));
}
