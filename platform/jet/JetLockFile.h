#pragma once
// Jet's lock file beside a database file ("<file>.lck"): every open holds a
// shared lock on it, an exclusive open or a whole-file operation an
// exclusive one. They are open file description locks, so that two opens in
// one process see each other, and the storage engine's own record locks on
// the database file are not disturbed.
#include <QByteArray>

// Takes the lock (exclusive or shared) on the lock file at lockPath, made
// when missing; the descriptor that holds it, or -1: conflict tells that
// another open holds it in a way that excludes this one.
int LockFile(const QByteArray& lockPath, bool exclusive, bool& conflict);

// Takes the lock file alone (true when no other open holds it), or gives
// the other opens their share again.
bool HoldLockAlone(int fd, bool alone);

// Lets the lock go and closes the descriptor; the last user removes the
// lock file.
void UnlockFile(int fd, const QByteArray& lockPath);
