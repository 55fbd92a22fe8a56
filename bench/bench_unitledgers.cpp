// The unit ledgers on a summary year file of 1,000,000 journal rows (PM,
// 50 units, 20,000 of them the benchmarked unit's) and 200,000 indicator
// rows (allocations of ten rows to the 50 units), and a unit's own year
// file of 20,000 superior documents with 200,000 rows, against the same
// statements written by hand on raw SQLite with kept prepared statements
// and the same indexes, in the same run:
// 1. 单位指标支出账 of one unit (indicator rows, vouchers and slips), warm
//    and on a fresh connection;
// 2. 上下级指标对账单 of that unit against its own year file, warm and on
//    fresh connections.
// The files are encrypted and made by a child process, so that the growth
// of the resident set during each run is the run's own.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/EditionApp.h"
#include "budget/CZbDataType.h"
#include "budget/IndicatorRow.h"
#include "core/DatabaseAccess.h"
#include "fiscal/TreasuryEdition.h"
#include "fiscal/TreasuryTables.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Documents are numbered from 1, and Number pads to five digits. Up to 99999 documents, the DH
// texts keep one length and sort as text in the order of their numbers.
constexpr int kDocuments = 20000;
constexpr int kRowsEach = 10;
constexpr int kJournalRows = 1000000;
// UnitOf pads the unit number to two digits, so a count above 99 would give codes of uneven
// length.
constexpr int kUnits = 50;
// UnitOf gives this code for multiples of kUnits: UnitOf(50) is 1 + 50 % 50 = 1, hence 9201. In
// the summary file 400 of the 20,000 documents go to it, which makes 4,000 indicator rows. If
// UnitOf changes, this code must still be one it yields, or the ledgers find no rows.
const char* const kUnit = "9201";

// Set in main before anything else runs. The path functions below read it at each call, and while
// it is empty they would give paths at the file system root.
QString g_folder;
bench::GrowthLog g_growth;
// The window of the benchmark now running, opened by StartPeak and read by KeepPeak. One slot is
// enough because the benchmarks run one after another.
std::optional<bench::MemoryWindow> g_window;

using bench::CheckSqlite;

QString SummaryFile()
{
    return g_folder + QStringLiteral("/2017.qkd");
}
QString UnitFile()
{
    return g_folder + QStringLiteral("/unit/2017.qkd");
}
QString RawSummary()
{
    return g_folder + QStringLiteral("/2017.db");
}
QString RawUnit()
{
    return g_folder + QStringLiteral("/unit/2017.db");
}

sqlite3* OpenRaw(const QString& path)
{
    return bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas);
}

// Run on both raw files before their rows go in, so the two indexes of each table grow with every
// insert. Neither YsZb index starts with KNO4, so the statements that pick one unit have no index
// to seek by and must go through the rows of all units.
const char* const kRawIndicatorTables =
    "CREATE TABLE YsZbDir(T TEXT,TT TEXT,DH TEXT,DM TEXT,WNZ TEXT,WNO INTEGER,Mry TEXT,TP TEXT,OPNO0 TEXT,"
    "OPNO1 TEXT,OPNO2 TEXT,OPNO3 TEXT,LB TEXT,OP TEXT,KNO0 TEXT,KNO1 TEXT);"
    "CREATE INDEX YsZBDirA ON YsZbDir(KNO0,KNO1); CREATE INDEX YsZBDir0 ON YsZbDir(DH);"
    "CREATE TABLE YsZb(T TEXT,TT TEXT,DH TEXT,DM TEXT,DK TEXT,WNZ TEXT,WNO INTEGER,Mry TEXT,MK TEXT,LB TEXT,"
    "OP TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,JC TEXT,RN INTEGER,MY REAL);"
    "CREATE INDEX YsZBa ON YsZb(KNO0,KNO1); CREATE INDEX YsZB0 ON YsZb(DH);";
// Only the summary file gets these tables. YsMoney stays empty on the raw side, so the slips
// statement costs its index probe and returns nothing.
const char* const kRawJournal =
    "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,"
    "F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT);"
    "CREATE TABLE YsMoney(Fs TEXT,DH TEXT,T TEXT,TT TEXT,RN INTEGER,Mry TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,"
    "KNO3 TEXT,KNO4 TEXT,My REAL,MNO0 TEXT,MNO1 TEXT,OPNO0 TEXT,OPNO1 TEXT,KTT TEXT,Cer TEXT,PR INTEGER);"
    "CREATE INDEX YsMoneyI ON YsMoney(Fs,DH); CREATE INDEX YsMoneyUnit ON YsMoney(KNO4,KNO,KNO0);";
// Created after the million rows are in, which spares the upkeep of nine indexes at each insert.
// PM7 holds KNO4 and then KNO0, the filter and the first sort key of the voucher statement.
const char* const kRawJournalIndexes =
    "CREATE INDEX PMa ON PM(TT,CER); CREATE INDEX PM0 ON PM(KNO); CREATE INDEX PM1 ON PM(KNO0);"
    "CREATE INDEX PM2 ON PM(KNO1); CREATE INDEX PM3 ON PM(KNO2); CREATE INDEX PM4 ON PM(KNO3);"
    "CREATE INDEX PM5 ON PM(KNO4); CREATE INDEX PM6 ON PM(KNO,KNO0,KNO1); CREATE INDEX PM7 ON PM(KNO4,KNO0);";

QByteArray Number(int i)
{
    return QByteArray::number(i).rightJustified(5, '0');
}
// Builds a seven-digit code from r, with 10 * 10 * 25 = 2500 different values before it repeats.
// The offsets 20 and 10 keep each part at two digits. For r = 1234 the parts are 20 + 4, 10 + 49 %
// 10 = 19 and 10 + 9 = 19, giving 3241919. The leading 3 is what the voucher statement's test on
// the first character of KNO0 lets through.
QByteArray Subject(int r)
{
    const int n = r % 2500;
    return "3" + QByteArray::number(20 + n / 250) + QByteArray::number(10 + n / 25 % 10) +
           QByteArray::number(10 + n % 25);
}
QByteArray UnitOf(int i)
{
    return "92" + QByteArray::number(1 + i % kUnits).rightJustified(2, '0');
}

// The indicator documents of one file on both sides: allocations (kind 10)
// to the units in the summary, superior documents (kind 11) in the unit's file.
void FillIndicators(CDaoDatabase& db, sqlite3* raw, bool unitFile)
{
    // The kind decides which reconciliation statement sees the rows: the pattern '_0%' matches 10
    // in the summary, and LB='11' matches those in the unit's file.
    const QByteArray lb = unitFile ? "11" : "10";
    CheckSqlite(raw, sqlite3_exec(raw, kRawIndicatorTables, nullptr, nullptr, nullptr));
    sqlite3_stmt* header = bench::PrepareRaw(
        raw, "INSERT INTO YsZbDir VALUES('20170315','03',?1,'','财预',?2,'下达','通知','102','','','',?3,'1','3','801')");
    // Parameter ?2 appears twice, so the subject is stored in both DK and KNO0, just as the bulk
    // load below adds it twice.
    sqlite3_stmt* line = bench::PrepareRaw(
        raw, "INSERT INTO YsZb VALUES('20170315','03',?1,'',?2,'财预',?3,'下达','0',?4,'1',?2,'801','601','',?5,'0',?6,?7)");
    // Values carry no column name when they are added, so the Add calls must follow this list
    // exactly. A change in the list needs the same change in the loops below and in the raw
    // INSERT, or the two sides no longer hold the same data.
    CDaoBulkLoad headers(&db, QStringLiteral("YsZbDir"),
                         {"T", "TT", "DH", "DM", "WNZ", "WNO", "Mry", "TP", "OPNO0", "OPNO1", "OPNO2", "OPNO3", "LB",
                          "OP", "KNO0", "KNO1"});
    CDaoBulkLoad rows(&db, QStringLiteral("YsZb"),
                      {"T", "TT", "DH", "DM", "DK", "WNZ", "WNO", "Mry", "MK", "LB", "OP", "KNO0", "KNO1", "KNO2", "KNO3",
                       "KNO4", "JC", "RN", "MY"});
    for (int i = 1; i <= kDocuments; ++i) {
        const QByteArray dh = Number(i);
        for (const QByteArray& v : {QByteArray("20170315"), QByteArray("03"), dh, QByteArray(), QByteArray("财预")}) {
            headers.AddUtf8(v);
        }
        headers.AddInt(i);
        for (const QByteArray& v : {QByteArray("下达"), QByteArray("通知"), QByteArray("102"), QByteArray(), QByteArray(),
                                    QByteArray(), lb, QByteArray("1"), QByteArray("3"), QByteArray("801")}) {
            headers.AddUtf8(v);
        }
        headers.EndRow();
        // SQLITE_TRANSIENT makes SQLite take its own copy. Bindings survive sqlite3_reset, so a
        // pointer to the local bytes would dangle after this pass of the loop.
        sqlite3_bind_text(header, 1, dh.constData(), int(dh.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(header, 2, i);
        sqlite3_bind_text(header, 3, lb.constData(), int(lb.size()), SQLITE_TRANSIENT);
        CheckSqlite(raw, sqlite3_step(header));
        sqlite3_reset(header);
        for (int r = 0; r < kRowsEach; ++r) {
            // Consecutive rows take consecutive subjects across documents: document 1 uses 10 to
            // 19 and document 2 uses 20 to 29, so the subjects repeat after 250 documents.
            const QByteArray subject = Subject(i * kRowsEach + r);
            // In the unit's own file every row names 91, which is why the statement for received
            // rows filters by kind and not by KNO4.
            const QByteArray unit = unitFile ? QByteArray("91") : UnitOf(i);
            const double amount = 10 + r;
            for (const QByteArray& v : {QByteArray("20170315"), QByteArray("03"), dh, QByteArray(), subject,
                                        QByteArray("财预")}) {
                rows.AddUtf8(v);
            }
            rows.AddInt(i);
            for (const QByteArray& v : {QByteArray("下达"), QByteArray("0"), lb, QByteArray("1"), subject, QByteArray("801"),
                                        QByteArray("601"), QByteArray(), unit, QByteArray("0")}) {
                rows.AddUtf8(v);
            }
            rows.AddInt(r);
            rows.AddReal(amount);
            rows.EndRow();
            sqlite3_bind_text(line, 1, dh.constData(), int(dh.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 2, subject.constData(), int(subject.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(line, 3, i);
            sqlite3_bind_text(line, 4, lb.constData(), int(lb.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 5, unit.constData(), int(unit.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(line, 6, r);
            sqlite3_bind_double(line, 7, amount);
            CheckSqlite(raw, sqlite3_step(line));
            sqlite3_reset(line);
        }
    }
    // Both loaders are finished here, while the database is still open; the caller closes it after
    // this function returns.
    headers.Finish();
    rows.Finish();
    sqlite3_finalize(header);
    sqlite3_finalize(line);
}

// Runs in the child process and returns its exit code, 0 for success. The summary file is made
// first and then the unit's file, each beside its raw twin and filled from the same generated
// values.
int BuildFiles()
{
    QDir().mkpath(g_folder + QStringLiteral("/unit"));
    bench::LedgerApp app;
    app.Ready();
    for (const bool unitFile : {false, true}) {
        CDaoDatabase db;
        if (!CreateDatabase(&db, unitFile ? UnitFile() : SummaryFile())) {
            return 1;
        }
        app.CreateSystemTables(&db);
        CZbDataType::CreateYsZbDirTable(CZbDataType::kWordWidth, QStringLiteral("YsZbDir"), &db);
        CZbDataType::CreateYsZbTable(CZbDataType::kWordWidth, QStringLiteral("YsZb"), &db);
        sqlite3* raw = OpenRaw(unitFile ? RawUnit() : RawSummary());
        // One transaction covers the whole raw file. Without it SQLite would commit every insert
        // on its own, over a million times for the summary.
        CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
        FillIndicators(db, raw, unitFile);
        if (!unitFile) {
            // The year file's system tables hold the journal PM with its indexes.
            if (!TableExists(&db, QStringLiteral("PM"))) {
                CreateDimJournal(&db);
            }
            PaymentSlipTableNamed(QStringLiteral("YsMoney")).CreateIfMissing(&db);
            CheckSqlite(raw, sqlite3_exec(raw, kRawJournal, nullptr, nullptr, nullptr));
            sqlite3_stmt* row = bench::PrepareRaw(raw, "INSERT INTO PM VALUES(?1,?2,1,'支出','501',?3,'801','','',?4,1,"
                                                       "?5,0,'4',?6,'102','0','0','0')");
            CDaoBulkLoad load(&db, QStringLiteral("PM"),
                              {"T", "CER", "RN", "MRY", "KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "F", "MY", "NU",
                               "MK", "TT", "OPNO", "LY", "bz", "JC"});
            for (int i = 0; i < kJournalRows; ++i) {
                const int month = 1 + i % 12;
                const QByteArray tt = QByteArray::number(month).rightJustified(2, '0');
                const QByteArray t = "2017" + tt + "15";
                // Division comes before the remainder, so twelve consecutive rows, one for each
                // month, share a number from 0001 to 9999. A month and number pair comes back
                // after 12 * 9999 = 119,988 rows: row 119,988 gets month 01 and number 0001 again,
                // like row 0.
                const QByteArray cer = QByteArray::number(1 + i / 12 % 9999).rightJustified(4, '0');
                const QByteArray subject = Subject(i);
                // Dividing by 7 gives each unit seven rows in succession, then none until 350 rows
                // later. The benchmarked unit's rows so spread over 350 subjects; with plain i its
                // rows would fall on every fiftieth subject only, 50 in all.
                const QByteArray unit = UnitOf(i / 7);
                const double amount = 1 + i % 100;
                for (const QByteArray& v : {t, cer}) {
                    load.AddUtf8(v);
                }
                load.AddInt(1);
                for (const QByteArray& v : {QByteArray("支出"), QByteArray("501"), subject, QByteArray("801"), QByteArray(),
                                            QByteArray(), unit}) {
                    load.AddUtf8(v);
                }
                load.AddInt(1);
                load.AddReal(amount);
                load.AddReal(0);
                for (const QByteArray& v : {QByteArray("4"), tt, QByteArray("102"), QByteArray("0"), QByteArray("0"),
                                            QByteArray("0")}) {
                    load.AddUtf8(v);
                }
                load.EndRow();
                sqlite3_bind_text(row, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(row, 2, cer.constData(), int(cer.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(row, 3, subject.constData(), int(subject.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(row, 4, unit.constData(), int(unit.size()), SQLITE_TRANSIENT);
                sqlite3_bind_double(row, 5, amount);
                sqlite3_bind_text(row, 6, tt.constData(), int(tt.size()), SQLITE_TRANSIENT);
                CheckSqlite(raw, sqlite3_step(row));
                sqlite3_reset(row);
            }
            load.Finish();
            sqlite3_finalize(row);
            CheckSqlite(raw, sqlite3_exec(raw, kRawJournalIndexes, nullptr, nullptr, nullptr));
        }
        CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
        sqlite3_close(raw);
        db.Close();
    }
    return 0;
}

// The ledgers' statements by hand, every row read whole.
class RawLedgers {
public:
    // Opens the summary and prepares its four statements once, so the warm benchmarks pay for this
    // before timing starts and the fresh ones pay for it in every iteration.
    RawLedgers() : m_summary(OpenRaw(RawSummary()))
    {
        const char* columns = "SELECT WNO,MY,rtrim(T),rtrim(TT),rtrim(LB),rtrim(OP),rtrim(DH),rtrim(DM),rtrim(WNZ),"
                              "rtrim(Mry),rtrim(DK),rtrim(KNO0),rtrim(KNO1),rtrim(KNO2),rtrim(KNO3),rtrim(KNO4) FROM YsZb ";
        // The joined text is a temporary that lives until the end of this full expression, long
        // enough for the prepare call to read it.
        m_given = bench::PrepareRaw(m_summary, (QByteArray(columns) +
                                                "WHERE KNO4=?1 AND LB LIKE '_0%' AND (JC='0' OR (JC='1' AND LB<>'11')) "
                                                "ORDER BY KNO0,T,DH").constData());
        m_vouchers = bench::PrepareRaw(m_summary, "SELECT F,MY,rtrim(T),rtrim(TT),rtrim(CER),rtrim(MRY),rtrim(KNO0),"
                                                  "rtrim(KNO1),rtrim(OPNO) FROM PM WHERE (substr(KNO0,1,1)='3' OR "
                                                  "substr(KNO0,1,1)='4') AND KNO4=?1 AND JC='0' AND bz='0' "
                                                  "ORDER BY KNO0,T,CER");
        m_slips = bench::PrepareRaw(m_summary, "SELECT Fs,My,rtrim(T),rtrim(TT),rtrim(DH),rtrim(Mry),rtrim(KNO0),"
                                               "rtrim(KNO1),rtrim(OPNO0) FROM YsMoney WHERE KNO0<>'' AND KNO4=?1 "
                                               "ORDER BY KNO0,T,DH");
        m_sent = bench::PrepareRaw(m_summary, (QByteArray(columns) + "WHERE KNO4=?1 AND LB LIKE '_0%' AND JC='0' "
                                                                     "ORDER BY KNO0,WNZ,WNO").constData());
    }
    ~RawLedgers()
    {
        // Statements go before the connection, since sqlite3_close refuses to close one that still
        // has unfinalized statements.
        for (sqlite3_stmt* s : {m_given, m_vouchers, m_slips, m_sent}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(m_summary);
    }
    // The counts passed to Read are the columns of each SELECT. On the made data the sum is 4,000
    // indicator rows and 20,006 vouchers, with no slips.
    int Expenditure()
    {
        return Read(m_given, 16, true) + Read(m_vouchers, 9, true) + Read(m_slips, 9, true);
    }
    // The unit's file is opened for the statement and closed after it.
    int Reconciliation()
    {
        // Opening and preparing here is part of the measured work, because the program's
        // Reconciliation also opens the unit's file at each call.
        sqlite3* unit = bench::OpenRawSqlite(RawUnit(), bench::kRawPageKey, "PRAGMA query_only=1;");
        sqlite3_stmt* received = bench::PrepareRaw(
            unit, "SELECT WNO,MY,rtrim(T),rtrim(TT),rtrim(LB),rtrim(OP),rtrim(DH),rtrim(DM),rtrim(WNZ),rtrim(Mry),"
                  "rtrim(DK),rtrim(KNO0),rtrim(KNO1),rtrim(KNO2),rtrim(KNO3),rtrim(KNO4) FROM YsZb WHERE LB='11' AND "
                  "JC='0' AND DH IN (SELECT DH FROM YsZbDir WHERE LB='11') ORDER BY KNO0,WNZ,WNO");
        // The received statement has no parameter, so Read must not bind the unit to it. It
        // returns all 200,000 rows of the unit's file, against 4,000 sent ones.
        const int n = Read(m_sent, 16, true) + Read(received, 16, false);
        sqlite3_finalize(received);
        sqlite3_close(unit);
        return n;
    }

private:
    // Steps the statement to its end and returns the number of rows. Column 1 must be the number,
    // and the columns from 2 on are fetched as text. At most 16 columns fit the array below.
    int Read(sqlite3_stmt* s, int columns, bool bindUnit)
    {
        if (bindUnit) {
            sqlite3_bind_text(s, 1, kUnit, -1, SQLITE_STATIC);
        }
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            QByteArray texts[16];
            for (int i = 2; i < columns; ++i) {
                // Makes a deep copy, as SQLite's pointer is valid only until the next step. A NULL
                // column gives a null QByteArray.
                texts[i] = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
            }
            // Keeps the compiler from dropping the copies and the fetched number, which nothing
            // else uses.
            benchmark::DoNotOptimize(texts);
            benchmark::DoNotOptimize(sqlite3_column_double(s, 1));
            ++n;
        }
        // Makes the kept statement ready for the next iteration and ends its read on the file.
        sqlite3_reset(s);
        return n;
    }

    sqlite3* m_summary;
    sqlite3_stmt* m_given = nullptr;
    sqlite3_stmt* m_vouchers = nullptr;
    sqlite3_stmt* m_slips = nullptr;
    sqlite3_stmt* m_sent = nullptr;
};

void StartPeak()
{
    // The library may call a benchmark function several times while it settles the iteration
    // count; emplace replaces the window of the earlier call.
    g_window.emplace();
}
// Needs a StartPeak before it in the same benchmark, as the optional is dereferenced unchecked.
void KeepPeak(const char* name)
{
    g_growth.Keep(name, *g_window);
}

// Starts with an empty work row and array at each call, so no iteration gains from the rows of the
// one before. Returns the row count, which the warm benchmark tests.
int Expenditure(CDaoDatabase& db)
{
    IndicatorRow work;
    IndicatorRowArray rows;
    return work.LoadUnitExpenditureRows(DimLevels(), {QString::fromLatin1(kUnit), true, true}, rows, Configuration(QStringLiteral("qkd")).Policies().roles, &db);
}

int Reconciliation(CDaoDatabase& db)
{
    CDaoDatabase unit;
    if (!OpenDatabaseReadOnly(&unit, UnitFile())) {
        // Ends the whole run, because a time taken without the unit's file would mean nothing.
        std::abort();
    }
    IndicatorRow work;
    IndicatorRowArray rows;
    const int n = work.LoadReconciliationRows(DimLevels(), 0, QString::fromLatin1(kUnit), rows, &db, &unit);
    unit.Close();
    return n;
}

void BM_Expenditure(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, SummaryFile());
    // Comes after opening, so the window covers the ledger runs and not the connection's own
    // setup.
    StartPeak();
    for (auto _ : state) {
        if (Expenditure(db) == 0) {
            // An empty ledger would show as a very fast one, so it is reported as an error
            // instead.
            state.SkipWithError("no rows");
        }
    }
    KeepPeak("BM_Expenditure");
}
BENCHMARK(BM_Expenditure)->Unit(benchmark::kMillisecond);

void BM_RawExpenditure(benchmark::State& state)
{
    RawLedgers raw;
    StartPeak();
    for (auto _ : state) {
        benchmark::DoNotOptimize(raw.Expenditure());
    }
    KeepPeak("BM_RawExpenditure");
}
BENCHMARK(BM_RawExpenditure)->Unit(benchmark::kMillisecond);

void BM_ExpenditureFresh(benchmark::State& state)
{
    for (auto _ : state) {
        CDaoDatabase db;
        OpenDatabase(&db, SummaryFile());
        benchmark::DoNotOptimize(Expenditure(db));
        state.PauseTiming();
        // Closed by hand inside the pause; left to the destructor, the close would run after
        // ResumeTiming and be counted.
        db.Close();
        state.ResumeTiming();
    }
}
// The count is fixed, so the library does no trial runs. Real time also counts waiting for file
// reads, which processor time leaves out. A fresh connection starts with an empty page cache of
// its own, but the operating system may still hold the file's pages.
BENCHMARK(BM_ExpenditureFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawExpenditureFresh(benchmark::State& state)
{
    for (auto _ : state) {
        // On the heap so that it can be destroyed within the pause; a local object would be
        // destroyed at the end of the scope, with the clock running again.
        auto* raw = new RawLedgers;
        benchmark::DoNotOptimize(raw->Expenditure());
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawExpenditureFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Reconciliation(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, SummaryFile());
    StartPeak();
    for (auto _ : state) {
        if (Reconciliation(db) == 0) {
            state.SkipWithError("no rows");
        }
    }
    KeepPeak("BM_Reconciliation");
}
BENCHMARK(BM_Reconciliation)->Unit(benchmark::kMillisecond);

void BM_RawReconciliation(benchmark::State& state)
{
    RawLedgers raw;
    StartPeak();
    for (auto _ : state) {
        benchmark::DoNotOptimize(raw.Reconciliation());
    }
    KeepPeak("BM_RawReconciliation");
}
BENCHMARK(BM_RawReconciliation)->Unit(benchmark::kMillisecond);

void BM_ReconciliationFresh(benchmark::State& state)
{
    for (auto _ : state) {
        CDaoDatabase db;
        OpenDatabase(&db, SummaryFile());
        benchmark::DoNotOptimize(Reconciliation(db));
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReconciliationFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawReconciliationFresh(benchmark::State& state)
{
    for (auto _ : state) {
        auto* raw = new RawLedgers;
        benchmark::DoNotOptimize(raw->Reconciliation());
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawReconciliationFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    // Needs g_folder already set, since BuildFiles takes its paths from it. A failed build ends
    // the program before any benchmark runs.
    if (!bench::BuildFilesInChild(argc, argv, [] { return BuildFiles(); })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    bench::LedgerApp app;
    app.ReadyAs(QStringLiteral("102"));
    return bench::RunAndReport(argc, argv, [] {
        // The benchmarks are looked up by name, so these strings must change together with the
        // functions registered above.
        bench::Compare("单位指标支出账 of one unit (1,000,000 journal rows, 200,000 indicator rows)", "BM_Expenditure",
                       "the same rows, raw SQLite", "BM_RawExpenditure");
        bench::Compare("the same on a fresh connection", "BM_ExpenditureFresh", "raw SQLite", "BM_RawExpenditureFresh");
        bench::Compare("上下级指标对账单 against a unit file of 200,000 rows", "BM_Reconciliation",
                       "the same rows, raw SQLite", "BM_RawReconciliation");
        bench::Compare("the same on a fresh connection", "BM_ReconciliationFresh", "raw SQLite",
                       "BM_RawReconciliationFresh");
        // Lists only the benchmarks that call KeepPeak, which are the four warm ones. The goal is
        // printed for the reader and not tested: 204,800 KiB would show as 200.0 MB.
        for (const auto& [name, kib] : g_growth.KiB()) {
            std::printf("resident memory grew during %s by at most %.1f MB (goal: under 200 MB)\n", name.c_str(),
                        double(kib) / 1024.0);
        }
    });
}
