#include "platform/fw/Guard.h"

#include "platform/fw/ModalSeam.h"
#include "platform/jet/DbTransaction.h"

#include <QThread>

#include <exception>

namespace fw {

namespace {

// One guarded run under way on this thread. A run is a part of the step of
// the run around it when both are on the same event loop; the step's first
// failure is kept in its outermost run.
struct GuardFrame {
    GuardFrame* outer = nullptr;
    GuardFrame* step = this;
    int loopLevel = 0;
    std::exception_ptr failure;
};

thread_local GuardFrame* t_innermost = nullptr;

int LoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// The step the code running now belongs to, if one is under way on this
// event loop.
GuardFrame* RunningStep()
{
    if (t_innermost == nullptr || t_innermost->loopLevel != LoopLevel()) {
        return nullptr;
    }
    return t_innermost->step;
}

class FrameScope {
public:
    explicit FrameScope(GuardFrame& frame) : m_frame(frame) { t_innermost = &frame; }
    ~FrameScope() { t_innermost = m_frame.outer; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    GuardFrame& m_frame;
};

} // namespace

namespace {

bool RunInFrame(bool fromUser, const std::function<void()>& run)
{
    // A unit of work on the data is where a failed step stops too; the
    // database layer below asks through this hook.
    [[maybe_unused]] static const bool transactionsCheck =
        (DbTransaction::SetBeginCheck(&detail::ThrowIfStepFailed), true);
    GuardFrame frame;
    frame.outer = t_innermost;
    frame.loopLevel = LoopLevel();
    GuardFrame* step = fromUser ? nullptr : RunningStep();
    if (step) {
        frame.step = step;
    }
    std::exception_ptr failure;
    {
        const FrameScope scope(frame);
        try {
            run();
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
    }
    if (step) {
        // Qt takes no exception back from a handler: the step takes the
        // error, and its guard or its next check stops it.
        if (failure && !step->failure) {
            step->failure = failure;
        }
        return !step->failure;
    }
    // The first error of the step is the one to tell: what failed after it
    // followed from it.
    if (frame.failure) {
        failure = std::exchange(frame.failure, nullptr);
    }
    if (!failure) {
        return true;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        // The box that tells the step's error is the user's to answer, not
        // a part of any step that a check would stop.
        const UserActionScope answer;
        ReportException(e);
    }
    return false;
}

} // namespace

bool detail::RunGuardedEvent(bool fromUser, const std::function<void()>& run)
{
    return RunInFrame(fromUser, run);
}

bool RunGuarded(const std::function<void()>& run)
{
    return RunInFrame(false, run);
}

void detail::ThrowIfStepFailed()
{
    // The error stays with the step: code that catches it and goes on is
    // stopped again at the next check, and the guard shows it once.
    if (GuardFrame* step = RunningStep(); step && step->failure) {
        std::rethrow_exception(step->failure);
    }
}

UserActionScope::UserActionScope() : m_saved(std::exchange(t_innermost, nullptr)) {}

UserActionScope::~UserActionScope()
{
    t_innermost = static_cast<GuardFrame*>(m_saved);
}

} // namespace fw
