#pragma once
// The workspace: transactions that span every open database and nest. Each
// database joins the running transaction before its next change, as a writer,
// and the files commit in the order they joined: a file written after
// another (an operation's log after the operation's own file) is committed
// after it.
#include <QList>

class CDaoDatabase;

class CDaoWorkspace {
public:
    static CDaoWorkspace& Default();

    void BeginTrans();  // 3003 beyond five levels
    void CommitTrans(); // 3034 without a transaction
    void Rollback();    // 3034 without a transaction
    int GetTransactionLevel() const { return m_level; }

private:
    friend class CDaoDatabase;
    friend class CDaoBulkLoad;
    friend class CDaoGroupWriter;
    friend class DbTransaction;
    void Attach(CDaoDatabase* db);
    void Detach(CDaoDatabase* db);
    void Join(CDaoDatabase* db);
    void End(bool commit);

    int m_level = 0;
    QList<CDaoDatabase*> m_databases;
};
