#include "platform/jet/DbTransaction.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"

DbTransaction::DbTransaction(CDaoDatabase* db)
    : m_db(db)
{
    m_db->BeginTrans();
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
