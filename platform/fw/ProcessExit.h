#pragma once
// Ends the process at once with an exit code: no exit routine, no message.
// Tests install a hook that throws instead, so that they can watch it.
#include <functional>

namespace fw {

[[noreturn]] void ExitProcessNow(int code);
// With a hook set, ExitProcessNow calls it first; a hook that returns does
// not stop the exit. An empty function removes the hook.
void SetExitProcessHook(std::function<void(int)> hook);

} // namespace fw
