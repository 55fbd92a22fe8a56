#pragma once
// A copy of a file that only its owner may read or write, whatever the
// creation mask: for outside input kept while the program works from it.
#include <QString>

// Copies from into a new file at to (which must not exist), mode 0600;
// false when it cannot be read or written whole (nothing is left at to then;
// errno tells why).
// synced: the copy has reached the disk when this returns.
bool CopyToPrivateFile(const QString& from, const QString& to, bool synced = false);
