/*
 * Turns SQLite's secure delete off while it lives, so freed content is not overwritten with zeros,
 * and restores the earlier setting if the database is still open.
 */
#include "platform/jet/CDaoFreedPages.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetConnection.h"

CDaoFreedPages::CDaoFreedPages(CDaoDatabase* db) : m_db(db)
{
    JetConnection* c = db->Connection();
    m_previous = c->SecureDelete();
    c->SetSecureDelete(0);
    m_set = true;
}

CDaoFreedPages::~CDaoFreedPages()
{
    if (!m_set || !m_db->IsOpen()) {
        return;
    }
    try {
        m_db->Connection()->SetSecureDelete(m_previous);
    } catch (const CDaoException&) {
    }
}
