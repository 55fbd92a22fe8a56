// Sub-accounts turned into the items of a dimension and back, and the
// dimension structure of an account assigned, reordered and cleared.
#include "core/Condition.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "ledger/CZwSubt.h"
#include "ledger/JournalTotals.h"
#include "multidim/DimStructure.h"
#include "platform/jet/JetConnection.h"
#include "tests/common/ParamRows.h"
#include "tests/multidim/MultidimFixture.h"
#include "ui/UserMessageBox.h"

namespace multidimtest {
namespace {

// Seeds small charts of accounts, item tables and journal rows in a year file, runs the
// conversions between sub-accounts and dimension items on them, and compares the tables afterwards
// as flat text lists. Level lengths have to be set first, because they decide how an account
// segment such as 12 is padded into an item code and whether it fits. Convert and Cancel pass the
// outcome on to the screen, so a message script must be alive around them; tests that call the
// PmRow functions directly read the outcome themselves. The later tests take the structure
// functions through checking, saving, reordering and clearing. Refusal tests compare a snapshot
// from before the call with one from after it.
class DimConversion : public MultidimYear {
protected:
    // The conversions as the conversion dialog runs them: what they tell is
    // shown afterwards.
    bool Convert(const QString& account, int position, int group, CDaoDatabase* file)
    {
        // The outcome is collected first and shown only once the conversion has returned. If the
        // conversion throws, ShowUserMessage is never reached, which is why the test with the
        // failing statement needs no message script.
        UserMessage told;
        const bool converted = PmRow::ConvertSubItemsToDimension(LedgerItems().Levels(), account, position, group, file, &told);
        ShowUserMessage(told);
        return converted;
    }
    bool Cancel(const QString& account, int position, CDaoDatabase* file)
    {
        UserMessage told;
        const bool cancelled = PmRow::CancelMultiDimAccounting(LedgerItems().Levels(), account, position, file, &told);
        ShowUserMessage(told);
        return cancelled;
    }
    void SetLength(int group, int level, int length)
    {
        // Six consecutive keys belong to each group, one per level: group 3, level 0 is key 18 and
        // group 3, level 5 is key 23. A level outside 0 to 5 would land in a neighbouring group.
        const int key = group * 6 + level;
        // The old row goes first so that a second call for the same level replaces the length
        // instead of adding a second row under the key.
        ParamRec(&db).Delete(ParamCode::ItemLevelLengths, key);
        lxtest::PutParam(&db, ParamCode::ItemLevelLengths, key, QString(), QString::number(length));
        // The ledger loads its level lengths from the parameter rows, and the conversions get
        // theirs through LedgerItems().Levels(). Without this reload a length written above would
        // not be picked up there.
        app.ledger->LoadLevelLengths(&db);
    }
    void AddAccount(const QString& code, const QString& op = QStringLiteral("0"), const QStringList& groups = {})
    {
        // CLAS is the depth of the code, counted from its dashes: 501 gives 1, 501-12 gives 2.
        // Groups missing from the list become empty K columns, since value() yields an empty
        // string past the end. The parent account is not created, so a test may leave gaps in the
        // tree.
        db.Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                  "Values(?,?,?,?,'0','','0',1,0,?,?,?,?,?)"),
                   dbFailOnError,
                   {code, QStringLiteral("名") + code, int(code.count(QLatin1Char('-')) + 1), op, groups.value(0),
                    groups.value(1), groups.value(2), groups.value(3), groups.value(4)});
    }
    void AddP0(const QString& month, const QString& number, const QString& account, int f, double amount,
               double quantity)
    {
        // The month goes into the date text and into TT alike, so month 00 with an empty voucher
        // number forms a separate set of rows from those of month 01. F carries the sign; amount
        // and quantity are passed as positive numbers.
        db.Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                  "Values(?,?,1,'','摘要',?,?,?,?,'4',?,'102','0','0')"),
                   dbFailOnError,
                   {QStringLiteral("2017") + month + QStringLiteral("10"), number, account, f, amount, quantity, month});
    }
    // Everything the conversions touch, row by row.
    QStringList Snapshot()
    {
        // All four parts end up in one list, so a single comparison covers them. The ORDER BY
        // clauses keep the lists comparable even when rows are deleted and inserted again.
        // Parameter rows are not part of it; tests that care about counterparts check them
        // separately.
        QStringList all;
        all << Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(NA),Rtrim(OP),Rtrim(K0),Rtrim(K1),Rtrim(K2),Rtrim(K3),Rtrim(K4),CStr(CLAS) From Subt Order By KNO"), 9);
        all << Codes();
        all << Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(TT),Rtrim(CER),CStr(F),CStr(MY),CStr(NU) From P0 Order By KNO,TT,CER,F,MY"), 6);
        all << Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),Rtrim(KNO3),Rtrim(KNO4),Rtrim(TT),Rtrim(CER),CStr(F),CStr(MY),CStr(NU) From PM "
                                    "Order By KNO,KNO0,KNO1,TT,CER,F,MY"),
                     11);
        return all;
    }
    // Signed amount and quantity of the account per code of P0.
    QStringList LedgerBalances(const Condition& where)
    {
        // F is 1 or -1, so the sum nets both directions. For 501-12 as seeded below, -20 + 70
        // gives 50 and -2 + 7 gives 5. Accounts without rows in P0 do not appear at all.
        return Texts(QStringLiteral("Select Rtrim(KNO),CStr(Sum(F*MY)),CStr(Sum(F*NU)) From P0 ") + where.Where() +
                         QStringLiteral(" Group By KNO Order By KNO"),
                     3);
    }

    // 501 with the plain sub-accounts 501-1 and 501-12 and quantity bookings.
    void MakePlainSubAccounts()
    {
        // The parent 501 gets no bookings of its own; any P0 row found on it later was written by
        // a conversion or by the test itself. The segments 1 and 12 differ in width on purpose of
        // the padding: at length 2 they become 01 and 12.
        AddAccount(QStringLiteral("501"));
        AddAccount(QStringLiteral("501-1"));
        AddAccount(QStringLiteral("501-12"));
        AddP0(QStringLiteral("00"), QString(), QStringLiteral("501-1"), 1, 100, 10);
        AddP0(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("501-1"), 1, 50, 5);
        AddP0(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("501-12"), -1, 20, 2);
        AddP0(QStringLiteral("02"), QStringLiteral("0002"), QStringLiteral("501-12"), 1, 70, 7);
    }
};

TEST_F(DimConversion, SubAccountsBecomeItemsWithTheirRowsAndQuantities)
{
    // Two digits are the least that hold the segment 12. The length is set before the conversion
    // because the item codes are built from it.
    SetLength(3, 0, 2);
    MakePlainSubAccounts();
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("数据转换完毕！"), fw::IDOK);
        EXPECT_TRUE(Convert(QStringLiteral("501"), 1, 3, &db));
    }
    // An item code is the group digit followed by the padded segment: 3 + 01 for 501-1 and 3 + 12
    // for 501-12.
    EXPECT_EQ(Codes(), (QStringList{"301", "312"}));
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(NA) From PRG Order By KNO")), (QStringList{"名501-1", "名501-12"}));
    // Only 501 is left, now marked a. Position 1 counts from zero, so the group lands in K1 while
    // K0 stays empty.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(OP),Rtrim(K0),Rtrim(K1),Rtrim(K2) From Subt Order By KNO"), 5),
              (QStringList{"501|a||3|"}));
    // Every booking of the sub-accounts appears once on 501, with the item in KNO1 to match K1.
    // Direction, amount and quantity are carried over unchanged.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),CStr(F),CStr(MY),CStr(NU),Rtrim(JC) From PM Order By KNO1,TT"), 7),
              (QStringList{"501||301|1|100|10|0", "501||301|1|50|5|0", "501||312|-1|20|2|0", "501||312|1|70|7|0"}));
    // The account's ledger holds the totals of its journal per month, voucher and direction.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(TT),CStr(F),CStr(MY),CStr(NU) From P0 Order By TT,F"), 5),
              (QStringList{"501|00|1|100|10", "501|01|-1|20|2", "501|01|1|50|5", "501|02|1|70|7"}));
}

TEST_F(DimConversion, RefusalsLeaveEverythingAsItWas)
{
    struct Case {
        const char* name;
        int length;
        QString arrange;
        int position;
        int group;
        QString message;
    };
    // Each arrangement spoils just one sub-account, and that is enough to refuse the whole
    // account. Length 1 cannot hold the segment 12. Group 3 already sits at K0 when position 1
    // asks for it. K1 holds group 4 when position 1 is wanted; the message counts from one and
    // says 2. OP x is neither the plain 0 nor the structured a.
    const QList<Case> cases = {
        {"level too short", 1, QString(), 0, 3,
         QStringLiteral("根据会计科目501-12的要求，第3个子的第1级的级长过小，请增加级长后再转换！")},
        {"group used already", 2, QStringLiteral("Update Subt Set OP='a',K0='3' Where KNO='501-12'"), 1, 3,
         QStringLiteral("重复选用一组科目！")},
        {"position taken", 2, QStringLiteral("Update Subt Set OP='a',K1='4' Where KNO='501-12'"), 1, 3,
         QStringLiteral("会计科目501-12不能再按第2子目核算！")},
        {"sub-account in other use", 2, QStringLiteral("Update Subt Set OP='x' Where KNO='501-1'"), 0, 3,
         QStringLiteral("该会计科目有的子目已作它用！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The accounts and bookings are rebuilt for each case, so the change made by one
        // arrangement cannot cause the refusal expected in the next.
        Exec(QStringLiteral("Delete From Subt"));
        Exec(QStringLiteral("Delete From P0"));
        MakePlainSubAccounts();
        SetLength(3, 0, c.length);
        if (!c.arrange.isEmpty()) {
            Exec(c.arrange);
        }
        // Taken after the arrangement, so that a difference can only come from the conversion.
        const QStringList before = Snapshot();
        lxtest::UiScript ui;
        ui.ExpectMessage(c.message, fw::IDOK);
        EXPECT_FALSE(Convert(QStringLiteral("501"), c.position, c.group, &db));
        EXPECT_EQ(Snapshot(), before);
    }
    // The rows of the last case are still there, so 501-1 carries OP x. The answer is nevertheless
    // that it has no sub-accounts.
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("该会计科目无子目！"), fw::IDOK);
    EXPECT_FALSE(Convert(QStringLiteral("501-1"), 0, 3, &db));
}

TEST_F(DimConversion, TheOutcomeGoesToTheCallerNotToTheScreen)
{
    SetLength(3, 0, 2);
    MakePlainSubAccounts();
    lxtest::UiScript ui;
    // One object serves several calls in a row; each call has to replace the text and style left
    // by the one before it.
    UserMessage told;
    EXPECT_FALSE(PmRow::ConvertSubItemsToDimension(LedgerItems().Levels(), QStringLiteral("501-1"), 0, 3, &db, &told));
    EXPECT_EQ(told.text, QStringLiteral("该会计科目无子目！"));
    EXPECT_EQ(told.style, unsigned(fw::MB_ICONERROR));
    EXPECT_TRUE(PmRow::ConvertSubItemsToDimension(LedgerItems().Levels(), QStringLiteral("501"), 0, 3, &db, &told));
    EXPECT_EQ(told.text, QStringLiteral("数据转换完毕！"));
    EXPECT_EQ(told.style, unsigned(fw::MB_ICONINFORMATION));
    // 501 was just converted at position 0, so position 1 is free and there is nothing to cancel
    // there. The structure stays for the cancellation that follows.
    EXPECT_FALSE(PmRow::CancelMultiDimAccounting(LedgerItems().Levels(), QStringLiteral("501"), 1, &db, &told));
    EXPECT_EQ(told.text, QStringLiteral("该科目并没有按第2子目核算！"));
    // Without a place for the outcome nothing is shown either.
    EXPECT_TRUE(PmRow::CancelMultiDimAccounting(LedgerItems().Levels(), QStringLiteral("501"), 0, &db));
    // The script was given no expected message and must have recorded none, through refusals and
    // successes alike.
    EXPECT_TRUE(ui.Messages().isEmpty());
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(OP) From Subt Order By KNO"), 2),
              (QStringList{"501|0", "501-1|0", "501-12|0"}));
}

TEST_F(DimConversion, AnItemCodeWiderThanTheItemColumnsIsRefused)
{
    // Six levels of three digits let a code grow to 18 digits plus the group digit.
    for (int level = 0; level < 6; ++level) {
        SetLength(3, level, 3);
    }
    MakePlainSubAccounts();
    AddAccount(QStringLiteral("501-12-1-1-1-1"));
    // Below 501 this code has six segments, 12 and five times 1, which pad to 012 001 001 001 001
    // 001. That is the 18-digit code in the message, shown without its group digit. The account
    // above it has five segments and is not the one named.
    AddAccount(QStringLiteral("501-12-1-1-1-1-1"));
    const QStringList before = Snapshot();
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("转换后的子目012001001001001001代码过长！"), fw::IDOK);
    EXPECT_FALSE(Convert(QStringLiteral("501"), 0, 3, &db));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DimConversion, ConversionFailingAtItsLastStatementLeavesTheYearFile)
{
    SetLength(3, 0, 2);
    MakePlainSubAccounts();
    // The last write, the account's ledger totals, is refused by the engine.
    db.Connection()->ExecRaw("CREATE TRIGGER refuse_total BEFORE INSERT ON \"P0\" WHEN NEW.KNO='501' "
                             "BEGIN SELECT RAISE(ABORT,'refused'); END");
    const QStringList before = Snapshot();
    // A write refused by the engine comes out as an exception, not as false with a message. By
    // then the earlier steps have already run, so the equal snapshot shows that they were rolled
    // back as one unit.
    EXPECT_ANY_THROW(Convert(QStringLiteral("501"), 0, 3, &db));
    EXPECT_EQ(Snapshot(), before);
    // The journal's totals and the triggers keeping them are back as well.
    EXPECT_TRUE(JournalTotalsKept(&db));
    EXPECT_FALSE(JournalTotalsDiffer(&db));
}

TEST_F(DimConversion, StructuredSubAccountsKeepTheirStructureAndGainTheGroup)
{
    SetLength(3, 0, 2);
    AddAccount(QStringLiteral("501"));
    // Both sub-accounts have the same structure, group 1 at position 0. Position 2 is free in
    // each, so group 3 can be added there and position 1 remains empty.
    AddAccount(QStringLiteral("501-1"), QStringLiteral("a"), {"1"});
    AddAccount(QStringLiteral("501-2"), QStringLiteral("a"), {"1"});
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddPmRow(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("501-1"), {"101"}, 1, 30);
    AddPmRow(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("501-2"), {"101"}, -1, 30);
    AddP0(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("501-1"), 1, 30, 0);
    AddP0(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("501-2"), -1, 30, 0);
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("数据转换完毕！"), fw::IDOK);
    EXPECT_TRUE(Convert(QStringLiteral("501"), 2, 3, &db));
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(OP),Rtrim(K0),Rtrim(K1),Rtrim(K2) From Subt"), 5), (QStringList{"501|a|1||3"}));
    // Not copied from P0 again: the two journal rows only, now on the account.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO2),CStr(F) From PM Order By KNO2"), 4),
              (QStringList{"501|101|301|1", "501|101|302|-1"}));
    // The two bookings share month and voucher but differ in direction, so their totals stay two
    // rows and are not netted to zero.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where KNO='501'")), 2);
}

TEST_F(DimConversion, CancellingMakesSubAccountsOfTheItems)
{
    // With two digits on each of the first two levels, 00102 splits into group 0, 01 and 02.
    // Leading zeros are dropped on the way back, which gives 501-1-2.
    SetLength(0, 0, 2);
    SetLength(0, 1, 2);
    AddDimAccount(QStringLiteral("501"), QStringLiteral("费用"), {"0"});
    AddItem(QStringLiteral("001"), QStringLiteral("一部"));
    AddItem(QStringLiteral("00102"), QStringLiteral("一组"));
    AddPmRow(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("501"), {"00102"}, 1, 40);
    // AddPmRow is given no quantity, so it is set here to show that NU reaches the ledger as well.
    Exec(QStringLiteral("Update PM Set NU=4"));
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("数据转换完毕！"), fw::IDOK);
    EXPECT_TRUE(Cancel(QStringLiteral("501"), 0, &db));
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(NA),Rtrim(OP),Rtrim(K0),CStr(CLAS) From Subt Order By KNO"), 5),
              (QStringList{"501|费用|0||1", "501-1|一部|0||2", "501-1-2|一组|0||3"}));
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),CStr(F),CStr(MY),CStr(NU) From P0"), 4),
              (QStringList{"501-1-2|1|40|4"}));
    // The only dimension is gone, so the booking now lives in P0 alone and its journal row must
    // not remain.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM")), 0);
}

TEST_F(DimConversion, CancellingOneOfTwoDimensionsMovesTheRows)
{
    SetLength(0, 0, 2);
    SetLength(0, 1, 0);
    AddDimAccount(QStringLiteral("501"), QStringLiteral("费用"), {"0", "1"});
    AddItem(QStringLiteral("001"), QStringLiteral("一部"));
    AddItem(QStringLiteral("101"), QStringLiteral("甲"));
    AddPmRow(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("501"), {"001", "101"}, 1, 40);
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("数据转换完毕！"), fw::IDOK);
    EXPECT_TRUE(Cancel(QStringLiteral("501"), 0, &db));
    // Group 1 moves down to the new sub-account 501-1 and keeps position 1; it does not slide into
    // the freed K0. The parent becomes a plain account.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(OP),Rtrim(K0),Rtrim(K1) From Subt Order By KNO"), 4),
              (QStringList{"501|0||", "501-1|a||1"}));
    // The row follows to 501-1, loses its item at position 0 and keeps 101 at position 1. It stays
    // in PM because one dimension is left.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1) From PM"), 3), (QStringList{"501-1||101"}));
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),CStr(MY) From P0"), 2), (QStringList{"501-1|40"}));
}

TEST_F(DimConversion, CancellationRefusalsWriteNothing)
{
    SetLength(0, 0, 5);
    SetLength(0, 1, 5);
    AddAccount(QStringLiteral("502"));
    // This code is already 18 characters long. Item 00001 adds -1 and its child adds -12345, which
    // makes the 26 characters named in the last refusal.
    AddDimAccount(QStringLiteral("501-12345678901234"), QStringLiteral("费用"), {"0"});
    AddItem(QStringLiteral("000001"), QStringLiteral("一部"));
    AddItem(QStringLiteral("00000112345"), QStringLiteral("一组"));
    // One snapshot serves all cases, because none of them may write anything.
    const QStringList before = Snapshot();
    struct Case {
        QString account;
        int position;
        QString message;
    };
    const QList<Case> cases = {
        {QStringLiteral("502"), 0, QStringLiteral("该科目并没有多维子目核算！")},
        {QStringLiteral("501-12345678901234"), 1, QStringLiteral("该科目并没有按第2子目核算！")},
        {QStringLiteral("501-12345678901234"), 0,
         QStringLiteral("取消多维子目核算后产生的会计科目501-12345678901234-1-12345代码过长！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        lxtest::UiScript ui;
        ui.ExpectMessage(c.message, fw::IDOK);
        EXPECT_FALSE(Cancel(c.account, c.position, &db));
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(DimConversion, RoundTripKeepsBalancesAndQuantitiesPerSubAccount)
{
    SetLength(3, 0, 2);
    MakePlainSubAccounts();
    // The balances per sub-account have to be read now: once converted, P0 holds totals on 501
    // only, and the split survives just in the items of PM.
    const QStringList before = LedgerBalances(Condition::CodesBelow(QStringLiteral("KNO"), QStringLiteral("501")));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        ASSERT_TRUE(Convert(QStringLiteral("501"), 0, 3, &db));
    }
    // The balance by item shows what the sub-accounts held.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO0),CStr(Sum(F*MY)),CStr(Sum(F*NU)) From PM Where KNO='501' Group By KNO0 "
                                   "Order By KNO0"),
                    3),
              (QStringList{"301|150|15", "312|50|5"}));
    // More bookings on the items: a voucher with its ledger rows.
    AddPmRow(QStringLiteral("03"), QStringLiteral("0003"), QStringLiteral("501"), {"312"}, 1, 25);
    Exec(QStringLiteral("Update PM Set NU=3 Where CER='0003'"));
    // The ledger row goes on 501 itself, since the sub-accounts do not exist at this point. Amount
    // and quantity match the journal row above.
    AddP0(QStringLiteral("03"), QStringLiteral("0003"), QStringLiteral("501"), 1, 25, 3);
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(fw::IDOK);
        ASSERT_TRUE(Cancel(QStringLiteral("501"), 0, &db));
    }
    EXPECT_EQ(before, (QStringList{"501-1|150|15", "501-12|50|5"}));
    // Only 501-12 changes, by the later voucher on item 312: 50 + 25 gives 75 and 5 + 3 gives 8.
    EXPECT_EQ(LedgerBalances(Condition::CodesBelow(QStringLiteral("KNO"), QStringLiteral("501"))),
              (QStringList{"501-1|150|15", "501-12|75|8"}));
    // Both rewrites left the journal's totals in step with it, still kept.
    EXPECT_TRUE(JournalTotalsKept(&db));
    EXPECT_FALSE(JournalTotalsDiffer(&db));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0 Where KNO='501'")), 0);
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(OP) From Subt Order By KNO"), 2),
              (QStringList{"501|0", "501-1|0", "501-12|0"}));
}

// ---- Structures ----

TEST_F(DimConversion, PositionNumbersAreCheckedRowByRow)
{
    struct Case {
        QList<int> positions;
        int row;
        QString message;
    };
    // Positions count from one, while the reported row counts from zero and is -1 when all is
    // well. Position 5 may stand only in the last row, so 5 in row 3 is refused there. Of two
    // equal numbers the first is reported: 1, 1 gives row 0, and 4, 4 gives row 3.
    const QList<Case> cases = {
        {{1, 2, 3, 4, 5}, -1, QString()},
        {{2, 1, 3, 4, 5}, -1, QString()},
        {{1, 2, 3, 5, 4}, 3, QStringLiteral("子目位置序数5被固定用作单位，请返回修改！")},
        {{1, 1, 3, 4, 5}, 0, QStringLiteral("子目位置序数重复，请返回修改！")},
        {{1, 2, 7, 4, 5}, 2, QStringLiteral("子目位置序数超界，请返回修改！")},
        {{1, 2, 3, 4, 4}, 3, QStringLiteral("子目位置序数重复，请返回修改！")},
    };
    for (const Case& c : cases) {
        QString message;
        EXPECT_EQ(CheckDimPositions(c.positions, message), c.row);
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(DimConversion, StructureTextJoinsTheLabels)
{
    std::array<QString, 10> labels;
    // Labels are indexed by group digit. Two are overwritten with fixed names, while the one for
    // group 9 stays as DimGroupNames filled it and is used further down.
    DimGroupNames(labels, &db);
    labels[1] = QStringLiteral("1部门");
    labels[3] = QStringLiteral("3项目");
    CZwSubt account(CZwSubt::kAccounts);
    account.BindFields();
    account.DimGroup(0) = QStringLiteral("1");
    account.DimGroup(2) = QStringLiteral("3");
    // The escaped literal stands for two backslashes between the labels, with position 1 empty
    // between them. Nothing trails after the last label, although positions 3 and 4 are empty too.
    EXPECT_EQ(DimStructureText(account, labels), QStringLiteral("1部门\\\\3项目"));
    account.DimGroup(4) = QStringLiteral("9");
    EXPECT_EQ(DimStructureText(account, labels), QStringLiteral("1部门\\\\3项目\\\\9单位"));
    EXPECT_EQ(DimStructureText(CZwSubt(CZwSubt::kAccounts), labels), QString());
}

TEST_F(DimConversion, AssigningChecksTheAccountAndKeepsOneCounterpart)
{
    AddAccount(QStringLiteral("601"));
    AddAccount(QStringLiteral("602"));
    AddAccount(QStringLiteral("602-1"));
    AddAccount(QStringLiteral("603"), QStringLiteral("x"));
    AddAccount(QStringLiteral("604"));
    AddP0(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("604"), 1, 5, 0);
    struct Case {
        QString code;
        QString message;
    };
    // Each account fails for its own reason: 699 was never added, 602 has 602-1 below it, 603 is
    // marked x, and 604 has a booking in P0.
    const QList<Case> refusals = {
        {QStringLiteral("699"), QStringLiteral("对应会计科目不存在！")},
        {QStringLiteral("602"), QStringLiteral("对应会计科目不是最低级明细科目！")},
        {QStringLiteral("603"), QStringLiteral("对应会计科目已被作它用或已按项目或单位核算！")},
        {QStringLiteral("604"), QStringLiteral("对应会计科目已有余额或发生额！")},
    };
    const QStringList before = Snapshot();
    for (const Case& c : refusals) {
        CZwSubt account(CZwSubt::kAccounts);
        account.BindFields();
        account.Code() = c.code;
        account.DimGroup(0) = QStringLiteral("1");
        lxtest::UiScript ui;
        ui.ExpectMessage(c.message, fw::IDOK);
        UserMessage refusal;
        // No old structure and no positions are passed, as this is a first assignment with no
        // journal rows to rearrange.
        EXPECT_FALSE(SaveDimAccountStructure(account, nullptr, {}, QStringLiteral("1601"), &db, &refusal));
        ShowUserMessage(refusal);   // as the structure dialog does
        EXPECT_EQ(Snapshot(), before);
        // Snapshot does not cover parameter rows, so this shows that a refused save leaves no
        // counterpart behind.
        EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(ParamCode::DimCounterparts)), 0);
    }
    CZwSubt account(CZwSubt::kAccounts);
    account.BindFields();
    account.Code() = QStringLiteral("601");
    account.DimGroup(0) = QStringLiteral("1");
    account.ColumnDirection() = -1;
    // An earlier counterpart row of the account is replaced, not doubled.
    lxtest::PutParam(&db, ParamCode::DimCounterparts, 0, QStringLiteral("601"), QStringLiteral("1999"));
    ASSERT_TRUE(SaveDimAccountStructure(account, nullptr, {}, QStringLiteral("1601"), &db));
    // Saving also marks the account a and stores the column direction, which AddAccount had set to
    // 1.
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(OP),Rtrim(K0),CStr(DLF) From Subt Where KNO='601'"), 3),
              (QStringList{"a|1|-1"}));
    EXPECT_EQ(ParamRec(&db).ValuesByName(ParamCode::DimCounterparts, 0, QStringLiteral("601")),
              (QStringList{"1601"}));
    EXPECT_EQ(DimCounterpart(QStringLiteral("601"), &db), QStringLiteral("1601"));
}

TEST_F(DimConversion, ReorderingSwapsStructureAndEveryJournalRow)
{
    AddDimAccount(QStringLiteral("501"), QStringLiteral("费用"), {"1", "2"});
    AddDimAccount(QStringLiteral("502"), QStringLiteral("其他"), {"1", "2"});
    AddPmRow(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("501"), {"101", "201"}, 1, 10);
    AddPmRow(QStringLiteral("02"), QStringLiteral("0002"), QStringLiteral("501"), {"102", "202"}, 1, 20);
    AddPmRow(QStringLiteral("02"), QStringLiteral("0002"), QStringLiteral("502"), {"101", "201"}, -1, 30);
    lxtest::PutParam(&db, ParamCode::DimCounterparts, 0, QStringLiteral("501"), QStringLiteral("1501"));
    CZwSubt account(CZwSubt::kAccounts);
    ASSERT_TRUE(account.LoadDimAccount(QStringLiteral("501"), &db));
    // The copy has to be made before ReorderDimGroups changes the account in place; otherwise old
    // and new structure would be the same.
    const CZwSubt old(account);
    const QList<int> positions{2, 1, 3, 4, 5};
    ReorderDimGroups(account, positions);
    // Groups and item codes have to move together: K0, K1 go from 1, 2 to 2, 1, and a row with
    // 101, 201 becomes 201, 101. Account 502 has the same groups and items and shows that only
    // rows of 501 are touched.
    ASSERT_TRUE(SaveDimAccountStructure(account, &old, positions, QString(), &db));
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(K0),Rtrim(K1) From Subt Order By KNO"), 3),
              (QStringList{"501|2|1", "502|1|2"}));
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1) From PM Order By KNO,TT"), 3),
              (QStringList{"501|201|101", "501|202|102", "502|101|201"}));
    // An emptied counterpart text removes the row.
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(ParamCode::DimCounterparts)), 0);
}

TEST_F(DimConversion, ClearingNeedsAnEmptyJournal)
{
    AddDimAccount(QStringLiteral("501"), QStringLiteral("费用"), {"1"});
    AddDimAccount(QStringLiteral("502"), QStringLiteral("其他"), {"1"});
    AddPmRow(QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("501"), {"101"}, 1, 10);
    lxtest::PutParam(&db, ParamCode::DimCounterparts, 0, QStringLiteral("501"), QStringLiteral("1501"));
    lxtest::PutParam(&db, ParamCode::DimCounterparts, 0, QStringLiteral("502"), QStringLiteral("1502"));
    CZwSubt account(CZwSubt::kAccounts);
    ASSERT_TRUE(account.LoadDimAccount(QStringLiteral("501"), &db));
    {
        lxtest::UiScript ui;
        ui.ExpectMessage(QStringLiteral("此科目已有余额或发生额！"), fw::IDOK);
        UserMessage refusal;
        EXPECT_FALSE(ClearDimAccountStructure(account, &db, &refusal));
        ShowUserMessage(refusal);   // as the structure list does
    }
    // The same object is loaded again, so nothing of 501 may linger in it when the structure of
    // 502 is cleared.
    ASSERT_TRUE(account.LoadDimAccount(QStringLiteral("502"), &db));
    EXPECT_TRUE(ClearDimAccountStructure(account, &db));
    EXPECT_EQ(Texts(QStringLiteral("Select Rtrim(KNO),Rtrim(OP),Rtrim(K0) From Subt Order By KNO"), 3),
              (QStringList{"501|a|1", "502|0|"}));
    // Clearing takes the counterpart row of 502 along, while that of 501 outlives its refused
    // attempt. CsNa holds the account code of the row.
    EXPECT_EQ(lxtest::ParamTexts(&db, lxtest::ParamsOf(ParamCode::DimCounterparts), [](const ParamRec& r) { return r.CsNa; }),
              (QStringList{"501"}));
}

} // namespace
} // namespace multidimtest
