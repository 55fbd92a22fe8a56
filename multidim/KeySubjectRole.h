#pragma once
// The key-subject roles: the accounts that carry the unit's budget income,
// expenditure, balances, current accounts and unpaid quotas. The edition
// fixes the built-in roles (7 in the qkd edition, 14 otherwise); the user adds
// current-account roles of his own, all numbered 100. Bindings are SysCsTab
// rows of code 9136: CsN the role, CsNa the entry's name, CsVal the account.
#include "ledger/CZwSubt.h"

#include <QList>
#include <QString>

class CDaoDatabase;

class KeySubjectRole {
public:
    static constexpr int kBindingCode = 9136;
    static constexpr int kUserRole = 100;

    KeySubjectRole();
    KeySubjectRole(const KeySubjectRole& other);
    KeySubjectRole& operator=(const KeySubjectRole& other);
    virtual ~KeySubjectRole();

    // Role 0 and an empty subject.
    void Clear();
    void Assign(const KeySubjectRole& other) { *this = other; }

    // The entry of the account's role; FALSE when the account is bound to none.
    bool LoadBySubject(const QString& code, CDaoDatabase* db);
    // Below 100: the edition's entry of that role, TRUE when it is bound
    // (FALSE for a number the edition does not have). From 100: the first
    // user role bound to the code, TRUE when there is one.
    bool LoadByRole(int role, const QString& code, CDaoDatabase* db);

    int m_role = 0;
    // The bound account (empty code: not bound) with the structure the role
    // gives it: OP, K0 ... K4 and the balance direction DLF.
    CZwSubt m_subject;
};

// The edition's roles with their stored bindings, then the user roles in the
// order of their codes; returns the number of entries. Rows of roles the
// edition does not have are skipped; a user role whose account is gone keeps
// its code and name with empty account fields.
int KeySubjectRoleTable(QList<KeySubjectRole>& roles, CDaoDatabase* db);
// TRUE and the first entry whose account is the code (exact comparison).
bool FindRoleBySubject(const QString& code, const QList<KeySubjectRole>& roles, KeySubjectRole& found);
