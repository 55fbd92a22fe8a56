/*
 * Keeps entries in a list ordered by use, with a hash from statement text to list position.
 * Splicing moves a node without invalidating its iterator, so the index and the Entry pointers
 * handed out hold until the entry is dropped.
 */
#include "platform/jet/JetStatementCache.h"

#include <sqlcipher/sqlite3.h>

JetStatementCache::Entry* JetStatementCache::Find(const QString& statement)
{
    const auto found = m_index.constFind(statement);
    if (found == m_index.constEnd()) {
        return nullptr;
    }
    const List::iterator it = *found;
    m_entries.splice(m_entries.begin(), m_entries, it);
    return &it->second;
}

JetStatementCache::Entry* JetStatementCache::Insert(const QString& statement, JetPlan plan)
{
    while (int(m_entries.size()) >= m_capacity && !m_entries.back().second.busy) {
        sqlite3_finalize(m_entries.back().second.stmt);
        // The key is read from the last entry, so the index must forget it before pop_back
        // destroys it.
        m_index.remove(m_entries.back().first);
        m_entries.pop_back();
    }
    m_entries.emplace_front(statement, Entry{});
    m_entries.front().second.plan = std::move(plan);
    m_index.insert(statement, m_entries.begin());
    return &m_entries.front().second;
}

void JetStatementCache::Clear()
{
    // A statement a walk still steps is finalized by the walk (EndOwnSelect).
    for (auto& [text, entry] : m_entries) {
        if (!entry.busy) {
            sqlite3_finalize(entry.stmt);
        }
    }
    m_entries.clear();
    m_index.clear();
}
