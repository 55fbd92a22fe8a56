// Binding accounts to key-subject roles: the account takes the role's
// structure in the same transaction as the binding row, and a refused or
// failed structure change leaves both as they were.
#include "core/ParamCodes.h"
#include "fiscal/KeySubjectRole.h"
#include "fiscal/TreasuryEdition.h"
#include "fiscal/TreasurySettings.h"
#include "ledger/CZwSubt.h"
#include "multidim/DimStructure.h"
#include "platform/fw/ModalSeam.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiScript.h"
#include "tests/multidim/EditionYear.h"
#include "ui/UserMessageBox.h"

#include <gmock/gmock.h>

#include <functional>

namespace editiontest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// As the account-kind commands do: what the call refuses is shown.
bool Shown(const std::function<bool(UserMessage*)>& call)
{
    UserMessage refusal;
    const bool done = call(&refusal);
    // Runs whatever the call returned, and the box opens in here, so a test queues its
    // ExpectMessage before it goes through this function.
    ShowUserMessage(refusal);
    return done;
}

// A binding lives in two places, the account's row in Subt and a numbered parameter row. Structure
// and Bindings read each of them back from the database, so a test can tell whether both moved
// together or neither did.
class Binding : public EditionYear {
protected:
    // "OP/DLF/K0,K1,K2,K3,K4" of an account.
    QString Structure(const QString& code)
    {
        // The columns are joined into one text: a plain account reads "0/1/,,,," and one with
        // group 9 in the fifth position "a/1/,,,,9". No matching account gives an empty text,
        // since value(0) does not fail on an empty list. The code goes into the SQL as it is and
        // so must hold no quote.
        return Texts(QStringLiteral("Select RTrim(OP)+'/'+CStr(DLF)+'/'+RTrim(K0)+','+RTrim(K1)+','+RTrim(K2)+','+"
                                    "RTrim(K3)+','+RTrim(K4) From Subt Where KNO='%1'")
                         .arg(code),
                     1)
            .value(0);
    }
    QStringList Bindings()
    {
        return lxtest::NumberedValues(&db, lxtest::ParamsOf(ParamCode::KeySubjectBindings));
    }
    KeySubjectRole Entry(int role, const QString& code)
    {
        QList<KeySubjectRole> roles;
        KeySubjectRoleTable(roles, Config().Policies().roles, &db);
        // Built-in roles sit in the table at the index of their number. User roles all share
        // kUserRole and have no such place, so they start from a blank entry, which value() also
        // gives for a number the table lacks.
        KeySubjectRole entry = role < KeySubjectRole::kUserRole ? roles.value(role) : KeySubjectRole();
        entry.m_role = role;
        // Set after the table was read, so the entry pairs this code with the structure the role
        // shows at that moment, not with the one the account has in Subt. Saving it can therefore
        // mean a change to the account.
        entry.m_subject.Code() = code;
        return entry;
    }
    void Posting(const QString& code)
    {
        Exec(QStringLiteral("INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                            "VALUES('20170315','0001',1,'拨款','%1','3101',1,80,0,'0','03','102','0','0','0')")
                 .arg(code));
    }
};

TEST_F(Binding, ANewQkdFileHasNoExpenditureSubjects)
{
    Open(QStringLiteral("qkd"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("未定义支出科目的子目结构！"), fw::IDOK);
    EXPECT_FALSE(Shown([&](UserMessage* why) { return CheckExpenditureSubjects(Config().Policies().roles, &db, why); }));
    EXPECT_EQ(ui.Transcript().at(0).icon, unsigned(fw::MB_ICONERROR));
    // In the qkd table roles 2 and 3 carry group 3 in the first position, but with no account
    // bound to them that does not count and the answer is no.
    EXPECT_FALSE(HasExpenseCategoryDimension(Config().Policies().roles, &db));
}

TEST_F(Binding, ExpenditureRoleMakesAPlainAccountMultiDimensional)
{
    Open(QStringLiteral("qkd"));
    Account(QStringLiteral("501"), QStringLiteral("支出"));
    KeySubjectRole role = Entry(2, QStringLiteral("501"));
    ASSERT_TRUE(role.SaveBinding(&db));
    // The account began as "0/1/,,,,"; kind a and the groups 3, 8 and 9 come from the table entry
    // of role 2, which the save wrote into Subt.
    EXPECT_EQ(Structure(QStringLiteral("501")), QStringLiteral("a/1/3,8,,,9"));
    EXPECT_THAT(Bindings(), ElementsAre(QStringLiteral("2=501")));
    EXPECT_TRUE(role.IsStructureCompatible(&db));
    // Stored again: one row.
    ASSERT_TRUE(role.SaveBinding(&db));
    EXPECT_THAT(Bindings(), ElementsAre(QStringLiteral("2=501")));
    Account(QStringLiteral("502"), QStringLiteral("调剂"));
    // Bound through Save this time. With roles 2 and 3 both bound, the check that refuses a new
    // file passes.
    ASSERT_TRUE(Entry(3, QStringLiteral("502")).Save(&db));
    EXPECT_TRUE(CheckExpenditureSubjects(Config().Policies().roles, &db));
}

TEST_F(Binding, APlainRoleMakesTheAccountPlainOnlyWhenRebound)
{
    Open(QStringLiteral("tvd"));
    Account(QStringLiteral("301"), QStringLiteral("结余"), QStringLiteral("a"), QStringLiteral("9"));
    // Save keeps the structure of an account bound to a plain role.
    ASSERT_TRUE(Entry(4, QStringLiteral("301")).Save(&db));
    EXPECT_EQ(Structure(QStringLiteral("301")), QStringLiteral("a/1/,,,,9"));
    // Bound, the entry shows the account's structure; the plain role's
    // structure, stored, makes the account plain.
    KeySubjectRole balance = Entry(4, QStringLiteral("301"));
    EXPECT_EQ(balance.m_subject.AccountKind(), QStringLiteral("a"));
    balance.m_subject.AccountKind() = QStringLiteral("0");
    balance.m_subject.DimGroup(4).clear();
    ASSERT_TRUE(balance.SaveBinding(&db));
    EXPECT_EQ(Structure(QStringLiteral("301")), QStringLiteral("0/1/,,,,"));
    EXPECT_THAT(Bindings(), ElementsAre(QStringLiteral("4=301")));
}

TEST_F(Binding, JournalRowsKeepTheStructureAndTheBindingAsTheyWere)
{
    Open(QStringLiteral("tvd"));
    Account(QStringLiteral("301"), QStringLiteral("结余"), QStringLiteral("a"), QStringLiteral("9"));
    Account(QStringLiteral("501"), QStringLiteral("支出"), QStringLiteral("a"), QStringLiteral("9"));
    Bind(0, QStringLiteral("一般预算收入"), QStringLiteral("501"));
    Posting(QStringLiteral("301"));
    Posting(QStringLiteral("501"));
    lxtest::UiScript ui;
    // A plain role, a regrouping and a removal, each refused.
    ui.ExpectMessage(QStringLiteral("此科目已有余额或发生额！"), fw::IDOK);
    // Role 4 is unbound here, so its entry carries the plain structure of the table, and storing
    // it would strip group 9 from 301.
    EXPECT_FALSE(Shown([&](UserMessage* why) { return Entry(4, QStringLiteral("301")).SaveBinding(&db, why); }));
    ui.ExpectMessage(QStringLiteral("此科目已有余额或发生额！"), fw::IDOK);
    EXPECT_FALSE(Shown([&](UserMessage* why) { return Entry(2, QStringLiteral("501")).SaveBinding(&db, why); }));
    ui.ExpectMessage(QStringLiteral("此科目已有余额或发生额！"), fw::IDOK);
    KeySubjectRole income = Entry(0, QStringLiteral("501"));
    // 0 is the only role 501 is bound to, so removing it would make the account plain, which the
    // journal row forbids.
    EXPECT_FALSE(Shown([&](UserMessage* why) { return income.RemoveBinding(QStringLiteral("501"), &db, why); }));
    EXPECT_EQ(Structure(QStringLiteral("301")), QStringLiteral("a/1/,,,,9"));
    EXPECT_EQ(Structure(QStringLiteral("501")), QStringLiteral("a/1/,,,,9"));
    // Neither 4=301 nor 2=501 was written and 0=501 was not deleted: the binding row shares the
    // fate of the structure change.
    EXPECT_THAT(Bindings(), ElementsAre(QStringLiteral("0=501")));
    // A plain account with journal rows cannot take a structure either.
    Account(QStringLiteral("502"), QStringLiteral("调剂"));
    Posting(QStringLiteral("502"));
    ui.ExpectMessage(QStringLiteral("此科目已有余额或发生额！"), fw::IDOK);
    EXPECT_FALSE(Shown([&](UserMessage* why) { return Entry(3, QStringLiteral("502")).Save(&db, why); }));
    EXPECT_EQ(Structure(QStringLiteral("502")), QStringLiteral("0/1/,,,,"));
    EXPECT_THAT(Bindings(), ElementsAre(QStringLiteral("0=501")));
    // A missing account is never bound.
    EXPECT_FALSE(Entry(8, QStringLiteral("109")).Save(&db));
    EXPECT_FALSE(Entry(8, QStringLiteral("109")).SaveBinding(&db));
    EXPECT_FALSE(Entry(8, QString()).SaveBinding(&db));
    EXPECT_THAT(Bindings(), ElementsAre(QStringLiteral("0=501")));
}

TEST_F(Binding, RefusalsGoToTheCallerNotToTheScreen)
{
    Open(QStringLiteral("tvd"));
    Account(QStringLiteral("301"), QStringLiteral("结余"), QStringLiteral("a"), QStringLiteral("9"));
    Account(QStringLiteral("501"), QStringLiteral("支出"), QStringLiteral("a"), QStringLiteral("9"));
    Account(QStringLiteral("502"), QStringLiteral("调剂"));
    Bind(0, QStringLiteral("一般预算收入"), QStringLiteral("501"));
    Posting(QStringLiteral("301"));
    Posting(QStringLiteral("501"));
    Posting(QStringLiteral("502"));
    const UserMessage booked{QStringLiteral("此科目已有余额或发生额！"), unsigned(fw::MB_ICONERROR)};
    lxtest::UiScript ui;
    struct Case {
        const char* what;
        std::function<bool(UserMessage*)> run;
        UserMessage told;
    };
    // The cases share one database and each runs twice, so a case that changed anything would
    // alter the start of those after it. The check for expenditure subjects relies on this: it
    // still fails because the cases before it left roles 2 and 3 unbound.
    const Case cases[] = {
        {"plain role", [&](UserMessage* why) { return Entry(4, QStringLiteral("301")).SaveBinding(&db, why); }, booked},
        {"regrouping", [&](UserMessage* why) { return Entry(2, QStringLiteral("501")).SaveBinding(&db, why); }, booked},
        {"removal",
         [&](UserMessage* why) { return Entry(0, QStringLiteral("501")).RemoveBinding(QStringLiteral("501"), &db, why); },
         booked},
        {"new structure", [&](UserMessage* why) { return Entry(3, QStringLiteral("502")).Save(&db, why); }, booked},
        {"no expenditure subjects", [&](UserMessage* why) { return CheckExpenditureSubjects(Config().Policies().roles, &db, why); },
         {QStringLiteral("未定义支出科目的子目结构！"), unsigned(fw::MB_ICONERROR)}},
        {"structure of a booked account",
         [&](UserMessage* why) {
             CZwSubt account(CZwSubt::kAccounts);
             // If the account did not load, && would end with false and an empty message, and the
             // comparison of texts below would catch it. A failed load cannot pass for a refusal.
             return account.LoadDimAccount(QStringLiteral("301"), &db) && ClearDimAccountStructure(account, &db, why);
         },
         booked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserMessage why;
        EXPECT_FALSE(c.run(&why));
        EXPECT_EQ(why.text, c.told.text);
        EXPECT_EQ(why.style, c.told.style);
        // Without a place for it the refusal is silent.
        EXPECT_FALSE(c.run(nullptr));
    }
    EXPECT_TRUE(ui.Messages().isEmpty());
    EXPECT_EQ(Structure(QStringLiteral("301")), QStringLiteral("a/1/,,,,9"));
    EXPECT_EQ(Structure(QStringLiteral("502")), QStringLiteral("0/1/,,,,"));
    EXPECT_THAT(Bindings(), ElementsAre(QStringLiteral("0=501")));
}

TEST_F(Binding, RemovingOneOfTwoBindingsKeepsTheStructure)
{
    Open(QStringLiteral("qkd"));
    Account(QStringLiteral("2011"), QStringLiteral("往来"));
    KeySubjectRole user = Entry(KeySubjectRole::kUserRole, QStringLiteral("2011"));
    user.m_subject.Name() = QStringLiteral("往来'甲");
    // Entry gives a user role no structure, so it is filled in by hand: kind a, group 8 in the
    // second position and 9 in the fifth.
    user.m_subject.AccountKind() = QStringLiteral("a");
    user.m_subject.DimGroup(1) = QStringLiteral("8");
    user.m_subject.DimGroup(4) = QStringLiteral("9");
    user.m_subject.ColumnDirection() = 1;
    ASSERT_TRUE(user.Save(&db));
    ASSERT_TRUE(Entry(6, QStringLiteral("2011")).Save(&db));
    // Listed by role number, not in the order stored: the user row was saved first.
    EXPECT_THAT(Bindings(), ElementsAre(QStringLiteral("6=2011"), QStringLiteral("100=2011")));
    // Role 6 asks for the same groups 8 and 9. Its table direction is -1, yet DLF stays at the 1
    // that the user role gave.
    EXPECT_EQ(Structure(QStringLiteral("2011")), QStringLiteral("a/1/,8,,,9"));
    KeySubjectRole found;
    ASSERT_TRUE(found.LoadByRole(100, QStringLiteral("2011"), Config().Policies().roles, &db));
    // The name comes from the binding row, not from the account, and the quote comes back as
    // stored.
    EXPECT_EQ(found.m_subject.Name(), QStringLiteral("往来'甲"));
    ASSERT_TRUE(found.RemoveBinding(QStringLiteral("2011"), &db));
    // 6=2011 is still there, so the account has to keep its structure.
    EXPECT_EQ(Structure(QStringLiteral("2011")), QStringLiteral("a/1/,8,,,9"));
    KeySubjectRole quota;
    ASSERT_TRUE(quota.LoadByRole(6, QString(), Config().Policies().roles, &db));
    EXPECT_TRUE(quota.IsTransferOrQuotaRole());
    ASSERT_TRUE(quota.RemoveBinding(QStringLiteral("2011"), &db));
    // The last binding is gone and the structure with it: kind 0 and no groups.
    EXPECT_EQ(Structure(QStringLiteral("2011")), QStringLiteral("0/1/,,,,"));
    EXPECT_THAT(Bindings(), IsEmpty());
}

TEST_F(Binding, TheCarrierUnitNeedsAnIncomeAccountKeptByUnit)
{
    Open(QStringLiteral("tvd"));
    Account(QStringLiteral("401"), QStringLiteral("一般收入"), QStringLiteral("a"));
    Bind(0, QStringLiteral("一般预算收入"), QStringLiteral("401"));
    lxtest::PutParam(&db, ParamCode::TreasurySettings, 1, QStringLiteral("本级收入承载单位"), QStringLiteral("9101"));
    // Role 0 is bound and the setting is stored, but 401 has no group in the fifth position, so no
    // unit is named.
    EXPECT_EQ(GetIncomeCarrierUnit(Config().Policies().roles, &db), QString());
    Exec(QStringLiteral("Update Subt Set K4='9' Where KNO='401'"));
    EXPECT_EQ(GetIncomeCarrierUnit(Config().Policies().roles, &db), QStringLiteral("9101"));
}

TEST(KeySubjectRoleKinds, TransferAndQuotaRoles)
{
    const struct {
        int role;
        bool transferOrQuota;
    } cases[] = {{0, false}, {5, false}, {6, true}, {7, true}, {8, false}, {9, false}, {10, true}, {13, true}, {100, true}};
    // The numbers sit on both sides of the borders: 5 and 6, 7 and 8, 9 and 10. Only m_role is
    // set, so the answer rests on the number, without a database or a role table.
    for (const auto& c : cases) {
        KeySubjectRole role;
        role.m_role = c.role;
        EXPECT_EQ(role.IsTransferOrQuotaRole(), c.transferOrQuota) << c.role;
    }
}

} // namespace
} // namespace editiontest
