/*
 * Checks when the start date of an accounting period may be moved and what an accepted move does
 * to the opening balances. The fixture builds a year database in a temporary folder, and the tests
 * put dated rows into it and then ask for a move. The same refusal is checked at different levels:
 * the application shows it as a message, while the slip check and the module's hook fill a
 * UserMessage for their caller. The last test applies moves and counts the rows at the old and new
 * dates.
 */
#include "core/DatabaseAccess.h"
#include "core/RecordTable.h"
#include "fiscal/PaymentSlipRow.h"
#include "fiscal/TreasuryTables.h"
#include "ledger/LedgerSchema.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/COperEnv.h"
#include "shell/ModuleList.h"
#include "tests/common/NarrowedTables.h"
#include "tests/common/TestEnv.h"
#include "tests/common/UiScript.h"
#include "tests/shell/TestApp.h"
#include "treasury/CZysDataType.h"

#include <gtest/gtest.h>

namespace {

// The treasury module over a year file holding vouchers and payment slips.
class PeriodChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString folder = lxtest::MakeTempDir(QStringLiteral("periods"));
        // The path is set through a static call and so outlives the fixture object; TearDown sets
        // it again so that later tests do not keep using this folder's file.
        RegistryStore::SetFilePath(folder + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        (new CZysDataType(Configuration(QStringLiteral("qkd"))))->Create();
        ASSERT_TRUE(CreateDatabase(&db, folder + QStringLiteral("/2017.qkd")));
        // Rows the tests insert through db are seen by the checks only if the application hands
        // out this same database object.
        ASSERT_EQ(app.GetYearDatabase(), &db);
        LedgerTable::Vouchers().Create(&db);
        // The slips' dates are all the change reads of them.
        lxtest::narrowed::OnlyColumns(PaymentSlipTable().Declaration(), "T").Create(&db);
        LedgerTable::Journal().Create(&db);
        LedgerTable::ItemJournal().Create(&db);
    }
    void TearDown() override { RegistryStore::SetFilePath(QString()); }

    TestApp app;
    // The session's own year database.
    CDaoDatabase& db = *app.GetOperEnv().GetDatabase();
};

TEST_F(PeriodChange, RefusedWhileVouchersOrSlipsLieInTheMovedRange)
{
    db.Execute(QStringLiteral("INSERT INTO CerDir(T) VALUES('20170203')"));
    db.Execute(QStringLiteral("INSERT INTO YsMoney(T) VALUES('20170310')"));
    lxtest::UiScript ui;
    // The script holds two messages for the four calls below, in the order in which the refusals
    // come: first the voucher's, then the slip's.
    ui.ExpectMessage(QStringLiteral("在修改的范围内已有会计记录，修改失败!"), fw::IDOK);
    ui.ExpectMessage(QStringLiteral("在修改的范围内已有拨款单，修改失败!"), fw::IDOK);
    // Period 2 moving from 1 February to 5 February passes over a voucher.
    EXPECT_FALSE(app.CanChangePeriod(2, QStringLiteral("20170205"), QStringLiteral("20170201")));
    // Period 3 moving back from 11 March to 1 March passes over a slip.
    EXPECT_FALSE(app.CanChangePeriod(3, QStringLiteral("20170301"), QStringLiteral("20170311")));
    // Nothing in the range.
    EXPECT_TRUE(app.CanChangePeriod(4, QStringLiteral("20170405"), QStringLiteral("20170401")));
    // The year end moving later is never refused.
    db.Execute(QStringLiteral("INSERT INTO CerDir(T) VALUES('20180105')"));
    // The voucher of 5 January 2018 lies between the old end, 31 December 2017, and the new one,
    // 10 January 2018, so the move is accepted despite a row in the range.
    EXPECT_TRUE(app.CanChangePeriod(13, QStringLiteral("20180110"), QStringLiteral("20171231")));
    EXPECT_EQ(ui.Transcript().at(0).icon, 0u);
}

TEST_F(PeriodChange, TheSlipsRefusalGoesToTheCallerNotToTheScreen)
{
    db.Execute(QStringLiteral("INSERT INTO YsMoney(T) VALUES('20170310')"));
    lxtest::UiScript ui;
    UserMessage why;
    // The new date comes before the old one in the arguments. The slip of 10 March lies between 1
    // and 11 March.
    EXPECT_FALSE(SlipsAllowPeriodChange(3, QStringLiteral("20170301"), QStringLiteral("20170311"), &db, &why));
    EXPECT_EQ(why.text, QStringLiteral("在修改的范围内已有拨款单，修改失败!"));
    EXPECT_EQ(why.style, 0u);
    EXPECT_TRUE(SlipsAllowPeriodChange(4, QStringLiteral("20170405"), QStringLiteral("20170401"), &db, &why));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// The module's hook hands the first refusal, the vouchers' before the
// slips', to the caller; nothing shows on the screen.
TEST_F(PeriodChange, TheModulesRefusalGoesToTheCallerNotToTheScreen)
{
    db.Execute(QStringLiteral("INSERT INTO CerDir(T) VALUES('20170310')"));
    db.Execute(QStringLiteral("INSERT INTO YsMoney(T) VALUES('20170310')"));
    // This date has a slip but no voucher, so the move of period 4 gets past the voucher check and
    // is refused by the slip check.
    db.Execute(QStringLiteral("INSERT INTO YsMoney(T) VALUES('20170410')"));
    CLxDataType* module = FindDataType(1);
    ASSERT_NE(module, nullptr);
    lxtest::UiScript ui;
    UserMessage why;
    EXPECT_FALSE(module->CheckPeriodChange(3, QStringLiteral("20170301"), QStringLiteral("20170311"), &why));
    EXPECT_EQ(why.text, QStringLiteral("在修改的范围内已有会计记录，修改失败!"));
    // Emptied so that the next text cannot be left over from the first refusal.
    why = {};
    EXPECT_FALSE(module->CheckPeriodChange(4, QStringLiteral("20170401"), QStringLiteral("20170411"), &why));
    EXPECT_EQ(why.text, QStringLiteral("在修改的范围内已有拨款单，修改失败!"));
    EXPECT_EQ(why.style, 0u);
    UserMessage none;
    EXPECT_TRUE(module->CheckPeriodChange(5, QStringLiteral("20170505"), QStringLiteral("20170501"), &none));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(PeriodChange, MovingPeriodOneMovesTheOpeningBalances)
{
    // The row without a voucher number is the opening balance; the one of 5 January belongs to
    // voucher 0001 and must keep its date.
    db.Execute(QStringLiteral("INSERT INTO P0(T,Cer) VALUES('20170101','')"));
    db.Execute(QStringLiteral("INSERT INTO P0(T,Cer) VALUES('20170105','0001')"));
    db.Execute(QStringLiteral("INSERT INTO PM(T,Cer) VALUES('20170101','')"));
    // Moving period 2 must leave the opening balance on 1 January; the move of period 1 below
    // takes it to 2 January in both P0 and PM.
    app.ApplyPeriodChange(2, QStringLiteral("20170203"), QStringLiteral("20170201"));
    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Count(*) FROM P0 WHERE T='20170101'")), 1);
    app.ApplyPeriodChange(1, QStringLiteral("20170102"), QStringLiteral("20170101"));
    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Count(*) FROM P0 WHERE T='20170102' AND Cer=''")), 1);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Count(*) FROM P0 WHERE T='20170105'")), 1);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("SELECT Count(*) FROM PM WHERE T='20170102'")), 1);
}

} // namespace
