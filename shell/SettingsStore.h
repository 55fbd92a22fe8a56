#pragma once
// The installation's settings store: the small file every program of the
// installation keeps its settings in, opened, checked and read once at the
// start.
#include <QString>

#include <functional>
#include <memory>

class CDaoDatabase;

class SettingsStore {
public:
    // What the start takes from the store (throws CDaoException).
    using Reader = std::function<void(CDaoDatabase*)>;

    explicit SettingsStore(QString path);

    // Opens the store, making it when there is none, checks its pages and
    // reads it through read. A damaged store is never a reason the program
    // cannot start: it is kept under a dated name with what the engine left
    // beside it, a fresh one takes its place and the user is told once,
    // naming both. Another start that found it damaged too waits for that
    // (up to the lock-wait limit) and goes on with the fresh store. Any
    // other failure (rights, a full disk, another program holding it) tells
    // the user what is wrong and leaves the store as it is: null then.
    std::unique_ptr<CDaoDatabase> Open(const Reader& read);

private:
    QString m_path;
};
