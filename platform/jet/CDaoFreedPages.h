#pragma once
// While it lives, rows a database deletes and pages it frees are left as
// they are instead of being overwritten with zeros: replacing millions of
// rows in one transaction then frees their pages without writing each one
// twice. The file's pages stay encrypted under its key either way; the
// previous setting comes back at the end.
class CDaoDatabase;

class CDaoFreedPages {
public:
    explicit CDaoFreedPages(CDaoDatabase* db);
    ~CDaoFreedPages();
    CDaoFreedPages(const CDaoFreedPages&) = delete;
    CDaoFreedPages& operator=(const CDaoFreedPages&) = delete;

private:
    CDaoDatabase* m_db;
    int m_previous = 0;
    bool m_set = false;
};
