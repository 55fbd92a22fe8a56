// The books of accounts kept by items on a year of 1,000,000 sub-account
// journal rows over 2,500 such accounts (two positions: 50 leaf items of
// group 1 under 10 parents, 20 units of group 2): the detail ledger of the
// busiest item combination, the step to the next combination, and the
// balance table of all levels of group 1 for the busiest account; each
// warm and on a fresh connection, against hand-written SQLite on a plain
// twin with the same indexes in the same run.
#include "bench/BenchLedger.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/EditionApp.h"
#include "books/ComputeBalanceTable.h"
#include "books/LedgerRow.h"
#include "core/DatabaseAccess.h"
#include "fiscal/CCkKm.h"
#include "multidim/CCkType.h"
#include "fiscal/PmRow.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Rows are numbered 0 to 999,999 and RowAt derives each one from its number alone. The count is
// also written out in the report texts in main, so a change here needs the same change there.
constexpr int kJournalRows = 1000000;
// Serves twice: account codes run from 5001 to 7500, and the first kAccounts journal rows are the
// ones RowAt leaves without a CER, which makes them opening rows.
constexpr int kAccounts = 2500;
// Every twentieth row falls on the busiest combination, every fortieth on the next.
const QString kBusyAccount = QStringLiteral("5001");
// One entry for each of the five positions KNO0 to KNO4, with empty strings for the unused ones.
// RowAt spells the same codes as literals, so the lists and the generator must change together.
const QStringList kBusy = {QStringLiteral("10101"), QStringLiteral("201"), QString(), QString(), QString()};
const QStringList kNext = {QStringLiteral("10102"), QStringLiteral("201"), QString(), QString(), QString()};

class BenchApp : public bench::EditionApp {
public:
    void CreateDataTypes() override
    {
        module = new CCkType(Configuration(QStringLiteral("qkd")));
        module->Create();
    }
    CCkType* module = nullptr;
};

QString g_folder;
// Filled by RunLayer and RunRaw under the benchmark's name, and read by the report in main.
bench::GrowthLog g_growth;

// The file names are functions because g_folder is empty until main sets it; a constant built at
// start-up would miss the folder.
QString LayerFile() { return g_folder + QStringLiteral("/2017.qkd"); }
QString RawFile() { return g_folder + QStringLiteral("/2017.db"); }
// The caller owns the connection and closes it with sqlite3_close, after all statements on it are
// finalized.
sqlite3* OpenRaw() { return bench::OpenRawSqlite(RawFile(), bench::kRawPageKey, bench::kRawLayerPragmas); }

// The column order matters: the inserts in BuildPair give VALUES without a column list, so a
// column added or moved here shifts every later value.
const char* const kRawTables =
    "CREATE TABLE Subt(KNO TEXT,NA TEXT,CLAS INTEGER,OP TEXT,K0 TEXT,K1 TEXT,K2 TEXT,K3 TEXT,K4 TEXT);"
    "CREATE INDEX SubtI ON Subt(KNO); CREATE INDEX Subt1 ON Subt(CLAS,KNO);"
    "CREATE TABLE PRG(KNO TEXT,NA TEXT,UN TEXT,Path TEXT); CREATE INDEX PRGI ON PRG(KNO);"
    "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,"
    "F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT);"
    "CREATE INDEX PMI ON PM(TT,CER); CREATE INDEX PM0 ON PM(KNO); CREATE INDEX PM1 ON PM(KNO0);"
    "CREATE INDEX PM2 ON PM(KNO1); CREATE INDEX PM3 ON PM(KNO2); CREATE INDEX PM4 ON PM(KNO3);"
    "CREATE INDEX PM5 ON PM(KNO4); CREATE INDEX PM6 ON PM(KNO,KNO0,KNO1); CREATE INDEX PM7 ON PM(KNO4,KNO0);";

// Pads to two digits, 7 to "07", so that codes and months sort as text in the order of their
// numbers. A number of three digits would stay whole and break the fixed code lengths.
QByteArray Two(int n) { return QByteArray::number(n).rightJustified(2, '0'); }

struct Row {
    QByteArray account, item, unit, month, cer;
    int f = 1;
    double my = 0;
};

// The same number gives the same row on each call, so both files can be filled from one call per
// row. For i = 2507: account 5008, item 10801, unit 208, month 12, cer 0026, f 1, my 12.
Row RowAt(int i)
{
    Row r;
    // Of the million rows, 50,000 are busy and 25,000 are next. A multiple of 20 is never 1 modulo
    // 40, so the two cases cannot overlap.
    const bool busy = i % 20 == 0;
    const bool next = !busy && i % 40 == 1;
    // Account 5001 gets rows only through busy and next: i % 2500 == 0 implies i % 20 == 0, which
    // is busy already. Its 75,000 rows therefore lie on just two items, 10101 and 10102, both with
    // unit 201.
    r.account = busy || next ? QByteArray("5001") : QByteArray::number(5001 + i % kAccounts);
    // The last digit of i picks the parent and the tens digit picks the leaf under it, so 50
    // consecutive rows starting at a multiple of 50 run through all 50 leaf codes, apart from
    // those the two fixed combinations replace.
    r.item = busy ? QByteArray("10101") : next ? QByteArray("10102") : "1" + Two(1 + i % 10) + Two(1 + i / 10 % 5);
    r.unit = busy || next ? QByteArray("201") : "2" + Two(1 + i % 20);
    r.month = Two(1 + i % 12);
    // An empty cer marks an opening row, which the raw queries count into the opening balance and
    // keep out of the ledger lines. Later rows share a number in runs of 100; from i = 900,000 the
    // numbers start again at 0001.
    r.cer = i < kAccounts ? QByteArray() : QByteArray::number(1 + i / 100 % 9000).rightJustified(4, '0');
    // The sign: the raw queries count 1 as debit and -1 as credit, so a third of the rows are
    // credits.
    r.f = i % 3 == 0 ? -1 : 1;
    // Whole amounts from 1 to 13 keep the sums exact in a double, whatever order a query adds them
    // in.
    r.my = 1 + i % 13;
    return r;
}

// Writes the same accounts, items and journal rows to both files in parallel, the layer through
// CDaoBulkLoad and the twin through prepared inserts. Any value changed on one side must change on
// the other, or the two timings no longer cover the same data. Returns 1 if the layer file cannot
// be created, otherwise 0.
int BuildPair()
{
    BenchApp app;
    app.Ready();
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile())) {
        return 1;
    }
    app.CreateSystemTables(&db);
    sqlite3* raw = OpenRaw();
    bench::CheckSqlite(raw, sqlite3_exec(raw, kRawTables, nullptr, nullptr, nullptr));
    // One transaction spans all three tables; without it SQLite would commit each of the million
    // inserts by itself.
    bench::CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
    // A default QByteArray still gives a pointer to an empty string, so the missing cer of an
    // opening row is bound as '' and not as NULL. The test CER='' in the raw opening query relies
    // on that.
    auto text = [](sqlite3_stmt* s, int n, const QByteArray& v) {
        sqlite3_bind_text(s, n, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };
    // The reset makes the statement ready for the next row but keeps its bindings, so every
    // parameter that varies must be bound again before each step.
    auto step = [raw](sqlite3_stmt* s) {
        bench::CheckSqlite(raw, sqlite3_step(s));
        sqlite3_reset(s);
    };
    {
        // Every account carries group 1 in its first position and group 2 in its second. The
        // literals here repeat the values that the loader gets below.
        sqlite3_stmt* subt = bench::PrepareRaw(raw, "INSERT INTO Subt VALUES(?1,'科目',1,'a','1','2','','','')");
        // The field list fixes the order of the Add calls: each row needs one value per field in
        // this order, then EndRow.
        CDaoBulkLoad accounts(&db, QStringLiteral("Subt"), {"KNO", "NA", "CLAS", "OP", "K0", "K1"});
        for (int a = 0; a < kAccounts; ++a) {
            const QByteArray code = QByteArray::number(5001 + a);
            accounts.AddUtf8(code);
            accounts.AddUtf8("科目");
            accounts.AddInt(1);
            accounts.AddUtf8("a");
            accounts.AddUtf8("1");
            accounts.AddUtf8("2");
            accounts.EndRow();
            text(subt, 1, code);
            step(subt);
        }
        accounts.Finish();
        sqlite3_finalize(subt);
    }
    {
        sqlite3_stmt* item = bench::PrepareRaw(raw, "INSERT INTO PRG VALUES(?1,'项目'||?1,'','')");
        CDaoBulkLoad items(&db, QStringLiteral("PRG"), {"KNO", "NA", "UN", "Path"});
        // 80 codes in all: 10 parents such as 101, 50 leaves such as 10101, and 20 units 201 to
        // 220. A leaf begins with its parent's code, and the roll-up in RawBalances depends on
        // that.
        QList<QByteArray> codes;
        for (int p = 1; p <= 10; ++p) {
            codes << "1" + Two(p);
            for (int c = 1; c <= 5; ++c) {
                codes << "1" + Two(p) + Two(c);
            }
        }
        for (int u = 1; u <= 20; ++u) {
            codes << "2" + Two(u);
        }
        for (const QByteArray& code : codes) {
            items.AddUtf8(code);
            items.AddUtf8("项目" + code);
            items.AddUtf8("");
            items.AddUtf8("");
            items.EndRow();
            text(item, 1, code);
            step(item);
        }
        items.Finish();
        sqlite3_finalize(item);
    }
    {
        // Nine values vary from row to row; the rest are literals that must equal the constants
        // added to the journal loader below.
        sqlite3_stmt* pm = bench::PrepareRaw(raw, "INSERT INTO PM VALUES(?1,?2,?3,'摘要',?4,?5,?6,'','','',?7,?8,0,'4',?9,"
                                                  "'102','0','0','0')");
        CDaoBulkLoad journal(&db, QStringLiteral("PM"),
                             {"T", "CER", "RN", "MRY", "KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "F", "MY", "NU",
                              "MK", "TT", "OPNO", "LY", "bz", "JC"});
        for (int i = 0; i < kJournalRows; ++i) {
            const Row r = RowAt(i);
            const QByteArray t = "2017" + r.month + "15";
            journal.AddUtf8(t);
            journal.AddUtf8(r.cer);
            journal.AddInt(i % 50 + 1);
            journal.AddUtf8("摘要");
            journal.AddUtf8(r.account);
            journal.AddUtf8(r.item);
            journal.AddUtf8(r.unit);
            // The unused positions KNO2 to KNO4.
            for (int k = 0; k < 3; ++k) {
                journal.AddUtf8("");
            }
            journal.AddInt(r.f);
            journal.AddReal(r.my);
            journal.AddReal(0);
            // The last six fields in order: MK, TT, OPNO, LY, bz, JC. The raw queries ask for MK
            // '4' and JC '0', so other values here would empty their results.
            for (const QByteArray& v : {QByteArray("4"), r.month, QByteArray("102"), QByteArray("0"), QByteArray("0"),
                                        QByteArray("0")}) {
                journal.AddUtf8(v);
            }
            journal.EndRow();
            text(pm, 1, t);
            text(pm, 2, r.cer);
            sqlite3_bind_int(pm, 3, i % 50 + 1);
            text(pm, 4, r.account);
            text(pm, 5, r.item);
            text(pm, 6, r.unit);
            sqlite3_bind_int(pm, 7, r.f);
            sqlite3_bind_double(pm, 8, r.my);
            text(pm, 9, r.month);
            step(pm);
        }
        journal.Finish();
        sqlite3_finalize(pm);
    }
    bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    // The three statements were finalized in their blocks; sqlite3_close refuses a connection that
    // still has open ones.
    sqlite3_close(raw);
    return 0;
}

// ---- the product --------------------------------------------------------------------------

template <typename Work>
void RunLayer(benchmark::State& state, bool fresh, const char* name, Work work)
{
    // Opened before the memory window starts, so that the window begins with this connection
    // already in place.
    CDaoDatabase warm;
    OpenDatabase(&warm, LayerFile());
    int rows = 0;
    const bench::MemoryWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        // Declared inside the loop, so each fresh run gets a connection of its own that ends with
        // the iteration. The opening falls in the paused stretch, and the timed work then meets a
        // connection that has read nothing for it yet.
        CDaoDatabase once;
        if (fresh) {
            bench::EvictFromOsCache(LayerFile().toStdString());
            OpenDatabase(&once, LayerFile());
        }
        state.ResumeTiming();
        rows = work(fresh ? &once : &warm);
    }
    g_growth.Keep(name, window);
    // The count from the last iteration. Shown beside each timing, it lets a reader see how much
    // each side returned.
    state.counters["rows"] = rows;
}

// Returns the result of the call itself, not the size of rows, and that number becomes the rows
// counter.
int Ledger(CDaoDatabase* db, const QStringList& items)
{
    QList<LedgerRow> rows;
    return PmRow::ComputeAmountLedger(LedgerQuery{.accounts = kBusyAccount,
                                                  .startMonth = QStringLiteral("01"),
                                                  .endMonth = QStringLiteral("12"),
                                                  .items = items},
                                      rows, db);
}

int Balances(CDaoDatabase* db)
{
    CCkKmArray items;
    // The item list is loaded anew on every call, so its cost is part of the measured time, as
    // RawBalances also reads its items each time.
    CCkKm(bench::RegisteredLedger()->GetItemLedger(), QStringLiteral("1")).LoadSubtreeUpTo(db, items, 5);
    // Parallel lists: listed[n] and names[n] belong to the same item, so both must be filled in
    // one pass.
    QStringList listed, names;
    for (const CCkKm& item : items) {
        listed << item.KNO;
        names << item.NA;
    }
    bool quantity = false;
    BalanceArrays values;
    return PmRow::ComputeBalanceTurnover(LedgerQuery{.accounts = kBusyAccount,
                                                     .startDate = QStringLiteral("20170101"),
                                                     .endDate = QStringLiteral("20171231"),
                                                     .items = {QStringLiteral("1"), QStringLiteral("2"), {}, {}, {}}},
                                         false, false, db, 0, -1, quantity, listed, names, values);
}

void BM_BusiestLedger(benchmark::State& s) { RunLayer(s, false, "BM_BusiestLedger", [](CDaoDatabase* db) { return Ledger(db, kBusy); }); }
// A fixed iteration count keeps the library from choosing its own, and real time is reported
// because CPU time would leave out waits for the disk.
BENCHMARK(BM_BusiestLedger)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_BusiestLedgerFresh(benchmark::State& s) { RunLayer(s, true, "BM_BusiestLedgerFresh", [](CDaoDatabase* db) { return Ledger(db, kBusy); }); }
BENCHMARK(BM_BusiestLedgerFresh)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
// Differs from the busiest case only in the item of the first position, 10102 for 10101, and meets
// half as many journal rows.
void BM_NextCombination(benchmark::State& s) { RunLayer(s, false, "BM_NextCombination", [](CDaoDatabase* db) { return Ledger(db, kNext); }); }
BENCHMARK(BM_NextCombination)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_BalanceAllLevels(benchmark::State& s) { RunLayer(s, false, "BM_BalanceAllLevels", Balances); }
BENCHMARK(BM_BalanceAllLevels)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_BalanceAllLevelsFresh(benchmark::State& s) { RunLayer(s, true, "BM_BalanceAllLevelsFresh", Balances); }
BENCHMARK(BM_BalanceAllLevelsFresh)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- by hand ------------------------------------------------------------------------------

const char* const kRawOpening =
    "SELECT count(*),sum(CASE WHEN F=1 THEN MY ELSE 0 END),sum(CASE WHEN F=-1 THEN MY ELSE 0 END),sum(F*MY) FROM PM "
    "WHERE JC='0' AND KNO=?1 AND KNO0 GLOB ?2 AND KNO1 GLOB ?3 AND MK='4' AND (TT<'01' OR CER='')";
// The arithmetic splits the amount without a CASE: for MY 7 and F -1 the first column gives
// 7*(1-1)/2 = 0 and the second 7*(1+1)/2 = 7. CER<>'' leaves out the opening rows, which the
// opening query has already summed. The order matters because RawLedger carries a running balance.
const char* const kRawLines =
    "SELECT MY*(abs(F)+F)/2,MY*(abs(F)-F)/2,T,CER,MRY,TT FROM PM WHERE JC='0' AND KNO=?1 AND KNO0 GLOB ?2 AND "
    "KNO1 GLOB ?3 AND MK='4' AND CER<>'' AND TT>='01' AND TT<='12' ORDER BY T,CER,RN";
// Closing balances and the year's debits and credits by leaf item, rolled up over the sorted items.
const char* const kRawBalances =
    "SELECT KNO0,sum(F*MY),sum(CASE WHEN F=1 AND CER<>'' THEN MY ELSE 0 END),"
    "sum(CASE WHEN F=-1 AND CER<>'' THEN MY ELSE 0 END) FROM PM WHERE JC='0' AND KNO=?1 AND MK='4' AND "
    "KNO0 GLOB '1*' AND KNO1 GLOB '2*' AND T<='20171231' GROUP BY KNO0 ORDER BY KNO0";
// The pattern needs at least one character after the 1, so it takes parents and leaves alike, 60
// items here, but would not take a bare group code 1.
const char* const kRawItems = "SELECT KNO,NA FROM PRG WHERE KNO GLOB '1?*' ORDER BY KNO";

// Owns the four statements but not the connection, so it must be destroyed before db is closed.
// Pass it by reference: a copy would finalize the same statements a second time.
struct RawStatements {
    sqlite3* db;
    sqlite3_stmt* opening;
    sqlite3_stmt* lines;
    sqlite3_stmt* balances;
    sqlite3_stmt* items;
    explicit RawStatements(sqlite3* d)
        : db(d), opening(bench::PrepareRaw(d, kRawOpening)), lines(bench::PrepareRaw(d, kRawLines)),
          balances(bench::PrepareRaw(d, kRawBalances)), items(bench::PrepareRaw(d, kRawItems))
    {
    }
    ~RawStatements()
    {
        for (sqlite3_stmt* s : {opening, lines, balances, items}) {
            sqlite3_finalize(s);
        }
    }
};

// Fills ?1 to ?3, which the opening and the lines query number alike. The added star makes each
// code a prefix pattern, so 101 would also take in its leaves. Only the first two positions are
// used, and items must have at least those.
void BindCombination(sqlite3_stmt* s, const QStringList& items)
{
    const QByteArray account = kBusyAccount.toUtf8();
    const QByteArray first = items[0].toUtf8() + "*";
    const QByteArray second = items[1].toUtf8() + "*";
    // The byte arrays die when this function returns, before the statement is stepped, so SQLite
    // has to take its own copy.
    sqlite3_bind_text(s, 1, account.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, first.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, second.constData(), -1, SQLITE_TRANSIENT);
}

// Reads the opening sum first and then adds the lines to it one by one. For the busiest
// combination 125 rows are opening rows and 49,875 are lines, so the result is 49,876; the next
// combination gives 24,938.
int RawLedger(RawStatements& raw, const QStringList& items)
{
    BindCombination(raw.opening, items);
    double balance = 0;
    int rows = 0;
    // An aggregate without GROUP BY yields a row even when nothing matches, so the count in column
    // 0 decides whether there is an opening line.
    if (sqlite3_step(raw.opening) == SQLITE_ROW && sqlite3_column_int(raw.opening, 0) > 0) {
        balance = sqlite3_column_double(raw.opening, 3);
        ++rows;
    }
    sqlite3_reset(raw.opening);
    BindCombination(raw.lines, items);
    // Each line's text is kept as a QString, so the hand-written side also bears the cost of
    // decoding and storing it.
    std::vector<QString> texts;
    while (sqlite3_step(raw.lines) == SQLITE_ROW) {
        balance += sqlite3_column_double(raw.lines, 0) - sqlite3_column_double(raw.lines, 1);
        texts.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw.lines, 4))));
        ++rows;
    }
    sqlite3_reset(raw.lines);
    // Without this the compiler could drop the running balance as unused.
    benchmark::DoNotOptimize(balance);
    return rows;
}

// Fetches the sums once per leaf and adds them up for each item in memory, instead of running one
// query per item. Returns the number of items, including those whose totals stay zero.
int RawBalances(RawStatements& raw)
{
    const QByteArray account = kBusyAccount.toUtf8();
    sqlite3_bind_text(raw.balances, 1, account.constData(), -1, SQLITE_TRANSIENT);
    std::vector<std::string> codes;
    // Balance, debits and credits, each held in step with codes by index.
    std::vector<double> sums[3];
    while (sqlite3_step(raw.balances) == SQLITE_ROW) {
        codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw.balances, 0)));
        for (int k = 0; k < 3; ++k) {
            sums[k].push_back(sqlite3_column_double(raw.balances, 1 + k));
        }
    }
    sqlite3_reset(raw.balances);
    int rows = 0;
    while (sqlite3_step(raw.items) == SQLITE_ROW) {
        const std::string code(reinterpret_cast<const char*>(sqlite3_column_text(raw.items, 0)));
        // Works because the query sorts by KNO0 in byte order, as std::string compares. All codes
        // that begin with the item's code then lie together from this point: 101 starts at 10101
        // and also adds 10102, while 102 finds no match and keeps zeros.
        const auto first = std::lower_bound(codes.begin(), codes.end(), code);
        double totals[3] = {};
        for (auto it = first; it != codes.end() && it->compare(0, code.size(), code) == 0; ++it) {
            for (int k = 0; k < 3; ++k) {
                totals[k] += sums[k][size_t(it - codes.begin())];
            }
        }
        benchmark::DoNotOptimize(totals);
        ++rows;
    }
    sqlite3_reset(raw.items);
    return rows;
}

template <typename Work>
void RunRaw(benchmark::State& state, bool fresh, const char* name, Work work)
{
    sqlite3* warmDb = OpenRaw();
    // Prepared once before the timed loop, so warm runs measure only binding, stepping and
    // reading. On the heap so that it can be deleted ahead of closing its connection.
    auto* warm = new RawStatements(warmDb);
    int rows = 0;
    const bench::MemoryWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* onceDb = nullptr;
        if (fresh) {
            bench::EvictFromOsCache(RawFile().toStdString());
            onceDb = OpenRaw();
        }
        state.ResumeTiming();
        if (fresh) {
            // Prepared inside the timed stretch, since a fresh connection has no statements yet.
            // The block ends before the close below, so the statements are finalized by then.
            RawStatements once(onceDb);
            rows = work(once);
        } else {
            rows = work(*warm);
        }
        if (fresh) {
            state.PauseTiming();
            sqlite3_close(onceDb);
            state.ResumeTiming();
        }
    }
    g_growth.Keep(name, window);
    state.counters["rows"] = rows;
    // Statements first, then the connection: the reverse order would make sqlite3_close fail with
    // the statements still open.
    delete warm;
    sqlite3_close(warmDb);
}

void BM_RawBusiestLedger(benchmark::State& s) { RunRaw(s, false, "BM_RawBusiestLedger", [](RawStatements& r) { return RawLedger(r, kBusy); }); }
BENCHMARK(BM_RawBusiestLedger)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_RawBusiestLedgerFresh(benchmark::State& s) { RunRaw(s, true, "BM_RawBusiestLedgerFresh", [](RawStatements& r) { return RawLedger(r, kBusy); }); }
BENCHMARK(BM_RawBusiestLedgerFresh)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
// Same statements as the busiest case with other bindings; the statement text does not depend on
// the combination.
void BM_RawNextCombination(benchmark::State& s) { RunRaw(s, false, "BM_RawNextCombination", [](RawStatements& r) { return RawLedger(r, kNext); }); }
BENCHMARK(BM_RawNextCombination)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_RawBalanceAllLevels(benchmark::State& s) { RunRaw(s, false, "BM_RawBalanceAllLevels", RawBalances); }
BENCHMARK(BM_RawBalanceAllLevels)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_RawBalanceAllLevelsFresh(benchmark::State& s) { RunRaw(s, true, "BM_RawBalanceAllLevelsFresh", RawBalances); }
BENCHMARK(BM_RawBalanceAllLevelsFresh)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    // Must come before the build and the benchmarks, since every file name is made from it.
    g_folder = folder.Path();
    if (!bench::BuildFilesInChild(argc, argv, [] { return BuildPair(); })) {
        return 1;
    }
    // Made only after the files are built; BuildPair sets up a BenchApp of its own and does not
    // use this one.
    QApplication qapp(argc, argv);
    BenchApp app;
    app.Ready();
    return bench::RunAndReport(argc, argv, [] {
        // The names are plain strings, so renaming a benchmark function means changing them here
        // as well.
        bench::Compare("item ledger of the busiest combination, 1,000,000 journal rows (warm)", "BM_BusiestLedger",
                       "raw SQLite, the same two queries on kept statements", "BM_RawBusiestLedger");
        bench::Compare("item ledger of the busiest combination (fresh connection)", "BM_BusiestLedgerFresh",
                       "raw SQLite, fresh connection", "BM_RawBusiestLedgerFresh");
        bench::Compare("item ledger: step to the next combination", "BM_NextCombination", "raw SQLite",
                       "BM_RawNextCombination");
        bench::Compare("balance table by item, all levels of a group (warm)", "BM_BalanceAllLevels",
                       "raw SQLite, leaf sums rolled up over the items", "BM_RawBalanceAllLevels");
        bench::Compare("balance table by item (fresh connection)", "BM_BalanceAllLevelsFresh",
                       "raw SQLite, fresh connection", "BM_RawBalanceAllLevelsFresh");
        // Growth is kept in KiB and divided by 1024 for the report: 204,800 KiB shows as 200 MiB.
        // Both sides appear, since RunRaw logs to the same place as RunLayer.
        for (const auto& [name, kib] : g_growth.KiB()) {
            bench::Value("peak memory growth, " + name, double(kib) / 1024, "MiB", "wanted: under 200 MB");
        }
    });
}
