// The journal's kept totals: made for older files at upgrade, compared with
// the journal by the data check and made again, with a message, when a
// file's totals were damaged; left alone when they agree.
#include "core/DbTransaction.h"
#include "core/KeptTables.h"
#include "ledger/JournalTotals.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/jet/JetConnection.h"
#include "resources/Resource.h"
#include "shell/DataCheckDialog.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/ledger/AccountFixture.h"

#include <QPushButton>

#include <functional>

using namespace ledgertest;

namespace {

const char* const kMended = "账簿汇总数据与凭证分录不一致，已按凭证分录重新生成！";

class JournalTotals : public AccountYear {
protected:
    void SetUp() override
    {
        AccountYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        db.Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('101','0003')"));
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("101"), false, QStringLiteral("qkd")));
        env.LoadRights();
        env.Close();
        app.SetYearDatabase(&db);
        AddChart({"101", "102", "501", "501-1", "501-2"});
        AddOpeningRow("101", 1, 1000);
        AddOpeningRow("501-1", -1, 250.5, 3);
        for (int i = 1; i <= 40; ++i) {
            db.Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values('2017%1%2',"
                                      "'%3',1,'','摘要','%4',%5,%6,%7,'%8','%1','101','0','%9')")
                           .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                           .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                           .arg(1000 + i)
                           .arg(i % 3 == 0 ? "101" : i % 3 == 1 ? "501-1" : "501-2")
                           .arg(i % 2 ? 1 : -1)
                           .arg(i * 10.25)
                           .arg(i % 4 ? 0.0 : i * 0.5)
                           .arg(i % 5 ? "4" : "0")
                           .arg(i % 7 ? "0" : "1"));
        }
    }
    void TearDown() override
    {
        app.SetYearDatabase(nullptr);
        AccountYear::TearDown();
    }

    // Runs the data check of the dialog and returns the messages it showed.
    QStringList Check(bool expectMended)
    {
        lxtest::UiScript ui;
        DataCheckDialog dlg;
        ui.ExpectDialog(IDD_DATA_CHECK, [&](QDialog&) {
            lxtest::Button(dlg, fw::IDOK)->click();
            dlg.reject();
        });
        if (expectMended) {
            ui.ExpectMessage(QString::fromUtf8(kMended), fw::IDOK);
        }
        dlg.DoModal();
        return ui.Messages();
    }
};

struct Damage {
    const char* name;
    const char* sql; // through the engine's dialect; "" for the storage engine's own below
    const char* raw;
};

TEST_F(JournalTotals, TheDataCheckFindsDamagedTotalsAndMakesThemAgain)
{
    const Damage damages[] = {
        {"a sum changed", "Update P0T Set MJ=MJ+0.01 Where KNO='501-1' And TT='02'", ""},
        {"a quantity changed", "Update P0T Set ND=ND+1 Where KNO='501-1' And CER=''", ""},
        {"a count changed", "Update P0T Set N=N+1 Where KNO='101' And TT='04'", ""},
        {"a date changed", "Update P0T Set T2='20171231' Where KNO='501-1' And TT='05'", ""},
        {"a row missing", "Delete From P0T Where KNO='501-2' And TT='03'", ""},
        {"a row too many", "Insert Into P0T(KNO,TT,CER,MK,bz,T1,T2,N,JN,MJ,MD,NJ,ND) "
                           "Values('102','06','*','4','0','20170601','20170601',1,1,5,0,0,0)", ""},
        {"a year's sum changed", "Update P0Y Set MD=MD+0.01 Where KNO='501-2' And CER='*' And MK='4'", ""},
        {"a year's date changed", "Update P0Y Set T1='20170101' Where KNO='501-1' And CER='*' And MK='4'", ""},
        {"a year's row missing", "Delete From P0Y Where KNO='101' And CER=''", ""},
        {"the year's table dropped", "DROP TABLE P0Y", ""},
        {"the triggers dropped", "", "DROP TRIGGER \"P0~totals~add\""},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        ASSERT_FALSE(JournalTotalsDiffer(&db));
        if (*d.sql) {
            db.Execute(QString::fromUtf8(d.sql));
        } else {
            db.Connection()->ExecRaw(d.raw);
        }
        EXPECT_TRUE(JournalTotalsDiffer(&db));
        const QStringList shown = Check(true);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].endsWith(QString::fromUtf8(kMended))) << shown[0].toStdString();
        EXPECT_FALSE(JournalTotalsDiffer(&db));
        EXPECT_TRUE(JournalTotalsKept(&db));
        // Kept again from then on.
        db.Execute(QStringLiteral("Update P0 Set MY=MY+1 Where KNO='101' And TT='07'"));
        EXPECT_FALSE(JournalTotalsDiffer(&db));
    }
}

TEST_F(JournalTotals, SoundTotalsAreLeftAsTheyAre)
{
    EXPECT_EQ(CheckKeptTables(&db), QStringList());
    EXPECT_TRUE(Check(false).isEmpty());
}

TEST_F(JournalTotals, AnOlderFileGetsThemAtUpgrade)
{
    db.Connection()->ExecRaw("DROP TRIGGER \"P0~totals~add\"");
    db.Connection()->ExecRaw("DROP TRIGGER \"P0~totals~remove\"");
    db.Connection()->ExecRaw("DROP TRIGGER \"P0~totals~change\"");
    db.Execute(QStringLiteral("DROP TABLE P0T"));
    db.Execute(QStringLiteral("DROP TABLE P0Y"));
    ASSERT_FALSE(JournalTotalsKept(&db));
    UpgradeLedgerTables(&db);
    EXPECT_TRUE(JournalTotalsKept(&db));
    EXPECT_FALSE(JournalTotalsDiffer(&db));
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Sum(N) From P0T")), SelectLong(&db, QStringLiteral("Select Count(*) From P0")));
}

// Whether the file keeps totals, asked on two connections after each change
// of either: switching them off or on, a trigger of the journal of another
// name, one of the three left, a totals table gone.
TEST_F(JournalTotals, KeptOrNotIsSeenAtOnceByEveryConnection)
{
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, path));
    struct Step {
        const char* name;
        bool onOther; // which connection makes the change
        std::function<void(CDaoDatabase*)> change;
        bool kept;
    };
    const auto raw = [](const char* sql) {
        return [sql](CDaoDatabase* on) { on->Connection()->ExecRaw(sql); };
    };
    const Step steps[] = {
        {"as made", false, [](CDaoDatabase*) {}, true},
        {"switched off", false, [](CDaoDatabase* on) { SuspendJournalTotals(on); }, false},
        {"switched on by the other", true, [](CDaoDatabase* on) { RebuildJournalTotals(on); }, true},
        {"switched off by the other", true, [](CDaoDatabase* on) { SuspendJournalTotals(on); }, false},
        {"a trigger of another name", false,
         raw("CREATE TRIGGER \"P0~other\" AFTER INSERT ON \"P0\" FOR EACH ROW BEGIN SELECT 1; END"), true},
        {"that trigger dropped", true, raw("DROP TRIGGER \"P0~other\""), false},
        {"switched on", false, [](CDaoDatabase* on) { RebuildJournalTotals(on); }, true},
        {"the adding trigger dropped", true, raw("DROP TRIGGER \"P0~totals~add\""), true},
        {"the removing trigger dropped", false, raw("DROP TRIGGER \"P0~totals~remove\""), true},
        {"the changing trigger dropped", true, raw("DROP TRIGGER \"P0~totals~change\""), false},
        {"made again", true, [](CDaoDatabase* on) { RebuildJournalTotals(on); }, true},
        {"the months' table dropped", false, raw("DROP TABLE P0T"), false},
        {"made again by the other", true, [](CDaoDatabase* on) { RebuildJournalTotals(on); }, true},
        {"the year's table dropped by the other", true, raw("DROP TABLE P0Y"), false},
        {"made at upgrade", false, [](CDaoDatabase* on) { UpgradeLedgerTables(on); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Both have asked before the change.
        JournalTotalsKept(&db);
        JournalTotalsKept(&other);
        step.change(step.onOther ? &other : &db);
        EXPECT_EQ(JournalTotalsKept(&db), step.kept);
        EXPECT_EQ(JournalTotalsKept(&other), step.kept);
    }
    other.Close();
}

TEST_F(JournalTotals, AFileWithMonthlyTotalsOnlyGetsTheYearsAtUpgrade)
{
    db.Execute(QStringLiteral("DROP TABLE P0Y"));
    ASSERT_FALSE(JournalTotalsKept(&db));
    UpgradeLedgerTables(&db);
    EXPECT_TRUE(JournalTotalsKept(&db));
    EXPECT_FALSE(JournalTotalsDiffer(&db));
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Sum(N) From P0Y")), SelectLong(&db, QStringLiteral("Select Count(*) From P0")));
}

// An entry that held the first or last date of its account's year, changed
// or removed, moves the year's dates to the entries left.
TEST_F(JournalTotals, TheYearsDatesFollowTheEntriesLeft)
{
    const QString dates = QStringLiteral("Select T1&'-'&T2 From P0Y Where KNO='102' And CER='*' And MK='4' And bz='0'");
    const auto add = [&](const char* t, const char* cer) {
        db.Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values('%1','%2',1,'',"
                                  "'摘要','102',1,5,0,'4','%3','101','0','0')")
                       .arg(QLatin1String(t), QLatin1String(cer), QLatin1String(t).mid(4, 2)));
    };
    add("20170315", "2001");
    add("20170110", "2002");
    add("20171120", "2003");
    EXPECT_EQ(SelectText(&db, dates), QStringLiteral("20170110-20171120"));
    db.Execute(QStringLiteral("Delete From P0 Where CER='2002'"));
    EXPECT_EQ(SelectText(&db, dates), QStringLiteral("20170315-20171120"));
    db.Execute(QStringLiteral("Update P0 Set T='20170620',TT='06' Where CER='2003'"));
    EXPECT_EQ(SelectText(&db, dates), QStringLiteral("20170315-20170620"));
    db.Execute(QStringLiteral("Delete From P0 Where CER='2001' Or CER='2003'"));
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From P0Y Where KNO='102'")), 0);
    EXPECT_FALSE(JournalTotalsDiffer(&db));
}

// Entries without a date beside dated ones of the same month (and year)
// leave the kept group without dates, as the triggers record it; the data
// check takes that for sound rather than making the totals again each time.
TEST_F(JournalTotals, AGroupMixingDatedAndUndatedEntriesIsSound)
{
    const auto add = [&](const char* t, const char* cer, const char* tt) {
        db.Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values(%1,'%2',1,'',"
                                  "'摘要','102',1,5,0,'4','%3','101','0','0')")
                       .arg(*t ? QStringLiteral("'%1'").arg(QLatin1String(t)) : QStringLiteral("Null"),
                            QLatin1String(cer), QLatin1String(tt)));
    };
    add("20170305", "2001", "03");
    add("", "2002", "03");
    add("20170410", "2003", "04");
    const QString where = QStringLiteral(" From %1 Where KNO='102' And CER='*' And MK='4' And bz='0'");
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*)") + where.arg(QLatin1String("P0T")) +
                                   QStringLiteral(" And TT='03' And T1 Is Null And T2 Is Null")),
              1);
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*)") + where.arg(QLatin1String("P0Y")) +
                                   QStringLiteral(" And T1 Is Null And T2 Is Null")),
              1);
    EXPECT_FALSE(JournalTotalsDiffer(&db));
    EXPECT_TRUE(Check(false).isEmpty());
    // Still a date of its own where the undated entry goes.
    db.Execute(QStringLiteral("Delete From P0 Where CER='2002'"));
    EXPECT_EQ(SelectText(&db, QStringLiteral("Select T1&'-'&T2") + where.arg(QLatin1String("P0Y"))),
              QStringLiteral("20170305-20170410"));
    EXPECT_FALSE(JournalTotalsDiffer(&db));
}

} // namespace

TEST_F(JournalTotals, ABulkRewriteMakesTheTotalsOfItsAccountsAgainAndKeepsThemAfter)
{
    // Every entry of 501-1 moves to 501-2 and one of 101 goes: one grouped pass, not a trigger per entry.
    RunInTransaction(&db, [&] {
        RewriteJournalAccounts(&db, {QStringLiteral("501-1"), QStringLiteral("501-2"), QStringLiteral("101")}, [&] {
            db.Execute(QStringLiteral("Update P0 Set KNO='501-2' Where KNO='501-1'"));
            db.Execute(QStringLiteral("Delete From P0 Where KNO='101' And TT='04'"));
        });
    });
    EXPECT_FALSE(JournalTotalsDiffer(&db));
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From P0T Where KNO='501-1'")), 0);
    EXPECT_TRUE(JournalTotalsKept(&db));
    db.Execute(QStringLiteral("Update P0 Set MY=MY+1 Where KNO='501-2' And TT='07'"));
    EXPECT_FALSE(JournalTotalsDiffer(&db));
}

TEST_F(JournalTotals, ABulkRewriteThatFailsLeavesTotalsAndTriggersAsTheyWere)
{
    const long before = SelectLong(&db, QStringLiteral("Select Sum(N) From P0T Where KNO='501-1'"));
    EXPECT_ANY_THROW(RunInTransaction(&db, [&] {
        RewriteJournalAccounts(&db, {QStringLiteral("501-1")}, [&] {
            db.Execute(QStringLiteral("Delete From P0 Where KNO='501-1'"));
            db.Execute(QStringLiteral("Insert Into NoSuchTable(A) Values(1)"), dbFailOnError);
        });
    }));
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Sum(N) From P0T Where KNO='501-1'")), before);
    EXPECT_TRUE(JournalTotalsKept(&db));
    db.Execute(QStringLiteral("Delete From P0 Where KNO='501-1' And TT='02'"));
    EXPECT_FALSE(JournalTotalsDiffer(&db));
}
