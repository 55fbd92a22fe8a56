#pragma once
// Holds a database's page cache to a small size while it lives, so that a
// walk through a whole large file or a bulk load keeps little of it in
// memory; the previous size comes back at the end.
class CDaoDatabase;

// The cache a rewrite of much of a year file keeps: it reads and writes
// most pages once, so a cache the size of the year only costs memory.
constexpr int kRewriteCacheKiB = 64 * 1024;

class CDaoCacheLimit {
public:
    CDaoCacheLimit(CDaoDatabase* db, int kib);
    ~CDaoCacheLimit();
    CDaoCacheLimit(const CDaoCacheLimit&) = delete;
    CDaoCacheLimit& operator=(const CDaoCacheLimit&) = delete;

private:
    CDaoDatabase* m_db;
    int m_previous = 0;
    bool m_set = false;
};
