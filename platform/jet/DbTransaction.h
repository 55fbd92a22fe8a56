#pragma once
// One unit of work on the workspace: begun on construction (on a writable
// file as its writer, waiting while another user writes), rolled back on
// destruction unless committed, so that no path out of a scope (a return, an
// engine error, any exception) leaves it open. The rest of the system
// includes core/DbTransaction.h, which builds its helpers on this guard; it
// lives with the database layer because the bulk loader needs it too.
class CDaoDatabase;

class DbTransaction {
public:
    explicit DbTransaction(CDaoDatabase* db);
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    // Ends the transaction keeping its work; an engine error propagates and
    // the work is undone. Only the first Commit or Rollback acts.
    void Commit();
    // Ends the transaction undoing its work before the scope ends.
    void Rollback();
    bool IsOpen() const { return m_open; }

    // Run before every unit of work begins; what it throws stops the work
    // before it begins. The layer that runs the user's steps sets it, so
    // that a step that already failed writes nothing.
    static void SetBeginCheck(void (*check)());

private:
    CDaoDatabase* m_db;
    bool m_open = true;
};
