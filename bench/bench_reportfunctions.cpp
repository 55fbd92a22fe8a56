// The report module's functions against the raw work they stand for, in the
// same run: sum over a 900 x 60 area of another report of the year file,
// evaluated 100 times by a fresh calculator, against reading that report
// once and summing its cells straight from the grid 100 times; and the
// report module's share of opening a year file that needs no upgrade.
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CBbDataType.h"
#include "report/CLxbbData.h"
#include "report/CLxbbDataDatabase.h"
#include "report/ReportFormulaReader.h"
#include "shell/CCaculateChild.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"
#include "tests/report/GridMaker.h"
#include "ui/UserMessageBox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Main writes one temporary year file, opens it through the application's environment and fills
// the globals, and only then runs the four timed loops, which read those globals. Two loops add up
// the same stored report, one through the formula calculator and one from cells already read. The
// other two open and close the file, with and without the report module's upgrade step, so that
// their difference is the module's cost.
constexpr int kRows = 900;
constexpr int kColumns = 60;
constexpr int kRuns = 100;
constexpr int kSourceNo = 12;

QString g_yearPath;
QString g_sourceReference;
QString g_formula;
CBbDataType* g_module = nullptr;

// Works on a database object of its own and closes it, so main can then open the finished file
// through the environment. Returns false when the file cannot be created.
bool BuildYearFile(CLxApp& app)
{
    CDaoDatabase db;
    if (!CreateDatabase(&db, g_yearPath)) {
        return false;
    }
    app.CreateSystemTables(&db);   // the report module makes its tables
    QStringList texts;
    for (int i = 0; i < kRows * kColumns; ++i) {
        // The remainder is taken before the multiplication, so values run from 0 to 1248.75 and
        // start again every 1000 cells: cell 1001 holds 1.25. The 54000 cells make 54 such rounds,
        // and one sum over the area is 33716250.
        texts.append(QString::number(i % 1000 * 1.25));
    }
    const CLxbbData grid = reporttest::MakeGrid(kColumns, kRows, texts);
    CLxbbDataDatabase::SaveAllToDatabase(grid, kSourceNo, QString(), false, &db);
    db.Close();
    return true;
}

void BM_RawGridSum(benchmark::State& state)
{
    for (auto _ : state) {
        int rows = 0;
        int columns = 0;
        QStringList cells;
        // The read is inside the timed loop, so each iteration pays for it once and spreads it
        // over 100 sums.
        if (!ReportFormulaReader::Read(g_sourceReference, GetYearDatabase(), rows, columns, cells)) {
            state.SkipWithError("the report did not read");
            return;
        }
        double total = 0;
        for (int run = 0; run < kRuns; ++run) {
            for (const QString& cell : cells) {
                total += CCaculate::ReadDouble(cell);
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RawGridSum)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_SumFormula(benchmark::State& state)
{
    for (auto _ : state) {
        CCaculateChild calc;
        // The calculator's own report is number 1, so the formula's reference to number 12 leads
        // to a different report.
        calc.m_defaultReport.Assign(g_yearPath + QStringLiteral("\\1"), 1, 1, {QString()});
        double total = 0;
        QString result;
        int type = 0;
        for (int run = 0; run < kRuns; ++run) {
            if (!calc.Evaluate(result, type, g_formula)) {
                state.SkipWithError("the formula failed");
                return;
            }
            total += result.toDouble();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_SumFormula)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_OpenYearFile(benchmark::State& state)
{
    for (auto _ : state) {
        CDaoDatabase db;
        if (!OpenDatabase(&db, g_yearPath)) {
            state.SkipWithError("the year file did not open");
            return;
        }
        db.Close();
    }
}
// Real time counts waiting for the disk, which the default CPU time would leave out.
BENCHMARK(BM_OpenYearFile)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();

void BM_OpenYearFileWithReportModule(benchmark::State& state)
{
    for (auto _ : state) {
        CDaoDatabase db;
        if (!OpenDatabase(&db, g_yearPath)) {
            state.SkipWithError("the year file did not open");
            return;
        }
        // The one step that BM_OpenYearFile lacks; opening and closing are timed in both and
        // cancel out in the subtraction.
        g_module->UpgradeData(&db, TalkInMessageBoxes());
        db.Close();
    }
}
BENCHMARK(BM_OpenYearFileWithReportModule)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed; the 0 keeps
    // a value already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
    g_yearPath = dir.path() + QStringLiteral("/2026.qkd");
    CLxApp app;
    app.GetOperEnv().SetDataRoot(dir.path());
    g_module = new CBbDataType(QStringLiteral("tvd"));
    // Must precede BuildYearFile, whose system tables include the ones this module makes.
    g_module->Create();
    if (!BuildYearFile(app)) {
        std::fprintf(stderr, "building the year file failed\n");
        return 1;
    }
    CDaoDatabase& db = *app.GetOperEnv().GetDatabase();
    // Stays open until the benchmarks end, so the opening loops add a second connection to the
    // same file.
    if (!OpenDatabase(&db, g_yearPath)) {
        std::fprintf(stderr, "opening the year file failed\n");
        return 1;
    }
    app.GetOperEnv().SetFilePath(g_yearPath);
    g_sourceReference = g_yearPath + QStringLiteral("\\%1").arg(kSourceNo);
    // Gives sum("A1:BH900","path\12"), column index 59 being BH. The path goes in last, so a
    // percent sign in it is not taken for a placeholder.
    g_formula = QStringLiteral("sum(\"A1:%1%2\",\"%3\")")
                    .arg(ColumnIndexToLetters(kColumns - 1))
                    .arg(kRows)
                    .arg(g_sourceReference);

    const int result = bench::RunAndReport(argc, argv, [] {
        bench::Compare("sum over a 900 x 60 area of another report, 100 times", "BM_SumFormula",
                       "the report read once, its cells summed from the grid", "BM_RawGridSum", 2.0);
        const double plain = bench::Seconds("BM_OpenYearFile");
        const double withModule = bench::Seconds("BM_OpenYearFileWithReportModule");
        // A negative time means no usable result, so no share is printed. Times are in seconds:
        // 0.015 against 0.012 gives 3 ms.
        if (plain >= 0 && withModule >= 0) {
            bench::Value("the report module's share of opening an upgraded year file", (withModule - plain) * 1000,
                         "ms", "goal: under 20 ms");
        }
        bench::Compare("opening an upgraded year file with the report module", "BM_OpenYearFileWithReportModule",
                       "opening it alone", "BM_OpenYearFile");
    });
    db.Close();
    return result;
}
