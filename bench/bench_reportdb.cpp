// The editor's largest report, 900 rows by 60 columns with a text in every
// cell, saved to and loaded from the report tables of a year file, against
// the same rows written and read by hand-written SQLite on kept prepared
// statements in one transaction (what no layer can beat), in a file
// encrypted as the year file is (a raw page key, so that nothing is derived).
// The raw side writes and reads the rows the layer wrote for the report's
// large groups (sizes, attributes, texts), taken from the year file after
// the first save; both files hold the same tables (declared types, text
// collation, indexes). And the save a user makes most: after one cell
// changed, a compare-save against the stored copy, against the best raw way
// to store that one cell (its row rewritten in place); the rows it writes are
// counted beside those of a full save.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "core/VarSet.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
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
const char* const kRawKey = "x'6c782d62656e63682d7265706f72742d6b65792d303132333435363738396162'";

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

// One stored row of bbInfo3 (nx is nxy, ny unused), bbInfo4 or bbInfo5.
struct RawRow {
    std::string flag;
    int nx = 0;
    int ny = 0;
    std::string value; // nValue as text for bbInfo3
};

// The raw side's statements for one table.
struct RawTable {
    const char* name = "";
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    std::vector<RawRow> rows;
};

struct Files {
    QTemporaryDir dir;
    CDaoDatabase layer;
    sqlite3* raw = nullptr;
    RawTable sizes;
    RawTable attributes;
    RawTable texts;
    sqlite3_stmt* cell = nullptr;   // one cell's shown text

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
        VarSet::CreateTable(&layer);
        CLxbbDataDatabase::CreateTables(&layer);
        // Opened as the program opens a year file: with its write-ahead log,
        // the raw side's journal.
        layer.Close();
        if (!OpenDatabase(&layer, path)) {
            std::fprintf(stderr, "the year file could not be opened\n");
            std::abort();
        }
        const std::string rawPath = (dir.path() + QStringLiteral("/raw.db")).toStdString();
        raw = bench::OpenRawSqlite(QString::fromStdString(rawPath), kRawKey, bench::kRawLayerPragmas);
        // The very tables of the year file: declared types, text collation, indexes.
        bench::CreateLayerSchema(raw, bench::LayerSchema(&layer, {QStringLiteral("bbInfo3"), QStringLiteral("bbInfo4"),
                                                                  QStringLiteral("bbInfo5")}));
        sizes.name = "bbInfo3";
        sizes.remove = bench::PrepareRaw(raw, "DELETE FROM bbInfo3 WHERE nNo=?");
        sizes.insert = bench::PrepareRaw(raw, "INSERT INTO bbInfo3 VALUES(?,?,?,?)");
        sizes.select = bench::PrepareRaw(raw, "SELECT sFlg,nxy,nValue FROM bbInfo3 WHERE nNo=?");
        attributes.name = "bbInfo4";
        attributes.remove = bench::PrepareRaw(raw, "DELETE FROM bbInfo4 WHERE nNo=?");
        attributes.insert = bench::PrepareRaw(raw, "INSERT INTO bbInfo4 VALUES(?,?,?,?,?)");
        attributes.select = bench::PrepareRaw(raw, "SELECT sFlg,sValue,nx,ny FROM bbInfo4 WHERE nNo=? ORDER BY nx,ny");
        texts.name = "bbInfo5";
        texts.remove = bench::PrepareRaw(raw, "DELETE FROM bbInfo5 WHERE nNo=?");
        texts.insert = bench::PrepareRaw(raw, "INSERT INTO bbInfo5 VALUES(?,?,?,?,?)");
        texts.select = bench::PrepareRaw(raw, "SELECT sValue,nx,ny FROM bbInfo5 WHERE nNo=? AND sFlg=?");
        cell = bench::PrepareRaw(raw, "UPDATE bbInfo5 SET sValue=? WHERE nNo=? AND sFlg=? AND nx=? AND ny=?");
    }

    // The rows the layer stored for the report, for the raw side to write.
    void TakeStoredRows()
    {
        auto take = [&](RawTable& table, const QString& sql) {
            table.rows.clear();
            CDaoRowReader rows(&layer, sql, {kNo});
            while (rows.MoveNext()) {
                RawRow row;
                row.flag = rows.GetUtf8(0).toByteArray().toStdString();
                row.nx = int(rows.GetInt(1));
                row.ny = int(rows.GetInt(2));
                row.value = rows.GetUtf8(3).toByteArray().toStdString();
                table.rows.push_back(std::move(row));
            }
        };
        take(sizes, QStringLiteral("Select sFlg,nxy,0,CStr(nValue) From bbInfo3 Where nNo=?"));
        take(attributes, QStringLiteral("Select sFlg,nx,ny,sValue From bbInfo4 Where nNo=?"));
        take(texts, QStringLiteral("Select sFlg,nx,ny,sValue From bbInfo5 Where nNo=?"));
    }
};

// A save that has every row to write: the report's sizes, attributes and
// texts are not stored yet (a new report, or one changed throughout). A
// resave of the unchanged report writes nothing and is no save to compare.
void ClearStoredGroups(Files& f)
{
    for (const char* table : {"bbInfo3", "bbInfo4", "bbInfo5"}) {
        f.layer.Execute(QStringLiteral("Delete From %1 Where nNo=%2").arg(QLatin1String(table)).arg(kNo));
    }
}

void BM_SaveToYearFile(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        state.PauseTiming();
        ClearStoredGroups(f);
        state.ResumeTiming();
        Report().SaveAllToDatabase(kNo, QString(), false, &f.layer);
    }
}

void RemoveRaw(RawTable& table)
{
    sqlite3_bind_int(table.remove, 1, kNo);
    sqlite3_step(table.remove);
    sqlite3_reset(table.remove);
}

void WriteRaw(RawTable& table, bool sizes)
{
    for (const RawRow& row : table.rows) {
        int at = 0;
        sqlite3_bind_int(table.insert, ++at, kNo);
        sqlite3_bind_text(table.insert, ++at, row.flag.data(), int(row.flag.size()), SQLITE_STATIC);
        sqlite3_bind_int(table.insert, ++at, row.nx);
        if (sizes) {
            sqlite3_bind_int(table.insert, ++at, std::atoi(row.value.c_str()));
        } else {
            sqlite3_bind_int(table.insert, ++at, row.ny);
            sqlite3_bind_text(table.insert, ++at, row.value.data(), int(row.value.size()), SQLITE_STATIC);
        }
        sqlite3_step(table.insert);
        sqlite3_reset(table.insert);
    }
}

// The same rows of the three large groups into their empty places, in one
// transaction on kept statements.
void BM_SaveRawRows(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        state.PauseTiming();
        for (RawTable* table : {&f.sizes, &f.attributes, &f.texts}) {
            RemoveRaw(*table);
        }
        state.ResumeTiming();
        sqlite3_exec(f.raw, "BEGIN", nullptr, nullptr, nullptr);
        WriteRaw(f.sizes, true);
        WriteRaw(f.attributes, false);
        WriteRaw(f.texts, false);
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

QString RawText(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// The same rows read by the same statements, every text made a QString.
void BM_LoadRawRows(benchmark::State& state)
{
    Files& f = Files::Get();
    for (auto _ : state) {
        std::vector<int> heights(kRows + kCols);
        sqlite3_stmt* s = f.sizes.select;
        sqlite3_bind_int(s, 1, kNo);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int xy = sqlite3_column_int(s, 1);
            if (xy > 0 && xy <= kRows) {
                heights[size_t(xy - 1)] = sqlite3_column_int(s, 2);
            }
        }
        sqlite3_reset(s);
        std::vector<QString> attributes;
        s = f.attributes.select;
        sqlite3_bind_int(s, 1, kNo);
        while (sqlite3_step(s) == SQLITE_ROW) {
            attributes.push_back(RawText(s, 0) + RawText(s, 1));
        }
        sqlite3_reset(s);
        QStringList cells(kRows * kCols);
        s = f.texts.select;
        for (const char* part : {"0", "1", "2"}) {
            sqlite3_bind_int(s, 1, kNo);
            sqlite3_bind_text(s, 2, part, 1, SQLITE_STATIC);
            while (sqlite3_step(s) == SQLITE_ROW) {
                const int c = sqlite3_column_int(s, 1) - 1;
                const int r = sqlite3_column_int(s, 2) - 1;
                if (c >= 0 && c < kCols && r >= 0 && r < kRows) {
                    cells[r * kCols + c] += RawText(s, 0);
                }
            }
            sqlite3_reset(s);
        }
        benchmark::DoNotOptimize(cells.constData());
        benchmark::DoNotOptimize(attributes.data());
        benchmark::DoNotOptimize(heights.data());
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

// The best raw way to store one changed cell: its row rewritten in place, in
// a transaction of its own on a kept statement.
void BM_RawOneCell(benchmark::State& state)
{
    Files& f = Files::Get();
    int n = 0;
    bool written = true;
    for (auto _ : state) {
        const std::string text = QStringLiteral("改%1").arg(++n).toStdString();
        sqlite3_exec(f.raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_text(f.cell, 1, text.data(), int(text.size()), SQLITE_STATIC);
        sqlite3_bind_int(f.cell, 2, kNo);
        sqlite3_bind_text(f.cell, 3, "0", 1, SQLITE_STATIC);
        sqlite3_bind_int(f.cell, 4, 1);
        sqlite3_bind_int(f.cell, 5, 1);
        written = sqlite3_step(f.cell) == SQLITE_DONE && sqlite3_changes(f.raw) == 1 && written;
        sqlite3_reset(f.cell);
        written = sqlite3_exec(f.raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && written;
    }
    if (!written) {
        state.SkipWithError("the raw cell was not written");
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
BENCHMARK(BM_RawOneCell)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    ClearStoredGroups(f);
    int before = TotalChanges(&f.layer);
    Report().SaveAllToDatabase(kNo, QString(), false, &f.layer);
    const int fullRows = TotalChanges(&f.layer) - before;
    CLxbbData edited = Report();
    edited.arrCellText[1] = QStringLiteral("一格改了");
    before = TotalChanges(&f.layer);
    edited.SaveToDatabase(Report(), true, kNo, QString(), &f.layer);
    const int compareRows = TotalChanges(&f.layer) - before;
    f.TakeStoredRows();
    // The raw file holds the same rows before the first raw load.
    sqlite3_exec(f.raw, "BEGIN", nullptr, nullptr, nullptr);
    WriteRaw(f.sizes, true);
    WriteRaw(f.attributes, false);
    WriteRaw(f.texts, false);
    sqlite3_exec(f.raw, "COMMIT", nullptr, nullptr, nullptr);
    std::printf("first save %.1f ms, first load %.1f ms; rows written: full save %d, compare-save of one cell %d\n",
                firstSave, firstLoad, fullRows, compareRows);

    return bench::RunAndReport(argc, argv, [&] {
        bench::Compare("report save to the year file", "BM_SaveToYearFile", "raw SQLite, the same rows",
                       "BM_SaveRawRows");
        bench::Compare("report load from the year file", "BM_LoadFromYearFile", "raw SQLite, the same rows",
                       "BM_LoadRawRows");
        bench::Compare("compare-save after one cell changed", "BM_CompareSaveOneCell", "raw SQLite, the cell's row rewritten",
                       "BM_RawOneCell");
        bench::Row("  rows written by the compare-save", compareRows, "by a full save", fullRows, "rows");
        bench::Value("  process peak memory", double(PeakMemoryKiB()) / 1024.0, "MiB", "");
    });
}
