#pragma once
// Ends the process at once with an exit code: no exit routine, no message.
// Tests install a host that throws instead, so that they can watch it.

namespace fw {

class ProcessExitHost {
public:
    virtual ~ProcessExitHost();
    // Told the code before the process ends; a host that returns does not
    // stop the exit.
    virtual void Exit(int code) = 0;
};

[[noreturn]] void ExitProcessNow(int code);
// Installs the host (not owned; nullptr: none, the default) and returns the
// one it replaces.
ProcessExitHost* SetProcessExitHost(ProcessExitHost* host);

} // namespace fw
