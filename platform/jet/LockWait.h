#pragma once
// Waiting for another user's hold on a shared data file: a statement held
// up by another program's transaction, or an open that finds the file held
// alone (as while another login re-keys it), waits up to the limit before
// the file counts as locked. Once a wait has lasted a moment the installed
// observer is told, so that the user sees that the program waits.

// Milliseconds a wait lasts at most (30 s unless set).
int LockWaitLimit();
void SetLockWaitLimit(int ms);

// A wait is told after it has lasted this long (ms).
constexpr int kLockWaitNoticeMs = 300;

class LockWaitObserver {
public:
    virtual ~LockWaitObserver();
    // Called on the waiting thread, once per wait.
    virtual void OnLockWait() = 0;
};

// Installs the observer (not owned; nullptr: none, the default) and returns
// the one it replaces.
LockWaitObserver* SetLockWaitObserver(LockWaitObserver* observer);
void NotifyLockWait();
