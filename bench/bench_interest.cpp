// The interest table on the big year (1,000,000 journal rows over 2,500
// accounts), each against the best hand-written grouped SQLite for the same
// accumulated daily balances on a kept prepared statement, in the same run:
// 1. every account at once (the whole tree, parents holding their children);
// 2. the next level of one first-level account.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BigYear.h"

#include "books/ReadAccountMovements.h"
#include "core/DatabaseAccess.h"
#include "core/DateText.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// In SQLCipher's x'...' notation the 64 hex digits are the key itself, not a passphrase to derive
// one from. BuildFiles creates the raw file with this key and Open reads it with the same one, so
// the two uses must stay in step.
const char* const kRawKey = "x'6c782d62656e63682d696e7465726573742d6b65792d30313233343536373839'";
// The rate is per thousand per day: Run multiplies by a further 0.001, so a balance of 1000 held
// for 10 days gives 1000 * 10 * 0.3 * 0.001 = 3.
constexpr double kDailyRate = 0.3;

// Must be set before anything calls LayerFile or RawFile. main does so ahead of the build, and the
// benchmarks read it later through Open.
QString g_folder;

QString LayerFile()
{
    return g_folder + QStringLiteral("/interest.qkd");
}
QString RawFile()
{
    return g_folder + QStringLiteral("/interest.db");
}

int BuildFiles()
{
    return bench::BuildCoveredBigYear(LayerFile(), RawFile(), kRawKey);
}

// One Query drives both sides, so they answer the same question. The dates must be eight digits,
// yyyymmdd, because the raw side compares them as text and cuts them up by position.
struct Query {
    const char* name;
    QString code;  // the chosen account, "" for the top
    int allSubLevels;
    QString start, end;
};

const Query kAllLevels{"all levels, year", QString(), 1, "20170101", "20171231"};
const Query kNextLevel{"550's sub-accounts, year", QStringLiteral("550"), 0, "20170101", "20171231"};

// Reduces the table to one number, the row count plus all the interest. RawTable::Run builds its
// result the same way, so the "check" counters of the two sides can be compared.
double LayerTable(CDaoDatabase* db, const Query& q)
{
    InterestRowArray rows;
    const int n =
        ReadAccountMovements(LedgerQuery{.accounts = q.code, .startDate = q.start, .endDate = q.end},
                             InterestTerms{.dailyRate = kDailyRate, .allSubLevels = q.allSubLevels != 0}, rows, db);
    double check = n;
    for (const InterestRow& r : rows) {
        check += r.interest;
    }
    return check;
}

// The raw side: one grouped pass by code on the covering index, weighing each
// movement by its days to the end date and each earlier or opening balance by
// the days of the range; each code's sum added to its own account and every
// listed one above it.
struct RawTable {
    // Borrowed from the caller: the destructor finalizes the two statements but leaves the
    // connection open.
    sqlite3* db = nullptr;
    sqlite3_stmt* all = nullptr;
    sqlite3_stmt* below = nullptr;

    explicit RawTable(sqlite3* raw)
        : db(raw)
    {
        // ?1 is the start, ?2 the end as an ISO date, ?3 the days of the range and ?4 the end as
        // stored. A movement on 20171221 with the end 20171231 weighs 10 days. The outer brackets
        // around the OR matter, since further AND conditions are appended to this text.
        const std::string sums =
            "SELECT sum(F*MY*CASE WHEN CER='' OR T<?1 THEN ?3 ELSE julianday(?2)-julianday(substr(T,1,4)||'-'||"
            "substr(T,5,2)||'-'||substr(T,7,2)) END),KNO FROM P0 INDEXED BY P03 "
            "WHERE (CER='' OR (T<=?4 AND MK='4'))";
        all = bench::PrepareRaw(db, (sums + " GROUP BY KNO").c_str());
        // In byte order '.' comes directly after '-', so for 550 the range takes in 550-01 and
        // 550-01-02 but not 5501.
        below = bench::PrepareRaw(
            db, (sums + " AND (KNO=?5 OR (KNO>=?5||'-' AND KNO<?5||'.')) GROUP BY KNO").c_str());
    }
    ~RawTable()
    {
        sqlite3_finalize(all);
        sqlite3_finalize(below);
    }

    double Run(const Query& q, const std::vector<std::string>& codes)
    {
        std::unordered_map<std::string, int> byCode;
        for (int i = 0; i < int(codes.size()); ++i) {
            byCode[codes[i]] = i;
        }
        // Runs parallel to codes: byCode turns a code into its index here.
        std::vector<double> sums(codes.size(), 0.0);
        sqlite3_stmt* stmt = q.code.isEmpty() ? all : below;
        // SQLITE_STATIC makes SQLite keep the pointers without copying, so these arrays have to
        // live until the last step below. Every run binds its own values again before stepping.
        const QByteArray start = q.start.toUtf8(), end = q.end.toUtf8(), code = q.code.toUtf8();
        // julianday needs dashes: 20171231 becomes 2017-12-31.
        const QByteArray endIso = (q.end.left(4) + '-' + q.end.mid(4, 2) + '-' + q.end.right(2)).toUtf8();
        sqlite3_bind_text(stmt, 1, start.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, endIso.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_double(stmt, 3, double(DaysBetween(q.start, q.end, false)));
        sqlite3_bind_text(stmt, 4, end.constData(), -1, SQLITE_STATIC);
        // Only the statement for one account has a fifth parameter.
        if (stmt == below) {
            sqlite3_bind_text(stmt, 5, code.constData(), -1, SQLITE_STATIC);
        }
        std::string kno;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const double value = sqlite3_column_double(stmt, 0);
            kno.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
            for (;;) {
                // A code that isn't listed is skipped, but the walk goes on to its parents. A sum
                // for 550-01-02 is tried at 550-01-02, 550-01 and 550; in the next-level query
                // only 550-01 is listed and takes it.
                if (auto found = byCode.find(kno); found != byCode.end()) {
                    sums[size_t(found->second)] += value;
                }
                const size_t dash = kno.rfind('-');
                if (dash == std::string::npos) {
                    break;
                }
                kno.resize(dash);
            }
        }
        // Makes the kept statement ready for the next run without preparing it again.
        sqlite3_reset(stmt);
        double check = double(codes.size());
        for (double s : sums) {
            check += s * kDailyRate * 0.001;
        }
        return check;
    }
};

// The listed codes on the raw side, as the layer lists them.
std::vector<std::string> RawAccounts(sqlite3* db, const Query& q)
{
    std::string sql = "SELECT KNO FROM Subt";
    if (!q.allSubLevels) {
        // The level is fixed at 2 because the chosen account is a first-level one; its deeper
        // descendants fall in the same code range and are left out by CLAS.
        sql += q.code.isEmpty() ? " WHERE CLAS=1" : " WHERE KNO>=?1||'-' AND KNO<?1||'.' AND CLAS=2";
    }
    sql += " ORDER BY KNO";
    sqlite3_stmt* stmt = bench::PrepareRaw(db, sql.c_str());
    const QByteArray code = q.code.toUtf8();
    // Has to match the branch above that puts ?1 into the text.
    if (!q.allSubLevels && !q.code.isEmpty()) {
        sqlite3_bind_text(stmt, 1, code.constData(), -1, SQLITE_STATIC);
    }
    std::vector<std::string> codes;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return codes;
}

bench::GrowthLog g_growth;

// Both connections are opened once, at the first Get, and shared by all four benchmarks. That
// first call must come after the files have been built.
struct Open {
    CDaoDatabase layer;
    sqlite3* raw = nullptr;
    RawTable* table = nullptr;

    static Open& Get()
    {
        static Open open;
        return open;
    }
    Open()
    {
        if (!OpenDatabase(&layer, LayerFile())) {
            std::abort();
        }
        raw = bench::OpenRawSqlite(RawFile(), kRawKey, bench::kRawLayerPragmas);
        table = new RawTable(raw);
    }
};

void LayerWarm(benchmark::State& state, const Query& q)
{
    Open& o = Open::Get();
    const double first = LayerTable(&o.layer, q);  // the pages in the connection's cache, as in an open window
    for (auto _ : state) {
        const bench::MemoryWindow window;
        benchmark::DoNotOptimize(LayerTable(&o.layer, q));
        g_growth.Keep(std::string("layer ") + q.name, window);
    }
    state.counters["check"] = first;
}

// The account list is read once before the loop, so the timing covers the grouped query and the
// roll-up, not the listing. The untimed first run warms the cache and supplies the check value.
void RawWarm(benchmark::State& state, const Query& q)
{
    Open& o = Open::Get();
    const std::vector<std::string> codes = RawAccounts(o.raw, q);
    const double first = o.table->Run(q, codes);
    for (auto _ : state) {
        const bench::MemoryWindow window;
        benchmark::DoNotOptimize(o.table->Run(q, codes));
        g_growth.Keep(std::string("raw ") + q.name, window);
    }
    state.counters["check"] = first;
}

void BM_AllLevels_Layer(benchmark::State& state) { LayerWarm(state, kAllLevels); }
void BM_AllLevels_Raw(benchmark::State& state) { RawWarm(state, kAllLevels); }
void BM_NextLevel_Layer(benchmark::State& state) { LayerWarm(state, kNextLevel); }
void BM_NextLevel_Raw(benchmark::State& state) { RawWarm(state, kNextLevel); }
// The function names are also the keys by which main looks up the results, so a rename has to be
// made in both places.
BENCHMARK(BM_AllLevels_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLevels_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextLevel_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextLevel_Raw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    // Comes before QApplication and before any benchmark opens a file. If the build fails there is
    // nothing to measure and the program ends with 1.
    if (!bench::BuildFilesInChild(argc, argv, [] { return BuildFiles(); })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("interest table, all levels (2,500 accounts), year", "BM_AllLevels_Layer",
                       "raw SQLite, kept statement + roll-up", "BM_AllLevels_Raw");
        bench::Compare("interest table, one account's next level, year", "BM_NextLevel_Layer",
                       "raw SQLite, kept statement + roll-up", "BM_NextLevel_Raw");
        bench::Value("interest table, all levels", bench::Seconds("BM_AllLevels_Layer") * 1e3, "ms",
                     "goal: under 2000 ms");
        bench::Value("interest table, next level", bench::Seconds("BM_NextLevel_Layer") * 1e3, "ms",
                     "goal: under 200 ms");
        for (const auto& [name, kib] : g_growth.KiB()) {
            std::printf("resident memory grew during %s by at most %.1f MB (goal: under 200 MB)\n", name.c_str(),
                        double(kib) / 1024.0);
        }
    });
}
