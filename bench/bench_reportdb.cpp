// The editor's largest report, 900 rows by 60 columns with a text in every
// cell, saved to and loaded from the report tables of a year file, against
// the same rows written and read by hand-written SQLite on kept prepared
// statements in one transaction (what no layer can beat), in a file
// encrypted as the year file is (a raw page key, so that nothing is derived). And the save a
// user makes most: after one cell changed, a compare-save against the
// stored copy, which writes the one changed group only; its rows written
// are counted beside those of a full save.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"
#include "report/CLxbbData.h"
#include "report/CLxbbDataDatabase.h"
#include "tests/report/GridMaker.h"

#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 900;
constexpr int kCols = 60;
constexpr int kNo = 1;
const char* const kRawKey = "x'6c782d62656e63682d7265706f72742d6b65792d303132333435363738396162636465'";

QString CellText(int row, int col)
{
    switch ((row + col) % 3) {
    case 0: return QStringLiteral("项目%1").arg(row * kCols + col);
    case 1: return QString::number((row + 1) * 1234.56 + col, 'f', 2);
    default: return QStringLiteral("\x1b" "G合计\x01" "bb(\"资产负债表\",%1,%2)").arg(row).arg(col);
    }
}

const CLxbbData& Report()
{
    static const CLxbbData report = [] {
        CLxbbData g = reporttest::MakeGrid(kCols, kRows);
        g.sNa = QStringLiteral("大报表");
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                g.arrCellText[g.CellIndex(c, r)] = CellText(r, c);
            }
        }
        return g;
    }();
    return report;
}

struct Files {
    QTemporaryDir dir;
    CDaoDatabase layer;
    sqlite3* raw = nullptr;
    sqlite3_stmt* rawDelete = nullptr;
    sqlite3_stmt* rawInsert = nullptr;
    sqlite3_stmt* rawSelect = nullptr;
    std::vector<std::string> texts;   // the cells' shown texts, as the raw side stores them

    static Files& Get()
    {
        static Files files;
        return files;
    }

    Files()
    {
        const QString path = dir.path() + QStringLiteral("/2026.qkd");
        if (!CreateDatabase(&layer, path)) {
            std::fprintf(stderr, "the year file could not be made\n");
            std::abort();
        }
        layer.Execute(QStringLiteral(
            "CREATE TABLE LXVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)"));
        CLxbbDataDatabase::CreateTables(&layer);
        const std::string rawPath = (dir.path() + QStringLiteral("/raw.db")).toStdString();
        raw = bench::OpenRawSqlite(QString::fromStdString(rawPath), kRawKey,
                                   "PRAGMA temp_store=MEMORY;"
                                   "CREATE TABLE bbInfo5(nNo INTEGER,sFlg TEXT,nx INTEGER,ny INTEGER,sValue TEXT);"
                                   "CREATE INDEX bbInfo5i ON bbInfo5(nNo,sFlg,nx,ny);");
        rawDelete = bench::PrepareRaw(raw, "DELETE FROM bbInfo5 WHERE nNo=?");
        rawInsert = bench::PrepareRaw(raw, "INSERT INTO bbInfo5 VALUES(?,?,?,?,?)");
        rawSelect = bench::PrepareRaw(raw, "SELECT nx,ny,sValue FROM bbInfo5 WHERE nNo=? AND sFlg='0'");
        const CLxbbData& g = Report();
        for (const QString& t : g.arrCellText) {
            texts.push_back(t.section(QChar(1), 0, 0).toStdString());
        }
    }
};

void BM_SaveToYearFile(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        Report().SaveAllToDatabase(kNo, QString(), false, &f.layer);
    }
}

// Every cell's text in one transaction on a kept statement.
void BM_SaveRawRows(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        sqlite3_exec(f.raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_int(f.rawDelete, 1, kNo);
        sqlite3_step(f.rawDelete);
        sqlite3_reset(f.rawDelete);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                const std::string& t = f.texts[size_t(r * kCols + c)];
                sqlite3_bind_int(f.rawInsert, 1, kNo);
                sqlite3_bind_text(f.rawInsert, 2, "0", 1, SQLITE_STATIC);
                sqlite3_bind_int(f.rawInsert, 3, c);
                sqlite3_bind_int(f.rawInsert, 4, r);
                sqlite3_bind_text(f.rawInsert, 5, t.data(), int(t.size()), SQLITE_STATIC);
                sqlite3_step(f.rawInsert);
                sqlite3_reset(f.rawInsert);
            }
        }
        sqlite3_exec(f.raw, "COMMIT", nullptr, nullptr, nullptr);
    }
}

void BM_LoadFromYearFile(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        CLxbbData read;
        if (!read.LoadFromDatabase(kNo, QString(), false, &f.layer) || read.CellCount() != kRows * kCols) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(read.arrCellText.constData());
    }
}

void BM_LoadRawRows(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        QStringList cells(kRows * kCols);
        sqlite3_bind_int(f.rawSelect, 1, kNo);
        while (sqlite3_step(f.rawSelect) == SQLITE_ROW) {
            const int c = sqlite3_column_int(f.rawSelect, 0);
            const int r = sqlite3_column_int(f.rawSelect, 1);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(f.rawSelect, 2));
            if (c >= 0 && c < kCols && r >= 0 && r < kRows) {
                cells[r * kCols + c] = QString::fromUtf8(text, sqlite3_column_bytes(f.rawSelect, 2));
            }
        }
        sqlite3_reset(f.rawSelect);
        benchmark::DoNotOptimize(cells.constData());
    }
}

// One cell changed since the stored copy: only the texts are written.
void BM_CompareSaveOneCell(benchmark::State& state)
{
    Files& f = Files::Get();
    CLxbbData stored = Report();
    CLxbbData edited = Report();
    int n = 0;
    for (auto _ : state) {
        edited.arrCellText[0] = QStringLiteral("改%1").arg(++n);
        edited.SaveToDatabase(stored, true, kNo, QString(), &f.layer);
        stored.arrCellText[0] = edited.arrCellText[0];
    }
}

// The engine's dialect has no function for it: the connection counts.
int TotalChanges(CDaoDatabase* db)
{
    return int(db->Connection()->TotalChanges());
}

} // namespace

BENCHMARK(BM_SaveToYearFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveRawRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFromYearFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadRawRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompareSaveOneCell)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    Files& f = Files::Get();
    // The first save and load of a session, on their own.
    QElapsedTimer timer;
    timer.start();
    Report().SaveAllToDatabase(kNo, QString(), false, &f.layer);
    const double firstSave = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    CLxbbData read;
    const bool loaded = read.LoadFromDatabase(kNo, QString(), false, &f.layer);
    const double firstLoad = double(timer.nsecsElapsed()) / 1e6;
    if (!loaded) {
        std::fprintf(stderr, "the report could not be read back\n");
        return 1;
    }
    // Rows a full save writes, and rows a compare-save of one changed cell writes.
    int before = TotalChanges(&f.layer);
    Report().SaveAllToDatabase(kNo, QString(), false, &f.layer);
    const int fullRows = TotalChanges(&f.layer) - before;
    CLxbbData edited = Report();
    edited.arrCellText[1] = QStringLiteral("一格改了");
    before = TotalChanges(&f.layer);
    edited.SaveToDatabase(Report(), true, kNo, QString(), &f.layer);
    const int compareRows = TotalChanges(&f.layer) - before;
    std::printf("first save %.1f ms, first load %.1f ms; rows written: full save %d, compare-save of one cell %d\n",
                firstSave, firstLoad, fullRows, compareRows);

    return bench::RunAndReport(argc, argv, [&] {
        bench::Compare("report save to the year file", "BM_SaveToYearFile", "raw SQLite, the texts alone",
                       "BM_SaveRawRows");
        bench::Compare("report load from the year file", "BM_LoadFromYearFile", "raw SQLite, the texts alone",
                       "BM_LoadRawRows");
        bench::Compare("compare-save after one cell changed", "BM_CompareSaveOneCell", "full save",
                       "BM_SaveToYearFile");
        bench::Row("  rows written by the compare-save", compareRows, "by a full save", fullRows, "rows");
        bench::Value("  process peak memory", double(PeakMemoryKiB()) / 1024.0, "MiB", "");
    });
}
