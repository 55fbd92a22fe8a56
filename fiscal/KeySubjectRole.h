#pragma once
// The key-subject roles: the accounts that carry the unit's budget income,
// expenditure, balances, current accounts and unpaid quotas. The edition
// fixes the built-in roles (7 in the qkd edition, 14 otherwise); the user adds
// current-account roles of his own, all numbered 100. Bindings are SysCsTab
// rows of code 9136: CsN the role, CsNa the entry's name, CsVal the account.
#include "core/ParamCodes.h"
#include "core/UserMessage.h"
#include "fiscal/TreasuryEdition.h"
#include "ledger/CZwSubt.h"

#include <QList>
#include <QString>

class CDaoDatabase;

class KeySubjectRole {
public:
    static constexpr int kBindingCode = ParamCode::KeySubjectBindings;
    static constexpr int kUserRole = 100;

    KeySubjectRole();
    KeySubjectRole(const KeySubjectRole& other);
    KeySubjectRole& operator=(const KeySubjectRole& other);
    virtual ~KeySubjectRole();

    // Role 0 and an empty subject.
    void Clear();
    void Assign(const KeySubjectRole& other) { *this = other; }

    // Roles 6, 7 and every role above 9: current accounts with other levels
    // and unpaid quotas.
    bool IsTransferOrQuotaRole() const { return m_role == 6 || m_role == 7 || m_role > 9; }
    // TRUE when the bound account already has the role's structure (a plain
    // role asks for none); never for a user role. A chart that cannot be
    // read gives FALSE with its error in *why when given, as in the reads
    // below.
    bool IsStructureCompatible(CDaoDatabase* db, UserMessage* why = nullptr) const;
    // Binds the account to the role: the account takes the role's structure
    // when it lacks it, a built-in role loses its former binding. One
    // transaction; FALSE (nothing changed) when the account is missing or
    // its structure cannot change. A refusal to tell the operator goes to
    // *why when given, here and in the two below.
    bool Save(CDaoDatabase* db, UserMessage* why = nullptr);
    // Stores a changed entry: the account's structure follows the entry
    // (made multi-dimensional, regrouped or made plain) and the binding row
    // is rewritten. One transaction; FALSE (nothing changed) for a missing
    // account or a refused structure change ("此科目已有余额或发生额！").
    bool SaveBinding(CDaoDatabase* db, UserMessage* why = nullptr);
    // Removes the role's binding to the account; the account becomes plain
    // unless another role still uses it. One transaction; FALSE (nothing
    // changed) when the account's journal rows keep its structure.
    bool RemoveBinding(const QString& code, CDaoDatabase* db, UserMessage* why = nullptr);

    // The look-ups below read the table of the edition whose role-table
    // policy the caller hands in.
    // The entry of the account's role; FALSE when the account is bound to none.
    bool LoadBySubject(const QString& code, const RoleTablePolicy& edition, CDaoDatabase* db,
                       UserMessage* why = nullptr);
    // Below 100: the edition's entry of that role, TRUE when it is bound
    // (FALSE for a number the edition does not have). From 100: the first
    // user role bound to the code, TRUE when there is one.
    bool LoadByRole(int role, const QString& code, const RoleTablePolicy& edition, CDaoDatabase* db,
                    UserMessage* why = nullptr);
    // Whether the account is still bound to the role.
    static bool IsBound(int role, const QString& code, CDaoDatabase* db);
    // The account bound to a built-in role; "" when it has none.
    static QString AccountOfRole(int role, const RoleTablePolicy& edition, CDaoDatabase* db,
                                 UserMessage* why = nullptr);

    int m_role = 0;
    // The bound account (empty code: not bound) with the structure the role
    // gives it: OP, K0 ... K4 and the balance direction DLF.
    CZwSubt m_subject;
};

// The edition's roles (its role-table policy) with their stored bindings,
// then the user roles in the order of their codes; returns the number of entries. Rows of roles the
// edition does not have are skipped; a user role whose account is gone keeps
// its code and name with empty account fields. The first failed read of the
// chart goes to *why when given; its entries keep their stored code.
int KeySubjectRoleTable(QList<KeySubjectRole>& roles, const RoleTablePolicy& edition, CDaoDatabase* db,
                        UserMessage* why = nullptr);
// TRUE and the first entry whose account is the code (exact comparison).
bool FindRoleBySubject(const QString& code, const QList<KeySubjectRole>& roles, KeySubjectRole& found);
// TRUE when the edition's roles 2 and 3 (expenditure) are both bound;
// otherwise FALSE with "未定义支出科目的子目结构！" in *why when given.
bool CheckExpenditureSubjects(const RoleTablePolicy& edition, CDaoDatabase* db, UserMessage* why = nullptr);
// TRUE when the entry of role 2 or 3 keeps a dimension at position 2.
bool HasExpenseCategoryDimension(const RoleTablePolicy& edition, CDaoDatabase* db);
