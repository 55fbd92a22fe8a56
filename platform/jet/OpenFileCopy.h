#pragma once
// A copy of an open database file taken as its bytes: the file's own key
// and salt come along, so nothing is decrypted or encrypted again.
//
// The copy holds every commit made before it began. The file is read under
// a read transaction of the database's own connection, so no other user's
// commit can reach it meanwhile; a file kept in a write-ahead log has its
// log emptied into it first. Where neither holds (the connection is inside
// a transaction of its own, or the log cannot be emptied) the engine's
// page-by-page backup makes the copy.
//
// It is built beside its target, in a hidden file
// ".<target's name>.<8 hex digits>.copying" (the engine's backup beside that,
// with "-engine" added), and takes the target's name by one rename once it
// is whole and synced, so the target never holds half a file. Its builder
// holds a lock on the building file from before its first byte until it has
// its place or is removed: one a killed program left is unlocked, and
// RemoveAbandonedCopies removes it; one another program is building stays.
#include <QString>

#include <functional>

class CDaoDatabase;

// Copies the open database onto target, which may exist. On failure target
// is as it was, nothing else is left, and the exception names target, the
// file the user knows: 3044 when its folder does not exist, 3051 when no
// file can be made there, 3043 when it cannot be written.
void CopyOpenDatabaseOnto(CDaoDatabase* db, const QString& target);
// The same into a new file at target, where nothing may be: 3204 when
// anything is there (a link whose target is gone too), or comes there before
// the copy is whole; nothing is replaced.
void CopyOpenDatabaseToNew(CDaoDatabase* db, const QString& target);
// The same under a name nextName picks, in one folder (a kept copy's name,
// free when picked). The copy is made once; a name taken by the time it is
// whole asks for the next, a few times at most (then 3204, with the last
// name). Returns the name the copy took.
QString CopyOpenDatabaseAside(CDaoDatabase* db, const std::function<QString()>& nextName);

// Removes the copies being built in the folder that nobody builds any more
// (their program was killed or lost its disk): the number removed. A copy
// another program still builds, another user's, and anything that only
// looks like one (a link, a folder, a kept copy) stay.
int RemoveAbandonedCopies(const QString& folder);
