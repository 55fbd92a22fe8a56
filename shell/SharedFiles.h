#pragma once
// Files that every program of the installation, or every user of a year
// file, shares: the installation's settings file and a year's log file.
#include <QString>

#include <functional>

class CDaoDatabase;
struct DbOpenError;

struct SharedFileKind {
    // Opens the file (no message); true when it is open afterwards.
    std::function<bool(CDaoDatabase*, const QString&)> open;
    // Creates the new file (left open alone); true when it was made.
    std::function<bool(CDaoDatabase*, const QString&)> create;
    // Makes the tables of a new file (throws CDaoException).
    std::function<void(CDaoDatabase*)> makeTables;
};

// Opens the shared file at path into db, making it when there is none. A
// new file is made beside it and put in place whole, so that another
// program never finds it half made; while another program holds the file
// alone (making it the old way, compacting it) the open waits for it up to
// the lock-wait limit; a file moved away between the look and the open is
// made afresh. False when the file neither opens nor can be made;
// error (when given) then holds the engine's reason.
bool OpenOrMakeSharedFile(CDaoDatabase* db, const QString& path, const SharedFileKind& kind,
                          DbOpenError* error = nullptr);
