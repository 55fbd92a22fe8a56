/*
 * Builds the edition's list of key-subject roles from a fixed table, lays the stored bindings over
 * it and answers lookups by account or by role number. KeySubjectRoleTable is where the bindings
 * are read. LoadBySubject and LoadByRole both rebuild the whole list through it, so they see the
 * current rows at the cost of fresh queries on each call.
 */
#include "multidim/KeySubjectRole.h"

#include "core/ParamRec.h"
#include "multidim/TreasuryEdition.h"

namespace {

// A built-in role before an account is bound to it. k0, k1 and k4 go to dimension groups 0, 1 and
// 4; groups 2 and 3 are not set from a template.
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

// The position in the table is the role number stored in CsN, so inserting or reordering rows
// would attach existing bindings to other roles.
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

// The account's row over the entry; FALSE (entry untouched) when it is gone.
bool ReadAccount(const QString& code, CZwSubt& subject, CDaoDatabase* db)
{
    CZwSubt account(CZwSubt::kAccounts);
    account.Code() = code;
    if (account.SelectFirst(db, CLxData::kSelf, false) < 1) {
        return false;
    }
    // Replaces the whole record, name and structure included; a caller that wants its own name
    // must set it afterwards.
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

int KeySubjectRoleTable(QList<KeySubjectRole>& roles, CDaoDatabase* db)
{
    roles.clear();
    const bool qkd = IsQkdEdition();
    const int builtIn = qkd ? int(std::size(kQkdRoles)) : int(std::size(kTreasuryRoles));
    for (int role = 0; role < builtIn; ++role) {
        roles.append(MakeEntry(role, qkd ? kQkdRoles[role] : kTreasuryRoles[role]));
    }
    QList<ParamRec> rows;
    // If a built-in role has several rows, the one with the greatest CsVal is applied last and its
    // code stands.
    ParamRec(db).Query(QStringLiteral("Where Cs=%1").arg(KeySubjectRole::kBindingCode),
                       QStringLiteral("Order By CsN,CsVal"), rows);
    for (const ParamRec& row : rows) {
        if (row.CsN >= KeySubjectRole::kUserRole) {
            KeySubjectRole entry;
            entry.m_role = row.CsN;
            // Set before the account is read, so that the code survives when the account no longer
            // exists.
            entry.m_subject.Code() = row.CsVal;
            ReadAccount(row.CsVal, entry.m_subject, db);
            // Set after the read, which would otherwise put the account's name over the binding's.
            entry.m_subject.Name() = row.CsNa;
            roles.append(entry);
        } else if (row.CsN >= 0 && row.CsN < builtIn) {
            // Roles 0 to 5 show the account as it is; the others keep
            // their fixed name and structure.
            CZwSubt& subject = roles[row.CsN].m_subject;
            // With CsN 9 the 14-role table binds 国库基金存款, which gets the code alone; the 7-role
            // table never comes here and drops the row.
            subject.Code() = row.CsVal;
            if (row.CsN <= 5 && !row.CsVal.isEmpty()) {
                ReadAccount(row.CsVal, subject, db);
            }
        }
    }
    return int(roles.size());
}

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

// On a miss the object keeps its former values, whereas LoadByRole clears it.
bool KeySubjectRole::LoadBySubject(const QString& code, CDaoDatabase* db)
{
    QList<KeySubjectRole> roles;
    KeySubjectRoleTable(roles, db);
    return FindRoleBySubject(code, roles, *this);
}

bool KeySubjectRole::LoadByRole(int role, const QString& code, CDaoDatabase* db)
{
    QList<KeySubjectRole> roles;
    KeySubjectRoleTable(roles, db);
    for (const KeySubjectRole& entry : roles) {
        // User roles share one number, so only the account code tells them apart.
        if (role < kUserRole ? entry.m_role == role
                             : entry.m_role >= kUserRole && entry.m_subject.Code() == code) {
            *this = entry;
            return !m_subject.Code().isEmpty();
        }
    }
    Clear();
    return false;
}
