// What the treasury and accounting module keeps for a voucher: its
// sub-account lines and slip-list rows go with it, its payment slips and
// slip-list rows follow a new number, its sub-account lines take its review.
#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "ledger/VoucherDependents.h"
#include "platform/RegistryStore.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "tests/common/ParamRows.h"
#include "tests/common/TestEnv.h"
#include "tests/shell/TestApp.h"
#include "tests/vouchers/SessionVoucherMaker.h"
#include "treasury/CZysDataType.h"
#include "ui/PrintHost.h"
#include "vouchers/VoucherStore.h"

#include <QDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test works on its own temporary folder, registry file and freshly created 2017 year file,
// so rows stored by one test cannot reach the next. The rules under test come from `module`, while
// the vouchers and their dependent rows live in `db`.
class TreasuryVouchers : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = lxtest::MakeTempDir(QStringLiteral("treasury-vouchers"));
        RegistryStore::SetFilePath(root + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        module = new CZysDataType(Configuration(QStringLiteral("qkd")));
        module->Create();
        SetPrintHost(&app);
        const QString folder = root + QStringLiteral("/单位/");
        QDir().mkpath(folder);
        // The ASSERTs stop the test body when the year file cannot be made or opened, yet TearDown
        // still runs, so the pointers set globally are cleared in that case too.
        const NewYearFileResult made = CreateYearFile(app, folder, QStringLiteral("2017"), QStringLiteral("qkd"), {});
        ASSERT_EQ(made.status, NewYearFileResult::Created) << made.error.toStdString();
        ASSERT_TRUE(OpenDatabase(&db, made.path));
        // The app gets the address of a fixture member here, as the print host does above; neither
        // may be used once the fixture is gone.
        app.SetYearDatabase(&db);
        app.GetOperEnv().SetOperator(QStringLiteral("102"), QStringLiteral("会计"));
    }
    void TearDown() override
    {
        // The print host and the year database point at members of this fixture, so both are
        // cleared before those members are destroyed. The registry path is static and would
        // otherwise carry over into the next test.
        SetPrintHost(nullptr);
        app.SetYearDatabase(nullptr);
        RegistryStore::SetFilePath(QString());
    }

    // Rules as "table:columns:condition".
    QStringList Rules(const char* event)
    {
        // The holders are listed in the order the module adds them, and the tests compare that
        // order. A rule without a condition keeps its last colon: table PM with columns TT and Cer
        // gives "PM:TT,Cer:".
        KeyHolders holders;
        module->GetReferenceColumns(QString::fromLatin1(event), holders);
        QStringList out;
        for (const KeyHolder& h : holders) {
            out << h.table + QLatin1Char(':') + h.columns.join(QLatin1Char(',')) + QLatin1Char(':') + h.condition.Sql();
        }
        return out;
    }
    QStringList Texts(const QString& sql)
    {
        // The set is bound to a single text column under the name Expr1000, which the engine gives
        // to a first computed column without an alias. Queries passed in must therefore select one
        // text expression such as KTT+'/'+Cer, not a plain named field.
        LX_Dbset set(0, 0, 1, &db);
        set.m_textNames = {QStringLiteral("Expr1000")};
        set.Open(dbOpenSnapshot, sql);
        QStringList rows;
        while (!set.IsEOF()) {
            rows << set.m_texts[0];
            set.MoveNext();
        }
        return rows;
    }
    // A voucher 03/0001 with two lines, its sub-account lines, a payment
    // slip, slip-list rows and a parameter row of another code.
    void StoreVoucherWithItsRows()
    {
        VoucherRecord h;
        h.T = QStringLiteral("20170315");
        h.TT = QStringLiteral("03");
        h.CER = QStringLiteral("0001");
        h.OPP = QStringLiteral("102");
        VoucherEntry debit;
        debit.summary = QStringLiteral("拨款");
        debit.account = QStringLiteral("101");
        debit.direction = 1;
        debit.amount = 80;
        // The credit line is a copy of the debit line, so both carry 80 and the summary; only
        // account and direction differ, and the voucher balances.
        VoucherEntry credit = debit;
        credit.account = QStringLiteral("102");
        credit.direction = -1;
        // An ASSERT in this helper leaves only the helper, not the calling test, which would go on
        // with fewer rows.
        ASSERT_EQ(InsertVoucher(h, {debit, credit}, &db), 1);
        // Slip and sub-account line are written straight to their tables with the voucher's key
        // 03/0001. The slip is dated 20170310 and the voucher 20170315, so a later test can tell
        // whether the slip's own date was touched.
        for (const char* sql : {
                 "INSERT INTO YsMoney(Fs,DH,KTT,Cer,T) VALUES('0','00001','03','0001','20170310')",
                 "INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                 "VALUES('20170315','0001',1,'拨款','101','9001',1,80,0,'0','03','102','0','0','0')",
             }) {
            db.Execute(QString::fromUtf8(sql));
        }
        // Three parameter rows hold the same key. Codes 9137 and 9141 are named in the module's
        // rules; 9139 lies between them and is not, so it shows that rows are picked by exact code
        // and neither by range nor by key alone.
        lxtest::PutParams(&db, {lxtest::Param(9137, 1, "03", "0001"), lxtest::Param(9141, 1, "03", "0001"),
                                lxtest::Param(9139, 1, "03", "0001")});
    }
    QStringList SlipLists()
    {
        QStringList lines;
        // Both bounds are exclusive, so codes 9137 to 9141 are read. Sorting by CS gives the lists
        // a fixed order to compare, with entries such as "9137:03/0001".
        for (const ParamRec& row : lxtest::ParamRows(&db, Condition::Greater("CS", 9136) && Condition::Less("CS", 9142),
                                                     SortOrder::By("CS"))) {
            lines << QString::number(row.Cs) + QLatin1Char(':') + row.CsNa + QLatin1Char('/') + row.CsVal;
        }
        return lines;
    }

    QString root;
    TestApp app;
    CZysDataType* module = nullptr;
    CDaoDatabase db;
};

TEST_F(TreasuryVouchers, NamesTheRowsItKeepsForEachVoucherEvent)
{
    // Deleting reaches the sub-account lines in PM and the two slip-list codes. YsMoney is absent,
    // which is why the payment slip outlives its voucher in the deletion test.
    EXPECT_THAT(Rules(kVoucherDeleteEvent),
                ElementsAre(QStringLiteral("PM:TT,Cer:"), ParamRec::Table()->Name() + QStringLiteral(":CsNa,CsVal:(Cs=9137 Or Cs=9141)")));
    // For a new number the roles change: YsMoney is listed and PM is not.
    EXPECT_THAT(Rules(kVoucherNumberEvent),
                ElementsAre(QStringLiteral("YsMoney:KTT,Cer:"), ParamRec::Table()->Name() + QStringLiteral(":CsNa,CsVal:(Cs=9137 Or Cs=9141)")));
    // The state rule has a third column, Mk, after the two key columns; it holds the mark that
    // changes with the voucher's state.
    EXPECT_THAT(Rules(kVoucherStateEvent), ElementsAre(QStringLiteral("PM:TT,Cer,Mk:")));
    EXPECT_THAT(Rules(kVoucherOperatorEvent), IsEmpty());
    // The ledger's own key columns are still there, then the sub-account
    // journal's, the slips' operators last.
    const QStringList operators = Rules("OPR");
    // The checks below read the first four and the last two entries, so six are needed before
    // indexing. Entries between them are left open and may grow without breaking this test.
    ASSERT_GE(operators.size(), 6);
    EXPECT_THAT(operators.mid(0, 3), ElementsAre(QStringLiteral("cerdir:opp:"), QStringLiteral("cerdir:opn:"),
                                                 QStringLiteral("P0:opno:")));
    EXPECT_EQ(operators.at(3), QStringLiteral("PM:OPNO:"));
    EXPECT_THAT(operators.mid(operators.size() - 2),
                ElementsAre(QStringLiteral("YsMoney:OPNO0:"), QStringLiteral("YsMoney:OPNO1:")));
}

TEST_F(TreasuryVouchers, ADeletedVoucherTakesItsSubAccountLinesAndSlipListRows)
{
    StoreVoucherWithItsRows();
    // The module list passed here is what connects the voucher's deletion with the treasury's
    // rules; the rows in PM and the parameter table are expected to go by them.
    ASSERT_EQ(DeleteVoucher(QStringLiteral("03"), QStringLiteral("0001"), &db, false, lxtest::SessionOperatorNo(), module->Modules()), 1);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From PM")), 0);
    // Only lines with a voucher number are counted, so a P0 row with an empty number would not
    // disturb the result.
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From P0 Where CER<>''")), 0);
    EXPECT_THAT(SlipLists(), ElementsAre(QStringLiteral("9139:03/0001")));
    // The payment slip stays, still naming the number.
    EXPECT_THAT(Texts(QStringLiteral("Select KTT+'/'+Cer From YsMoney")), ElementsAre(QStringLiteral("03/0001")));
}

TEST_F(TreasuryVouchers, PaymentSlipsAndSlipListRowsFollowANewNumber)
{
    StoreVoucherWithItsRows();
    VoucherRecord moved;
    // Date, type and number all differ from the stored voucher, so any value taken over from the
    // new record shows up in the checks.
    moved.T = QStringLiteral("20170402");
    moved.TT = QStringLiteral("04");
    moved.CER = QStringLiteral("0005");
    moved.OPP = QStringLiteral("102");
    // The old key is passed separately because `moved` already holds the new one, and the
    // dependent rows can only be found by 03/0001.
    ChangeVoucherNumber(moved, QStringLiteral("03"), QStringLiteral("0001"), &db, module->Modules());
    // Only the key columns follow: the slip reads 04/0005 but keeps its date 20170310, not the
    // voucher's 20170402.
    EXPECT_THAT(Texts(QStringLiteral("Select KTT+'/'+Cer+' '+T From YsMoney")),
                ElementsAre(QStringLiteral("04/0005 20170310")));
    // The two listed codes move to 04/0005, while the 9139 row keeps 03/0001 although its text
    // matched the old key.
    EXPECT_THAT(SlipLists(), ElementsAre(QStringLiteral("9137:04/0005"), QStringLiteral("9139:03/0001"),
                                         QStringLiteral("9141:04/0005")));
    // The sub-account lines are the voucher's own: they are stored afresh with it.
    EXPECT_THAT(Texts(QStringLiteral("Select TT+'/'+CER From PM")), ElementsAre(QStringLiteral("03/0001")));
}

} // namespace
