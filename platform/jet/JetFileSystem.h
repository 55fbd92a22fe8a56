#pragma once
// How the layer's database files reach the disk: the machine's own file
// access of the storage engine, with two additions.
//
// A rollback journal carries the file's first bytes as they stood when its
// commit began (the journal's stamp, in the header's unused bytes, which the
// engine does not read). The engine's change counter cannot tie an encrypted
// file to its journal: it counts from page 1's stored (encrypted) bytes, so
// the counter a commit writes is those bytes plus one, and page 1 is written
// anew under a fresh initialisation vector. With the stamp a journal found
// beside a file at the next open is matched exactly: the file's first bytes
// are the stamp's while the commit had not written page 1 yet, and its
// change counter is the stamp's one plus one once it had.
//
// A seam for tests of cut-off commits is told of every write and sync of a
// database file or its rollback journal and of every removal of a journal.
#include <QByteArray>

#include <functional>

// The name of the engine's file system every connection of the layer opens
// its file with; it is made known to the engine at the first call.
const char* JetFileSystemName();

// A write past the largest file this program may write (a quota, a limit
// set for the process) fails with EFBIG, which the copies and commits tell
// as a full disk and clean up after, instead of the system ending the
// program in the middle of a copy (SIGXFSZ). Called where the program starts.
void TakeFileSizeLimitAsAnError();

// The file's first bytes a journal was stamped with: its salt (or the plain
// engine's header text) and page 1's first stored bytes, which hold the
// change counter (bytes 24 to 27) the engine counts from.
constexpr int kJournalStampBytes = 48;
// The stamp of a journal whose first bytes are given (its header); false for
// a journal without one (written by another program or an earlier build).
bool ReadJournalStamp(const QByteArray& journal, QByteArray& stamp);

struct JetFileEvent {
    enum Kind { Write, Sync, Truncate, Remove };
    Kind kind = Write;
    // The database file, also for an event of its journal.
    QByteArray databasePath;
    bool journal = false;
};
// Called once the event is done; an empty hook removes it. Returns the previous one.
using JetFileHook = std::function<void(const JetFileEvent&)>;
JetFileHook SetJetFileHook(JetFileHook hook);
