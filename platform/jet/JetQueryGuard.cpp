/*
 * Puts limits on a database's SQLite connection for as long as the guard lives. The constructor
 * registers two callbacks with the guard as their context: Authorize is asked while statements are
 * prepared, Progress while they run, recording why it interrupted one. SQLite keeps one callback
 * of each sort per connection and the destructor clears both, so two guards must not overlap on
 * the same connection.
 */
#include "platform/jet/JetQueryGuard.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"

#include <sqlcipher/sqlite3.h>

namespace {

// The engine calls the progress handler after this many steps.
constexpr int kStepsPerCall = 10000;

} // namespace

JetQueryGuard::JetQueryGuard(CDaoDatabase* db, const QStringList& hiddenTables, std::function<bool()> stop,
                             long long mostSteps)
    : m_hidden(hiddenTables)
    , m_stop(std::move(stop))
    , m_mostSteps(mostSteps)
{
    JetConnection* connection = db && db->IsOpen() ? db->Connection() : nullptr;
    m_db = connection ? connection->Handle() : nullptr;
    // A null or closed database gives a guard that does nothing.
    if (!m_db) {
        return;
    }
    sqlite3_set_authorizer(m_db, &JetQueryGuard::Authorize, this);
    sqlite3_progress_handler(m_db, kStepsPerCall, &JetQueryGuard::Progress, this);
    m_oldLength = sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, kMostLength);
}

JetQueryGuard::~JetQueryGuard()
{
    if (!m_db) {
        return;
    }
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, m_oldLength);
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
}

int JetQueryGuard::Authorize(void* self, int action, const char* a, const char*, const char*, const char*)
{
    const auto* guard = static_cast<JetQueryGuard*>(self);
    if (action == SQLITE_READ && a && guard->m_hidden.contains(QString::fromUtf8(a), Qt::CaseInsensitive)) {
        return SQLITE_DENY;
    }
    return SQLITE_OK;
}

int JetQueryGuard::Progress(void* self)
{
    auto* guard = static_cast<JetQueryGuard*>(self);
    guard->m_steps += kStepsPerCall;
    // The count is never reset, so all statements under one guard share the budget. With the
    // default of 500,000,000 the 50,000th call still passes and the 50,001st interrupts.
    if (guard->m_steps > guard->m_mostSteps) {
        guard->m_overBudget = true;
        return 1;
    }
    if (guard->m_stop && guard->m_stop()) {
        guard->m_stopped = true;
        return 1;
    }
    return 0;
}
