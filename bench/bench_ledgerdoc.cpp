// The ledger document on the big year (1,000,000 journal rows, 2,500
// accounts) plus a first-level account 700 with 200 sub-accounts and
// 80,000 rows of its own. Each book is measured as the document builds it
// (engine, grid rows with their extra cells, number formatting) beside the
// engine alone and beside the best hand-written SQLite for the same rows
// (kept statements on a plain file with the same rows, indexes and kept
// monthly totals P0T), all warm, in the same run:
// 1. the detail ledger of one account with its opening, month and year rows;
// 2. the month-summary ledger of account 700.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BigYear.h"
#include "bench/RawLedgers.h"

#include "books/AmountLedger.h"
#include "books/CZwSanLDoc.h"
#include "books/LedgerRow.h"
#include "core/DatabaseAccess.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/FormTables.h"

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

const char* const kPassword = "bench-key";
const char* const kRawKey = "x'6c782d62656e63682d6c6564676572646f632d6b65792d303132333435363738'";
const char* const kLeaf = "550-07";
const char* const kWide = "700";
constexpr int kWideSubAccounts = 200;
constexpr int kWideRowsPerSub = 400;

// The accounts and journal rows of account 700: 200 sub-accounts, each
// with an opening row and entries spread over the year.
void ForEachWideRow(const std::function<void(const QByteArray&)>& account,
                    const std::function<void(const bench::JournalRow&)>& row)
{
    account(kWide);
    bench::JournalRow j;
    for (int s = 1; s <= kWideSubAccounts; ++s) {
        const QByteArray sub = QByteArray(kWide) + '-' + QByteArray::number(s).rightJustified(3, '0');
        account(sub);
        j = {};
        j.t = "20170101";
        j.mry = "上年结转";
        j.kno = sub;
        j.tt = "01";
        j.my = 1000.0;
        row(j);
        for (int i = 1; i < kWideRowsPerSub; ++i) {
            const QDate date = QDate(bench::kBigYear, 1, 1).addDays(i * 365 / kWideRowsPerSub);
            j.t = date.toString(QStringLiteral("yyyyMMdd")).toUtf8();
            j.tt = date.toString(QStringLiteral("MM")).toUtf8();
            j.cer = QByteArray::number(5000 + i % 4000).rightJustified(4, '0');
            j.rn = s;
            j.mry = "往来";
            j.f = i % 2 ? 1 : -1;
            j.my = double((i * 7919 + s) % 100000) / 100.0;
            row(j);
        }
    }
}

struct Year {
    QTemporaryDir dir;
    CDaoDatabase db;
    sqlite3* raw = nullptr;
    bench::RawStatements* statements = nullptr;

    static Year& Get()
    {
        static Year year;
        return year;
    }

    Year()
    {
        SetDbPasswordSettings({{kPassword, "unused"}, "unused"});
        if (!CreateDatabase(&db, dir.path() + QStringLiteral("/2017.qkd"))) {
            std::fprintf(stderr, "cannot create the year file\n");
            std::exit(1);
        }
        bench::CreateBigYearTables(&db);
        // The journal's covering index, as every year file has it.
        CreateJournalTotalsIndex(&db);
        CreateFormTables(&db);
        bench::FillBigYear(&db);
        AddWideAccount();
        ReopenDatabase(&db);
        const QString rawPath = dir.path() + QStringLiteral("/2017.db");
        BuildRawFile(rawPath);
        raw = bench::OpenRawSqlite(rawPath, kRawKey, bench::kRawLayerPragmas);
        statements = new bench::RawStatements(raw);
    }

    void AddWideAccount()
    {
        db.BeginTrans();
        CDaoBulkLoad chart(&db, QStringLiteral("SUBT"), {"KNO", "NA", "CLAS", "OP", "FZ", "FZN", "DL", "DLF", "DLW"});
        CDaoBulkLoad journal(&db, QStringLiteral("P0"), bench::JournalLoadColumns());
        ForEachWideRow(
            [&](const QByteArray& code) {
                chart.AddUtf8(code);
                chart.AddUtf8("科目" + code);
                chart.AddInt(int(code.count('-')) + 1);
                for (const char* text : {"0", "0", "", "0"}) {
                    chart.AddUtf8(text);
                }
                chart.AddInt(1);
                chart.AddInt(5);
                chart.EndRow();
            },
            [&](const bench::JournalRow& j) { bench::AddJournalRow(journal, j); });
        journal.Finish();
        chart.Finish();
        db.CommitTrans();
    }

    // The big year in plain SQLite with account 700's rows and the year
    // file's indexes, its kept totals made from the whole journal.
    static void BuildRawFile(const QString& path)
    {
        bench::BuildBigYearRaw(path, kRawKey);
        sqlite3* r = bench::OpenRawSqlite(path, kRawKey);
        bench::CheckSqlite(r, sqlite3_exec(r, "BEGIN", nullptr, nullptr, nullptr));
        sqlite3_stmt* account = bench::PrepareRaw(r, "INSERT INTO Subt VALUES(?1,'科目'||?1,?2,'0','0','','0',1,5)");
        sqlite3_stmt* insert = bench::PrepareRaw(r, bench::kRawJournalInsert);
        ForEachWideRow(
            [&](const QByteArray& code) {
                sqlite3_bind_text(account, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(account, 2, int(code.count('-')) + 1);
                bench::CheckSqlite(r, sqlite3_step(account));
                sqlite3_reset(account);
            },
            [&](const bench::JournalRow& j) {
                bench::BindJournalRow(insert, j);
                bench::CheckSqlite(r, sqlite3_step(insert));
                sqlite3_reset(insert);
            });
        sqlite3_finalize(account);
        sqlite3_finalize(insert);
        bench::CheckSqlite(r, sqlite3_exec(r, "DROP TABLE P0T; DROP TABLE P0Y; COMMIT", nullptr, nullptr, nullptr));
        bench::CheckSqlite(r, sqlite3_exec(r, bench::kRawJournalTotals, nullptr, nullptr, nullptr));
        bench::CheckSqlite(r, sqlite3_exec(r, bench::kCoveringJournalIndex, nullptr, nullptr, nullptr));
        sqlite3_close(r);
    }
};

// A ledger document keyed as the template keys it, on the year file, with
// its layout built, for the account and output mode.
struct Ledger {
    CZwSanLDoc doc;

    Ledger(const char* code, int outputChoice)
    {
        doc.m_pDatabase = &Year::Get().db;
        doc.m_nModule = 1;
        doc.m_nFlag = CZwSanLDoc::kTemplate;
        doc.InitQueryParameters();
        doc.m_accountList = QStringList{QString::fromUtf8(code)};
        doc.m_outputChoice = outputChoice;
        doc.BuildDefinition();
        doc.PrepareAccount();
    }
};

// Both sides of a comparison start from pages already read: the first read
// of the rows from disk is the same for both and is not what is compared.
void WarmUp(const char* code, int outputChoice)
{
    Ledger ledger(code, outputChoice);
    ledger.doc.BuildRows();
}

void BM_DetailDocument(benchmark::State& state)
{
    Ledger ledger(kLeaf, 1);
    ledger.doc.BuildRows();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ledger.doc.BuildRows());
    }
    if (ledger.doc.GetRowCount() < 300) {
        state.SkipWithError("the ledger is too short");
    }
}
BENCHMARK(BM_DetailDocument)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_DetailEngine(benchmark::State& state)
{
    CDaoDatabase* db = &Year::Get().db;
    WarmUp(kLeaf, 1);
    for (auto _ : state) {
        QList<LedgerRow> rows;
        benchmark::DoNotOptimize(BuildAmountLedger(LedgerQuery{.journal = QStringLiteral("P0"),
                                                               .accounts = QString::fromUtf8(kLeaf),
                                                               .startMonth = QStringLiteral("01"),
                                                               .endMonth = QStringLiteral("12"),
                                                               .secondState = true},
                                                   rows, db));
    }
}
BENCHMARK(BM_DetailEngine)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_DetailRaw(benchmark::State& state)
{
    Year& year = Year::Get();
    const int rows = bench::RawDetail(*year.statements, kLeaf);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::RawDetail(*year.statements, kLeaf));
    }
    QList<LedgerRow> engine;
    BuildAmountLedger(LedgerQuery{.journal = QStringLiteral("P0"),
                                  .accounts = QString::fromUtf8(kLeaf),
                                  .startMonth = QStringLiteral("01"),
                                  .endMonth = QStringLiteral("12"),
                                  .secondState = true},
                      engine, &year.db);
    if (rows != engine.size()) {
        state.SkipWithError("the hand-written rows differ from the engine's");
    }
}
BENCHMARK(BM_DetailRaw)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_WideMonthlyDocument(benchmark::State& state)
{
    Ledger ledger(kWide, 0);
    if (ledger.doc.m_detailMode != 0) {
        state.SkipWithError("the ledger of a parent should show month rows");
        return;
    }
    ledger.doc.BuildRows();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ledger.doc.BuildRows());
    }
    // The opening row, a month total per month, a year total from February.
    if (ledger.doc.GetRowCount() != 24) {
        state.SkipWithError("the month rows are missing");
    }
}
BENCHMARK(BM_WideMonthlyDocument)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_WideMonthlyEngine(benchmark::State& state)
{
    CDaoDatabase* db = &Year::Get().db;
    WarmUp(kWide, 0);
    for (auto _ : state) {
        QList<LedgerRow> rows;
        benchmark::DoNotOptimize(BuildMonthlyLedger(LedgerQuery{.journal = QStringLiteral("P0"),
                                                                .accounts = QString::fromUtf8(kWide),
                                                                .startMonth = QStringLiteral("01"),
                                                                .endMonth = QStringLiteral("12"),
                                                                .secondState = true},
                                                    rows, db));
    }
}
BENCHMARK(BM_WideMonthlyEngine)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_WideMonthlyRaw(benchmark::State& state)
{
    Year& year = Year::Get();
    const int rows = bench::RawMonthly(*year.statements, kWide);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::RawMonthly(*year.statements, kWide));
    }
    if (rows != 24) {
        state.SkipWithError("the hand-written month rows are missing");
    }
}
BENCHMARK(BM_WideMonthlyRaw)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    // The document shows its wait notice; a screenless application holds it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Year::Get();
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("detail ledger of one account: document (engine + grid rows)", "BM_DetailDocument",
                       "the engine alone", "BM_DetailEngine", 1.5);
        bench::Compare("detail ledger of one account: document", "BM_DetailDocument",
                       "raw SQLite, kept statements + loop", "BM_DetailRaw");
        bench::Compare("detail ledger of one account: engine", "BM_DetailEngine",
                       "raw SQLite, kept statements + loop", "BM_DetailRaw");
        bench::Value("detail ledger document", bench::Seconds("BM_DetailDocument") * 1e3, "ms",
                     "goal: under 50 ms and within 1.5x of the engine");
        bench::Compare("month-summary ledger, 200 sub-accounts: document", "BM_WideMonthlyDocument",
                       "the engine alone", "BM_WideMonthlyEngine");
        bench::Compare("month-summary ledger, 200 sub-accounts: document", "BM_WideMonthlyDocument",
                       "raw SQLite on P0T, kept statements + loop", "BM_WideMonthlyRaw");
        bench::Compare("month-summary ledger, 200 sub-accounts: engine", "BM_WideMonthlyEngine",
                       "raw SQLite on P0T, kept statements + loop", "BM_WideMonthlyRaw");
        bench::Value("month-summary ledger document", bench::Seconds("BM_WideMonthlyDocument") * 1e3, "ms",
                     "goal: under 500 ms");
    });
}
