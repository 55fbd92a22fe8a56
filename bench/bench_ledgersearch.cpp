// The ledger-record search on the big year (1,000,000 journal rows over
// 2,500 accounts), against the same search hand-written on raw SQLite with
// a kept prepared statement, in the same run:
// 1. a summary text over the whole year (about 10,300 rows found);
// 2. one first-level account with its 24 sub-accounts by an amount range;
// and the pagination of a 5,000-row ledger for printing (carry rows at the
// page breaks), against the same pass hand-written over the same grid rows.
// Ours runs what a user pays after "打开": the dialog's count, then the
// rows with their account names and the total row. The files are made by a
// child process, so that the growth of the resident set is the search's own.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BigYear.h"
#include "bench/EditionApp.h"

#include "books/CZwSanLDoc.h"
#include "books/CZwSanLView.h"
#include "books/LedgerSearchDialog.h"
#include "books/SearchRow.h"
#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "forms/CFormChildFrm.h"
#include "forms/CLxDocTemplate.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/ProgramResources.h"
#include "resources/Resource.h"
#include "shell/BusinessPeriods.h"
#include "shell/CLxApp.h"
#include "shell/CLxMainFrm.h"
#include "shell/COperEnv.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The search text is matched as a substring: the raw statement uses instr, so 摘要420 would count as
// a hit as well. The bytes are UTF-8, bound as they stand by the raw search and passed through
// QString::fromUtf8 for the layer.
const char* const kSummary = "摘要42";
const char* const kAccount = "550";
// Both ends belong to the range, as the raw statement compares with >= and <=. The layer gets the
// same bounds as the texts "1000" and "2000".
constexpr double kFrom = 1000.0;
constexpr double kTo = 2000.0;

// Set at the start of main, before the files are built or opened, because the three path functions
// below read it on each call.
QString g_folder;
bench::GrowthLog g_growth;
// Optional, so that a measurement starts exactly where a benchmark calls emplace; a second emplace
// drops the earlier window and starts a new one.
std::optional<bench::MemoryWindow> g_window;

QString LayerFile()
{
    return g_folder + QStringLiteral("/2017.qkd");
}

QString RawFile()
{
    return g_folder + QStringLiteral("/2017.db");
}

QString LedgerFile()
{
    return g_folder + QStringLiteral("/ledger.qkd");
}

// The two constants also give the least number of inserted rows both pagination benchmarks accept:
// 5000 / 40 = 125.
constexpr int kLedgerRows = 5000;
constexpr int kPageRows = 40;

// A year of 5,000 reviewed rows on one account, spread over the months.
void BuildLedgerFile(bench::LedgerApp& app)
{
    CDaoDatabase db;
    if (!CreateDatabase(&db, LedgerFile())) {
        std::abort();
    }
    app.CreateSystemTables(&db);
    // The periods, the account and all journal rows go into one transaction. The loader sits in
    // its own scope, so that it is finished and destroyed before CommitTrans.
    db.BeginTrans();
    ResetPeriodTable(&db, bench::kBigYear);
    db.Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW) Values('101','现金',1,'0','0','','0',1,5)"));
    {
        CDaoBulkLoad journal(&db, QStringLiteral("P0"), bench::JournalLoadColumns());
        bench::JournalRow j;
        j.kno = "101";
        j.mry = "收款";
        for (int i = 0; i < kLedgerRows; ++i) {
            // Spreads the rows evenly in rising date order: i = 0 gives 1 January, and i = 4999
            // gives 4999 * 365 / 5000 = 364 days later, the last day of a 365-day year. The
            // product stays far below the int limit.
            const QDate date = QDate(bench::kBigYear, 1, 1).addDays(i * 365 / kLedgerRows);
            j.t = date.toString(QStringLiteral("yyyyMMdd")).toUtf8();
            j.tt = date.toString(QStringLiteral("MM")).toUtf8();
            // Four digits with leading zeros, so that text order equals number order. With 5,000
            // rows the numbers run from 0001 to 5000 without repeating; the modulo only matters
            // beyond 9,999 rows.
            j.cer = QByteArray::number(i % 9999 + 1).rightJustified(4, '0');
            // Every third row, starting with the first, gets -1 and the others 1, so both signs
            // occur throughout the year.
            j.f = i % 3 ? 1 : -1;
            // Amounts run from 0.25 to 999.25 and are never zero; a quarter is exact in binary, so
            // sums of them carry no rounding error.
            j.my = double(i % 1000) + 0.25;
            bench::AddJournalRow(journal, j);
        }
        journal.Finish();
    }
    db.CommitTrans();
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
    bench::FillBigYear(&db);
    // Closed by hand because db would otherwise stay open until the end of the function, while the
    // two other files are being built.
    db.Close();
    bench::BuildBigYearRaw(RawFile(), bench::kRawPageKey);
    // The raw file gets the journal's covering index the year file has.
    sqlite3* raw = bench::OpenRawSqlite(RawFile(), bench::kRawPageKey);
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kCoveringJournalIndex, nullptr, nullptr, nullptr));
    sqlite3_close(raw);
    BuildLedgerFile(app);
}

// The rows of a condition as the search window gets them.
int LayerSearch(CDaoDatabase* db, const QString& summary, const QString& account, const QString& from,
                const QString& to, bool byAccount)
{
    const LedgerSearchQuery query{.summary = summary,
                                  .account = account,
                                  .firstAmount = from,
                                  .secondAmount = to,
                                  .byAccount = byAccount};
    // The count comes first, as in the dialog, and its cost is part of the measured time. A search
    // without hits returns 0, which Check reports as an error.
    if (!SearchHasRows(db, query)) {
        return 0;
    }
    SearchRowArray rows;
    ReadSearchRows(query, rows, db, QStringLiteral("Subt"));
    // The size includes the total row. It has to equal the raw search's count, since Check
    // compares both against the same expected number.
    return int(rows.size());
}

// The best hand-written form: one statement with the names joined, the
// subtree as one range of the (KNO,TT) index, the total summed while reading.
class RawSearch {
public:
    // Opens the connection and prepares both statements once. Since the benchmarks construct the
    // object outside the timed part, raw times hold only binding, stepping and copying the rows,
    // even on a fresh connection.
    explicit RawSearch(const QString& path) : m_db(bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas))
    {
        const std::string select = "SELECT P0.F,P0.MY,P0.T,P0.CER,P0.KNO,P0.MRY,Subt.NA FROM P0 ";
        const std::string names = " LEFT JOIN Subt ON Subt.KNO=P0.KNO ";
        // The LEFT JOIN keeps journal rows whose account is not in Subt; their NA is NULL and
        // becomes an empty string in Text.
        m_summary = bench::PrepareRaw(m_db, (select + names +
                                             "WHERE P0.TT>='01' AND P0.TT<='12' AND P0.MK='4' AND instr(P0.MRY,?1)>0 "
                                             "ORDER BY P0.TT,P0.CER")
                                                .c_str());
        // '.' is the character right after '-', so for 550 the range from '550' to below '550.'
        // takes in 550 itself and 550-01 but not 5501, whose '1' sorts after '.'. The bracketed
        // condition then drops codes that continue with a character below '-'. INDEXED BY makes
        // SQLite refuse the statement if the index P02 is missing or cannot be used, rather than
        // quietly choosing another plan.
        m_account = bench::PrepareRaw(
            m_db, (select + "INDEXED BY P02" + names +
                   "WHERE P0.KNO>=?1 AND P0.KNO<?1||'.' AND (P0.KNO=?1 OR P0.KNO>=?1||'-') AND P0.TT>='01' AND "
                   "P0.TT<='12' AND P0.MK='4' AND P0.MY>=?2 AND P0.MY<=?3 ORDER BY P0.KNO,P0.TT,P0.CER")
                      .c_str());
    }
    ~RawSearch()
    {
        // The statements go before the connection: sqlite3_close refuses to close while a prepared
        // statement is still alive.
        sqlite3_finalize(m_summary);
        sqlite3_finalize(m_account);
        sqlite3_close(m_db);
    }
    int Summary(const char* text)
    {
        // SQLITE_STATIC means SQLite keeps the pointer without copying the text, so it must stay
        // valid while the statement runs and until it is bound anew. The callers pass constants
        // that live as long as the program.
        sqlite3_bind_text(m_summary, 1, text, -1, SQLITE_STATIC);
        return Read(m_summary);
    }
    int Account(const char* code, double from, double to)
    {
        // Bound once, although the statement uses ?1 in all four account comparisons.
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
        // The column text is NULL for an SQL NULL, from which a std::string must not be built, and
        // the pointer is only good until the next step; hence the test and the copy.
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
            // F holds the sign, 1 or -1, and MY the amount, so the total is the signed sum.
            total += r.f * r.my;
            rows.push_back(std::move(r));
        }
        // Makes the statement ready for the next run; bound values survive a reset.
        sqlite3_reset(s);
        // The total row is added only from two found rows on: two hits return 3, a single hit
        // returns 1.
        if (rows.size() > 1) {
            rows.push_back(Row{total > 0 ? 1 : -1, total, {}, {}, {}, "  合      计", {}});
        }
        return int(rows.size());
    }

    sqlite3* m_db;
    sqlite3_stmt* m_summary = nullptr;
    sqlite3_stmt* m_account = nullptr;
};

// -1 means that no search has run yet. Layer and raw benchmarks share each number, so whichever
// runs first sets what the others must find.
int g_summaryRows = -1;
int g_accountRows = -1;

// Guards against timing a search that found nothing or something else. Fewer than two rows is an
// error, and so is a count that differs from the last one stored. The new count is stored in
// either case, so the next call compares with the latest result.
void Check(benchmark::State& state, int rows, int& expected)
{
    if (rows < 2 || (expected >= 0 && rows != expected)) {
        state.SkipWithError("wrong rows");
    }
    expected = rows;
}

// Warm: one connection whose page cache holds the journal after an untimed
// first search, as when a user searches again; the memory window spans the
// opening, the first search and the runs.
void BM_SummarySearch(benchmark::State& state)
{
    g_window.emplace();
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    LayerSearch(&db, QString::fromUtf8(kSummary), QString(), QString(), QString(), false);
    for (auto _ : state) {
        Check(state, LayerSearch(&db, QString::fromUtf8(kSummary), QString(), QString(), QString(), false),
              g_summaryRows);
    }
    g_growth.Keep("BM_SummarySearch", *g_window);
}
BENCHMARK(BM_SummarySearch)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SummarySearchFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Made on the heap so that opening and closing both fall into the paused parts. The new
        // connection starts with an empty SQLite page cache, though the operating system may still
        // hold the file's pages.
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
// One iteration per repetition, because only the first search on a connection counts here; the
// three repetitions give three separate samples.
BENCHMARK(BM_SummarySearchFresh)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSummarySearch(benchmark::State& state)
{
    g_window.emplace();
    RawSearch raw(RawFile());
    raw.Summary(kSummary);
    for (auto _ : state) {
        Check(state, raw.Summary(kSummary), g_summaryRows);
    }
    g_growth.Keep("BM_RawSummarySearch", *g_window);
}
BENCHMARK(BM_RawSummarySearch)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first search on a connection opened untimed, as the layer's fresh runs.
void BM_RawSummarySearchFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* raw = new RawSearch(RawFile());
        state.ResumeTiming();
        Check(state, raw->Summary(kSummary), g_summaryRows);
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawSummarySearchFresh)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AccountRangeSearch(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    // The query takes the bounds as text, as typed into the dialog; they are converted once,
    // outside the timing.
    const QString from = QString::number(kFrom);
    const QString to = QString::number(kTo);
    LayerSearch(&db, QString(), QString::fromUtf8(kAccount), from, to, true);
    for (auto _ : state) {
        Check(state, LayerSearch(&db, QString(), QString::fromUtf8(kAccount), from, to, true), g_accountRows);
    }
}
BENCHMARK(BM_AccountRangeSearch)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    // Untimed first search that fills the page cache, matching the warm-up of the layer's
    // benchmark.
    raw.Account(kAccount, kFrom, kTo);
    for (auto _ : state) {
        Check(state, raw.Account(kAccount, kFrom, kTo), g_accountRows);
    }
}
BENCHMARK(BM_RawAccountRangeSearch)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawAccountRangeSearchFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* raw = new RawSearch(RawFile());
        state.ResumeTiming();
        Check(state, raw->Account(kAccount, kFrom, kTo), g_accountRows);
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawAccountRangeSearchFresh)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- pagination ------------------------------------------------------------------------------

class FixedPageView : public CZwSanLView {
public:
    // Fixes the printed page at 40 rows whatever the printer or paper, so that the page breaks
    // fall where BM_RawPaginate puts them. On screen the normal count applies.
    int GetVisibleRowCount(bool printing) override
    {
        return printing ? kPageRows : CZwSanLView::GetVisibleRowCount(printing);
    }
};

// Filled by OpenLedger and left null if it fails early; the pagination benchmarks test the
// pointers and skip themselves.
CZwSanLView* g_ledgerView = nullptr;
CZwSanLDoc* g_ledger = nullptr;

bool OpenLedger()
{
    // Static, because the application is given its address and the ledger is still used by the
    // benchmarks after this function has returned.
    static CDaoDatabase db;
    if (!OpenDatabase(&db, LedgerFile())) {
        return false;
    }
    CLxApp* app = GetApp();
    app->SetYearDatabase(&db);
    app->GetOperEnv().SetYear(bench::kBigYear);
    auto* frame = new CLxMainFrm;
    app->SetMainWnd(frame);
    if (!frame->LoadFrame(IDR_MAINFRAME)) {
        return false;
    }
    auto* t = new CLxDocTemplate(
        IDR_LEDGER, [] { return new CZwSanLDoc; }, [] { return new CFormChildFrm; },
        [] { return new FixedPageView; }, CZwSanLDoc::kTemplate, 0);
    t->m_nModule = 1;
    // The form has to be added before m_forms.first() is read below, as first() needs a non-empty
    // list.
    t->AddForm(0, QStringLiteral("分类账"), QString(), 1, QStringLiteral("0101"), 633, 0);
    app->AddDocTemplate(t);
    // 101 is the one account BuildLedgerFile fills. The casts give null if the opened document or
    // its view is of another class.
    g_ledger = qobject_cast<CZwSanLDoc*>(
        t->OpenFormWithArguments(t->m_forms.first(), {QStringLiteral("01"), QStringLiteral("12"), QStringLiteral("101")}, 0));
    g_ledgerView = g_ledger && !g_ledger->Views().isEmpty() ? qobject_cast<CZwSanLView*>(g_ledger->Views().first()) : nullptr;
    return g_ledgerView && g_ledger->GetRowCount() >= kLedgerRows;
}

void BM_Paginate(benchmark::State& state)
{
    if (!g_ledgerView) {
        state.SkipWithError("no ledger");
        return;
    }
    for (auto _ : state) {
        // Only this call is timed. The inserted rows are counted before OnEndPrinting, which runs
        // inside the pause; every repetition works on the same view.
        g_ledgerView->OnPaginate();
        state.PauseTiming();
        if (g_ledgerView->arInsertedRows.size() < kLedgerRows / kPageRows) {
            state.SkipWithError("no carry rows");
        }
        g_ledgerView->OnEndPrinting();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paginate)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same pass written by hand over a copy of the same grid rows: sums
// read from the amount texts, carry rows copied and inserted.
void BM_RawPaginate(benchmark::State& state)
{
    if (!g_ledger) {
        state.SkipWithError("no ledger");
        return;
    }
    const QList<QStringList> source = g_ledger->m_rows;
    const int shown = g_ledger->m_nShown;
    const int summary = g_ledger->FindShownColumn(CZwSanLDoc::kSummaryColumn);
    const int debit = g_ledger->FindShownColumn(CZwSanLDoc::kDebitColumn);
    const int credit = g_ledger->FindShownColumn(CZwSanLDoc::kCreditColumn);
    for (auto _ : state) {
        state.PauseTiming();
        // Each run inserts into its own list; Qt's copy on write leaves source unchanged for the
        // next run.
        QList<QStringList> rows = source;
        state.ResumeTiming();
        // A row is a detail row if the cell just past the shown columns has text. value() returns
        // an empty string for a row that is too short, so such rows count as non-detail.
        const auto detail = [&](int i) { return !rows[i].value(shown + 1).isEmpty(); };
        double d = 0, c = 0;
        int inserted = 0;
        for (int i = 0; i < rows.size(); ++i) {
            // Any non-detail row restarts the sums; a page break does not, so carried amounts keep
            // growing from page to page.
            if (!detail(i)) {
                d = c = 0;
            }
            // Looks for the last row of a page in the growing list. At i = 39 the two carry rows
            // go to 39, the end of page one, and 40, the start of page two; the original row moves
            // to 41 and i follows it. The next break is then tested at 79.
            if (i > 0 && i % kPageRows == kPageRows - 1 && detail(i)) {
                if (detail(i - 1)) {
                    QStringList carry = rows[i - 1];
                    carry[summary] = QStringLiteral("  过  次  页");
                    carry[debit] = QString::number(d, 'f', 2);
                    carry[credit] = QString::number(c, 'f', 2);
                    rows.insert(i, carry);
                    carry[summary] = QStringLiteral("  承  前  页");
                    rows.insert(i + 1, carry);
                    i += 2;
                    inserted += 2;
                } else {
                    // After a non-detail row both sums are zero and there is nothing to carry, so
                    // one blank row fills the page and the detail row opens the next one.
                    rows.insert(i, QStringList(rows[i].size()));
                    i += 1;
                    ++inserted;
                }
            }
            // Added only after the break is handled, so that a carry row holds the sums up to the
            // row before it. Here i already points at the original row again, and an empty amount
            // reads as 0.
            if (detail(i)) {
                d += rows[i][debit].toDouble();
                c += rows[i][credit].toDouble();
            }
        }
        benchmark::DoNotOptimize(rows);
        if (inserted < kLedgerRows / kPageRows) {
            state.SkipWithError("no carry rows");
        }
    }
}
BENCHMARK(BM_RawPaginate)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    if (!bench::BuildFilesInChild(argc, argv, [] {
            BuildFiles();
            return 0;
        })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    RegisterProgramResources();
    bench::LedgerApp app;
    app.Ready();
    // A ledger that fails to open is only reported; the search benchmarks do not need it and still
    // run.
    if (!OpenLedger()) {
        std::fprintf(stderr, "the 5,000-row ledger did not open\n");
    }
    return bench::RunAndReport(argc, argv, [] {
        // A count prints as -1 if none of its search's benchmarks ran, for instance when a filter
        // left them out.
        std::printf("rows found: summary %d, account with sub-accounts by amount %d\n", g_summaryRows, g_accountRows);
        bench::Compare("summary search over a year (1,000,000 rows)", "BM_SummarySearch", "raw SQLite, kept statement",
                       "BM_RawSummarySearch");
        bench::Compare("summary search, first call on a fresh connection", "BM_SummarySearchFresh",
                       "raw SQLite, first call on a fresh connection", "BM_RawSummarySearchFresh");
        bench::Compare("one account and its sub-accounts by amount range", "BM_AccountRangeSearch",
                       "raw SQLite, kept statement", "BM_RawAccountRangeSearch");
        bench::Compare("account search, first call on a fresh connection", "BM_AccountRangeSearchFresh",
                       "raw SQLite, first call on a fresh connection", "BM_RawAccountRangeSearchFresh");
        bench::Compare("paginating a 5,000-row ledger for printing", "BM_Paginate", "the same pass by hand",
                       "BM_RawPaginate");
        const double paginate = bench::Seconds("BM_Paginate");
        if (paginate >= 0) {
            bench::Value("paginating a 5,000-row ledger", paginate, "s", "wanted: under 0.5 s");
        }
        // The growth is kept in KiB, so 2048 prints as 2.0.
        for (const auto& [name, kib] : g_growth.KiB()) {
            std::printf("resident memory grew during %s by at most %.1f MB\n", name.c_str(), double(kib) / 1024.0);
        }
    });
}
