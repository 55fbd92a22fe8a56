// The treasury module's work at every open and at a period change, on a
// year file of the treasury edition with 1,000,000 sub-account journal rows,
// 250,000 vouchers, 50,000 slip lines and 20,000 indicator rows, against the
// same statements written by hand on raw SQLite with kept prepared
// statements, in the same run: warm, and as the first call on a fresh
// connection. Both files are encrypted and have the same indexes; they are
// made by a child process, so that the growth of the resident set is the
// work's own. A second pair of files holds 100,000 income rows whose unit
// codes are short, for the repair the treasury edition makes once.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/EditionApp.h"
#include "bench/TwinTable.h"
#include "budget/BudgetTables.h"
#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "ui/UserMessageBox.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// BuildPair takes these counts for both files of a pair, so the layer and raw SQLite always work
// on equally many rows. Changing one also calls for a change to the figures written into the
// report texts in main, which are plain strings.
constexpr int kJournalRows = 1000000;
constexpr int kVouchers = 250000;
constexpr int kSlipLines = 50000;
constexpr int kIndicatorRows = 20000;
// Also the expected result in BM_UnitCodeRepair: every journal row of the short pair needs the
// repair, so the count of repaired rows must equal this number exactly.
constexpr int kShortIncomeRows = 100000;

// Set at the start of main, before the files are built, because LayerFile and RawFile derive every
// path from it.
QString g_folder;
bench::GrowthLog g_growth;
// Borrowed pointer to the application object living in main. It is set only after the files are
// built, so BuildPair makes an application of its own and must not use this one.
bench::TreasuryApp* g_app = nullptr;

sqlite3* OpenRaw(const QString& path)
{
    return bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas);
}

QString LayerFile(bool shortCodes = false)
{
    return g_folder + (shortCodes ? QStringLiteral("/short.tvd") : QStringLiteral("/2017.tvd"));
}

QString RawFile(bool shortCodes = false)
{
    return g_folder + (shortCodes ? QStringLiteral("/short.db") : QStringLiteral("/2017.db"));
}

// The INSERT statements for PM and YsMoney in BuildPair name no columns, so the column order here
// is part of their contract. YsBank stays empty but has to exist, as RawTreasury::Upgrade looks
// for it before it checks any unit code. CERDIR is not in this list; it is read by the period
// check and comes with the voucher tables that BuildPair creates next.
const char* const kRawTables =
    "CREATE TABLE SysCsTab(Cs INTEGER,CsN INTEGER,CsNa TEXT,CsVal TEXT);"
    "CREATE INDEX SysCsTabI ON SysCsTab(Cs,CsN);"
    "CREATE TABLE Subt(KNO TEXT,NA TEXT,CLAS INTEGER,OP TEXT,DLF INTEGER,K0 TEXT,K1 TEXT,K2 TEXT,K3 TEXT,K4 TEXT);"
    "CREATE INDEX SubtI ON Subt(KNO); CREATE INDEX SubtI1 ON Subt(CLAS,KNO);"
    "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,"
    "F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT);"
    "CREATE INDEX PMI ON PM(TT,CER); CREATE INDEX PM0 ON PM(KNO); CREATE INDEX PM1 ON PM(KNO0);"
    "CREATE INDEX PM2 ON PM(KNO1); CREATE INDEX PM3 ON PM(KNO2); CREATE INDEX PM4 ON PM(KNO3);"
    "CREATE INDEX PM5 ON PM(KNO4); CREATE INDEX PM6 ON PM(KNO,KNO0,KNO1); CREATE INDEX PM7 ON PM(KNO4,KNO0);"
    "CREATE TABLE YsMoney(Fs TEXT,DH TEXT,T TEXT,TT TEXT,RN INTEGER,Mry TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,"
    "KNO3 TEXT,KNO4 TEXT,My REAL,MNO0 TEXT,MNO1 TEXT,OPNO0 TEXT,OPNO1 TEXT,KTT TEXT,Cer TEXT,PR INTEGER);"
    "CREATE INDEX YsMoneyI ON YsMoney(Fs,DH);CREATE INDEX YsMoneyUnit ON YsMoney(KNO4,KNO,KNO0);"
    "CREATE TABLE YsBank(KNO TEXT,DNO TEXT,Na TEXT,BkNo TEXT,BkHa TEXT,BkNa TEXT,BkAdr TEXT,T0 TEXT,T1 TEXT,jb TEXT,"
    "Fs TEXT,KKO TEXT);"
    "CREATE INDEX YsBankI ON YsBank(KNO);"
    "CREATE TABLE YsZb(T TEXT,TT TEXT,DH TEXT,DM TEXT,DK TEXT,WNZ TEXT,WNO INTEGER,Mry TEXT,MK TEXT,LB TEXT,"
    "OP TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,JC TEXT,RN INTEGER,MY REAL);"
    "CREATE INDEX YsZBa ON YsZb(KNO0,KNO1); CREATE INDEX YsZB0 ON YsZb(DH);";

// The income account, bound to the general budget's income (9136, role 0),
// and the unit that carries the file's own income (9140).
const char* const kIncomeAccount =
    "INSERT INTO Subt(KNO,NA,CLAS,OP,DLF,K0,K1,K2,K3,K4) VALUES('401','一般预算收入',1,'a',-1,'0','','','','9')";
// Together with the account row above, these let RawTreasury::Carrier succeed at its first role:
// 9136/0 gives account 401, that account's K4 is '9' and so not empty, and 9140/1 then gives the
// unit 91001.
const struct {
    int cs, csn;
    const char* name;
    const char* value;
} kParams[] = {{9136, 0, "一般预算收入", "401"}, {9140, 1, "本级收入承载单位", "91001"}};

// The i-th journal row's item of group i % 4, its unit and month.
QByteArray ItemOf(int i)
{
    // Row 2 gives "2103" and row 5 gives "1106". A quarter of the rows start with 2, the group
    // whose unit codes the journal check looks at.
    return QByteArray::number(i % 4) + QByteArray::number(101 + i % 50);
}

// Row 0 gives "01", row 11 "12" and row 12 "01" again. The padding to two digits keeps every date
// built from it eight characters long, so that comparing dates as text orders them by time.
QByteArray MonthOf(int i)
{
    return QByteArray::number(i % 12 + 1).rightJustified(2, '0');
}

// Fills the layer's file and its raw twin with matching rows in one pass: each loop computes a
// row's values once and hands them to both sides. A change to the data on one side must be made on
// the other too, or the two timings no longer compare like with like.
void BuildPair(bool shortCodes)
{
    bench::TreasuryApp app;
    app.Ready();
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile(shortCodes))) {
        // Without the file nothing later could be measured, so the process ends here instead of
        // returning a half-built pair.
        std::abort();
    }
    app.CreateSystemTables(&db);
    BudgetTables::CreateYsZbTable(BudgetTables::kWordWidth, QStringLiteral("YsZb"), &db);
    sqlite3* raw = OpenRaw(RawFile(shortCodes));
    bench::CheckSqlite(raw, sqlite3_exec(raw, kRawTables, nullptr, nullptr, nullptr));
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kRawVoucherTables, nullptr, nullptr, nullptr));
    // One transaction spans all raw inserts up to the COMMIT at the end. Otherwise SQLite would
    // commit each of the more than a million rows separately.
    bench::CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
    db.Execute(QString::fromUtf8(kIncomeAccount));
    bench::CheckSqlite(raw, sqlite3_exec(raw, kIncomeAccount, nullptr, nullptr, nullptr));
    sqlite3_stmt* param = bench::PrepareRaw(raw, "INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES(?1,?2,?3,?4)");
    QList<ParamRec> params;
    for (const auto& p : kParams) {
        params.append(ParamRec());
        params.last().Set(p.cs, p.csn, QString::fromUtf8(p.name), QString::fromUtf8(p.value));
        sqlite3_bind_int(param, 1, p.cs);
        sqlite3_bind_int(param, 2, p.csn);
        // SQLITE_STATIC makes SQLite keep the pointer without copying; that holds here because the
        // texts are literals in kParams.
        sqlite3_bind_text(param, 3, p.name, -1, SQLITE_STATIC);
        sqlite3_bind_text(param, 4, p.value, -1, SQLITE_STATIC);
        bench::CheckSqlite(raw, sqlite3_step(param));
        sqlite3_reset(param);
    }
    sqlite3_finalize(param);
    // The layer's parameters are collected in the loop and written in one call, while the raw side
    // inserts them one by one.
    ParamRec(&db).InsertArray(params);
    // Values go by position over the 19 columns of PM; the five parameters are T, KNO0, KNO4, TT
    // and JC. The constants must match what the bulk load below adds for the same row.
    sqlite3_stmt* pm = bench::PrepareRaw(raw, "INSERT INTO PM VALUES(?1,'0001',1,'摘要','401',?2,'','','',?3,-1,1.5,0,'4',?4,"
                                              "'102','0','0',?5)");
    sqlite3_stmt* slip = bench::PrepareRaw(raw, "INSERT INTO YsMoney VALUES('0',?1,?2,?3,1,'拨款','501',?4,'','','',"
                                                "'91001',10,'0001','0002','102','','','',0)");
    // The unit is fixed at 91001 even for the short pair; the UPDATE near the end of this method
    // then shortens it in every other row.
    sqlite3_stmt* zb = bench::PrepareRaw(raw, "INSERT INTO YsZb(KNO0,KNO4,TT,MK,JC) VALUES(?1,'91001',?2,'4','0')");
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. This is needed because callers pass
    // temporaries, such as the result of MonthOf(i), which are gone before the statement is
    // stepped.
    auto text = [](sqlite3_stmt* s, int n, const QByteArray& v) {
        sqlite3_bind_text(s, n, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };
    // The reset has to follow each step: SQLite refuses new bindings on a statement that has been
    // stepped and not reset.
    auto step = [raw](sqlite3_stmt* s) {
        bench::CheckSqlite(raw, sqlite3_step(s));
        sqlite3_reset(s);
    };
    {
        // This list fixes the order of the Add calls below: 19 values for each row, then EndRow. A
        // value added out of turn would land in another column.
        CDaoBulkLoad journal(&db, QStringLiteral("PM"),
                             {"T", "CER", "RN", "MRY", "KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "F", "MY", "NU",
                              "MK", "TT", "OPNO", "LY", "bz", "JC"});
        const int rows = shortCodes ? kShortIncomeRows : kJournalRows;
        for (int i = 0; i < rows; ++i) {
            const QByteArray month = MonthOf(i);
            // Day 15 in every month, so row 0 is dated 20170115 and row 11 is dated 20171215.
            const QByteArray t = "2017" + month + "15";
            // Short codes: every income row of group 2 names only "92".
            const QByteArray item = shortCodes ? "2" + QByteArray::number(101 + i % 50) : ItemOf(i);
            // "92" has two characters and falls under the repair's limit of length 2, while
            // "91001" does not. The large pair therefore has nothing to repair, and the short pair
            // has it in every journal row.
            const QByteArray unit = shortCodes ? QByteArray("92") : QByteArray("91001");
            const QByteArray jc = item.startsWith('2') ? "1" : "0";
            for (const QByteArray& v : {t, QByteArray("0001")}) {
                journal.AddUtf8(v);
            }
            journal.AddInt(1);
            journal.AddUtf8("摘要");
            journal.AddUtf8("401");
            journal.AddUtf8(item);
            journal.AddUtf8("");
            journal.AddUtf8("");
            journal.AddUtf8("");
            journal.AddUtf8(unit);
            journal.AddInt(-1);
            journal.AddReal(1.5);
            journal.AddReal(0);
            for (const QByteArray& v : {QByteArray("4"), month, QByteArray("102"), QByteArray("0"), QByteArray("0"), jc}) {
                journal.AddUtf8(v);
            }
            journal.EndRow();
            text(pm, 1, t);
            text(pm, 2, item);
            text(pm, 3, unit);
            text(pm, 4, month);
            text(pm, 5, jc);
            step(pm);
        }
        journal.Finish();
    }
    // Among the raw statements only the period check reads headers and slips, and it runs on the
    // large pair, so the short pair does without them.
    if (!shortCodes) {
        // This helper is given both databases, which is why the loop has no separate raw insert,
        // unlike the journal, slip and indicator loops.
        bench::TwinTable headers(&db, raw, QStringLiteral("CERDIR"), bench::VoucherHeaderColumns());
        for (int i = 0; i < kVouchers; ++i) {
            const QByteArray month = MonthOf(i);
            // Days run from 01 to 28, valid in every month. No row falls on the last days of
            // December, which the period benchmarks rely on.
            const QByteArray t = "2017" + month + QByteArray::number(1 + i % 28).rightJustified(2, '0');
            // Twelve rows in a row, one for each month, share a number: rows 0 to 11 get 0001,
            // rows 12 to 23 get 0002. The remainder by 9000 keeps it at four digits; at row 108000
            // the numbers start again at 0001.
            const QByteArray number = QByteArray::number(i / 12 % 9000 + 1).rightJustified(4, '0');
            bench::AddVoucherHeader(headers, {.t = t, .cer = number, .tt = month, .opn = "103", .mk = "4"});
        }
        headers.Finish();
        CDaoBulkLoad slips(&db, QStringLiteral("YsMoney"),
                           {"Fs", "DH", "T", "TT", "RN", "Mry", "KNO", "KNO0", "KNO4", "My", "MNO0", "MNO1", "OPNO0", "PR"});
        for (int i = 0; i < kSlipLines; ++i) {
            const QByteArray month = MonthOf(i);
            const QByteArray t = "2017" + month + QByteArray::number(1 + i % 28).rightJustified(2, '0');
            // Counts from 00001 to 50000, so five digits hold every slip number and none repeats.
            const QByteArray dh = QByteArray::number(i + 1).rightJustified(5, '0');
            const QByteArray item = "3" + QByteArray::number(101 + i % 50);
            for (const QByteArray& v : {QByteArray("0"), dh, t, month}) {
                slips.AddUtf8(v);
            }
            slips.AddInt(1);
            for (const QByteArray& v : {QByteArray("拨款"), QByteArray("501"), item, QByteArray("91001")}) {
                slips.AddUtf8(v);
            }
            slips.AddReal(10);
            for (const QByteArray& v : {QByteArray("0001"), QByteArray("0002"), QByteArray("102")}) {
                slips.AddUtf8(v);
            }
            slips.AddInt(0);
            slips.EndRow();
            text(slip, 1, dh);
            text(slip, 2, t);
            text(slip, 3, month);
            text(slip, 4, item);
            step(slip);
        }
        slips.Finish();
    }
    {
        CDaoBulkLoad indicators(&db, QStringLiteral("YsZb"), {"KNO0", "KNO4", "TT", "MK", "JC"});
        for (int i = 0; i < kIndicatorRows; ++i) {
            const QByteArray item = "3" + QByteArray::number(101 + i % 50);
            // In the short pair the even rows get "9", which makes 10,000 of the 20,000 indicators
            // due for repair.
            const QByteArray unit = shortCodes && i % 2 == 0 ? QByteArray("9") : QByteArray("91001");
            for (const QByteArray& v : {item, unit, MonthOf(i), QByteArray("4"), QByteArray("0")}) {
                indicators.AddUtf8(v);
            }
            indicators.EndRow();
            text(zb, 1, item);
            text(zb, 2, MonthOf(i));
            step(zb);
        }
        indicators.Finish();
    }
    // Statements have to be finalized before the connection is closed, as sqlite3_close refuses
    // while any is left.
    for (sqlite3_stmt* s : {pm, slip, zb}) {
        sqlite3_finalize(s);
    }
    if (shortCodes) {
        // Brings the raw indicators in line with the layer's. Rowids in the new table start at 1,
        // so row i has rowid i + 1, and the even rows shortened above are those with odd rowids.
        bench::CheckSqlite(raw, sqlite3_exec(raw, "UPDATE PM SET KNO4='92'; UPDATE YsZb SET KNO4='9' WHERE rowid%2=1",
                                             nullptr, nullptr, nullptr));
    }
    bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(raw);
}

// The treasury's statements of an open and of a period change, by hand.
class RawTreasury {
public:
    // Opens the connection and prepares every statement up front. The benchmarks build the object
    // outside the timed part, so only binding and stepping are measured. The object owns the
    // handle and the statements and frees them in its destructor, so it must not be copied.
    explicit RawTreasury(const QString& path) : m_db(OpenRaw(path))
    {
        // SQLite treats table names without regard to case, and the comparison with the stored
        // name has to do the same.
        m_tables = bench::PrepareRaw(m_db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE");
        m_binding = bench::PrepareRaw(m_db, "SELECT CsVal FROM SysCsTab WHERE Cs=9136 AND CsN=?1");
        m_account = bench::PrepareRaw(m_db, "SELECT K4 FROM Subt WHERE KNO=?1");
        m_carrier = bench::PrepareRaw(m_db, "SELECT CsVal FROM SysCsTab WHERE Cs=9140 AND CsN=1");
        // Wrapping the columns in functions rules out an index seek, so the count visits every
        // entry even when nothing is short. An empty code has length 0 and counts as short; a NULL
        // one does not.
        m_shortJournal = bench::PrepareRaw(m_db, "SELECT count(*) FROM PM WHERE substr(KNO0,1,1)='2' AND length(KNO4)<=2");
        m_shortIndicators = bench::PrepareRaw(m_db, "SELECT count(*) FROM YsZb WHERE length(KNO4)<=2");
        // The condition is the same as in the count above, so exactly the counted rows change.
        // Each change also moves entries in PM5 and PM7, the two indexes that contain KNO4.
        m_fixJournal = bench::PrepareRaw(m_db, "UPDATE PM SET KNO4=?1 WHERE substr(KNO0,1,1)='2' AND length(KNO4)<=2");
        m_fixIndicators = bench::PrepareRaw(m_db, "UPDATE YsZb SET KNO4=?1 WHERE length(KNO4)<=2");
        // The new start may lie before or after the old one, so both directions are asked for and
        // at most one is a real range, unless the dates are equal. With 20171232 as new and
        // 20171231 as old, the first half matches nothing and the second covers both days, ends
        // included.
        m_vouchers = bench::PrepareRaw(m_db, "SELECT count(*) FROM CERDIR WHERE (T>=?1 AND T<=?2) OR (T>=?2 AND T<=?1)");
        m_slips = bench::PrepareRaw(m_db, "SELECT count(*) FROM YsMoney WHERE (T>=?1 AND T<=?2) OR (T>=?2 AND T<=?1)");
    }
    ~RawTreasury()
    {
        for (sqlite3_stmt* s : {m_tables, m_binding, m_account, m_carrier, m_shortJournal, m_shortIndicators, m_fixJournal,
                                m_fixIndicators, m_vouchers, m_slips}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(m_db);
    }

    // The open: the tables are there; the carrier unit; the short codes.
    int Upgrade()
    {
        // Returns 0 when the tables or the carrier unit give no cause to check, 1 when the codes
        // were checked and none was short, and 2 after a repair. The large pair ends at 1, the
        // short pair at 2.
        if (!Table("YsXm") && Table("YsBank")) {
            const QByteArray unit = Carrier();
            if (!unit.isEmpty()) {
                // Both counts are taken before anything is written, so a file in order costs two
                // scans and no transaction.
                const bool journal = bench::StepOneValue(m_shortJournal) != 0;
                const bool indicators = Table("YsZb") && bench::StepOneValue(m_shortIndicators) != 0;
                if (journal || indicators) {
                    // Journal and indicators change in one transaction, so the file never holds
                    // one repaired without the other.
                    bench::CheckSqlite(m_db, sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr));
                    // A null entry stands for a table with nothing short and is passed over, so no
                    // needless UPDATE scans it.
                    for (sqlite3_stmt* fix : {journal ? m_fixJournal : nullptr, indicators ? m_fixIndicators : nullptr}) {
                        if (fix) {
                            sqlite3_bind_text(fix, 1, unit.constData(), int(unit.size()), SQLITE_TRANSIENT);
                            bench::CheckSqlite(m_db, sqlite3_step(fix));
                            sqlite3_reset(fix);
                        }
                    }
                    bench::CheckSqlite(m_db, sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr));
                    return 2;
                }
                return 1;
            }
        }
        return 0;
    }
    // Tells whether no voucher and no slip is dated between the two starts, both included. It
    // returns at the first table with a hit, so the slips are counted only when the vouchers are
    // clear.
    bool PeriodFree(const char* newStart, const char* oldStart)
    {
        for (sqlite3_stmt* s : {m_vouchers, m_slips}) {
            sqlite3_bind_text(s, 1, newStart, -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 2, oldStart, -1, SQLITE_STATIC);
            if (bench::StepOneValue(s) > 0) {
                return false;
            }
        }
        return true;
    }

private:
    bool Table(const char* name)
    {
        sqlite3_bind_text(m_tables, 1, name, -1, SQLITE_STATIC);
        return bench::StepOneValue(m_tables) > 0;
    }
    // Gives the first column of the first row, or an empty value for no row, a NULL or an error;
    // Carrier treats all of these as not set. The text is copied before the reset, because
    // SQLite's pointer is no longer valid after it.
    QByteArray Text(sqlite3_stmt* s)
    {
        QByteArray value;
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            value = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        }
        sqlite3_reset(s);
        return value;
    }
    // Tries role 0, then role 1, and takes the first whose bound account exists with a non-empty
    // K4. The carrier unit is then returned as it stands: if it is empty, the other role is not
    // tried and Upgrade returns 0.
    QByteArray Carrier()
    {
        for (int role : {0, 1}) {
            sqlite3_bind_int(m_binding, 1, role);
            const QByteArray account = Text(m_binding);
            if (account.isEmpty()) {
                continue;
            }
            sqlite3_bind_text(m_account, 1, account.constData(), int(account.size()), SQLITE_TRANSIENT);
            if (!Text(m_account).isEmpty()) {
                return Text(m_carrier);
            }
        }
        return QByteArray();
    }

    sqlite3* m_db;
    sqlite3_stmt* m_tables = nullptr;
    sqlite3_stmt* m_binding = nullptr;
    sqlite3_stmt* m_account = nullptr;
    sqlite3_stmt* m_carrier = nullptr;
    sqlite3_stmt* m_shortJournal = nullptr;
    sqlite3_stmt* m_shortIndicators = nullptr;
    sqlite3_stmt* m_fixJournal = nullptr;
    sqlite3_stmt* m_fixIndicators = nullptr;
    sqlite3_stmt* m_vouchers = nullptr;
    sqlite3_stmt* m_slips = nullptr;
};

// A period moving by a few days where no voucher or slip lies: both
// counts run through, as a refused change stops at the first.
const char* const kNewStart = "20171232";
// The dates are compared as text, so 20171232 need not be a calendar day; it only has to sort
// after 20171231. The built rows stop at day 28, so both counts are 0.
const char* const kOldStart = "20171231";

// The module's upgrade, each run on a connection opened just before, as at
// the open of a year file.
void RunUpgradeOpen(benchmark::State& state)
{
    for (auto _ : state) {
        // Opening and closing the file stay outside the timing; only UpgradeData is measured, on a
        // connection that has done nothing else yet.
        state.PauseTiming();
        CDaoDatabase db;
        OpenDatabase(&db, LayerFile());
        state.ResumeTiming();
        g_app->module->UpgradeData(&db, TalkInMessageBoxes());
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
    }
}

void BM_UpgradeOpen(benchmark::State& state)
{
    RunUpgradeOpen(state);
}
// The count is fixed because the library would otherwise repeat until enough timed seconds add up,
// and each repeat also costs an untimed opening of the large file.
BENCHMARK(BM_UpgradeOpen)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The product's own edition: no unit codes to repair, so the open costs the
// ledger's upgrade and the treasury's table checks.
void BM_UpgradeOpenQkd(benchmark::State& state)
{
    // The edition belongs to the shared application, so it is set back afterwards; the benchmarks
    // that run later need "tvd" again. The file stays the same large one.
    g_app->SetEdition(QStringLiteral("qkd"));
    RunUpgradeOpen(state);
    g_app->SetEdition(QStringLiteral("tvd"));
}
BENCHMARK(BM_UpgradeOpenQkd)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawUpgradeOpen(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // On the heap, so that the delete below, which finalizes the statements and closes the
        // file, falls in the paused part. A local object would be destroyed at the end of the loop
        // body, after the timing has resumed.
        auto* raw = new RawTreasury(RawFile());
        state.ResumeTiming();
        benchmark::DoNotOptimize(raw->Upgrade());
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawUpgradeOpen)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeriodCheck(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    // The check is given no database, so the application must know the year file first. The
    // pointer is taken back before db goes out of scope, so that the application does not keep a
    // dangling one.
    g_app->SetYearDatabase(&db);
    // Opened after the connection, so that the memory taken by opening the file is not counted as
    // growth of the check.
    const bench::MemoryWindow window;
    for (auto _ : state) {
        if (!g_app->module->CheckPeriodChange(12, QString::fromLatin1(kNewStart), QString::fromLatin1(kOldStart),
                                              nullptr)) {
            state.SkipWithError("refused");
        }
    }
    g_growth.Keep("BM_PeriodCheck", window);
    g_app->SetYearDatabase(nullptr);
}
BENCHMARK(BM_PeriodCheck)->Unit(benchmark::kMillisecond);

void BM_RawPeriodCheck(benchmark::State& state)
{
    RawTreasury raw(RawFile());
    const bench::MemoryWindow window;
    for (auto _ : state) {
        if (!raw.PeriodFree(kNewStart, kOldStart)) {
            state.SkipWithError("refused");
        }
    }
    g_growth.Keep("BM_RawPeriodCheck", window);
}
BENCHMARK(BM_RawPeriodCheck)->Unit(benchmark::kMillisecond);

void BM_UnitCodeRepair(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The repair changes the file, so each iteration needs an unrepaired copy; on the same
        // file the second one would find nothing left to do.
        const QString copy = bench::FreshCopy(g_folder, LayerFile(true), QStringLiteral("repair.tvd"));
        CDaoDatabase db;
        OpenDatabase(&db, copy);
        const bench::MemoryWindow window;
        state.ResumeTiming();
        g_app->module->UpgradeData(&db, TalkInMessageBoxes());
        state.PauseTiming();
        g_growth.Keep("BM_UnitCodeRepair", window);
        // All 100,000 rows started with "92", so anything less than the full count means that rows
        // were missed. The query runs while the timing is paused and after the memory figure is
        // kept, so it affects neither.
        if (SelectLong(&db, QStringLiteral("Select Count(*) From PM Where KNO4='91001'")) != kShortIncomeRows) {
            state.SkipWithError("not repaired");
        }
        db.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UnitCodeRepair)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawUnitCodeRepair(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = bench::FreshCopy(g_folder, RawFile(true), QStringLiteral("repair.db"));
        auto* raw = new RawTreasury(copy);
        state.ResumeTiming();
        // Only 2 means that rows were updated: here 100,000 journal rows and 10,000 indicators are
        // found short, and both UPDATE statements run.
        if (raw->Upgrade() != 2) {
            state.SkipWithError("not repaired");
        }
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawUnitCodeRepair)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    // Must come before the build, since BuildPair finds its paths through this variable.
    g_folder = folder.Path();
    if (!bench::BuildFilesInChild(argc, argv, [] {
            BuildPair(false);
            BuildPair(true);
            return 0;
        })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    // Declared after qapp and therefore destroyed before it. Both outlive RunAndReport, so g_app
    // stays valid in every benchmark.
    bench::TreasuryApp app;
    app.Ready();
    g_app = &app;
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("treasury work at the open of an up-to-date year file (fresh connection)", "BM_UpgradeOpen",
                       "raw SQLite, the treasury's statements", "BM_RawUpgradeOpen");
        const double open = bench::Seconds("BM_UpgradeOpen");
        // A negative time is taken as no result, and the line is then left out of the report; the
        // other figures below are guarded in the same way.
        if (open >= 0) {
            bench::Value("module upgrade at an open, 1,000,000 journal rows", open, "s", "wanted: under 0.02 s");
        }
        const double qkd = bench::Seconds("BM_UpgradeOpenQkd");
        if (qkd >= 0) {
            bench::Value("module upgrade at an open, qkd edition (no repair)", qkd, "s", "wanted: under 0.02 s");
        }
        bench::Compare("period change check over vouchers and 50,000 slip lines", "BM_PeriodCheck", "raw SQLite",
                       "BM_RawPeriodCheck");
        const double period = bench::Seconds("BM_PeriodCheck");
        if (period >= 0) {
            bench::Value("period change check", period, "s", "wanted: under 0.005 s");
        }
        bench::Compare("unit-code repair of 100,000 income rows", "BM_UnitCodeRepair", "raw SQLite",
                       "BM_RawUnitCodeRepair");
        const double repair = bench::Seconds("BM_UnitCodeRepair");
        if (repair >= 0) {
            bench::Value("unit-code repair", repair, "s", "wanted: under 2 s");
        }
        // The figures are kept in KiB and divided by 1024 for printing, so 2048 appears as 2.0 MB.
        for (const auto& [name, kib] : g_growth.KiB()) {
            std::printf("resident memory grew during %s by at most %.1f MB\n", name.c_str(), double(kib) / 1024.0);
        }
    });
}
