// The balance and movement table's sums on the big year (1,000,000 journal
// rows over 2,500 accounts), each against the best hand-written grouped
// SQLite for the same figures on a kept prepared statement, in the same run:
// 1. every account at once (the whole tree, parents holding their children);
// 2. the first-level accounts over the year;
// 3. one first-level account's sub-accounts over one month.
// The chart listing is part of every measured table; both sides keep the
// whole chart's listing between tables and list it again when the file
// changed, and a new connection lists it. The raw side reads
// the same kept totals the year file keeps, kept by triggers as there: the
// year's (P0Y) where they answer the range, else the months' (P0T). The table of all
// levels on a freshly opened connection is measured with and without the
// journal's covering index, and so is the cost the index adds to saving a
// 20-line voucher.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BigYear.h"

#include "books/ComputeBalanceTable.h"
#include "core/CLxData.h"
#include "core/DatabaseAccess.h"
#include "core/UserMessage.h"
#include "ledger/CZwSubt.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const char* const kRawKey = "x'6c782d62656e63682d62616c616e63652d6b65792d3031323334353637383961'";
const char* const kCoveringIndex = "CREATE INDEX P03 ON P0(KNO,T,CER,MK,F,MY,NU)";

QString g_folder;

QString LayerFile()
{
    return g_folder + QStringLiteral("/balance.qkd");
}
QString LayerFileWithoutIndex()
{
    return g_folder + QStringLiteral("/balance-noindex.qkd");
}
QString RawFile()
{
    return g_folder + QStringLiteral("/balance.db");
}

// The year file as the ledger makes it, filled with the big year; a copy
// is kept before the covering index is added.
int BuildFiles()
{
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile())) {
        return 1;
    }
    bench::CreateBigYearTables(&db);
    bench::FillBigYear(&db);
    db.Close();
    bench::FreshCopy(g_folder, LayerFile(), QStringLiteral("balance-noindex.qkd"));
    if (!OpenDatabase(&db, LayerFile())) {
        return 1;
    }
    CreateJournalTotalsIndex(&db);
    db.Close();

    bench::BuildBigYearRaw(RawFile(), kRawKey);
    sqlite3* raw = bench::OpenRawSqlite(RawFile(), kRawKey);
    bench::CheckSqlite(raw, sqlite3_exec(raw, kCoveringIndex, nullptr, nullptr, nullptr));
    // Kept by triggers as the year file's are: a new connection reads their
    // definitions as it opens, on both sides.
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::RawJournalTotalsTriggers().c_str(), nullptr, nullptr, nullptr));
    sqlite3_close(raw);
    return 0;
}

// ---- the three tables, as the document asks them ---------------------------------------------------

struct Query {
    const char* name;
    QString code;         // the chosen account, "" for the top
    int mode;             // the accounts listed: the whole tree or the next level
    QString start, end;
};

const Query kAllLevels{"all levels, year", QString(), CLxData::kSubtree, "20170101", "20171231"};
const Query kFirstLevel{"first level, year", QString(), CLxData::kChildren, "20170101", "20171231"};
const Query kNextLevelMonth{"550's sub-accounts, June", QStringLiteral("550"), CLxData::kChildren, "20170601",
                            "20170630"};

// The accounts as the table's document lists them: code, name and
// auxiliary accounting, the whole tree kept for the connection.
QList<CodeListEntry> LoadAccounts(CDaoDatabase* db, const Query& q)
{
    UserMessage message;
    return ListBalanceAccounts(db, CZwSubt::kAccounts, q.code, q.mode == CLxData::kSubtree, message);
}

double LayerTable(CDaoDatabase* db, const Query& q, const QList<CodeListEntry>& listed)
{
    QList<CodeListEntry> accounts = listed;
    BalanceArrays values;
    int kind = 0;
    const int n = ComputeBalanceTable(LedgerQuery{.accounts = q.code, .startDate = q.start, .endDate = q.end}, false,
                                      false, db, kind, accounts, values);
    double check = n;
    for (double v : values[kClosingBalance]) {
        check += v;
    }
    return check;
}

// The raw side: the same six sums grouped by code from the kept totals,
// each code's sums added to its own account and every listed one above it.
struct RawTable {
    sqlite3* db = nullptr;
    // [year's, months'] totals: [whole chart, one account's subtree]
    sqlite3_stmt* stmts[2][2] = {};

    explicit RawTable(sqlite3* raw)
        : db(raw)
    {
    }

    // The kept totals of the year (t 0), then of the months (1), each with
    // the test that no row reaches over a bound of the range (then the next
    // finer one has to answer); prepared when first needed, as a new
    // connection prepares only what it runs.
    sqlite3_stmt* Statement(int t, int scope)
    {
        if (!stmts[t][scope]) {
            const char* const tables[2] = {"P0Y", "P0T"};
            const std::string sums = std::string("SELECT sum(CASE WHEN T1>=?1 AND CER<>'' THEN MJ ELSE 0 END),"
                                                 "sum(CASE WHEN T1>=?1 AND CER<>'' THEN NJ ELSE 0 END),"
                                                 "sum(CASE WHEN T1>=?1 AND CER<>'' THEN MD ELSE 0 END),"
                                                 "sum(CASE WHEN T1>=?1 AND CER<>'' THEN ND ELSE 0 END),"
                                                 "sum(MJ-MD),sum(NJ-ND),KNO,"
                                                 "max(T2>?2 OR (CER<>'' AND T1<?1 AND T2>=?1)) FROM ") +
                                     tables[t] + " WHERE T1<=?2 AND MK='4'";
            stmts[t][scope] = bench::PrepareRaw(
                db, (sums + (scope ? " AND (KNO=?3 OR (KNO>=?3||'-' AND KNO<?3||'.')) GROUP BY KNO" : " GROUP BY KNO"))
                        .c_str());
        }
        return stmts[t][scope];
    }
    ~RawTable()
    {
        for (auto& pair : stmts) {
            for (sqlite3_stmt* s : pair) {
                sqlite3_finalize(s);
            }
        }
    }

    // The grouped rows of one table of totals; false when a row cannot answer.
    bool Read(sqlite3_stmt* stmt, const Query& q, std::vector<std::pair<std::string, std::array<double, 6>>>& rows)
    {
        const QByteArray start = q.start.toUtf8(), end = q.end.toUtf8(), code = q.code.toUtf8();
        sqlite3_bind_text(stmt, 1, start.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, end.constData(), -1, SQLITE_STATIC);
        if (!q.code.isEmpty()) {
            sqlite3_bind_text(stmt, 3, code.constData(), -1, SQLITE_STATIC);
        }
        bool answered = true;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (sqlite3_column_int(stmt, 7) != 0) {
                answered = false;
                break;
            }
            auto& row = rows.emplace_back();
            for (int j = 0; j < 6; ++j) {
                row.second[j] = sqlite3_column_double(stmt, j);
            }
            row.first.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 6)));
        }
        sqlite3_reset(stmt);
        return answered;
    }

    double Run(const Query& q, const std::vector<std::string>& codes, const std::vector<int>& quantity)
    {
        std::unordered_map<std::string, std::vector<int>> byCode;
        for (int i = 0; i < int(codes.size()); ++i) {
            byCode[codes[i]].push_back(i);
        }
        std::vector<double> sums[6];
        for (auto& s : sums) {
            s.assign(codes.size(), 0.0);
        }
        const int scope = q.code.isEmpty() ? 0 : 1;
        std::vector<std::pair<std::string, std::array<double, 6>>> rows;
        if (!Read(Statement(0, scope), q, rows)) {
            rows.clear();
            if (!Read(Statement(1, scope), q, rows)) {
                std::abort(); // the ranges measured are whole months
            }
        }
        std::string kno;
        for (const auto& [rowCode, row] : rows) {
            kno = rowCode;
            for (;;) {
                if (auto found = byCode.find(kno); found != byCode.end()) {
                    for (int i : found->second) {
                        for (int j = 0; j < 6; ++j) {
                            if (j % 2 == 0 || quantity[i]) {
                                sums[j][i] += row[j];
                            }
                        }
                    }
                }
                const size_t dash = kno.rfind('-');
                if (dash == std::string::npos) {
                    break;
                }
                kno.resize(dash);
            }
        }
        double check = double(codes.size());
        for (double v : sums[kClosingBalance]) {
            check += v;
        }
        return check;
    }
};

// The listed codes on the raw side, as the layer lists them: with their
// names, indented two blanks per level in the whole tree, as the table shows
// them (the chart's code order is its tree order on this file).
void RawAccounts(sqlite3* db, const Query& q, std::vector<std::string>& codes, std::vector<int>& quantity,
                 std::vector<std::string>* names = nullptr)
{
    std::string sql = "SELECT KNO,FZ,NA FROM Subt";
    if (q.mode == CLxData::kChildren) {
        sql += q.code.isEmpty() ? " WHERE CLAS=1" : " WHERE KNO>=?1||'-' AND KNO<?1||'.' AND CLAS=2";
    }
    sql += " ORDER BY KNO";
    sqlite3_stmt* stmt = bench::PrepareRaw(db, sql.c_str());
    const QByteArray code = q.code.toUtf8();
    if (q.mode == CLxData::kChildren && !q.code.isEmpty()) {
        sqlite3_bind_text(stmt, 1, code.constData(), -1, SQLITE_STATIC);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string& code = codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        quantity.push_back(std::atoi(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))) != 0);
        if (names) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            const size_t depth = q.mode == CLxData::kSubtree ? size_t(std::count(code.begin(), code.end(), '-')) : 0;
            std::string& shown = names->emplace_back(2 * depth, ' ');
            shown += name ? name : "";
        }
    }
    sqlite3_finalize(stmt);
}

// The whole chart as the raw side keeps it between tables, as the program
// does: listed again only when another connection committed, this one
// changed rows, or the definitions changed.
struct RawChart {
    sqlite3_stmt* dataVersion = nullptr;
    sqlite3_stmt* schemaVersion = nullptr;
    long long stamp[3] = {-1, -1, -1};
    std::vector<std::string> codes;
    std::vector<int> quantity;
    std::vector<std::string> names;

    ~RawChart()
    {
        sqlite3_finalize(dataVersion);
        sqlite3_finalize(schemaVersion);
    }
    void List(sqlite3* db, std::vector<std::string>& outCodes, std::vector<int>& outQuantity,
              std::vector<std::string>* outNames = nullptr)
    {
        if (!dataVersion) {
            dataVersion = bench::PrepareRaw(db, "PRAGMA data_version");
            schemaVersion = bench::PrepareRaw(db, "PRAGMA schema_version");
        }
        const long long now[3] = {(long long)bench::StepOneValue(dataVersion),
                                  (long long)bench::StepOneValue(schemaVersion), sqlite3_total_changes(db)};
        if (!std::equal(now, now + 3, stamp)) {
            codes.clear();
            quantity.clear();
            names.clear();
            RawAccounts(db, kAllLevels, codes, quantity, &names);
            std::copy(now, now + 3, stamp);
        }
        outCodes = codes;
        outQuantity = quantity;
        if (outNames) {
            *outNames = names;
        }
    }
};

// The listing of a table: the whole chart from the kept copy, a level as read.
void RawListing(sqlite3* db, RawChart& chart, const Query& q, std::vector<std::string>& codes,
                std::vector<int>& quantity, std::vector<std::string>& names)
{
    if (q.mode == CLxData::kSubtree) {
        chart.List(db, codes, quantity, &names);
    } else {
        RawAccounts(db, q, codes, quantity, &names);
    }
}

bench::GrowthLog g_growth;

struct Open {
    CDaoDatabase layer;
    sqlite3* raw = nullptr;
    RawTable* table = nullptr;
    RawChart chart;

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
    LayerTable(&o.layer, q, LoadAccounts(&o.layer, q)); // the pages in the connection's cache, as in an open window
    {
        // The memory one table takes, on a run of its own: the window hands
        // freed memory back to the system, which the next run would pay for
        // in page faults no program in use meets.
        const bench::MemoryWindow window;
        benchmark::DoNotOptimize(LayerTable(&o.layer, q, LoadAccounts(&o.layer, q)));
        g_growth.Keep(std::string("layer ") + q.name, window);
    }
    int listed = 0;
    for (auto _ : state) {
        // The chart listing is part of what the table costs.
        const QList<CodeListEntry> accounts = LoadAccounts(&o.layer, q);
        listed = int(accounts.size());
        benchmark::DoNotOptimize(LayerTable(&o.layer, q, accounts));
    }
    state.counters["accounts"] = listed;
}

void RawWarm(benchmark::State& state, const Query& q)
{
    Open& o = Open::Get();
    std::vector<std::string> codes;
    std::vector<int> quantity;
    std::vector<std::string> names;
    RawListing(o.raw, o.chart, q, codes, quantity, names);
    o.table->Run(q, codes, quantity);
    {
        const bench::MemoryWindow window;
        codes.clear();
        quantity.clear();
        names.clear();
        RawListing(o.raw, o.chart, q, codes, quantity, names);
        benchmark::DoNotOptimize(o.table->Run(q, codes, quantity));
        g_growth.Keep(std::string("raw ") + q.name, window);
    }
    for (auto _ : state) {
        codes.clear();
        quantity.clear();
        names.clear();
        RawListing(o.raw, o.chart, q, codes, quantity, names);
        benchmark::DoNotOptimize(o.table->Run(q, codes, quantity));
    }
    state.counters["accounts"] = double(codes.size());
}

void BM_AllLevels_Layer(benchmark::State& state) { LayerWarm(state, kAllLevels); }
void BM_AllLevels_Raw(benchmark::State& state) { RawWarm(state, kAllLevels); }
void BM_FirstLevel_Layer(benchmark::State& state) { LayerWarm(state, kFirstLevel); }
void BM_FirstLevel_Raw(benchmark::State& state) { RawWarm(state, kFirstLevel); }
void BM_NextLevelMonth_Layer(benchmark::State& state) { LayerWarm(state, kNextLevelMonth); }
void BM_NextLevelMonth_Raw(benchmark::State& state) { RawWarm(state, kNextLevelMonth); }
// Where the table of all levels spends its time: the chart listing and
// the sums with their roll-up, each beside the raw side's same part.
void BM_AllLevelsList_Layer(benchmark::State& state)
{
    Open& o = Open::Get();
    LoadAccounts(&o.layer, kAllLevels);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadAccounts(&o.layer, kAllLevels));
    }
}
void BM_AllLevelsList_Raw(benchmark::State& state)
{
    Open& o = Open::Get();
    for (auto _ : state) {
        std::vector<std::string> codes;
        std::vector<int> quantity;
        std::vector<std::string> names;
        o.chart.List(o.raw, codes, quantity, &names);
        benchmark::DoNotOptimize(codes.data());
    }
}
void BM_AllLevelsSums_Layer(benchmark::State& state)
{
    Open& o = Open::Get();
    const QList<CodeListEntry> accounts = LoadAccounts(&o.layer, kAllLevels);
    LayerTable(&o.layer, kAllLevels, accounts);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayerTable(&o.layer, kAllLevels, accounts));
    }
}
void BM_AllLevelsSums_Raw(benchmark::State& state)
{
    Open& o = Open::Get();
    std::vector<std::string> codes;
    std::vector<int> quantity;
    RawAccounts(o.raw, kAllLevels, codes, quantity);
    o.table->Run(kAllLevels, codes, quantity);
    for (auto _ : state) {
        benchmark::DoNotOptimize(o.table->Run(kAllLevels, codes, quantity));
    }
}
BENCHMARK(BM_AllLevels_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLevels_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLevel_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLevel_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextLevelMonth_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextLevelMonth_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLevelsList_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLevelsList_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLevelsSums_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLevelsSums_Raw)->Unit(benchmark::kMillisecond);

// ---- the first table on a fresh connection ----------------------------------------------------------

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Each run's processor time (both sides work on this thread alone, on a
// file in the system's cache): the load of a shared machine does not count.
template <typename Run>
void Fresh(benchmark::State& state, const std::string& key, Run&& run)
{
    run();  // the file is in the operating system's cache, as after any earlier use
    for (auto _ : state) {
        const bench::MemoryWindow window;
        const double start = ThreadCpuSeconds();
        run();
        state.SetIterationTime(ThreadCpuSeconds() - start);
        g_growth.Keep(key, window);
    }
}

void FreshLayer(benchmark::State& state, const QString& path, const std::string& key)
{
    Fresh(state, key, [&] {
        CDaoDatabase db;
        if (!OpenDatabase(&db, path)) {
            std::abort();
        }
        benchmark::DoNotOptimize(LayerTable(&db, kAllLevels, LoadAccounts(&db, kAllLevels)));
    });
}

void BM_FirstTableFresh_Layer(benchmark::State& state) { FreshLayer(state, LayerFile(), "fresh layer"); }
void BM_FirstTableFresh_LayerWithoutIndex(benchmark::State& state)
{
    FreshLayer(state, LayerFileWithoutIndex(), "fresh layer without index");
}
void BM_FirstTableFresh_Raw(benchmark::State& state)
{
    Fresh(state, "fresh raw", [] {
        sqlite3* db = bench::OpenRawSqlite(RawFile(), kRawKey, bench::kRawLayerPragmas);
        std::vector<std::string> codes;
        std::vector<int> quantity;
        std::vector<std::string> names;
        RawAccounts(db, kAllLevels, codes, quantity, &names);
        {
            RawTable table(db);
            benchmark::DoNotOptimize(table.Run(kAllLevels, codes, quantity));
        }
        sqlite3_close(db);
    });
}
// Of it what opening the connection costs, each side alone.
void BM_FreshOpen_Layer(benchmark::State& state)
{
    Fresh(state, "fresh open layer", [] {
        CDaoDatabase db;
        if (!OpenDatabase(&db, LayerFile())) {
            std::abort();
        }
    });
}
void BM_FreshOpen_Raw(benchmark::State& state)
{
    Fresh(state, "fresh open raw", [] { sqlite3_close(bench::OpenRawSqlite(RawFile(), kRawKey, bench::kRawLayerPragmas)); });
}
// And what the chart listing adds on a new connection.
void BM_FreshOpenList_Layer(benchmark::State& state)
{
    Fresh(state, "fresh open and list layer", [] {
        CDaoDatabase db;
        if (!OpenDatabase(&db, LayerFile())) {
            std::abort();
        }
        benchmark::DoNotOptimize(LoadAccounts(&db, kAllLevels));
    });
}
void BM_FreshOpenList_Raw(benchmark::State& state)
{
    Fresh(state, "fresh open and list raw", [] {
        sqlite3* db = bench::OpenRawSqlite(RawFile(), kRawKey, bench::kRawLayerPragmas);
        std::vector<std::string> codes;
        std::vector<int> quantity;
        std::vector<std::string> names;
        RawAccounts(db, kAllLevels, codes, quantity, &names);
        sqlite3_close(db);
    });
}
BENCHMARK(BM_FreshOpen_Layer)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshOpen_Raw)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshOpenList_Layer)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshOpenList_Raw)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstTableFresh_Layer)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstTableFresh_LayerWithoutIndex)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstTableFresh_Raw)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- what the index costs a voucher save --------------------------------------------------------------

int g_voucher = 0;

void SaveVoucher(CDaoDatabase& db)
{
    const int n = ++g_voucher;
    const QString cer = QString::number(9000 + n % 999);
    db.BeginTrans();
    for (int line = 1; line <= 20; ++line) {
        db.Execute(QStringLiteral("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                  "VALUES('20171215',?,?,'','摘要',?,?,?,0,'0','12','102','0','0')"),
                   dbFailOnError,
                   {cer, line, QStringLiteral("5%1-%2").arg(10 + n % 80).arg(line % 20 + 1, 2, 10, QLatin1Char('0')),
                    line % 2 ? 1 : -1, 100.0 + line});
    }
    db.CommitTrans();
}

void SaveOn(benchmark::State& state, const QString& path)
{
    CDaoDatabase db;
    if (!OpenDatabase(&db, path)) {
        std::abort();
    }
    for (auto _ : state) {
        SaveVoucher(db);
    }
}

void BM_Save20Lines_WithIndex(benchmark::State& state) { SaveOn(state, LayerFile()); }
void BM_Save20Lines_WithoutIndex(benchmark::State& state) { SaveOn(state, LayerFileWithoutIndex()); }
BENCHMARK(BM_Save20Lines_WithoutIndex)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Save20Lines_WithIndex)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    // LX_BENCH_BALANCE_FOLDER keeps the files between runs (built there when
    // missing) for profiling; the voucher saves measured last change them.
    if (const char* kept = std::getenv("LX_BENCH_BALANCE_FOLDER")) {
        g_folder = QString::fromLocal8Bit(kept);
    }
    if (!QFileInfo::exists(RawFile()) && !bench::BuildFilesInChild(argc, argv, [] { return BuildFiles(); })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("balance table, all levels (2,500 accounts), year", "BM_AllLevels_Layer",
                       "raw SQLite, kept statement + roll-up", "BM_AllLevels_Raw");
        bench::Compare("balance table, first level (100 accounts), year", "BM_FirstLevel_Layer",
                       "raw SQLite, kept statement + roll-up", "BM_FirstLevel_Raw");
        bench::Compare("one account's next level (24), one month", "BM_NextLevelMonth_Layer",
                       "raw SQLite, kept statement + roll-up", "BM_NextLevelMonth_Raw");
        bench::Compare("  of it the chart listing", "BM_AllLevelsList_Layer", "raw SQLite, the same codes",
                       "BM_AllLevelsList_Raw");
        bench::Compare("  of it the sums and roll-up", "BM_AllLevelsSums_Layer", "raw SQLite, kept statement + roll-up",
                       "BM_AllLevelsSums_Raw");
        bench::Compare("all levels on a new connection", "BM_FirstTableFresh_Layer", "raw SQLite, new connection",
                       "BM_FirstTableFresh_Raw");
        bench::Compare("  of it opening the connection", "BM_FreshOpen_Layer", "raw SQLite, opening", "BM_FreshOpen_Raw");
        bench::Compare("  opening and listing the chart", "BM_FreshOpenList_Layer", "raw SQLite, the same",
                       "BM_FreshOpenList_Raw");
        bench::Value("balance table, all levels", bench::Seconds("BM_AllLevels_Layer") * 1e3, "ms",
                     "goal: at most 10 ms");
        bench::Value("balance table, all levels, new connection", bench::Seconds("BM_FirstTableFresh_Layer") * 1e3,
                     "ms", "goal: at most 50 ms");
        bench::Value("balance table, first level", bench::Seconds("BM_FirstLevel_Layer") * 1e3, "ms",
                     "goal: under 500 ms");
        bench::Value("next level over a month", bench::Seconds("BM_NextLevelMonth_Layer") * 1e3, "ms",
                     "goal: under 50 ms");
        // What the covering index does, the program beside itself: no reference.
        bench::Value("all levels on a new connection, file without the covering index",
                     bench::Seconds("BM_FirstTableFresh_LayerWithoutIndex") * 1e3, "ms", "for the index's worth");
        bench::Value("saving a 20-line voucher, with the covering index", bench::Seconds("BM_Save20Lines_WithIndex") * 1e3,
                     "ms", "for the index's cost");
        bench::Value("saving a 20-line voucher, without the covering index",
                     bench::Seconds("BM_Save20Lines_WithoutIndex") * 1e3, "ms", "for the index's cost");
        for (const auto& [name, kib] : g_growth.KiB()) {
            std::printf("resident memory grew during %s by at most %.1f MB (goal: under 200 MB)\n", name.c_str(),
                        double(kib) / 1024.0);
        }
    });
}
