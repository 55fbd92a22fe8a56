#pragma once
// Bounds for the statements that formulas run: while a guard lives, a
// statement prepared on its database may not read the columns of the tables
// it hides (the engine refuses to prepare it), no text or value it makes may
// exceed the length limit, and it is interrupted once it has run more than
// its step budget or the stop check asks to stop. Everything is put back
// when the guard goes.
#include <QString>
#include <QStringList>

#include <functional>

class CDaoDatabase;
struct sqlite3;

class JetQueryGuard {
public:
    // Engine steps a formula's statement may take: far more than a sum over
    // the journal of a large year file needs, far fewer than a cross join
    // of a billion rows.
    static constexpr long long kMostSteps = 500'000'000;
    // The longest text or value a statement may make: 8 MB.
    static constexpr int kMostLength = 8 << 20;

    JetQueryGuard(CDaoDatabase* db, const QStringList& hiddenTables, std::function<bool()> stop,
                  long long mostSteps = kMostSteps);
    ~JetQueryGuard();
    JetQueryGuard(const JetQueryGuard&) = delete;
    JetQueryGuard& operator=(const JetQueryGuard&) = delete;

    // Whether a statement was interrupted: by the stop check, or by the budget.
    bool Stopped() const { return m_stopped; }
    bool OverBudget() const { return m_overBudget; }

private:
    static int Authorize(void* self, int action, const char* a, const char* b, const char* database,
                         const char* trigger);
    static int Progress(void* self);

    sqlite3* m_db = nullptr;
    QStringList m_hidden;
    std::function<bool()> m_stop;
    long long m_mostSteps = 0;
    long long m_steps = 0;
    int m_oldLength = 0;
    bool m_stopped = false;
    bool m_overBudget = false;
};
