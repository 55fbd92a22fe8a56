#pragma once
// Rebuilds a data file by copying its rows into a fresh file with the same
// schema, and puts the copy in its place when it is smaller. The original is
// replaced only by a complete copy whose every table holds as many rows as
// the original's, in one rename, so a failure at any step leaves it as it was.
#include <QString>

#include <functional>

class CDaoDatabase;

struct DataFileRebuild {
    QString path;              // the file rebuilt
    bool success = true;
    QString message;           // what went wrong, when not success
    qint64 sizeBefore = 0;     // bytes of the file before
    qint64 sizeAfter = 0;      // bytes of the rebuild file
    bool replaced = false;     // the rebuild file took the file's place
    bool reopened = false;     // the database is open again on the path
    // Another file stood at the path once the database was closed: nothing
    // was rebuilt, and the database is left closed.
    bool otherFile = false;
};

// The rebuild file of a data file: its path with "_lxCopy" appended.
QString RebuildFilePath(const QString& path);

// Closes the open database, rebuilds its file and opens it again on the same
// path. createSchema makes the tables of the new file (the rows it writes are
// removed before the copy, so the copy holds exactly the original's rows);
// its engine errors fail the rebuild. The file is held exclusively while it
// is copied and replaced: a file that someone else has open is not rebuilt,
// and neither is one the process may not replace (MayReplaceFile). The
// rebuild file a cut-off rebuild left is removed first. A file at the path
// that is not the one the database had open is not rebuilt (otherFile). finish (when given)
// writes what the copy carries beyond the original's rows (the log entry of
// the rebuild), in one transaction once the copy is checked and before it is
// measured and takes the file's place; its engine errors fail the rebuild.
DataFileRebuild RebuildDataFile(CDaoDatabase* db, const std::function<void(CDaoDatabase*)>& createSchema,
                                const std::function<void(CDaoDatabase*)>& finish = {});
