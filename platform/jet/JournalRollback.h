#pragma once
// What a program that ended in the middle of a commit left beside a database
// file: whose it is (SetAsideForeignJournals), and the recovery of a journal
// that cannot be told (below).
//
// A rollback journal found beside a file without this layer's stamp (left
// by an earlier build, or by the storage engine alone) cannot be matched
// with the file: it may be the file's own, or another state's (a copy put
// back by hand). It is never read into the file unless the file and the
// journal are kept first, and that takes the file held alone:
//   1. While another open shares the file, or the folder cannot be written,
//      the open is refused with why (RefuseUnstampedJournal); file and
//      journal stay untouched.
//   2. Held alone, the file and the journal are copied aside as a synced
//      pair, "<file>.回滚前-yyyyMMdd-HHmmss" and that name with "-journal";
//      without room or rights for the copies the open is refused with why.
//   3. A second copy of the pair is rolled back by the engine and
//      integrity-checked.
//   4. Only a copy that passes replaces the file, in one rename; otherwise
//      the file stays as it stood.
//   5. The journal beside the file is removed (the pair keeps it).
//   6. The installed observer is told once, naming the pair.
#include "platform/jet/OpenedFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

struct sqlite3;

struct JournalRollback {
    // The database file.
    QString file;
    // Its copy as it stood with the journal beside it, and the journal's copy
    // (the copy's name and "-journal").
    QString keptFile;
    QString keptJournal;
    // The rolled-back file failed the integrity check: the file is as it
    // stood, without the journal.
    bool putBack = false;
};

class JournalRollbackObserver {
public:
    virtual ~JournalRollbackObserver();
    // Called once per journal, on the thread that opened the file, once the
    // open is done (or has failed).
    virtual void OnJournalRollback(const JournalRollback& rollback) = 0;
};

// Installs the observer (not owned; nullptr: none, the default) and returns
// the one it replaces.
JournalRollbackObserver* SetJournalRollbackObserver(JournalRollbackObserver* observer);
void NotifyJournalRollback(const JournalRollback& rollback);

// The rollback journal beside the file (path + "-journal") as the engine
// would read it into the file; empty when there is none or it undoes nothing.
QByteArray JournalTheEngineReads(const QString& path);

// The page key a password gives a file with that salt, as the engine derives it.
using PageKeyDerivation = std::function<QByteArray(const QByteArray& password, const QByteArray& salt)>;

// What a look at the journals beside a file found.
enum class LeftJournal {
    // None the engine reads, or the file's own: the engine may open the file.
    None,
    // A rollback journal that cannot be matched with these passwords: this
    // open is not to let the engine read it (an open with the file's key may).
    Unmatched,
    // A rollback journal without this layer's stamp; the password that reads
    // the file's page 1 is given back, and the file's head.
    Unstamped,
};

// A journal or write-ahead log beside a file nobody else has open is what
// a program that ended in the middle left, or what came with another copy
// of the file. The engine reads either into whatever file stands there at
// the next open; one that does not belong to that file is put aside (under
// a name the engine never reads) instead of being read into it. A
// write-ahead log belongs only to a file kept in that mode (files are kept
// with the rollback journal); a rollback journal to the file its stamp
// names (see OwnerOfJournal). passwords: those the open may key the file
// with, whose page keys pageKey gives; password: the one that reads page 1
// when the journal has no stamp; head: the file's head. The file and the
// journal are read through the engine's file access (JetFileReader).
LeftJournal SetAsideForeignJournals(const QString& path, const QList<QByteArray>& passwords,
                                    const PageKeyDerivation& pageKey, QByteArray& password, FileHead& head);

// Step 1: for an open that does not hold the file alone. Throws, telling
// why, when an unstamped journal the engine would read lies beside the
// file: 3045 while another open shares it, 3051 when its folder cannot be
// written (no lock file to hold it alone, no room for the pair). shownPath
// is the file as the caller named it.
void RefuseUnstampedJournal(const QString& path, const QString& shownPath);

// Steps 2 to 5 for the file held alone by this open, with an unstamped
// journal beside it. key keys the engine's handle of the copy as the file
// is keyed (SQLITE_OK when it could). Throws with nothing changed when the
// pair cannot be kept: 3026 without room on its disk (saying where and how
// much is wanted), 3051 when the folder cannot be written, 3043 otherwise.
JournalRollback RollBackUnstampedJournal(const QString& path, const std::function<int(sqlite3*)>& key);
