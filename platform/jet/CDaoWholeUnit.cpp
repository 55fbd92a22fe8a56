/*
 * Turns the connection's whole-unit mode on for the object's lifetime.
 */
#include "platform/jet/CDaoWholeUnit.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"

CDaoWholeUnit::CDaoWholeUnit(CDaoDatabase* db) : m_db(db)
{
    m_db->Connection()->HoldWholeUnit(true);
}

CDaoWholeUnit::~CDaoWholeUnit()
{
    // The database may have been closed in the meantime.
    if (m_db->IsOpen()) {
        m_db->Connection()->HoldWholeUnit(false);
    }
}
