// The item work of a big year (bench/BigYear: 2,500 accounts and 1,000,000
// journal rows) that also keeps 20,710 items of group 1 and 200,000 rows of
// the item journal: the rename of an item whose subtree (1,090 items) is
// posted in 50,000 of those rows, moved back and forth between two codes by
// the item record (its row, its subtree and the journal's five item columns
// in one transaction), and the reviewed item totals up to month 12. Each
// against the same updates or the same grouped query written by hand
// straight on SQLite (kept statements) on a plain twin with the same rows
// and the same indexes, in the same run, warm and on new connections.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BigYear.h"

#include "core/DatabaseAccess.h"
#include "ledger/LedgerSchema.h"
#include "fiscal/CCkKm.h"
#include "core/Condition.h"
#include "fiscal/PmRow.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetFunctions.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The items: 101 ... 119, 99 children each, 10 below each child (20,710 codes).
constexpr int kJournalRows = 200000;                // every fourth on a leaf of 101

void Check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// The items and the item journal, put in the same on both sides by the
// storage engine's own statements: the journal's rows on the big year's
// sub-accounts of 501, over the twelve months, a quarter of them on the
// 990 leaves of 101 and the rest on the leaves of 102 ... 119.
const char* const kItemFill =
    "BEGIN;"
    "WITH RECURSIVE a(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM a WHERE i<19),"
    " b(j) AS (SELECT 0 UNION ALL SELECT j+1 FROM b WHERE j<99),"
    " c(k) AS (SELECT 0 UNION ALL SELECT k+1 FROM c WHERE k<10)"
    " INSERT INTO PRG(KNO,NA,UN,Path) SELECT '1'||printf('%02d',i)||CASE WHEN j=0 THEN '' ELSE printf('%02d',j)||"
    " CASE WHEN k=0 THEN '' ELSE printf('%02d',k) END END,'项目','','' FROM a,b,c WHERE j>0 OR k=0;"
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<199999)"
    " INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC)"
    " SELECT '2017'||printf('%02d',1+i%12)||'15',printf('%04d',1+(i/4)%9999),1+i%4,'摘要',"
    " printf('501-%02d',1+(i/12)%20),"
    " '1'||printf('%02d',CASE WHEN i%4=0 THEN 1 ELSE 2+(i/4)%18 END)||printf('%02d',1+(i/7)%99)||"
    "printf('%02d',1+(i/3)%10),'201','','','',CASE WHEN i%2=0 THEN 1 ELSE -1 END,(i%1000)/10.0,0,"
    " CASE WHEN i%50=0 THEN '0' ELSE '4' END,printf('%02d',1+i%12),'102','0','0','0' FROM n;"
    "COMMIT;";

// The twin's item tables with the indexes the year file's declarations
// give (ledger/LedgerSchema.cpp: PRG on KNO; PM, PM0 ... PM7), under other
// names where the program's equal a table's.
const char* const kRawItemTables =
    "CREATE TABLE PRG(KNO TEXT,NA TEXT,UN TEXT,Path TEXT); CREATE INDEX PRG1 ON PRG(KNO);"
    "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,"
    "F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT); CREATE INDEX PMa ON PM(TT,CER);"
    "CREATE INDEX PM0 ON PM(KNO); CREATE INDEX PM1 ON PM(KNO0); CREATE INDEX PM2 ON PM(KNO1);"
    "CREATE INDEX PM3 ON PM(KNO2); CREATE INDEX PM4 ON PM(KNO3); CREATE INDEX PM5 ON PM(KNO4);"
    "CREATE INDEX PM6 ON PM(KNO,KNO0,KNO1); CREATE INDEX PM7 ON PM(KNO4,KNO0);";

// The big year with its items in a year file of the program and in the
// plain twin.
struct Items {
    QTemporaryDir dir;
    // LX_BENCH_DIMITEMS_FOLDER keeps both files between runs (built there
    // when missing), so that a profiler measures the runs without the
    // building; the renames measured change them, the totals do not.
    QString folder = std::getenv("LX_BENCH_DIMITEMS_FOLDER") ? QString::fromLocal8Bit(std::getenv("LX_BENCH_DIMITEMS_FOLDER"))
                                                                : dir.path();
    QString path = folder + QStringLiteral("/bench.qkd");
    QString rawPath = folder + QStringLiteral("/raw.db");
    CDaoDatabase db;
    QString at = QStringLiteral("101");
    sqlite3* raw = nullptr;
    QByteArray rawAt = "101";

    Items()
    {
        if (QFile::exists(path) && QFile::exists(rawPath)) {
            if (!OpenDatabase(&db, path)) {
                std::abort();
            }
            raw = bench::OpenRawSqlite(rawPath, bench::kRawPageKey, bench::kRawLayerPragmas);
            // Where an earlier run's renames left the subtree.
            if (SelectLong(&db, QStringLiteral("Select Count(*) From PRG Where KNO='120'")) > 0) {
                at = QStringLiteral("120");
            }
            sqlite3_stmt* moved = bench::PrepareRaw(raw, "SELECT count(*) FROM PRG WHERE KNO='120'");
            if (bench::StepOneValue(moved) > 0) {
                rawAt = "120";
            }
            sqlite3_finalize(moved);
            return;
        }
        if (!CreateDatabase(&db, path)) {
            std::abort();
        }
        bench::CreateBigYearTables(&db);
        CreateItemTables(&db);
        bench::FillBigYear(&db);
        const QByteArray password = StandardPasswordText().toUtf8();
        sqlite3* file = bench::OpenRawSqlite(path, password.constData());
        // The file's indexes order text by the layer's collation.
        Check(file, RegisterJetFunctions(file));
        Check(file, sqlite3_exec(file, kItemFill, nullptr, nullptr, nullptr));
        sqlite3_close(file);

        bench::BuildBigYearRaw(rawPath, bench::kRawPageKey);
        raw = bench::OpenRawSqlite(rawPath, bench::kRawPageKey, bench::kRawLayerPragmas);
        Check(raw, sqlite3_exec(raw, kRawItemTables, nullptr, nullptr, nullptr));
        Check(raw, sqlite3_exec(raw, kItemFill, nullptr, nullptr, nullptr));
    }

    ~Items() { sqlite3_close(raw); }

    QString Next() const { return at == QLatin1String("101") ? QStringLiteral("120") : QStringLiteral("101"); }
    QByteArray RawNext() const { return rawAt == "101" ? QByteArray("120") : QByteArray("101"); }
};

Items& SharedItems()
{
    static Items items;
    return items;
}

void BM_RenameItemWithPostings(benchmark::State& state)
{
    Items& items = SharedItems();
    for (auto _ : state) {
        const QString to = items.Next();
        CCkKm moved(DimLevels(), to);
        moved.NA = QStringLiteral("项目");
        if (!moved.Rename(&items.db, CCkKm(DimLevels(), items.at))) {
            state.SkipWithError("rename refused");
            break;
        }
        items.at = to;
    }
    state.counters["rows"] = double(1 + 99 * (1 + 10) + kJournalRows / 4);
}
BENCHMARK(BM_RenameItemWithPostings)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

// Baseline: the item's row and subtree, then the journal's five item
// columns, by hand on kept statements in one transaction (a range on each
// index for the prefix).
void BM_HandWrittenSqlite(benchmark::State& state)
{
    Items& items = SharedItems();
    const char* const sql[] = {
        "UPDATE PRG SET KNO=?1||substr(KNO,4) WHERE KNO>=?2 AND KNO<?2||'~'",
        "UPDATE PM SET KNO0=?1||substr(KNO0,4) WHERE KNO0>=?2 AND KNO0<?2||'~'",
        "UPDATE PM SET KNO1=?1||substr(KNO1,4) WHERE KNO1>=?2 AND KNO1<?2||'~'",
        "UPDATE PM SET KNO2=?1||substr(KNO2,4) WHERE KNO2>=?2 AND KNO2<?2||'~'",
        "UPDATE PM SET KNO3=?1||substr(KNO3,4) WHERE KNO3>=?2 AND KNO3<?2||'~'",
        "UPDATE PM SET KNO4=?1||substr(KNO4,4) WHERE KNO4>=?2 AND KNO4<?2||'~'",
    };
    sqlite3_stmt* updates[6] = {};
    for (int i = 0; i < 6; ++i) {
        Check(items.raw, sqlite3_prepare_v2(items.raw, sql[i], -1, &updates[i], nullptr));
    }
    int changed = 0;
    for (auto _ : state) {
        const QByteArray from = items.rawAt;
        const QByteArray to = items.RawNext();
        Check(items.raw, sqlite3_exec(items.raw, "BEGIN", nullptr, nullptr, nullptr));
        changed = 0;
        for (sqlite3_stmt* stmt : updates) {
            sqlite3_bind_text(stmt, 1, to.constData(), int(to.size()), SQLITE_STATIC);
            sqlite3_bind_text(stmt, 2, from.constData(), int(from.size()), SQLITE_STATIC);
            Check(items.raw, sqlite3_step(stmt));
            changed += sqlite3_changes(items.raw);
            sqlite3_reset(stmt);
        }
        Check(items.raw, sqlite3_exec(items.raw, "COMMIT", nullptr, nullptr, nullptr));
        items.rawAt = to;
    }
    for (sqlite3_stmt* stmt : updates) {
        sqlite3_finalize(stmt);
    }
    state.counters["rows"] = changed;
}
BENCHMARK(BM_HandWrittenSqlite)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

// The reviewed totals up to month 12 as consolidation and the exchange
// files read them, against the same grouped query on a kept statement.
void BM_ConsolidationTotals(benchmark::State& state)
{
    Items& items = SharedItems();
    int count = 0;
    for (auto _ : state) {
        PmRowArray rows;
        count = SelectConsolidationTotals(-1, QStringLiteral("12"), rows, &items.db, Condition());
    }
    state.counters["rows"] = count;
}
BENCHMARK(BM_ConsolidationTotals)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

// Both callers of the totals check every row before they write any, so
// the rows are kept for them, as the program's list is.
struct TotalRow {
    int f = 0;
    double amount = 0;
    std::string month, number, account, items[4], bz;
};

std::string ColumnText(sqlite3_stmt* stmt, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(stmt, column))) : std::string();
}

// The consolidation's account map (parameter 9138: an account's code and
// the code it is taken as), read as the program reads it before the totals.
const char* const kRawAccountMap = "SELECT trim(CSNA),trim(CSVAL) FROM SysCsTab WHERE CS=9138 ORDER BY CSN";

using AccountMap = std::vector<std::pair<std::string, std::string>>;

AccountMap ReadAccountMap(sqlite3_stmt* map)
{
    AccountMap out;
    while (sqlite3_step(map) == SQLITE_ROW) {
        out.emplace_back(ColumnText(map, 0), ColumnText(map, 1));
    }
    sqlite3_reset(map);
    return out;
}

int KeepTotals(sqlite3_stmt* totals, const AccountMap& map, std::vector<TotalRow>& rows)
{
    std::string read, account;
    while (sqlite3_step(totals) == SQLITE_ROW) {
        TotalRow& row = rows.emplace_back();
        row.f = sqlite3_column_int(totals, 0);
        row.amount = sqlite3_column_double(totals, 1);
        row.month = ColumnText(totals, 2);
        row.number = ColumnText(totals, 3);
        // The map looked up once per run of one account.
        if (std::string code = ColumnText(totals, 4); rows.size() == 1 || code != read) {
            read = std::move(code);
            account = read;
            for (const auto& [from, to] : map) {
                if (from == read) {
                    if (!to.empty()) {
                        account = to;
                    }
                    break;
                }
            }
        }
        row.account = account;
        for (int i = 0; i < 4; ++i) {
            row.items[i] = ColumnText(totals, 5 + i);
        }
        row.bz = ColumnText(totals, 9);
    }
    return int(rows.size());
}

void BM_HandWrittenTotals(benchmark::State& state)
{
    Items& items = SharedItems();
    sqlite3_stmt* totals = nullptr;
    Check(items.raw, sqlite3_prepare_v2(items.raw,
                                        "SELECT F,SUM(MY),TT,CASE WHEN CER='' THEN '' ELSE '0000' END,KNO,KNO0,KNO1,KNO2,"
                                        "KNO3,bz FROM PM NOT INDEXED WHERE MK='4' AND TT<='12' GROUP BY F,TT,"
                                        "CASE WHEN CER='' THEN '' ELSE '0000' END,KNO,KNO0,KNO1,KNO2,KNO3,bz",
                                        -1, &totals, nullptr));
    sqlite3_stmt* map = bench::PrepareRaw(items.raw, kRawAccountMap);
    int count = 0;
    for (auto _ : state) {
        std::vector<TotalRow> rows;
        count = KeepTotals(totals, ReadAccountMap(map), rows);
        sqlite3_reset(totals);
    }
    sqlite3_finalize(map);
    sqlite3_finalize(totals);
    state.counters["rows"] = count;
}
BENCHMARK(BM_HandWrittenTotals)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

// ---- the same on new connections --------------------------------------------------------------

bench::GrowthLog g_growth;

sqlite3* OpenRawItems(const Items& items)
{
    return bench::OpenRawSqlite(items.rawPath, bench::kRawPageKey, bench::kRawLayerPragmas);
}

void BM_RenameItemFresh(benchmark::State& state)
{
    Items& items = SharedItems();
    const QString& path = items.path;
    // The shared connection is closed meanwhile: the file has one connection at a time.
    items.db.Close();
    for (auto _ : state) {
        bench::MemoryWindow window;
        CDaoDatabase db;
        if (!OpenDatabase(&db, path)) {
            state.SkipWithError("open failed");
            break;
        }
        const QString to = items.Next();
        CCkKm moved(DimLevels(), to);
        moved.NA = QStringLiteral("项目");
        if (!moved.Rename(&db, CCkKm(DimLevels(), items.at))) {
            state.SkipWithError("rename refused");
            break;
        }
        items.at = to;
        g_growth.Keep("rename, new connection", window);
    }
    OpenDatabase(&items.db, path);
}
BENCHMARK(BM_RenameItemFresh)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

void BM_HandWrittenRenameFresh(benchmark::State& state)
{
    Items& items = SharedItems();
    const char* const sql[] = {
        "UPDATE PRG SET KNO=?1||substr(KNO,4) WHERE KNO>=?2 AND KNO<?2||'~'",
        "UPDATE PM SET KNO0=?1||substr(KNO0,4) WHERE KNO0>=?2 AND KNO0<?2||'~'",
        "UPDATE PM SET KNO1=?1||substr(KNO1,4) WHERE KNO1>=?2 AND KNO1<?2||'~'",
        "UPDATE PM SET KNO2=?1||substr(KNO2,4) WHERE KNO2>=?2 AND KNO2<?2||'~'",
        "UPDATE PM SET KNO3=?1||substr(KNO3,4) WHERE KNO3>=?2 AND KNO3<?2||'~'",
        "UPDATE PM SET KNO4=?1||substr(KNO4,4) WHERE KNO4>=?2 AND KNO4<?2||'~'",
    };
    // The warm side's connection stays open; this one is new each run.
    for (auto _ : state) {
        // In the same state as the program's run: no memory kept resident from the last one.
        bench::MemoryWindow window;
        sqlite3* raw = OpenRawItems(items);
        const QByteArray from = items.rawAt;
        const QByteArray to = items.RawNext();
        Check(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
        for (const char* text : sql) {
            sqlite3_stmt* stmt = nullptr;
            Check(raw, sqlite3_prepare_v2(raw, text, -1, &stmt, nullptr));
            sqlite3_bind_text(stmt, 1, to.constData(), int(to.size()), SQLITE_STATIC);
            sqlite3_bind_text(stmt, 2, from.constData(), int(from.size()), SQLITE_STATIC);
            Check(raw, sqlite3_step(stmt));
            sqlite3_finalize(stmt);
        }
        Check(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
        items.rawAt = to;
        sqlite3_close(raw);
        g_growth.Keep("raw rename, new connection", window);
    }
}
BENCHMARK(BM_HandWrittenRenameFresh)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

void BM_ConsolidationTotalsFresh(benchmark::State& state)
{
    Items& items = SharedItems();
    const QString& path = items.path;
    int count = 0;
    // The shared connection is closed meanwhile: the file has one connection at a time.
    items.db.Close();
    for (auto _ : state) {
        bench::MemoryWindow window;
        CDaoDatabase db;
        if (!OpenDatabase(&db, path)) {
            state.SkipWithError("open failed");
            break;
        }
        PmRowArray rows;
        count = SelectConsolidationTotals(-1, QStringLiteral("12"), rows, &db, Condition());
        g_growth.Keep("totals, new connection", window);
    }
    state.counters["rows"] = count;
    OpenDatabase(&items.db, path);
}
BENCHMARK(BM_ConsolidationTotalsFresh)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

void BM_HandWrittenTotalsFresh(benchmark::State& state)
{
    Items& items = SharedItems();
    int count = 0;
    for (auto _ : state) {
        bench::MemoryWindow window;
        sqlite3* raw = OpenRawItems(items);
        sqlite3_stmt* totals = nullptr;
        Check(raw, sqlite3_prepare_v2(raw,
                                      "SELECT F,SUM(MY),TT,CASE WHEN CER='' THEN '' ELSE '0000' END,KNO,KNO0,KNO1,KNO2,"
                                      "KNO3,bz FROM PM NOT INDEXED WHERE MK='4' AND TT<='12' GROUP BY F,TT,"
                                      "CASE WHEN CER='' THEN '' ELSE '0000' END,KNO,KNO0,KNO1,KNO2,KNO3,bz",
                                      -1, &totals, nullptr));
        sqlite3_stmt* map = bench::PrepareRaw(raw, kRawAccountMap);
        const AccountMap accounts = ReadAccountMap(map);
        sqlite3_finalize(map);
        std::vector<TotalRow> rows;
        count = KeepTotals(totals, accounts, rows);
        sqlite3_finalize(totals);
        sqlite3_close(raw);
        g_growth.Keep("raw totals, new connection", window);
    }
    state.counters["rows"] = count;
}
BENCHMARK(BM_HandWrittenTotalsFresh)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("item rename, big year: 20,710 items, 50,000 of 200,000 item rows", "BM_RenameItemWithPostings",
                       "hand SQL straight on SQLite", "BM_HandWrittenSqlite");
        bench::Compare("item totals up to month 12, big year: 200,000 item rows", "BM_ConsolidationTotals",
                       "grouped query on a kept statement", "BM_HandWrittenTotals");
        bench::Compare("item rename on a new connection", "BM_RenameItemFresh", "hand SQL, new connection",
                       "BM_HandWrittenRenameFresh");
        bench::Compare("item totals on a new connection", "BM_ConsolidationTotalsFresh",
                       "grouped query, new connection", "BM_HandWrittenTotalsFresh");
        for (const auto& [name, kib] : g_growth.KiB()) {
            const bool raw = name.rfind("raw ", 0) == 0;
            bench::Value("growth of resident memory, " + name, double(kib) / 1024.0, "MB",
                         raw ? "the hand-written side's, for comparison" : "goal: under 200 MB");
        }
    });
}
