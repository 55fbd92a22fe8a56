#pragma once
// Several reads of one open database file as one read of the engine: the
// file is locked and looked at once for all of them instead of once per
// statement, and they all see it as it stood at the first. Inside a
// transaction it does nothing. A write on the same file, a wait for the
// user (a message box or dialog) and the file's closing end it early, so
// that other programs are kept from writing no longer than the reads take.
#include <memory>

class CDaoDatabase;

class CDaoReadTogether {
public:
    explicit CDaoReadTogether(CDaoDatabase* db);
    ~CDaoReadTogether();
    CDaoReadTogether(const CDaoReadTogether&) = delete;
    CDaoReadTogether& operator=(const CDaoReadTogether&) = delete;
    // Ends every one open in the process (before a wait for the user).
    static void EndEverywhere();

private:
    class JetConnection* m_connection = nullptr;
    std::weak_ptr<const char> m_life;
};
