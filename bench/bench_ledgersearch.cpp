// The ledger-record search on the big year (1,000,000 journal rows over
// 2,500 accounts), against the same search hand-written on raw SQLite with
// a kept prepared statement, in the same run:
// 1. a summary text over the whole year (about 10,300 rows found);
// 2. one first-level account with its 24 sub-accounts by an amount range.
// Ours runs what a user pays after "打开": the dialog's count, then the
// rows with their account names and the total row. The files are made by a
// child process, so that the growth of the resident set is the search's own.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BigYear.h"

#include "books/LedgerSearchDialog.h"
#include "books/SearchRow.h"
#include "core/DatabaseAccess.h"
#include "ledger/CZwDataType.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

const char* const kPassword = "bench-key";
const char* const kSummary = "摘要42";
const char* const kAccount = "550";
constexpr double kFrom = 1000.0;
constexpr double kTo = 2000.0;

class BenchApp : public CLxApp {
public:
    void SetIdentity() override
    {
        CLxApp::SetIdentity();
        Identity().dataFileExt = QStringLiteral("qkd");
    }
    void CreateDataTypes() override { (new CZwDataType)->Create(); }
};

QString g_folder;
bench::GrowthLog g_growth;
std::optional<bench::MemoryWindow> g_window;

QString LayerFile()
{
    return g_folder + QStringLiteral("/2017.qkd");
}

QString RawFile()
{
    return g_folder + QStringLiteral("/2017.db");
}

void BuildFiles()
{
    BenchApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile())) {
        std::abort();
    }
    app.CreateSystemTables(&db);
    bench::FillBigYear(&db);
    db.Close();
    bench::BuildBigYearRaw(RawFile(), kPassword);
}

// The rows of a condition as the search window gets them.
int LayerSearch(CDaoDatabase* db, const QString& summary, const QString& account, const QString& from,
                const QString& to, bool byAccount)
{
    const QString count =
        LedgerSearchDialog::BuildCountStatement(true, 1, 12, LedgerSearchDialog::kAnySide, summary, account, from, to);
    if (SelectLong(db, count) == 0) {
        return 0;
    }
    SearchRowArray rows;
    ReadSearchRows(LedgerSearchDialog::BuildSearchStatement(true, count, byAccount), rows, db,
                   QStringLiteral("Subt"));
    return int(rows.size());
}

// The best hand-written form: one statement with the names joined, the
// subtree as one range of the (KNO,TT) index, the total summed while reading.
class RawSearch {
public:
    explicit RawSearch(const QString& path) : m_db(bench::OpenRawSqlite(path, kPassword, bench::kRawLayerPragmas))
    {
        const std::string select = "SELECT P0.F,P0.MY,P0.T,P0.CER,P0.KNO,P0.MRY,Subt.NA FROM P0 ";
        const std::string names = " LEFT JOIN Subt ON Subt.KNO=P0.KNO ";
        m_summary = bench::PrepareRaw(m_db, (select + names +
                                             "WHERE P0.TT>='01' AND P0.TT<='12' AND P0.MK='4' AND instr(P0.MRY,?1)>0 "
                                             "ORDER BY P0.TT,P0.CER")
                                                .c_str());
        m_account = bench::PrepareRaw(
            m_db, (select + "INDEXED BY P02" + names +
                   "WHERE P0.KNO>=?1 AND P0.KNO<?1||'.' AND (P0.KNO=?1 OR P0.KNO>=?1||'-') AND P0.TT>='01' AND "
                   "P0.TT<='12' AND P0.MK='4' AND P0.MY>=?2 AND P0.MY<=?3 ORDER BY P0.KNO,P0.TT,P0.CER")
                      .c_str());
    }
    ~RawSearch()
    {
        sqlite3_finalize(m_summary);
        sqlite3_finalize(m_account);
        sqlite3_close(m_db);
    }
    int Summary(const char* text)
    {
        sqlite3_bind_text(m_summary, 1, text, -1, SQLITE_STATIC);
        return Read(m_summary);
    }
    int Account(const char* code, double from, double to)
    {
        sqlite3_bind_text(m_account, 1, code, -1, SQLITE_STATIC);
        sqlite3_bind_double(m_account, 2, from);
        sqlite3_bind_double(m_account, 3, to);
        return Read(m_account);
    }

private:
    struct Row {
        int f;
        double my;
        std::string t, cer, kno, mry, na;
    };
    static std::string Text(sqlite3_stmt* s, int i)
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return p ? std::string(p) : std::string();
    }
    int Read(sqlite3_stmt* s)
    {
        std::vector<Row> rows;
        double total = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            Row r{sqlite3_column_int(s, 0), sqlite3_column_double(s, 1), Text(s, 2), Text(s, 3), Text(s, 4),
                  Text(s, 5), Text(s, 6)};
            total += r.f * r.my;
            rows.push_back(std::move(r));
        }
        sqlite3_reset(s);
        if (rows.size() > 1) {
            rows.push_back(Row{total > 0 ? 1 : -1, total, {}, {}, {}, "  合      计", {}});
        }
        return int(rows.size());
    }

    sqlite3* m_db;
    sqlite3_stmt* m_summary = nullptr;
    sqlite3_stmt* m_account = nullptr;
};

int g_summaryRows = -1;
int g_accountRows = -1;

void Check(benchmark::State& state, int rows, int& expected)
{
    if (rows < 2 || (expected >= 0 && rows != expected)) {
        state.SkipWithError("wrong rows");
    }
    expected = rows;
}

void BM_SummarySearch(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    g_window.emplace();
    for (auto _ : state) {
        Check(state, LayerSearch(&db, QString::fromUtf8(kSummary), QString(), QString(), QString(), false),
              g_summaryRows);
    }
    g_growth.Keep("BM_SummarySearch", *g_window);
}
BENCHMARK(BM_SummarySearch)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SummarySearchFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* db = new CDaoDatabase;
        OpenDatabase(db, LayerFile());
        state.ResumeTiming();
        Check(state, LayerSearch(db, QString::fromUtf8(kSummary), QString(), QString(), QString(), false),
              g_summaryRows);
        state.PauseTiming();
        delete db;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SummarySearchFresh)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSummarySearch(benchmark::State& state)
{
    RawSearch raw(RawFile());
    g_window.emplace();
    for (auto _ : state) {
        Check(state, raw.Summary(kSummary), g_summaryRows);
    }
    g_growth.Keep("BM_RawSummarySearch", *g_window);
}
BENCHMARK(BM_RawSummarySearch)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AccountRangeSearch(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    const QString from = QString::number(kFrom);
    const QString to = QString::number(kTo);
    for (auto _ : state) {
        Check(state, LayerSearch(&db, QString(), QString::fromUtf8(kAccount), from, to, true), g_accountRows);
    }
}
BENCHMARK(BM_AccountRangeSearch)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AccountRangeSearchFresh(benchmark::State& state)
{
    const QString from = QString::number(kFrom);
    const QString to = QString::number(kTo);
    for (auto _ : state) {
        state.PauseTiming();
        auto* db = new CDaoDatabase;
        OpenDatabase(db, LayerFile());
        state.ResumeTiming();
        Check(state, LayerSearch(db, QString(), QString::fromUtf8(kAccount), from, to, true), g_accountRows);
        state.PauseTiming();
        delete db;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AccountRangeSearchFresh)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawAccountRangeSearch(benchmark::State& state)
{
    RawSearch raw(RawFile());
    for (auto _ : state) {
        Check(state, raw.Account(kAccount, kFrom, kTo), g_accountRows);
    }
}
BENCHMARK(BM_RawAccountRangeSearch)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SetDbPasswordSettings({{kPassword, "unused"}, "unused"});
    QTemporaryDir dir;
    g_folder = dir.path();
    if (!bench::BuildFilesInChild(argc, argv, [] {
            BuildFiles();
            return 0;
        })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    BenchApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    return bench::RunAndReport(argc, argv, [] {
        std::printf("rows found: summary %d, account with sub-accounts by amount %d\n", g_summaryRows, g_accountRows);
        bench::Compare("summary search over a year (1,000,000 rows)", "BM_SummarySearch", "raw SQLite, kept statement",
                       "BM_RawSummarySearch");
        bench::Compare("summary search, first call on a fresh connection", "BM_SummarySearchFresh", "raw SQLite",
                       "BM_RawSummarySearch");
        bench::Compare("one account and its sub-accounts by amount range", "BM_AccountRangeSearch",
                       "raw SQLite, kept statement", "BM_RawAccountRangeSearch");
        bench::Compare("account search, first call on a fresh connection", "BM_AccountRangeSearchFresh", "raw SQLite",
                       "BM_RawAccountRangeSearch");
        for (const auto& [name, kib] : g_growth.KiB()) {
            std::printf("resident memory grew during %s by at most %.1f MB\n", name.c_str(), double(kib) / 1024.0);
        }
    });
}
