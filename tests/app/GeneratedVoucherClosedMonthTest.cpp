// Every wizard that generates an accounting voucher stores it through the
// one store of vouchers: a month closed by another program on the same year
// file after the wizard's dialog opened refuses the voucher with the closed
// month's message, and neither the voucher nor the wizard's own rows, links
// or registers are written.
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/TableDeclaration.h"
#include "tests/common/Controls.h"
#include "tests/common/ParamRows.h"
#include "tests/common/UiScript.h"
#include "tests/treasury/SlipYear.h"
#include "tests/vouchers/ClosingProgram.h"
#include "tests/vouchers/SessionVoucherMaker.h"
#include "treasury/IncomeVoucherWizards.h"
#include "treasury/LowerUnitIncomeExport.h"
#include "treasury/PaymentSlipStore.h"
#include "treasury/PoolingVoucherWizard.h"
#include "treasury/SlipVoucherWizard.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include <QDir>

#include <functional>

namespace {

using treasurytest::SlipYear;

// The DISABLED_ prefix keeps GoogleTest from running this in an ordinary run. The parameterized
// test below hands this exact suite and test name to ClosingProgram as a string, so renaming
// either here without changing that string breaks the link.
TEST(GeneratedVoucherClosingChild, DISABLED_CloseMonthHeldForAWhile)
{
    closingprogram::CloseMonthHeldForAWhile();
}

// Declared ahead because the two types need each other: the callbacks in GeneratorCase take the
// fixture by reference, while the fixture's base class is built on GeneratorCase.
class GeneratedVoucherYear;

// Rows of kGenerators fill this by position, so the order of the fields must match the order of
// the values there.
struct GeneratorCase {
    const char* name;
    const char* edition;
    // The month the wizard's data belongs to and the one that gets closed. The test first sets
    // SysTab.MM to one less, so it must still be open when the dialog appears.
    int month;
    const char* day;
    // The data the wizard turns into a voucher.
    std::function<void(GeneratedVoucherYear&)> prepare;
    // Starts the wizard as its command does; its dialog opens.
    std::function<void(GeneratedVoucherYear&)> run;
    // How many rows the wizard writes besides the voucher; none may stay.
    std::function<int(CDaoDatabase*)> ownRows;
};

class GeneratedVoucherYear : public SlipYear, public ::testing::WithParamInterface<GeneratorCase> {
public:
    void SetUp() override
    {
        // An ASSERT that fails inside a helper returns only from that helper, so the fatal state
        // is checked before anything uses the database.
        OpenWithTables(QString::fromLatin1(GetParam().edition));
        if (HasFatalFailure()) {
            return;
        }
        // The journal rows prepared below are dated 2017, so the session's year has to agree with
        // them before prepare runs.
        app.GetOperEnv().SetYear(2017);
        GetParam().prepare(*this);
    }
    void TearDown() override
    {
        // Objects released with deleteLater wait for an event loop that may not run again here.
        // They are destroyed now, before the base class tears down what they may still refer to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SlipYear::TearDown();
    }
    // The lambdas in kGenerators are not members of the fixture, so they reach its database and
    // settings through these public accessors. The pointer is to the fixture's own member and must
    // not outlive the test.
    CDaoDatabase* Db() { return &db; }
    QString OperatorNo() { return app.GetOperEnv().GetOperatorNo(); }
    const Configuration& Configured() const { return Config(); }
    ItemLedger ItemsHanded() const { return LedgerItems(); }
    // Set by HigherIncomeData and read by the HigherIncomeFile case when it starts the wizard; it
    // stays empty in the other cases.
    QString incomeFile;

    // Pooling: units with their ratios, the income and pooled-income
    // subjects, a reviewed income row on a flagged voucher.
    void PoolingData()
    {
        ExecAll({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','一单位','','10')"});
        Role(0, QStringLiteral("401"));
        Role(1, QStringLiteral("402"));
        // This row is in PM before the wizard starts, which is why the test compares the journal
        // with an earlier count instead of zero.
        Exec(QStringLiteral("INSERT INTO PM(T,TT,CER,RN,KNO,KNO0,KNO4,F,MY,NU,JC,LY,MK,OPNO,bz) "
                            "VALUES('20170310','03','0001',1,'401','','9101',-1,150,0,'0','d','4','103','0')"));
    }
    // Slips: the expenditure and quota roles, a fiscal account and a
    // reviewed slip of one row.
    void SlipData()
    {
        Role(2, QStringLiteral("501"));
        Role(3, QStringLiteral("502"));
        Role(6, QStringLiteral("2011"));
        Account(QStringLiteral("102"), QStringLiteral("财政专户存款"));
        // The first bank row carries KKO 102, the account created just above and the one the slip
        // is inserted with.
        ExecAll({"INSERT INTO YsBank(KNO,BkHa,BkNo,BkNa,BkAdr,jb,Fs,KKO) VALUES('0001','财政局','1111','工行','城东','2','0','102')",
                 "INSERT INTO YsBank(KNO,BkHa,BkNo,BkNa,BkAdr,jb,Fs,KKO) VALUES('0002','甲单位户','2222','农行','城西','1','0','')"});
        PaymentSlipRow row = Line(0, QStringLiteral("501"), QStringLiteral("332001"), QStringLiteral("9201"), 10,
                                  QStringLiteral("A1"));
        row.KNO1 = QStringLiteral("801");
        row.KNO2 = QStringLiteral("71");
        ASSERT_TRUE(InsertSlip(Header(0, QStringLiteral("00001")), {row}, QStringLiteral("102"), &db));
        // The slip is reviewed as operator 101, then the session goes back to 102, so the wizard
        // does not run as the reviewer.
        Operator(QStringLiteral("101"));
        ASSERT_EQ(ReviewSlip(0, QStringLiteral("00001"), QStringLiteral("101"), &db), 1);
        Operator(QStringLiteral("102"));
    }
    // Lower units' income of May kept by unit, with the settlement roles.
    void LowerIncomeData()
    {
        ExecAll({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('00101','税收','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9101','本级','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('92','下级','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('9201','甲单位','','')"});
        const QList<std::pair<int, const char*>> roles{{0, "401"}, {1, "402"}, {6, "211"}, {7, "212"}};
        for (const auto& [role, code] : roles) {
            // Only roles 0 and 1 (accounts 401 and 402) get "9" as the third argument; 211 and 212
            // get a null string.
            Account(QString::fromLatin1(code), QStringLiteral("科目") + QString::fromLatin1(code),
                    role < 2 ? QStringLiteral("9") : QString());
            Bind(role, QString::fromLatin1(code));
        }
        // The value 9101 has to name a unit that exists, here the PRG row 本级 inserted above.
        lxtest::PutParam(&db, ParamCode::TreasurySettings, 1, QStringLiteral("本级收入承载单位"), QStringLiteral("9101"));
        Exec(QStringLiteral("INSERT INTO PM(T,TT,CER,RN,KNO,KNO0,KNO4,F,MY,NU,JC,LY,MK,OPNO,bz) "
                            "VALUES('20170531','05','0 00',1,'401','00101','9201',-1,100,0,'1','0','4','102','0')"));
    }
    // The higher level's income file of May for this unit, with the
    // income and higher current-account roles.
    void HigherIncomeData()
    {
        ExecAll({"INSERT INTO PRG(KNO,Na,UN,Path) VALUES('00101','税收','','')",
                 "INSERT INTO PRG(KNO,Na,UN,Path) VALUES('10102','基金','','')"});
        const QList<std::pair<int, const char*>> roles{{0, "401"}, {1, "402"}, {10, "213"}, {11, "214"}};
        for (const auto& [role, code] : roles) {
            Account(QString::fromLatin1(code), QStringLiteral("科目") + QString::fromLatin1(code), QString());
            Bind(role, QString::fromLatin1(code));
        }
        const QString folder = root + QStringLiteral("/上级文件");
        QDir().mkpath(folder);
        // The name begins with 05, the month of the HigherIncomeFile case. LoadIncomeFile is given
        // this path and no separate month.
        incomeFile = folder + QStringLiteral("/05_201_甲单位.xjsr");
        CDaoDatabase income;
        ASSERT_TRUE(CreateDatabase(&income, incomeFile));
        IncomeFileTable().Create(&income);
        // Both codes written to the file, 00101 and 10102, also exist in this year's PRG.
        income.Execute(IncomeFileTable().InsertSql(), dbFailOnError, {QStringLiteral("00101"), 100.0});
        income.Execute(IncomeFileTable().InsertSql(), dbFailOnError, {QStringLiteral("10102"), 30.0});
        // Closed before the wizard is given the path, so this connection no longer holds the file.
        income.Close();
    }
};

const GeneratorCase kGenerators[] = {
    {"Pooling", "qkd", 3, "28", [](GeneratedVoucherYear& y) { y.PoolingData(); },
     [](GeneratedVoucherYear& y) { PoolingVoucherWizard(y.Db(), QStringLiteral("03"), lxtest::SessionVoucherMaker(), y.Configured(), y.ItemsHanded()).DoModal(); },
     [](CDaoDatabase* db) { return lxtest::ParamCount(db, lxtest::ParamsOf(ParamCode::PooledMonths)); }},
    {"SlipVoucher", "qkd", 3, "5", [](GeneratedVoucherYear& y) { y.SlipData(); },
     [](GeneratedVoucherYear& y) {
         // A named object is needed here, because slipNumbers must be filled between construction
         // and DoModal. It picks slip 00001, the one SlipData reviewed.
         SlipVoucherWizard wizard(y.Db(), QStringLiteral("03"), 0, y.Configured().Policies().slipVoucher,
                                  lxtest::SessionVoucherMaker());
         wizard.slipNumbers = {QStringLiteral("00001")};
         wizard.DoModal();
     },
     [](CDaoDatabase* db) {
         // A slip row counts as the wizard's own work once its Cer is filled in; the slip rows
         // themselves exist beforehand.
         return int(SelectLong(db, QStringLiteral("Select Count(*) From YsMoney Where Trim(Cer)<>''")));
     }},
    {"LowerUnitIncome", "tvd", 5, "31", [](GeneratedVoucherYear& y) { y.LowerIncomeData(); },
     [](GeneratedVoucherYear& y) { LowerIncomeVoucherWizard(QStringLiteral("05"), y.Db(), lxtest::SessionVoucherMaker(), y.Configured().Policies().roles).DoModal(); },
     [](CDaoDatabase* db) { return lxtest::ParamCount(db, lxtest::ParamsOf(ParamCode::SlipVoucherRegister)); }},
    {"HigherIncomeFile", "tvd", 5, "31", [](GeneratedVoucherYear& y) { y.HigherIncomeData(); },
     [](GeneratedVoucherYear& y) { HigherIncomeLoadWizard({y.OperatorNo(), lxtest::SessionVoucherMaker().year}, y.Configured().Policies().roles, y.Db()).LoadIncomeFile(y.incomeFile); },
     [](CDaoDatabase* db) { return int(SelectLong(db, QStringLiteral("Select Count(*) From PM"))); }},
};

TEST_P(GeneratedVoucherYear, AMonthClosedByAnotherProgramAfterTheDialogOpenedRefusesTheVoucher)
{
    const GeneratorCase& c = GetParam();
    const int journalBefore = Count(QStringLiteral("Select Count(*) From PM"));
    const int ownBefore = c.ownRows(Db());
    // MM holds the last closed month: for Pooling, month 3 gives 2, so March is open when the
    // dialog opens and the other program can close it.
    Exec(QStringLiteral("Update SysTab Set MM=%1").arg(c.month - 1));
    closingprogram::ClosingProgram other(
        QStringLiteral("GeneratedVoucherClosingChild.DISABLED_CloseMonthHeldForAWhile"), path, c.month, root);
    ASSERT_TRUE(other.ready) << other.Output();
    lxtest::UiScript ui;
    // The other program closes the month while the dialog is open.
    ui.ExpectDialog(VoucherDialog::IDD, [&](QDialog& d) {
        closingprogram::OkWhileClosing(d, other, c.month, QString::fromLatin1(c.day), QStringLiteral("0012"));
    });
    ui.ExpectMessage(QStringLiteral("本月已作月结，不能再作凭证！"), fw::IDOK);
    c.run(*this);
    EXPECT_TRUE(ui.Done()) << ui.Messages().join(QLatin1Char('\n')).toStdString();
    // Checked before the tables are read, so the counts below are taken with the other program's
    // work over.
    EXPECT_TRUE(other.Finished()) << other.Output();
    // No prepare function stores a voucher, so the voucher tables must be empty, whereas PM and
    // the wizard's own rows are compared with their earlier counts.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CerDir")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From P0")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From PM")), journalBefore);
    EXPECT_EQ(c.ownRows(Db()), ownBefore);
    // Shows the closing really took effect, for Pooling MM going from 2 to 3, so the refusal came
    // from a month that was closed.
    EXPECT_EQ(Count(QStringLiteral("Select Max(MM) From SysTab")), c.month);
}

INSTANTIATE_TEST_SUITE_P(Wizards, GeneratedVoucherYear, ::testing::ValuesIn(kGenerators),
                         [](const ::testing::TestParamInfo<GeneratorCase>& info) {
                             // The name becomes the last part of the test's name, so each case
                             // needs a distinct one made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

} // namespace
