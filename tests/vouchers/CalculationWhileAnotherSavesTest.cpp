// A report calculated while another operator's program saves a voucher and
// reviews it: the calculation reads the year file as it stood when it began,
// also across a query cell (which reads the file through a connection of its
// own), so its debit and credit figures agree; the other program's save
// waits for the calculation, and the voucher counts in the next one.
#include "platform/jet/LockWait.h"
#include "shell/CCaculateChild.h"
#include "tests/common/ChildTest.h"
#include "tests/common/DataFileCloses.h"
#include "tests/vouchers/VoucherFixture.h"
#include "vouchers/VoucherReview.h"
#include "vouchers/VoucherSave.h"

#include <QFile>

namespace {

using namespace vouchertest;

const char* const kCalcFileVar = "LX_CALCULATED_FILE";
const char* const kCalcGoVar = "LX_CALCULATED_GO";

// The other operator's program: once told to go, saves March's voucher 0002
// and reviews it.
TEST(CalculationWhileAnotherSavesChild, DISABLED_SaveAndReviewAVoucher)
{
    const QString folder = lxtest::MakeTempDir(QStringLiteral("reviewing-child"));
    RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
    VoucherApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    CDaoDatabase db;
    ASSERT_TRUE(OpenDatabase(&db, qEnvironmentVariable(kCalcFileVar)));
    app.SetYearDatabase(&db);
    SetLockWaitLimit(10 * 60 * 1000);
    const lxtest::TellLockWaits told;
    lxtest::TellParent("ready");
    ASSERT_TRUE(lxtest::WaitForGo(qEnvironmentVariable(kCalcGoVar)));
    const VoucherStoreResult stored = StoreVoucher(
        Header(QStringLiteral("03"), QStringLiteral("0002"), QStringLiteral("101")), nullptr, QStringLiteral("101"),
        {Line(QStringLiteral("提现"), QStringLiteral("101"), 1, 50), Line(QStringLiteral("提现"), QStringLiteral("102"), -1, 50)},
        {}, &db, {}, app.ledger->Modules());
    ASSERT_EQ(stored, VoucherStoreResult::Stored);
    QString message;
    const int reviewed =
        ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("0002"), &db, QStringLiteral("102"), app.ledger->Modules());
    lxtest::TellParent(reviewed == 1 ? "reviewed" : qPrintable(QStringLiteral("refused ") + message));
    app.SetYearDatabase(nullptr);
    RegistryStore::SetFilePath(QString());
}

class CalculationWhileAnotherSaves : public VoucherYear {
protected:
    void SetUp() override
    {
        VoucherYear::SetUp();
        for (const char* account : {"101", "102"}) {
            Exec(QStringLiteral("INSERT INTO Subt(KNO,NA,CLAS,OP,FZ,K0,K1,K2,K3,K4) "
                                "VALUES('%1','科目%1',1,'0','0','','','','','')")
                     .arg(QLatin1String(account)));
        }
        calc.m_varSet.Load(&db);
        app.ledger->RegisterVariables(calc.m_varSet);
        calc.m_nYear = 2017;
        calc.m_nMonth = 3;
        calc.m_nDay = 31;
    }

    QString Cell(const QString& formula)
    {
        QString result;
        int type = 0;
        return calc.Evaluate(result, type, formula) ? result : QStringLiteral("error %1").arg(calc.GetErrorCode());
    }

    CCaculateChild calc;
};

TEST_F(CalculationWhileAnotherSaves, TheFiguresAgreeAndTheSaveWaitsForTheCalculation)
{
    ASSERT_TRUE(Store(QStringLiteral("03"), QStringLiteral("0001"), QStringLiteral("101")));
    QString message;
    ASSERT_EQ(ReviewVoucher(message, QStringLiteral("03"), QStringLiteral("0001"), &db, QStringLiteral("102"),
                            app.ledger->Modules()),
              1)
        << message.toStdString();

    // The query cell opens the year file once more: through the engine only.
    const lxtest::DataFileCloseCheck closes;
    const QString go = root + QStringLiteral("/go");
    lxtest::ChildTest other(QStringLiteral("CalculationWhileAnotherSavesChild.DISABLED_SaveAndReviewAVoucher"),
                            {{kCalcFileVar, path}, {kCalcGoVar, go}});
    ASSERT_TRUE(other.WaitForLine("ready")) << other.Output();
    {
        const CCaculateChild::Calculation calculation(calc);
        // A fetch cell, then a query cell, then the other operator's save,
        // then the last cells.
        EXPECT_EQ(Cell(QStringLiteral("fj(101,3)")), QStringLiteral("50"));
        EXPECT_EQ(Cell(QStringLiteral("sql(\"Select Count(*) From P0 Where TT='03'\")")), QStringLiteral("2"));
        lxtest::Go(go);
        EXPECT_EQ(other.NextLine(), QByteArray("waiting")) << other.Output();
        EXPECT_EQ(Cell(QStringLiteral("fd(102,3)")), QStringLiteral("50"));
        EXPECT_EQ(Cell(QStringLiteral("sql(\"Select Count(*) From P0 Where TT='03'\")")), QStringLiteral("2"));
    }
    EXPECT_EQ(other.NextLine(), QByteArray("reviewed")) << other.Output();
    EXPECT_TRUE(other.Passed()) << other.Output();

    const CCaculateChild::Calculation next(calc);
    EXPECT_EQ(Cell(QStringLiteral("fj(101,3)")), QStringLiteral("100"));
    EXPECT_EQ(Cell(QStringLiteral("fd(102,3)")), QStringLiteral("100"));
    EXPECT_EQ(Cell(QStringLiteral("sql(\"Select Count(*) From P0 Where TT='03'\")")), QStringLiteral("4"));
    EXPECT_EQ(closes.ForeignCloses(), QStringList());
}

} // namespace
