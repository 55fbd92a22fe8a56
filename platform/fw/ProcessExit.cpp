/*
 * Hands the code to the host if one is set, then calls std::_Exit, which skips static destructors
 * and atexit handlers.
 */
#include "platform/fw/ProcessExit.h"

#include <cstdlib>

namespace fw {

namespace {
ProcessExitHost* g_host = nullptr;
} // namespace

ProcessExitHost::~ProcessExitHost() = default;

void ExitProcessNow(int code)
{
    if (g_host) {
        g_host->Exit(code);
    }
    std::_Exit(code);
}

ProcessExitHost* SetProcessExitHost(ProcessExitHost* host)
{
    ProcessExitHost* previous = g_host;
    g_host = host;
    return previous;
}

} // namespace fw
