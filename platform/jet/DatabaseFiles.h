#pragma once
// Operations on whole database files, below the level of statements.
#include <QByteArray>
#include <QString>

class CDaoDatabase;

// Replaces the database file at path, which nobody may have open (3045
// otherwise), by the file replacement in one rename: the path holds either
// the old file or the whole new one. 3043 when the replacement cannot be
// written out or moved, or when the file at path is one the process may not
// replace (MayReplaceFile); the old file is then untouched.
void ReplaceDatabaseFile(const QString& path, const QString& replacement);

// Puts the closed database file built at replacement in the place of path,
// where no file may be yet: path never holds a half-made file. 3204 when a
// file is there already (the replacement stays), 3043 when it cannot be
// written out or moved.
void PlaceNewDatabaseFile(const QString& path, const QString& replacement);

// Removes a database file that nobody has open, with its journal: the file a
// piece of work that was cut off left behind. False (nothing removed) while
// someone has it open; true when no file is left at path.
bool RemoveDatabaseFile(const QString& path);

// Marks the open database as a scratch file that is thrown away on any
// failure (a file being built to replace another): no rollback journal and
// no syncs. ReplaceDatabaseFile writes it out before it takes its place.
void MarkScratchDatabase(CDaoDatabase* db);

// Copies the open database page by page with the storage engine's own
// backup into a new file at path with the same key (3204 when it exists):
// the yardstick for the system's own copies of a file.
void EngineBackupDatabase(CDaoDatabase* db, const QString& path);

// Makes the open database's file hold every commit by itself (the
// write-ahead log of a file another program still keeps in that mode
// emptied into it), before the file's bytes are copied or the file is put
// aside. False when another user's reading or writing
// kept it from that within the lock-wait limit.
bool CheckpointDatabase(CDaoDatabase* db);

// Where the file at path lies on the disk (device and node): empty when
// nothing is there. Tells the file a program looked at from another put at
// the same path since.
QByteArray DatabaseFileNode(const QString& path);

enum class FileAside {
    Moved,    // the file and what the engine left beside it are at aside
    InUse,    // someone has it open: nothing moved
    Replaced, // the file at path is no longer the one of node: nothing moved
    Failed,   // it could not be renamed: nothing moved
};
// Moves the database file at path (the one of node) with its journal and
// write-ahead log to aside. Its lock is held alone meanwhile: another
// program's open waits as for a file held alone, and finds the path empty
// afterwards, never the file half moved.
FileAside SetDatabaseFileAside(const QString& path, const QByteArray& node, const QString& aside);

// True for the engine's errors that say the file itself does not serve
// (damaged pages, not a database, a key that fits no password), as opposed
// to the disk, the rights or another user keeping the program from it.
bool IsDamagedFileError(int code);
