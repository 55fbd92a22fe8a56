#include "platform/jet/CDaoWorkspace.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/StatementHook.h"

#include <optional>

namespace {
constexpr int kMaxLevels = 5;
}

CDaoWorkspace& CDaoWorkspace::Default()
{
    static CDaoWorkspace workspace;
    return workspace;
}

void CDaoWorkspace::BeginTrans()
{
    if (m_level >= kMaxLevels) {
        throw CDaoException(3003);
    }
    ++m_level;
}

void CDaoWorkspace::CommitTrans()
{
    End(true);
}

void CDaoWorkspace::Rollback()
{
    End(false);
}

void CDaoWorkspace::End(bool commit)
{
    if (m_level == 0) {
        throw CDaoException(3034);
    }
    const int level = m_level;
    std::optional<CDaoException> failure;
    for (CDaoDatabase* db : m_databases) {
        if (db->m_joinedLevel < level || !db->m_connection) {
            continue;
        }
        JetConnection& c = *db->m_connection;
        const QByteArray name = "lx_t" + QByteArray::number(level);
        try {
            if (commit) {
                if (level == 1) {
                    RunCommitHook(c.Path());
                }
                c.ExecRaw(level == 1 ? "COMMIT" : QByteArray("RELEASE " + name).constData());
                if (level == 1) {
                    c.FitCacheToFile();
                }
            } else if (level == 1) {
                c.ExecRaw("ROLLBACK");
            } else {
                c.ExecRaw(QByteArray("ROLLBACK TO " + name).constData());
                c.ExecRaw(QByteArray("RELEASE " + name).constData());
            }
        } catch (const CDaoException& e) {
            // A commit the file refused is undone, so that the file is left as it was.
            try {
                if (level == 1) {
                    c.ExecRaw("ROLLBACK");
                } else {
                    c.ExecRaw(QByteArray("ROLLBACK TO " + name).constData());
                    c.ExecRaw(QByteArray("RELEASE " + name).constData());
                }
            } catch (const CDaoException&) {
            }
            if (!failure) {
                failure = e;
            }
        }
        db->m_joinedLevel = level - 1;
    }
    --m_level;
    if (failure) {
        throw *failure;
    }
}

void CDaoWorkspace::Attach(CDaoDatabase* db)
{
    if (!m_databases.contains(db)) {
        m_databases.append(db);
    }
}

void CDaoWorkspace::Detach(CDaoDatabase* db)
{
    m_databases.removeAll(db);
}

void CDaoWorkspace::Join(CDaoDatabase* db)
{
    if (db->m_joinedLevel == 0 && m_level > 0) {
        m_databases.removeAll(db);
        m_databases.append(db);
    }
    while (db->m_joinedLevel < m_level) {
        const int next = db->m_joinedLevel + 1;
        JetConnection& c = *db->m_connection;
        // A transaction joins to write: it takes the file's write lock at
        // once, waiting for another writer to finish, rather than read first
        // and then be refused the write without a wait (the engine cannot
        // let a reader that another writer overtook write).
        const char* begin = c.ReadOnly() ? "BEGIN" : "BEGIN IMMEDIATE";
        c.ExecRaw(next == 1 ? begin : QByteArray("SAVEPOINT lx_t" + QByteArray::number(next)).constData());
        db->m_joinedLevel = next;
    }
}
