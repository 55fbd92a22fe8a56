// The rename of a dimension item that carries a subtree: 20,000 items, the
// renamed one with 1,000 items below it and 50,000 rows of the item journal
// posted on them, moved back and forth between two codes by the item
// record (its row, its subtree and the journal's five item columns in one
// transaction), against the same updates written by hand straight on
// SQLite on a twin file with the same rows (plain schema, raw page key);
// and the reviewed item totals up to month 12 against the same grouped query.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "ledger/LedgerSchema.h"
#include "multidim/CCkKm.h"
#include "multidim/PmRow.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kFirstLevel = 19;      // 101 ... 119 under group 1
constexpr int kSecondLevel = 99;     // 10101 ... 10199 under each
constexpr int kThirdLevel = 10;      // 1010101 ... 1010110 under each
constexpr int kJournalRows = 50000;

const char* const kRawKey = "x'6c782d62656e63682d64696d2d6974656d732d303132333435363738396162'";

void Check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// Items of group 1 (about 20,000) and journal rows on the leaves of 101.
struct Items {
    QTemporaryDir dir;
    CDaoDatabase db;
    QString at = QStringLiteral("101");
    sqlite3* raw = nullptr;
    QByteArray rawAt = "101";
    QStringList codes;
    QStringList postedLeaves;

    Items()
    {
        for (int a = 1; a <= kFirstLevel; ++a) {
            const QString first = QStringLiteral("1%1").arg(a, 2, 10, QLatin1Char('0'));
            codes << first;
            for (int b = 1; b <= kSecondLevel; ++b) {
                const QString second = first + QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0'));
                codes << second;
                for (int c = 1; c <= kThirdLevel; ++c) {
                    codes << second + QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
                    if (a == 1) {
                        postedLeaves << codes.last();
                    }
                }
            }
        }
        if (!CreateDatabase(&db, dir.path() + QStringLiteral("/bench.qkd"))) {
            return;
        }
        CreateItemTables(&db);
        // The account map the totals read (none here).
        db.Execute(QStringLiteral("CREATE TABLE SysCsTab(Cs LONG,CsN LONG,CsNa CHAR(200),CsVal CHAR(200))"));
        db.BeginTrans();
        for (const QString& code : codes) {
            db.Execute(QStringLiteral("Insert Into PRG(KNO,NA,UN,Path) Values(?,'项目','','')"), dbFailOnError, {code});
        }
        for (int i = 0; i < kJournalRows; ++i) {
            db.Execute(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,"
                                      "bz,JC) Values('20170315','0001',?,'',?,?,'201','','','',1,1.5,0,'4','03','102',"
                                      "'0','0','0')"),
                       dbFailOnError, {i, "501", postedLeaves[i % postedLeaves.size()]});
        }
        db.CommitTrans();
        BuildRaw();
    }

    ~Items() { sqlite3_close(raw); }

    void BuildRaw()
    {
        const QByteArray path = QFile::encodeName(dir.path() + QStringLiteral("/raw.db"));
        Check(raw, sqlite3_open(path.constData(), &raw));
        Check(raw, sqlite3_key(raw, kRawKey, int(strlen(kRawKey))));
        Check(raw, sqlite3_exec(raw,
                                "PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY;"
                                "CREATE TABLE PRG(KNO TEXT,NA TEXT,UN TEXT,Path TEXT); CREATE INDEX PRG1 ON PRG(KNO);"
                                "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,"
                                "KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,"
                                "LY TEXT,bz TEXT,JC TEXT); CREATE INDEX PM0 ON PM(TT,CER); CREATE INDEX PM1 ON PM(KNO);"
                                "CREATE INDEX PM2 ON PM(KNO0); CREATE INDEX PM3 ON PM(KNO1); CREATE INDEX PM4 ON "
                                "PM(KNO2); CREATE INDEX PM5 ON PM(KNO3); CREATE INDEX PM6 ON PM(KNO4); BEGIN;",
                                nullptr, nullptr, nullptr));
        sqlite3_stmt* item = nullptr;
        Check(raw, sqlite3_prepare_v2(raw, "INSERT INTO PRG VALUES(?,'项目','','')", -1, &item, nullptr));
        for (const QString& code : codes) {
            const QByteArray kno = code.toUtf8();
            sqlite3_bind_text(item, 1, kno.constData(), int(kno.size()), SQLITE_TRANSIENT);
            Check(raw, sqlite3_step(item));
            sqlite3_reset(item);
        }
        sqlite3_finalize(item);
        sqlite3_stmt* row = nullptr;
        Check(raw, sqlite3_prepare_v2(raw,
                                      "INSERT INTO PM VALUES('20170315','0001',?,'','501',?,'201','','','',1,1.5,0,'4',"
                                      "'03','102','0','0','0')",
                                      -1, &row, nullptr));
        for (int i = 0; i < kJournalRows; ++i) {
            const QByteArray kno = postedLeaves[i % postedLeaves.size()].toUtf8();
            sqlite3_bind_int(row, 1, i);
            sqlite3_bind_text(row, 2, kno.constData(), int(kno.size()), SQLITE_TRANSIENT);
            Check(raw, sqlite3_step(row));
            sqlite3_reset(row);
        }
        sqlite3_finalize(row);
        Check(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    }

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
        CCkKm moved(to);
        moved.NA = QStringLiteral("项目");
        if (!moved.Rename(&items.db, CCkKm(items.at), false)) {
            state.SkipWithError("rename refused");
            break;
        }
        items.at = to;
    }
    state.counters["rows"] = double(1 + kSecondLevel * (1 + kThirdLevel) + kJournalRows);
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
        count = SelectConsolidationTotals(-1, QStringLiteral("12"), rows, &items.db, &items.db);
    }
    state.counters["rows"] = count;
}
BENCHMARK(BM_ConsolidationTotals)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

void BM_HandWrittenTotals(benchmark::State& state)
{
    Items& items = SharedItems();
    sqlite3_stmt* totals = nullptr;
    Check(items.raw, sqlite3_prepare_v2(items.raw,
                                        "SELECT F,SUM(MY),TT,CASE WHEN CER='' THEN '' ELSE '0000' END,KNO,KNO0,KNO1,KNO2,"
                                        "KNO3,bz FROM PM WHERE MK='4' AND TT<='12' GROUP BY F,TT,CASE WHEN CER='' THEN "
                                        "'' ELSE '0000' END,KNO,KNO0,KNO1,KNO2,KNO3,bz",
                                        -1, &totals, nullptr));
    int count = 0;
    for (auto _ : state) {
        count = 0;
        while (sqlite3_step(totals) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_double(totals, 1));
            benchmark::DoNotOptimize(sqlite3_column_text(totals, 5));
            ++count;
        }
        sqlite3_reset(totals);
    }
    sqlite3_finalize(totals);
    state.counters["rows"] = count;
}
BENCHMARK(BM_HandWrittenTotals)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

// ---- the same on new connections --------------------------------------------------------------

bench::GrowthLog g_growth;

sqlite3* OpenRawItems(const Items& items)
{
    sqlite3* raw = nullptr;
    const QByteArray path = QFile::encodeName(items.dir.path() + QStringLiteral("/raw.db"));
    Check(raw, sqlite3_open(path.constData(), &raw));
    Check(raw, sqlite3_key(raw, kRawKey, int(strlen(kRawKey))));
    Check(raw, sqlite3_exec(raw, "PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY;", nullptr, nullptr, nullptr));
    return raw;
}

void BM_RenameItemFresh(benchmark::State& state)
{
    Items& items = SharedItems();
    const QString path = items.dir.path() + QStringLiteral("/bench.qkd");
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
        CCkKm moved(to);
        moved.NA = QStringLiteral("项目");
        if (!moved.Rename(&db, CCkKm(items.at), false)) {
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
    }
}
BENCHMARK(BM_HandWrittenRenameFresh)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

void BM_ConsolidationTotalsFresh(benchmark::State& state)
{
    Items& items = SharedItems();
    const QString path = items.dir.path() + QStringLiteral("/bench.qkd");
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
        count = SelectConsolidationTotals(-1, QStringLiteral("12"), rows, &db, &db);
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
        sqlite3* raw = OpenRawItems(items);
        sqlite3_stmt* totals = nullptr;
        Check(raw, sqlite3_prepare_v2(raw,
                                      "SELECT F,SUM(MY),TT,CASE WHEN CER='' THEN '' ELSE '0000' END,KNO,KNO0,KNO1,KNO2,"
                                      "KNO3,bz FROM PM WHERE MK='4' AND TT<='12' GROUP BY F,TT,CASE WHEN CER='' THEN "
                                      "'' ELSE '0000' END,KNO,KNO0,KNO1,KNO2,KNO3,bz",
                                      -1, &totals, nullptr));
        count = 0;
        while (sqlite3_step(totals) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_double(totals, 1));
            benchmark::DoNotOptimize(sqlite3_column_text(totals, 5));
            ++count;
        }
        sqlite3_finalize(totals);
        sqlite3_close(raw);
    }
    state.counters["rows"] = count;
}
BENCHMARK(BM_HandWrittenTotalsFresh)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("item rename, 20,000 items + 50,000 item rows", "BM_RenameItemWithPostings",
                       "hand SQL straight on SQLite", "BM_HandWrittenSqlite");
        bench::Compare("item totals up to month 12, 50,000 item rows", "BM_ConsolidationTotals",
                       "grouped query on a kept statement", "BM_HandWrittenTotals");
        bench::Compare("item rename on a new connection", "BM_RenameItemFresh", "hand SQL, new connection",
                       "BM_HandWrittenRenameFresh");
        bench::Compare("item totals on a new connection", "BM_ConsolidationTotalsFresh",
                       "grouped query, new connection", "BM_HandWrittenTotalsFresh");
        for (const auto& [name, kib] : g_growth.KiB()) {
            bench::Value("growth of resident memory, " + name, double(kib) / 1024.0, "MB", "goal: under 200 MB");
        }
    });
}
