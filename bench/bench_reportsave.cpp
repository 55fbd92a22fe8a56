// Saving the editor's largest report after a row was inserted: a 900 x 60
// master whose 24 stored sub-tables must follow the new shape, all in one
// transaction of the year file. Against it, the same work by hand-written
// SQLite on kept prepared statements in one transaction: each sub-table's
// values read, then written back a row lower below the insertion, and the
// master's texts and sizes written; and the best raw way for this edit,
// which moves the stored rows where they lie. Each run of every side starts
// from a copy of the same stored report on a connection just opened, with
// the same tables (declared types, text collation, indexes), the same
// journal (write-ahead log, full syncs) and a page cache that holds the file.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/PeakMemory.h"

#include "core/DatabaseAccess.h"
#include "core/VarSet.h"
#include "platform/fw/ScriptedResponder.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CLxbbData.h"
#include "report/CLxbbDataDatabase.h"
#include "report/CLxbbDoc.h"
#include "tests/report/GridMaker.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 900;          // after the insertion
constexpr int kCols = 60;
constexpr int kInsertedRow = 10;
constexpr int kSubTables = 24;
constexpr int kValueCols = 10;      // the columns of each sub-table that hold values
constexpr int kNo = 1;
const char* const kRawKey = "x'6c782d62656e63682d7265706f72742d6b65792d303132333435363738396162'";

QString MasterText(int row, int col)
{
    if (col < kValueCols) {
        return QStringLiteral("\x01" "bb(%1,%2)\x01").arg(row).arg(col);   // takes sub-table values
    }
    return (row + col) % 2 ? QStringLiteral("项目%1").arg(row * kCols + col)
                           : QString::number((row + 1) * 1234.56 + col, 'f', 2);
}

QString SubValue(int sub, int row, int col)
{
    return QString::number(sub * 100000 + row * kCols + col + 0.25, 'f', 2);
}

// A grid whose attributes hold the year file's defaults, so that the texts,
// sizes and values are what is written.
CLxbbData Grid(int rows)
{
    CLxbbData g = reporttest::MakeGrid(kCols, rows);
    g.arrLineColor.fill(IntPair{0, 0});
    g.arrSpanStart.fill(IntPair{0, 0});
    g.arrSpanEnd.fill(IntPair{0, 0});
    g.sNa = QStringLiteral("大报表");
    return g;
}

// The master as stored (899 rows) and as edited (a row inserted).
CLxbbData Master(bool inserted)
{
    CLxbbData g = Grid(inserted ? kRows : kRows - 1);
    for (int r = 0; r < g.nRowNum; ++r) {
        const int stored = inserted && r > kInsertedRow ? r - 1 : r;
        for (int c = 0; c < kCols; ++c) {
            g.arrCellText[g.CellIndex(c, r)] = inserted && r == kInsertedRow ? QString() : MasterText(stored, c);
        }
    }
    return g;
}

void BindText(sqlite3_stmt* stmt, int index, const std::string& text)
{
    sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_STATIC);
}

struct RawRow {
    int nx;
    int ny;
    std::string value;
};

struct Files {
    QTemporaryDir dir;
    QString base;
    QString work;
    CLxbbData stored = Master(false);   // as the document holds the stored report since it opened it
    CLxbbData edited = Master(true);
    QString rawBase;
    QString rawWork;
    sqlite3* raw = nullptr;
    sqlite3_stmt* rawSelect = nullptr;
    sqlite3_stmt* rawDeleteSub = nullptr;
    sqlite3_stmt* rawInsertSub = nullptr;
    sqlite3_stmt* rawDeleteTexts = nullptr;
    sqlite3_stmt* rawInsertText = nullptr;
    sqlite3_stmt* rawDeleteSizes = nullptr;
    sqlite3_stmt* rawInsertSize = nullptr;
    sqlite3_stmt* rawMoveSubs = nullptr;    // every sub-table's values a row lower below the insertion
    sqlite3_stmt* rawMoveTexts = nullptr;   // the master's texts likewise
    std::vector<RawRow> texts;   // the edited master's parts as bbInfo5 rows (sFlg in nx's sign)

    static Files& Get()
    {
        static Files files;
        return files;
    }

    Files()
    {
        base = dir.path() + QStringLiteral("/base.qkd");
        work = dir.path() + QStringLiteral("/2026.qkd");
        CDaoDatabase db;
        if (!CreateDatabase(&db, base)) {
            std::fprintf(stderr, "the year file could not be made\n");
            std::abort();
        }
        VarSet::CreateTable(&db);
        CLxbbDataDatabase::CreateTables(&db);
        Master(false).SaveAllToDatabase(kNo, QString(), false, &db);

        rawBase = dir.path() + QStringLiteral("/rawbase.db");
        rawWork = dir.path() + QStringLiteral("/raw.db");
        raw = bench::OpenRawSqlite(rawBase, kRawKey, bench::kRawLayerPragmas);
        // The very tables of the year file: declared types, text collation, indexes.
        bench::CreateLayerSchema(raw, bench::LayerSchema(&db, {QStringLiteral("bbInfo3"), QStringLiteral("bbInfo5"),
                                                               QStringLiteral("bbInfo6")}));
        Prepare();

        // The same sub-table values on both sides, each side in one transaction.
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        db.BeginTrans();
        for (int s = 1; s <= kSubTables; ++s) {
            CLxbbData values = Grid(kRows - 1);
            const std::string sub = std::to_string(s);
            for (int r = 0; r < kRows - 1; ++r) {
                for (int c = 0; c < kValueCols; ++c) {
                    const QString v = SubValue(s, r, c);
                    values.arrCellText[values.CellIndex(c, r)] = v;
                    const std::string text = v.toStdString();
                    sqlite3_bind_int(rawInsertSub, 1, kNo);
                    sqlite3_bind_text(rawInsertSub, 2, sub.data(), int(sub.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_int(rawInsertSub, 3, c + 1);
                    sqlite3_bind_int(rawInsertSub, 4, r + 1);
                    sqlite3_bind_text(rawInsertSub, 5, text.data(), int(text.size()), SQLITE_TRANSIENT);
                    sqlite3_step(rawInsertSub);
                    sqlite3_reset(rawInsertSub);
                }
            }
            values.sTableNa = QStringLiteral("月");
            CLxbbDataDatabase::WriteSubTable(values, kNo, QString::fromStdString(sub), true, &db);
        }
        db.CommitTrans();
        // The stored master's texts and sizes, as the year file holds them.
        texts = TextRows(Master(false));
        InsertTexts(texts);
        InsertSizes(kRows - 1);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        db.Close();
        CloseRaw();
        texts = TextRows(edited);
    }

    // The master's parts as bbInfo5 rows (sFlg in nx's sign).
    static std::vector<RawRow> TextRows(const CLxbbData& master)
    {
        std::vector<RawRow> rows;
        for (int r = 0; r < master.nRowNum; ++r) {
            for (int c = 0; c < kCols; ++c) {
                const QStringList parts = master.arrCellText[master.CellIndex(c, r)].split(QChar(1));
                for (int p = 0; p < 3 && p < parts.size(); ++p) {
                    if (!parts[p].isEmpty()) {
                        rows.push_back(RawRow{(c + 1) * (p == 0 ? 1 : p == 1 ? -1 : -1000), r + 1, parts[p].toStdString()});
                    }
                }
            }
        }
        return rows;
    }

    void Prepare()
    {
        rawSelect = bench::PrepareRaw(raw, "SELECT nx,ny,sValue FROM bbInfo6 WHERE nNo=? AND sSubNo=?");
        rawDeleteSub = bench::PrepareRaw(raw, "DELETE FROM bbInfo6 WHERE nNo=? AND sSubNo=?");
        rawInsertSub = bench::PrepareRaw(raw, "INSERT INTO bbInfo6 VALUES(?,?,?,?,?)");
        rawDeleteTexts = bench::PrepareRaw(raw, "DELETE FROM bbInfo5 WHERE nNo=?");
        rawInsertText = bench::PrepareRaw(raw, "INSERT INTO bbInfo5 VALUES(?,?,?,?,?)");
        rawDeleteSizes = bench::PrepareRaw(raw, "DELETE FROM bbInfo3 WHERE nNo=?");
        rawInsertSize = bench::PrepareRaw(raw, "INSERT INTO bbInfo3 VALUES(?,?,?,?)");
        rawMoveSubs = bench::PrepareRaw(raw, "UPDATE bbInfo6 SET ny=ny+1 WHERE nNo=? AND ny>?");
        rawMoveTexts = bench::PrepareRaw(raw, "UPDATE bbInfo5 SET ny=ny+1 WHERE nNo=? AND ny>?");
    }

    void CloseRaw()
    {
        for (sqlite3_stmt* stmt : {rawSelect, rawDeleteSub, rawInsertSub, rawDeleteTexts, rawInsertText, rawDeleteSizes,
                                   rawInsertSize, rawMoveSubs, rawMoveTexts}) {
            sqlite3_finalize(stmt);
        }
        sqlite3_close(raw);
        raw = nullptr;
    }

    // The stored report's copy on a connection just opened, as the program's side has it.
    void OpenRawCopy()
    {
        if (raw) {
            CloseRaw();
        }
        QFile::remove(rawWork);
        QFile::remove(rawWork + QStringLiteral("-wal"));
        QFile::remove(rawWork + QStringLiteral("-shm"));
        QFile::copy(rawBase, rawWork);
        raw = bench::OpenRawSqlite(rawWork, kRawKey, bench::kRawLayerPragmas);
        bench::UseLayerCollation(raw);
        Prepare();
    }

    void InsertTexts(const std::vector<RawRow>& rows);
    void InsertSizes(int rows);
    // The stored sizes deleted and those of a grid of the given rows written.
    void ReplaceSizes(int rows)
    {
        sqlite3_bind_int(rawDeleteSizes, 1, kNo);
        sqlite3_step(rawDeleteSizes);
        sqlite3_reset(rawDeleteSizes);
        InsertSizes(rows);
    }
};

// One save: the stored file as it was before, a document with the row inserted.
bool SaveOnce(Files& f, benchmark::State* state)
{
    if (state) {
        state->PauseTiming();
    }
    QFile::remove(f.work);
    QFile::copy(f.base, f.work);
    auto db = std::make_unique<CDaoDatabase>();
    if (!OpenDatabase(db.get(), f.work)) {
        return false;
    }
    CLxbbDoc doc;
    doc.SetDatabase(db.get());
    doc.nNo = kNo;
    doc.bbData = f.edited;
    doc.bbStored = f.stored;
    doc.arrShapeChange = {ShapeChange{0, kInsertedRow, 0, 1}};
    if (state) {
        state->ResumeTiming();
    }
    const bool saved = doc.SaveWithDialog(QString(), kNo, 1);
    if (state) {
        state->PauseTiming();
    }
    const bool moved = saved
                       && SelectLong(db.get(), QStringLiteral("Select Count(*) From bbInfo6 Where nNo=%1 And ny=%2")
                                                   .arg(kNo)
                                                   .arg(kInsertedRow + 1))
                              == 0
                       && SelectLong(db.get(), QStringLiteral("Select Count(*) From bbInfo6 Where nNo=%1 And ny=%2")
                                                   .arg(kNo)
                                                   .arg(kRows))
                              == kSubTables * kValueCols;
    db.reset();
    if (state) {
        state->ResumeTiming();
    }
    return moved;
}

void BM_SaveWithShapeChanges(benchmark::State& state)
{
    Files& f = Files::Get();
    fw::ScriptedResponder quiet;   // a message box would be a failure, never a wait
    for (auto _ : state) {
        if (!SaveOnce(f, &state) || !quiet.Failures().isEmpty()) {
            state.SkipWithError("the save failed or asked something");
            break;
        }
    }
}


void Files::InsertTexts(const std::vector<RawRow>& rows)
{
    static const std::string flags[] = {"0", "1", "2"};
    for (const RawRow& t : rows) {
        const int part = t.nx > 0 ? 0 : t.nx > -1000 ? 1 : 2;
        const int nx = part == 0 ? t.nx : part == 1 ? -t.nx : -t.nx / 1000;
        sqlite3_bind_int(rawInsertText, 1, kNo);
        BindText(rawInsertText, 2, flags[part]);
        sqlite3_bind_int(rawInsertText, 3, nx);
        sqlite3_bind_int(rawInsertText, 4, t.ny);
        BindText(rawInsertText, 5, t.value);
        sqlite3_step(rawInsertText);
        sqlite3_reset(rawInsertText);
    }
}

void Files::InsertSizes(int rows)
{
    static const std::string flags[] = {"0", "1"};
    for (int i = 0; i < rows + kCols; ++i) {
        sqlite3_bind_int(rawInsertSize, 1, kNo);
        BindText(rawInsertSize, 2, flags[i < rows ? 1 : 0]);
        sqlite3_bind_int(rawInsertSize, 3, i < rows ? i + 1 : i - rows + 1);
        sqlite3_bind_int(rawInsertSize, 4, i < rows ? 70 : 300);
        sqlite3_step(rawInsertSize);
        sqlite3_reset(rawInsertSize);
    }
}

// The sub-tables read and written a row lower, the master's texts and sizes
// written, in one transaction on kept statements.
void BM_SaveRawRows(benchmark::State& state)
{
    Files& f = Files::Get();
    std::vector<RawRow> values;
    bool moved = true;
    for (auto _ : state) {
        state.PauseTiming();
        f.OpenRawCopy();
        state.ResumeTiming();
        sqlite3_exec(f.raw, "BEGIN", nullptr, nullptr, nullptr);
        for (int s = 1; s <= kSubTables; ++s) {
            const std::string sub = std::to_string(s);
            values.clear();
            sqlite3_bind_int(f.rawSelect, 1, kNo);
            BindText(f.rawSelect, 2, sub);
            while (sqlite3_step(f.rawSelect) == SQLITE_ROW) {
                const int ny = sqlite3_column_int(f.rawSelect, 1);
                values.push_back(RawRow{sqlite3_column_int(f.rawSelect, 0), ny,
                                        std::string(reinterpret_cast<const char*>(sqlite3_column_text(f.rawSelect, 2)),
                                                    size_t(sqlite3_column_bytes(f.rawSelect, 2)))});
            }
            sqlite3_reset(f.rawSelect);
            sqlite3_bind_int(f.rawDeleteSub, 1, kNo);
            BindText(f.rawDeleteSub, 2, sub);
            sqlite3_step(f.rawDeleteSub);
            sqlite3_reset(f.rawDeleteSub);
            for (const RawRow& v : values) {
                sqlite3_bind_int(f.rawInsertSub, 1, kNo);
                BindText(f.rawInsertSub, 2, sub);
                sqlite3_bind_int(f.rawInsertSub, 3, v.nx);
                sqlite3_bind_int(f.rawInsertSub, 4, v.ny > kInsertedRow ? v.ny + 1 : v.ny);
                BindText(f.rawInsertSub, 5, v.value);
                sqlite3_step(f.rawInsertSub);
                sqlite3_reset(f.rawInsertSub);
            }
        }
        sqlite3_bind_int(f.rawDeleteTexts, 1, kNo);
        sqlite3_step(f.rawDeleteTexts);
        sqlite3_reset(f.rawDeleteTexts);
        f.InsertTexts(f.texts);
        f.ReplaceSizes(kRows);
        moved = sqlite3_exec(f.raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && moved;
    }
    if (!moved) {
        state.SkipWithError("the raw save failed");
    }
}

// The best raw way for this edit, which knows what changed: the stored
// values and texts below the insertion moved a row lower where they lie (the
// inserted row is empty), the sizes written, in one transaction on kept
// statements.
void BM_SaveRawMove(benchmark::State& state)
{
    Files& f = Files::Get();
    bool moved = true;
    for (auto _ : state) {
        state.PauseTiming();
        f.OpenRawCopy();
        state.ResumeTiming();
        sqlite3_exec(f.raw, "BEGIN", nullptr, nullptr, nullptr);
        for (sqlite3_stmt* move : {f.rawMoveSubs, f.rawMoveTexts}) {
            sqlite3_bind_int(move, 1, kNo);
            sqlite3_bind_int(move, 2, kInsertedRow);
            moved = sqlite3_step(move) == SQLITE_DONE && moved;
            sqlite3_reset(move);
        }
        f.ReplaceSizes(kRows);
        moved = sqlite3_exec(f.raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && moved;
    }
    if (!moved) {
        state.SkipWithError("the raw save failed");
    }
}

} // namespace

BENCHMARK(BM_SaveWithShapeChanges)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SaveRawRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_SaveRawMove)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // the wait popup needs a (screenless) GUI
    QApplication qapp(argc, argv);
    Files& f = Files::Get();
    // The first save of a session, on its own.
    QElapsedTimer timer;
    fw::ScriptedResponder quiet;
    timer.start();
    const bool first = SaveOnce(f, nullptr);
    const double firstSave = double(timer.nsecsElapsed()) / 1e6;
    if (!first || !quiet.Failures().isEmpty()) {
        std::fprintf(stderr, "the save with the sub-tables reshaped failed\n");
        return 1;
    }
    std::printf("first save with %d sub-tables reshaped (the file copy included): %.1f ms\n", kSubTables, firstSave);

    return bench::RunAndReport(argc, argv, [&] {
        bench::Compare("save of a 900 x 60 master with a row inserted and 24 sub-tables reshaped",
                       "BM_SaveWithShapeChanges", "raw SQLite, the same rows read and written", "BM_SaveRawRows");
        bench::Compare("  the same save", "BM_SaveWithShapeChanges", "raw SQLite, the stored rows moved in place",
                       "BM_SaveRawMove");
        bench::Value("  process peak memory", double(PeakMemoryKiB()) / 1024.0, "MiB", "");
    });
}
