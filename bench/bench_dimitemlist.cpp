// Opening the dimension item list with opening balances listed: a group of
// about 20,000 items over a year of 1,000,000 item-journal rows (one
// opening row per lowest-level item, the rest voucher rows), the dialog
// built and filled as the opening-balance entry opens it, against the
// hand-written grouped SQLite query for the same balances of the first
// level on a kept statement; warm and on a freshly opened connection, with
// the growth of resident memory.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "ledger/LedgerSchema.h"
#include "fiscal/DimItemListDialog.h"
#include "platform/jet/CDaoBulkLoad.h"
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

// Used for building the raw file and for each later opening, which have to agree for the file to
// be readable.
const char* const kRawKey = "x'6c782d62656e63682d64696d6c6973742d6b65792d30313233343536373839'";
// The tree has 19 + 19 * 99 + 19 * 99 * 10 = 19 + 1,881 + 18,810 = 20,710 items. Each level takes
// two digits in a code, so none of the three counts may go above 99.
constexpr int kFirstLevel = 19;    // 101 ... 119
constexpr int kSecondLevel = 99;   // 10101 ... under each
constexpr int kThirdLevel = 10;    // 1010101 ... under each
// The first 18,810 rows are openings, one per leaf; the other 981,190 are voucher rows.
constexpr int kJournalRows = 1000000;

QString g_folder;

QString LayerFile()
{
    return g_folder + QStringLiteral("/items.qkd");
}
QString RawFile()
{
    return g_folder + QStringLiteral("/items.db");
}

// Appends the codes depth first, which is also their text order: 101, 10101, 1010101 to 1010110,
// then 10102. leaves receives the third level alone; RowAt deals the journal rows out over it.
void Tree(QList<QByteArray>& codes, QList<QByteArray>& leaves)
{
    for (int a = 1; a <= kFirstLevel; ++a) {
        const QByteArray first = "1" + QByteArray::number(a).rightJustified(2, '0');
        codes << first;
        for (int b = 1; b <= kSecondLevel; ++b) {
            const QByteArray second = first + QByteArray::number(b).rightJustified(2, '0');
            codes << second;
            for (int c = 1; c <= kThirdLevel; ++c) {
                codes << second + QByteArray::number(c).rightJustified(2, '0');
                leaves << codes.last();
            }
        }
    }
}

// Row i: an opening of leaf i while there are leaves, else a voucher row.
struct Row {
    // Empty on an opening row, which is how the raw balance query tells openings from vouchers.
    QByteArray cer;
    QByteArray tt;
    QByteArray kno0;
    // The sign, 1 or -1, by which the balance query multiplies my and nu.
    int f;
    double my;
    double nu;
};
// The row depends on i and the leaves alone, so BuildFiles can make the same million rows twice
// without storing them. leaves must not be empty, as its size is the divisor. Row 18,810 is back
// at the first leaf, now as a voucher row: 18,810 % 12 = 6 gives month 07, and the amount is 10 +
// 18,810 % 7 = 11.
Row RowAt(int i, const QList<QByteArray>& leaves)
{
    const bool opening = i < leaves.size();
    // The values go in by position and so follow the order of the struct's fields. A row whose
    // number divides by 3 is negative, so openings partly cancel out in the balances.
    return {opening ? QByteArray() : QByteArray("0001"), opening ? QByteArray("01") : QByteArray::number(1 + i % 12).rightJustified(2, '0'),
            leaves[i % leaves.size()], i % 3 ? 1 : -1, 10.0 + i % 7, double(1 + i % 5)};
}

// Fills the layer's file first, then the raw one, from the same codes and the same RowAt. Returns
// 1 when the layer's file cannot be created, otherwise 0.
int BuildFiles()
{
    QList<QByteArray> codes;
    QList<QByteArray> leaves;
    Tree(codes, leaves);
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile())) {
        return 1;
    }
    // The tables must stand before the parameter record and the bulk loads can write to them.
    CreateItemTables(&db);
    ParamRec::CreateTable(&db);
    // Group 1 keeps quantities.
    ParamRec group;
    group.Set(ParamCode::ItemGroupNames, 1, QStringLiteral("存货"), QStringLiteral("1"));
    ParamRec(&db).Insert(group);
    {
        CDaoBulkLoad load(&db, QStringLiteral("PRG"), {QStringLiteral("KNO"), QStringLiteral("NA"), QStringLiteral("UN"),
                                                         QStringLiteral("Path")});
        for (const QByteArray& code : codes) {
            load.AddUtf8(code);
            load.AddUtf8("项目");
            load.AddUtf8("件");
            load.AddUtf8("");
            load.EndRow();
        }
        load.Finish();
    }
    {
        // Nineteen values per row, added in this column order; the fixed ones must equal the
        // constants of the raw insert below.
        CDaoBulkLoad load(&db, QStringLiteral("PM"),
                          {"T", "CER", "RN", "MRY", "KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "F", "MY", "NU",
                           "MK", "TT", "OPNO", "LY", "bz", "JC"});
        for (int i = 0; i < kJournalRows; ++i) {
            const Row r = RowAt(i, leaves);
            load.AddUtf8("20170115");
            load.AddUtf8(r.cer);
            load.AddInt(1);
            load.AddUtf8("摘要");
            // The account that LayerOpen sets and the raw balance query filters on. The three must
            // agree, or the raw balances come out empty.
            load.AddUtf8("121");
            load.AddUtf8(r.kno0);
            for (int k = 0; k < 4; ++k) {
                load.AddUtf8("");
            }
            load.AddInt(r.f);
            load.AddReal(r.my);
            load.AddReal(r.nu);
            load.AddUtf8("4");
            load.AddUtf8(r.tt);
            load.AddUtf8("102");
            load.AddUtf8("0");
            load.AddUtf8("0");
            load.AddUtf8("0");
            load.EndRow();
        }
        load.Finish();
    }
    db.Close();

    sqlite3* raw = bench::OpenRawSqlite(RawFile(), kRawKey);
    // The transaction begun here ends with the COMMIT after the last index, so the whole build is
    // written as one. PM gets its indexes after its rows, which costs less than keeping them up at
    // each insert.
    bench::CheckSqlite(raw, sqlite3_exec(raw,
                                         "BEGIN; CREATE TABLE PRG(KNO TEXT,NA TEXT,UN TEXT,Path TEXT);"
                                         "CREATE INDEX PRG1 ON PRG(KNO);"
                                         "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,"
                                         "KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,F INTEGER,MY REAL,NU REAL,MK TEXT,"
                                         "TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT)",
                                         nullptr, nullptr, nullptr));
    sqlite3_stmt* item = bench::PrepareRaw(raw, "INSERT INTO PRG VALUES(?1,'项目','件','')");
    for (const QByteArray& code : codes) {
        sqlite3_bind_text(item, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        bench::CheckSqlite(raw, sqlite3_step(item));
        sqlite3_reset(item);
    }
    sqlite3_finalize(item);
    // The parameters stand for CER, KNO0, F, MY, NU and TT in that order; the binds in the loop
    // rely on it.
    sqlite3_stmt* row = bench::PrepareRaw(raw, "INSERT INTO PM VALUES('20170115',?1,1,'摘要','121',?2,'','','','',?3,"
                                               "?4,?5,'4',?6,'102','0','0','0')");
    // Runs over the same numbers as the bulk load above, so row i is equal in both files.
    for (int i = 0; i < kJournalRows; ++i) {
        const Row r = RowAt(i, leaves);
        sqlite3_bind_text(row, 1, r.cer.constData(), int(r.cer.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(row, 2, r.kno0.constData(), int(r.kno0.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(row, 3, r.f);
        sqlite3_bind_double(row, 4, r.my);
        sqlite3_bind_double(row, 5, r.nu);
        sqlite3_bind_text(row, 6, r.tt.constData(), int(r.tt.size()), SQLITE_TRANSIENT);
        bench::CheckSqlite(raw, sqlite3_step(row));
        sqlite3_reset(row);
    }
    // Has to happen before the close at the end, which fails while a statement is still live.
    sqlite3_finalize(row);
    // The year file's indexes of the journal.
    bench::CheckSqlite(raw, sqlite3_exec(raw,
                                         "CREATE INDEX PMa ON PM(TT,CER); CREATE INDEX PM0 ON PM(KNO);"
                                         "CREATE INDEX PM1 ON PM(KNO0); CREATE INDEX PM2 ON PM(KNO1);"
                                         "CREATE INDEX PM3 ON PM(KNO2); CREATE INDEX PM4 ON PM(KNO3);"
                                         "CREATE INDEX PM5 ON PM(KNO4); CREATE INDEX PM6 ON PM(KNO,KNO0,KNO1);"
                                         "CREATE INDEX PM7 ON PM(KNO4,KNO0); COMMIT",
                                         nullptr, nullptr, nullptr));
    sqlite3_close(raw);
    return 0;
}

// ---- the layer: the dialog opened on the group's first level ---------------------------------------

double LayerOpen(CDaoDatabase* db)
{
    // Builds the whole dialog anew on each call. Balance total and item count are added into one
    // number, so that a difference in either shows when it is compared with RawList::Open.
    DimItemListDialog list(ItemLedger(), db, 0, QStringLiteral("1"), true, false);
    // The fields are set between construction and Create, so that Create finds the account and the
    // position in place.
    list.m_account = QStringLiteral("121");
    // Five empty codes, as many as PM has item columns, KNO0 to KNO4.
    list.m_positionCodes = QStringList(5, QString());
    list.m_position = 0;
    list.Create();
    return list.BalanceTotal() + list.CodeList().GetItemCount();
}

// ---- the raw side: the first level's items and their balances ---------------------------------------

struct RawList {
    // Both statements belong to this object and are kept for repeated calls of Open. The
    // connection is only borrowed and must outlive it.
    sqlite3_stmt* items = nullptr;
    sqlite3_stmt* balances = nullptr;

    explicit RawList(sqlite3* db)
    {
        // The range from 1 up to but not including 2 takes the codes that begin with 1, in a form
        // that an index on KNO can serve. Length 3 leaves the first level: 101 to 119, 19 items.
        items = bench::PrepareRaw(db, "SELECT KNO,NA,UN,Path FROM PRG WHERE KNO>='1' AND KNO<'2' AND length(KNO)=3 "
                                      "ORDER BY KNO");
        // Cutting the leaf code to three characters gives its first-level item, so 1010110 counts
        // under 101. CER='' keeps the openings alone, and total() gives 0.0 where SUM would give
        // null.
        balances = bench::PrepareRaw(db, "SELECT substr(KNO0,1,3),total(F*MY),total(F*NU) FROM PM WHERE KNO='121' AND "
                                         "JC='0' AND CER='' AND KNO0>='1' AND KNO0<'2' GROUP BY substr(KNO0,1,3)");
    }
    // Must run while the connection is still open, since a connection with live statements cannot
    // be closed.
    ~RawList()
    {
        sqlite3_finalize(items);
        sqlite3_finalize(balances);
    }
    // Reads the items into strings, then adds up the MY balances. Both statements are reset after
    // reading, so the next call starts from their first rows.
    double Open()
    {
        std::vector<std::string> codes;
        std::vector<std::string> names;
        while (sqlite3_step(items) == SQLITE_ROW) {
            codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(items, 0)));
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(items, 1)));
        }
        sqlite3_reset(items);
        double total = 0;
        while (sqlite3_step(balances) == SQLITE_ROW) {
            total += sqlite3_column_double(balances, 1);
        }
        sqlite3_reset(balances);
        // Adds the item count, 19 here, just as LayerOpen does; the two results have to be formed
        // alike to be compared.
        return total + double(codes.size());
    }
};

// Filled under the texts handed to Warm and Fresh, which main prints as they stand.
bench::GrowthLog g_growth;

// The connections and kept statements that the warm benchmarks share, built once and held for the
// rest of the run. The constructor compares the two sides before any time is taken, so a mismatch
// stops the program instead of yielding figures for unequal work.
struct Open {
    CDaoDatabase layer;
    sqlite3* raw = nullptr;
    RawList* list = nullptr;

    static Open& Get()
    {
        // Built at the first call, which comes from the untimed run in Warm, so opening the files
        // stays out of the warm times.
        static Open open;
        return open;
    }
    Open()
    {
        if (!OpenDatabase(&layer, LayerFile())) {
            std::abort();
        }
        raw = bench::OpenRawSqlite(RawFile(), kRawKey, bench::kRawLayerPragmas);
        list = new RawList(raw);
        // Both sides must give the same total and the same number of items.
        const double layerTotal = LayerOpen(&layer);
        const double rawTotal = list->Open();
        // The amounts are whole numbers from 10 to 16, so one missing row or item moves the total
        // by far more than this margin.
        if (std::abs(layerTotal - rawTotal) > 0.01) {
            std::fprintf(stderr, "the dialog's balances (%f) differ from the raw ones (%f)\n", layerTotal, rawTotal);
            std::abort();
        }
    }
};

// The first run is not timed: it builds the shared state and fills the caches. The memory window
// is opened anew in each pass, so the log receives the growth of single passes.
template <typename Run>
void Warm(benchmark::State& state, const std::string& key, Run&& run)
{
    run();
    for (auto _ : state) {
        const bench::MemoryWindow window;
        // Keeps the compiler from dropping work whose result is not used.
        benchmark::DoNotOptimize(run());
        g_growth.Keep(key, window);
    }
}

void BM_OpenList_Layer(benchmark::State& state)
{
    Warm(state, "layer item list", [] { return LayerOpen(&Open::Get().layer); });
}
void BM_OpenList_Raw(benchmark::State& state)
{
    Warm(state, "raw item list", [] { return Open::Get().list->Open(); });
}
BENCHMARK(BM_OpenList_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenList_Raw)->Unit(benchmark::kMillisecond);

// Times run by its own clock, which covers the opening of the connection, the listing and the
// close, but not the memory bookkeeping around them.
template <typename Run>
void Fresh(benchmark::State& state, const std::string& key, Run&& run)
{
    run();  // the file is in the operating system's cache, as after any earlier use
    for (auto _ : state) {
        const bench::MemoryWindow window;
        QElapsedTimer timer;
        timer.start();
        run();
        // The library expects seconds, hence the division. The value counts only for benchmarks
        // registered with UseManualTime, as the two below are.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        g_growth.Keep(key, window);
    }
}

void BM_FreshOpenList_Layer(benchmark::State& state)
{
    Fresh(state, "fresh layer", [] {
        // A new object in each pass; it is destroyed as the lambda ends, still within the measured
        // time.
        CDaoDatabase db;
        if (!OpenDatabase(&db, LayerFile())) {
            std::abort();
        }
        benchmark::DoNotOptimize(LayerOpen(&db));
    });
}
void BM_FreshOpenList_Raw(benchmark::State& state)
{
    Fresh(state, "fresh raw", [] {
        sqlite3* db = bench::OpenRawSqlite(RawFile(), kRawKey, bench::kRawLayerPragmas);
        {
            // The inner block ends the list's life, and with it its statements, before the
            // connection is closed.
            RawList list(db);
            benchmark::DoNotOptimize(list.Open());
        }
        sqlite3_close(db);
    });
}
BENCHMARK(BM_FreshOpenList_Layer)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshOpenList_Raw)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// The files are built first, then the application object is made, and only then do the benchmarks
// run. The shared connections open on first use, by which time the files exist.
int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    if (!bench::BuildFilesInChild(argc, argv, [] { return BuildFiles(); })) {
        return 1;
    }
    // Has to exist before LayerOpen creates its first dialog.
    QApplication qapp(argc, argv);
    return bench::RunAndReport(argc, argv, [] {
        // Pairs are found by benchmark name, so renaming a function means changing its text here
        // too.
        bench::Compare("opening the item list with balances (20,000 items, 1,000,000 rows)", "BM_OpenList_Layer",
                       "raw SQLite, kept grouped query", "BM_OpenList_Raw");
        bench::Compare("the same on a new connection", "BM_FreshOpenList_Layer", "raw SQLite, new connection",
                       "BM_FreshOpenList_Raw");
        // The log gives KiB, and dividing by 1024 turns them into the unit printed: 51,200 shows
        // as 50.0.
        for (const auto& [name, kib] : g_growth.KiB()) {
            std::printf("resident memory grew during %s by at most %.1f MB (goal: under 200 MB)\n", name.c_str(),
                        double(kib) / 1024.0);
        }
    });
}
