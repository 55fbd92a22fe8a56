#pragma once
// The raw SQLite side of a comparison: a connection to an encrypted file
// opened as the layer opens its own, and a check that stops the program on
// any failure, so that a reference never measures an error path.
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

inline void CheckSqlite(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        std::abort();
    }
}

// A page cache at least as large as the layer gives its connections, and
// temporary storage in memory as the layer's.
inline sqlite3* OpenRawSqlite(const char* path, const char* key)
{
    sqlite3* db = nullptr;
    CheckSqlite(db, sqlite3_open(path, &db));
    CheckSqlite(db, sqlite3_key(db, key, int(std::strlen(key))));
    CheckSqlite(db, sqlite3_exec(db, "PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr));
    return db;
}

} // namespace bench
