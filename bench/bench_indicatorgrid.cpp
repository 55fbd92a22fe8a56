// Typing codes into the indicator grid: each code typed is looked up with its
// name and whether it is of the lowest level (CYsZbDoc::LookUpCode, what the
// grid runs per typed or pasted cell) in a dimension table of 20,000 items
// with its index on the code. Against it, the same two questions asked by
// hand on raw SQLite with kept prepared statements on a file of the same
// table and index, in the same run, both warm.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "budget/CYsZbDoc.h"
#include "core/DatabaseAccess.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Fills a year file and a raw SQLite file with the same three-level code tree, then times the same
// 2,000 lookups on both. One static Files object holds the two connections, the kept statements
// and the typed codes, and both benchmarks share it. main builds it before the run, so filling the
// tables stays outside the timed loops. Both loops count the typed codes that exist and have
// nothing below them; equal counts in the report show that the two sides answered alike.
constexpr int kTopLevels = 20;
constexpr int kSecondLevels = 40;
constexpr int kLeaves = 25;   // 20 × 40 × 25 = 20,000 leaves, 20,820 items
constexpr int kLookups = 2000;

// The parts for a, b and c have two digits counted from 01, so a parent's code is the beginning of
// its children's codes: Top(1) is 302, Second(1, 7) is 30208 and Leaf(1, 7, 13) is 3020814.
QString Top(int a)
{
    return QStringLiteral("3%1").arg(a + 1, 2, 10, QLatin1Char('0'));
}
QString Second(int a, int b)
{
    return Top(a) + QStringLiteral("%1").arg(b + 1, 2, 10, QLatin1Char('0'));
}
QString Leaf(int a, int b, int c)
{
    return Second(a, b) + QStringLiteral("%1").arg(c + 1, 2, 10, QLatin1Char('0'));
}

// The codes typed: mostly leaves, every fifth a parent, every seventh unknown.
QStringList TypedCodes()
{
    QStringList codes;
    for (int i = 0; i < kLookups; ++i) {
        const int a = i % kTopLevels;
        const int b = (i * 7) % kSecondLevels;
        const int c = (i * 13) % kLeaves;
        // The test for 7 comes first, so i = 35 gives an unknown code and not a parent. The added
        // 9 makes eight digits, longer than any stored code. Of the 2,000 codes 286 are unknown,
        // 342 are parents and 1,372 are leaves, the count to expect from the raw loop.
        codes << (i % 7 == 0 ? Leaf(a, b, c) + QStringLiteral("9") : i % 5 == 0 ? Second(a, b) : Leaf(a, b, c));
    }
    return codes;
}

struct Files {
    // Declared first and so destroyed last: the folder goes after db, and after the destructor
    // body has closed raw.
    QTemporaryDir dir;
    CDaoDatabase db;
    sqlite3* raw = nullptr;
    sqlite3_stmt* name = nullptr;
    sqlite3_stmt* below = nullptr;
    QStringList typed = TypedCodes();

    Files()
    {
        if (!CreateDatabase(&db, dir.path() + QStringLiteral("/2016.qkd"))) {
            std::fprintf(stderr, "cannot create the year file\n");
            std::exit(1);
        }
        LedgerTable::Items().Create(&db);
        raw = bench::OpenRawSqlite(dir.path() + QStringLiteral("/raw.db"), bench::kRawPageKey, bench::kRawLayerPragmas);
        // The closing BEGIN leaves a transaction open over all 20,820 inserts until the COMMIT
        // below; without it SQLite would commit row by row.
        bench::CheckSqlite(raw, sqlite3_exec(raw,
                                             "CREATE TABLE PRG(KNO TEXT,Na TEXT,UN TEXT,Path TEXT);"
                                             "CREATE INDEX PRG_KNO ON PRG(KNO);BEGIN",
                                             nullptr, nullptr, nullptr));
        sqlite3_stmt* insert = bench::PrepareRaw(raw, "INSERT INTO PRG VALUES(?,?,'','')");
        CDaoBulkLoad load(&db, QStringLiteral("PRG"), {"KNO", "Na", "UN", "Path"});
        auto add = [&](const QString& code) {
            const QByteArray k = code.toUtf8();
            const QByteArray n = (QStringLiteral("科目") + code).toUtf8();
            // Values go in by position, so these four calls must keep the order of the column list
            // given to load.
            load.AddUtf8(k);
            load.AddUtf8(n);
            load.AddUtf8(QByteArray());
            load.AddUtf8(QByteArray());
            load.EndRow();
            sqlite3_bind_text(insert, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            // SQLite refuses new bindings on a statement that was stepped and not reset, so the
            // next code depends on this.
            sqlite3_reset(insert);
        };
        for (int a = 0; a < kTopLevels; ++a) {
            add(Top(a));
            for (int b = 0; b < kSecondLevels; ++b) {
                add(Second(a, b));
                for (int c = 0; c < kLeaves; ++c) {
                    add(Leaf(a, b, c));
                }
            }
        }
        load.Finish();
        sqlite3_finalize(insert);
        bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
        name = bench::PrepareRaw(raw, "SELECT Na FROM PRG WHERE KNO=?1");
        // An item below the code: the next key in the index after the code starts with it.
        below = bench::PrepareRaw(raw, "SELECT KNO FROM PRG WHERE KNO>?1 ORDER BY KNO LIMIT 1");
    }
    ~Files()
    {
        // Statements go before the connection, because sqlite3_close fails while any of them is
        // still open.
        sqlite3_finalize(name);
        sqlite3_finalize(below);
        sqlite3_close(raw);
    }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

void BM_GridLookUp(benchmark::State& state)
{
    Files& f = TheFiles();
    int leaves = 0;
    for (auto _ : state) {
        // Cleared per pass, so the counter reports one pass over the typed codes however many
        // iterations run.
        leaves = 0;
        for (const QString& code : f.typed) {
            QString name;
            bool leaf = false;
            if (CYsZbDoc::LookUpCode(code, &f.db, &name, &leaf) && leaf) {
                ++leaves;
            }
        }
        benchmark::DoNotOptimize(leaves);
    }
    state.counters["leaves"] = leaves;
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_GridLookUp)->Unit(benchmark::kMillisecond);

void BM_RawLookUp(benchmark::State& state)
{
    Files& f = TheFiles();
    int leaves = 0;
    for (auto _ : state) {
        leaves = 0;
        for (const QString& code : f.typed) {
            const QByteArray k = code.toUtf8();
            // SQLITE_STATIC makes no copy, which holds because k outlives both steps and is bound
            // anew for the next code.
            sqlite3_bind_text(f.name, 1, k.constData(), int(k.size()), SQLITE_STATIC);
            const bool known = sqlite3_step(f.name) == SQLITE_ROW;
            QString name;
            if (known) {
                // Copied before the reset, which ends the life of the column's text.
                name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(f.name, 0)));
            }
            sqlite3_reset(f.name);
            if (!known) {
                continue;
            }
            sqlite3_bind_text(f.below, 1, k.constData(), int(k.size()), SQLITE_STATIC);
            // Stays true when no key follows, as for 3204025, the last code of the table.
            bool leaf = true;
            if (sqlite3_step(f.below) == SQLITE_ROW) {
                const char* next = reinterpret_cast<const char*>(sqlite3_column_text(f.below, 0));
                // After 30208 comes 3020801, which starts with it, so 30208 is a parent; after
                // 3020814 comes 3020815, so that one is a leaf.
                leaf = !QByteArray(next).startsWith(k);
            }
            sqlite3_reset(f.below);
            leaves += leaf ? 1 : 0;
            benchmark::DoNotOptimize(name);
        }
        benchmark::DoNotOptimize(leaves);
    }
    state.counters["leaves"] = leaves;
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_RawLookUp)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    TheFiles();
    return bench::RunAndReport(argc, argv, [] {
        // The sizes in this text are typed by hand and must follow kLookups and the level
        // constants.
        bench::Compare("2,000 codes typed into the indicator grid, 20,820 items", "BM_GridLookUp",
                       "the same lookups on raw SQLite, prepared", "BM_RawLookUp");
    });
}
