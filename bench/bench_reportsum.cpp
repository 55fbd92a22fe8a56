// Report calculation and summation against the raw work they stand for, in
// the same run:
// - F5 over a 900 x 60 report holding 5,000 ledger fetch formulas on a year
//   of 1,000,000 journal rows, through the calculation dialog, against the
//   same formulas evaluated by one calculator without the dialog, and
//   against the same sums written by hand on plain SQLite with the same
//   rows, indexes and kept monthly totals, on kept statements;
// - a summation of 100 sub-tables (50 x 40) kept in 10 year files, through
//   the summation dialog, against reading the same values from plain SQLite
//   files with kept statements and adding them; the dialog must open each
//   year file once.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BigYear.h"
#include "bench/EditionApp.h"
#include "bench/RawLedgers.h"

#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "core/VarSet.h"
#include "ledger/CZwDataType.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CLxbbDataDatabase.h"
#include "report/CLxbbDoc.h"
#include "report/CellText.h"
#include "report/ReportSumDialog.h"
#include "report_editor/ReportCalcDialog.h"
#include "shell/CCaculateChild.h"
#include "shell/COperEnv.h"
#include "tests/report/GridMaker.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// The grid must have more than (kFormulas - 1) * 10 cells, because BuildCalcReport puts a formula
// in every tenth one: the last goes to cell 49,990 of 54,000.
constexpr int kRows = 900;
constexpr int kColumns = 60;
constexpr int kFormulas = 5000;
// kFiles is also the number of file openings the summation is held to. The labels in main spell
// out the 10 files and 100 sub-tables as text, so they have to be changed along with these
// constants.
constexpr int kFiles = 10;
constexpr int kSubsPerFile = 10;
constexpr int kSumColumns = 50;
constexpr int kSumRows = 40;
constexpr int kReport = 5;
const char* const kPassword = "bench-key";
// The raw files are written once and reopened in every SumRaw run, so both places must pass this
// same key.
const char* const kRawKey = "x'6c782d62656e63682d72657073756d2d6b65792d303132333435363738396162'";
// Separates the parts of a cell's text. A text that starts with it has an empty part 0 and its
// formula as part 1, the part CalculateDirectly collects.
const QChar kSep(0x01);

class BenchApp : public bench::EditionApp {
public:
    void CreateDataTypes() override
    {
        auto* ledger = new CZwDataType(QStringLiteral("qkd"));
        ledger->Create();
    }
};

// Everything both sides work on, built once and shared by all runs. The directory is declared
// first so that it is destroyed last, after the databases whose files lie in it.
struct Files {
    QTemporaryDir dir;
    CDaoDatabase year;      // the big year, the session's file
    CLxbbDoc calcDoc;       // the report F5 fills
    // Row-major cell numbers (row * kColumns + column), parallel to fetches: entry i of both lists
    // describes the same formula.
    QList<int> formulaCells;
    struct Fetch {
        // Index into the kinds array of BuildCalcReport, 0 to 3; the raw side passes the number on
        // instead of the formula's name.
        int kind;
        QByteArray account;
        int month;
    };
    std::vector<Fetch> fetches; // what each formula cell asks, for the raw side
    sqlite3* rawYear = nullptr; // the big year in plain SQLite
    bench::RawFetchSums* rawSums = nullptr;
    // One line per sub-table: the year file's path, the report number and the sub-table number,
    // joined by backslashes.
    QStringList sources;    // the 100 sub-tables of the summation
    QStringList rawFiles;   // the same values in plain SQLite, one file per year file
    CDaoDatabase target;
    CLxbbDoc sumDoc;

    // The data is built at the first call. main makes that call after the password settings and
    // the application are in place and before any benchmark runs, so building is never part of a
    // timing.
    static Files& Get()
    {
        static Files files;
        return files;
    }

    Files()
    {
        BuildYear();
        BuildCalcReport();
        BuildSumFiles();
    }

    void BuildYear()
    {
        // Lies below the directory that main sets as the data root.
        const QString path = dir.path() + QStringLiteral("/root/big/2017.qkd");
        QDir().mkpath(dir.path() + QStringLiteral("/root/big"));
        if (!CreateDatabase(&year, path)) {
            std::abort();
        }
        bench::CreateBigYearTables(&year);
        // The journal's covering index, as every year file has it.
        CreateJournalTotalsIndex(&year);
        // The tables and the journal index exist before the rows go in, so the index is filled
        // along with them.
        bench::FillBigYear(&year);
        ReopenDatabase(&year);
        const QString rawPath = dir.path() + QStringLiteral("/big.db");
        bench::BuildBigYearRaw(rawPath, kRawKey);
        rawYear = bench::OpenRawSqlite(rawPath, kRawKey, bench::kRawLayerPragmas);
        // The raw side gets the covering index too; without it the two sides would not be compared
        // on equal access paths.
        bench::CheckSqlite(rawYear, sqlite3_exec(rawYear, bench::kCoveringJournalIndex, nullptr, nullptr, nullptr));
        // Made once and kept with its connection, so the raw runs pay neither for opening the file
        // nor for setting up the sums.
        rawSums = new bench::RawFetchSums(rawYear);
    }

    // Fetch formulas of four kinds on accounts of every level, every tenth cell.
    void BuildCalcReport()
    {
        const QList<QByteArray> codes = bench::BigYearAccounts();
        const char* const kinds[] = {"fj", "fd", "yjc", "ydm"};
        // The fixed seed gives the same accounts and months in every run of the program, which
        // keeps results comparable. Adding or reordering rng calls changes all the formulas after
        // them.
        std::mt19937 rng(5);
        QStringList texts(kRows * kColumns);
        for (int i = 0; i < kFormulas; ++i) {
            // For example, i = 7 gives cell 70, which is row 1, column 10, with kind 3 (ydm).
            const int cell = i * 10;
            const QByteArray& code = codes[int(rng() % uint(codes.size()))];
            const int month = int(rng() % 12) + 1;
            const QString formula =
                QStringLiteral("%1(%2,%3)").arg(QLatin1String(kinds[i % 4]), QString::fromUtf8(code)).arg(month);
            // Must be appended in the same pass as formulaCells, since CalculateRaw pairs the two
            // by index.
            fetches.push_back({i % 4, code, month});
            texts[cell] = kSep + formula;
            formulaCells.append(cell);
        }
        calcDoc.bInDatabase = 0;
        calcDoc.bbData = reporttest::MakeGrid(kColumns, kRows, texts);
    }

    // Writes each value twice, to a year file and to the plain file beside it, so that both
    // summations add the same figures. Each file takes 10 x 40 x 50 = 20,000 values.
    void BuildSumFiles()
    {
        const QString root = dir.path() + QStringLiteral("/root");
        const QString sql = QStringLiteral("Insert into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(?,?,?,?,?)");
        for (int f = 0; f < kFiles; ++f) {
            const QString folder = root + QStringLiteral("/u%1").arg(f, 2, 10, QLatin1Char('0'));
            QDir().mkpath(folder);
            const QString path = folder + QStringLiteral("/2026.qkd");
            CDaoDatabase db;
            if (!CreateDatabase(&db, path)) {
                std::abort();
            }
            VarSet::CreateTable(&db);
            CLxbbDataDatabase::CreateTables(&db);
            CLxbbDataDatabase::SaveAllToDatabase(reporttest::MakeGrid(kSumColumns, kSumRows), kReport, QString(), false,
                                                 &db);
            const QString rawPath = folder + QStringLiteral("/raw.db");
            rawFiles.append(rawPath);
            sqlite3* raw = bench::OpenRawSqlite(rawPath, kRawKey);
            // The BEGIN at the end of this batch opens the transaction that the COMMIT after the
            // loops closes; without it each insert would be a transaction of its own.
            bench::CheckSqlite(raw, sqlite3_exec(raw,
                                                 "CREATE TABLE bbInfo6(nNo INTEGER,sSubNo TEXT,nx INTEGER,ny INTEGER,"
                                                 "sValue TEXT); CREATE INDEX bbInfo6Key ON bbInfo6(nNo,sSubNo,nx,ny); BEGIN",
                                                 nullptr, nullptr, nullptr));
            sqlite3_stmt* insert = bench::PrepareRaw(raw, "INSERT INTO bbInfo6 VALUES(?,?,?,?,?)");
            db.BeginTrans();
            for (int s = 1; s <= kSubsPerFile; ++s) {
                const QString sub = QString::number(s);
                // This grid only carries the table name to WriteTableName; the cell values go in
                // through the SQL below.
                CLxbbData grid = reporttest::MakeGrid(kSumColumns, kSumRows);
                grid.sTableNa = sub;
                CLxbbDataDatabase::WriteTableName(grid, kReport, sub, &db);
                for (int r = 0; r < kSumRows; ++r) {
                    for (int c = 0; c < kSumColumns; ++c) {
                        // The remainder is taken before the multiplication. With f = 2, s = 3, r =
                        // 4, c = 5 the sum is 32 and the value 40. The largest sum is 63 + 30 + 39
                        // + 49 = 181, giving 226.25, which the default six significant digits hold
                        // exactly.
                        const QString value = QString::number((f * 7 + s * 3 + r + c) % 1000 * 1.25);
                        db.Execute(sql, dbFailOnError, JetParams{kReport, sub, c + 1, r + 1, value});
                        const QByteArray v = value.toUtf8();
                        const QByteArray subText = sub.toUtf8();
                        sqlite3_bind_int(insert, 1, kReport);
                        // SQLite copies the text, because the binding stays on the statement after
                        // the byte array is gone at the end of this pass.
                        sqlite3_bind_text(insert, 2, subText.constData(), int(subText.size()), SQLITE_TRANSIENT);
                        sqlite3_bind_int(insert, 3, c + 1);
                        sqlite3_bind_int(insert, 4, r + 1);
                        sqlite3_bind_text(insert, 5, v.constData(), int(v.size()), SQLITE_TRANSIENT);
                        bench::CheckSqlite(raw, sqlite3_step(insert));
                        sqlite3_reset(insert);
                    }
                }
                // For the first sub-table of the first file this ends in u00/2026.qkd\5\1.
                sources.append(path + QLatin1Char('\\') + QString::number(kReport) + QLatin1Char('\\') + sub);
            }
            db.CommitTrans();
            // The statement has to go first: sqlite3_close refuses to close a connection that
            // still has statements.
            sqlite3_finalize(insert);
            bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
            sqlite3_close(raw);
            db.Close();
        }
        // The summing document gets a year file of its own, which is not among the sources.
        const QString own = root + QStringLiteral("/2026.qkd");
        if (!CreateDatabase(&target, own)) {
            std::abort();
        }
        sumDoc.SetDatabase(&target);
        sumDoc.bInDatabase = 1;
        sumDoc.nNo = kReport;
        sumDoc.sSubNo = QStringLiteral("1");
        sumDoc.bSubTable = 1;
        // The same shape as the source sub-tables, so a value's position in the grid is the same
        // on both sides.
        sumDoc.bbData = reporttest::MakeGrid(kSumColumns, kSumRows);
    }
};

// ---- F5 -------------------------------------------------------------------------------------

QStringList CalculateWithDialog(Files& f)
{
    // A new dialog for each run, so its creation counts towards the measured time.
    ReportCalcDialog dialog(&f.calcDoc);
    dialog.Create();
    dialog.OnStart();
    return dialog.Values();
}

// Uses the dialog's own calculator setup, then evaluates the formula cells in ascending order, so
// the difference from CalculateWithDialog is what the dialog adds.
QStringList CalculateDirectly(Files& f)
{
    CCaculateChild calc;
    ReportCalcDialog::SetUpCalculator(&f.calcDoc, calc);
    QStringList formulas;
    CellText::CollectCellParts(f.calcDoc.bbData, formulas, 1);
    // A reference into the calculator's own report: each result is stored there as soon as it is
    // known, and the return at the end hands out a copy that outlives the calculator.
    QStringList& values = calc.m_defaultReport.m_cells;
    for (int cell : f.formulaCells) {
        // The calculator is told which cell it stands on before each evaluation; cell 70 is column
        // 10, row 1.
        calc.m_defaultReport.m_cellColumn = cell % kColumns;
        calc.m_defaultReport.m_cellRow = cell / kColumns;
        QString value;
        int type = 0;
        // Anything but a number stops the program, since a failed formula would make the timing
        // meaningless.
        if (!calc.Evaluate(value, type, formulas[cell]) || type != CCaculate::TypeNumber) {
            std::fprintf(stderr, "%s failed: %d\n", qPrintable(formulas[cell]), calc.GetErrorCode());
            std::abort();
        }
        // Written as the cell's number format asks, as the dialog writes it.
        const IntPair format = f.calcDoc.bbData.arrNumFormat[cell];
        values[cell] = FormatNumber(value.toDouble(), 0, format.first, format.second).remove(QLatin1Char(','));
    }
    return values;
}

void BM_F5_Dialog(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalculateWithDialog(f));
    }
}
BENCHMARK(BM_F5_Dialog)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_F5_Direct(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalculateDirectly(f));
    }
}
BENCHMARK(BM_F5_Direct)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The same cells by hand: each sum on its kept statement, written as text
// with two decimals into the cell it belongs to.
std::vector<std::string> CalculateRaw(Files& f)
{
    // One string per grid cell; cells without a formula stay empty.
    std::vector<std::string> values(size_t(kRows) * kColumns);
    char text[64];
    for (size_t i = 0; i < f.fetches.size(); ++i) {
        const Files::Fetch& fetch = f.fetches[i];
        std::snprintf(text, sizeof text, "%.2f", f.rawSums->Sum(fetch.kind, fetch.account, fetch.month));
        values[size_t(f.formulaCells[qsizetype(i)])] = text;
    }
    return values;
}

void BM_F5_Raw(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalculateRaw(f));
    }
}
BENCHMARK(BM_F5_Raw)->Repetitions(3)->Unit(benchmark::kMillisecond);

// ---- summation ------------------------------------------------------------------------------

int g_opened = 0;

QStringList SumWithDialog(Files& f)
{
    ReportSumDialog dialog(&f.sumDoc);
    dialog.Create();
    dialog.SetMode(1);
    // The dialog takes its sources as edit text, one per line, so parsing 100 lines is part of the
    // measured work.
    dialog.SetEditText(f.sources.join(QStringLiteral("\r\n")));
    dialog.OnOK();
    // Has to be read here, while the dialog that owns the reader still exists.
    g_opened = dialog.Reader().FilesOpened();
    return dialog.Values();
}

// Opens and closes every file within the run, because the dialog's side also opens its year files
// each time. The statement is prepared once per file and bound anew for each of the 10 sub-tables.
std::vector<double> SumRaw(Files& f)
{
    std::vector<double> sums(size_t(kSumColumns) * kSumRows, 0.0);
    for (const QString& path : f.rawFiles) {
        sqlite3* db = bench::OpenRawSqlite(path, kRawKey);
        sqlite3_stmt* select = bench::PrepareRaw(db, "SELECT sValue,nx,ny FROM bbInfo6 WHERE nNo=?1 AND sSubNo=?2");
        for (int s = 1; s <= kSubsPerFile; ++s) {
            const QByteArray sub = QByteArray::number(s);
            sqlite3_bind_int(select, 1, kReport);
            sqlite3_bind_text(select, 2, sub.constData(), int(sub.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(select) == SQLITE_ROW) {
                const int nx = sqlite3_column_int(select, 1);
                const int ny = sqlite3_column_int(select, 2);
                // Stored positions count from 1 and the sums from 0, row by row: nx = 3, ny = 2
                // goes to (2 - 1) * 50 + 3 - 1 = 52.
                sums[size_t((ny - 1) * kSumColumns + nx - 1)] +=
                    std::strtod(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)), nullptr);
            }
            // Needed before the next pass, as SQLite rejects bindings on a statement that was
            // stepped and not reset.
            sqlite3_reset(select);
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    return sums;
}

void BM_Sum100_Dialog(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SumWithDialog(f));
    }
    state.counters["year_files_opened"] = g_opened;
    // Looks at the last iteration's count only, outside the timed loop.
    if (g_opened != kFiles) {
        state.SkipWithError("a year file was opened more than once");
    }
}
BENCHMARK(BM_Sum100_Dialog)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_Sum100_Raw(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SumRaw(f));
    }
}
BENCHMARK(BM_Sum100_Raw)->Repetitions(3)->Unit(benchmark::kMillisecond);

// Both sides of each comparison give the same figures.
void CheckResults(Files& f)
{
    const QStringList direct = CalculateDirectly(f);
    // Compared as text over the whole grid, so number formatting and the cells without formulas
    // must agree too.
    if (CalculateWithDialog(f) != direct) {
        std::fprintf(stderr, "F5 through the dialog differs from the direct fetches\n");
        std::abort();
    }
    const std::vector<std::string> byHand = CalculateRaw(f);
    for (int cell : f.formulaCells) {
        // Compared as numbers, because the raw side always writes two decimals while the
        // calculator's text follows the cell's number format. Half a cent is allowed.
        if (std::fabs(TextToDouble(direct[cell]) - std::strtod(byHand[size_t(cell)].c_str(), nullptr)) > 0.005) {
            std::fprintf(stderr, "cell %d: %s by the calculator against %s by hand\n", cell, qPrintable(direct[cell]),
                         byHand[size_t(cell)].c_str());
            std::abort();
        }
    }
    const QStringList summed = SumWithDialog(f);
    const std::vector<double> raw = SumRaw(f);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (std::fabs(TextToDouble(summed[qsizetype(i)]) - raw[i]) > 0.005) {
            std::fprintf(stderr, "cell %zu: %s against %.2f\n", i, qPrintable(summed[qsizetype(i)]), raw[i]);
            std::abort();
        }
    }
    // Refers to the SumWithDialog call above; fewer openings than files fail as well as more.
    if (g_opened != kFiles) {
        std::fprintf(stderr, "%d year files opened for %d\n", g_opened, kFiles);
        std::abort();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform when constructed. The 0 leaves a value
    // already set in the environment in force.
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // the dialogs need a (screenless) GUI
    // Set before Files::Get creates the first year file.
    SetDbPasswordSettings({{kPassword, "unused"}, "unused"});
    QApplication qapp(argc, argv);
    BenchApp app;
    app.Ready();
    Files& f = Files::Get();
    app.GetOperEnv().SetDataRoot(f.dir.path() + QStringLiteral("/root/"));
    // The session's year database has to be set before CheckResults, which runs the first
    // calculation.
    app.SetYearDatabase(&f.year);
    // Runs before the benchmarks, so no timings are reported for sides that disagree.
    CheckResults(f);
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("F5 of a 900 x 60 report, 5,000 fetch formulas, 10^6 rows", "BM_F5_Dialog",
                       "the same fetches by one calculator, no dialog", "BM_F5_Direct", 1.5);
        bench::Compare("F5 of a 900 x 60 report, 5,000 fetch formulas, 10^6 rows", "BM_F5_Dialog",
                       "the same sums by hand on raw SQLite (P0T), kept statements", "BM_F5_Raw");
        bench::Compare("the 5,000 fetches by one calculator, no dialog", "BM_F5_Direct",
                       "the same sums by hand on raw SQLite (P0T), kept statements", "BM_F5_Raw");
        bench::Compare("summation of 100 sub-tables (50 x 40) in 10 year files", "BM_Sum100_Dialog",
                       "the same values summed from plain SQLite, kept statements", "BM_Sum100_Raw");
        bench::Value("year files opened by that summation", g_opened, "files", "10 year files: each once");
    });
}
