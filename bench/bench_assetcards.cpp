// The fixed-asset cards on the big year (1,000,000 journal rows over 2,500
// accounts) with 2,000 cards, each against the best hand-written SQLite for
// the same figures on kept prepared statements, in the same run:
// 1. the card list: every card's code with its account's name;
// 2. one month's depreciation voucher: every card read, its cost summed
//    from the reviewed journal up to the period, what was charged from the
//    whole journal of its accumulated-depreciation account, its charge
//    computed and capped (bench/RawAssetCards, whose agreement with the
//    product the tests check on a small year).
// Both warm (an open connection) and on a freshly opened connection, with
// the growth of resident memory.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BigYear.h"
#include "bench/RawAssetCards.h"

#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kRawKey = "x'6c782d62656e63682d6173736574636172642d6b65792d3031323334353637'";
constexpr int kCards = 2000;

QString g_folder;

QString LayerFile()
{
    return g_folder + QStringLiteral("/assets.qkd");
}
QString RawFile()
{
    return g_folder + QStringLiteral("/assets.db");
}

double LayerList(CDaoDatabase* db)
{
    return bench::ProductCardList(db);
}

double LayerVoucher(CDaoDatabase* db)
{
    return bench::ProductDepreciationVoucher(db);
}

using RawCards = bench::RawAssetCards;

bench::GrowthLog g_growth;

struct Open {
    CDaoDatabase layer;
    sqlite3* raw = nullptr;
    RawCards* cards = nullptr;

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
        cards = new RawCards(raw);
        // Both sides must give the same voucher (tests/bench checks it on a small year).
        const double layerVoucher = LayerVoucher(&layer);
        const double rawVoucher = cards->Voucher();
        if (std::abs(layerVoucher - rawVoucher) > 0.01) {
            std::fprintf(stderr, "the layer's voucher (%f) differs from the raw one (%f)\n", layerVoucher, rawVoucher);
            std::abort();
        }
    }
};

template <typename Run>
void Warm(benchmark::State& state, const std::string& key, Run&& run)
{
    run();
    for (auto _ : state) {
        const bench::MemoryWindow window;
        benchmark::DoNotOptimize(run());
        g_growth.Keep(key, window);
    }
}

void BM_List_Layer(benchmark::State& state)
{
    Warm(state, "layer card list", [] { return LayerList(&Open::Get().layer); });
}
void BM_List_Raw(benchmark::State& state)
{
    Warm(state, "raw card list", [] { return Open::Get().cards->List(); });
}
void BM_Voucher_Layer(benchmark::State& state)
{
    Warm(state, "layer voucher", [] { return LayerVoucher(&Open::Get().layer); });
}
void BM_Voucher_Raw(benchmark::State& state)
{
    Warm(state, "raw voucher", [] { return Open::Get().cards->Voucher(); });
}
BENCHMARK(BM_List_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Voucher_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Voucher_Raw)->Unit(benchmark::kMillisecond);

// ---- on a freshly opened connection ----------------------------------------------------------------

template <typename Run>
void Fresh(benchmark::State& state, const std::string& key, Run&& run)
{
    run();  // the file is in the operating system's cache, as after any earlier use
    for (auto _ : state) {
        const bench::MemoryWindow window;
        QElapsedTimer timer;
        timer.start();
        run();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        g_growth.Keep(key, window);
    }
}

void BM_FreshListAndVoucher_Layer(benchmark::State& state)
{
    Fresh(state, "fresh layer", [] {
        CDaoDatabase db;
        if (!OpenDatabase(&db, LayerFile())) {
            std::abort();
        }
        benchmark::DoNotOptimize(LayerList(&db));
        benchmark::DoNotOptimize(LayerVoucher(&db));
    });
}
void BM_FreshListAndVoucher_Raw(benchmark::State& state)
{
    Fresh(state, "fresh raw", [] {
        sqlite3* db = bench::OpenRawSqlite(RawFile(), kRawKey, bench::kRawLayerPragmas);
        {
            RawCards cards(db);
            benchmark::DoNotOptimize(cards.List());
            benchmark::DoNotOptimize(cards.Voucher());
        }
        sqlite3_close(db);
    });
}
BENCHMARK(BM_FreshListAndVoucher_Layer)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshListAndVoucher_Raw)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    if (!bench::BuildFilesInChild(argc, argv, [] {
            return bench::BuildAssetCardFiles(LayerFile(), RawFile(), kRawKey, kCards, bench::kBigYearRows);
        })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("fixed-asset card list (2,000 cards)", "BM_List_Layer", "raw SQLite, kept join",
                       "BM_List_Raw");
        bench::Compare("one month's depreciation voucher (2,000 cards)", "BM_Voucher_Layer",
                       "raw SQLite, kept statements", "BM_Voucher_Raw");
        bench::Compare("card list and voucher on a new connection", "BM_FreshListAndVoucher_Layer",
                       "raw SQLite, new connection", "BM_FreshListAndVoucher_Raw");
        for (const auto& [name, kib] : g_growth.KiB()) {
            std::printf("resident memory grew during %s by at most %.1f MB (goal: under 200 MB)\n", name.c_str(),
                        double(kib) / 1024.0);
        }
    });
}
