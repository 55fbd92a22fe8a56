// The refusal to delete an account that journal rows hold, on the big year
// (1,000,000 journal rows over 2,500 accounts): account 501, whose
// sub-accounts carry some 10,000 rows of some 8,000 vouchers. The account
// record of the chart, handed the ledger's holders as the chart's window
// hands them, refuses and names five holders and how many there are in all,
// against the best raw way on plain SQLite over the same rows: one walk of
// the distinct vouchers in their order on a kept prepared statement, the
// first five kept as names and the rest counted as they pass.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BigYear.h"
#include "bench/EditionApp.h"

#include "core/DatabaseAccess.h"
#include "ledger/CZwSubt.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kRawKey = "x'6c782d62656e63682d68656c642d6163636f756e742d30313233343536373839'";

QString g_folder;
bench::LedgerApp* g_app = nullptr;

QString LayerFile()
{
    return g_folder + QStringLiteral("/held.qkd");
}
QString RawFile()
{
    return g_folder + QStringLiteral("/held.db");
}

// The year file as the ledger makes it, with the journal's covering index;
// the same rows and indexes in plain SQLite.
int BuildFiles()
{
    return bench::BuildCoveredBigYear(LayerFile(), RawFile(), kRawKey);
}

struct Files {
    CDaoDatabase db;
    sqlite3* raw = nullptr;

    Files()
    {
        if (!OpenDatabase(&db, LayerFile())) {
            std::abort();
        }
        raw = bench::OpenRawSqlite(RawFile(), kRawKey, bench::kRawLayerPragmas);
    }
    ~Files() { sqlite3_close(raw); }
};

Files& SharedFiles()
{
    static Files files;
    return files;
}

std::string g_refusal;

void BM_RefuseHeldAccount(benchmark::State& state)
{
    Files& files = SharedFiles();
    for (auto _ : state) {
        // As the chart's window makes it: with the modules that hold its codes.
        CZwSubt account(CZwSubt::kAccounts);
        account.SetKeyHolders(g_app->ledger->Modules());
        account.Code() = QStringLiteral("501");
        if (account.Delete(&files.db)) {
            state.SkipWithError("account 501 was deleted");
            break;
        }
        g_refusal = account.LastMessage().toStdString();
        benchmark::DoNotOptimize(g_refusal);
    }
}
BENCHMARK(BM_RefuseHeldAccount)->Unit(benchmark::kMillisecond)->Iterations(20);

// The vouchers of the rows of 501 and its sub-accounts, each once in the
// order of their month and number: the first five named, all counted.
void BM_RawOneWalk(benchmark::State& state)
{
    Files& files = SharedFiles();
    sqlite3_stmt* walk = bench::PrepareRaw(
        files.raw, "SELECT DISTINCT TT,CER FROM P0 WHERE KNO='501' OR (KNO>='501-' AND KNO<'501.') ORDER BY TT,CER");
    std::string names;
    double n = 0;
    for (auto _ : state) {
        names.clear();
        n = 0;
        while (sqlite3_step(walk) == SQLITE_ROW) {
            if (n < 5) {
                names += bench::ColumnText(walk, 0) + "/" + bench::ColumnText(walk, 1) + " ";
            }
            ++n;
        }
        sqlite3_reset(walk);
        benchmark::DoNotOptimize(names);
    }
    sqlite3_finalize(walk);
    state.counters["vouchers"] = n;
}
BENCHMARK(BM_RawOneWalk)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    // LX_BENCH_HELD_FOLDER keeps the files between runs (built there when missing).
    if (const char* kept = std::getenv("LX_BENCH_HELD_FOLDER")) {
        g_folder = QString::fromLocal8Bit(kept);
    }
    if (!QFileInfo::exists(RawFile()) && !bench::BuildFilesInChild(argc, argv, [] { return BuildFiles(); })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    bench::LedgerApp app;
    g_app = &app;
    app.Ready();
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("refusal to delete account 501, 10^6-row year (five holders named, all counted)",
                       "BM_RefuseHeldAccount", "raw SQLite: one ordered walk, five named, all counted",
                       "BM_RawOneWalk", 1.5);
        std::printf("refusal: %s\n", g_refusal.c_str());
    });
}
