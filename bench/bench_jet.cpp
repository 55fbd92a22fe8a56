// The database layer against raw SQLite on the same rows, in the same run: a
// one-value query issued over and over, a fixed-prefix Like sum and the
// grouped journal sum of the balance table over 1,000,000 journal rows. The
// grouped sum is also measured as a user meets it: the first query on a
// freshly opened connection, with the file in the operating system's cache
// and evicted from it, with the memory the process grows by meanwhile; and
// warm at several page-cache sizes, to show what the cache buys.
//
// Both files carry the year file's indexes on the journal, the covering
// index on (KNO,T,CER,MK,F,MY,NU) among them. Both files are encrypted. The raw file has the plain schema and a raw
// page key, so that raw SQLite derives nothing; the layer derives its key
// once per process, before anything is measured.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/ParamRec.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoCacheLimit.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"

#include <sqlcipher/sqlite3.h>


#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <random>

namespace {

constexpr int kJournalRows = 1000000;
const char* const kPassword = "bench-key";
const char* const kRawKey = "x'6c782d62656e63682d7261772d6b65792d303132333435363738396162636465'";

const char* const kLayerGroupBy = "Select KNO,Sum(F*MY) From P0 Group By KNO";
const char* const kRawGroupBy = "SELECT KNO,sum(F*MY) FROM P0 GROUP BY KNO";
const char* const kRawGroupByScan = "SELECT KNO,sum(F*MY) FROM P0 NOT INDEXED GROUP BY KNO";

// Account codes: 40 first-level accounts with 0 to 24 sub-accounts each.
QStringList Accounts()
{
    QStringList codes;
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i) {
        const QString top = QString::number(101 + i * 3 + (i >= 20 ? 1800 : 0));
        codes << top;
        const int subs = int(rng() % 25);
        for (int s = 1; s <= subs; ++s) {
            codes << top + QLatin1Char('-') + QString::number(s);
        }
    }
    return codes;
}

template <typename F>
void ForEachRow(F&& row)
{
    QList<QByteArray> codes;
    for (const QString& c : Accounts()) {
        codes << c.toUtf8();
    }
    std::mt19937 rng(11);
    bench::JournalRow j;
    for (int i = 0; i < kJournalRows; ++i) {
        const int day = i * 365 / kJournalRows;
        j.t = QDate(2016, 1, 1).addDays(day).toString(QStringLiteral("yyyyMMdd")).toUtf8();
        j.cer = QByteArray::number(i / 4 % 10000).rightJustified(4, '0');
        j.rn = i % 4 + 1;
        j.mry = QStringLiteral("摘要%1").arg(i % 97).toUtf8();
        j.kno = codes[int(rng() % uint(codes.size()))];
        j.f = (i % 2) ? 1 : -1;
        j.my = double(rng() % 1000000) / 100.0;
        j.mk = "4";
        j.tt = QByteArray::number(day / 31 + 1).rightJustified(2, '0');
        row(j);
    }
}

using bench::CheckSqlite;
using bench::StepOneValue;

struct Files {
    QTemporaryDir dir;
    QString layerPath;
    QString rawPath;
    CDaoDatabase layer;
    sqlite3* raw = nullptr;
    // The page cache the layer gives a connection, as PRAGMA cache_size takes it.
    int layerCache = 0;
    sqlite3* rawLarge = nullptr;
    // Kept prepared statements of the raw side.
    sqlite3_stmt* rawCount = nullptr;
    sqlite3_stmt* rawLike = nullptr;

    static Files& Get()
    {
        static Files files;
        return files;
    }

    Files()
    {
        SetDbPasswordSettings({{kPassword, "unused"}, "unused"});
        layerPath = dir.path() + "/layer.qkd";
        rawPath = dir.path() + "/raw.db";
        BuildLayerFile();
        BuildRawFile();
        layerCache = layer.Connection()->CacheSize();
        raw = OpenRaw(-2000);
        rawLarge = OpenRaw(layerCache);
        CheckSqlite(raw, sqlite3_prepare_v2(raw, "SELECT count(*) FROM SysCsTab WHERE CS=9000", -1, &rawCount, nullptr));
        CheckSqlite(rawLarge,
              sqlite3_prepare_v2(rawLarge,
                                 "SELECT CASE WHEN count(*)=0 THEN 0 ELSE sum(F*MY) END FROM P0 "
                                 "WHERE KNO>='101' AND KNO<'102'",
                                 -1, &rawLike, nullptr));
        // Both connections start with what a session's earlier queries left.
        SelectDouble(&layer, "Select iif(Count(*)=0,0,Sum(F*MY)) From P0 Where KNO Like '101*'");
        StepOneValue(rawLike);
    }

    void BuildLayerFile()
    {
        if (!CreateDatabase(&layer, layerPath)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(layerPath));
            std::abort();
        }
        // The period table and the journal with their indexes, as a year file holds them.
        ParamRec::CreateTable(&layer);
        LedgerTable::Journal().Create(&layer);
        layer.BeginTrans();
        QList<ParamRec> parameters;
        for (int cs = 1; cs <= 200; ++cs) {
            for (int n = 0; n < 5; ++n) {
                ParamRec row;
                row.Set(cs * 50, n, QString(), QStringLiteral("value%1").arg(n));
                parameters << row;
            }
        }
        ParamRec().InsertArray(parameters, &layer);
        {
            CDaoBulkLoad load(&layer, QStringLiteral("P0"), bench::JournalLoadColumns());
            ForEachRow([&](const bench::JournalRow& j) { bench::AddJournalRow(load, j); });
            load.Finish();
        }
        layer.CommitTrans();
        ReopenDatabase(&layer);
    }

    void BuildRawFile()
    {
        sqlite3* db = bench::OpenRawSqlite(rawPath, kRawKey, bench::kRawJournalAndPeriodTables);
        CheckSqlite(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        sqlite3_stmt* cs = nullptr;
        CheckSqlite(db, sqlite3_prepare_v2(db, "INSERT INTO SysCsTab VALUES(?,?,'',?)", -1, &cs, nullptr));
        for (int c = 1; c <= 200; ++c) {
            for (int n = 0; n < 5; ++n) {
                const QByteArray v = QStringLiteral("value%1").arg(n).toUtf8();
                sqlite3_bind_int(cs, 1, c * 50);
                sqlite3_bind_int(cs, 2, n);
                sqlite3_bind_text(cs, 3, v.constData(), int(v.size()), SQLITE_TRANSIENT);
                CheckSqlite(db, sqlite3_step(cs));
                sqlite3_reset(cs);
            }
        }
        sqlite3_finalize(cs);
        sqlite3_stmt* ins = bench::PrepareRaw(db, bench::kRawJournalInsert);
        ForEachRow([&](const bench::JournalRow& j) {
            bench::BindJournalRow(ins, j);
            CheckSqlite(db, sqlite3_step(ins));
            sqlite3_reset(ins);
        });
        sqlite3_finalize(ins);
        // The indexes in one sorted pass each, as the layer's bulk load makes them.
        CheckSqlite(db, sqlite3_exec(db,
                                     "CREATE INDEX P0a ON P0(TT,CER); CREATE INDEX P01 ON P0(KNO,T); "
                                     "CREATE INDEX P02 ON P0(KNO,TT); CREATE INDEX P03 ON P0(KNO,T,CER,MK,F,MY,NU); COMMIT",
                                     nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }

    // cache: the page cache as PRAGMA cache_size takes it.
    sqlite3* OpenRaw(int cache)
    {
        const QByteArray pragma = "PRAGMA cache_size=" + QByteArray::number(cache) + "; PRAGMA temp_store=MEMORY";
        return bench::OpenRawSqlite(rawPath, kRawKey, pragma.constData());
    }
};

// Reads every row of the grouped sum, as a recordset reads them.
int RawRows(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    CheckSqlite(db, sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr));
    int rows = 0;
    double sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* kno = sqlite3_column_text(stmt, 0);
        benchmark::DoNotOptimize(kno);
        sum += sqlite3_column_double(stmt, 1);
        ++rows;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(sum);
    return rows;
}

int LayerRows(CDaoDatabase* db)
{
    LX_Dbset set(0, 1, 1, db);
    set.m_textNames[0] = "KNO";
    set.m_doubleNames[0] = "Expr1001";
    set.Open(dbOpenDynaset, kLayerGroupBy);
    int rows = 0;
    double sum = 0;
    while (!set.IsEOF()) {
        sum += set.m_doubles[0];
        ++rows;
        set.MoveNext();
    }
    benchmark::DoNotOptimize(sum);
    return rows;
}

// ---- 1. A one-value query issued freely -------------------------------------------------

void BM_SelectLong_Layer(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SelectLong(&f.layer, "Select Count(*) From SysCsTab Where Cs=9000"));
    }
}
BENCHMARK(BM_SelectLong_Layer)->Unit(benchmark::kMicrosecond);

void BM_SelectLong_RawKeptStatement(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(StepOneValue(f.rawCount));
    }
}
BENCHMARK(BM_SelectLong_RawKeptStatement)->Unit(benchmark::kMicrosecond);

// ---- 2. A fixed-prefix Like over the journal --------------------------------------------

void BM_LikeSum_Layer(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            SelectDouble(&f.layer, "Select iif(Count(*)=0,0,Sum(F*MY)) From P0 Where KNO Like '101*'"));
    }
}
BENCHMARK(BM_LikeSum_Layer)->Unit(benchmark::kMillisecond);

void BM_LikeSum_RawKeptStatement(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(StepOneValue(f.rawLike));
    }
}
BENCHMARK(BM_LikeSum_RawKeptStatement)->Unit(benchmark::kMillisecond);
// (The raw side has the layer's page cache: with the default one it reads the
// table's pages again for every row the index names.)

// ---- 3. The grouped sum of the balance table, warm -------------------------------------

void BM_GroupBy_Layer(benchmark::State& state)
{
    Files& f = Files::Get();
    LayerRows(&f.layer); // the connection holds what a session's earlier queries left
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayerRows(&f.layer));
    }
}
BENCHMARK(BM_GroupBy_Layer)->Unit(benchmark::kMillisecond);

// The raw ways: the planner's index walk with the default and a large page
// cache, and a scan of the table with grouping in memory.
void BM_GroupBy_Raw(benchmark::State& state)
{
    Files& f = Files::Get();
    const int way = int(state.range(0));
    sqlite3* db = f.OpenRaw(way == 1 ? f.layerCache : -2000);
    const char* sql = way == 2 ? kRawGroupByScan : kRawGroupBy;
    RawRows(db, sql);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RawRows(db, sql));
    }
    sqlite3_close(db);
}
BENCHMARK(BM_GroupBy_Raw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What the page cache buys: the layer's warm query with the cache held to
// that many MiB, and the memory of the storage engine the connection keeps.
std::map<int, double> g_cacheKeptMiB;

void BM_GroupBy_LayerCacheMiB(benchmark::State& state)
{
    Files& f = Files::Get();
    const int mib = int(state.range(0));
    const sqlite3_int64 before = sqlite3_memory_used();
    CDaoDatabase db;
    if (!OpenDatabase(&db, f.layerPath)) {
        state.SkipWithError("open failed");
        return;
    }
    CDaoCacheLimit cache(&db, mib * 1024);
    LayerRows(&db);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayerRows(&db));
    }
    g_cacheKeptMiB[mib] = double(sqlite3_memory_used() - before) / 1048576.0;
    state.counters["kept_MiB"] = g_cacheKeptMiB[mib];
}
BENCHMARK(BM_GroupBy_LayerCacheMiB)->Arg(2)->Arg(16)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

// ---- 4. The first grouped query on a freshly opened connection --------------------------

// Over the first query: the growth of the process's peak memory, and the
// peak of the storage engine's own heap (page cache, statements, sorts).
std::map<std::string, std::pair<double, double>> g_peakMiB;

template <typename Run>
void FirstQuery(benchmark::State& state, const QString& path, const std::string& key, Run&& run)
{
    const bool evicted = state.range(0) != 0;
    double peak = 0;
    double engine = 0;
    for (auto _ : state) {
        if (evicted) {
            bench::EvictFromOsCache(QFile::encodeName(path).toStdString());
        } else {
            run(); // a first run brings the file into the operating system's cache
        }
        const bench::MemoryWindow window;
        const sqlite3_int64 engineBefore = sqlite3_memory_used();
        sqlite3_memory_highwater(1);
        QElapsedTimer timer;
        timer.start();
        run();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        peak = std::max(peak, window.GrowthMiB());
        engine = std::max(engine, double(sqlite3_memory_highwater(0) - engineBefore) / 1048576.0);
    }
    g_peakMiB[key + (evicted ? "/1" : "/0")] = {peak, engine};
    state.counters["peak_growth_MiB"] = peak;
    state.counters["engine_peak_MiB"] = engine;
}

void BM_FirstGroupBy_Layer(benchmark::State& state)
{
    Files& f = Files::Get();
    FirstQuery(state, f.layerPath, "layer", [&] {
        CDaoDatabase db;
        if (!OpenDatabase(&db, f.layerPath)) {
            std::abort();
        }
        benchmark::DoNotOptimize(LayerRows(&db));
    });
}
BENCHMARK(BM_FirstGroupBy_Layer)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstGroupBy_Raw(benchmark::State& state)
{
    Files& f = Files::Get();
    FirstQuery(state, f.rawPath, "raw", [&] {
        sqlite3* db = f.OpenRaw(-2000);
        benchmark::DoNotOptimize(RawRows(db, kRawGroupBy));
        sqlite3_close(db);
    });
}
BENCHMARK(BM_FirstGroupBy_Raw)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstGroupBy_RawScan(benchmark::State& state)
{
    Files& f = Files::Get();
    FirstQuery(state, f.rawPath, "rawscan", [&] {
        sqlite3* db = f.OpenRaw(-2000);
        benchmark::DoNotOptimize(RawRows(db, kRawGroupByScan));
        sqlite3_close(db);
    });
}
BENCHMARK(BM_FirstGroupBy_RawScan)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The fastest of the raw ways named.
std::string Fastest(const std::vector<std::string>& names)
{
    std::string best;
    for (const std::string& n : names) {
        const double s = bench::Seconds(n);
        if (s > 0 && (best.empty() || s < bench::Seconds(best))) {
            best = n;
        }
    }
    return best;
}

const char* RawWayName(const std::string& bench)
{
    if (bench.find("RawScan") != std::string::npos || bench == "BM_GroupBy_Raw/2") {
        return "raw SQLite, table scan";
    }
    if (bench == "BM_GroupBy_Raw/1") {
        return "raw SQLite, index, 256 MiB cache";
    }
    return "raw SQLite, index, default cache";
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("SelectLong (one-value query)", "BM_SelectLong_Layer", "raw SQLite, kept statement",
                       "BM_SelectLong_RawKeptStatement", 1.2);
        bench::Compare("Like '101*' sum, 10^6 rows", "BM_LikeSum_Layer", "raw SQLite, range, kept statement",
                       "BM_LikeSum_RawKeptStatement");
        const std::string warm = Fastest({"BM_GroupBy_Raw/0", "BM_GroupBy_Raw/1", "BM_GroupBy_Raw/2"});
        bench::Compare("grouped sum, warm connection", "BM_GroupBy_Layer", RawWayName(warm), warm);
        for (const char* arg : {"/0", "/1"}) {
            const std::string cold = arg[1] == '1' ? " (file evicted)" : " (file in OS cache)";
            const std::string raw = Fastest({std::string("BM_FirstGroupBy_Raw") + arg,
                                             std::string("BM_FirstGroupBy_RawScan") + arg});
            bench::Compare("grouped sum, first on new connection" + cold, std::string("BM_FirstGroupBy_Layer") + arg,
                           RawWayName(raw), raw);
            const std::string rawKey = raw.find("RawScan") != std::string::npos ? "rawscan" : "raw";
            const std::string layerKey = std::string("layer") + arg;
            if (g_peakMiB.count(layerKey) && g_peakMiB.count(rawKey + arg)) {
                bench::Row("  process peak memory growth", g_peakMiB[layerKey].first, RawWayName(raw),
                           g_peakMiB[rawKey + arg].first, "MiB");
                bench::Row("  of it the engine's heap", g_peakMiB[layerKey].second, RawWayName(raw),
                           g_peakMiB[rawKey + arg].second, "MiB");
            }
        }
        for (const auto& [mib, kept] : g_cacheKeptMiB) {
            const std::string name = "BM_GroupBy_LayerCacheMiB/" + std::to_string(mib);
            bench::Compare("grouped sum, warm, cache held to " + std::to_string(mib) + " MiB", name, RawWayName(warm),
                           warm);
            bench::Value("  memory the connection keeps", kept, "MiB", "the engine's heap, cache warm");
        }
        Files& f = Files::Get();
        bench::Value("the layer's year file", double(QFileInfo(f.layerPath).size()) / 1048576.0, "MiB",
                     "1,000,000 journal rows; page cache " + std::to_string(-f.layerCache / 1024) + " MiB");
    });
}
