#include "platform/jet/CDaoReadTogether.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetConnection.h"

CDaoReadTogether::CDaoReadTogether(CDaoDatabase* db)
{
    JetConnection* c = db && db->IsOpen() ? db->Connection() : nullptr;
    if (!c) {
        return;
    }
    try {
        if (c->BeginReadTogether()) {
            m_connection = c;
            m_life = c->Life();
        }
    } catch (const CDaoException&) {
        // The reads then lock the file each for itself.
    }
}

CDaoReadTogether::~CDaoReadTogether()
{
    // The file may have been closed meanwhile.
    if (m_connection && !m_life.expired()) {
        m_connection->EndReadTogether();
    }
}

void CDaoReadTogether::EndEverywhere()
{
    JetConnection::EndEveryReadTogether();
}
