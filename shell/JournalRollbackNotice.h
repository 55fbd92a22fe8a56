#pragma once
// Tells the user, once for each, of a journal without the program's stamp
// that was rolled back into a data file (or not used, when the file failed
// its integrity check after it), naming the copies kept of both.
#include "platform/jet/JournalRollback.h"

#include <QString>

class JournalRollbackNotice : public JournalRollbackObserver {
public:
    void OnJournalRollback(const JournalRollback& rollback) override;

    // What the user is told.
    static QString Text(const JournalRollback& rollback);
};
