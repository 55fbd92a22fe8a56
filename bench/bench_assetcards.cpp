// The fixed-asset cards on the big year (1,000,000 journal rows over 2,500
// accounts) with 2,000 cards, each against the best hand-written SQLite for
// the same figures on kept prepared statements, in the same run:
// 1. the card list: every card's code with its account's name;
// 2. one month's depreciation voucher: every card read, its cost and
//    accumulated depreciation summed from the reviewed journal up to the
//    period, its charge computed and capped.
// Both warm (an open connection) and on a freshly opened connection, with
// the growth of resident memory.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BigYear.h"

#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "assets/AssetCardRecord.h"
#include "assets/MonthlyDepreciation.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kRawKey = "x'6c782d62656e63682d6173736574636172642d6b65792d3031323334353637'";
constexpr int kCards = 2000;
const char* const kPeriod = "06";

QString g_folder;

QString LayerFile()
{
    return g_folder + QStringLiteral("/assets.qkd");
}
QString RawFile()
{
    return g_folder + QStringLiteral("/assets.db");
}

struct CardSpec {
    QByteArray kno, mo, zo, bt;
    int method = 0;
};

// Card i is on leaf i, its depreciation on a leaf of another account, all
// expenses on the last leaf; the four methods in turn.
std::vector<CardSpec> Cards()
{
    QList<QByteArray> leaves;
    bench::BigYearAccounts(&leaves);
    std::vector<CardSpec> cards;
    for (int i = 0; i < kCards; ++i) {
        CardSpec c;
        c.kno = leaves[i];
        c.mo = leaves[(i + 1000) % leaves.size()];
        c.zo = leaves.last();
        c.bt = i % 2 ? "201612" : "201503";
        c.method = i % 4;
        cards.push_back(c);
    }
    return cards;
}

int BuildFiles()
{
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile())) {
        return 1;
    }
    bench::CreateBigYearTables(&db);
    bench::FillBigYear(&db);
    LedgerTable::Assets().Create(&db);
    db.BeginTrans();
    for (const CardSpec& c : Cards()) {
        AssetCardRecord card;
        card.KNO = QString::fromLatin1(c.kno);
        card.MO = QString::fromLatin1(c.mo);
        card.ZO = QString::fromLatin1(c.zo);
        card.BT = QString::fromLatin1(c.bt);
        card.method = c.method;
        card.uy = c.method == 1 ? 100000 : 8;
        card.zt = c.method == 1 ? 500 : 1;
        card.nu = 1;
        card.dw = QStringLiteral("台");
        card.Insert(&db);
    }
    db.CommitTrans();
    db.Close();

    bench::BuildBigYearRaw(RawFile(), kRawKey);
    sqlite3* raw = bench::OpenRawSqlite(RawFile(), kRawKey);
    bench::CheckSqlite(raw, sqlite3_exec(raw,
                                         "BEGIN; CREATE TABLE AST(KNO TEXT,ggtz TEXT,cfdd TEXT,sybm TEXT,uy REAL,nu REAL,"
                                         "dw TEXT,mmy REAL,Amy REAL,zy REAL,MO TEXT,ZO TEXT,BT TEXT,K TEXT,gb TEXT,"
                                         "bz TEXT,zt REAL,my REAL); CREATE INDEX ASTa ON AST(KNO)",
                                         nullptr, nullptr, nullptr));
    sqlite3_stmt* ins = bench::PrepareRaw(raw, "INSERT INTO AST(KNO,MO,ZO,BT,K,uy,zt,nu,dw,zy) "
                                               "VALUES(?1,?2,?3,?4,?5,?6,?7,1,'台',0)");
    for (const CardSpec& c : Cards()) {
        sqlite3_bind_text(ins, 1, c.kno.constData(), int(c.kno.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, c.mo.constData(), int(c.mo.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, c.zo.constData(), int(c.zo.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, c.bt.constData(), int(c.bt.size()), SQLITE_TRANSIENT);
        const std::string k = std::to_string(c.method);
        sqlite3_bind_text(ins, 5, k.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 6, c.method == 1 ? 100000 : 8);
        sqlite3_bind_double(ins, 7, c.method == 1 ? 500 : 1);
        bench::CheckSqlite(raw, sqlite3_step(ins));
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(raw);
    return 0;
}

// ---- the layer --------------------------------------------------------------------------------------

double LayerList(CDaoDatabase* db)
{
    QStringList codes;
    QStringList names;
    return AssetCardRecord::ListCodes(QString(), codes, names, db) + double(names.size());
}

double LayerVoucher(CDaoDatabase* db)
{
    VoucherEntryArray lines;
    MakeDepreciationLines(db, QString::fromLatin1(kPeriod), bench::kBigYear, lines);
    double sum = lines.size();
    for (const VoucherEntry& l : lines) {
        sum += l.amount;
    }
    return sum;
}

// ---- the raw side: the same figures by hand on kept statements ------------------------------------

struct RawCards {
    sqlite3* db = nullptr;
    sqlite3_stmt* list = nullptr;
    sqlite3_stmt* cards = nullptr;
    sqlite3_stmt* balance = nullptr;

    explicit RawCards(sqlite3* raw)
        : db(raw)
    {
        list = bench::PrepareRaw(db, "SELECT a.KNO,s.NA FROM AST a LEFT JOIN Subt s ON s.KNO=a.KNO ORDER BY a.KNO");
        cards = bench::PrepareRaw(db, "SELECT zy,uy,zt,KNO,K,BT,MO,ZO FROM AST");
        balance = bench::PrepareRaw(db, "SELECT total(F*MY) FROM P0 WHERE KNO=?1 AND TT<=?2 AND MK='4'");
    }
    ~RawCards()
    {
        sqlite3_finalize(list);
        sqlite3_finalize(cards);
        sqlite3_finalize(balance);
    }

    double List()
    {
        std::vector<std::string> codes;
        std::vector<std::string> names;
        while (sqlite3_step(list) == SQLITE_ROW) {
            codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
            const unsigned char* name = sqlite3_column_text(list, 1);
            names.emplace_back(name ? reinterpret_cast<const char*>(name) : "");
        }
        sqlite3_reset(list);
        return double(codes.size() + names.size());
    }

    double Balance(const unsigned char* kno)
    {
        sqlite3_bind_text(balance, 1, reinterpret_cast<const char*>(kno), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(balance, 2, kPeriod, -1, SQLITE_STATIC);
        return bench::StepOneValue(balance);
    }

    double Voucher()
    {
        double sum = 0;
        int lines = 0;
        const int month = std::atoi(kPeriod);
        while (sqlite3_step(cards) == SQLITE_ROW) {
            const double zy = sqlite3_column_double(cards, 0);
            const double uy = sqlite3_column_double(cards, 1);
            const double zt = sqlite3_column_double(cards, 2);
            const double V = Balance(sqlite3_column_text(cards, 3));
            const int method = std::atoi(reinterpret_cast<const char*>(sqlite3_column_text(cards, 4)));
            const std::string bt = reinterpret_cast<const char*>(sqlite3_column_text(cards, 5));
            const double A = -Balance(sqlite3_column_text(cards, 6));
            const int boughtYear = std::atoi(bt.substr(0, 4).c_str());
            const int boughtMonth = std::atoi(bt.substr(4).c_str());
            double amount = 0;
            ComputeMonthlyDepreciation(V, zy, uy, method, amount, boughtYear + boughtMonth / 12,
                                       boughtMonth % 12 + 1, bench::kBigYear, month, zt);
            double R = RoundTo(amount, 2);
            if (V - zy < R + A) {
                R = V - zy - A;
            }
            if (R >= 0.01) {
                lines += 2;
                sum += 2 * R;
            }
        }
        sqlite3_reset(cards);
        return sum + lines;
    }
};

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
        // Both sides must give the same voucher.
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
    if (!bench::BuildFilesInChild(argc, argv, [] { return BuildFiles(); })) {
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
