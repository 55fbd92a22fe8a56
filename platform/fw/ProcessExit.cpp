#include "platform/fw/ProcessExit.h"

#include <cstdlib>

namespace fw {

namespace {
std::function<void(int)>& Hook()
{
    static std::function<void(int)> hook;
    return hook;
}
} // namespace

void ExitProcessNow(int code)
{
    if (Hook()) {
        Hook()(code);
    }
    std::_Exit(code);
}

void SetExitProcessHook(std::function<void(int)> hook)
{
    Hook() = std::move(hook);
}

} // namespace fw
