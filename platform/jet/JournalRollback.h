#pragma once
// A rollback journal found beside a file without this layer's stamp (left
// by an earlier build, or by the storage engine alone) cannot be matched
// with the file: it may be the file's own, or another state's. Before it is
// read into the file, the file and the journal are copied aside together;
// the journal is then rolled back as the engine does, and when the file
// fails the engine's integrity check afterwards, the file stays as it stood
// and the journal stays aside. Nothing is lost either way, and the
// installed observer is told once, with the copies kept.
#include <QString>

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
