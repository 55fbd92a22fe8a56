// The account operations behind the account dialogs, without a window:
// levels with their texts and balances, codes, saving an account with its
// opening balance, attributes, delete, move and copy, and the query months.
#include "core/Condition.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "ledger/AccountMaintenance.h"
#include "ledger/LedgerSchema.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiScript.h"
#include "tests/ledger/AccountFixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using namespace ledgertest;
using ::testing::ElementsAre;

// Gives each test its own fixture on top of AccountYear. The tests write rows through the helpers,
// call the operations, then read the tables back, so they judge what reached the database and not
// what an object remembers.
class Maintenance : public AccountYear {
protected:
    // The chart's maintenance as the account list makes it for operator 101
    // of the ledger module's session.
    AccountMaintenance Accounts()
    {
        // A fresh object is built on each call, so nothing an earlier call left in an
        // AccountMaintenance can help a later one. The designated initialisers must stay in the
        // order in which the fields are declared.
        return AccountMaintenance(CZwSubt::kAccounts, &db,
                                  {.mayMaintain = true,
                                   .author = {QStringLiteral("101"), false},
                                   .generalLedger = true,
                                   .holders = app.ledger->Modules()});
    }

    // Flattens a level into one string per row with the columns joined by '|'. An empty column
    // therefore shows as two bars side by side, or as a bar at the end of the row. Sums are handed
    // out only when the caller passes a place for them.
    QStringList LevelTexts(const QString& level, bool opening, OpeningTotals* totals = nullptr)
    {
        QList<AccountRow> rows;
        OpeningTotals sums;
        Accounts().LoadLevel(level, opening, rows, sums);
        if (totals) {
            *totals = sums;
        }
        QStringList out;
        for (const AccountRow& row : rows) {
            out << row.texts.join('|');
        }
        return out;
    }
};

TEST(AccountCodeText, IsReadAsAPositiveInteger)
{
    // Leading zeros and a leading space go and reading stops at the first non-digit, so "12abc"
    // becomes 12. Text without a leading number, zero and negative numbers are refused.
    const struct {
        const char* typed;
        bool accepted;
        const char* saved;
    } cases[] = {{"007", true, "7"}, {"12abc", true, "12"}, {" 5", true, "5"}, {"0", false, ""},
                 {"", false, ""},    {"-3", false, ""},     {"abc", false, ""}};
    for (const auto& c : cases) {
        // NormaliseCodeText rewrites its argument, so each case works on its own copy. What it
        // leaves in the text after a refusal is not checked here.
        QString text = QString::fromUtf8(c.typed);
        EXPECT_EQ(AccountMaintenance::NormaliseCodeText(text), c.accepted) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(text, QString::fromUtf8(c.saved)) << c.typed;
        }
    }
}

TEST(QueryMonths, AreCheckedAndWrittenWithTwoDigits)
{
    // An empty message marks a pair that must be accepted. The range of the first month is judged
    // before the order of the two: "13" to "3" breaks both rules, yet the message is about the
    // first month.
    const struct {
        const char* first;
        const char* last;
        const char* message;
        int wrong;
        const char* shownFirst;
        const char* shownLast;
    } cases[] = {
        {"3", "12", "", 0, "03", "12"},
        {"10", "11", "", 0, "10", "11"},
        {"12", "3", "终止月份不得小于起始月份，请重输！", 1, "", ""},
        {"", "3", "起始月份必须在1～12之内，请重输！", 0, "", ""},
        {"13", "3", "起始月份必须在1～12之内，请重输！", 0, "", ""},
        {"1", "0", "终止月份必须在1～12之内，请重输！", 1, "", ""},
    };
    for (const auto& c : cases) {
        QString first = QString::fromUtf8(c.first);
        QString last = QString::fromUtf8(c.last);
        QString message;
        // Starts at a value that is no field index, so a refusal has to set it: 0 for the first
        // month, 1 for the last.
        int wrong = -1;
        const bool ok = AccountMaintenance::CheckQueryMonths(first, last, message, wrong);
        EXPECT_EQ(ok, *c.message == 0) << c.first << "/" << c.last;
        if (ok) {
            EXPECT_EQ(first, QString::fromUtf8(c.shownFirst));
            EXPECT_EQ(last, QString::fromUtf8(c.shownLast));
        } else {
            EXPECT_EQ(message, QString::fromUtf8(c.message));
            EXPECT_EQ(wrong, c.wrong);
        }
    }
}

TEST_F(Maintenance, SuggestsTheNextSiblingNumberOrNines)
{
    // Below "1-" the own numbers are 1, 2 and 8, so the suggestion is 9: the count goes on from
    // the highest and does not fill the gap after 2. The code 1-2-1 lies a level deeper and does
    // not take part. An account without sub-accounts, such as 5, starts at 1.
    AddChart({"1", "1-1", "1-2", "1-8", "1-2-1", "5"});
    EXPECT_EQ(Accounts().SuggestCode("1-", Accounts().MaxOwnLength("1-", QString())), "9");
    EXPECT_EQ(Accounts().SuggestCode("", 23), "6");
    EXPECT_EQ(Accounts().SuggestCode("5-", 23), "1");
    EXPECT_EQ(Accounts().MaxOwnLength("1-", QString()), 23);
    // A change keeps room for the deepest code below the account.
    EXPECT_EQ(Accounts().MaxOwnLength("1-", "1-2"), 23 - 2);
    // Too long for the field: the run of nines, unless that is taken.
    EXPECT_EQ(Accounts().SuggestCode("", 0), "");
    // With 9 taken the next number is 10, which needs two characters. A limit of 2 still lets it
    // through; at a limit of 1 the only run of nines is the taken 9, so nothing is suggested.
    AddChart({"1-9"});
    EXPECT_EQ(Accounts().SuggestCode("1-", 23), "10");
    EXPECT_EQ(Accounts().SuggestCode("1-", 2), "10");
    EXPECT_EQ(Accounts().SuggestCode("1-", 1), "");
}

// A sibling too large for a double to count exactly on is counted on its
// digits: the next number, never a run of nines that is not the next one.
TEST_F(Maintenance, ASiblingOfTwentyDigitsIsCountedOnItsDigits)
{
    // Each prefix has siblings of a chosen length. Below "8-" the eighteen nines outrank the
    // shorter number, and the step carries into a nineteenth digit.
    AddChart({"5", "12345678901234567890", "8-1000000000000000", "8-999999999999999999", "9-999999999999998",
              "7-9999999999999999999999", "6-99999999999999999999998"});
    const struct {
        const char* prefix;
        int maxOwnLength;
        const char* suggested;
    } cases[] = {
        {"", 25, "12345678901234567891"},
        {"8-", 23, "1000000000000000000"},
        // Fifteen digits still count on the number.
        {"9-", 23, "999999999999999"},
        // The next number is one digit longer than the field: its nines are taken.
        {"7-", 22, ""},
        {"6-", 23, "99999999999999999999999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Accounts().SuggestCode(QString::fromLatin1(c.prefix), c.maxOwnLength), QString::fromLatin1(c.suggested))
            << c.prefix;
    }
    // Three leading zeros followed by thirty digits. The value is far beyond a 64-bit integer, so
    // the zeros have to be removed from the text and not by a conversion to a number and back.
    QString typed = QStringLiteral("000123456789012345678901234567890");
    EXPECT_TRUE(AccountMaintenance::NormaliseCodeText(typed));
    EXPECT_EQ(typed, QStringLiteral("123456789012345678901234567890"));
}

TEST_F(Maintenance, GoingBelowAnAccountNeedsAPlainAccountOrSubAccounts)
{
    // The two plain accounts can be entered whether or not something lies below them; 1-1 has
    // nothing there.
    AddChart({"1", "1-1"});
    // The arguments after the name come back in the same order in the strings of Chart(). The
    // third is "1" with a unit for quantity, or "2" with a currency code for foreign currency; the
    // last is OP.
    AddAccount("2", "数量", "1", "吨");
    AddAccount("3", "外币", "2", "01");
    AddAccount("4", "多维", "0", "", "0", 1, 0, "a");
    // The pair brackets the length limit: a code of 24 bytes can still be entered, one of 25
    // cannot. The longer code has no further dash, so it is a sibling of the shorter one and not
    // its sub-account.
    const QString longCode = "6-123456789-123456789-12";   // 24 bytes
    AddAccount(longCode, "长");
    AddAccount(longCode + "3", "更长");                     // 25 bytes
    const struct {
        QString code;
        bool enter;
    } cases[] = {{"1", true}, {"1-1", true}, {"2", false}, {"3", false}, {"4", false},
                 {longCode, true}, {longCode + "3", false}, {"9", false}};
    // The last case, "9", is not in the chart at all, and an unknown code is refused like any
    // other that cannot be entered.
    for (const auto& c : cases) {
        EXPECT_EQ(Accounts().CanEnter(c.code), c.enter) << c.code.toStdString();
    }
}

TEST_F(Maintenance, ALevelShowsAuxiliaryAccountingAndColumnsOfAMultiColumnParent)
{
    // Account 1-2 stores only the currency code 01. This row supplies the name, so the level can
    // show 外币(美元).
    Exec({"Insert Into WBT(WNO,NA,HO) Values('01','美元','')"});
    AddAccount("1", "费用", "0", "", "1");
    AddAccount("1-1", "材料", "1", "吨", "0", -1, 8);
    AddAccount("1-2", "外购", "2", "01", "0", 1, 0);
    AddAccount("2", "收入");
    // At the top level the direction and width columns stay empty, because no multi-column account
    // stands above. Below account 1, which is one, -1 reads 贷方 and 1 reads 借方, a width of 8 reads
    // 8个汉字 and a width of 0 stays blank.
    EXPECT_THAT(LevelTexts("", false), ElementsAre("1|费用||多栏账||", "2|收入||||"));
    EXPECT_THAT(LevelTexts("1", false), ElementsAre("1-1|材料|数量(吨)||贷方|8个汉字", "1-2|外购|外币(美元)||借方|"));
}

TEST_F(Maintenance, OpeningModeShowsSubtreeBalancesAndTheLevelsTotals)
{
    AddChart({"1", "1-1", "1-2", "1-2-1", "2"});
    AddAccount("3", "存货", "1", "件");
    // Account 1 has no row of its own; its balance comes from the subtree as 100 debit less 30.50
    // credit, which is 69.50 debit. Account 3 shows a price of 40 / 8 = 5.00, and account 2,
    // without any row, shows 平 and no amount.
    AddOpeningRow("1-1", 1, 100);
    AddOpeningRow("1-2-1", -1, 30.5);
    AddOpeningRow("3", 1, 40, 8);
    OpeningTotals totals;
    EXPECT_THAT(LevelTexts("", true, &totals),
                ElementsAre("1|科目1|||借|69.50", "2|科目2|||平|", "3|存货|8|5.00|借|40.00"));
    // Each account is netted before the level is summed: 69.50 + 40 = 109.50 debit. The 30.50
    // credit is already inside account 1, so the credit total is 0. One level down the two sides
    // belong to different accounts and stay apart.
    EXPECT_DOUBLE_EQ(totals.debit, 109.5);
    EXPECT_DOUBLE_EQ(totals.credit, 0);
    // The totals are those of the level shown, not of the chart.
    EXPECT_THAT(LevelTexts("1", true, &totals), ElementsAre("1-1|科目1-1|||借|100.00", "1-2|科目1-2|||贷|30.50"));
    EXPECT_DOUBLE_EQ(totals.debit, 100);
    EXPECT_DOUBLE_EQ(totals.credit, 30.5);
}

TEST_F(Maintenance, ANewAccountIsSavedWithItsOpeningBalanceAndLogged)
{
    AddChart({"1"});
    // isNew is left at its default here, which makes this entry an insertion; the tests that
    // change an account set it to false.
    AccountEntry entry;
    entry.prefix = "1-";
    entry.codeText = "007";
    entry.name = "现金";
    entry.writeOpening = true;
    entry.direction = -1;
    entry.quantity = 3;   // a new account's quantity is never written
    entry.amount = 1234.567;
    entry.amountText = "1234.567";
    QString code;
    // An ASSERT, because the checks that follow mean nothing if the save failed.
    ASSERT_EQ(Accounts().SaveAccount(entry, code), AccountMaintenance::SaveResult::Saved);
    EXPECT_EQ(code, "1-7");
    // The save also writes the normalised text back into the entry, so 007 is 7 there as well as
    // in the full code.
    EXPECT_EQ(entry.codeText, "7");
    EXPECT_THAT(Chart(), ElementsAre("1|科目1|0||0|1|0|0", "1-7|现金|0||0|0|0|0"));
    EXPECT_EQ(Count("Select CLAS+0 From Subt Where KNO='1-7'"), 2);
    // The stored amount is rounded to two places, 1234.567 to 1234.57, whereas the log below
    // repeats amountText just as it was typed.
    EXPECT_THAT(OpeningRows(), ElementsAre("1-7|-1|1234.57|0.0000"));
    EXPECT_THAT(LogEntries(), ElementsAre("100|增加科目：现金(1-7)", "101|录入科目现金(1-7)的期初余额：1234.567"));
}

TEST_F(Maintenance, BadCodesAndDuplicatesAreRefused)
{
    AddChart({"1", "1-1"});
    // A code that does not read as a positive number comes back as BadCode, a different result
    // from Refused, which the duplicate below gives along with a message box.
    for (const char* typed : {"0", ""}) {
        AccountEntry entry;
        entry.prefix = "1-";
        entry.codeText = typed;
        entry.name = "某";
        QString code;
        EXPECT_EQ(Accounts().SaveAccount(entry, code), AccountMaintenance::SaveResult::BadCode) << typed;
    }
    // The expected box and its answer have to be scripted before the call that shows it.
    lxtest::UiScript ui;
    ui.ExpectMessage("产生重码，不能插入！", fw::IDOK);
    AccountEntry entry;
    entry.prefix = "1-";
    entry.codeText = "1";
    entry.name = "重";
    QString code;
    EXPECT_EQ(Accounts().SaveAccount(entry, code), AccountMaintenance::SaveResult::Refused);
    // Checked after all three attempts, so neither the bad codes nor the duplicate may have left
    // an account or a log entry behind.
    EXPECT_EQ(Chart().size(), 2);
    EXPECT_TRUE(LogEntries().isEmpty());
}

TEST_F(Maintenance, AChangedAccountTakesItsSubtreeAndOpeningRowAlong)
{
    AddChart({"1", "1-2", "1-2-1"});
    AddAccount("1-3", "库存", "1", "件");
    AddOpeningRow("1-2-1", 1, 10);
    // The former code finds the account, while prefix and codeText give its new place.
    // writeOpening stays off, yet the row booked on 1-2-1 must follow to 1-5-1.
    AccountEntry entry;
    entry.prefix = "1-";
    entry.formerCode = "1-2";
    entry.formerName = "科目1-2";
    entry.codeText = "5";
    entry.name = "改名";
    entry.isNew = false;
    QString code;
    ASSERT_EQ(Accounts().SaveAccount(entry, code), AccountMaintenance::SaveResult::Saved);
    EXPECT_EQ(code, "1-5");
    EXPECT_THAT(OpeningRows(), ElementsAre("1-5-1|1|10.00|0.0000"));

    // Only the balance changes: still logged as a change, then the balance;
    // the quantity goes with it where the account counts one.
    entry = AccountEntry();
    // The former and the new code are the same, and this must not count as a duplicate of itself.
    entry.prefix = "1-";
    entry.formerCode = "1-3";
    entry.formerName = "库存";
    entry.codeText = "3";
    entry.name = "库存";
    entry.isNew = false;
    entry.writeOpening = true;
    entry.withQuantity = true;
    entry.quantity = 1.2346;
    entry.amount = 50;
    entry.amountText = "50";
    ASSERT_EQ(Accounts().SaveAccount(entry, code), AccountMaintenance::SaveResult::Saved);
    EXPECT_THAT(OpeningRows(), ElementsAre("1-3|1|50.00|1.2346", "1-5-1|1|10.00|0.0000"));
    // The balance is worded as a change because the account was changed, even though 1-3 had no
    // opening row until this save.
    EXPECT_THAT(LogEntries(), ElementsAre("100|修改科目：科目1-2(1-2)成改名(1-5)", "100|修改科目：库存(1-3)成库存(1-3)",
                                          "101|将(1-3)的期初余额修改成：50"));
}

TEST_F(Maintenance, WithoutABusinessPeriodTheAccountIsSavedButNotItsBalance)
{
    // An opening balance needs a business period to be booked in. The separate result
    // SavedWithoutOpening tells the caller that the account is there and its balance is not.
    ParamRec(&db).DeleteAll(ParamCode::BusinessPeriods);
    AccountEntry entry;
    // No prefix is set, so the code text alone becomes the full code of a top-level account.
    entry.codeText = "8";
    entry.name = "新";
    entry.writeOpening = true;
    entry.amount = 5;
    QString code;
    EXPECT_EQ(Accounts().SaveAccount(entry, code), AccountMaintenance::SaveResult::SavedWithoutOpening);
    EXPECT_THAT(Chart(), ElementsAre("8|新|0||0|0|0|0"));
    EXPECT_TRUE(OpeningRows().isEmpty());
}

TEST_F(Maintenance, OpeningFieldsFollowTheAccountsAuxiliaryAccountingAndKind)
{
    AddChart({"1", "1-1", "1-1-1"});
    AddAccount("2", "数量", "1", "吨");
    AddAccount("3", "多维", "0", "", "0", 1, 0, "a");
    AddAccount("4", "专用", "0", "", "0", 1, 0, "1");
    // An account with sub-accounts, 1-1, gets no fields because its balance comes from below.
    // Layout 1 has no quantity, layout 2 has one. The flags are separate: accounts 3 and 4 show
    // fields that are locked, while account 2 outside opening mode is usable but not offered.
    const struct {
        const char* code;
        bool opening;
        bool offered;
        bool usable;
        int layout;
    } cases[] = {{"1-1-1", true, true, true, 1}, {"1-1", true, false, false, 0}, {"2", true, true, true, 2},
                 {"3", true, true, false, 1},    {"2", false, true, false, 0},  {"4", true, true, false, 1}};
    for (const auto& c : cases) {
        const OpeningLayout layout = Accounts().OpeningFields("", c.code, false, c.opening);
        EXPECT_EQ(layout.offered, c.offered) << c.code;
        EXPECT_EQ(layout.usable, c.usable) << c.code;
        EXPECT_EQ(layout.layout, c.layout) << c.code;
    }
    // OP "1" may take a balance while the two year parameters differ.
    lxtest::PutParam(&db, 1, 2, QString(), QStringLiteral("0"));
    EXPECT_TRUE(Accounts().OpeningFields("", "4", false, true).usable);
    EXPECT_EQ(Accounts().OpeningFields("", "2", false, true).unitText, "吨");
}

TEST_F(Maintenance, AttributesOfOneAccountKeepItsColumnSettings)
{
    AddChart({"1"});
    AddAccount("1-1", "材料", "0", "", "0", 1, 6);
    // The start state is taken before the edit and handed back to SaveAttributes. columnSettings
    // is false because account 1, whose level this is, is not a multi-column account.
    const AttributeStart start = Accounts().LoadAttributes("1", {"1-1"});
    EXPECT_TRUE(start.single);
    EXPECT_TRUE(start.leaf);
    EXPECT_FALSE(start.columnSettings);

    AttributeChoice choice;
    choice.quantity = true;
    // Quantity accounting without a unit is refused, and the same choice passes once the unit is
    // filled in.
    EXPECT_EQ(Accounts().SaveAttributes("1", {"1-1"}, start, choice), AccountMaintenance::AttributeResult::MissingUnit);
    choice.unit = "吨";
    EXPECT_EQ(Accounts().SaveAttributes("1", {"1-1"}, start, choice), AccountMaintenance::AttributeResult::Saved);
    // The level is no multi-column account: direction and width stay as they were.
    EXPECT_THAT(Chart(), ElementsAre("1|科目1|0||0|1|0|0", "1-1|材料|1|吨|0|1|6|0"));
    // Just one entry, although two saves were tried: the refused one has logged nothing.
    EXPECT_THAT(LogEntries(), ElementsAre("100|修改科目：1-1的属性。"));

    choice = AttributeChoice();
    choice.currency = true;
    EXPECT_EQ(Accounts().SaveAttributes("1", {"1-1"}, start, choice),
              AccountMaintenance::AttributeResult::MissingCurrency);
    // The choice still lacks its currency, yet the result is Deleted: the check that the account
    // exists comes before the check of the choice.
    EXPECT_EQ(Accounts().SaveAttributes("1", {"1-9"}, start, choice), AccountMaintenance::AttributeResult::Deleted);
}

TEST_F(Maintenance, AttributesOfSeveralAccountsWriteOnlyWhatTheyShareOrWereGiven)
{
    AddAccount("1", "费用", "0", "", "1");
    // The three accounts differ in everything but the width. 1-2 breaks the shared multi-column
    // flag and direction, and 1-3, which counts 件, breaks the shared auxiliary accounting.
    AddAccount("1-1", "甲", "0", "", "1", 1, 4);
    AddAccount("1-2", "乙", "0", "", "0", -1, 4);
    AddAccount("1-3", "丙", "1", "件", "0", 1, 4);
    const QStringList codes = {"1-1", "1-2", "1-3"};
    const AttributeStart start = Accounts().LoadAttributes("1", codes);
    EXPECT_FALSE(start.single);
    EXPECT_TRUE(start.columnSettings);
    EXPECT_FALSE(start.sameFz);
    EXPECT_FALSE(start.sameDl);
    EXPECT_FALSE(start.sameDlf);
    EXPECT_TRUE(start.sameDlw);

    // Untouched third states and an unchanged width: nothing but... nothing.
    AttributeChoice choice;
    // The value 2 is the third state of a check box and means leave each account as it is. A width
    // of 0 likewise keeps the stored 4.
    choice.multiColumn = 2;
    choice.columnDirection = 2;
    choice.width = 0;
    ASSERT_EQ(Accounts().SaveAttributes("1", codes, start, choice), AccountMaintenance::AttributeResult::Saved);
    EXPECT_THAT(Chart(), ElementsAre("1|费用|0||1|1|0|0", "1-1|甲|0||1|1|4|0", "1-2|乙|0||0|-1|4|0",
                                     "1-3|丙|1|件|0|1|4|0"));
    // The entry is written even though no value changed. It names the first two codes and shortens
    // the rest to 等.
    EXPECT_THAT(LogEntries(), ElementsAre("100|修改科目：1-1、1-2等的属性。"));

    // Given values reach every account.
    choice.multiColumn = 0;
    choice.columnDirection = 0;
    choice.width = 9;
    ASSERT_EQ(Accounts().SaveAttributes("1", codes, start, choice), AccountMaintenance::AttributeResult::Saved);
    EXPECT_THAT(Chart(), ElementsAre("1|费用|0||1|1|0|0", "1-1|甲|0||0|-1|9|0", "1-2|乙|0||0|-1|9|0",
                                     "1-3|丙|1|件|0|-1|9|0"));
}

TEST_F(Maintenance, TheReloadBeforeAMultipleEditShowsAChartThatCannotBeRead)
{
    AddAccount("1", "费用", "0", "", "1");
    AddAccount("1-1", "甲", "0", "", "1", 1, 4);
    AddAccount("1-2", "乙", "0", "", "0", -1, 4);
    const QStringList codes = {"1-1", "1-2"};
    // Has to be read while the table still exists, since the edit below needs a valid start state
    // to get as far as its own read.
    const AttributeStart start = Accounts().LoadAttributes("1", codes);
    AttributeChoice choice;
    choice.multiColumn = 2;
    choice.columnDirection = 2;
    choice.width = 9;
    Exec({"DROP TABLE Subt"});
    // The start of the message that the expected boxes have in common; they differ only in the
    // account named in the condition.
    const QString select = QStringLiteral("错误1：\nSelect CLAS,DLF,DLW,KNO,NA,OP,FZ,FZN,DL,K0,K1,K2,K3,K4 From Subt Where ");
    struct Case {
        const char* step;
        // Wrapped in a function so that the call runs only after its boxes have been scripted.
        std::function<void()> run;
        QStringList boxes;
    };
    // The level's account, then the selection read again (the first
    // account that cannot be read tells it); the edit reads its first account.
    const Case cases[] = {
        {"the common attributes", [&] { Accounts().LoadAttributes("1", codes); },
         {select + QStringLiteral("KNO='1' "), select + QStringLiteral("KNO='1-2' ")}},
        {"the edit", [&] { Accounts().SaveAttributes("1", codes, start, choice); }, {select + QStringLiteral("KNO='1-1' ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // A new script for each case keeps the boxes of one step from being counted for the other.
        lxtest::UiScript ui;
        for (const QString& box : c.boxes) {
            ui.ExpectMessage(box, fw::IDOK);
        }
        c.run();
    }
}

TEST_F(Maintenance, ACopyLosesItsDimensionsAndAMoveTakesItsReferences)
{
    // 1-50 begins with the same characters as the copy's target 1-5 but is not below it. It shows
    // that codes are matched by whole parts.
    AddChart({"1", "1-50"});
    AddAccount("1-2", "拨款", "0", "", "0", 1, 0, "a");
    AddAccount("1-2-1", "下级", "0", "", "0", 1, 0, "a");
    const Condition below = Condition::CodesBelow(QStringLiteral("KNO"), QStringLiteral("1"));
    // Puts a dimension value on 1-2, 1-2-1 and 1-50 but not on account 1 itself. The new value
    // comes first in the parameters because SET stands before WHERE in the statement.
    db.Execute(LedgerTable::Accounts().UpdateSql({QStringLiteral("K0")}, below), dbFailOnError,
               JetParams{QStringLiteral("3")} + below.Params());
    AddVoucherRow("1-2-1");

    // PasteAccount takes the target as a variable and the test reads it back afterwards; a free
    // code such as 1-5 comes back unchanged.
    QString target = "1-5";
    ASSERT_TRUE(Accounts().PasteAccount(&db, "1-2", target, false));
    EXPECT_EQ(target, "1-5");
    // The copies 1-5 and 1-5-1 have OP 0 and an empty K0, while the originals keep a and 3. The
    // voucher row on 1-2-1 does not hinder the copy.
    EXPECT_THAT(Texts("Select RTrim(KNO),RTrim(OP),RTrim(K0) From Subt Order By KNO", 3),
                ElementsAre("1|0|", "1-2|a|3", "1-2-1|a|3", "1-5|0|", "1-5-1|0|", "1-50|0|3"));

    target = "1-7";
    // With true the account is moved instead of copied. The count of 2 is 1-7 together with 1-7-1,
    // so the sub-account went along.
    ASSERT_TRUE(Accounts().PasteAccount(&db, "1-5", target, true));
    EXPECT_EQ(LedgerTable::Accounts().Count(&db, Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("1-7"))), 2);
    EXPECT_THAT(LogEntries(), ElementsAre("100|复制：科目：1-2->1-5", "100|移动：科目：1-5->1-7"));
}

TEST_F(Maintenance, AReferencedAccountIsNotDeleted)
{
    AddChart({"1", "1-1", "1-2", "2"});
    AddOpeningRow("1-1", 1, 10);
    QString message;
    EXPECT_FALSE(Accounts().CanDelete("1-1", message));
    // CanDelete hands its reason back as text, naming the account and the book and month that
    // refer to it; DeleteAccount, in the next test, shows the same text in a box.
    EXPECT_EQ(message, "“1-1 科目1-1”已被引用，不能删除！\n引用它的有：会计账簿“01月期初余额”。");
    EXPECT_TRUE(Accounts().CanDelete("2", message));
    ASSERT_TRUE(Accounts().DeleteAccount("2"));
    EXPECT_EQ(Chart().size(), 3);
    EXPECT_THAT(LogEntries(), ElementsAre("100|删除科目：2"));
}

TEST_F(Maintenance, RefusedDeletesMovesAndCopiesShowTheRecordsMessageOnce)
{
    AddChart({"1", "1-1", "1-2", "1-3"});
    AddOpeningRow("1-1", 1, 10);
    const QStringList before = Chart();
    struct Case {
        std::function<bool()> run;
        QString message;
    };
    QString target;
    // The target is assigned inside each call, so both pastes start from 1-3 whatever the one
    // before did to the variable. A taken code is worded differently for a copy and for a move.
    const Case cases[] = {
        {[&] { return Accounts().DeleteAccount("1-1"); }, "“1-1 科目1-1”已被引用，不能删除！\n引用它的有：会计账簿“01月期初余额”。"},
        {[&] { return Accounts().PasteAccount(&db, "1-2", target = "1-3", false); }, "目标对象“1-3”已存在，不能覆盖！"},
        {[&] { return Accounts().PasteAccount(&db, "1-2", target = "1-3", true); }, "目标代码“1-3”产生重码，不能修改！"},
    };
    for (const Case& c : cases) {
        lxtest::UiScript ui;
        ui.ExpectMessage(c.message, fw::IDOK);
        EXPECT_FALSE(c.run()) << c.message.toStdString();
    }
    // Compared as a whole, so a refused move that had already renamed or removed part of the chart
    // would show up.
    EXPECT_EQ(Chart(), before);
    EXPECT_TRUE(LogEntries().isEmpty());
}

TEST_F(Maintenance, AChartThatCannotBeReadIsShownByTheListOfALevel)
{
    Exec({"DROP TABLE Subt"});
    lxtest::UiScript ui;
    // Scripted without a text because the box also carries the full statement. Only its beginning
    // matters, and that is checked afterwards.
    ui.ExpectMessage(fw::IDOK);
    EXPECT_TRUE(LevelTexts("", false).isEmpty());
    // One failed read must give one box, and the level must come back empty instead of partly
    // filled.
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages().first().contains(QStringLiteral("错误2：\nSelect "))) << ui.Messages().first().toStdString();
}

} // namespace
