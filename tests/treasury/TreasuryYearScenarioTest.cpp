// A unit of the extra-budgetary edition keeps slips and bank accounts,
// tries to move a business period over them and makes the next year's file;
// and the engine answers the treasury's statements as the old engine did.
#include "shell/CLxApp.h"
#include "shell/YearEndTransfer.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/TreasuryTestTables.h"
#include "tests/treasury/TreasuryYear.h"

#include <gmock/gmock.h>

namespace treasurytest {
namespace {

using ::testing::ElementsAre;

class TreasuryScenario : public TreasuryYear {};

TEST_F(TreasuryScenario, SlipsAndBankAccountsThroughAPeriodChangeIntoTheNextYear)
{
    Open(QStringLiteral("qkd"));
    ExecAll({"INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
             "VALUES('0001','9101','经费','6222','本单位','工行','中山路','20170101','','1','0','')",
             "INSERT INTO YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
             "VALUES('0002','9101','专户''甲','6223','本单位','农行','','20170101','','0','1','')",
             "INSERT INTO YsMoney(Fs,DH,T,TT,RN,Mry,KNO,My,MNO0,MNO1,OPNO0,KTT,Cer,PR) "
             "VALUES('0','00001','20170310','03',1,'拨款','501',100,'0001','0002','102','03','0001',0)"});
    lxtest::PutParams(&db, {lxtest::Param(9137, 1, "03", "0001"), lxtest::Param(9141, 3, "03", "0002")});

    // Period 3 moving back over the slip is refused; forward past it is not.
    lxtest::UiScript ui;
    ui.ExpectMessage(QStringLiteral("在修改的范围内已有拨款单，修改失败!"), fw::IDOK);
    EXPECT_FALSE(app.CanChangePeriod(3, QStringLiteral("20170301"), QStringLiteral("20170311")));
    EXPECT_TRUE(app.CanChangePeriod(4, QStringLiteral("20170402"), QStringLiteral("20170401")));
    EXPECT_EQ(ui.Transcript().size(), 1u);

    // The next year's file takes the bank accounts once, not the wizards' registers.
    const NewYearFileResult next =
        CreateYearFile(app, folder, QStringLiteral("2018"), QStringLiteral("qkd"), {QStringLiteral("2017")});
    ASSERT_EQ(next.status, NewYearFileResult::Created) << next.error.toStdString();
    CDaoDatabase nextDb;
    ASSERT_TRUE(OpenDatabase(&nextDb, next.path));
    // The year-end transfer's step of the accounts, twice.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(RunCopySteps({1000}, {QStringLiteral("会计科目")}, &db, &nextDb).isEmpty());
    }
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO)+'/'+RTrim(Na)+'/'+RTrim(jb) From YsBank Order By KNO"), 1, &nextDb),
                ElementsAre("0001/经费/1", "0002/专户'甲/0"));
    EXPECT_EQ(lxtest::ParamCount(&nextDb, lxtest::ParamsOf(9137) || lxtest::ParamsOf(9141)), 0);
    EXPECT_EQ(SelectLong(&nextDb, QStringLiteral("Select Count(*) From YsMoney")), 0);
    nextDb.Close();
    // The old year keeps its registers.
    EXPECT_EQ(lxtest::ParamCount(&db, lxtest::ParamsOf(9137) || lxtest::ParamsOf(9141)), 2);
}

// The statement forms the treasury relies on.
TEST_F(TreasuryScenario, TheEngineAnswersTheTreasurysStatementsAsJetDid)
{
    Open(QStringLiteral("qkd"));
    StatementFormsTable().Create(&db);
    ExecAll({"INSERT INTO Jx VALUES('0001','4',10)", "INSERT INTO Jx VALUES('0002','2',-2.5)",
             "INSERT INTO Jx VALUES('0003','3',0)", "INSERT INTO Jx VALUES('0004','1',7)"});
    // Text +, Mid with two arguments, Str with the blank of a positive number.
    EXPECT_THAT(Texts(QStringLiteral("Select '91'+Mid(KNO,2),Str(R),CStr(jb='2') From Jx Order By KNO"), 3),
                ElementsAre("91001| 10|0", "91002|-2.5|-1", "91003| 0|0", "91004| 7|0"));
    // True is -1 and sorts first.
    EXPECT_THAT(Texts(QStringLiteral("Select RTrim(KNO) From Jx Order By jb='2',jb='3',jb<>'4',KNO")),
                ElementsAre("0002", "0003", "0004", "0001"));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Jx Where Val(Str(R))=R")), 4);
}

} // namespace
} // namespace treasurytest
