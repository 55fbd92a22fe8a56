// The journal's kept totals: made for older files at upgrade, compared with
// the journal by the data check and made again, with a message, when a
// file's totals were damaged; left alone when they agree.
#include "core/DbTransaction.h"
#include "core/KeptTables.h"
#include "ledger/JournalTotals.h"
#include "platform/fw/FrameworkIds.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetSql.h"
#include "resources/Resource.h"
#include "shell/DataCheckDialog.h"
#include "tests/common/Controls.h"
#include "tests/common/UiScript.h"
#include "tests/ledger/AccountFixture.h"

#include <QPushButton>

#include <algorithm>
#include <functional>
#include <random>

using namespace ledgertest;

namespace {

// The text is matched at the end of the shown message, byte for byte after decoding from UTF-8, so
// a change of the dialog's wording must be made here as well.
const char* const kMended = "账簿汇总数据与凭证分录不一致，已按凭证分录重新生成！";

// A year file with a small chart, opening rows and forty journal entries whose totals the triggers
// have kept from the first insert. Each test gets a fresh fixture, so tests may damage tables and
// drop triggers without putting them back.
class JournalTotals : public AccountYear {
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base set-up only returns from that function, so the failure has
        // to be asked for here before the database is used.
        AccountYear::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The operator's row must be in the table before the environment is opened and its rights
        // are loaded.
        db.Execute(QStringLiteral("Insert Into PWR(OPNO,PWR) Values('101','0003')"));
        COperEnv& env = app.GetOperEnv();
        ASSERT_TRUE(env.Open(path, QStringLiteral("101"), false, QStringLiteral("qkd")));
        env.LoadRights();
        env.Close();
        // The dialog under test is constructed without a database, so the year's file is handed
        // over through the application object.
        app.SetYearDatabase(&db);
        AddChart({"101", "102", "501", "501-1", "501-2"});
        AddOpeningRow("101", 1, 1000);
        AddOpeningRow("501-1", -1, 250.5, 3);
        // Three divides twelve, so an entry's month settles its account: 101 gets months 01, 04,
        // 07 and 10, 501-1 gets 02, 05, 08 and 11, and 501-2 gets 03, 06, 09 and 12. For example
        // i=13 gives date 20170214, number 1013, account 501-1, direction 1 and amount 133.25. The
        // tests choose their KNO and TT pairs by this pattern, so changing the formulas can leave
        // their statements without rows to hit.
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
        // Cleared before the base class takes the database down, so that the application does not
        // keep a pointer to it. The framework calls TearDown after a failed SetUp too, and
        // clearing is harmless then.
        app.SetYearDatabase(nullptr);
        AccountYear::TearDown();
    }

    // Runs the data check of the dialog and returns the messages it showed.
    QStringList Check(bool expectMended)
    {
        lxtest::UiScript ui;
        DataCheckDialog dlg;
        // The script is laid down before DoModal, which blocks until the dialog closes. OK runs
        // the check, and the reject after it is what lets DoModal return.
        ui.ExpectDialog(IDD_DATA_CHECK, [&](QDialog&) {
            lxtest::Button(dlg, fw::IDOK)->click();
            dlg.reject();
        });
        // The message is expected only where the totals were damaged. The returned list lets the
        // caller also see that nothing was shown for a sound file.
        if (expectMended) {
            ui.ExpectMessage(QString::fromUtf8(kMended), fw::IDOK);
        }
        dlg.DoModal();
        return ui.Messages();
    }
};

// One way of spoiling the totals. Each entry of the table fills either sql or raw and leaves the
// other empty; the test looks at sql first.
struct Damage {
    const char* name;
    const char* sql; // through the engine's dialect; "" for the storage engine's own below
    const char* raw;
};

TEST_F(JournalTotals, TheDataCheckFindsDamagedTotalsAndMakesThemAgain)
{
    // Each statement must hit something, or the file would still agree. Month 02 of 501-1 holds
    // the entries 1, 13, 25 and 37, and account 102 has no entries, so a row for it is one too
    // many. The list covers sums, quantities, counts, dates, missing and surplus rows of both
    // tables, and finally a missing trigger while the rows themselves still agree.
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
        // The damages run one after another on the same file, so each needs the totals mended by
        // the round before. A failure here stops the test instead of blaming the next damage.
        ASSERT_FALSE(JournalTotalsDiffer(&db));
        if (*d.sql) {
            db.Execute(QString::fromUtf8(d.sql));
        } else {
            db.Connection()->ExecRaw(d.raw);
        }
        EXPECT_TRUE(JournalTotalsDiffer(&db));
        const QStringList shown = Check(true);
        // Asserted, not expected, because the next line reads the first element.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].endsWith(QString::fromUtf8(kMended))) << shown[0].toStdString();
        EXPECT_FALSE(JournalTotalsDiffer(&db));
        EXPECT_TRUE(JournalTotalsKept(&db));
        // Kept again from then on.
        db.Execute(QStringLiteral("Update P0 Set MY=MY+1 Where KNO='101' And TT='07'"));
        // The update touches the entries 6, 18 and 30, all of account 101 in month 07, so their
        // sums stay right only if the changing trigger is at work again after the mending.
        EXPECT_FALSE(JournalTotalsDiffer(&db));
    }
}

TEST_F(JournalTotals, SoundTotalsAreLeftAsTheyAre)
{
    // The check is asked both directly and through the dialog; neither may report anything for
    // totals the triggers have kept since the file was made.
    EXPECT_EQ(CheckKeptTables(&db), QStringList());
    EXPECT_TRUE(Check(false).isEmpty());
}

TEST_F(JournalTotals, AnOlderFileGetsThemAtUpgrade)
{
    // Triggers and tables both go, which leaves the journal's rows as the only source the upgrade
    // can count from.
    db.Connection()->ExecRaw("DROP TRIGGER \"P0~totals~add\"");
    db.Connection()->ExecRaw("DROP TRIGGER \"P0~totals~remove\"");
    db.Connection()->ExecRaw("DROP TRIGGER \"P0~totals~change\"");
    db.Execute(QStringLiteral("DROP TABLE P0T"));
    db.Execute(QStringLiteral("DROP TABLE P0Y"));
    ASSERT_FALSE(JournalTotalsKept(&db));
    UpgradeLedgerTables(&db);
    EXPECT_TRUE(JournalTotalsKept(&db));
    EXPECT_FALSE(JournalTotalsDiffer(&db));
    // Every entry belongs to exactly one monthly group, so the counts of all groups add up to the
    // number of journal rows. This would catch entries left out or counted twice.
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Sum(N) From P0T")), SelectLong(&db, QStringLiteral("Select Count(*) From P0")));
}

// Whether the file keeps totals, asked on two connections after each change
// of either: switching them off or on, a trigger of the journal of another
// name, one of the three left, a totals table gone or short of a column.
TEST_F(JournalTotals, KeptOrNotIsSeenAtOnceByEveryConnection)
{
    // A second connection to the same file, which learns of the other's changes only through the
    // file.
    CDaoDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, path));
    struct Step {
        const char* name;
        bool onOther; // which connection makes the change
        std::function<void(CDaoDatabase*)> change;
        bool kept;
    };
    // Wraps a statement as a change to be run later on whichever connection the step names. Only
    // the pointer is captured, which is enough because the statements are literals.
    const auto raw = [](const char* sql) {
        return [sql](CDaoDatabase* on) { on->Connection()->ExecRaw(sql); };
    };
    // The steps build on each other, so their order matters. Together the expected answers say
    // that totals count as kept while both tables are there with all their columns and the journal
    // has at least one trigger, whatever its name. With the totals switched off, a trigger of
    // another name alone turns the answer to true, and with two of the three dropped it is still
    // true. Whether the set of triggers is complete is a matter for JournalTotalsDiffer, which
    // reports a file that lacks only the adding one.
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
        {"a sum's column dropped from the months' table", true,
         [](CDaoDatabase* on) { on->Execute(QStringLiteral("ALTER TABLE P0T DROP COLUMN MD")); }, false},
        {"made again at upgrade", false, [](CDaoDatabase* on) { UpgradeLedgerTables(on); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Both have asked before the change.
        JournalTotalsKept(&db);
        // Asking beforehand gives each connection the chance to remember an answer, so a
        // remembered one that outlives the change shows up in the expectations below.
        JournalTotalsKept(&other);
        step.change(step.onOther ? &other : &db);
        EXPECT_EQ(JournalTotalsKept(&db), step.kept);
        EXPECT_EQ(JournalTotalsKept(&other), step.kept);
    }
    other.Close();
}

// A voucher's lines are added one statement each inside its transaction.
// The triggers that keep the totals cannot fail partway, so a line needs no
// undo of its own (which would encrypt again every page the transaction has
// touched, for each line); a line refused by the journal leaves no trace in
// the totals, and the lines before it stay.
TEST_F(JournalTotals, ALineAddedInATransactionNeedsNoUndoOfItsOwnAndARefusedOneLeavesNothing)
{
    CDaoRowReader triggers(&db, QStringLiteral("Select sql From sqlite_master Where type='trigger' And tbl_name='P0'"));
    int count = 0;
    while (triggers.MoveNext()) {
        ++count;
        const QString sql = QString::fromUtf8(triggers.GetUtf8(0));
        EXPECT_FALSE(TriggerMayFailPartway(sql)) << qPrintable(sql);
    }
    // Without this count the loop above would pass on a file that has no triggers at all.
    EXPECT_EQ(count, 3);

    const long long lines = SelectLong(&db, QStringLiteral("Select Count(*) From P0"));
    // Only the line number and the account are left open, so the refused line differs from the
    // accepted ones in nothing else that matters.
    const QString line = QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                        "Values('20170305','2001',%1,'','摘要','%2',1,12.5,0,'4','03','101','0','0')");
    RunInTransaction(&db, [&] {
        db.Execute(line.arg(1).arg(QStringLiteral("101")));
        // An account code wider than the journal's column.
        try {
            // The exception is caught inside the transaction's body. If it got out, the whole
            // transaction would fail and the line before it would be lost, which is not the case
            // being tested.
            db.Execute(line.arg(2).arg(QString(40, QLatin1Char('1'))));
            ADD_FAILURE() << "a code wider than its column was taken";
        } catch (const CDaoException&) {
        }
        db.Execute(line.arg(3).arg(QStringLiteral("501-1")));
    });
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From P0")), lines + 2);
    EXPECT_FALSE(JournalTotalsDiffer(&db));
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Sum(N) From P0T")), lines + 2);
}

TEST_F(JournalTotals, AFileWithMonthlyTotalsOnlyGetsTheYearsAtUpgrade)
{
    // The triggers and the monthly table stay, yet the file no longer counts as keeping totals:
    // both tables are needed.
    db.Execute(QStringLiteral("DROP TABLE P0Y"));
    ASSERT_FALSE(JournalTotalsKept(&db));
    UpgradeLedgerTables(&db);
    EXPECT_TRUE(JournalTotalsKept(&db));
    EXPECT_FALSE(JournalTotalsDiffer(&db));
    // Leaving the month out of the key still puts each entry in exactly one group, so the yearly
    // counts also add up to the number of journal rows.
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Sum(N) From P0Y")), SelectLong(&db, QStringLiteral("Select Count(*) From P0")));
}

// A file whose totals table lacks a column a build declares (kept by an
// earlier build, copied in part) gets its totals made again whole, not the
// column added empty.
TEST_F(JournalTotals, ATotalsTableShortOfADeclaredColumnIsMadeAgainAtUpgrade)
{
    // One table is cut at a time, the second after the first has been mended, so each alone must
    // be enough to have the totals made again. Agreement with the journal afterwards shows that
    // the column came back with its sums.
    for (const char* table : {"P0T", "P0Y"}) {
        SCOPED_TRACE(table);
        db.Execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN MJ").arg(QLatin1String(table)));
        EXPECT_FALSE(JournalTotalsKept(&db));
        UpgradeLedgerTables(&db);
        EXPECT_TRUE(JournalTotalsKept(&db));
        EXPECT_FALSE(JournalTotalsDiffer(&db));
    }
}

// An entry that held the first or last date of its account's year, changed
// or removed, moves the year's dates to the entries left.
TEST_F(JournalTotals, TheYearsDatesFollowTheEntriesLeft)
{
    // Account 102 has no entries from the set-up, so the group starts with the first one added
    // here. CER='*' is the group of all entries with a number, whichever it is.
    const QString dates = QStringLiteral("Select T1&'-'&T2 From P0Y Where KNO='102' And CER='*' And MK='4' And bz='0'");
    const auto add = [&](const char* t, const char* cer) {
        // The month is cut out of the date, as in 20170315 giving 03, so that TT and T agree.
        db.Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values('%1','%2',1,'',"
                                  "'摘要','102',1,5,0,'4','%3','101','0','0')")
                       .arg(QLatin1String(t), QLatin1String(cer), QLatin1String(t).mid(4, 2)));
    };
    add("20170315", "2001");
    add("20170110", "2002");
    add("20171120", "2003");
    EXPECT_EQ(SelectText(&db, dates), QStringLiteral("20170110-20171120"));
    // The entry removed held the first date, so the start must move on to 20170315, the earliest
    // date left, while the end stays.
    db.Execute(QStringLiteral("Delete From P0 Where CER='2002'"));
    EXPECT_EQ(SelectText(&db, dates), QStringLiteral("20170315-20171120"));
    // An update can move the bound as well: the entry that held 20171120 now has 20170620, which
    // is still the latest of the two left.
    db.Execute(QStringLiteral("Update P0 Set T='20170620',TT='06' Where CER='2003'"));
    EXPECT_EQ(SelectText(&db, dates), QStringLiteral("20170315-20170620"));
    db.Execute(QStringLiteral("Delete From P0 Where CER='2001' Or CER='2003'"));
    // With its last entry gone the group's row must vanish, not stay behind with a count of zero.
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From P0Y Where KNO='102'")), 0);
    EXPECT_FALSE(JournalTotalsDiffer(&db));
}

// Entries without a date beside dated ones of the same month (and year)
// leave the kept group without dates, as the triggers record it; the data
// check takes that for sound rather than making the totals again each time.
TEST_F(JournalTotals, AGroupMixingDatedAndUndatedEntriesIsSound)
{
    const auto add = [&](const char* t, const char* cer, const char* tt) {
        // An empty date argument is written as Null, not as an empty string, because only Null
        // counts as having no date.
        db.Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values(%1,'%2',1,'',"
                                  "'摘要','102',1,5,0,'4','%3','101','0','0')")
                       .arg(*t ? QStringLiteral("'%1'").arg(QLatin1String(t)) : QStringLiteral("Null"),
                            QLatin1String(cer), QLatin1String(tt)));
    };
    add("20170305", "2001", "03");
    add("", "2002", "03");
    add("20170410", "2003", "04");
    const QString where = QStringLiteral(" From %1 Where KNO='102' And CER='*' And MK='4' And bz='0'");
    // Counting the rows whose dates are Null proves two things at once: the group's row exists and
    // both its dates are empty. A plain minimum would skip the Null and give 20170305 here, so a
    // check that used one would find a difference in a sound file.
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*)") + where.arg(QLatin1String("P0T")) +
                                   QStringLiteral(" And TT='03' And T1 Is Null And T2 Is Null")),
              1);
    // Month 04 has a date of its own, but the undated entry in month 03 is enough to leave the
    // whole year without dates.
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
        // The list names each account the body touches, the one entries move to as well as the one
        // they leave, since the totals are made again for the listed accounts.
        RewriteJournalAccounts(&db, {QStringLiteral("501-1"), QStringLiteral("501-2"), QStringLiteral("101")}, [&] {
            db.Execute(QStringLiteral("Update P0 Set KNO='501-2' Where KNO='501-1'"));
            // Removes the entries 3, 15, 27 and 39, so the pass has to cope with a removal beside
            // the move.
            db.Execute(QStringLiteral("Delete From P0 Where KNO='101' And TT='04'"));
        });
    });
    EXPECT_FALSE(JournalTotalsDiffer(&db));
    // The account has no journal entries left, so none of its rows may stay in the monthly table,
    // not even one with zero sums.
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Count(*) From P0T Where KNO='501-1'")), 0);
    EXPECT_TRUE(JournalTotalsKept(&db));
    db.Execute(QStringLiteral("Update P0 Set MY=MY+1 Where KNO='501-2' And TT='07'"));
    EXPECT_FALSE(JournalTotalsDiffer(&db));
}

TEST_F(JournalTotals, ABulkRewriteThatFailsLeavesTotalsAndTriggersAsTheyWere)
{
    // Taken before the rewrite, to compare with what is there after the failure.
    const long before = SelectLong(&db, QStringLiteral("Select Sum(N) From P0T Where KNO='501-1'"));
    EXPECT_ANY_THROW(RunInTransaction(&db, [&] {
        RewriteJournalAccounts(&db, {QStringLiteral("501-1")}, [&] {
            db.Execute(QStringLiteral("Delete From P0 Where KNO='501-1'"));
            // Fails after the delete has already emptied the account, so the test covers a rewrite
            // broken off halfway. The exception has to leave both the rewrite and the transaction
            // for everything to be undone.
            db.Execute(QStringLiteral("Insert Into NoSuchTable(A) Values(1)"), dbFailOnError);
        });
    }));
    EXPECT_EQ(SelectLong(&db, QStringLiteral("Select Sum(N) From P0T Where KNO='501-1'")), before);
    EXPECT_TRUE(JournalTotalsKept(&db));
    // Hits the entries 1, 13, 25 and 37. The totals agree afterwards only if the removing trigger
    // is in place again and the rows it subtracts from are back.
    db.Execute(QStringLiteral("Delete From P0 Where KNO='501-1' And TT='02'"));
    EXPECT_FALSE(JournalTotalsDiffer(&db));
}

namespace {

// The triggers as the build before this one made them, kept here to show
// that a file of that build is renewed and counts as this one does.
QString OlderKind(const char* row)
{
    // Sorts an entry by its number into one of three groups: none (Null), empty, or any number at
    // all. Entries 1001 and 2003 both fall under '*', so the totals have no row per voucher. The
    // argument is the row's name in SQL, such as new, old or the quoted table.
    return QStringLiteral("CASE WHEN %1.CER IS NULL THEN NULL WHEN %1.CER='' THEN '' ELSE '*' END").arg(QLatin1String(row));
}
QString OlderKey(const char* row)
{
    // Compares with IS because Null must match Null. With an equals sign an entry that lacks part
    // of the key would never find its group, and each such entry would add another row.
    return QStringLiteral("KNO IS %1.KNO AND TT IS %1.TT AND CER IS (%2) AND MK IS %1.MK AND bz IS %1.bz")
        .arg(QLatin1String(row), OlderKind(row));
}
QString OlderYearKey(const char* row)
{
    // The monthly key without TT, so all months of an account fall into one row.
    return QStringLiteral("KNO IS %1.KNO AND CER IS (%2) AND MK IS %1.MK AND bz IS %1.bz").arg(QLatin1String(row), OlderKind(row));
}
QString OlderJournalKey()
{
    // Finds the journal entries of the same monthly group as the removed one. In SQLite the plus
    // sign before a column keeps that condition from being served by an index, which leaves the
    // choice to KNO and to the date used by the caller. It does not change which rows match.
    return QStringLiteral("\"P0\".KNO IS old.KNO AND +\"P0\".TT IS old.TT AND (%1) IS (%2) AND +\"P0\".MK IS old.MK "
                          "AND +\"P0\".bz IS old.bz")
        .arg(OlderKind("\"P0\""), OlderKind("old"));
}
QString OlderNextDate(const char* order, const char* bound)
{
    // Finds the nearest date left in the group. When the entry with the first date goes, no other
    // can be earlier, so the first one at or after it is the new start; an entry with the same
    // date keeps the bound where it was. Without a bound it takes the first or last of all dates.
    // With no entry left the subquery gives Null.
    return QStringLiteral("(SELECT \"P0\".T FROM \"P0\" WHERE %1 AND %2 ORDER BY \"P0\".T %3 LIMIT 1)")
        .arg(OlderJournalKey(),
             *bound ? QStringLiteral("\"P0\".T%1old.T").arg(QLatin1String(bound)) : QStringLiteral("\"P0\".T IS NOT NULL"),
             QLatin1String(order));
}
QString OlderAddTo(const char* table, const QString& key, const char* month)
{
    // Makes a row of zeros if the group has none, then adds to it, so first and later entries take
    // the same path. A first entry with F=1 and MY=10.25 makes the row and leaves N=1, JN=1,
    // MJ=10.25 and MD=0. An entry with F zero or Null raises N alone. A Null date empties T1 and
    // T2, and they stay Null however many dated entries follow. The month argument carries its own
    // comma, as it is left out for the year.
    return QStringLiteral(
               "INSERT INTO \"%3\"(KNO,%4CER,MK,bz,T1,T2,N,JN,MJ,MD,NJ,ND) SELECT new.KNO,%5%1,new.MK,new.bz,"
               "new.T,new.T,0,0,0,0,0,0 WHERE NOT EXISTS(SELECT 1 FROM \"%3\" WHERE %2);"
               "UPDATE \"%3\" SET N=N+1,JN=JN+ifnull(new.F>0,0),"
               "T1=CASE WHEN T1 IS NULL OR new.T IS NULL THEN NULL WHEN new.T<T1 THEN new.T ELSE T1 END,"
               "T2=CASE WHEN T2 IS NULL OR new.T IS NULL THEN NULL WHEN new.T>T2 THEN new.T ELSE T2 END,"
               "MJ=MJ+CASE WHEN new.F>0 THEN ifnull(new.MY,0) ELSE 0 END,"
               "MD=MD+CASE WHEN new.F<0 THEN ifnull(new.MY,0) ELSE 0 END,"
               "NJ=NJ+CASE WHEN new.F>0 THEN ifnull(new.NU,0) ELSE 0 END,"
               "ND=ND+CASE WHEN new.F<0 THEN ifnull(new.NU,0) ELSE 0 END WHERE %2;")
        .arg(OlderKind("new"), key, QLatin1String(table), QLatin1String(*month ? "TT," : ""), QLatin1String(month));
}
QString OlderAdd()
{
    return OlderAddTo("P0T", OlderKey("new"), "new.TT,") + OlderAddTo("P0Y", OlderYearKey("new"), "");
}
QString OlderRemove()
{
    // The order matters. Counts and sums go down first, an emptied group is deleted, and only then
    // are dates looked up for a group that remains. Dates return to an undated group once its last
    // undated entry is gone. The year comes after the months because its dates are read from the
    // monthly rows: Null if one of them is Null, else their smallest T1 and largest T2. It looks
    // only when the removed entry was undated or held one of the year's dates.
    return QStringLiteral("UPDATE \"P0T\" SET N=N-1,JN=JN-ifnull(old.F>0,0),"
                          "MJ=MJ-CASE WHEN old.F>0 THEN ifnull(old.MY,0) ELSE 0 END,"
                          "MD=MD-CASE WHEN old.F<0 THEN ifnull(old.MY,0) ELSE 0 END,"
                          "NJ=NJ-CASE WHEN old.F>0 THEN ifnull(old.NU,0) ELSE 0 END,"
                          "ND=ND-CASE WHEN old.F<0 THEN ifnull(old.NU,0) ELSE 0 END WHERE %1;"
                          "DELETE FROM \"P0T\" WHERE %1 AND N<=0;"
                          "UPDATE \"P0T\" SET T1=%3 WHERE %1 AND old.T IS NOT NULL AND T1=old.T;"
                          "UPDATE \"P0T\" SET T2=%4 WHERE %1 AND old.T IS NOT NULL AND T2=old.T;"
                          "UPDATE \"P0T\" SET T1=%5,T2=%6 WHERE %1 AND old.T IS NULL "
                          "AND NOT EXISTS(SELECT 1 FROM \"P0\" WHERE %2 AND \"P0\".T IS NULL);"
                          "UPDATE \"P0Y\" SET N=N-1,JN=JN-ifnull(old.F>0,0),"
                          "MJ=MJ-CASE WHEN old.F>0 THEN ifnull(old.MY,0) ELSE 0 END,"
                          "MD=MD-CASE WHEN old.F<0 THEN ifnull(old.MY,0) ELSE 0 END,"
                          "NJ=NJ-CASE WHEN old.F>0 THEN ifnull(old.NU,0) ELSE 0 END,"
                          "ND=ND-CASE WHEN old.F<0 THEN ifnull(old.NU,0) ELSE 0 END WHERE %7;"
                          "DELETE FROM \"P0Y\" WHERE %7 AND N<=0;"
                          "UPDATE \"P0Y\" SET "
                          "T1=(SELECT CASE WHEN count(T1)<count(*) THEN NULL ELSE min(T1) END FROM \"P0T\" WHERE %8),"
                          "T2=(SELECT CASE WHEN count(T2)<count(*) THEN NULL ELSE max(T2) END FROM \"P0T\" WHERE %8) "
                          "WHERE %7 AND (old.T IS NULL OR T1=old.T OR T2=old.T);")
        .arg(OlderKey("old"), OlderJournalKey(), OlderNextDate("ASC", ">="), OlderNextDate("DESC", "<="),
             OlderNextDate("ASC", ""), OlderNextDate("DESC", ""), OlderYearKey("old"),
             QStringLiteral("\"P0T\".KNO IS old.KNO AND \"P0T\".CER IS (%1) AND \"P0T\".MK IS old.MK AND \"P0T\".bz IS old.bz")
                 .arg(OlderKind("old")));
}

void MakeOlderTriggers(CDaoDatabase* db)
{
    // A change is a removal of the old values followed by an addition of the new, which also
    // handles an entry moving to another group. The column list keeps updates of other columns,
    // such as MRY, from firing it.
    const QString statements[] = {
        QStringLiteral("CREATE TRIGGER \"P0~totals~add\" AFTER INSERT ON \"P0\" FOR EACH ROW BEGIN %1 END").arg(OlderAdd()),
        QStringLiteral("CREATE TRIGGER \"P0~totals~remove\" AFTER DELETE ON \"P0\" FOR EACH ROW BEGIN %1 END").arg(OlderRemove()),
        QStringLiteral("CREATE TRIGGER \"P0~totals~change\" AFTER UPDATE OF T,CER,KNO,F,MY,NU,MK,TT,bz ON \"P0\" FOR EACH "
                       "ROW BEGIN %1 %2 END")
            .arg(OlderRemove(), OlderAdd()),
    };
    // The new triggers carry the same names, so the current ones must be dropped before they can
    // be created.
    for (const char* name : {"P0~totals~add", "P0~totals~remove", "P0~totals~change"}) {
        db->Connection()->ExecRaw(QStringLiteral("DROP TRIGGER \"%1\"").arg(QLatin1String(name)).toUtf8().constData());
    }
    for (const QString& statement : statements) {
        db->Connection()->ExecRaw(statement.toUtf8().constData());
    }
}

QByteArray StoredTriggers(CDaoDatabase* db)
{
    // The stored text of the three triggers in a fixed order, so two results can be compared
    // whole. A trigger made by another build differs in its text even where it counts the same.
    QByteArray all;
    for (const char* name : {"P0~totals~add", "P0~totals~remove", "P0~totals~change"}) {
        all += db->Connection()->StoredSql(QLatin1String(name)) + '\n';
    }
    return all;
}

// Every row of both totals tables as text, sorted; foldCodes takes codes
// that differ in case alone as one (a group keeps the spelling of the entry
// that made it, a recompute one of its entries').
QStringList TotalsRows(CDaoDatabase* db, bool foldCodes)
{
    QStringList rows;
    // The word 'year' stands in for the month, which gives both queries the same thirteen columns
    // and keeps yearly rows apart from monthly ones after sorting.
    for (const char* sql : {"Select KNO,TT,CER,MK,bz,T1,T2,N,JN,MJ,MD,NJ,ND From P0T",
                            "Select KNO,'year',CER,MK,bz,T1,T2,N,JN,MJ,MD,NJ,ND From P0Y"}) {
        CDaoRowReader r(db, QString::fromLatin1(sql));
        while (r.MoveNext()) {
            QStringList cells;
            for (int c = 0; c < 13; ++c) {
                // Null is written out so that it cannot be taken for an empty string; for CER and
                // the dates the two mean different things.
                if (r.GetKind(c) == CDaoRowReader::Null) {
                    cells << QStringLiteral("<null>");
                } else if (c >= 7) {
                    // Seventeen digits tell any two different doubles apart, so even the smallest
                    // drift in a sum shows as a difference.
                    cells << QString::number(r.GetReal(c), 'g', 17);
                } else {
                    cells << QString::fromUtf8(r.GetUtf8(c));
                }
            }
            if (foldCodes) {
                cells[0] = cells[0].toLower();
            }
            rows << cells.join(QLatin1Char('|'));
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The same rows made again from the journal, the file left as it was.
QStringList RecomputedRows(CDaoDatabase* db)
{
    // The tests also call this inside a transaction of their own, so the rollback has to undo the
    // rebuild alone and leave the writes around it. Codes are folded in the result, so it must be
    // compared with TotalsRows called with folding on.
    DbTransaction transaction(db);
    RebuildJournalTotals(db);
    const QStringList rows = TotalsRows(db, true);
    transaction.Rollback();
    return rows;
}

// Adds, changes and removes journal rows at random, as single rows and as
// sets: accounts differing in case alone, entries without a number, opening
// entries, entries without date or with a blank one, missing amounts and
// directions, several months, states and flags. Amounts are quarters, so
// every order of adding them gives the same sums.
void RandomWrites(CDaoDatabase* db, std::mt19937& random, int count, int& serial)
{
    // All choices come from the generator and the serial, none from the file's contents. The same
    // seed and starting serial therefore repeat the same statements, which the comparison of older
    // and current triggers depends on.
    const auto pick = [&](std::initializer_list<const char*> values) {
        return QString::fromUtf8(values.begin()[random() % values.size()]);
    };
    const auto month = [&] { return QStringLiteral("%1").arg(int(random() % 2) + 1, 2, 10, QLatin1Char('0')); };
    const auto date = [&](const QString& tt) {
        const int r = int(random() % 8);
        // Out of eight draws three give no date, one an empty string and four a real date. Days
        // stop at 28 so that February is valid too.
        return r < 3 ? QStringLiteral("Null")
                      : r == 3 ? QStringLiteral("''")
                               : QStringLiteral("'2017%1%2'").arg(tt).arg(int(random() % 28) + 1, 2, 10, QLatin1Char('0'));
    };
    const auto amount = [&] {
        // One amount in ten is missing. The others run from -125 to 374.75 in steps of a quarter,
        // which doubles hold exactly.
        return random() % 10 == 0 ? QStringLiteral("Null") : QString::number(double(int(random() % 2000) - 500) / 4);
    };
    // 'x9' and 'X9' differ in case alone, and '501-1 ' only by its trailing space from '501-1';
    // both pairs try how the groups compare codes.
    const auto account = [&] { return pick({"'102'", "'501-1'", "'501-2'", "'x9'", "'X9'", "'501-1 '"}); };
    const auto number = [&] { return pick({"Null", "''", "'1001'", "'1002'", "'1003'"}); };
    const auto direction = [&] { return pick({"1", "-1", "1", "-1", "0", "Null"}); };
    for (int i = 0; i < count; ++i) {
        // Four draws in ten add an entry, three change and three remove.
        const int kind = int(random() % 10);
        if (kind < 4) {
            const QString tt = month();
            db->Execute(QStringLiteral("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values(%1,%2,%3,'',"
                                       "'摘要',%4,%5,%6,%7,'%8','%9','101','0','%10')")
                            .arg(date(tt), number())
                            .arg(++serial)
                            .arg(account(), direction(), amount(), amount(), pick({"0", "4"}), tt, pick({"0", "1"})));
        } else if (kind < 7) {
            const QString tt = month();
            // A third of the changes set date and month together. The others change one column, so
            // a date may end up in another month than TT says; the groups go by TT regardless.
            const QString set = random() % 3 == 0
                                    ? QStringLiteral("T=%1,TT='%2'").arg(date(tt), tt)
                                    : pick({"KNO=", "CER=", "F=", "MY=", "NU=", "MK=", "bz=", "T="});
            // The pair of date and month is already complete and matches none of the branches
            // below; a single column still needs its value.
            QString assignment = set;
            if (set == QLatin1String("KNO=")) {
                assignment += account();
            } else if (set == QLatin1String("CER=")) {
                assignment += number();
            } else if (set == QLatin1String("F=")) {
                assignment += direction();
            } else if (set == QLatin1String("MY=") || set == QLatin1String("NU=")) {
                assignment += amount();
            } else if (set == QLatin1String("MK=")) {
                assignment += pick({"'0'", "'4'"});
            } else if (set == QLatin1String("bz=")) {
                assignment += pick({"'0'", "'1'"});
            } else if (set == QLatin1String("T=")) {
                assignment += date(month());
            }
            // One change in four goes by account and month and may hit many rows, so the trigger
            // fires for each of them within one statement. The rest go by line number, drawn from
            // zero up to the last serial given out.
            const QString where = random() % 4 == 0 ? QStringLiteral("KNO=%1 And TT='%2'").arg(account(), month())
                                                    : QStringLiteral("RN=%1").arg(int(random() % (serial + 1)));
            db->Execute(QStringLiteral("Update P0 Set %1 Where %2").arg(assignment, where));
        } else {
            const QString where = random() % 5 == 0 ? QStringLiteral("KNO=%1 And MK='%2'").arg(account(), pick({"0", "4"}))
                                                    : QStringLiteral("RN=%1").arg(int(random() % (serial + 1)));
            db->Execute(QStringLiteral("Delete From P0 Where %1").arg(where));
        }
    }
}

} // namespace

// Whatever mix of single and set-wise adds, changes and removals the journal
// goes through, the kept totals are what a recompute from the journal makes.
TEST_F(JournalTotals, KeptTotalsEqualARecomputeThroughRandomWrites)
{
    for (const unsigned seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        // Rolled back at the end of each pass, so every seed starts from the entries of the set-up
        // with the serial at 1000 again.
        DbTransaction transaction(&db);
        std::mt19937 random(seed);
        int serial = 1000;
        for (int round = 0; round < 8; ++round) {
            RandomWrites(&db, random, 60, serial);
            // Compared after every 60 writes, not just after all 480, so a failure names the round
            // in which the totals first went wrong.
            ASSERT_EQ(TotalsRows(&db, true), RecomputedRows(&db)) << "round " << round;
        }
        EXPECT_FALSE(JournalTotalsDiffer(&db));
        transaction.Rollback();
    }
}

// A file whose triggers the build before made is seen at upgrade and gets
// this build's once; the same writes then keep the same totals as the older
// triggers did, equal to a recompute.
TEST_F(JournalTotals, TriggersOfTheBuildBeforeAreRenewedOnceAndKeepTheSameTotals)
{
    // Taken from the file as the set-up made it, as the text the upgrade must bring back.
    const QByteArray current = StoredTriggers(&db);
    MakeOlderTriggers(&db);
    ASSERT_NE(StoredTriggers(&db), current);
    // Totals kept by older triggers count as kept, so this answer cannot tell the upgrade that
    // there is something to renew.
    ASSERT_TRUE(JournalTotalsKept(&db));
    const QStringList kept = TotalsRows(&db, false);

    QStringList byOlder;
    {
        DbTransaction transaction(&db);
        std::mt19937 random(11);
        int serial = 1000;
        RandomWrites(&db, random, 300, serial);
        // Codes are not folded here, since the current triggers must also keep the same spelling
        // for each group as the older ones did.
        byOlder = TotalsRows(&db, false);
        ASSERT_EQ(TotalsRows(&db, true), RecomputedRows(&db));
        // Puts the journal and totals back, so the second run of the same writes starts from the
        // same rows.
        transaction.Rollback();
    }

    UpgradeLedgerTables(&db);
    EXPECT_EQ(StoredTriggers(&db), current);
    // Renewing the triggers must leave the rows of both totals tables untouched.
    EXPECT_EQ(TotalsRows(&db, false), kept);
    // SQLite raises the schema version with each trigger dropped or created, so an unchanged
    // number shows that the second upgrade and the direct call made nothing again, even with
    // identical text.
    const int version = db.Connection()->SchemaVersion();
    UpgradeLedgerTables(&db);
    EXPECT_FALSE(RenewJournalTotalsTriggers(&db));
    EXPECT_EQ(db.Connection()->SchemaVersion(), version) << "made again on a second upgrade";

    // The same seed and serial as under the older triggers, so the results can be compared row by
    // row.
    std::mt19937 random(11);
    int serial = 1000;
    RandomWrites(&db, random, 300, serial);
    EXPECT_EQ(TotalsRows(&db, false), byOlder);
    EXPECT_EQ(TotalsRows(&db, true), RecomputedRows(&db));
    EXPECT_FALSE(JournalTotalsDiffer(&db));
}
