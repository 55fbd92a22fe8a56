// Saving a multi-line slip: the header, date, account and line checks with
// their messages, the lines with errors left out on Yes, the quota check,
// and a store that never deletes and leaves the stored slip as it was when
// anything refuses or fails.
#include "tests/treasury/SlipFormFixture.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"
#include "treasury/PaymentSlipStore.h"

namespace treasurytest {
namespace {

// Saves multi-line payment slips through SaveData with no window open, and compares the messages
// raised and the rows left in YsMoney with what is expected. A test opens a form with OpenDoc,
// starts a slip with NewSlip or loads a stored one, fills grid lines and saves: ExpectRefused
// covers a single refusal message, while a UiScript in the test answers questions in the order
// they were queued. NewSlip refreshes the header fields, so a test's own SetNote calls come after
// it. A refused save leaves the document usable, which lets several cases share one.
const QString k320101 = QStringLiteral("320101");
const QString k501 = QStringLiteral("501");

class SlipFormSave : public SlipFormYear {
protected:
    // No balance is journalled in this set-up, so a save that reaches the quota check of this
    // edition raises a question. Tests that store a slip therefore queue an IDYES for it.
    void SetUp() override { OpenSlipYear(QStringLiteral("qkd")); }
};

struct DateCase {
    const char* year;
    const char* month;
    const char* day;
    // Passed to CloseMonth before the slip is started. Only the last case has a nonzero value, so
    // no other date is checked after month 3 was closed.
    int closed;
    const char* message;
};

TEST_F(SlipFormSave, DateChecksRefuseWithTheirMessages)
{
    // 30 February has a valid month and fails on the length of that month; 2018-03-10 is a real
    // date but lies outside the fixture's year 2017; the last row is a good date, refused because
    // CloseMonth was given 3.
    const DateCase cases[] = {
        {"2017", "03", "", 0, "时间位数不足"},       {"1800", "03", "10", 0, "年份太小"},
        {"2017", "13", "10", 0, "月份超界"},         {"2017", "02", "30", 0, "日期超界"},
        {"2018", "03", "10", 0, "时间不在本年度内"}, {"2017", "03", "10", 3, "本月已作月结，不能再作凭证！"},
    };
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.message);
        CloseMonth(c.closed);
        NewSlip(*doc);
        TypeLine(*doc, 0, k320101, QStringLiteral("101"), k501, QStringLiteral("10"));
        SetNote(*doc, QStringLiteral("制证年"), QString::fromUtf8(c.year));
        SetNote(*doc, QStringLiteral("制证月"), QString::fromUtf8(c.month));
        SetNote(*doc, QStringLiteral("制证日"), QString::fromUtf8(c.day));
        ExpectRefused(*doc, QString::fromUtf8(c.message) + QStringLiteral("\n\n不能存盘！"));
        // Nothing written, the line still in the grid.
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), 0);
        EXPECT_EQ(doc->CellOfKind(0, CBkDoc::kAmount), QStringLiteral("10"));
    }
}

struct AccountCase {
    const char* payer;
    const char* payee;
    const char* message;
};

TEST_F(SlipFormSave, AccountChecksOfTheDirectPaymentForm)
{
    // Three pairs, payer before payee: a code left empty, the code 0009 that YsBank does not hold,
    // and an account of the wrong kind. 0001 is the fiscal account and fits only the payer; 0002
    // belongs to a unit and fails there.
    const AccountCase cases[] = {
        {"", "0002", "未录入付款账户！"},         {"0001", "", "未录入收款账户！"},
        {"0009", "0002", "付款账户不正确！"},     {"0001", "0009", "收款账户不正确！"},
        {"0002", "0003", "付款账户不是财政账户！"}, {"0001", "0001", "收款账户不能是财政账户！"},
    };
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    for (const AccountCase& c : cases) {
        SCOPED_TRACE(c.message);
        NewSlip(*doc, QString::fromUtf8(c.payer), QString::fromUtf8(c.payee));
        TypeLine(*doc, 0, k320101, QStringLiteral("101"), k501, QStringLiteral("10"));
        ExpectRefused(*doc, QString::fromUtf8(c.message) + QStringLiteral("\n\n不能存盘！"));
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), 0);
    // A payee paid by 电汇 makes the slip kind 2.
    NewSlip(*doc, QStringLiteral("0001"), QStringLiteral("0003"));
    TypeLine(*doc, 0, k320101, QStringLiteral("102"), k501, QStringLiteral("10"));
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDYES);  // the quota of the qkd edition
    ASSERT_TRUE(doc->SaveData(0));
    // The typed unit 102 is stored as 9102, with its group digit put back. The last field is 2
    // although form 0 was opened, because payee 0003 has Fs 2 in YsBank.
    EXPECT_EQ(StoredLines(), (QStringList{QStringLiteral("00001|0|10.00|320101|9102|2")}));
}

TEST_F(SlipFormSave, AMissingSlipNumberIsRefused)
{
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    NewSlip(*doc);
    TypeLine(*doc, 0, k320101, QStringLiteral("101"), k501, QStringLiteral("10"));
    SetNote(*doc, QStringLiteral("凭证号"), QStringLiteral("abc"));
    ExpectRefused(*doc, QStringLiteral("未录入有效凭证号\n\n不能存盘！"));
}

// One grid line with a single fault. The budget subject carries its group digit, while the unit is
// given without its 9, as TypeLine takes them. The message is the line's own part; the test adds
// the closing sentence and then the hint.
struct LineCase {
    const char* budget;
    const char* unit;
    const char* account;
    const char* amount;
    const char* message;
    // Where the set-up the line lacks is done, told after the refusal.
    const char* hint = "";
};

const char* const kStructureHint = "\n\n会计科目的子目结构用“设置”菜单的“设置子目结构 ...”指定。";

TEST_F(SlipFormSave, LineChecksAreCollectedAndShownTogether)
{
    // Account 601 is bound to role 4 and belongs to group 3, so it passes the checks on role and
    // subject and fails only on the unit. Account 777 is created but not bound to a role.
    Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) VALUES('601','无单位',1,'a','0',1,'3','','','','')"));
    Bind(4, QStringLiteral("601"));
    Account(QStringLiteral("777"), QStringLiteral("无角色"));
    // How some rows fail: 420101 is in group 4 while account 501 has K0 3; 3201 has 320101 below
    // it; a budget of 3 is only the group digit, so TypeLine shows an empty cell; unit 1 becomes
    // 91, which has 9101 and 9102 below it; 0.0005 counts as no amount.
    const LineCase cases[] = {
        {"320101", "101", "501", "0.0005", "第1行：未录入金额\n"},
        {"320101", "101", "501", "粘贴的文字", "第1行：未录入金额\n"},
        {"320101", "101", "", "10", "第1行：未录入会计科目\n"},
        {"320101", "101", "777", "10", "第1行：会计科目未定义子目结构\n", kStructureHint},
        {"420101", "101", "501", "10", "第1行：预算科目与会计科目应不匹配\n"},
        {"320101", "101", "601", "10", "第1行：会计科目应没有按单位核算\n", kStructureHint},
        {"3201", "101", "501", "10", "第1行：预算科目不是最低级\n"},
        {"320199", "101", "501", "10", "第1行：预算科目不存在\n"},
        {"3", "101", "501", "10", "第1行：未录入预算科目\n"},
        {"320101", "", "501", "10", "第1行：未录入单位\n"},
        {"320101", "199", "501", "10", "第1行：单位不存在\n"},
        {"320101", "1", "501", "10", "第1行：单位不是最低级\n"},
    };
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.message);
        NewSlip(*doc);
        TypeLine(*doc, 0, QString::fromUtf8(c.budget), QString::fromUtf8(c.unit), QString::fromUtf8(c.account),
                 QString::fromUtf8(c.amount));
        ExpectRefused(*doc, QString::fromUtf8(c.message) + QStringLiteral("没有有效记录行！") + QString::fromUtf8(c.hint));
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), 0);
    // A line with a summary alone is a line without an amount.
    NewSlip(*doc);
    doc->m_rows[0][doc->FindShownColumn(CBkDoc::kSummary)] = QStringLiteral("只有摘要");
    ExpectRefused(*doc, QStringLiteral("第1行：未录入金额\n没有有效记录行！"));
}

TEST_F(SlipFormSave, TwoBadLinesOfThreeAskOnceAndYesStoresTheGoodOne)
{
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    // No comes first and must store nothing, otherwise the single row expected after the loop
    // would not hold. Line numbers in the message count from 1 by grid position, so the faulty
    // rows 0 and 2 are named 1 and 3.
    for (int answer : {fw::IDNO, fw::IDYES}) {
        NewSlip(*doc);
        TypeLine(*doc, 0, QStringLiteral("3201"), QStringLiteral("101"), k501, QStringLiteral("10"));
        TypeLine(*doc, 1, k320101, QStringLiteral("101"), k501, QStringLiteral("20"));
        TypeLine(*doc, 2, k320101, QStringLiteral("101"), k501, QString());
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("第1行：预算科目不是最低级\n第3行：未录入金额\n有以上错误，还存盘吗？"), answer);
        if (answer == fw::IDYES) {
            ui.ExpectMessage(fw::IDYES);  // the quota
        }
        EXPECT_EQ(doc->SaveData(0), answer == fw::IDYES);
    }
    // The good line stood in grid row 1 but is stored with RN 0: the lines kept are numbered
    // afresh, without gaps for those left out.
    EXPECT_EQ(StoredLines(), (QStringList{QStringLiteral("00001|0|20.00|320101|9101|0")}));
}

TEST_F(SlipFormSave, ALayoutWithoutTheAccountColumnCannotSave)
{
    ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001")),
                           {Line(0, k501, k320101, QStringLiteral("9101"), 5)}, QStringLiteral("102"), &db));
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    // The user's layout has no account column.
    doc->m_definition.m_columns.removeIf([](const FormColumn& c) { return c.ColumnId() == CBkDoc::kAccount; });
    doc->m_definition.SaveForm();
    doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->FindShownColumn(CBkDoc::kAccount), -1);
    doc->slipToLoad = QStringLiteral("00001");
    doc->LoadSlip(false);
    doc->m_rows[0][doc->FindShownColumn(CBkDoc::kAmount)] = QStringLiteral("9");
    ExpectRefused(*doc, QStringLiteral("编辑栏不全！"));
    EXPECT_EQ(Stored(), (QStringList{QStringLiteral("00001|0|5.00")}));
}

class SlipFormTreasury : public SlipFormYear {
protected:
    void SetUp() override { OpenSlipYear(QStringLiteral("tvd")); }
};

TEST_F(SlipFormTreasury, AQuotaSlipTakesThePayerOfTheSubjectsGroup)
{
    // Account 101 is bound to role 8 below, and bank account 0008 points to it through KKO, which
    // gives subjects of group 3 a treasury payer. No such account exists for group 4. Both
    // subjects have a quota of 1000, so the amount of 10 is not what gets the first line refused.
    ExecAll({"INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,DLF,K0,K1,K2,K3,K4) VALUES('101','国库存款',1,'','0',1,'','','','','')",
             "INSERT INTO YsBank(KNO,NA,BkHa,BkNo,BkNa,BkAdr,jb,Fs,DNO,KKO) "
             "VALUES('0008','国库预算户','国库','8888','人行','城中','2','0','','101')",
             "INSERT INTO YsZb(DH,LB,KNO0,KNO4,JC,RN,MY) VALUES('00001','20','320101','9101','0',0,1000)",
             "INSERT INTO YsZb(DH,LB,KNO0,KNO4,JC,RN,MY) VALUES('00002','20','420101','9101','0',0,1000)"});
    Bind(8, QStringLiteral("101"));
    auto doc = OpenDoc(8);
    ASSERT_NE(doc, nullptr);
    NewSlip(*doc);
    SetNote(*doc, QStringLiteral("单位"), QStringLiteral("101"));
    TypeLine(*doc, 0, QStringLiteral("420101"), QString(), QStringLiteral("502"), QStringLiteral("10"));
    // The refusal tells where the bank accounts are set.
    ExpectRefused(*doc, QStringLiteral("第1行：没有设置国库基金存款账户\n没有有效记录行！\n\n"
                                       "银行账户用“设置”菜单的“设置银行账户 ...”设置。"));
    // Typed over the same row of the same slip, whose unit field still holds 101. The stored payer
    // is then 0008 although NewSlip started with 0001: the save replaces it according to the
    // subject's group.
    TypeLine(*doc, 0, k320101, QString(), k501, QStringLiteral("10"));
    lxtest::UiScript ui;
    ASSERT_TRUE(doc->SaveData(0)) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(MNO0)+'|'+Rtrim(MNO1)+'|'+Rtrim(KNO4)+'|'+CStr(Fs) From YsMoney")),
              (QStringList{QStringLiteral("0008|0002|9101|8")}));
}

TEST_F(SlipFormSave, UnitChecksOfTheQuotaSlip)
{
    auto doc = OpenDoc(8);
    ASSERT_NE(doc, nullptr);
    NewSlip(*doc);
    TypeLine(*doc, 0, k320101, QString(), k501, QStringLiteral("10"));
    ExpectRefused(*doc, QStringLiteral("未录入单位！\n\n不能存盘！"));
    SetNote(*doc, QStringLiteral("单位"), QStringLiteral("1"));
    ExpectRefused(*doc, QStringLiteral("单位不正确！\n\n不能存盘！"));
}

// A QKD year where unit 101 may spend its balance of 1000 on account 501.
class SlipFormScenario : public SlipFormYear {
protected:
    void SetUp() override
    {
        OpenSlipYear(QStringLiteral("qkd"));
        if (HasFatalFailure()) {
            return;
        }
        Role(0, QStringLiteral("401"));
        Role(4, QStringLiteral("301"));
        Journal(QStringLiteral("301"), QStringLiteral("9101"), -1, 1000, QStringLiteral("00"), QString());
    }
};

TEST_F(SlipFormScenario, EnterCorrectReplaceAndBlankASlip)
{
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    NewSlip(*doc);
    // 5000 exceeds the balance of 1000 for unit 101, so the question names 101 - 501 alone and the
    // three fund lines do not appear in it. Once the amount is lowered to 100 the same grid saves
    // with no question, which is why that save has no script.
    TypeLine(*doc, 0, k320101, QStringLiteral("101"), k501, QStringLiteral("5000"), QStringLiteral("超额"));
    TypeLine(*doc, 1, QStringLiteral("420101"), QStringLiteral("101"), QStringLiteral("502"), QStringLiteral("20"));
    TypeLine(*doc, 2, QStringLiteral("420101"), QStringLiteral("102"), QStringLiteral("502"), QStringLiteral("30"));
    TypeLine(*doc, 3, QStringLiteral("420101"), QStringLiteral("102"), QStringLiteral("502"), QStringLiteral("40"));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("下列（单位 - 科目）金额超标：\n\n101 - 501\n\n继续吗？"), fw::IDNO);
        EXPECT_FALSE(doc->SaveData(0));
    }
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From YsMoney")), 0);
    EXPECT_EQ(doc->GetRowCount(), 4);

    doc->m_rows[0][doc->FindShownColumn(CBkDoc::kAmount)] = QStringLiteral("100");
    ASSERT_TRUE(doc->SaveData(0));
    const QStringList first = StoredLines();
    EXPECT_EQ(first.size(), 4);
    EXPECT_EQ(first.first(), QStringLiteral("00001|0|100.00|320101|9101|0"));

    // Reopened and one line changed: replaced whole.
    doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    doc->slipToLoad = QStringLiteral("00001");
    doc->LoadSlip(false);
    ASSERT_EQ(doc->GetRowCount(), 4);
    doc->m_rows[3][doc->FindShownColumn(CBkDoc::kAmount)] = QStringLiteral("45");
    // The engine refuses the last line's insert: the old slip stays.
    db.Connection()->ExecRaw("CREATE TRIGGER refuse_line BEFORE INSERT ON \"YsMoney\" WHEN NEW.My=45 "
                             "BEGIN SELECT RAISE(ABORT,'refused'); END");
    // The trigger fires only for the amount 45 in row 3, so work done for the other three lines
    // has to be undone as well. The save throws instead of returning false; the grid keeps the
    // edit, and the same save succeeds once the trigger is dropped.
    EXPECT_ANY_THROW(doc->SaveData(0));
    EXPECT_EQ(StoredLines(), first);
    EXPECT_EQ(doc->CellOfKind(3, CBkDoc::kAmount), QStringLiteral("45"));
    db.Connection()->ExecRaw("DROP TRIGGER refuse_line");
    ASSERT_TRUE(doc->SaveData(0));
    EXPECT_EQ(StoredLines().last(), QStringLiteral("00001|3|45.00|420101|9102|0"));
    EXPECT_EQ(StoredLines().size(), 4);

    // Every line blanked: refused, nothing deleted.
    const QStringList second = StoredLines();
    // Clears only the shown cells, up to m_nShown. The codes in the hidden cells stay, so a line
    // must count as blank by what the user sees.
    for (QStringList& row : doc->m_rows) {
        for (int c = 0; c < doc->m_nShown; ++c) {
            row[c].clear();
        }
    }
    ExpectRefused(*doc, QStringLiteral("没有有效记录行！"));
    EXPECT_EQ(StoredLines(), second);
}

} // namespace
} // namespace treasurytest

namespace treasurytest {
namespace {

TEST_F(SlipFormSave, CompactLinesAreExpandedForTheSaveAndBlankLinesStayBlank)
{
    auto doc = OpenDoc(0);
    ASSERT_NE(doc, nullptr);
    doc->compactFormat = 1;
    NewSlip(*doc);
    TypeLine(*doc, 0, k320101, QStringLiteral("101"), k501, QStringLiteral("10"));
    TypeLine(*doc, 1, k320101, QStringLiteral("101"), k501, QStringLiteral("20"));
    doc->AddBlankRow();
    // Blanks cells that repeat the line above, so row 1 loses its account 501. Unless the save
    // fills it in again, that line would be refused for want of an account. Row 2 is truly blank
    // and must not be filled the same way, or it would become a line.
    doc->CompactRepeatedCells();
    ASSERT_EQ(doc->CellOfKind(1, CBkDoc::kAccount), QString());
    lxtest::UiScript ui;
    ui.ExpectMessage(fw::IDYES);  // the quota
    ASSERT_TRUE(doc->SaveData(0));
    EXPECT_EQ(StoredLines(), (QStringList{QStringLiteral("00001|0|10.00|320101|9101|0"),
                                          QStringLiteral("00001|1|20.00|320101|9101|0")}));
    // The grid is shown compact again, the blank line still blank.
    EXPECT_EQ(doc->CellOfKind(1, CBkDoc::kAccount), QString());
    EXPECT_TRUE(doc->IsRowEmpty(2));
}

} // namespace
} // namespace treasurytest
