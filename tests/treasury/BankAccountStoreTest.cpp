// The bank and fund accounts of YsBank: numbering, the rules of a saved
// account, the writes with what follows them, the filtered list in its
// order and the combo boxes.
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoWorkspace.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/TreasuryYear.h"
#include "treasury/BankAccountCombos.h"
#include "treasury/BankAccountRow.h"
#include "ui/UserMessageBox.h"

#include <QComboBox>

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

// Tests the account functions directly on the database, without a dialog. Row() builds a record in
// memory, Insert, Update and DeleteBankAccount write it, and Accounts() reads the table back as
// text. A broken rule makes a write return false and fill a UserMessage, which Shown() passes to
// the message box where ui expects it; the expectation must therefore be queued before the call.
// An engine error is thrown as a CDaoException instead. SetUp seeds the units and subjects that
// the rules are checked against.
class BankAccounts : public TreasuryYear {
protected:
    void SetUp() override
    {
        Open(QStringLiteral("qkd"));
        // The seeds are chosen for the refusals: unit 9103 has 910301 below it and subject 102 has
        // 102-01, so neither is at the lowest level, while 201 differs from the other subjects by
        // its OP of 'a'.
        ExecAll({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','一单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9102','二单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9103','三单位','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('910301','三单位下属','','')",
                 "INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('101','国库存款',1,'0','0')",
                 "INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('102','其他存款',1,'0','0')",
                 "INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('102-01','明细',2,'0','0')",
                 "INSERT INTO Subt(KNO,NA,CLAS,OP,FZ) VALUES('201','往来',1,'a','0')"});
    }
    BankAccountRow Row(const QString& code, int kind, const QString& unit = QString(), const QString& name = QStringLiteral("经费"))
    {
        // Nothing is written until Insert. Subject, method and closing date keep the defaults of
        // the record unless a test sets them.
        BankAccountRow row;
        row.KNO = code;
        row.jb = kind;
        row.DNO = unit;
        row.NA = name;
        // Every account gets the same bank, which is why the list of bank names later holds a
        // single entry.
        row.BkNa = QStringLiteral("工行");
        row.BkNo = QStringLiteral("6222") + code;
        row.T0 = QStringLiteral("20170101");
        return row;
    }
    QStringList Accounts()
    {
        // One string per account in code order: code, kind, unit and name, as in 0002/3//经费 for an
        // account without a unit.
        return Texts(QStringLiteral("Select RTrim(KNO)+'/'+RTrim(jb)+'/'+RTrim(DNO)+'/'+RTrim(NA) From YsBank Order By KNO"));
    }
    void Slip(const QString& dh, const QString& payer, const QString& payee)
    {
        // The values are pasted into the statement as they are, so they must not contain a quote.
        // MNO0 takes the payer, MNO1 the payee.
        Exec(QStringLiteral("INSERT INTO YsMoney(Fs,DH,KNO,MNO0,MNO1) VALUES('0','%1','501','%2','%3')").arg(dh, payer, payee));
    }
    // As the account commands do: a refusal's message is shown.
    template <class Result>
    static Result Shown(Result result, const UserMessage& why)
    {
        // The message is taken by reference because it is filled by the call that makes the other
        // argument. Both arguments are evaluated before this body runs, so the text is complete
        // here, whatever their order.
        ShowUserMessage(why);
        return result;
    }
    lxtest::UiScript ui;
};

TEST_F(BankAccounts, NumberingStartsAtOneAndNeverCutsACode)
{
    EXPECT_EQ(NextBankAccountCode(&db), QStringLiteral("0001"));
    ASSERT_TRUE(Row(QStringLiteral("0003"), 3).Insert(&db));
    ASSERT_TRUE(Row(QStringLiteral("0010"), 3).Insert(&db));
    // The next code is the highest one plus one: after 0003 and 0010 comes 0011, and the free
    // codes in between are not used.
    EXPECT_EQ(NextBankAccountCode(&db), QStringLiteral("0011"));
    ASSERT_TRUE(Row(QStringLiteral("9999"), 4).Insert(&db));
    ui.ExpectMessage(QStringLiteral("账户代码已用到9999，不能再增加账户！"), fw::IDOK);
    UserMessage why;
    // After 9999 the next number would need five digits, so the result is an empty string with a
    // message rather than a shortened code.
    EXPECT_EQ(Shown(NextBankAccountCode(&db, &why), why), QString());
}

TEST_F(BankAccounts, EachRuleRefusesWithItsMessageAndChangesNothing)
{
    // Takes the code 0001, so that the first case below collides with it.
    ASSERT_TRUE(Row(QStringLiteral("0001"), 1, QStringLiteral("9101")).Insert(&db));
    // Kind 0 brings in the unit rules and kind 2 the subject rules. Unit 9109 and subject 109 do
    // not exist at all. The subject with quotes must be compared as plain text: read as part of
    // the query, its condition would be true for any subject.
    const struct {
        const char* code;
        int kind;
        const char* unit;
        const char* subject;
        const char* message;
    } cases[] = {
        {"0001", 3, "", "", "该代码已被使用！"},
        {"0002", 0, "9109", "", "所属单位不存在！"},
        {"0002", 0, "9103", "", "不是末级预算单位！"},
        {"0002", 2, "", "109", "对应会计科目不存在！"},
        {"0002", 2, "", "102", "对应会计科目非最低级！"},
        {"0002", 2, "", "201", "对应会计科目已作它用！"},
        {"0002", 2, "", "101' Or '1'='1", "对应会计科目不存在！"},
    };
    const QStringList before = Accounts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        BankAccountRow row = Row(QString::fromLatin1(c.code), c.kind, QString::fromLatin1(c.unit));
        row.KKO = QString::fromLatin1(c.subject);
        ui.ExpectMessage(QString::fromUtf8(c.message), fw::IDOK);
        // A fresh message for each case, so that a text left from the one before cannot pass for
        // this one's.
        UserMessage why;
        EXPECT_FALSE(Shown(row.Insert(&db, &why), why));
        EXPECT_EQ(ui.Transcript().last().icon, unsigned(fw::MB_ICONSTOP));
        // A refusal must leave the table as it was, with only 0001 in it.
        EXPECT_EQ(Accounts(), before);
    }
    // A lowest-level plain subject and a leaf unit pass.
    BankAccountRow fiscal = Row(QStringLiteral("0002"), 2);
    fiscal.KKO = QStringLiteral("101");
    EXPECT_TRUE(fiscal.Insert(&db));
    // 910301 has no unit below it, so it is accepted where its parent 9103 was refused.
    EXPECT_TRUE(Row(QStringLiteral("0003"), 0, QStringLiteral("910301")).Insert(&db));
}

TEST_F(BankAccounts, ABasicAccountDemotesTheUnitsFormerOneInTheSameWrite)
{
    ASSERT_TRUE(Row(QStringLiteral("0001"), 1, QStringLiteral("9101")).Insert(&db));
    ASSERT_TRUE(Row(QStringLiteral("0002"), 1, QStringLiteral("9102")).Insert(&db));
    // Only the former basic account of the same unit gives way: 0001 falls from kind 1 to 0, while
    // 0002 of unit 9102 stays basic.
    ASSERT_TRUE(Row(QStringLiteral("0003"), 1, QStringLiteral("9101"), QStringLiteral("专户'甲")).Insert(&db));
    EXPECT_THAT(Accounts(), ElementsAre("0001/0/9101/经费", "0002/1/9102/经费", "0003/1/9101/专户'甲"));
    BankAccountRow basic;
    ASSERT_TRUE(basic.LoadUnitBasicAccount(QStringLiteral("9101"), &db));
    EXPECT_EQ(basic.KNO, QStringLiteral("0003"));
    // Made basic again by an update, 0001 demotes 0003.
    BankAccountRow first;
    // Loaded first, so that the update starts from the stored fields and changes only the kind.
    ASSERT_TRUE(LoadBankAccount(QStringLiteral("0001"), first, &db));
    first.jb = 1;
    ASSERT_TRUE(first.Update(QStringLiteral("0001"), &db));
    EXPECT_THAT(Accounts(), ElementsAre("0001/1/9101/经费", "0002/1/9102/经费", "0003/0/9101/专户'甲"));
}

TEST_F(BankAccounts, ANewCodeCarriesTheSlipsAndATakenCodeIsRefused)
{
    ASSERT_TRUE(Row(QStringLiteral("0001"), 1, QStringLiteral("9101")).Insert(&db));
    ASSERT_TRUE(Row(QStringLiteral("0002"), 3).Insert(&db));
    // 0001 is payer in one slip and payee in the other, so a change of code has to reach both
    // columns.
    Slip(QStringLiteral("00001"), QStringLiteral("0001"), QStringLiteral("0002"));
    Slip(QStringLiteral("00002"), QStringLiteral("0002"), QStringLiteral("0001"));
    BankAccountRow row;
    ASSERT_TRUE(LoadBankAccount(QStringLiteral("0001"), row, &db));
    row.KNO = QStringLiteral("0002");
    ui.ExpectMessage(QStringLiteral("该代码已被使用！"), fw::IDOK);
    UserMessage why;
    // The first argument is the code the account is stored under; row.KNO holds the new one. Here
    // 0002 belongs to another account.
    EXPECT_FALSE(Shown(row.Update(QStringLiteral("0001"), &db, &why), why));
    row.KNO = QStringLiteral("0007");
    // The same record is used again after the refusal, with a free code this time.
    ASSERT_TRUE(row.Update(QStringLiteral("0001"), &db));
    EXPECT_THAT(Texts(QStringLiteral("Select DH+':'+MNO0+'>'+MNO1 From YsMoney Order By DH")),
                ElementsAre("00001:0007>0002", "00002:0002>0007"));
    // Named by a slip, an account stays.
    ui.ExpectMessage(QStringLiteral("账户0007在拨款单中被引用！"), fw::IDOK);
    // Cleared so that the text of the earlier refusal is not carried into this one.
    why = {};
    EXPECT_FALSE(Shown(DeleteBankAccount(QStringLiteral("0007"), &db, &why), why));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsBank")), 2);
    // With the slips gone nothing names 0007 any more, and the same delete goes through.
    Exec(QStringLiteral("Delete From YsMoney"));
    EXPECT_TRUE(DeleteBankAccount(QStringLiteral("0007"), &db));
    EXPECT_THAT(Accounts(), ElementsAre("0002/3//经费"));
}

TEST_F(BankAccounts, AnEngineErrorRollsTheWholeWriteBack)
{
    ASSERT_TRUE(Row(QStringLiteral("0001"), 1, QStringLiteral("9101")).Insert(&db));
    Slip(QStringLiteral("00001"), QStringLiteral("0001"), QString());
    BankAccountRow row;
    ASSERT_TRUE(LoadBankAccount(QStringLiteral("0001"), row, &db));
    // A changed code also rewrites the slips, so the rollback has to cover YsMoney as well as
    // YsBank.
    row.KNO = QStringLiteral("0005");
    // Wider than the column's 80 bytes.
    row.BkAdr = QString(41, QChar(u'路'));
    const int level = db.m_pWorkspace->GetTransactionLevel();
    EXPECT_THROW(row.Update(QStringLiteral("0001"), &db), CDaoException);
    // The transaction that Update opened must not stay open after the exception; an open level
    // would take in the writes that follow.
    EXPECT_EQ(db.m_pWorkspace->GetTransactionLevel(), level);
    EXPECT_THAT(Accounts(), ElementsAre("0001/1/9101/经费"));
    // The slip still names 0001, so the change of code was undone together with the account.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(MNO0) From YsMoney")), ElementsAre("0001"));
}

TEST_F(BankAccounts, TheFilteredListComesInTheOldEnginesOrder)
{
    BankAccountRow fiscal = Row(QStringLiteral("0001"), 2, QString(), QStringLiteral("财政"));
    fiscal.KKO = QStringLiteral("101");
    ASSERT_TRUE(fiscal.Insert(&db));
    ASSERT_TRUE(Row(QStringLiteral("0002"), 4, QString(), QStringLiteral("临时")).Insert(&db));
    ASSERT_TRUE(Row(QStringLiteral("0003"), 0, QStringLiteral("9102"), QStringLiteral("乙")).Insert(&db));
    ASSERT_TRUE(Row(QStringLiteral("0004"), 1, QStringLiteral("9102"), QStringLiteral("甲")).Insert(&db));
    ASSERT_TRUE(Row(QStringLiteral("0005"), 3, QString(), QStringLiteral("公用")).Insert(&db));
    BankAccountRow other = Row(QStringLiteral("0006"), 0, QStringLiteral("9101"), QStringLiteral("50%'专户"));
    other.Fs = 2;
    other.T1 = QStringLiteral("20170601");
    ASSERT_TRUE(other.Insert(&db));
    // Reduces a filtered list to its codes, so the expectations below check which accounts are
    // found and in what order.
    auto codes = [&](const BankAccountRow& filter, bool inUse, bool closed) {
        QList<BankAccountRow> rows;
        BankAccountRow::FilterList(filter, inUse, closed, rows, &db);
        QStringList out;
        for (const BankAccountRow& r : rows) {
            out << r.KNO;
        }
        return out;
    };
    // -1 means any kind and any method; the filters below start as copies of this one.
    BankAccountRow all;
    all.jb = -1;
    all.Fs = -1;
    // Fiscal, public, the units' by unit with the basic one first, temporary.
    EXPECT_THAT(codes(all, false, false), ElementsAre("0001", "0005", "0006", "0004", "0003", "0002"));
    // Kinds 4, 3, 1, 0 of unit 9102: no fiscal account, no other unit's.
    BankAccountRow units = all;
    // Each decimal digit is one kind. Kind 0 must not stand first, since a leading zero is lost in
    // a number.
    units.jb = 4310;
    units.DNO = QStringLiteral("9102");
    // The unit narrows only the unit accounts: 0005 and 0002 have no unit and still appear.
    EXPECT_THAT(codes(units, false, false), ElementsAre("0005", "0004", "0003", "0002"));
    // Without kinds, unit and method narrow nothing.
    BankAccountRow loose = all;
    loose.DNO = QStringLiteral("9102");
    loose.Fs = 3;
    EXPECT_EQ(codes(loose, false, false).size(), 6);
    // The receipt method narrows the unit accounts of the kinds given.
    BankAccountRow method = all;
    method.jb = 0;
    method.Fs = 2;
    // Kind 0 covers 0003 and 0006, and only 0006 has method 2.
    EXPECT_THAT(codes(method, false, false), ElementsAre("0006"));
    // Names match as typed, quote and percent sign included.
    BankAccountRow named = all;
    named.NA = QStringLiteral("%'专");
    EXPECT_THAT(codes(named, false, false), ElementsAre("0006"));
    named.NA = QStringLiteral("*");
    // The star is an ordinary character too; as a wildcard it would have matched all six names.
    EXPECT_TRUE(codes(named, false, false).isEmpty());
    // In use wins over a closing date and over the closed flag.
    BankAccountRow closing = all;
    closing.T1 = QStringLiteral("2017");
    // Only 0006 has a closing date, so five of the six are in use, although the filter also asks
    // for 2017 and for closed accounts.
    EXPECT_EQ(codes(closing, true, true).size(), 5);
    // The beginning of a date is enough: 2017 finds 20170601.
    EXPECT_THAT(codes(closing, false, false), ElementsAre("0006"));
    EXPECT_THAT(codes(all, false, true), ElementsAre("0006"));

    QStringList banks;
    EXPECT_EQ(BankAccountRow::ListBankNames(banks, &db), 1);
    QComboBox combo;
    EXPECT_EQ(FillPayeeAccountCombo(&combo, QStringLiteral("9102"), &db), 2);
    EXPECT_EQ(combo.count(), 4);
    // This combo has an order of its own: 0002, last in the filtered list, stands first.
    EXPECT_EQ(combo.itemText(0), QStringLiteral("0002 临时"));
    EXPECT_EQ(FillFiscalAccountCombo(&combo, &db), 1);
    // The same combo is filled again, and its first entry is now 0001: a fill replaces the earlier
    // entries.
    EXPECT_EQ(combo.itemText(0), QStringLiteral("0001 财政"));
    EXPECT_EQ(FillBankAccountKindCombo(&combo, true), 5);
    EXPECT_EQ(combo.count(), 6);
    // Kind 1 is at index 2 because one entry precedes the kinds, six entries for the kinds 0 to 4.
    EXPECT_EQ(combo.itemText(2), QStringLiteral("单位基本账户"));
    EXPECT_EQ(FillReceiptMethodCombo(&combo), 4);
    EXPECT_EQ(combo.itemText(3), QStringLiteral("3.转账"));
    // A number beyond the last kind, 4, gives an empty name.
    EXPECT_EQ(BankAccountKindName(5), QString());
}

TEST_F(BankAccounts, TheFiscalAccountOfAKeySubjectRole)
{
    BankAccountRow fiscal = Row(QStringLiteral("0001"), 2);
    fiscal.KKO = QStringLiteral("101");
    ASSERT_TRUE(fiscal.Insert(&db));
    BankAccountRow found;
    // The role has no subject yet, so the lookup returns false even though a fiscal account
    // exists.
    EXPECT_FALSE(found.LoadByKeySubjectRole(5, Config().Policies().roles, &db));
    lxtest::PutParam(&db, 9136, 5, "统筹结余", "101");
    // The path runs from role 5 to subject 101, and from there to the account whose KKO is 101,
    // which is 0001.
    ASSERT_TRUE(found.LoadByKeySubjectRole(5, Config().Policies().roles, &db));
    EXPECT_EQ(found.KNO, QStringLiteral("0001"));
    EXPECT_EQ(found.jb, 2);
}

} // namespace
} // namespace treasurytest
