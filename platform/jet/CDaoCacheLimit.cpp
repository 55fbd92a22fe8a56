/*
 * Sets the page cache size on construction and puts the earlier one back on destruction if the
 * database is still open.
 */
#include "platform/jet/CDaoCacheLimit.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetConnection.h"

CDaoCacheLimit::CDaoCacheLimit(CDaoDatabase* db, int kib) : m_db(db)
{
    JetConnection* c = db->Connection();
    m_previous = c->CacheSize();
    // SQLite takes a negative size as KiB, a positive one as pages.
    c->SetCacheSize(-kib);
    m_set = true;
}

CDaoCacheLimit::~CDaoCacheLimit()
{
    if (!m_set || !m_db->IsOpen()) {
        return;
    }
    try {
        m_db->Connection()->SetCacheSize(m_previous);
    } catch (const CDaoException&) {
    }
}
