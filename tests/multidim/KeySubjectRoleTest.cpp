// The key-subject roles of the two editions with their stored bindings, and
// the income carrier unit that depends on them.
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasuryEdition.h"
#include "fiscal/TreasurySettings.h"
#include "tests/common/ParamRows.h"
#include "tests/multidim/EditionYear.h"

#include <gmock/gmock.h>

namespace editiontest {
namespace {

using ::testing::ElementsAre;

// Each entry as "role|code|name|OP|DLF|K0|K1|K2|K3|K4".
QStringList Describe(const QList<KeySubjectRole>& roles)
{
    QStringList out;
    // Copied, since the accessors below hand out writable references and the list is const.
    for (KeySubjectRole entry : roles) {
        CZwSubt& s = entry.m_subject;
        // Each arg call fills the lowest-numbered markers still left, so the order of the calls
        // must match the order of the fields. The fifth group is added behind the last bar. Role 5
        // of qkd, plain and unbound, reads "5||统筹结余|0|-1|||||".
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|")
                       .arg(entry.m_role)
                       .arg(s.Code(), s.Name(), s.AccountKind())
                       .arg(s.ColumnDirection())
                       .arg(s.DimGroup(0), s.DimGroup(1), s.DimGroup(2), s.DimGroup(3)) +
                   s.DimGroup(4);
    }
    return out;
}

class QkdRoles : public EditionYear {
protected:
    void SetUp() override { Open(QStringLiteral("qkd")); }
};

class TreasuryRoles : public EditionYear {
protected:
    // This edition has 14 built-in roles, 0 to 13, against the seven of qkd.
    void SetUp() override { Open(QStringLiteral("tvd")); }
};

TEST_F(QkdRoles, ANewFileListsTheSevenRolesUnboundAndHasNoCarrierUnit)
{
    QList<KeySubjectRole> roles;
    EXPECT_EQ(KeySubjectRoleTable(roles, Config().Policies().roles, &db), 7);
    // With nothing bound the code is empty, and name, kind, direction and groups come from the
    // edition's table. In role 0 the groups 0, 8 and 9 fill positions one, two and five; role 5
    // alone is plain.
    EXPECT_THAT(Describe(roles), ElementsAre(QStringLiteral("0||单位预外算收入|a|-1|0|8|||9"),
                                             QStringLiteral("1||统筹收入|a|-1|0|8|||9"),
                                             QStringLiteral("2||单位预外算支出|a|1|3|8|||9"),
                                             QStringLiteral("3||政府调剂支出|a|1|3|8|||9"),
                                             QStringLiteral("4||单位预算外结余|a|-1||8|||9"),
                                             QStringLiteral("5||统筹结余|0|-1|||||"),
                                             QStringLiteral("6||未支付额度|a|-1||8|||9")));
    EXPECT_EQ(roles[0].m_subject.Level(), 1);
    KeySubjectRole role;
    EXPECT_FALSE(role.LoadByRole(2, QString(), Config().Policies().roles, &db));
    // The role number is set even though the look-up failed.
    EXPECT_EQ(role.m_role, 2);
    lxtest::PutParam(&db, ParamCode::TreasurySettings, 1, QStringLiteral("本级收入承载单位"), QStringLiteral("9101"));
    // The setting alone is not enough: no income role is bound yet.
    EXPECT_EQ(GetIncomeCarrierUnit(Config().Policies().roles, &db), QString());
}

TEST_F(QkdRoles, RowsOfRolesTheEditionLacksAreSkippedAndNotFound)
{
    Account(QStringLiteral("501"), QStringLiteral("支出"));
    Bind(9, QStringLiteral("国库基金存款"), QStringLiteral("501"));
    Bind(7, QStringLiteral("基金与下级往来"), QStringLiteral("501"));
    QList<KeySubjectRole> roles;
    // Numbers 7 and 9 lie beyond the last qkd role, 6, so their rows add no entry, and 501 is not
    // found through them below.
    EXPECT_EQ(KeySubjectRoleTable(roles, Config().Policies().roles, &db), 7);
    KeySubjectRole role;
    EXPECT_FALSE(role.LoadBySubject(QStringLiteral("501"), Config().Policies().roles, &db));
    EXPECT_FALSE(role.LoadByRole(9, QString(), Config().Policies().roles, &db));
    EXPECT_FALSE(role.LoadByRole(-1, QString(), Config().Policies().roles, &db));
    // None of the failed look-ups left the code of a skipped row behind.
    EXPECT_EQ(role.m_subject.Code(), QString());
}

TEST_F(TreasuryRoles, BindingsAttachToTheirRolesAndUserRolesFollowInCodeOrder)
{
    Account(QStringLiteral("401"), QStringLiteral("一般收入"), QStringLiteral("a"), QStringLiteral("9"));
    Account(QStringLiteral("2011"), QStringLiteral("往来甲"), QStringLiteral("a"), QStringLiteral("9"));
    Account(QStringLiteral("105"), QStringLiteral("未支付"));
    Bind(0, QStringLiteral("一般预算收入"), QStringLiteral("401"));
    Bind(12, QStringLiteral("预算未支付额度"), QStringLiteral("105"));
    // Stored out of order; one account no longer exists; one user role
    // has the code of a built-in role's account.
    Bind(100, QStringLiteral("往来乙"), QStringLiteral("2099"));
    Bind(100, QStringLiteral("往来甲'"), QStringLiteral("2011"));
    Bind(100, QStringLiteral("收入往来"), QStringLiteral("401"));
    QList<KeySubjectRole> roles;
    // 14 built-in roles, bound or not, and the three user bindings.
    EXPECT_EQ(KeySubjectRoleTable(roles, Config().Policies().roles, &db), 17);
    const QStringList described = Describe(roles);
    // Roles 0 to 5 show the account as it is; the others keep their name
    // and structure.
    EXPECT_EQ(described[0], QStringLiteral("0|401|一般收入|a|1|||||9"));
    // Account 105 is plain and named 未支付, yet the entry reads kind a with group 9. Among the
    // fields compared here only the code gives away that an account is bound.
    EXPECT_EQ(described[12], QStringLiteral("12|105|预算未支付额度|a|-1|||||9"));
    EXPECT_EQ(described[13], QStringLiteral("13||基金未支付额度|a|-1|||||9"));
    // User entries take the name from their binding and the structure from the account. 2099 has
    // no account, so its kind and groups are empty and its direction is 0.
    EXPECT_THAT(described.mid(14), ElementsAre(QStringLiteral("100|2011|往来甲'|a|1|||||9"),
                                               QStringLiteral("100|2099|往来乙||0|||||"),
                                               QStringLiteral("100|401|收入往来|a|1|||||9")));

    KeySubjectRole role;
    // User roles share the number 100, so the code picks the binding.
    ASSERT_TRUE(role.LoadByRole(100, QStringLiteral("401"), Config().Policies().roles, &db));
    EXPECT_EQ(role.m_role, 100);
    EXPECT_EQ(role.m_subject.Name(), QStringLiteral("收入往来"));
    // 401 is bound to role 0 and to a user role; the built-in one is found.
    ASSERT_TRUE(role.LoadBySubject(QStringLiteral("401"), Config().Policies().roles, &db));
    EXPECT_EQ(role.m_role, 0);
    EXPECT_FALSE(role.LoadByRole(100, QStringLiteral("2012"), Config().Policies().roles, &db));
    // A quote in a code is a literal.
    EXPECT_FALSE(role.LoadBySubject(QStringLiteral("401' Or '1'='1"), Config().Policies().roles, &db));
}

TEST_F(TreasuryRoles, TheCarrierUnitCountsOnlyWhileAnIncomeRoleIsBound)
{
    lxtest::PutParam(&db, ParamCode::TreasurySettings, 1, QStringLiteral("本级收入承载单位"), QStringLiteral("9101"));
    EXPECT_EQ(GetIncomeCarrierUnit(Config().Policies().roles, &db), QString());
    Account(QStringLiteral("402"), QStringLiteral("基金收入"), QStringLiteral("a"), QStringLiteral("9"));
    Bind(1, QStringLiteral("基金预算收入"), QStringLiteral("402"));
    // An account with group 9 under role 1 is enough; role 0 stays unbound.
    EXPECT_EQ(GetIncomeCarrierUnit(Config().Policies().roles, &db), QStringLiteral("9101"));
    // The binding stays; taking the setting away is enough to lose the unit.
    ParamRec(&db).DeleteAll(ParamCode::TreasurySettings);
    EXPECT_EQ(GetIncomeCarrierUnit(Config().Policies().roles, &db), QString());
}


// The running edition, under which every look-up below is handed both
// editions' policies in turn.
class HandedRoles : public EditionYear, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { Open(QString::fromLatin1(GetParam())); }
};

TEST_P(HandedRoles, ALookUpReadsTheTableOfThePolicyItIsHandedNotTheRunningEditions)
{
    Account(QStringLiteral("2011"), QStringLiteral("往来"), QStringLiteral("a"), QStringLiteral("9"));
    Account(QStringLiteral("105"), QStringLiteral("未支付"));
    Bind(6, QStringLiteral("往来"), QStringLiteral("2011"));
    Bind(12, QStringLiteral("预算未支付额度"), QStringLiteral("105"));
    // Role 0 names an account the chart lacks: its entry keeps the table's
    // structure, which decides whether income is kept by unit.
    Bind(0, QStringLiteral("收入"), QStringLiteral("499"));
    lxtest::PutParam(&db, ParamCode::TreasurySettings, 1, QStringLiteral("本级收入承载单位"), QStringLiteral("9101"));
    struct Case {
        bool extraBudgetary;
        const char* role6Name;
        const char* role6Department;
        const char* role12Account;
        int roleOf105;   // -1: not found
        const char* carrier;
    };
    // The first policy has no role 12, so 105 has no role there. With account 499 missing, role 0
    // keeps the groups of the table: they end in group 9 under the first policy, which gives 9101,
    // while under the second no unit is named.
    const Case cases[] = {
        {true, "未支付额度", "8", "", -1, "9101"},
        {false, "预算与下级往来", "", "105", 12, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraBudgetary ? "extra-budgetary roles" : "treasury roles");
        const RoleTablePolicy handed{c.extraBudgetary};
        KeySubjectRole role;
        // Role 6 exists in both tables, so one stored row serves both: the account is the same,
        // while the name and the group in the second position come from the table handed over.
        ASSERT_TRUE(role.LoadByRole(6, QString(), handed, &db));
        EXPECT_EQ(role.m_subject.Code(), QStringLiteral("2011"));
        EXPECT_EQ(role.m_subject.Name(), QString::fromUtf8(c.role6Name));
        EXPECT_EQ(role.m_subject.DimGroup(1), QString::fromLatin1(c.role6Department));
        EXPECT_EQ(KeySubjectRole::AccountOfRole(12, handed, &db), QString::fromLatin1(c.role12Account));
        KeySubjectRole bySubject;
        EXPECT_EQ(bySubject.LoadBySubject(QStringLiteral("105"), handed, &db), c.roleOf105 >= 0);
        // After a failed look-up m_role says nothing about 105, so it is compared only when the
        // account was found.
        if (c.roleOf105 >= 0) {
            EXPECT_EQ(bySubject.m_role, c.roleOf105);
        }
        EXPECT_EQ(GetIncomeCarrierUnit(handed, &db), QString::fromLatin1(c.carrier));
    }
}

// Each running edition meets both policies, four pairs in all. In two of them the policy is not
// that of the open file, and a look-up that read the running edition would fail there.
INSTANTIATE_TEST_SUITE_P(RunningEdition, HandedRoles, ::testing::Values("qkd", "tvd"));

} // namespace
} // namespace editiontest
