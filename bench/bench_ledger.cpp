// The ledger's schema work on large files, against the best raw equivalent
// in the same run:
// 1. Upgrading a year file whose sub-account journal of 1,000,000 rows still
//    has the old unit column: the ledger upgrade, against a hand-written
//    rebuild of the same table in one transaction on raw SQLite.
// 2. Recoding an account whose subtree holds 100,000 journal rows: the
//    account record, against the hand-written updates on raw SQLite.
// Each run gets its own copy of the file; the files are made by a child
// process, so that the growth of the resident set during each kind of run
// (reported at the end) is the run's own.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/EditionApp.h"
#include "bench/PeakMemory.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/TableDeclaration.h"
#include "ledger/CZwSubt.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "ui/UserMessageBox.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Rows ForEachDimRow hands out, so both old-layout files hold the same million PM rows; the
// upgrade benchmarks also report it as their "rows" counter.
constexpr int kDimRows = 1000000;
// Rows booked on 101-1 to 101-10, 10,000 on each. BM_RecodeAccount expects exactly this many under
// "104-" after the recoding.
constexpr int kRecodedRows = 100000;
// Rows on 1011 and 102, 50,000 on each, which neither recoding may touch.
constexpr int kOtherRows = 100000;

// Not owned: it points at the LedgerApp that is a local of BuildFiles in the child and of main in
// the parent. Both set it before a builder or benchmark runs.
bench::LedgerApp* g_app = nullptr;
// Must be set before the first Get() of OldLayoutFiles or RecodeFiles, because their constructors
// build the file paths from it. main sets it before starting the child, so that child and parent
// name the same files.
QString g_folder;
// Filled by KeepPeak under a benchmark's name and read back under the same name by the report in
// main, so the two spellings must agree.
bench::GrowthLog g_growth;

using bench::CheckSqlite;

// Serves both the building of the raw files and the opening of their copies; the caller closes the
// handle. A negative cache_size counts KiB, so -262144 is 256 MiB. SQLite keeps collations per
// connection and not in the file, so JETTEXT has to be registered on each handle before a
// statement touches a column declared with it.
sqlite3* OpenRaw(const QString& path)
{
    // A page cache at least as large as the layer gives its connections (it
    // sizes them from the file), and temporary storage in memory as the layer's.
    sqlite3* db = bench::OpenRawSqlite(path, bench::kPassword, "PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY");
    // The year file's text collation, which its journal's text columns carry.
    bench::UseLayerCollation(db);
    return db;
}

// The window of the run being measured, so that the peak read after a run
// is that run's own.
std::optional<bench::MemoryWindow> g_window;

// Replaces the window of the run before with one that begins now. The benchmarks call it with the
// timer paused and the copy already open, so copying and opening fall outside the window.
void StartPeak()
{
    g_window.emplace();
}

// Needs a StartPeak before it, since it dereferences g_window. The benchmarks call it before they
// check the result or close the file, which keeps that work out of the figure.
void KeepPeak(const char* name)
{
    g_growth.Keep(name, *g_window);
}

// The journal rows: item codes of groups 1, 2 and 9, a unit on every third row.
template <typename Row>
void ForEachDimRow(Row&& row)
{
    // Each value is computed from i alone, so two passes give identical rows. The arguments are T,
    // CER, RN, KNO, KNO0, KNO1, DW and MY. For i = 6 they are 20170107, 0001, 3, 106, 1006, 2106,
    // 006 and 1.5; for i = 5, KNO1 is 9105, an item of group 9, and DW is empty.
    for (int i = 0; i < kDimRows; ++i) {
        // Four rows in succession share one CER with RN 1 to 4, and the CER numbers start again
        // after 40,000 rows. The days run from 1 to 28, so each date is valid and lies in January.
        row(QByteArray::number(20170101 + (i % 28)), QByteArray::number(i / 4 % 10000).rightJustified(4, '0'), i % 4 + 1,
            QByteArray("10") + QByteArray::number(i % 7), QByteArray::number(1000 + i % 50),
            (i % 5 == 0 ? QByteArray("9") : QByteArray("2")) + QByteArray::number(100 + i % 30),
            i % 3 == 0 ? QByteArray::number(i % 40).rightJustified(3, '0') : QByteArray(), double(i % 1000) / 4);
    }
}

// A year file of the old layout: the chart with the unit flag DW, the
// sub-account journal with two dimensions and DW, the units in CKDW.
struct OldLayoutFiles {
    // Source of the copies that BM_UpgradeOldLayout upgrades; the benchmark never opens this file
    // itself.
    QString layer;
    // Source of the copies for the two raw rebuilds, with the same journal rows as the layer's
    // file.
    QString raw;

    // Sets the paths and creates nothing. The parent process constructs this object too, merely to
    // find the files its child has made.
    OldLayoutFiles() : layer(g_folder + QStringLiteral("/old.qkd")), raw(g_folder + QStringLiteral("/old.db")) {}

    // Called in the child process only, through BuildFiles; the benchmarks use the paths alone.
    void Build()
    {
        BuildLayer();
        BuildRaw();
    }

    void BuildLayer()
    {
        CDaoDatabase db;
        if (!CreateDatabase(&db, layer)) {
            std::abort();
        }
        // The ledger's own tables come first; the statements below then drop SUBT, PM and PRG and
        // declare them again with the old columns, so the remaining tables stay as the ledger
        // creates them.
        g_app->CreateSystemTables(&db);
        // The order matters: each table is dropped before it is created again and created before
        // its indexes and rows. PRG gets one item for each group the journal uses, 1, 2 and 9. The
        // old PM has KNO0, KNO1 and DW but no KNO2 to KNO4, which is what the upgrade starts from.
        for (const char* sql : {"DROP TABLE SUBT", "DROP TABLE PM", "DROP TABLE PRG",
                                "CREATE TABLE PRG(KNO CHAR(16),Na CHAR(60),UN CHAR(10))", "CREATE INDEX PRG ON PRG(KNO)",
                                "INSERT INTO PRG(KNO,Na,UN) VALUES('1000','人员经费','')",
                                "INSERT INTO PRG(KNO,Na,UN) VALUES('2100','道路工程','')",
                                "INSERT INTO PRG(KNO,Na,UN) VALUES('9100','办公室','')",
                                "CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(30),CLAS LONG,OP CHAR(1),FZ CHAR(1),FZN CHAR(10),"
                                "DL CHAR(1),DLF LONG,DLW LONG,K0 CHAR(1),K1 CHAR(1),DW CHAR(1))",
                                "CREATE INDEX SUBT ON SUBT(KNO)", "CREATE INDEX SUBT1 ON SUBT(CLAS,KNO)",
                                "CREATE TABLE PM(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),KNO CHAR(25),KNO0 CHAR(16),"
                                "KNO1 CHAR(16),DW CHAR(15),F LONG,MY DOUBLE,NU DOUBLE,MK CHAR(1),TT CHAR(2),OPNO CHAR(3),"
                                "LY CHAR(1),bz CHAR(1),JC CHAR(1))",
                                "CREATE INDEX PM ON PM(TT,CER)", "CREATE INDEX PM0 ON PM(KNO)",
                                "CREATE INDEX PM1 ON PM(KNO0)", "CREATE INDEX PM2 ON PM(KNO1)", "CREATE INDEX PM3 ON PM(DW)",
                                "CREATE TABLE CKDW(KNO CHAR(15),NA CHAR(60),Path CHAR(255))",
                                "INSERT INTO SUBT(KNO,NA,CLAS,OP,K0,K1,DW) VALUES('101','拨款',1,'a','1','2','1')"}) {
            db.Execute(QString::fromUtf8(sql));
        }
        // The Add calls below must follow this column list one for one, 17 values and then EndRow;
        // a value added out of turn would land in the wrong column.
        CDaoBulkLoad load(&db, QStringLiteral("PM"),
                          {"T", "CER", "RN", "MRY", "KNO", "KNO0", "KNO1", "DW", "F", "MY", "NU", "MK", "TT", "OPNO",
                           "LY", "bz", "JC"});
        ForEachDimRow([&](const QByteArray& t, const QByteArray& cer, int rn, const QByteArray& kno,
                          const QByteArray& kno0, const QByteArray& kno1, const QByteArray& dw, double my) {
            load.AddUtf8(t);
            load.AddUtf8(cer);
            load.AddInt(rn);
            load.AddUtf8("摘要");
            load.AddUtf8(kno);
            load.AddUtf8(kno0);
            load.AddUtf8(kno1);
            load.AddUtf8(dw);
            load.AddInt(1);
            load.AddReal(my);
            load.AddReal(0);
            load.AddUtf8("4");
            // TT is the month cut out of the date: 20170107 gives "01".
            load.AddUtf8(t.mid(4, 2));
            load.AddUtf8("101");
            load.AddUtf8("0");
            load.AddUtf8("0");
            load.AddUtf8("0");
            load.EndRow();
        });
        load.Finish();
        // Units 000 to 039, the codes that i % 40 yields in ForEachDimRow, so each unit in the
        // journal has its row in CKDW.
        for (int u = 0; u < 40; ++u) {
            db.Execute(QStringLiteral("INSERT INTO CKDW(KNO,NA,Path) VALUES('%1','单位%1','')")
                           .arg(QString::number(u).rightJustified(3, QLatin1Char('0'))));
        }
    }

    void BuildRaw()
    {
        // The script below ends in BEGIN and the matching COMMIT follows the last row. Without it
        // SQLite would commit each of the million inserts by itself. The first index is called PMa
        // because SQLite lets no index share the name of a table.
        sqlite3* db = OpenRaw(raw);
        CheckSqlite(db, sqlite3_exec(db,
                               "CREATE TABLE PM(T TEXT COLLATE JETTEXT,CER TEXT COLLATE JETTEXT,RN INTEGER,"
                               "MRY TEXT COLLATE JETTEXT,KNO TEXT COLLATE JETTEXT,KNO0 TEXT COLLATE JETTEXT,"
                               "KNO1 TEXT COLLATE JETTEXT,DW TEXT COLLATE JETTEXT,F INTEGER,MY REAL,NU REAL,"
                               "MK TEXT COLLATE JETTEXT,TT TEXT COLLATE JETTEXT,OPNO TEXT COLLATE JETTEXT,"
                               "LY TEXT COLLATE JETTEXT,bz TEXT COLLATE JETTEXT,JC TEXT COLLATE JETTEXT);"
                               "CREATE INDEX PMa ON PM(TT,CER); CREATE INDEX PM0 ON PM(KNO); CREATE INDEX PM1 ON PM(KNO0);"
                               "CREATE INDEX PM2 ON PM(KNO1); CREATE INDEX PM3 ON PM(DW); BEGIN;",
                               nullptr, nullptr, nullptr));
        sqlite3_stmt* ins = nullptr;
        // The constants stand for the values BuildLayer adds as fixed ones (MRY, F, NU, MK, OPNO,
        // LY, bz, JC); the nine parameters are the columns that vary, in table order.
        CheckSqlite(db, sqlite3_prepare_v2(db, "INSERT INTO PM VALUES(?,?,?,'摘要',?,?,?,?,1,?,0,'4',?,'101','0','0','0')", -1,
                                     &ins, nullptr));
        ForEachDimRow([&](const QByteArray& t, const QByteArray& cer, int rn, const QByteArray& kno,
                          const QByteArray& kno0, const QByteArray& kno1, const QByteArray& dw, double my) {
            const QByteArray tt = t.mid(4, 2);
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the arrays need not outlive
            // this call of the lambda.
            sqlite3_bind_text(ins, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, cer.constData(), int(cer.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 3, rn);
            sqlite3_bind_text(ins, 4, kno.constData(), int(kno.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 5, kno0.constData(), int(kno0.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 6, kno1.constData(), int(kno1.size()), SQLITE_TRANSIENT);
            // constData() of an empty QByteArray is not a null pointer, so a row without a unit
            // stores '' and not NULL. The rebuild depends on it: its test DW='' is not true for
            // NULL, and '9'||NULL would carry NULL into KNO4.
            sqlite3_bind_text(ins, 7, dw.constData(), int(dw.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 8, my);
            sqlite3_bind_text(ins, 9, tt.constData(), int(tt.size()), SQLITE_TRANSIENT);
            CheckSqlite(db, sqlite3_step(ins));
            // A statement that has been stepped must be reset before its parameters can be bound
            // again. The reset keeps the old bindings, which does no harm as all nine are bound
            // anew for each row.
            sqlite3_reset(ins);
        });
        // Finalized before the close below, because sqlite3_close refuses a connection that still
        // has prepared statements.
        sqlite3_finalize(ins);
        CheckSqlite(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }

    // Constructed on the first call, once in each process, which is why g_folder has to be set by
    // then.
    static OldLayoutFiles& Get()
    {
        static OldLayoutFiles files;
        return files;
    }
};

// A benchmark passes the same name for each of its runs, so it closes the connection to one copy
// before asking for the next.
QString FreshCopy(const QString& path, const QString& name)
{
    return bench::FreshCopy(g_folder, path, name);
}

// The upgrade as the session runs it on a file just opened.
void BM_UpgradeOldLayout(benchmark::State& state)
{
    OldLayoutFiles& files = OldLayoutFiles::Get();
    for (auto _ : state) {
        // The timer stands still while the file is copied and opened; UpgradeData alone is timed.
        state.PauseTiming();
        const QString copy = FreshCopy(files.layer, QStringLiteral("run.qkd"));
        CDaoDatabase db;
        OpenDatabase(&db, copy);
        StartPeak();
        state.ResumeTiming();
        g_app->ledger->UpgradeData(&db, TalkInMessageBoxes());
        state.PauseTiming();
        KeepPeak("BM_UpgradeOldLayout");
        // An upgrade that left DW in place would give a meaninglessly short time, so such a run is
        // reported as an error. The check runs with the timer paused and after KeepPeak.
        if (FieldExists(&db, QStringLiteral("PM"), QStringLiteral("DW"))) {
            state.SkipWithError("the journal kept its unit column");
        }
        db.Close();
        // The library stops the timer itself when the loop ends and expects it to be running then,
        // hence the resume with nothing left to time.
        state.ResumeTiming();
    }
    state.counters["rows"] = kDimRows;
}
// An upgraded file can't be upgraded again, so each repetition is one iteration on its own copy,
// three in all. Real time is used so that waiting for the disk counts, which CPU time would leave
// out.
BENCHMARK(BM_UpgradeOldLayout)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the journal made anew in its final layout in one transaction,
// the items of group 9 moved to 8 and the unit carried into the fifth
// dimension, with the text collation and every index the upgraded file
// keeps.
// The journal's final table and its indexes: with the year file's text
// collation and every index it keeps, or (the earlier reference) plain text
// columns and seven of its nine indexes.
std::string RawRebuildSql(bool asKept)
{
    // Begins with a space because it is pasted straight after each column name: "T" becomes "T
    // TEXT COLLATE JETTEXT".
    const std::string text = asKept ? " TEXT COLLATE JETTEXT" : " TEXT";
    // A row with KNO0 1006, KNO1 9105 and DW 006 comes out with 1006, 8105 and KNO4 9006; an empty
    // DW gives an empty KNO4. The old PM must be dropped before the rename and before the indexes,
    // since index names are unique in the database and PMa to PM3 are free only once the old table
    // is gone. Creating the indexes after the rows builds each from the full table instead of
    // extending it row by row.
    std::string sql = "BEGIN;CREATE TABLE PMnew(T" + text + ",CER" + text + ",RN INTEGER,MRY" + text + ",KNO" + text +
                      ",KNO0" + text + ",KNO1" + text + ",F INTEGER,MY REAL,NU REAL,MK" + text + ",TT" + text +
                      ",OPNO" + text + ",LY" + text + ",bz" + text + ",JC" + text + ",KNO2" + text + ",KNO3" + text +
                      ",KNO4" + text + ");"
                      "INSERT INTO PMnew SELECT T,CER,RN,MRY,KNO,"
                      "CASE WHEN KNO0 LIKE '9%' THEN '8'||substr(KNO0,2) ELSE KNO0 END,"
                      "CASE WHEN KNO1 LIKE '9%' THEN '8'||substr(KNO1,2) ELSE KNO1 END,"
                      "F,MY,NU,MK,TT,OPNO,LY,bz,JC,'','',CASE WHEN DW='' THEN '' ELSE '9'||DW END FROM PM;"
                      "DROP TABLE PM; ALTER TABLE PMnew RENAME TO PM;"
                      "CREATE INDEX PMa ON PM(TT,CER); CREATE INDEX PM0 ON PM(KNO); CREATE INDEX PM1 ON PM(KNO0);"
                      "CREATE INDEX PM2 ON PM(KNO1); CREATE INDEX PM3 ON PM(KNO2); CREATE INDEX PM4 ON PM(KNO3);"
                      "CREATE INDEX PM5 ON PM(KNO4);";
    // The two wider indexes bring the count from seven to nine.
    if (asKept) {
        sql += "CREATE INDEX PM6 ON PM(KNO,KNO0,KNO1); CREATE INDEX PM7 ON PM(KNO4,KNO0);";
    }
    return sql + "COMMIT;";
}

// Shared body of the two raw rebuilds. name is the key for the memory growth, and the report looks
// it up by the benchmark's own name.
void RunRawRebuild(benchmark::State& state, bool asKept, const char* name)
{
    OldLayoutFiles& files = OldLayoutFiles::Get();
    const std::string sql = RawRebuildSql(asKept);
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = FreshCopy(files.raw, QStringLiteral("run.db"));
        sqlite3* db = OpenRaw(copy);
        StartPeak();
        state.ResumeTiming();
        // sqlite3_exec runs the statements of the string in turn and stops at the first that
        // fails, so one call covers the whole transaction including its COMMIT.
        CheckSqlite(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
        state.PauseTiming();
        KeepPeak(name);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["rows"] = kDimRows;
}

// BENCHMARK registers a function that takes the state alone, so the two variants need wrappers;
// the function names become the names the report compares.
void BM_RawRebuild(benchmark::State& state) { RunRawRebuild(state, true, "BM_RawRebuild"); }
void BM_RawRebuildPlain(benchmark::State& state) { RunRawRebuild(state, false, "BM_RawRebuildPlain"); }
BENCHMARK(BM_RawRebuildPlain)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawRebuild)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A chart whose account 101 has ten sub-accounts carrying 100,000 journal
// rows, beside 1011 and 102 with 100,000 rows that the recoding leaves alone.
struct RecodeFiles {
    QString layer;
    QString raw;

    // As in OldLayoutFiles, only the paths are set here, so the parent can find what the child
    // built.
    RecodeFiles() : layer(g_folder + QStringLiteral("/recode.qkd")), raw(g_folder + QStringLiteral("/recode.db")) {}

    // Fills both files in the same loops, account by account and row by row, so their contents
    // can't drift apart.
    void Build()
    {
        CDaoDatabase db;
        if (!CreateDatabase(&db, layer)) {
            std::abort();
        }
        g_app->CreateSystemTables(&db);
        sqlite3* r = OpenRaw(raw);
        CheckSqlite(r, sqlite3_exec(r,
                              "CREATE TABLE Subt(KNO TEXT,NA TEXT,CLAS INTEGER,OP TEXT,FZ TEXT,FZN TEXT,DL TEXT,DLF INTEGER,"
                              "DLW INTEGER,K0 TEXT,K1 TEXT,K2 TEXT,K3 TEXT,K4 TEXT);"
                              "CREATE INDEX Subta ON Subt(KNO); CREATE INDEX Subt1 ON Subt(CLAS,KNO);"
                              "CREATE TABLE P0(T TEXT,CER TEXT,RN INTEGER,DZ TEXT,MRY TEXT,KNO TEXT,F INTEGER,MY REAL,"
                              "NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT);"
                              "CREATE INDEX P0a ON P0(TT,CER); CREATE INDEX P01 ON P0(KNO,T); CREATE INDEX P02 ON P0(KNO,TT);"
                              "BEGIN;",
                              nullptr, nullptr, nullptr));
        // The positions matter to the row loop below: 0 is 101, 1 and 2 are 1011 and 102, and 3 to
        // 12 are the sub-accounts. 1011 starts with the same digits as 101 without belonging to
        // its subtree, so a recoding by bare prefix would move it wrongly.
        QStringList codes = {"101", "1011", "102"};
        for (int s = 1; s <= 10; ++s) {
            codes << QStringLiteral("101-%1").arg(s);
        }
        for (const QString& code : codes) {
            // As the chart's windows make it: with the modules that hold its codes.
            CZwSubt account(CZwSubt::kAccounts);
            account.SetKeyHolders(g_app->ledger->Modules());
            account.Code() = code;
            account.Name() = QStringLiteral("科目");
            account.AccountKind() = QStringLiteral("0");
            if (!account.Insert(&db)) {
                std::fprintf(stderr, "%s\n", account.LastMessage().toUtf8().constData());
                std::abort();
            }
            // CLAS gets the level the layer itself computes for the code, so the raw chart agrees
            // with the layer's.
            const QByteArray sql = QStringLiteral("INSERT INTO Subt VALUES('%1','科目',%2,'0','','','',0,0,'','','','','')")
                                       .arg(code)
                                       .arg(CLxData::LevelOf(code))
                                       .toUtf8();
            CheckSqlite(r, sqlite3_exec(r, sql.constData(), nullptr, nullptr, nullptr));
        }
        CDaoBulkLoad load(&db, QStringLiteral("P0"), {"T", "CER", "RN", "MRY", "KNO", "F", "MY", "MK", "TT"});
        sqlite3_stmt* ins = nullptr;
        CheckSqlite(r, sqlite3_prepare_v2(r, "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,MK,TT) VALUES(?,?,?,'摘要',?,1,?,'4',?)", -1,
                                    &ins, nullptr));
        for (int i = 0; i < kRecodedRows + kOtherRows; ++i) {
            const QByteArray t = QByteArray::number(20170101 + (i % 28));
            const QByteArray cer = QByteArray::number(i / 4 % 10000).rightJustified(4, '0');
            // Row 0 goes to codes[3], 101-1, and row 99,999 to codes[12], 101-10; from row 100,000
            // on they alternate between codes[1], 1011, and codes[2], 102. Account 101 itself gets
            // no row.
            const QByteArray kno = i < kRecodedRows ? codes[3 + i % 10].toUtf8() : codes[1 + i % 2].toUtf8();
            const QByteArray tt = t.mid(4, 2);
            load.AddUtf8(t);
            load.AddUtf8(cer);
            load.AddInt(i % 4 + 1);
            load.AddUtf8("摘要");
            load.AddUtf8(kno);
            load.AddInt(1);
            load.AddReal(i % 100);
            load.AddUtf8("4");
            load.AddUtf8(tt);
            load.EndRow();
            sqlite3_bind_text(ins, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, cer.constData(), int(cer.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 3, i % 4 + 1);
            sqlite3_bind_text(ins, 4, kno.constData(), int(kno.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 5, i % 100);
            sqlite3_bind_text(ins, 6, tt.constData(), int(tt.size()), SQLITE_TRANSIENT);
            CheckSqlite(r, sqlite3_step(ins));
            sqlite3_reset(ins);
        }
        load.Finish();
        sqlite3_finalize(ins);
        CheckSqlite(r, sqlite3_exec(r, "COMMIT", nullptr, nullptr, nullptr));
        // The year file's covering index and kept totals.
        CheckSqlite(r, sqlite3_exec(r, bench::kCoveringJournalIndex, nullptr, nullptr, nullptr));
        // Runs once the journal is full and committed. BM_RawRecode needs P0T and P0Y in the file,
        // as it deletes from them and fills them again.
        CheckSqlite(r, sqlite3_exec(r, bench::kRawJournalTotals, nullptr, nullptr, nullptr));
        sqlite3_close(r);
    }

    static RecodeFiles& Get()
    {
        static RecodeFiles files;
        return files;
    }
};

void BM_RecodeAccount(benchmark::State& state)
{
    RecodeFiles& files = RecodeFiles::Get();
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = FreshCopy(files.layer, QStringLiteral("recode-run.qkd"));
        CDaoDatabase db;
        OpenDatabase(&db, copy);
        // The record as it stands in the file: the code is set first, then SelectFirst looks it
        // up. ChangeCode is given this old state beside the new one.
        CZwSubt old(CZwSubt::kAccounts);
        old.SetKeyHolders(g_app->ledger->Modules());
        old.Code() = QStringLiteral("101");
        old.SelectFirst(&db, CLxData::kSelf);
        // Copied after the load, so the new record differs from the old in its code alone. 104 is
        // not in the chart, so the recoding meets no existing account.
        CZwSubt renamed(old);
        renamed.Code() = QStringLiteral("104");
        StartPeak();
        state.ResumeTiming();
        if (!renamed.ChangeCode(&db, old)) {
            state.SkipWithError(renamed.LastMessage().toUtf8().constData());
        }
        state.PauseTiming();
        KeepPeak("BM_RecodeAccount");
        // The copy starts without any row under 104, so each row counted here has been moved. The
        // dash is part of the prefix because all the moved rows sit on sub-accounts, 101-7 now
        // being 104-7.
        if (LedgerTable::Journal().Count(&db, Condition::BeginsWith(QStringLiteral("KNO"), QStringLiteral("104-"))) !=
            kRecodedRows) {
            state.SkipWithError("the journal rows did not follow");
        }
        db.Close();
        state.ResumeTiming();
    }
    state.counters["rows"] = kRecodedRows;
}
BENCHMARK(BM_RecodeAccount)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the chart's and the journal's updates by hand in one transaction,
// the subtree found by an index range, then the kept totals of the accounts
// left and reached summed again from the journal in one grouped pass.
void BM_RawRecode(benchmark::State& state)
{
    RecodeFiles& files = RecodeFiles::Get();
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = FreshCopy(files.raw, QStringLiteral("recode-run.db"));
        sqlite3* db = OpenRaw(copy);
        StartPeak();
        state.ResumeTiming();
        // '.' follows '-' directly in ASCII, so KNO>='101-' AND KNO<'101.' covers just the codes
        // that begin with "101-"; 1011 sorts after it. substr(KNO,4) keeps what follows the three
        // digits: 101-7 becomes 104-7, and 101 becomes 104. The totals of both accounts are
        // deleted before those of 104 are inserted, so nothing is counted twice. P0T has to be
        // refilled before P0Y, which is summed from it and not from the journal. total() gives 0
        // where sum() would give NULL for a group with no matching rows.
        CheckSqlite(db, sqlite3_exec(db,
                               "BEGIN;"
                               "UPDATE Subt SET KNO='104'||substr(KNO,4),CLAS=CLAS WHERE KNO='101' OR "
                               "(KNO>='101-' AND KNO<'101.');"
                               "UPDATE P0 SET KNO='104'||substr(KNO,4) WHERE KNO='101' OR (KNO>='101-' AND KNO<'101.');"
                               "DELETE FROM P0T WHERE KNO='101' OR (KNO>='101-' AND KNO<'101.') OR KNO='104' OR "
                               "(KNO>='104-' AND KNO<'104.');"
                               "INSERT INTO P0T SELECT KNO,TT,CASE WHEN CER IS NULL THEN NULL WHEN CER='' THEN '' ELSE "
                               "'*' END,MK,bz,min(T),max(T),count(*),total(F>0),total(CASE WHEN F>0 THEN MY END),"
                               "total(CASE WHEN F<0 THEN MY END),total(CASE WHEN F>0 THEN NU END),"
                               "total(CASE WHEN F<0 THEN NU END) FROM P0 WHERE KNO='104' OR (KNO>='104-' AND KNO<'104.') "
                               "GROUP BY KNO,TT,3,MK,bz;"
                               "DELETE FROM P0Y WHERE KNO='101' OR (KNO>='101-' AND KNO<'101.') OR KNO='104' OR "
                               "(KNO>='104-' AND KNO<'104.');"
                               "INSERT INTO P0Y SELECT KNO,CER,MK,bz,min(T1),max(T2),sum(N),sum(JN),total(MJ),total(MD),"
                               "total(NJ),total(ND) FROM P0T WHERE KNO='104' OR (KNO>='104-' AND KNO<'104.') "
                               "GROUP BY KNO,CER,MK,bz;"
                               "COMMIT;",
                               nullptr, nullptr, nullptr));
        state.PauseTiming();
        KeepPeak("BM_RawRecode");
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["rows"] = kRecodedRows;
}
// The same settings as BM_RecodeAccount, so both sides rest on five runs of wall time, each on a
// new copy.
BENCHMARK(BM_RawRecode)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The child process's work: both pairs of files.
int BuildFiles(int argc, char** argv)
{
    // The child needs its own QApplication and LedgerApp; main creates the parent's after the
    // child has finished. g_app points at a local here, so both builds must be done before the
    // function returns.
    QApplication qapp(argc, argv);
    bench::LedgerApp app;
    g_app = &app;
    app.Ready();
    OldLayoutFiles::Get().Build();
    RecodeFiles::Get().Build();
    return 0;
}

int main(int argc, char** argv)
{
    // Declared first in main and so destroyed last, after the application objects and the
    // benchmark run that use its path.
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    // Stands before the parent's QApplication and LedgerApp are created. If the build fails there
    // is nothing to copy, so main gives up before any benchmark starts.
    if (!bench::BuildInChild([&] { return BuildFiles(argc, argv); })) {
        std::fprintf(stderr, "building the files failed\n");
        return 1;
    }

    QApplication qapp(argc, argv);
    bench::LedgerApp app;
    g_app = &app;
    app.Ready();
    // The lambda is the report. It reads g_growth, which the benchmarks fill, so it makes sense
    // only after they have run.
    return bench::RunAndReport(argc, argv, [] {
        // The names given to Compare have to match the registered functions letter for letter, as
        // the results are found by name.
        bench::Compare("ledger upgrade, 10^6 rows, a column dropped", "BM_UpgradeOldLayout",
                       "hand-written rebuild, one transaction, the file's collation and nine indexes", "BM_RawRebuild",
                       1.5);
        bench::Compare("  the same upgrade", "BM_UpgradeOldLayout",
                       "the earlier reference: plain text columns, seven indexes", "BM_RawRebuildPlain");
        auto growth = [](const char* name) { return g_growth.MiB(name); };
        bench::Row("  resident memory growth", growth("BM_UpgradeOldLayout"), "the hand-written rebuild's",
                   growth("BM_RawRebuild"), "MiB");
        bench::Compare("account recode, 100,000 journal rows", "BM_RecodeAccount", "hand SQL on raw SQLite, totals kept",
                       "BM_RawRecode", 1.5);
        bench::Row("  resident memory growth", growth("BM_RecodeAccount"), "the hand SQL's", growth("BM_RawRecode"),
                   "MiB");
    });
}
