#pragma once
// The translated plans of a connection's recent statements, each with its
// prepared statement, kept by statement text and dropped least recently
// used first. Internal to the database layer.
#include "platform/jet/JetSql.h"

#include <QHash>
#include <QString>

#include <list>
#include <utility>

struct sqlite3_stmt;

class JetStatementCache {
public:
    struct Entry {
        JetPlan plan;
        sqlite3_stmt* stmt = nullptr; // prepared on first use
        bool busy = false;            // a caller is stepping stmt
    };

    explicit JetStatementCache(int capacity) : m_capacity(capacity) {}
    ~JetStatementCache() { Clear(); }
    JetStatementCache(const JetStatementCache&) = delete;
    JetStatementCache& operator=(const JetStatementCache&) = delete;

    // The statement's entry, now the most recently used one; null when it is
    // not kept.
    Entry* Find(const QString& statement);
    // Keeps the plan of a statement not kept yet as the most recently used
    // entry. To make room, idle entries are dropped from the least recently
    // used end up to the first busy one, which stays while a caller steps it
    // (the cache then holds more than its capacity for a while).
    Entry* Insert(const QString& statement, JetPlan plan);
    // Finalizes every prepared statement but those being stepped and forgets
    // every plan: the definitions they were made for changed.
    void Clear();

    int Size() const { return int(m_entries.size()); }

private:
    using List = std::list<std::pair<QString, Entry>>;

    int m_capacity;
    List m_entries; // most recently used first
    QHash<QString, List::iterator> m_index;
};
