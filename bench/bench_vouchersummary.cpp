// The voucher summary of every voucher of a year: 100,008 vouchers of ten
// lines (1,000,080 journal rows) over 2,500 accounts (50 top-level accounts
// with 49 sub-accounts each), summed per top-level account and direction.
// A selection of whole months is answered from the kept monthly totals; the
// raw side's best way is the same: the selection compared with those months'
// voucher headers and the same totals grouped, for a month and for the year.
// For comparison the year is also summed the way a selection of single
// vouchers needs: a kept prepared insert into a temporary table and one
// hand-written GROUP BY join, and the GROUP BY over the whole journal without
// any selection. The summaries are also timed as the first call on a fresh
// connection. Both files are encrypted, hold the same tables and indexes, and
// are built in a child process.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/EditionApp.h"
#include "bench/PeakMemory.h"
#include "bench/TwinTable.h"
#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "vouchers/CLxzwpzAllDoc.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The voucher number is written four digits wide, so this must stay at 9999 or below. A fifth
// digit would break the seven-character items by which the raw summaries cut a selection.
constexpr int kPerMonth = 8334;
constexpr int kLinesEach = 10;
constexpr int kTopAccounts = 50;
// Numbered from 1 under each top-level account, which gives 50 * 49 = 2,450 codes that carry
// journal lines. The 50 top-level codes carry none themselves, as LineAccount always appends a
// sub-account.
constexpr int kSubAccounts = 49;

// Set in main before any path is formed; LayerFile and RawFile read it on every call.
QString g_folder;
// Filled by BM_Summary and BM_RawSummary under their own names and printed after the comparisons
// at the end of the run.
bench::GrowthLog g_growth;
// Empty until a benchmark starts its measurement with emplace, which also drops the window of the
// benchmark before it. Only one window exists at a time.
std::optional<bench::MemoryWindow> g_window;

using bench::CheckSqlite;

sqlite3* OpenRaw(const QString& path)
{
    return bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas);
}

QString LayerFile()
{
    return g_folder + QStringLiteral("/2017.qkd");
}

QString RawFile()
{
    return g_folder + QStringLiteral("/2017.db");
}

QByteArray MonthOf(int i)
{
    // Months go round with i: 0 gives 01, 11 gives 12 and 12 gives 01 again. The vouchers of one
    // month are therefore spread over the whole journal in the order of loading instead of lying
    // side by side.
    return QByteArray::number(i % 12 + 1).rightJustified(2, '0');
}

QByteArray NumberOf(int i)
{
    // The number rises once in twelve vouchers: i = 0 to 11 all give 0001, i = 12 gives 0002 and
    // the last, i = 100,007, gives 8334. Month and number together are unique.
    return QByteArray::number(i / 12 + 1).rightJustified(4, '0');
}

QByteArray TopCode(int top)
{
    // Codes run from 101 to 150, all three digits.
    return QByteArray::number(101 + top);
}

// Every voucher of the year, as the voucher list writes a selection.
QString AllVouchers()
{
    QString selection;
    selection.reserve(12 * kPerMonth * CLxzwpzAllDoc::kItemLength);
    for (int i = 0; i < 12 * kPerMonth; ++i) {
        // An item looks like 01_0001, with no separator between items. The items come by number
        // and then by month (01_0001, 02_0001, ...), which is not the order of the voucher
        // headers, so RawMonthSummary has to sort them.
        selection += QString::fromLatin1(MonthOf(i) + '_' + NumberOf(i));
    }
    return selection;
}

// Line n of a voucher: a sub-account spread over the chart, debit and credit in turn.
QByteArray LineAccount(int voucher, int line)
{
    const int leaf = (voucher * kLinesEach + line) % (kTopAccounts * kSubAccounts);
    return TopCode(leaf / kSubAccounts) + '-' + QByteArray::number(leaf % kSubAccounts + 1);
}

void BuildFiles()
{
    bench::LedgerApp app;
    app.Ready();
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile())) {
        std::abort();
    }
    app.CreateSystemTables(&db);
    sqlite3* raw = OpenRaw(RawFile());
    CheckSqlite(raw, sqlite3_exec(raw, bench::kRawVoucherTables, nullptr, nullptr, nullptr));
    // One transaction spans the whole load on the raw side; without it each inserted row would be
    // committed by itself.
    CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
    {
        // The chart of accounts goes into the layer's file only. The raw queries of this benchmark
        // take the top-level code out of the journal's own KNO and read no account table.
        CDaoBulkLoad accounts(&db, QStringLiteral("Subt"), {"KNO", "NA", "CLAS", "OP", "FZ"});
        for (int top = 0; top < kTopAccounts; ++top) {
            // Sub 0 stands for the top-level account itself, so the loop runs one step past the
            // sub-accounts: 50 rows for each top, 2,500 in all. Values must be added in the order
            // of the column list above.
            for (int sub = 0; sub <= kSubAccounts; ++sub) {
                const QByteArray code = sub == 0 ? TopCode(top) : TopCode(top) + '-' + QByteArray::number(sub);
                accounts.AddUtf8(code);
                accounts.AddUtf8("科目" + code);
                accounts.AddInt(sub == 0 ? 1 : 2);
                accounts.AddUtf8("0");
                accounts.AddUtf8("0");
                accounts.EndRow();
            }
        }
        accounts.Finish();
        // Each row added here goes to both files, so the two sides sum the same journal. The
        // braces end the loaders before the commit and the close below, as sqlite3_close refuses a
        // connection that still has unfinalized statements.
        bench::TwinTable lines(&db, raw, QStringLiteral("P0"), bench::JournalLoadColumns());
        for (int i = 0; i < 12 * kPerMonth; ++i) {
            const QByteArray tt = MonthOf(i);
            const QByteArray t = "2017" + tt + "15";
            const QByteArray cer = NumberOf(i);
            for (int rn = 1; rn <= kLinesEach; ++rn) {
                const QByteArray kno = LineAccount(i, rn);
                // Odd lines are debits (1) and even lines credits (-1), five of each in a voucher.
                const int f = rn % 2 ? 1 : -1;
                // The amounts of a voucher's ten lines are 10, 15, 20 and so on up to 55; the half
                // steps come out right because the calculation is done in double.
                const double my = 10.0 * (rn + 1) / 2;
                bench::AddJournalRow(lines, {.t = t, .cer = cer, .mry = "摘要", .kno = kno, .tt = tt, .mk = "0", .rn = rn,
                                             .f = f, .my = my, .nu = 1, .opno = "102"});
            }
        }
        lines.Finish();
    }
    // The voucher headers, in both files: the voucher list chooses from them.
    {
        bench::TwinTable headers(&db, raw, QStringLiteral("CERDIR"), bench::VoucherHeaderColumns());
        for (int i = 0; i < 12 * kPerMonth; ++i) {
            const QByteArray tt = MonthOf(i);
            bench::AddVoucherHeader(headers, {.t = "2017" + tt + "15", .cer = NumberOf(i), .tt = tt});
        }
        headers.Finish();
    }
    CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    // The same kept totals as the year file.
    CheckSqlite(raw, sqlite3_exec(raw, bench::kRawJournalTotals, nullptr, nullptr, nullptr));
    sqlite3_close(raw);
}

// Every voucher of June, as the voucher list writes a selection.
QString JuneVouchers()
{
    QString selection;
    for (int i = 0; i < 12 * kPerMonth; ++i) {
        // Hits i = 5, 17, 29 and so on, 8,334 vouchers with rising numbers. Within one month the
        // items are therefore already in the order of the headers.
        if (MonthOf(i) == "06") {
            selection += QString::fromLatin1(MonthOf(i) + '_' + NumberOf(i));
        }
    }
    return selection;
}

// The raw summary of whole months' vouchers: the selection compared with
// the voucher headers of its months, then those months' kept totals grouped
// by the code's first segment.
class RawMonthSummary {
public:
    // Opening and preparing happen here, and the benchmarks construct the object outside the timed
    // part. Summarize is thus timed with statements that are ready to run.
    explicit RawMonthSummary(const QString& path) : m_db(OpenRaw(path))
    {
        // The joined text has the shape of a selection item. Because month and number have fixed
        // widths, ordering by TT and CER equals the byte order of the joined texts, so the headers
        // can be compared one by one with the sorted selection.
        m_headers = bench::PrepareRaw(m_db, "SELECT TT||'_'||CER FROM CERDIR WHERE TT>=?1 AND TT<=?2 ORDER BY TT,CER");
        // The dash appended inside instr lets a code without a dash pass whole: 101-7 and 101 both
        // give 101. The columns are read by position in Summarize: 1 and 2 decide which lines a
        // group yields, 3 is a sum that is touched.
        m_query = bench::PrepareRaw(
            m_db, "SELECT substr(KNO,1,instr(KNO||'-','-')-1) AS G,sum(JN),sum(N-JN),sum(MJ),sum(MD),sum(NJ),sum(ND) "
                  "FROM P0T WHERE TT>=?1 AND TT<=?2 AND CER<>'' GROUP BY G ORDER BY CAST(G AS INTEGER)");
    }
    ~RawMonthSummary()
    {
        // Both statements must go before the connection, since sqlite3_close fails while a
        // prepared statement is left.
        sqlite3_finalize(m_headers);
        sqlite3_finalize(m_query);
        sqlite3_close(m_db);
    }
    int Summarize(const QByteArray& selection)
    {
        std::vector<std::string> chosen;
        // Cuts the selection into items of seven characters; a shorter rest at the end is ignored.
        for (qsizetype at = 0; at + 7 <= selection.size(); at += 7) {
            chosen.emplace_back(selection.constData() + at, 7);
        }
        // Brings the items into the order of the header query. It also puts the lowest month first
        // and the highest last, which gives the range bound below.
        std::sort(chosen.begin(), chosen.end());
        // front and back need at least one element.
        if (chosen.empty()) {
            std::abort();
        }
        // The months form one closed range, such as 06 to 06 or 01 to 12. A selection of January
        // and March alone would also fetch February's headers and end in the abort below.
        const std::string first = chosen.front().substr(0, 2);
        const std::string last = chosen.back().substr(0, 2);
        for (sqlite3_stmt* stmt : {m_headers, m_query}) {
            sqlite3_bind_text(stmt, 1, first.c_str(), 2, SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, last.c_str(), 2, SQLITE_TRANSIENT);
        }
        size_t k = 0;
        bool whole = true;
        while (sqlite3_step(m_headers) == SQLITE_ROW) {
            // Header k must equal item k. The test of k guards the index when there are more
            // headers than items, and one mismatch keeps whole false to the end. A duplicate in
            // the selection also shows up here, as its second copy meets the next header.
            whole = whole && k < chosen.size() && chosen[k] == reinterpret_cast<const char*>(sqlite3_column_text(m_headers, 0));
            ++k;
        }
        // The statement has to be reset before the next call can bind new months to it.
        sqlite3_reset(m_headers);
        // The count is needed besides the comparison: if the last headers were absent, every
        // comparison made would hold and only k would fall short.
        if (!whole || k != chosen.size()) {
            std::abort(); // the months are chosen whole
        }
        int rows = 0;
        while (sqlite3_step(m_query) == SQLITE_ROW) {
            // One group can yield a debit line, a credit line or both, so the 50 groups here count
            // as 100 lines, the same count the layer returns.
            rows += (sqlite3_column_int64(m_query, 1) > 0) + (sqlite3_column_int64(m_query, 2) > 0);
            benchmark::DoNotOptimize(sqlite3_column_double(m_query, 3));
        }
        sqlite3_reset(m_query);
        return rows;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_headers = nullptr;
    sqlite3_stmt* m_query = nullptr;
};

// The raw summary: the selection into a temporary table by a kept insert,
// one GROUP BY join cutting the code after its first segment, then rollback.
class RawSummary {
public:
    explicit RawSummary(const QString& path) : m_db(OpenRaw(path))
    {
        // The table must exist before the insert and the join are prepared, because preparing
        // resolves its name. It is created outside the transaction of Summarize, so the rollback
        // there empties it but leaves it in place.
        CheckSqlite(m_db, sqlite3_exec(m_db, "CREATE TEMP TABLE Sel(TT TEXT,CER TEXT)", nullptr, nullptr, nullptr));
        m_insert = bench::PrepareRaw(m_db, "INSERT INTO Sel VALUES(?1,?2)");
        // Sorting by -F puts the debit line (1) of an account before its credit line (-1). The
        // cast orders the codes as numbers, not as text.
        m_query = bench::PrepareRaw(
            m_db, "SELECT substr(KNO,1,instr(KNO||'-','-')-1) AS G,F,SUM(MY),SUM(NU) FROM Sel JOIN P0 "
                  "ON P0.TT=Sel.TT AND P0.CER=Sel.CER GROUP BY G,F ORDER BY CAST(G AS INTEGER),-F");
        m_whole = bench::PrepareRaw(m_db, "SELECT substr(KNO,1,instr(KNO||'-','-')-1) AS G,F,SUM(MY),SUM(NU) FROM P0 "
                                          "GROUP BY G,F ORDER BY CAST(G AS INTEGER),-F");
    }
    ~RawSummary()
    {
        for (sqlite3_stmt* s : {m_insert, m_query, m_whole}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(m_db);
    }
    int Summarize(const QByteArray& selection)
    {
        CheckSqlite(m_db, sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr));
        for (qsizetype at = 0; at + 7 <= selection.size(); at += 7) {
            // Of 06_0001 the first two characters are the month; the underscore is skipped and the
            // four after it are the number. SQLITE_STATIC binds without a copy, so the selection's
            // bytes must stay in place until the step has run.
            sqlite3_bind_text(m_insert, 1, selection.constData() + at, 2, SQLITE_STATIC);
            sqlite3_bind_text(m_insert, 2, selection.constData() + at + 3, 4, SQLITE_STATIC);
            if (sqlite3_step(m_insert) != SQLITE_DONE) {
                std::abort();
            }
            sqlite3_reset(m_insert);
        }
        // Read steps to the end and resets the join, so nothing is still reading when the rollback
        // removes the selection.
        const int rows = Read(m_query);
        // Empties Sel for the next call. If the rows stayed, a second call would join every
        // voucher twice and double the sums.
        CheckSqlite(m_db, sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr));
        return rows;
    }
    // Needs neither Sel nor a transaction, as it groups all of P0.
    int Whole() { return Read(m_whole); }

private:
    // Returns the number of groups, one for each account and direction. Passing the values to
    // DoNotOptimize makes the caller pay for fetching them, and the reset makes the statement
    // ready to run again.
    int Read(sqlite3_stmt* query)
    {
        int rows = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(query, 0));
            benchmark::DoNotOptimize(sqlite3_column_double(query, 2));
            ++rows;
        }
        sqlite3_reset(query);
        return rows;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_query = nullptr;
    sqlite3_stmt* m_whole = nullptr;
};

// 50 accounts, each with a debit and a credit line.
constexpr int kSummaryLines = 2 * kTopAccounts;

// Warm: one connection whose page cache already holds the journal, as
// when the summary is made again in a session; the warm-up run is not
// timed. The memory window spans the opening, the warm-up and the runs.
void BM_Summary(benchmark::State& state)
{
    // Made before the window opens, so the selection's own string is not part of the measured
    // growth.
    const QString selection = AllVouchers();
    g_window.emplace();
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    VoucherEntryArray warm;
    CLxzwpzAllDoc::SummarizeVouchers(selection, QString(), warm, &db);
    for (auto _ : state) {
        VoucherEntryArray lines;
        // The count is checked in every round, so a summary that comes out wrong is reported as an
        // error and not as a fast time.
        if (CLxzwpzAllDoc::SummarizeVouchers(selection, QString(), lines, &db) != kSummaryLines) {
            state.SkipWithError("wrong summary");
        }
    }
    // Kept while db is still open, so the memory held by the connection counts.
    g_growth.Keep("BM_Summary", *g_window);
}
BENCHMARK(BM_Summary)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SummaryFresh(benchmark::State& state)
{
    const QString selection = AllVouchers();
    for (auto _ : state) {
        // Only the first summary is timed, not the opening of the file. The system's file cache is
        // not emptied, so fresh refers to the connection here and not to the disk.
        state.PauseTiming();
        CDaoDatabase db;
        OpenDatabase(&db, LayerFile());
        state.ResumeTiming();
        VoucherEntryArray lines;
        if (CLxzwpzAllDoc::SummarizeVouchers(selection, QString(), lines, &db) != kSummaryLines) {
            state.SkipWithError("wrong summary");
        }
        state.PauseTiming();
        // Closed explicitly inside the pause; otherwise the destructor would close it after timing
        // has resumed.
        db.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SummaryFresh)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSummary(benchmark::State& state)
{
    // Converted once before timing, as the raw side takes its selection as bytes.
    const QByteArray selection = AllVouchers().toLatin1();
    g_window.emplace();
    RawSummary raw(RawFile());
    raw.Summarize(selection);
    for (auto _ : state) {
        if (raw.Summarize(selection) != kSummaryLines) {
            state.SkipWithError("wrong summary");
        }
    }
    g_growth.Keep("BM_RawSummary", *g_window);
}
BENCHMARK(BM_RawSummary)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSummaryFresh(benchmark::State& state)
{
    const QByteArray selection = AllVouchers().toLatin1();
    for (auto _ : state) {
        state.PauseTiming();
        // Made on the heap so that it can be deleted during the pause below. A local object would
        // be destroyed at the end of the loop body, with the clock running.
        auto* raw = new RawSummary(RawFile());
        state.ResumeTiming();
        if (raw->Summarize(selection) != kSummaryLines) {
            state.SkipWithError("wrong summary");
        }
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawSummaryFresh)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MonthSummary(benchmark::State& state)
{
    // One month still gives all 100 summary lines. June's vouchers start 120 leaves apart, and
    // together with their ten lines they have met each of the 2,450 leaves after 245 vouchers.
    const QString selection = JuneVouchers();
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    VoucherEntryArray warm;
    CLxzwpzAllDoc::SummarizeVouchers(selection, QString(), warm, &db);
    for (auto _ : state) {
        VoucherEntryArray lines;
        if (CLxzwpzAllDoc::SummarizeVouchers(selection, QString(), lines, &db) != kSummaryLines) {
            state.SkipWithError("wrong summary");
        }
    }
}
BENCHMARK(BM_MonthSummary)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MonthSummaryFresh(benchmark::State& state)
{
    const QString selection = JuneVouchers();
    for (auto _ : state) {
        state.PauseTiming();
        CDaoDatabase db;
        OpenDatabase(&db, LayerFile());
        state.ResumeTiming();
        VoucherEntryArray lines;
        if (CLxzwpzAllDoc::SummarizeVouchers(selection, QString(), lines, &db) != kSummaryLines) {
            state.SkipWithError("wrong summary");
        }
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MonthSummaryFresh)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawMonthSummary(benchmark::State& state)
{
    const QByteArray selection = JuneVouchers().toLatin1();
    RawMonthSummary raw(RawFile());
    raw.Summarize(selection);
    for (auto _ : state) {
        if (raw.Summarize(selection) != kSummaryLines) {
            state.SkipWithError("wrong summary");
        }
    }
}
BENCHMARK(BM_RawMonthSummary)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawMonthSummaryFresh(benchmark::State& state)
{
    const QByteArray selection = JuneVouchers().toLatin1();
    for (auto _ : state) {
        state.PauseTiming();
        auto* raw = new RawMonthSummary(RawFile());
        state.ResumeTiming();
        if (raw->Summarize(selection) != kSummaryLines) {
            state.SkipWithError("wrong summary");
        }
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawMonthSummaryFresh)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The year's vouchers by the same raw way: every header compared, the
// year's kept totals grouped.
void BM_RawYearTotals(benchmark::State& state)
{
    // With the first month 01 and the last 12, the same class reads all 100,008 headers and groups
    // the totals of the whole year.
    const QByteArray selection = AllVouchers().toLatin1();
    RawMonthSummary raw(RawFile());
    raw.Summarize(selection);
    for (auto _ : state) {
        if (raw.Summarize(selection) != kSummaryLines) {
            state.SkipWithError("wrong summary");
        }
    }
}
BENCHMARK(BM_RawYearTotals)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawYearTotalsFresh(benchmark::State& state)
{
    const QByteArray selection = AllVouchers().toLatin1();
    for (auto _ : state) {
        state.PauseTiming();
        auto* raw = new RawMonthSummary(RawFile());
        state.ResumeTiming();
        if (raw->Summarize(selection) != kSummaryLines) {
            state.SkipWithError("wrong summary");
        }
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawYearTotalsFresh)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawGroupByOnly(benchmark::State& state)
{
    // There is no warm-up run, and every repetition opens its own connection, so each timed query
    // starts with an empty page cache of SQLite.
    RawSummary raw(RawFile());
    for (auto _ : state) {
        if (raw.Whole() != kSummaryLines) {
            state.SkipWithError("wrong summary");
        }
    }
}
BENCHMARK(BM_RawGroupByOnly)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    // Building in a child keeps the memory used by the load out of this process, whose growth is
    // reported at the end. If the build fails, no benchmark runs.
    if (!bench::BuildFilesInChild(argc, argv, [] {
            BuildFiles();
            return 0;
        })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    bench::LedgerApp app;
    app.Ready();
    // The names passed here must match the benchmark functions letter for letter, as the results
    // are looked up by these texts.
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("summary of all vouchers of a year (1,000,080 lines)", "BM_Summary",
                       "raw SQLite: headers compared, kept totals grouped", "BM_RawYearTotals", 1.5);
        bench::Compare("the same, first call on a fresh connection", "BM_SummaryFresh", "raw SQLite, fresh",
                       "BM_RawYearTotalsFresh", 1.5);
        bench::Compare("summary of all vouchers", "BM_Summary", "raw SQLite: selection table and one GROUP BY join",
                       "BM_RawSummary");
        bench::Compare("summary of all vouchers", "BM_Summary", "raw SQLite: GROUP BY of the whole journal",
                       "BM_RawGroupByOnly");
        bench::Compare("summary of a month's vouchers (8,334)", "BM_MonthSummary",
                       "raw SQLite: headers compared, kept totals grouped", "BM_RawMonthSummary", 1.5);
        bench::Compare("the same, first call on a fresh connection", "BM_MonthSummaryFresh", "raw SQLite, fresh",
                       "BM_RawMonthSummaryFresh", 1.5);
        // Seconds times 1e3 gives milliseconds, the unit of the goal.
        bench::Value("summary of a month's vouchers", bench::Seconds("BM_MonthSummary") * 1e3, "ms",
                     "goal: at most 200 ms");
        for (const auto& [name, kib] : g_growth.KiB()) {
            std::printf("resident memory grew during %s by at most %.1f MB\n", name.c_str(), double(kib) / 1024.0);
        }
    });
}
