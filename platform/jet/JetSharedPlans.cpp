#include "platform/jet/JetSharedPlans.h"

#include <sodium.h>

#include <QHash>

#include <list>
#include <mutex>

namespace JetSharedPlans {

namespace {

struct Key {
    QByteArray definitions;
    QString statement;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.definitions, key.statement);
}

// Enough for the statements of many sessions over several files; the least
// recently used go first.
constexpr int kCapacity = 4096;

struct Store {
    using List = std::list<std::pair<Key, JetPlan>>;
    std::mutex mutex;
    List entries; // most recently used first
    QHash<Key, List::iterator> index;
};

Store& Shared()
{
    static Store store;
    return store;
}

} // namespace

void DefinitionDigest::Add(const char* type, const char* name, const char* sql)
{
    // No text of the engine's holds a NUL, so the NULs part them unmistakably;
    // a definition without text (an index the engine made itself) says so.
    m_text.append(type ? type : "").append('\0');
    m_text.append(name ? name : "").append('\0');
    if (sql) {
        m_text.append(sql).append('\0');
    } else {
        m_text.append('\1');
    }
}

QByteArray DefinitionDigest::Finish()
{
    // Picks the fastest implementation of the hash; harmless when done already.
    static const int ready = sodium_init();
    Q_UNUSED(ready);
    QByteArray digest(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), size_t(digest.size()),
                       reinterpret_cast<const unsigned char*>(m_text.constData()), size_t(m_text.size()), nullptr, 0);
    m_text.clear();
    return digest;
}

std::optional<JetPlan> Find(const QByteArray& definitions, const QString& statement)
{
    Store& store = Shared();
    const std::lock_guard<std::mutex> lock(store.mutex);
    const auto found = store.index.constFind(Key{definitions, statement});
    if (found == store.index.constEnd()) {
        return std::nullopt;
    }
    const Store::List::iterator it = *found;
    store.entries.splice(store.entries.begin(), store.entries, it);
    return it->second;
}

void Keep(const QByteArray& definitions, const QString& statement, const JetPlan& plan)
{
    if (plan.kind == JetPlan::Schema || definitions.isEmpty()) {
        return;
    }
    Store& store = Shared();
    const std::lock_guard<std::mutex> lock(store.mutex);
    Key key{definitions, statement};
    if (store.index.contains(key)) {
        return;
    }
    while (int(store.entries.size()) >= kCapacity) {
        store.index.remove(store.entries.back().first);
        store.entries.pop_back();
    }
    store.entries.emplace_front(key, plan);
    store.index.insert(std::move(key), store.entries.begin());
}

} // namespace JetSharedPlans
