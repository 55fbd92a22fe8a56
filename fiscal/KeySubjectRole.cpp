/*
 * Ties accounts to numbered roles through parameter rows: CsN holds the role, CsVal the account
 * code and CsNa the name. Loading a role builds the whole role table afresh, built-in templates
 * first and the stored rows laid over them, and then searches that list. Saving checks that the
 * account exists, fits its dimension groups to the role and then writes the binding, the last two
 * inside one RunInTransactionIf call. Error messages travel back through the optional why.
 */
#include "fiscal/KeySubjectRole.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/ParamRec.h"
#include "fiscal/TreasuryEdition.h"
#include "ledger/LedgerSchema.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"

namespace {

// What a built-in role prescribes: name, account kind, column direction and the groups of
// dimensions 0, 1 and 4. MakeEntry does not touch dimensions 2 and 3.
struct RoleTemplate {
    const char* name;
    const char* op;
    int dlf;
    const char* k0;
    const char* k1;
    const char* k4;
};

// "8" is the business-department group (classification 2), "9" the units.
const RoleTemplate kQkdRoles[] = {
    {"单位预外算收入", "a", -1, "0", "8", "9"}, {"统筹收入", "a", -1, "0", "8", "9"},
    {"单位预外算支出", "a", 1, "3", "8", "9"},  {"政府调剂支出", "a", 1, "3", "8", "9"},
    {"单位预算外结余", "a", -1, "", "8", "9"},  {"统筹结余", "0", -1, "", "", ""},
    {"未支付额度", "a", -1, "", "8", "9"},
};

// In both tables the position of a row is the role number stored in CsN, so reordering rows would
// attach existing bindings to other roles.
const RoleTemplate kTreasuryRoles[] = {
    {"一般预算收入", "a", -1, "0", "", ""},  {"基金预算收入", "a", -1, "1", "", ""},
    {"一般预算支出", "a", 1, "3", "8", "9"}, {"基金预算支出", "a", 1, "4", "8", "9"},
    {"预算结余", "0", -1, "", "", ""},       {"基金预算结余", "0", -1, "", "", ""},
    {"预算与下级往来", "a", 1, "", "", "9"}, {"基金与下级往来", "a", 1, "", "", "9"},
    {"国库预算存款", "0", 1, "", "", ""},     {"国库基金存款", "0", 1, "", "", ""},
    {"预算与上级往来", "0", -1, "", "", ""}, {"基金与上级往来", "0", -1, "", "", ""},
    {"预算未支付额度", "a", -1, "", "", "9"}, {"基金未支付额度", "a", -1, "", "", "9"},
};

KeySubjectRole MakeEntry(int role, const RoleTemplate& t)
{
    KeySubjectRole entry;
    entry.m_role = role;
    CZwSubt& s = entry.m_subject;
    s.Level() = 1;
    s.Name() = QString::fromUtf8(t.name);
    s.AccountKind() = QString::fromLatin1(t.op);
    s.ColumnDirection() = t.dlf;
    s.DimGroup(0) = QString::fromLatin1(t.k0);
    s.DimGroup(1) = QString::fromLatin1(t.k1);
    s.DimGroup(4) = QString::fromLatin1(t.k4);
    return entry;
}

// The account's row over the entry; FALSE (entry untouched) when it is gone
// or the chart cannot be read, its error then in *why when given.
bool ReadAccount(const QString& code, CZwSubt& subject, CDaoDatabase* db, UserMessage* why = nullptr)
{
    CZwSubt account(CZwSubt::kAccounts);
    account.Code() = code;
    if (account.SelectFirst(db, CLxData::kSelf, false) < 1) {
        if (why != nullptr && !account.Message().IsEmpty()) {
            *why = account.Message();
        }
        return false;
    }
    // The whole object is replaced, name and dimension groups included, so a caller that wants its
    // own value in a field must set it after the read.
    subject = account;
    return true;
}

} // namespace

KeySubjectRole::KeySubjectRole() : m_subject(CZwSubt::kAccounts) {}

KeySubjectRole::KeySubjectRole(const KeySubjectRole& other) = default;

KeySubjectRole& KeySubjectRole::operator=(const KeySubjectRole& other)
{
    m_role = other.m_role;
    m_subject = other.m_subject;
    return *this;
}

KeySubjectRole::~KeySubjectRole() = default;

void KeySubjectRole::Clear()
{
    m_role = 0;
    m_subject = CZwSubt(CZwSubt::kAccounts);
}

// Works in two passes. The built-in roles go in first, so that each sits at the index equal to its
// number. The stored rows follow, sorted by CsN and CsVal: a user row appends an entry, a built-in
// row fills the one already there. If a built-in role has several rows, the last one leaves its
// code.
int KeySubjectRoleTable(QList<KeySubjectRole>& roles, const RoleTablePolicy& edition, CDaoDatabase* db,
                        UserMessage* why)
{
    // Every bound account reads the same chart: its failure is told once.
    UserMessage failure;
    roles.clear();
    const bool qkd = edition.extraBudgetaryRoles;
    const int builtIn = qkd ? int(std::size(kQkdRoles)) : int(std::size(kTreasuryRoles));
    for (int role = 0; role < builtIn; ++role) {
        roles.append(MakeEntry(role, qkd ? kQkdRoles[role] : kTreasuryRoles[role]));
    }
    QList<ParamRec> rows;
    ParamRec(db).Query(Condition::Equals(QStringLiteral("CS"), KeySubjectRole::kBindingCode), SortOrder::By(QStringLiteral("CsN")).Then(QStringLiteral("CsVal")),
                       rows);
    for (const ParamRec& row : rows) {
        if (row.CsN >= KeySubjectRole::kUserRole) {
            KeySubjectRole entry;
            entry.m_role = row.CsN;
            // Set before the read, so a binding whose account is gone is still listed with its
            // code and stored name.
            entry.m_subject.Code() = row.CsVal;
            ReadAccount(row.CsVal, entry.m_subject, db, failure.IsEmpty() ? &failure : nullptr);
            // Must follow the read, which puts the account's own name here.
            entry.m_subject.Name() = row.CsNa;
            roles.append(entry);
        } else if (row.CsN >= 0 && row.CsN < builtIn) {
            // Roles 0 to 5 show the account as it is; the others keep
            // their fixed name and structure.
            CZwSubt& subject = roles[row.CsN].m_subject;
            subject.Code() = row.CsVal;
            // A successful read replaces the template's structure as well, so the entry then
            // carries the account's own kind and groups. From role 6 on, just the code comes from
            // the row.
            if (row.CsN <= 5 && !row.CsVal.isEmpty()) {
                ReadAccount(row.CsVal, subject, db, failure.IsEmpty() ? &failure : nullptr);
            }
        }
    }
    if (why != nullptr && !failure.IsEmpty()) {
        *why = failure;
    }
    return int(roles.size());
}

// The first match wins, so an account bound to both a built-in and a user role is found as the
// built-in one. Without a match, found is left as it was.
bool FindRoleBySubject(const QString& code, const QList<KeySubjectRole>& roles, KeySubjectRole& found)
{
    for (const KeySubjectRole& entry : roles) {
        if (entry.m_subject.Code() == code) {
            found = entry;
            return true;
        }
    }
    return false;
}

// On a miss this object keeps its former contents, whereas LoadByRole clears itself.
bool KeySubjectRole::LoadBySubject(const QString& code, const RoleTablePolicy& edition, CDaoDatabase* db,
                                   UserMessage* why)
{
    QList<KeySubjectRole> roles;
    KeySubjectRoleTable(roles, edition, db, why);
    return FindRoleBySubject(code, roles, *this);
}

// The empty code passed on means that a role of kUserRole or above gives an empty result; such
// roles are looked up by account.
QString KeySubjectRole::AccountOfRole(int role, const RoleTablePolicy& edition, CDaoDatabase* db, UserMessage* why)
{
    KeySubjectRole entry;
    return entry.LoadByRole(role, QString(), edition, db, why) ? entry.m_subject.Code().trimmed() : QString();
}

// Asks the stored rows directly instead of building the role table, so the account itself need not
// exist.
bool KeySubjectRole::IsBound(int role, const QString& code, CDaoDatabase* db)
{
    return ParamRec(db).CountWhere(kBindingCode, Condition::Equals(QStringLiteral("CsN"), role) &&
                                                     Condition::Equals(QStringLiteral("CsVal"), code)) > 0;
}

bool KeySubjectRole::LoadByRole(int role, const QString& code, const RoleTablePolicy& edition, CDaoDatabase* db,
                                UserMessage* why)
{
    QList<KeySubjectRole> roles;
    KeySubjectRoleTable(roles, edition, db, why);
    for (const KeySubjectRole& entry : roles) {
        // Below kUserRole the number alone decides and code is ignored; from kUserRole on the
        // account code decides and the exact number is ignored.
        if (role < kUserRole ? entry.m_role == role
                             : entry.m_role >= kUserRole && entry.m_subject.Code() == code) {
            *this = entry;
            // An unbound built-in role is still copied in, so the caller has its name and
            // structure although the result is false.
            return !m_subject.Code().isEmpty();
        }
    }
    Clear();
    return false;
}

// Compares the kind and the five groups held here with those of the account as stored, ignoring
// case. User roles are never reported compatible, so Save goes on to SaveDimStructure for a
// multi-dimensional one.
bool KeySubjectRole::IsStructureCompatible(CDaoDatabase* db, UserMessage* why) const
{
    if (m_role >= kUserRole) {
        return false;
    }
    // Kind "0" makes no demand on the account, so the chart is not read.
    if (m_subject.AccountKind().compare(QLatin1String("0"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    CZwSubt account(CZwSubt::kAccounts);
    if (!ReadAccount(m_subject.Code(), account, db, why) ||
        account.AccountKind().compare(m_subject.AccountKind(), Qt::CaseInsensitive) != 0) {
        return false;
    }
    for (int d = 0; d < 5; ++d) {
        if (account.DimGroup(d).compare(m_subject.DimGroup(d), Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    return true;
}

namespace {

bool IsMultiDimensional(const CZwSubt& subject)
{
    return subject.AccountKind().compare(QLatin1String("a"), Qt::CaseInsensitive) == 0;
}

void WriteBinding(const KeySubjectRole& entry, CDaoDatabase* db)
{
    ParamRec row;
    row.Set(KeySubjectRole::kBindingCode, entry.m_role, entry.m_subject.Name(), entry.m_subject.Code());
    ParamRec(db).Insert(row);
}

} // namespace

bool KeySubjectRole::Save(CDaoDatabase* db, UserMessage* why)
{
    CZwSubt account(CZwSubt::kAccounts);
    // In Save the account read here serves just to prove that the code exists.
    if (m_subject.Code().isEmpty() || !ReadAccount(m_subject.Code(), account, db, why)) {
        return false;
    }
    return RunInTransactionIf(db, [&] {
        if (IsMultiDimensional(m_subject) && !IsStructureCompatible(db, why) && !m_subject.SaveDimStructure(db, why)) {
            return false;
        }
        // A built-in role holds one account, so its former row goes whatever account it named.
        // Rows of user roles stay, since several accounts can share such a number.
        if (m_role < kUserRole) {
            ParamRec(db).Delete(kBindingCode, m_role);
        }
        WriteBinding(*this, db);
        return true;
    });
}

// Unlike Save, this refuses to regroup an account that has journal rows, and it takes the
// dimensions away from an account when the role is not multi-dimensional.
bool KeySubjectRole::SaveBinding(CDaoDatabase* db, UserMessage* why)
{
    CZwSubt account(CZwSubt::kAccounts);
    if (m_subject.Code().isEmpty() || !ReadAccount(m_subject.Code(), account, db, why)) {
        return false;
    }
    return RunInTransactionIf(db, [&] {
        if (IsMultiDimensional(m_subject)) {
            // An account that is not yet multi-dimensional takes the role's structure whole; the
            // group comparison is for one that already is.
            if (!IsMultiDimensional(account)) {
                if (!m_subject.SaveDimStructure(db, why)) {
                    return false;
                }
            } else {
                // One differing group of the five is enough, such as "8" in the account against
                // "9" in the role for dimension 1. The journal is counted just in that case, so
                // unchanged groups can be saved again over existing rows.
                bool regrouped = false;
                for (int d = 0; d < 5; ++d) {
                    regrouped = regrouped || account.DimGroup(d).compare(m_subject.DimGroup(d), Qt::CaseInsensitive) != 0;
                }
                // Journal rows were kept by the present groups; other groups
                // would misread them.
                if (regrouped
                    && LedgerTable::ItemJournal().Count(db, Condition::Equals(QStringLiteral("KNO"), m_subject.Code()))
                        > 0) {
                    if (why != nullptr) {
                        *why = {QStringLiteral("此科目已有余额或发生额！"), fw::MB_ICONERROR};
                    }
                    return false;
                }
                m_subject.UpdateDimStructure(account, db);
            }
        } else if (IsMultiDimensional(account) && !account.ClearDimStructure(db, why)) {
            return false;
        }
        // Deleting by role and account together leaves the role's rows for other accounts in
        // place.
        ParamRec(db).DeleteWhere(kBindingCode, Condition::Equals(QStringLiteral("CsN"), m_role) &&
                                                   Condition::Equals(QStringLiteral("CsVal"), m_subject.Code()));
        WriteBinding(*this, db);
        return true;
    });
}

bool KeySubjectRole::RemoveBinding(const QString& code, CDaoDatabase* db, UserMessage* why)
{
    return RunInTransactionIf(db, [&] {
        CZwSubt account(CZwSubt::kAccounts);
        // Counts the account's bindings over all roles. With two, the other one still needs the
        // dimensions and they stay; with one, they are cleared along with the binding.
        const int users = ParamRec(db).CountWhere(kBindingCode, Condition::Equals(QStringLiteral("CsVal"), code));
        // The order matters: LoadDimAccount fills the account that ClearDimStructure then works
        // on. A failed load skips the clearing and the binding still goes, while a failed clearing
        // returns before the binding is deleted.
        if (users <= 1 && account.LoadDimAccount(code, db) && !account.ClearDimStructure(db, why)) {
            return false;
        }
        if (why != nullptr && !account.Message().IsEmpty()) {
            // The binding goes all the same, as it did when the read told it at once.
            *why = account.Message();
        }
        ParamRec(db).DeleteWhere(kBindingCode, Condition::Equals(QStringLiteral("CsN"), m_role) &&
                                                   Condition::Equals(QStringLiteral("CsVal"), code));
        return true;
    });
}

bool CheckExpenditureSubjects(const RoleTablePolicy& edition, CDaoDatabase* db, UserMessage* why)
{
    QList<KeySubjectRole> roles;
    KeySubjectRoleTable(roles, edition, db);
    // Roles 2 and 3 are expenditure roles in both template tables, so the fixed numbers hold for
    // either edition.
    if (roles.value(2).m_subject.Code().isEmpty() || roles.value(3).m_subject.Code().isEmpty()) {
        if (why != nullptr) {
            *why = {QStringLiteral("未定义支出科目的子目结构！"), fw::MB_ICONERROR};
        }
        return false;
    }
    return true;
}

bool HasExpenseCategoryDimension(const RoleTablePolicy& edition, CDaoDatabase* db)
{
    QList<KeySubjectRole> roles;
    KeySubjectRoleTable(roles, edition, db);
    // MakeEntry sets no group for dimension 2, so one found here comes from a bound account's own
    // row; either role suffices.
    return !roles.value(2).m_subject.DimGroup(2).isEmpty() || !roles.value(3).m_subject.DimGroup(2).isEmpty();
}
