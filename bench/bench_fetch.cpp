// The ledger's fetch functions as report formulas use them: 1,000 cells
// (fj, fd, yjc and ydm on accounts of every level, months 1 to 12) over a
// year of 1,000,000 journal rows and 2,500 accounts, evaluated through the
// report calculator as one calculation with the ledger's formula variables
// (the default data file "#z" among them, as a report has them), against the same sums as
// hand-written SQL on raw SQLite with kept prepared statements, all 1,000
// under one read transaction, in the same run. Both sides' sums are
// compared before timing, and the plan of an account's filter is checked
// to search an index on the account code, never to scan.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BigYear.h"
#include "bench/EditionApp.h"
#include "bench/RawLedgers.h"

#include "core/DatabaseAccess.h"
#include "core/VarSet.h"
#include "ledger/JournalTotals.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"
#include "shell/CCaculateChild.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kJournalRows = 1000000;
constexpr int kCells = 1000;
const char* const kPassword = "bench-key";
const char* const kRawKey = "x'6c782d62656e63682d66657463682d6b65792d30313233343536373839616263'";

// 100 first-level accounts 501 to 600, each with 4 second-level accounts
// of 5 third-level accounts: 100 + 400 + 2,000 = 2,500 accounts, the
// entries on the 2,000 of the lowest level.
QList<QByteArray> Accounts(QList<QByteArray>* leaves)
{
    QList<QByteArray> codes;
    for (int top = 501; top <= 600; ++top) {
        const QByteArray t = QByteArray::number(top);
        codes << t;
        for (int s = 1; s <= 4; ++s) {
            const QByteArray second = t + '-' + QByteArray::number(s).rightJustified(2, '0');
            codes << second;
            for (int l = 1; l <= 5; ++l) {
                const QByteArray leaf = second + '-' + QByteArray::number(l).rightJustified(2, '0');
                codes << leaf;
                leaves->append(leaf);
            }
        }
    }
    return codes;
}

// One opening row per lowest-level account, then vouchers spread over the year.
template <typename F>
void ForEachRow(F&& row)
{
    QList<QByteArray> leaves;
    Accounts(&leaves);
    bench::JournalRow j;
    for (const QByteArray& leaf : leaves) {
        j.t = "20170101";
        j.cer = "";
        j.mry = "上年结转";
        j.kno = leaf;
        j.tt = "01";
        j.f = leaf.endsWith("-05") ? -1 : 1;
        j.my = 5000.0;
        row(j);
    }
    std::mt19937 rng(11);
    const int vouchers = kJournalRows - int(leaves.size());
    for (int i = 0; i < vouchers; ++i) {
        const QDate date = QDate(2017, 1, 1).addDays(i * 365 / vouchers);
        j.t = date.toString(QStringLiteral("yyyyMMdd")).toUtf8();
        j.tt = date.toString(QStringLiteral("MM")).toUtf8();
        j.cer = QByteArray::number(i / 4 % 9999 + 1).rightJustified(4, '0');
        j.rn = i % 4 + 1;
        j.mry = "摘要";
        j.kno = leaves[int(rng() % uint(leaves.size()))];
        j.f = (i % 2) ? 1 : -1;
        j.my = double(rng() % 1000000) / 100.0;
        // Every 50th row is not reviewed and never counts.
        j.mk = i % 50 == 0 ? "3" : "4";
        row(j);
    }
}

enum Kind { Fj, Fd, Yjc, Ydm };
const char* const kKindNames[] = {"fj", "fd", "yjc", "ydm"};

struct Cell {
    Kind kind;
    QByteArray account;
    int month;
    QString formula;
};

// Mixed kinds on accounts of every level.
std::vector<Cell> Cells()
{
    QList<QByteArray> leaves;
    const QList<QByteArray> codes = Accounts(&leaves);
    std::vector<Cell> cells;
    std::mt19937 rng(3);
    for (int i = 0; i < kCells; ++i) {
        Cell c;
        c.kind = Kind(i % 4);
        c.account = codes[int(rng() % uint(codes.size()))];
        c.month = int(rng() % 12) + 1;
        c.formula = QStringLiteral("%1(%2,%3)").arg(QLatin1String(kKindNames[c.kind]), QString::fromUtf8(c.account))
                        .arg(c.month);
        cells.push_back(c);
    }
    return cells;
}

using bench::CheckSqlite;
using bench::PrepareRaw;

// The hand-written sums: bench::RawFetchSums on the kept monthly totals.
struct RawStatements {
    bench::RawFetchSums sums;

    explicit RawStatements(sqlite3* db) : sums(db) {}

    double Sum(const Cell& c) { return sums.Sum(c.kind, c.account, c.month); }
};

struct Files {
    QTemporaryDir dir;
    QString layerPath;
    QString rawPath;
    CDaoDatabase layer;
    sqlite3* raw = nullptr;
    RawStatements* statements = nullptr;
    std::vector<Cell> cells = Cells();

    static Files& Get()
    {
        static Files files;
        return files;
    }

    Files()
    {
        // LX_BENCH_FETCH_FILES names a folder that keeps both files between
        // runs, so that a run under a profiler spends its time on the cells,
        // not on writing a million rows; they are made there when missing.
        const QString kept = qEnvironmentVariable("LX_BENCH_FETCH_FILES");
        const QString folder = kept.isEmpty() ? dir.path() : kept;
        layerPath = folder + "/2017.qkd";
        rawPath = folder + "/fetch.db";
        const QString made = folder + "/made";
        if (kept.isEmpty() || !QFile::exists(made)) {
            QFile::remove(layerPath);
            QFile::remove(rawPath);
            BuildLayerFile();
            BuildRawFile();
            QFile(made).open(QIODevice::WriteOnly);
        } else if (!OpenDatabase(&layer, layerPath)) {
            std::abort();
        }
        raw = bench::OpenRawSqlite(rawPath, kRawKey, bench::kRawLayerPragmas);
        statements = new RawStatements(raw);
    }

    void BuildLayerFile()
    {
        if (!CreateDatabase(&layer, layerPath)) {
            std::abort();
        }
        // The chart and the journal as a year file holds them; the journal's
        // covering index comes after its rows, as an upgrade makes it.
        LedgerTable::Chart(QStringLiteral("Subt")).Create(&layer);
        bench::CreateJournalBeforeCoveringIndex(&layer);
        layer.BeginTrans();
        QList<QByteArray> leaves;
        for (const QByteArray& code : Accounts(&leaves)) {
            layer.Execute("Insert Into Subt(KNO,NA,CLAS,OP) Values(?,?,?,'0')", dbFailOnError,
                          {QString::fromUtf8(code), QStringLiteral("科目"), code.count('-') + 1});
        }
        {
            CDaoBulkLoad load(&layer, QStringLiteral("P0"), bench::JournalLoadColumns());
            ForEachRow([&](const bench::JournalRow& j) { bench::AddJournalRow(load, j); });
            load.Finish();
        }
        // The year file's covering index and kept totals, as the ledger makes them.
        CreateJournalTotalsIndex(&layer);
        CreateJournalTotals(&layer);
        layer.CommitTrans();
        ReopenDatabase(&layer);
    }

    void BuildRawFile()
    {
        sqlite3* db = bench::OpenRawSqlite(rawPath, kRawKey, bench::kRawJournalAndPeriodTables);
        CheckSqlite(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        sqlite3_stmt* ins = PrepareRaw(db, bench::kRawJournalInsert);
        ForEachRow([&](const bench::JournalRow& j) {
            bench::BindJournalRow(ins, j);
            CheckSqlite(db, sqlite3_step(ins));
            sqlite3_reset(ins);
        });
        sqlite3_finalize(ins);
        CheckSqlite(db, sqlite3_exec(db, "CREATE INDEX P0a ON P0(TT,CER); CREATE INDEX P01 ON P0(KNO,T); "
                                   "CREATE INDEX P02 ON P0(KNO,TT); CREATE INDEX P03 ON P0(KNO,T,CER,MK,F,MY,NU); COMMIT",
                               nullptr, nullptr, nullptr));
        CheckSqlite(db, sqlite3_exec(db, bench::kRawJournalTotals, nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }
};

bench::LedgerApp* g_app = nullptr;

// A calculator as a ledger report's calculation sets it up: the ledger's
// formula variables, "#z" the open year file among them.
void SetUpCalculator(CCaculateChild& calc)
{
    g_app->ledger->RegisterVariables(calc.m_varSet);
}

// The cell's text as the calculator gives it to a report.
void LayerCell(CCaculateChild& calc, const Cell& c, QString& result)
{
    int type = 0;
    if (!calc.Evaluate(result, type, c.formula)) {
        std::fprintf(stderr, "%s failed: %d\n", qPrintable(c.formula), calc.GetErrorCode());
        std::abort();
    }
}

double LayerSum(CCaculateChild& calc, const Cell& c)
{
    QString result;
    LayerCell(calc, c, result);
    return result.toDouble();
}

// The statements of an account's fetches, as the layer runs them: each
// formula is evaluated, and every statement of the connection that ran for
// it and reads the kept totals must search them through their index on the
// account code, never scan.
void CheckPlan(Files& f)
{
    JetPlan::Kind probeKind;
    int probeParams = 0;
    sqlite3_stmt* probe = f.layer.Connection()->PrepareOwn(QStringLiteral("Select 1"), probeKind, probeParams);
    sqlite3* handle = sqlite3_db_handle(probe);
    sqlite3_finalize(probe);
    const auto runs = [handle] {
        std::map<sqlite3_stmt*, int> counts;
        for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s)) {
            counts[s] = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 0);
        }
        return counts;
    };
    for (const char* kindName : {"fj", "yjc", "ydm"}) {
        for (const char* account : {"550", "550-02", "550-02-03", "55*"}) {
            const QString formula = QStringLiteral("%1(%2,3)").arg(QLatin1String(kindName), QLatin1String(account));
            const std::map<sqlite3_stmt*, int> before = runs();
            CCaculateChild calc;
            SetUpCalculator(calc);
            QString result;
            int type = 0;
            if (!calc.Evaluate(result, type, formula)) {
                std::fprintf(stderr, "%s failed: %d\n", qPrintable(formula), calc.GetErrorCode());
                std::abort();
            }
            std::vector<std::string> totals;
            for (const auto& [stmt, count] : runs()) {
                const auto was = before.find(stmt);
                const std::string text = sqlite3_sql(stmt);
                if ((was == before.end() || was->second != count) && text.find("P0T") != std::string::npos
                    && text.find("sqlite_") == std::string::npos) {
                    totals.push_back(text);
                }
            }
            if (totals.empty()) {
                std::fprintf(stderr, "%s read no kept totals\n", qPrintable(formula));
                std::abort();
            }
            for (const std::string& text : totals) {
                sqlite3_stmt* explain = PrepareRaw(handle, ("EXPLAIN QUERY PLAN " + text).c_str());
                std::string details;
                while (sqlite3_step(explain) == SQLITE_ROW) {
                    details += reinterpret_cast<const char*>(sqlite3_column_text(explain, 3));
                    details += '\n';
                }
                sqlite3_finalize(explain);
                const bool searched = details.find("USING INDEX P0T~P0T (KNO") != std::string::npos;
                if (!searched || details.find("SCAN") != std::string::npos) {
                    std::fprintf(stderr, "%s does not search the account index:\n%s\n%s", qPrintable(formula),
                                 text.c_str(), details.c_str());
                    std::abort();
                }
                std::printf("plan of %s: %s", qPrintable(formula), details.c_str());
            }
        }
    }
}

// Both sides give the same sums, to the cent: cells alone and cells of one calculation.
void CheckSums(Files& f)
{
    for (const bool together : {false, true}) {
        CCaculateChild calc;
        SetUpCalculator(calc);
        std::optional<CCaculateChild::Calculation> calculation;
        if (together) {
            calculation.emplace(calc);
        }
        for (const Cell& c : f.cells) {
            const double layer = LayerSum(calc, c);
            const double raw = f.statements->Sum(c);
            if (std::fabs(layer - raw) > 0.005) {
                std::fprintf(stderr, "%s: %.2f against %.2f\n", qPrintable(c.formula), layer, raw);
                std::abort();
            }
        }
    }
}

void BM_FetchCells_Layer(benchmark::State& state)
{
    Files& f = Files::Get();
    // A report keeps each cell's text: the sums are compared once, before
    // timing, so reading the texts back is no part of the figure.
    QString result;
    for (auto _ : state) {
        CCaculateChild calc;
        SetUpCalculator(calc);
        // The cells as one calculation of a report (F5) runs them.
        const CCaculateChild::Calculation calculation(calc);
        for (const Cell& c : f.cells) {
            LayerCell(calc, c, result);
            benchmark::DoNotOptimize(result);
        }
    }
}
BENCHMARK(BM_FetchCells_Layer)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_FetchCells_Raw(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        // The 1,000 sums as one read of the file: locked and looked at once.
        CheckSqlite(f.raw, sqlite3_exec(f.raw, "BEGIN", nullptr, nullptr, nullptr));
        double total = 0;
        for (const Cell& c : f.cells) {
            total += f.statements->Sum(c);
        }
        CheckSqlite(f.raw, sqlite3_exec(f.raw, "COMMIT", nullptr, nullptr, nullptr));
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_FetchCells_Raw)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // the application object needs a (screenless) GUI
    SetDbPasswordSettings({{kPassword, "unused"}, "unused"});
    QApplication qapp(argc, argv);
    bench::LedgerApp app;
    g_app = &app;
    app.Ready();
    Files& f = Files::Get();
    app.SetYearDatabase(&f.layer);
    CheckPlan(f);
    CheckSums(f);
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("1,000 fetch cells (fj fd yjc ydm), 10^6 rows", "BM_FetchCells_Layer",
                       "hand SQL on raw SQLite, kept statements, one read", "BM_FetchCells_Raw", 1.5);
        bench::Value("1,000 fetch cells", bench::Seconds("BM_FetchCells_Layer") * 1e3, "ms", "goal: at most 30 ms");
    });
}
