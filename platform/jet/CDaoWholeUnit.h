#pragma once
// Marks work whose statements are undone only together: while it lives, a
// statement of the database's transaction keeps no undo of its own, so a
// bulk rewrite does not hold a copy of every page it changes in memory.
// Only for work run inside a transaction that is rolled back whole when any
// of its statements fails (RunInTransaction), and that catches no failure
// to go on.
class CDaoDatabase;

class CDaoWholeUnit {
public:
    explicit CDaoWholeUnit(CDaoDatabase* db);
    ~CDaoWholeUnit();
    CDaoWholeUnit(const CDaoWholeUnit&) = delete;
    CDaoWholeUnit& operator=(const CDaoWholeUnit&) = delete;

private:
    CDaoDatabase* m_db;
};
