#pragma once
// Operations on whole database files, below the level of statements.
#include <QString>

class CDaoDatabase;

// Replaces the database file at path, which nobody may have open (3045
// otherwise), by the file replacement in one rename: the path holds either
// the old file or the whole new one. 3043 when the replacement cannot be
// written out or moved; the old file is then untouched.
void ReplaceDatabaseFile(const QString& path, const QString& replacement);

// Marks the open database as a scratch file that is thrown away on any
// failure (a file being built to replace another): no rollback journal and
// no syncs. ReplaceDatabaseFile writes it out before it takes its place.
void MarkScratchDatabase(CDaoDatabase* db);

// Copies the open database page by page with the storage engine's own
// backup into a new file at path with the same key (3204 when it exists):
// the yardstick for the system's own copies of a file.
void EngineBackupDatabase(CDaoDatabase* db, const QString& path);
