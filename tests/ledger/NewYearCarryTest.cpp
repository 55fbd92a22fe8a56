// Carrying a year into the next: opening rows from the closing balances,
// accounts the new chart cannot take, rates, the copy of table groups, and
// all of it run by the shell's year-end steps.
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "ledger/LedgerSchema.h"
#include "ledger/NewYearCarry.h"
#include "platform/jet/CDaoException.h"
#include "shell/YearEndTransfer.h"
#include "tests/common/UiScript.h"
#include "tests/ledger/LedgerFixture.h"
#include "ui/UserMessageBox.h"

#include <gmock/gmock.h>

namespace {

using namespace ledgertest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Answers every message box with the given button and keeps the texts.
class Answer : public fw::UiResponder {
public:
    // The responder that was active before is kept here so the destructor can put it back. Two of
    // these must therefore nest like a stack: the one made last has to be destroyed first, or a
    // dead object stays installed.
    explicit Answer(int button) : m_button(button), m_previous(fw::InstallResponder(this)) {}
    ~Answer() override { fw::InstallResponder(m_previous); }
    int MessageBox(const fw::MessageBoxRequest& request) override
    {
        // The text is stored before the answer goes back, so a test can check both how many boxes
        // appeared and what they said, in order.
        texts << request.text;
        return m_button;
    }
    // Dialogs, file choosers and popup menus are answered as cancelled, so an unexpected one ends
    // at once instead of blocking the test run.
    int RunModal(QDialog&) override { return fw::IDCANCEL; }
    bool FileDialog(fw::FileDialogRequest&) override { return false; }
    int TrackPopupMenu(const fw::PopupMenuRequest&) override { return 0; }

    QStringList texts;

private:
    int m_button;
    fw::UiResponder* m_previous;
};

// Fixture with two year files: the base's db is the source year 2017, and target is a freshly made
// 2018 file. Both start without the accounts a test needs, so a test adds them to one or both
// charts to decide what can be carried.
class NewYearCarry : public LedgerYear {
protected:
    void SetUp() override
    {
        // The base comes first because db, used below, belongs to it. The ASSERT ends SetUp if the
        // target cannot be opened, so no test works on a closed database.
        LedgerYear::SetUp();
        targetPath = MakeYear(QStringLiteral("2018"));
        ASSERT_TRUE(OpenDatabase(&target, targetPath));
        // Every month of the source closed, unless a test opens them.
        db.Execute(QStringLiteral("Update SysTab Set MM=12"));
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the target, opened last, is closed before
        // the base fixture ends.
        target.Close();
        LedgerYear::TearDown();
    }

    // Adds a chart account whose level CLAS is derived from the code: one more than its hyphens,
    // so "101" is level 1 and "102-01" is level 2. Passing "1" as fz gives the account auxiliary
    // accounting, on which the carry of quantities depends.
    static void AddAccount(CDaoDatabase* to, const QString& code, const QString& fz = QStringLiteral("0"))
    {
        to->Execute(QStringLiteral("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                   "VALUES(?,'科目',?,'0',?,'','0',1,0,'','','','','')"),
                    dbFailOnError, {code, int(code.count(QLatin1Char('-')) + 1), fz});
    }
    // Adds one journal row. The amount is given unsigned and f holds the side, 1 for debit and -1
    // for credit, so a balance is the sum of F times MY. The defaults make a reviewed voucher row;
    // an empty cer makes it an opening row, and mk "0" leaves it unreviewed. TT is fixed at '03',
    // which tells these rows from carried ones, written with '01'.
    static void AddRow(CDaoDatabase* to, const QString& account, int f, double my, double nu = 0,
                       const QString& cer = QStringLiteral("0001"), const QString& mk = QStringLiteral("4"))
    {
        to->Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,OPNO,F,MY,NU,MK,TT,LY,bz) "
                                   "VALUES('20170310',?,1,'','行',?,'103',?,?,?,?,'03','0','0')"),
                    dbFailOnError, {cer, account, f, my, nu, mk});
    }
    // The target's opening rows as "KNO|TT|T|CER|MRY|F|MY|NU|MK".
    QStringList Openings()
    {
        // The set reads nine text columns. Jet names an unnamed expression by its position,
        // starting at Expr1000, so the loop must give the names in the order of the select list
        // below.
        LX_Dbset set(0, 0, 9, &target);
        for (int i = 0; i < 9; ++i) {
            set.m_textNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
        }
        // A NULL voucher number is shown as '<null>' and an empty one as nothing, so the expected
        // texts also prove that a carried row stores an empty string. Both kinds count as opening
        // rows here. The order by code makes the result comparable as a list.
        set.Open(dbOpenDynaset,
                 QStringLiteral("Select RTrim(KNO),RTrim(TT),RTrim(T),iif(IsNull(CER),'<null>',RTrim(CER)),RTrim(MRY),"
                                "CStr(F),CStr(MY),CStr(NU),RTrim(MK) From P0 Where CER='' Or CER Is Null Order By KNO"));
        QStringList rows;
        while (!set.IsEOF()) {
            rows << set.m_texts.join(QLatin1Char('|'));
            set.MoveNext();
        }
        return rows;
    }
    void SetPeriodStart(CDaoDatabase* to, const QString& value)
    {
        // Entry 1 of the business periods is the start of the first period, the date the carry
        // prefers for its opening rows. The database is a parameter because source and target are
        // both consulted.
        ParamRec(to).SetValue(ParamCode::BusinessPeriods, 1, value);
    }

    QString targetPath;
    CDaoDatabase target;
};

TEST_F(NewYearCarry, CreditBalanceBecomesAnOpeningRowOfTheNewYear)
{
    // Both charts get the same accounts, so nothing can be refused and the returned list must be
    // empty.
    for (CDaoDatabase* d : {&db, &target}) {
        AddAccount(d, QStringLiteral("201"));
        AddAccount(d, QStringLiteral("101"));
    }
    // Account 201 nets to -800 + 300 = -500. The opening row keeps F at 1 and puts the sign into
    // the amount, so a credit balance appears as 1|-500 and not as -1|500.
    AddRow(&db, QStringLiteral("201"), -1, 800);
    AddRow(&db, QStringLiteral("201"), 1, 300);
    // Three decimals check the rounding: 123.456 is carried as 123.46.
    AddRow(&db, QStringLiteral("101"), 1, 123.456);
    // Unreviewed rows do not count.
    AddRow(&db, QStringLiteral("101"), 1, 1000, 0, QStringLiteral("0002"), QStringLiteral("0"));
    // The blanks, tab and line end around the date must be stripped, since the row is expected
    // with a plain 20180101.
    SetPeriodStart(&target, QStringLiteral(" 20180101\t\r\n"));
    // The year passed is 2017 on purpose: had the carry built the date from it, the rows would
    // read 20170101. The expected 20180101 shows that the target's own period start wins.
    EXPECT_THAT(CarryBalancesToNewYear(true, &db, &target, nullptr, 2017), IsEmpty());
    EXPECT_THAT(Openings(), ElementsAre("101|01|20180101||上年结转|1|123.46|0|4", "201|01|20180101||上年结转|1|-500|0|4"));
}

TEST_F(NewYearCarry, OpeningDateFallsBackToTheSourceThenToTheYear)
{
    AddAccount(&db, QStringLiteral("101"));
    AddAccount(&target, QStringLiteral("101"));
    AddRow(&db, QStringLiteral("101"), 1, 5);
    // With the target's start emptied, the source's 20170301 is the next choice, although the year
    // argument is 2019.
    SetPeriodStart(&target, QString());
    SetPeriodStart(&db, QStringLiteral("20170301"));
    CarryBalancesToNewYear(true, &db, &target, nullptr, 2019);
    EXPECT_THAT(Openings(), ElementsAre("101|01|20170301||上年结转|1|5|0|4"));
    // With both starts empty, the date is built from the year argument as its first of January,
    // 20190101. This second carry also replaces the row of the first, so a single row remains.
    SetPeriodStart(&db, QString());
    CarryBalancesToNewYear(true, &db, &target, nullptr, 2019);
    EXPECT_THAT(Openings(), ElementsAre("101|01|20190101||上年结转|1|5|0|4"));
}

TEST_F(NewYearCarry, SecondCarryLeavesOneOpeningRowPerAccountAndKeepsOthers)
{
    AddAccount(&db, QStringLiteral("101"));
    // The target knows three accounts: 101 gets a balance from the source, 102 has just an opening
    // row of its own, and 103 has neither and must not gain a row.
    for (const char* code : {"101", "102", "103"}) {
        AddAccount(&target, QString::fromLatin1(code));
    }
    AddRow(&db, QStringLiteral("101"), 1, 40);
    // An opening row of an account the source does not hold stays; an old
    // one with a NULL number counts as an opening row and goes.
    AddRow(&target, QStringLiteral("102"), 1, 9, 0, QString());
    target.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) "
                                  "VALUES('20180101',NULL,0,'旧','101',1,1,0,'4','01')"));
    // The carry is run twice because an operator may repeat it. The second run must remove what
    // the first wrote before inserting, or account 101 would hold 80 in two rows.
    CarryBalancesToNewYear(true, &db, &target, nullptr, 2018);
    CarryBalancesToNewYear(true, &db, &target, nullptr, 2018);
    const QStringList rows = Openings();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_THAT(rows[0].toStdString(), HasSubstr("101|01|"));
    EXPECT_THAT(rows[0].toStdString(), HasSubstr("|40|"));
    // The '03' comes from AddRow, while a carried row has '01'. Finding it shows that the row of
    // 102 is the old one, neither rewritten nor deleted.
    EXPECT_THAT(rows[1].toStdString(), HasSubstr("102|03|"));
}

TEST_F(NewYearCarry, QuantityOnlyBalanceNeedsAuxiliaryAccountingInTheTarget)
{
    // The accounts differ in auxiliary accounting alone: 101 has it and 102 does not, while their
    // journal rows below are the same.
    for (CDaoDatabase* d : {&db, &target}) {
        AddAccount(d, QStringLiteral("101"), QStringLiteral("1"));
        AddAccount(d, QStringLiteral("102"));
    }
    // Quantities that net out no amount.
    AddRow(&db, QStringLiteral("101"), 1, 10, 4);
    // The amounts cancel, 10 - 10 = 0, but the quantities leave 4 - 1 = 3. A carry that looked at
    // the amount alone would drop this balance.
    AddRow(&db, QStringLiteral("101"), -1, 10, 1);
    AddRow(&db, QStringLiteral("102"), 1, 10, 4);
    AddRow(&db, QStringLiteral("102"), -1, 10, 1);
    // Account 102 gets no row, yet it is not reported either: with no amount and no use for
    // quantities in the target, nothing of it counts as left behind.
    EXPECT_THAT(CarryBalancesToNewYear(true, &db, &target, nullptr, 2018), IsEmpty());
    const QStringList rows = Openings();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_THAT(rows[0].toStdString(), HasSubstr("101|01|"));
    // Amount 0, quantity 3 and review mark 4, in the column order of Openings.
    EXPECT_THAT(rows[0].toStdString(), HasSubstr("|0|3|4"));
}

TEST_F(NewYearCarry, AccountsTheNewChartCannotTakeAreListed)
{
    for (const char* code : {"101", "102", "103"}) {
        AddAccount(&db, QString::fromLatin1(code));
    }
    // The target takes 101, has split 102 into a sub-account and lacks 103, which gives one
    // accepted account and one example of each reason for refusal. A balance may not be opened on
    // an account that has others below it.
    AddAccount(&target, QStringLiteral("101"));
    AddAccount(&target, QStringLiteral("102"));
    AddAccount(&target, QStringLiteral("102-01"));
    AddRow(&db, QStringLiteral("101"), 1, 10);
    AddRow(&db, QStringLiteral("102"), 1, 20);
    AddRow(&db, QStringLiteral("103"), -1, 30);
    const QList<UncarriedBalance> missed = CarryBalancesToNewYear(true, &db, &target, nullptr, 2018);
    // The refused accounts come back in code order with a signed balance, so the credit of 30 on
    // 103 is reported as -30.
    ASSERT_EQ(missed.size(), 2);
    EXPECT_EQ(missed[0].code, QStringLiteral("102"));
    EXPECT_EQ(missed[0].reason, UncarriedBalance::HasSubAccounts);
    EXPECT_EQ(missed[1].code, QStringLiteral("103"));
    EXPECT_EQ(missed[1].reason, UncarriedBalance::MissingInTarget);
    EXPECT_DOUBLE_EQ(missed[1].balance, -30);
    // The text for the operator names the code and shows the amount with two decimals.
    const QString text = UncarriedBalancesText(missed);
    EXPECT_THAT(text.toStdString(), HasSubstr("102"));
    EXPECT_THAT(text.toStdString(), HasSubstr("-30.00"));
    // A refused account does not stop the others: 101 has been carried by the same call. Whether
    // to go on in spite of refusals is decided by CopyDataStep, not here.
    EXPECT_EQ(Openings().size(), 1);
}

TEST_F(NewYearCarry, EngineErrorLeavesTheTargetAsItWas)
{
    AddAccount(&db, QStringLiteral("101"));
    AddAccount(&db, QStringLiteral("102"));
    AddAccount(&target, QStringLiteral("101"));
    AddAccount(&target, QStringLiteral("102"));
    // This old opening row of 7 is what the carry deletes before it inserts, so its survival shows
    // that the deletion was undone too.
    AddRow(&target, QStringLiteral("101"), 1, 7, 0, QString());
    AddRow(&db, QStringLiteral("101"), 1, 10);
    AddRow(&db, QStringLiteral("102"), 1, 20);
    // A journal without the fetch-flag column refuses the opening rows,
    // after the old opening row of 101 was deleted.
    target.Execute(QStringLiteral("Alter Table P0 Drop Column bz"));
    // The snapshot is taken after the column was dropped. Openings does not read bz, so it still
    // works on the altered table, and the comparison sees just what the carry changed.
    const QStringList before = Openings();
    // The exception must reach the caller, and deletion and insertion must stand or fall together.
    // Without one transaction around both, account 101 would be left with no opening row.
    EXPECT_THROW(CarryBalancesToNewYear(true, &db, &target, nullptr, 2018), CDaoException);
    EXPECT_EQ(Openings(), before);
}

// The rates of WBR as "currency|date|units|amount", in currency and date order.
QStringList RateRows(CDaoDatabase* db)
{
    // Four text columns are read under Jet's positional names. CStr writes a number without
    // trailing zeros, so a rate of 7.0 is compared as "7".
    LX_Dbset set(0, 0, 4, db);
    for (int i = 0; i < 4; ++i) {
        set.m_textNames[i] = QStringLiteral("Expr%1").arg(1000 + i);
    }
    set.Open(dbOpenDynaset, QStringLiteral("Select RTrim(WNO),RTrim(T),CStr(MY1),CStr(MY2) From WBR Order By WNO,T"));
    QStringList rows;
    while (!set.IsEOF()) {
        rows << set.m_texts.join(QLatin1Char('|'));
        set.MoveNext();
    }
    return rows;
}

// Codes holding the engines' wildcards and the quote carry their own
// balances, and replace only their own opening rows, beside codes such a
// code would match as a pattern; in the accounts' journal and the item chart's.
TEST_F(NewYearCarry, CodesHoldingWildcardsCarryOnlyTheirOwnRows)
{
    // As Like patterns, "1_" and "1?" would match "1A", "1#" would match "15", and "1%" and "1*"
    // would match all codes starting with 1. "1[" opens a character list, and the quote in "1'"
    // would end an SQL literal that was not escaped.
    const QStringList codes = {"1_", "1%", "1*", "1?", "1#", "1[", "1'"};
    const QStringList nearMisses = {"1A", "15", "1", "1AB", "1[]", "1x'"};
    for (CDaoDatabase* d : {&db, &target}) {
        // The item chart and its journal are created in both files, since the second pass of the
        // loop runs the same checks on them instead of on the accounts.
        CreateChartTable(d, QStringLiteral("XM"));
        LedgerTable::ItemChartJournal().Create(d);
    }
    for (const bool accounts : {true, false}) {
        const QString journal = accounts ? QStringLiteral("P0") : QStringLiteral("PX");
        const QString chart = accounts ? QStringLiteral("SUBT") : QStringLiteral("XM");
        SCOPED_TRACE(journal.toStdString());
        // The code is bound as a parameter, so the wildcards and the quote reach the table
        // unchanged; the table name alone is put into the SQL text.
        const auto add = [&](CDaoDatabase* to, const QString& code, const QString& cer, double my) {
            to->Execute(QStringLiteral("INSERT INTO %1(T,CER,RN,DZ,MRY,KNO,OPNO,F,MY,NU,MK,TT,LY,bz) "
                                       "VALUES('20170310',?,1,'','行',?,'103',1,?,0,'4','03','0','0')")
                            .arg(journal),
                        dbFailOnError, {cer, code, my});
        };
        // The near misses are in both charts as well, and in the target they have opening rows. If
        // a code were used as a pattern, their rows would be deleted or their balances mixed in.
        for (const QString& code : codes + nearMisses) {
            for (CDaoDatabase* d : {&db, &target}) {
                d->Execute(QStringLiteral("INSERT INTO %1(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                          "VALUES(?,'科目',1,'0','0','','0',1,0,'','','','','')")
                               .arg(chart),
                           dbFailOnError, {code});
            }
            // Last year's opening rows in the new year, which a carry replaces.
            add(&target, code, QString(), 5);
        }
        // The amounts 10, 20 and so on up to 70 differ, so a balance that lands on the wrong code
        // shows up in the comparison.
        double amount = 10;
        for (const QString& code : codes) {
            add(&db, code, QStringLiteral("0001"), amount);
            amount += 10;
        }
        EXPECT_THAT(CarryBalancesToNewYear(accounts, &db, &target, nullptr, 2018), IsEmpty());
        QStringList expected;
        amount = 10;
        for (const QString& code : codes) {
            expected << code + QStringLiteral("|") + QString::number(amount);
            amount += 10;
        }
        // The near misses have no balance in the source, so their old opening rows of 5 must stay.
        for (const QString& code : nearMisses) {
            expected << code + QStringLiteral("|5");
        }
        // Both lists are sorted in Qt's order, because the engine may order punctuation in codes
        // differently.
        expected.sort();
        QStringList carried;
        {
            LX_Dbset set(0, 0, 2, &target);
            // A plain column keeps its own name, while the expression in second place is called
            // Expr1001.
            set.m_textNames = {QStringLiteral("KNO"), QStringLiteral("Expr1001")};
            set.Open(dbOpenDynaset, QStringLiteral("Select KNO,CStr(MY) From %1 Where CER='' Order By KNO").arg(journal));
            for (; !set.IsEOF(); set.MoveNext()) {
                carried << set.m_texts.join(QLatin1Char('|'));
            }
        }
        carried.sort();
        EXPECT_EQ(carried, expected);
    }
}

TEST_F(NewYearCarry, LatestRateOfKnownCurrenciesIsCarriedWithItsDate)
{
    // USD has two rates, of which the December one is the latest. EUR has a rate too, but the
    // target's currency table below does not hold EUR.
    Exec({"INSERT INTO WBT(WNO,NA,HO) VALUES('USD','美元','')", "INSERT INTO WBT(WNO,NA,HO) VALUES('EUR','欧元','')",
          "INSERT INTO WBR(WNO,T,MY1,MY2) VALUES('USD','20170101',6.5,6.6)",
          "INSERT INTO WBR(WNO,T,MY1,MY2) VALUES('USD','20171201',6.9,7.0)",
          "INSERT INTO WBR(WNO,T,MY1,MY2) VALUES('EUR','20171101',7.5,7.6)"});
    target.Execute(QStringLiteral("INSERT INTO WBT(WNO,NA,HO) VALUES('USD','美元','')"));
    // The target already has a USD rate for the same date. It must be replaced: a second row or
    // the old 1|1 would fail the check, as would a row for EUR or for January.
    target.Execute(QStringLiteral("INSERT INTO WBR(WNO,T,MY1,MY2) VALUES('USD','20171201',1,1)"));
    CarryRatesToNewYear(&db, &target, nullptr);
    const QStringList rows = RateRows(&target);
    EXPECT_THAT(rows, ElementsAre("USD|20171201|6.9|7"));
}

TEST_F(NewYearCarry, AnEmptyRateIsCarriedAsZeroAndNeverAsTheReadersNullMark)
{
    // One of the two amounts is Null. It must arrive as 0, while its neighbour 7.25 is carried
    // unchanged.
    Exec({"INSERT INTO WBT(WNO,NA,HO) VALUES('USD','美元','')",
          "INSERT INTO WBR(WNO,T,MY1,MY2) VALUES('USD','20171201',Null,7.25)"});
    target.Execute(QStringLiteral("INSERT INTO WBT(WNO,NA,HO) VALUES('USD','美元','')"));
    CarryRatesToNewYear(&db, &target, nullptr);
    const QStringList rows = RateRows(&target);
    EXPECT_THAT(rows, ElementsAre("USD|20171201|0|7.25"));
}

TEST_F(NewYearCarry, AccountCopyIsRefusedWhenTheTargetHasAccounts)
{
    AddAccount(&db, QStringLiteral("101"));
    AddAccount(&db, QStringLiteral("102"));
    // The target's 901 clashes with neither source code. Any account in the target is enough to
    // refuse the copy, and the count of 1 below shows that the target was left alone.
    AddAccount(&target, QStringLiteral("901"));
    Answer answer(fw::IDOK);
    EXPECT_FALSE(app.ledger->CopyDataStep(0, 0, &db, &target, nullptr, TalkInMessageBoxes()));
    EXPECT_THAT(answer.texts, ElementsAre(QStringLiteral("目标账套已有会计科目，不能复制！")));
    EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From Subt")), 1);

    target.Execute(QStringLiteral("Delete From Subt"));
    // Once the chart is empty the step succeeds, even with an empty talk, because there is nothing
    // to tell or ask.
    EXPECT_TRUE(app.ledger->CopyDataStep(0, 0, &db, &target, nullptr, {}));
    EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From Subt")), 2);
}

TEST_F(NewYearCarry, PlainGroupsCopyRowsTheTargetLacks)
{
    Exec({"INSERT INTO CERCLS(CNO,NA) VALUES('1','收')", "INSERT INTO CERCLS(CNO,NA) VALUES('2','付')",
          "INSERT INTO AUTDIR(N,NA,bz) VALUES(1,'模板','0')",
          "INSERT INTO AUTCER(N,RN,MRY,KNO,F,FML,FMLNU,USINGSUB) VALUES(1,1,'行','101',1,'','','00000')",
          "INSERT INTO AUTCER(N,RN,MRY,KNO,F,FML,FMLNU,USINGSUB) VALUES(1,2,'行','102',-1,'','','00000')"});
    // The target already has class 1 under another name. The copy adds class 2 and leaves the
    // existing row as it is, so the old name stays and the count becomes 2.
    target.Execute(QStringLiteral("INSERT INTO CERCLS(CNO,NA) VALUES('1','旧名')"));
    EXPECT_TRUE(app.ledger->CopyDataStep(0, 1, &db, &target, nullptr, {}));
    EXPECT_TRUE(app.ledger->CopyDataStep(0, 2, &db, &target, nullptr, {}));
    EXPECT_EQ(SelectText(&target, QStringLiteral("Select RTrim(NA) From CerCls Where CNO='1'")), QStringLiteral("旧名"));
    EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From CerCls")), 2);
    // Both lines of template 1 arrive. They share N and differ in RN, so a row must not be taken
    // as present because its N is.
    EXPECT_EQ(SelectLong(&target, QStringLiteral("Select Count(*) From AutCer")), 2);
    // A group number that the ledger does not know is refused with false.
    EXPECT_FALSE(app.ledger->CopyDataStep(9, 9, &db, &target, nullptr, {}));
}

// The balance carry takes reviewed rows only: while the source year has
// months open or vouchers awaiting review, it names them (the vouchers by
// month, with their debit sums) and asks; unasked or answered no, nothing
// is carried, and answered no it notes that the operator chose so.
// Answered yes, it carries and notes for the end message what the balances
// hold. A year closed and reviewed throughout is not asked.
TEST_F(NewYearCarry, TheBalanceCarryNamesWhatItLeavesOutAndAsks)
{
    for (const QString& code : {QStringLiteral("101"), QStringLiteral("501")}) {
        AddAccount(&db, code);
        AddAccount(&target, code);
    }
    // The reviewed voucher leaves 240 on each account. The two unreviewed ones below add 1000.5
    // each, so the question must report 2 vouchers with a debit sum of 2,001.00; their credit
    // sides are not added in.
    AddRow(&db, QStringLiteral("501"), 1, 240);
    AddRow(&db, QStringLiteral("101"), -1, 240);
    for (const QString& cer : {QStringLiteral("0002"), QStringLiteral("0003")}) {
        AddRow(&db, QStringLiteral("501"), 1, 1000.5, 0, cer, QStringLiteral("0"));
        AddRow(&db, QStringLiteral("101"), -1, 1000.5, 0, cer, QStringLiteral("0"));
        db.Execute(QStringLiteral("Insert Into CerDir(T,CER,TT,OPP,MK) Values('20170310',?,'03','102','0')"),
                   dbFailOnError, {cer});
    }
    // MM holds the last closed month: with 10, November and December are reported as open.
    db.Execute(QStringLiteral("Update SysTab Set MM=10"));
    QList<UserMessage> asked;
    QStringList noted;
    bool yes = false;
    UserTalk talk;
    // The answer is read through the captured variable at the moment of asking, so the same talk
    // says no first and yes later.
    talk.ask = [&](const UserMessage& question) {
        asked << question;
        return yes;
    };
    talk.note = [&](const UserMessage& note) { noted << note.text; };
    EXPECT_FALSE(app.ledger->CopyDataStep(0, 3, &db, &target, nullptr, talk));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("2017年度尚未结账的月份：11月至12月。\n"
                                            "下列凭证尚未复核，其金额不结转：\n"
                                            "    03月  2张  借方合计 2,001.00\n"
                                            "    合计  2张  借方合计 2,001.00\n"
                                            "只结转已复核的凭证；此后复核的凭证，须再次结转会计账余额。\n\n仍要结转余额吗？"));
    // The second button, No, is the default, so pressing Enter by habit carries nothing.
    EXPECT_EQ(asked[0].style, unsigned(fw::MB_YESNO | fw::MB_ICONWARNING | fw::MB_DEFBUTTON2));
    EXPECT_THAT(Openings(), IsEmpty());
    EXPECT_EQ(noted, QStringList{BalancesNotCarriedNote()});
    noted.clear();
    // Without an asker the step behaves as if refused: it returns false and leaves the target
    // unchanged.
    EXPECT_FALSE(app.ledger->CopyDataStep(0, 3, &db, &target, nullptr, {}));
    EXPECT_THAT(Openings(), IsEmpty());
    EXPECT_THAT(noted, IsEmpty());

    yes = true;
    EXPECT_TRUE(app.ledger->CopyDataStep(0, 3, &db, &target, nullptr, talk));
    // Just the reviewed 240 arrives, even though the operator agreed to go on.
    EXPECT_EQ(SelectDouble(&target, QStringLiteral("Select Sum(MY) From P0 Where KNO='501'")), 240);
    EXPECT_EQ(noted, QStringList{QStringLiteral("会计账余额只含结转时已复核的凭证（2017年度11月至12月尚未结账；"
                                                "2张凭证尚未复核，借方合计 2,001.00），此后复核的凭证须再次结转。")});

    // Reviewed, with December alone open: carried again, the months named.
    db.Execute(QStringLiteral("Update P0 Set MK='4'"));
    // The review mark is kept both in the journal rows and in the voucher directory, so both are
    // updated to make the vouchers reviewed.
    db.Execute(QStringLiteral("Update CerDir Set MK='4'"));
    db.Execute(QStringLiteral("Update SysTab Set MM=11"));
    asked.clear();
    noted.clear();
    EXPECT_TRUE(app.ledger->CopyDataStep(0, 3, &db, &target, nullptr, talk));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("2017年度尚未结账的月份：12月。\n"
                                            "只结转已复核的凭证；此后复核的凭证，须再次结转会计账余额。\n\n仍要结转余额吗？"));
    // 240 + 2 × 1000.5 = 2241. The earlier opening row of 240 was replaced; had it been added to,
    // the sum would be 2481.
    EXPECT_EQ(SelectDouble(&target, QStringLiteral("Select Sum(MY) From P0 Where KNO='501'")), 2241);

    // Closed throughout: nothing asked, nothing noted.
    db.Execute(QStringLiteral("Update SysTab Set MM=12"));
    asked.clear();
    noted.clear();
    EXPECT_TRUE(app.ledger->CopyDataStep(0, 3, &db, &target, nullptr, talk));
    EXPECT_THAT(asked, IsEmpty());
    EXPECT_THAT(noted, IsEmpty());
    EXPECT_EQ(SelectDouble(&target, QStringLiteral("Select Sum(MY) From P0 Where KNO='501'")), 2241);
}

// The ledger's copy steps reach the operator only through the talk they are
// given: the refusal is told, the left-out balances are asked about (no
// leaves the group out by the operator's choice), and without an asker the
// group is refused. Nothing shows on the screen.
TEST_F(NewYearCarry, CopyStepsTellAndAskThroughTheCallersTalkOnly)
{
    // Account 102 exists in the source alone, so its balance cannot be carried, while 101 can.
    AddAccount(&db, QStringLiteral("101"));
    AddAccount(&db, QStringLiteral("102"));
    AddAccount(&target, QStringLiteral("101"));
    AddRow(&db, QStringLiteral("101"), 1, 10);
    AddRow(&db, QStringLiteral("102"), 1, 20);
    // Collects whatever would reach the screen; it must still be empty at the end.
    lxtest::UiScript ui;
    QList<UserMessage> told;
    QList<UserMessage> asked;
    UserTalk talk;
    talk.tell = [&](const UserMessage& notice) { told << notice; };
    talk.ask = [&](const UserMessage& question) {
        asked << question;
        return false;
    };

    EXPECT_FALSE(app.ledger->CopyDataStep(0, 0, &db, &target, nullptr, talk));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].text, QStringLiteral("目标账套已有会计科目，不能复制！"));
    EXPECT_EQ(told[0].style, unsigned(fw::MB_ICONERROR));
    EXPECT_THAT(asked, IsEmpty());

    // Code 1003 selects the balance group, which other tests reach as CopyDataStep(0, 3).
    const QList<int> codes{1003};
    const QStringList names{QStringLiteral("会计账余额")};
    CopyStepsDone done;
    // A no from the operator is not a failure: the list of failures stays empty and the group's
    // name goes to done.declined instead.
    EXPECT_THAT(RunCopySteps(codes, names, &db, &target, talk, &done), IsEmpty());
    EXPECT_EQ(done.declined, names);
    // There is one question, about account 102. The source year is closed and has no unreviewed
    // rows, so the question about open months does not come up.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_THAT(asked[0].text.toStdString(), HasSubstr("102"));
    EXPECT_TRUE(asked[0].text.endsWith(QStringLiteral("\n\n仍要结转其余科目的余额吗？")));
    EXPECT_EQ(asked[0].style, unsigned(fw::MB_YESNO | fw::MB_ICONWARNING | fw::MB_DEFBUTTON2));
    EXPECT_THAT(Openings(), IsEmpty());

    // No asker: the safe answer, the balances stay behind.
    EXPECT_EQ(RunCopySteps(codes, names, &db, &target).size(), 1);
    EXPECT_THAT(Openings(), IsEmpty());
    // The counts are unchanged because the last run was given no talk; its refusal shows in the
    // returned failure alone.
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// The shell's year-end steps with the ledger's groups: balances that cannot
// be carried are shown and, unless the operator carries the rest anyway,
// the group is reported as not carried by his choice, the target unchanged.
TEST_F(NewYearCarry, YearEndStepsReportUncarriedBalancesInsteadOfSuccess)
{
    for (const char* code : {"101", "102"}) {
        AddAccount(&db, QString::fromLatin1(code));
    }
    AddAccount(&target, QStringLiteral("101"));
    AddRow(&db, QStringLiteral("101"), 1, 10);
    AddRow(&db, QStringLiteral("102"), 1, 20);
    const QList<int> codes{1003};
    const QStringList names{QStringLiteral("会计账余额")};
    {
        // Each Answer lives in its own block, so the first is uninstalled before the second takes
        // over.
        Answer no(fw::IDNO);
        CopyStepsDone done;
        const QList<CopyStepFailure> failures = RunCopySteps(codes, names, &db, &target, TalkInMessageBoxes(), &done);
        EXPECT_THAT(failures, IsEmpty());
        EXPECT_EQ(done.declined, names);
        // With one declined group and no failure, the closing message is the note about balances
        // not carried, not a report of success.
        EXPECT_EQ(CopyStepsMessage(failures, done), BalancesNotCarriedNote());
        ASSERT_EQ(no.texts.size(), 1);
        EXPECT_THAT(no.texts[0].toStdString(), HasSubstr("102"));
        EXPECT_THAT(Openings(), IsEmpty());
    }
    {
        Answer yes(fw::IDYES);
        EXPECT_THAT(RunCopySteps(codes, names, &db, &target, TalkInMessageBoxes()), IsEmpty());
        // After yes, 101 is carried and 102 stays behind, hence one row.
        EXPECT_EQ(Openings().size(), 1);
    }
}

} // namespace
