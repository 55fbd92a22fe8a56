#include "platform/jet/DbTransaction.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"

#include <atomic>

namespace {

std::atomic<void (*)()> g_beginCheck{nullptr};

} // namespace

void DbTransaction::SetBeginCheck(void (*check)())
{
    g_beginCheck.store(check, std::memory_order_relaxed);
}

DbTransaction::DbTransaction(CDaoDatabase* db)
    : m_db(db)
{
    if (auto* check = g_beginCheck.load(std::memory_order_relaxed)) {
        check();
    }
    m_db->BeginTrans();
    if (!m_db->CanUpdate()) {
        return;
    }
    // The work's reads see the file as it is written: no other writer
    // changes it between a check and the write that relies on it.
    try {
        m_db->m_pWorkspace->Join(m_db);
    } catch (...) {
        m_open = false;
        m_db->Rollback();
        throw;
    }
}

DbTransaction::~DbTransaction()
{
    if (!m_open) {
        return;
    }
    // The scope is left by an error already on its way or by a return
    // without commit; a failing rollback must not replace that error.
    try {
        Rollback();
    } catch (const CDaoException&) {
    }
}

void DbTransaction::Commit()
{
    if (!m_open) {
        return;
    }
    // The workspace ends the level even when the commit fails (it undoes it).
    m_open = false;
    m_db->CommitTrans();
}

void DbTransaction::Rollback()
{
    if (!m_open) {
        return;
    }
    m_open = false;
    m_db->Rollback();
}
