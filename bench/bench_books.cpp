// The ledger engines on a year of 1,000,000 journal rows over 2,500
// accounts, each against the best hand-written SQLite for the same rows on
// kept prepared statements, in the same run:
// 1. one account's three-column ledger with its entries;
// 2. a first-level account's month-summary ledger (24 sub-accounts);
// 3. the multi-column ledger of an account with 20 sub-accounts.
// Both files hold the year file's schema: the journal's indexes, the
// covering one included, and the kept monthly totals P0T, which the raw
// side reads for every opening, month and year figure. The first two books
// are also measured as a user meets them, on a freshly opened connection,
// with the growth of the process's peak memory.
#include "bench/BenchSupport.h"
#include "bench/BigYear.h"
#include "bench/BenchTable.h"
#include "bench/RawLedgers.h"

#include "books/AmountLedger.h"
#include "books/MultiColumnLedger.h"
#include "core/DatabaseAccess.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The password of the layer's file, handed to the program's settings in the Files constructor; the
// raw file has its own key below.
const char* const kPassword = "bench-key";
// Written in SQLCipher's raw-key form, 64 hex digits inside x'...', which is taken as the key
// itself and not run through passphrase derivation. The x, the quotes and the length all belong to
// the form.
const char* const kRawKey = "x'6c782d62656e63682d626f6f6b732d6b65792d30313233343536373839616263'";

// The books measured.
const char* const kLeaf = "550-07";
const char* const kFirstLevel = "550";
const char* const kMultiColumn = "501";

using bench::CheckSqlite;
using bench::RawDetail;
using bench::RawMonthly;
using bench::RawPeriodEnds;
using bench::RawRow;
using bench::RawStatements;

// SQLITE_STATIC tells SQLite not to copy the text, so it must stay alive and unchanged for as long
// as it is bound. The callers here pass literals and the account constants above, which live as
// long as the process.
void BindText(sqlite3_stmt* stmt, int index, const char* text)
{
    sqlite3_bind_text(stmt, index, text, -1, SQLITE_STATIC);
}

// Holds both databases for every benchmark of the process. Members are destroyed in reverse order,
// so the layer's database object goes before dir removes the folder that its file lies in; keep
// dir declared first.
struct Files {
    QTemporaryDir dir;
    QString layerPath;
    QString rawPath;
    CDaoDatabase layer;
    sqlite3* raw = nullptr;
    RawStatements* statements = nullptr;

    // The files are built on the first call and shared from then on. Each benchmark calls this
    // before its timed loop, so the cost of loading the year falls outside the figures, whichever
    // benchmark comes first.
    static Files& Get()
    {
        static Files files;
        return files;
    }

    // The order matters: the raw connection is opened only after BuildRawFile has filled the file
    // and added the covering index, so its statements are prepared against the finished schema.
    Files()
    {
        SetDbPasswordSettings({{kPassword, "unused"}, "unused"});
        layerPath = dir.path() + "/books.qkd";
        rawPath = dir.path() + "/books.db";
        BuildLayerFile();
        BuildRawFile();
        raw = OpenRaw();
        statements = new RawStatements(raw);
    }

    void BuildLayerFile()
    {
        if (!CreateDatabase(&layer, layerPath)) {
            std::abort();
        }
        bench::CreateBigYearTables(&layer);
        // The index is made while the journal is still empty and is kept up during the fill. The
        // raw side adds its covering index after the rows instead; loading is not timed on either
        // side.
        CreateJournalTotalsIndex(&layer);
        bench::FillBigYear(&layer);
        // The warm runs use the reopened connection, not the state left by the bulk load.
        ReopenDatabase(&layer);
    }

    void BuildRawFile()
    {
        bench::BuildBigYearRaw(rawPath, kRawKey);
        sqlite3* db = bench::OpenRawSqlite(rawPath, kRawKey);
        CheckSqlite(db, sqlite3_exec(db, bench::kCoveringJournalIndex, nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }

    sqlite3* OpenRaw()
    {
        return bench::OpenRawSqlite(rawPath, kRawKey, bench::kRawLayerPragmas);
    }
};

// The growth of the process's peak memory over one run of a book, per book.
std::map<std::string, double> g_bookPeakMiB;

template <typename Run>
void KeepBookPeak(const std::string& key, Run&& run)
{
    // The window opens just before the run, and the run is an extra one outside the timed loop, so
    // taking the peak does not touch the times. Google Benchmark may call a benchmark function
    // several times while it settles the iteration count; the figure of the last call then stays
    // under the key.
    const bench::MemoryWindow window;
    run();
    g_bookPeakMiB[key] = window.GrowthMiB();
}

// ---- 1. One account's three-column ledger -------------------------------------------------

int LayerDetail(CDaoDatabase* db)
{
    // The list is local, so the time covers building all the rows and freeing them again, not only
    // the query.
    QList<LedgerRow> rows;
    return BuildAmountLedger(LedgerQuery{.journal = "P0", .accounts = kLeaf, .startMonth = "01", .endMonth = "12"},
                             rows, db);
}

void BM_Detail_Layer(benchmark::State& state)
{
    Files& f = Files::Get();
    int n = 0;
    for (auto _ : state) {
        n = LayerDetail(&f.layer);
    }
    KeepBookPeak("Detail", [&] { benchmark::DoNotOptimize(LayerDetail(&f.layer)); });
    KeepBookPeak("Detail raw", [&] { benchmark::DoNotOptimize(RawDetail(*f.statements, kLeaf)); });
    // Compares only the number of rows, using n from the last timed iteration. Equal counts do not
    // prove equal contents; the multi-column book below is the one that is compared cell by cell.
    if (n != RawDetail(*f.statements, kLeaf)) {
        state.SkipWithError("the layer and the raw side disagree on the rows");
    }
    state.counters["rows"] = n;
}
BENCHMARK(BM_Detail_Layer)->Unit(benchmark::kMillisecond);

void BM_Detail_Raw(benchmark::State& state)
{
    Files& f = Files::Get();
    int n = 0;
    for (auto _ : state) {
        n = RawDetail(*f.statements, kLeaf);
    }
    state.counters["rows"] = n;
}
BENCHMARK(BM_Detail_Raw)->Unit(benchmark::kMillisecond);

// ---- 2. A first-level account's month-summary ledger -----------------------------------------

int LayerMonthly(CDaoDatabase* db)
{
    QList<LedgerRow> rows;
    return BuildMonthlyLedger(
        LedgerQuery{.journal = "P0", .accounts = kFirstLevel, .startMonth = "01", .endMonth = "12"}, rows, db);
}

void BM_Monthly_Layer(benchmark::State& state)
{
    Files& f = Files::Get();
    int n = 0;
    for (auto _ : state) {
        n = LayerMonthly(&f.layer);
    }
    KeepBookPeak("Monthly", [&] { benchmark::DoNotOptimize(LayerMonthly(&f.layer)); });
    KeepBookPeak("Monthly raw", [&] { benchmark::DoNotOptimize(RawMonthly(*f.statements, kFirstLevel)); });
    if (n != RawMonthly(*f.statements, kFirstLevel)) {
        state.SkipWithError("the layer and the raw side disagree on the rows");
    }
    state.counters["rows"] = n;
}
BENCHMARK(BM_Monthly_Layer)->Unit(benchmark::kMillisecond);

void BM_Monthly_Raw(benchmark::State& state)
{
    Files& f = Files::Get();
    int n = 0;
    for (auto _ : state) {
        n = RawMonthly(*f.statements, kFirstLevel);
    }
    state.counters["rows"] = n;
}
BENCHMARK(BM_Monthly_Raw)->Unit(benchmark::kMillisecond);

// ---- 3. The multi-column ledger of an account with 20 sub-accounts ------------------------------

int LayerMultiColumn(CDaoDatabase* db, QList<MultiColumnLedgerRow>* kept = nullptr)
{
    QStringList codes;
    QStringList names;
    QList<int> widths;
    // The sub-accounts are listed anew in each run, so the time includes finding the columns. The
    // raw side likewise rebuilds its column map each time. The returned number goes to the builder
    // together with the codes.
    const int debit = ListMultiColumnAccounts(1, kMultiColumn, codes, names, widths, db);
    QList<MultiColumnLedgerRow> rows;
    const int n = BuildMultiColumnLedger(LedgerQuery{.accounts = kMultiColumn, .startMonth = "01", .endMonth = "12"},
                                         codes, debit, false, rows, db);
    if (kept) {
        *kept = rows;
    }
    return n;
}

// By hand: the column of a row from its code cut after the level below the
// account, found in a hash map; the columns are the 20 sub-accounts, the
// debit ones first as the chart says.
int RawMultiColumn(RawStatements& s, std::vector<RawRow>* kept = nullptr)
{
    std::unordered_map<std::string, int> column;
    std::vector<int> sign;
    // Two passes put the debit columns first. Only 501-03 has sign -1, so 501-01 and 501-02 get
    // columns 0 and 1, 501-04 gets 2, 501-20 gets 18, and 501-03 comes last as 19. This order must
    // match the layer's, because the rows are compared column by column.
    for (const int side : {1, -1}) {
        for (int i = 1; i <= 20; ++i) {
            const std::string code = std::string(kMultiColumn) + '-' + (i < 10 ? "0" : "") + std::to_string(i);
            if ((code.ends_with("-03") ? -1 : 1) == side) {
                column[code] = int(sign.size());
                sign.push_back(side);
            }
        }
    }
    // Skips the account and its dash, so the search finds the dash after the next level. With 501,
    // cut is 4: 501-07-02 has its next dash at 6 and becomes 501-07, while 501-07 has none and
    // stays whole. A code that is not in the map, such as 501 itself, gives -1.
    const size_t cut = std::strlen(kMultiColumn) + 1;
    auto columnOf = [&](const char* kno) {
        std::string key(kno);
        const size_t dash = key.find('-', cut);
        if (dash != std::string::npos) {
            key.resize(dash);
        }
        const auto it = column.find(key);
        return it == column.end() ? -1 : it->second;
    };
    const std::vector<std::string> ends = RawPeriodEnds(s.periods);
    std::vector<RawRow> rows;
    RawRow year;
    year.columns.assign(sign.size(), 0.0);
    BindText(s.multiOpening, 1, kMultiColumn);
    BindText(s.multiOpening, 2, "01");
    int groups = 0;
    // Counts every group the statement returns, even one without a column, because the opening row
    // below depends on whether there was any group and not on its amount.
    for (; sqlite3_step(s.multiOpening) == SQLITE_ROW; ++groups) {
        const int c = columnOf(reinterpret_cast<const char*>(sqlite3_column_text(s.multiOpening, 0)));
        if (c >= 0) {
            // A column shows its amount on its own side, while the balance keeps the plain debit
            // sign. An opening of -30 on 501-03 adds 30 to column 19 and takes 30 off the balance.
            year.columns[c] += sign[c] * sqlite3_column_double(s.multiOpening, 1);
            year.balance += sqlite3_column_double(s.multiOpening, 1);
        }
    }
    // The statement is kept for later runs, and SQLite refuses new bindings on a statement that
    // has been stepped and not reset.
    sqlite3_reset(s.multiOpening);
    if (groups > 0) {
        year.date = "20170101";
        year.summary = "期初余额汇总";
        rows.push_back(year);
    }
    double balance = year.balance;
    RawRow monthRow;
    monthRow.columns.assign(sign.size(), 0.0);
    BindText(s.multiEntries, 1, kMultiColumn);
    BindText(s.multiEntries, 2, "01");
    BindText(s.multiEntries, 3, "12");
    std::string month;
    int inMonth = 0;
    // Ends the month held in the month variable. The total row appears only when the month had
    // more than one entry, but the cumulative row always does. Since year.columns began with the
    // opening, an opening of 100 with entries of 30 and 20 gives a month row of 50 and a
    // cumulative row of 150. Only the month's columns are cleared afterwards; the year's run on.
    auto close = [&] {
        // The month text is a two-digit number from 1, so "03" takes ends[2].
        monthRow.date = ends[std::stoi(month) - 1];
        monthRow.summary = "本 月 合 计";
        monthRow.balance = balance;
        if (inMonth > 1) {
            rows.push_back(monthRow);
        }
        for (size_t c = 0; c < sign.size(); ++c) {
            year.columns[c] += monthRow.columns[c];
        }
        year.date = monthRow.date;
        year.summary = "本 年 累 计";
        year.balance = balance;
        rows.push_back(year);
        std::fill(monthRow.columns.begin(), monthRow.columns.end(), 0.0);
        inMonth = 0;
    };
    while (sqlite3_step(s.multiEntries) == SQLITE_ROW) {
        const char* tt = reinterpret_cast<const char*>(sqlite3_column_text(s.multiEntries, 1));
        // A change of month closes the one before, which works only if the entries arrive grouped
        // by month. The test of inMonth keeps the first entry from closing a month that does not
        // exist yet, where std::stoi would throw on the empty text.
        if (inMonth > 0 && month != tt) {
            close();
        }
        month = tt;
        RawRow r;
        r.date = reinterpret_cast<const char*>(sqlite3_column_text(s.multiEntries, 4));
        r.summary = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s.multiEntries, 5))) + '\t' +
                    reinterpret_cast<const char*>(sqlite3_column_text(s.multiEntries, 2));
        r.columns.assign(sign.size(), 0.0);
        const double amount = sqlite3_column_double(s.multiEntries, 0);
        const int c = columnOf(reinterpret_cast<const char*>(sqlite3_column_text(s.multiEntries, 3)));
        // An entry whose code has no column still gives a row and counts towards inMonth, but it
        // moves neither the month's columns nor the balance.
        if (c >= 0) {
            r.columns[c] = sign[c] * amount;
            monthRow.columns[c] += sign[c] * amount;
            balance += amount;
        }
        r.balance = balance;
        rows.push_back(std::move(r));
        ++inMonth;
    }
    sqlite3_reset(s.multiEntries);
    // No later entry closes the last month, so it is closed here. With no entries at all, the
    // result is the opening row alone, or nothing.
    if (inMonth > 0) {
        close();
    }
    if (kept) {
        *kept = rows;
    }
    return int(rows.size());
}

// Whether both sides give the same rows: dates, summaries, every column and
// the balance to the cent.
bool SameMultiColumnRows(const QList<MultiColumnLedgerRow>& layer, const std::vector<RawRow>& raw)
{
    if (size_t(layer.size()) != raw.size()) {
        return false;
    }
    // Both sides add doubles, perhaps in a different order, so tiny differences are expected.
    // Rounding to whole cents makes 0.1 + 0.2 and 0.3 both 30.
    const auto cents = [](double v) { return std::llround(v * 100); };
    for (size_t i = 0; i < raw.size(); ++i) {
        const MultiColumnLedgerRow& l = layer[qsizetype(i)];
        const RawRow& r = raw[i];
        // The layer keeps year, month and day apart, while the raw row has one text: "2017", "01"
        // and "01" must join to "20170101". The column counts are compared here too, which keeps
        // the index in the loop below within both rows.
        if ((l.year + l.month + l.day).toStdString() != r.date || l.summary.toStdString() != r.summary ||
            cents(l.balance) != cents(r.balance) || size_t(l.columns.size()) != r.columns.size()) {
            return false;
        }
        for (size_t c = 0; c < r.columns.size(); ++c) {
            if (cents(l.columns[qsizetype(c)]) != cents(r.columns[c])) {
                return false;
            }
        }
    }
    return true;
}

void BM_MultiColumn_Layer(benchmark::State& state)
{
    Files& f = Files::Get();
    int n = 0;
    for (auto _ : state) {
        n = LayerMultiColumn(&f.layer);
    }
    KeepBookPeak("MultiColumn", [&] { benchmark::DoNotOptimize(LayerMultiColumn(&f.layer)); });
    KeepBookPeak("MultiColumn raw", [&] { benchmark::DoNotOptimize(RawMultiColumn(*f.statements)); });
    QList<MultiColumnLedgerRow> layerRows;
    std::vector<RawRow> rawRows;
    // These runs hand out their rows for the comparison. They are separate from the timed and the
    // peak runs, so the extra copy counts in neither.
    LayerMultiColumn(&f.layer, &layerRows);
    RawMultiColumn(*f.statements, &rawRows);
    if (!SameMultiColumnRows(layerRows, rawRows)) {
        state.SkipWithError("the layer and the raw side disagree on the rows");
    }
    state.counters["rows"] = n;
}
BENCHMARK(BM_MultiColumn_Layer)->Unit(benchmark::kMillisecond);

void BM_MultiColumn_Raw(benchmark::State& state)
{
    Files& f = Files::Get();
    int n = 0;
    for (auto _ : state) {
        n = RawMultiColumn(*f.statements);
    }
    state.counters["rows"] = n;
}
BENCHMARK(BM_MultiColumn_Raw)->Unit(benchmark::kMillisecond);

// ---- 4. The first ledger on a freshly opened connection ------------------------------------

std::map<std::string, double> g_peakGrowthMiB;

template <typename Run>
void FirstLedger(benchmark::State& state, const std::string& key, Run&& run)
{
    double peak = 0;
    run(); // the file is in the operating system's cache, as after any earlier use
    for (auto _ : state) {
        // A new window for each iteration; the largest growth of them all is kept. It is made
        // before the timer starts, so setting it up is not timed.
        const bench::MemoryWindow window;
        QElapsedTimer timer;
        timer.start();
        run();
        // Only run() is timed, which here means opening the connection, building the ledger and
        // closing again. Manual time is given in seconds, hence the division of nanoseconds by
        // 1e9.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        peak = std::max(peak, window.GrowthMiB());
    }
    g_peakGrowthMiB[key] = peak;
    state.counters["peak_growth_MiB"] = peak;
}

void BM_FirstDetail_Layer(benchmark::State& state)
{
    Files& f = Files::Get();
    FirstLedger(state, "layer", [&] {
        // The database object lives inside the lambda, so each iteration starts with a new
        // connection and its destruction is part of the measured time.
        CDaoDatabase db;
        if (!OpenDatabase(&db, f.layerPath)) {
            std::abort();
        }
        benchmark::DoNotOptimize(LayerDetail(&db));
    });
}
// The iteration count is fixed, and UseManualTime makes the report use what SetIterationTime was
// given; without it the reset of the window would be counted too.
BENCHMARK(BM_FirstDetail_Layer)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstDetail_Raw(benchmark::State& state)
{
    Files& f = Files::Get();
    FirstLedger(state, "raw", [&] {
        sqlite3* db = f.OpenRaw();
        {
            // The inner braces end the statements before sqlite3_close, which answers SQLITE_BUSY
            // and leaves the connection open while prepared statements remain. Preparing them is
            // part of the measured time, as a new connection has none.
            RawStatements s(db);
            benchmark::DoNotOptimize(RawDetail(s, kLeaf));
        }
        sqlite3_close(db);
    });
}
BENCHMARK(BM_FirstDetail_Raw)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstMonthly_Layer(benchmark::State& state)
{
    Files& f = Files::Get();
    FirstLedger(state, "monthly layer", [&] {
        CDaoDatabase db;
        if (!OpenDatabase(&db, f.layerPath)) {
            std::abort();
        }
        benchmark::DoNotOptimize(LayerMonthly(&db));
    });
}
BENCHMARK(BM_FirstMonthly_Layer)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstMonthly_Raw(benchmark::State& state)
{
    Files& f = Files::Get();
    FirstLedger(state, "monthly raw", [&] {
        sqlite3* db = f.OpenRaw();
        {
            RawStatements s(db);
            benchmark::DoNotOptimize(RawMonthly(s, kFirstLevel));
        }
        sqlite3_close(db);
    });
}
BENCHMARK(BM_FirstMonthly_Raw)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// A figure beside the time it should take at most.
void Goal(const std::string& figure, const char* bench, double goalMs)
{
    // Seconds become milliseconds here. A time equal to the goal counts as met, and the goal's
    // text drops any fraction, so goals should be whole milliseconds.
    const double ms = bench::Seconds(bench) * 1e3;
    const std::string at = std::to_string(int(goalMs));
    bench::Value(figure, ms, "ms", "goal: at most " + at + " ms, " + (ms <= goalMs ? "met" : "NOT met"));
}

int main(int argc, char** argv)
{
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("detail ledger of one account (~400 entries)", "BM_Detail_Layer",
                       "raw SQLite, kept statements + loop", "BM_Detail_Raw");
        bench::Compare("month-summary ledger, first-level account", "BM_Monthly_Layer",
                       "raw SQLite, kept statements + loop", "BM_Monthly_Raw");
        bench::Compare("multi-column ledger, 20 sub-accounts", "BM_MultiColumn_Layer",
                       "raw SQLite, kept statements + loop", "BM_MultiColumn_Raw");
        bench::Compare("detail ledger, first on a new connection", "BM_FirstDetail_Layer",
                       "raw SQLite, new connection", "BM_FirstDetail_Raw");
        bench::Compare("month-summary ledger, first on a new connection", "BM_FirstMonthly_Layer",
                       "raw SQLite, new connection", "BM_FirstMonthly_Raw");
        // The prefixes must match the keys given to FirstLedger, the blank in "monthly " included:
        // it makes "monthly layer" and "monthly raw".
        for (const char* book : {"", "monthly "}) {
            const std::string layer = std::string(book) + "layer";
            const std::string raw = std::string(book) + "raw";
            // A benchmark left out by a filter has no entry, and operator[] would quietly add a
            // zero and print it as a figure.
            if (g_peakGrowthMiB.count(layer) && g_peakGrowthMiB.count(raw)) {
                bench::Row("  process peak memory growth", g_peakGrowthMiB[layer], "raw SQLite", g_peakGrowthMiB[raw],
                           "MiB");
            }
        }
        Goal("detail ledger with month and year rows, warm", "BM_Detail_Layer", 10);
        Goal("detail ledger with month and year rows, new connection", "BM_FirstDetail_Layer", 50);
        Goal("month-summary ledger, first-level account, warm", "BM_Monthly_Layer", 20);
        for (const char* book : {"Detail", "Monthly", "MultiColumn"}) {
            // Testing the layer's key is enough, because each benchmark stores the layer's peak
            // and the raw one together.
            if (g_bookPeakMiB.count(book)) {
                bench::Row(std::string("  peak memory growth, ") + book + " (goal: under 200 MB)", g_bookPeakMiB[book],
                           "raw SQLite", g_bookPeakMiB[std::string(book) + " raw"], "MiB");
            }
        }
    });
}
