#pragma once
// Waiting for another user's hold on a shared data file: a statement held
// up by another program's transaction, or an open that finds the file held
// alone (as while another login re-keys it), waits up to the limit before
// the file counts as locked. Once a wait has lasted a moment the notice is
// run, so that the user sees that the program waits.
#include <functional>

// Milliseconds a wait lasts at most (30 s unless set).
int LockWaitLimit();
void SetLockWaitLimit(int ms);

// A wait is told after it has lasted this long (ms).
constexpr int kLockWaitNoticeMs = 300;

// Run on the waiting thread, once per wait; none by default. Returns the
// notice it replaces.
std::function<void()> SetLockWaitNotice(std::function<void()> notice);
void NotifyLockWait();
