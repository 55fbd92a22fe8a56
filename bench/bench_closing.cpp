// The month-end closing checks on a year file of 250,000 vouchers with
// 1,000,000 journal lines (about 20,800 vouchers in 21 categories a month,
// every one reviewed, numbered without gaps and balanced, so that every
// check runs to its end), against the same checks written by hand on raw
// SQLite with kept prepared statements, in the same run: warm, and as the
// first call on a fresh connection. Both files are encrypted and have the
// same indexes. The files are made by a child process, so that the growth of
// the resident set during the checks is their own.
#include "bench/BenchTable.h"
#include "bench/BenchSupport.h"
#include "bench/EditionApp.h"
#include "bench/TwinTable.h"
#include "core/DatabaseAccess.h"
#include "ledger/MonthClosing.h"
#include "ledger/VoucherCategory.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int kVouchers = 250000;
constexpr int kLinesEach = 4;
const char* const kCategories = "123456789ABCDEFGHIJKL";
constexpr int kCategoryCount = 21;
const char* const kMonth = "06";

QString g_folder;
bench::GrowthLog g_growth;

// A page cache at least as large as the layer gives its connections, and
// temporary storage in memory as the layer's.
sqlite3* OpenRaw(const QString& path)
{
    return bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas);
}

QString LayerFile()
{
    return g_folder + QStringLiteral("/2017.qkd");
}

QString RawFile()
{
    return g_folder + QStringLiteral("/2017.db");
}

// Voucher i: month i % 12; within its month the k-th, of category k % 21
// with serial k / 21 + 1, so that each category's serials run 1 to n.
struct VoucherKey {
    QByteArray month;
    QByteArray number;
};

VoucherKey KeyOf(int i)
{
    const int k = i / 12;
    return {QByteArray::number(i % 12 + 1).rightJustified(2, '0'),
            QByteArray(1, kCategories[k % kCategoryCount]) + QByteArray::number(k / kCategoryCount + 1).rightJustified(3, '0')};
}

// Both files with the same categories, vouchers and lines.
void BuildFiles()
{
    bench::LedgerApp app;
    app.Ready();
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile())) {
        std::abort();
    }
    app.CreateSystemTables(&db);
    sqlite3* raw = OpenRaw(RawFile());
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kRawVoucherTables, nullptr, nullptr, nullptr));
    bench::CheckSqlite(raw, sqlite3_exec(raw,
                            "CREATE TABLE CERCLS(CNO TEXT,NA TEXT);"
                            "BEGIN;",
                            nullptr, nullptr, nullptr));
    for (int c = 0; c < kCategoryCount; ++c) {
        const QString code(QChar::fromLatin1(kCategories[c]));
        VoucherCategoryTable().Insert(&db, {code, QStringLiteral("类") + code});
        const QByteArray sql = "INSERT INTO CERCLS VALUES('" + code.toLatin1() + "','" + QStringLiteral("类").toUtf8()
                               + code.toLatin1() + "')";
        bench::CheckSqlite(raw, sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr));
    }
    {
        bench::TwinTable headers(&db, raw, QStringLiteral("CERDIR"), bench::VoucherHeaderColumns());
        bench::TwinTable lines(&db, raw, QStringLiteral("P0"), bench::JournalLoadColumns());
        for (int i = 0; i < kVouchers; ++i) {
            const VoucherKey key = KeyOf(i);
            const QByteArray t = "2017" + key.month + "15";
            bench::AddVoucherHeader(headers, {.t = t, .cer = key.number, .tt = key.month, .opn = "103", .mk = "4"});
            // Two debits and two credits of the same total, in cents that
            // do not add up exactly in binary.
            const double amount = 10.01 + (i % 97) * 0.37;
            for (int rn = 1; rn <= kLinesEach; ++rn) {
                const QByteArray kno = rn <= 2 ? QByteArray("501") : QByteArray("101");
                const int f = rn <= 2 ? 1 : -1;
                const double my = rn == 1 ? amount : rn == 2 ? amount * 2 : rn == 3 ? amount * 1.5 : amount * 1.5;
                bench::AddJournalRow(lines, {.t = t, .cer = key.number, .mry = "摘要", .kno = kno, .tt = key.month,
                                             .rn = rn, .f = f, .my = my, .opno = "102"});
            }
        }
        headers.Finish();
        lines.Finish();
    }
    bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(raw);
}

// The closing checks by hand: the same questions on kept prepared statements.
class RawChecks {
public:
    explicit RawChecks(const QString& path) : m_db(OpenRaw(path))
    {
        Prepare(m_vouchers, "SELECT COUNT(*) FROM CERDIR WHERE TT=?1");
        Prepare(m_unreviewed, "SELECT COUNT(*) FROM CERDIR WHERE TT=?1 AND MK<>'4'");
        Prepare(m_categories, "SELECT COUNT(*) FROM CERCLS");
        Prepare(m_codeLength, "SELECT length(trim(CNO)) FROM CERCLS LIMIT 1");
        Prepare(m_numbers, "SELECT substr(CER,1,?2),COUNT(*),MAX(CAST(substr(CER,?2+1) AS INTEGER)) FROM CERDIR "
                           "WHERE TT=?1 GROUP BY 1 ORDER BY 1");
        Prepare(m_balance, "SELECT TOTAL(F*MY) FROM P0 WHERE TT=?1");
    }
    ~RawChecks()
    {
        for (sqlite3_stmt* s : {m_vouchers, m_unreviewed, m_categories, m_codeLength, m_numbers, m_balance}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(m_db);
    }

    // True when the month may be closed.
    bool Run(const char* month)
    {
        if (Int(m_vouchers, month) == 0 || Int(m_unreviewed, month) > 0 || Int(m_categories, nullptr) == 0) {
            return false;
        }
        const int n = Int(m_codeLength, nullptr);
        sqlite3_bind_text(m_numbers, 1, month, -1, SQLITE_STATIC);
        sqlite3_bind_int(m_numbers, 2, n);
        bool contiguous = true;
        int rc = 0;
        while ((rc = sqlite3_step(m_numbers)) == SQLITE_ROW) {
            contiguous = contiguous && sqlite3_column_int(m_numbers, 1) == sqlite3_column_int(m_numbers, 2);
        }
        bench::CheckSqlite(m_db, rc);
        sqlite3_reset(m_numbers);
        if (!contiguous) {
            return false;
        }
        sqlite3_bind_text(m_balance, 1, month, -1, SQLITE_STATIC);
        bench::CheckSqlite(m_db, sqlite3_step(m_balance));
        const double sum = sqlite3_column_double(m_balance, 0);
        sqlite3_reset(m_balance);
        return std::fabs(sum) <= 1e-5;
    }

private:
    void Prepare(sqlite3_stmt*& s, const char* sql) { bench::CheckSqlite(m_db, sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr)); }
    int Int(sqlite3_stmt* s, const char* month)
    {
        if (month) {
            sqlite3_bind_text(s, 1, month, -1, SQLITE_STATIC);
        }
        bench::CheckSqlite(m_db, sqlite3_step(s));
        const int value = sqlite3_column_int(s, 0);
        sqlite3_reset(s);
        return value;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_vouchers = nullptr;
    sqlite3_stmt* m_unreviewed = nullptr;
    sqlite3_stmt* m_categories = nullptr;
    sqlite3_stmt* m_codeLength = nullptr;
    sqlite3_stmt* m_numbers = nullptr;
    sqlite3_stmt* m_balance = nullptr;
};

void BM_CloseChecks(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    const bench::MemoryWindow window;
    for (auto _ : state) {
        if (CheckMonthForClosing(&db, QString::fromLatin1(kMonth)).outcome != MonthCloseCheck::Ready) {
            state.SkipWithError("refused");
        }
    }
    g_growth.Keep("BM_CloseChecks", window);
}
BENCHMARK(BM_CloseChecks)->Unit(benchmark::kMillisecond);

void BM_RawCloseChecks(benchmark::State& state)
{
    RawChecks raw(RawFile());
    const bench::MemoryWindow window;
    for (auto _ : state) {
        if (!raw.Run(kMonth)) {
            state.SkipWithError("refused");
        }
    }
    g_growth.Keep("BM_RawCloseChecks", window);
}
BENCHMARK(BM_RawCloseChecks)->Unit(benchmark::kMillisecond);

// What the user pays: the checks on a connection opened just before, as
// the closing dialog is the first thing run after a login.
void BM_CloseChecksFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDaoDatabase db;
        OpenDatabase(&db, LayerFile());
        state.ResumeTiming();
        benchmark::DoNotOptimize(CheckMonthForClosing(&db, QString::fromLatin1(kMonth)));
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloseChecksFresh)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawCloseChecksFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* raw = new RawChecks(RawFile());
        state.ResumeTiming();
        benchmark::DoNotOptimize(raw->Run(kMonth));
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawCloseChecksFresh)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    bench::LedgerApp app;
    app.Ready();
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("closing checks of a month, 1,000,000 journal lines", "BM_CloseChecks", "raw SQLite",
                       "BM_RawCloseChecks");
        bench::Compare("closing checks, first call on a fresh connection", "BM_CloseChecksFresh", "raw SQLite",
                       "BM_RawCloseChecksFresh");
        const double fresh = bench::Seconds("BM_CloseChecksFresh");
        if (fresh >= 0) {
            bench::Value("closing checks on a fresh connection", fresh, "s", "wanted: under 1 s");
        }
        for (const auto& [name, kib] : g_growth.KiB()) {
            std::printf("resident memory grew during %s by at most %.1f MB\n", name.c_str(), double(kib) / 1024.0);
        }
    });
}
