#pragma once
// Another program on the same year file: its own connection and workspace,
// so that its transaction is not this program's. A change it holds stays in
// its open transaction until this program waits for the file's write lock,
// and is committed then — a check that guards a write sees it only when it
// runs inside that write's transaction.
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/LockWait.h"

#include <QString>
#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

namespace lxtest {

class OtherProgram : public LockWaitObserver {
public:
    explicit OtherProgram(const QString& path) : m_previous(SetLockWaitObserver(this))
    {
        m_db.m_pWorkspace = &m_workspace;
        EXPECT_TRUE(OpenDatabase(&m_db, path));
    }
    ~OtherProgram() override { SetLockWaitObserver(m_previous); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // The statements run in a transaction kept open until this program
    // waits for the write lock.
    void Hold(const QStringList& statements)
    {
        m_held = std::make_unique<DbTransaction>(&m_db);
        Run(statements);
    }
    // The statements run (and, outside a held transaction, commit) at once.
    void Run(const QStringList& statements)
    {
        for (const QString& statement : statements) {
            m_db.Execute(statement, dbFailOnError);
        }
    }
    bool Committed() const { return m_committed; }

private:
    void OnLockWait() override
    {
        if (m_held) {
            m_held->Commit();
            m_held.reset();
            m_committed = true;
        }
    }

    CDaoWorkspace m_workspace;
    CDaoDatabase m_db;
    std::unique_ptr<DbTransaction> m_held;
    bool m_committed = false;
    LockWaitObserver* m_previous;
};

} // namespace lxtest
