#pragma once
// A copy of an open database file taken as its bytes: the file's own key
// and salt come along, so nothing is decrypted or encrypted again.
#include <QString>

class CDaoDatabase;

// Copies the open database into a new file at path (3204 when one is
// there, 3044 when its folder does not exist) holding every commit made
// before the copy began. The file is read under a read transaction of the
// database's own connection, so no other user's commit can reach it
// meanwhile; a file kept in a write-ahead log has its log emptied into it
// first. Where neither holds (the connection is inside a transaction of its
// own, or the log cannot be emptied) the engine's page-by-page backup makes
// the copy. The new file has the mode of a new file in its folder and is
// not synced: the caller puts it in place (PlaceNewDatabaseFile,
// ReplaceDatabaseFile), which writes it out. On failure no file is left at
// path: 3051 when it cannot be made, 3043 when it cannot be written.
void CopyOpenDatabase(CDaoDatabase* db, const QString& path);

// Copies the open database onto target, which may exist: the copy is built
// under a name no file has in target's folder and takes target's place only
// when whole, synced. On failure target is as it was, nothing else is left,
// and the exception names target, the file the user knows.
void CopyOpenDatabaseOnto(CDaoDatabase* db, const QString& target);
// The same into a new file at target, where no file may be: 3204 when one
// is there, or comes there before the copy is whole; nothing is replaced.
void CopyOpenDatabaseToNew(CDaoDatabase* db, const QString& target);
