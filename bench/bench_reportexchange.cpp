// Reports between units: exporting 50 reports of 900 x 60 cells with 12
// sub-tables each into a report data file, and opening and loading that
// file into a year file that has the reports, each against the backup and
// the restore of a database holding the same rows, in the same run. The
// load is also set beside the best hand-written way: plain SQLite with the
// year file's report tables as the file declares them (types, text
// collation, every index the product keeps), holding the same reports, whose
// rows are replaced by the file's (a plain copy of its tables, attached),
// writing only the rows that differ as the program does: per table one
// DELETE of the stored rows the file lacks and one INSERT ... SELECT ...
// EXCEPT, all in one transaction (beside it, every row replaced, set-based
// with the indexes kept, set-based with the indexes built again afterwards,
// and row by row). Those raw sides start from the file's rows already in a
// database. The fair reference is the best raw load from the file itself:
// the file read once, its digest checked before the commit, its texts
// decoded, its values checked as the program checks them (names, text
// widths, cells against their report's grid), the report tables of a plain
// year file refilled by prepared inserts with their indexes built again
// afterwards, in one transaction (see BM_RawLoadFromFile).
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"

#include "app/CLxqkApp.h"
#include "core/DatabaseAccess.h"
#include "platform/Archive.h"
#include "platform/GbkText.h"
#include "platform/fw/ScriptedResponder.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/DaoTypes.h"
#include "report/CLxbbData.h"
#include "report/CLxbbDataDatabase.h"
#include "report/ReportExchange.h"
#include "shell/CLxMDBBak.h"
#include "shell/COperEnv.h"
#include "ui/UserMessageBox.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// LX_BENCH_EXCHANGE_REPORTS sets fewer (or more) reports for a quick profile.
int kReports = 50;
constexpr int kSubTables = 12;
constexpr int kRows = 900;
constexpr int kCols = 60;
// Filled cells: the first two columns of every report hold labels, the
// third a fetch formula; a sub-table holds a value in every 50th cell.
constexpr int kTextColumns = 3;
constexpr int kValueStep = 50;
constexpr int kYear = 2026;

QString g_folder;
QString g_yearPath;
QString g_exchangePath;
QString g_referencePath;
QString g_referenceBak;
QString g_rawPath;
QString g_rawSourcePath;
QString g_rawTunedPath;
CLxqkApp* g_app = nullptr;
CDaoDatabase* g_db = nullptr;
fw::ScriptedResponder* g_ui = nullptr;
long g_tableRows = 0;

BackupIdentity Identity()
{
    BackupIdentity id;
    id.productId = g_app->GetProductId();
    id.year = kYear;
    id.unitName = QStringLiteral("下级单位");
    id.operatorName = QStringLiteral("张三");
    id.operatorNo = QStringLiteral("102");
    return id;
}

void StartSession(CLxqkApp& app)
{
    app.SetIdentity();
    app.CreateDataTypes();
    app.GetOperEnv().SetYear(kYear);
}

CLxbbData ReportGrid(int n)
{
    CLxbbData g;
    g.nColNum = kCols;
    g.nRowNum = kRows;
    g.sNa = QStringLiteral("报表%1").arg(n);
    g.srptNo = QString::number(n);
    const int cells = kRows * kCols;
    const int points = (kRows + 1) * (kCols + 1);
    g.arrRowHeight = QList<qint32>(kRows, 70);
    g.arrColWidth = QList<qint32>(kCols, 300);
    g.arrLineStyle = QList<IntPair>(points, IntPair{1, 1});
    g.arrLineColor = QList<IntPair>(points, IntPair{0, 0});
    g.arrCellColor = QList<qint32>(cells, 0xFFFFFF);
    g.arrAlign = QList<IntPair>(cells, IntPair{0, 0});
    g.arrNumFormat = QList<IntPair>(cells, IntPair{2, 2});
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            g.arrSpanStart.append(IntPair{c, r});
            g.arrSpanEnd.append(IntPair{c, r});
            QString text;
            if (c < kTextColumns - 1) {
                text = QStringLiteral("项目%1-%2").arg(r).arg(c);
            } else if (c == kTextColumns - 1) {
                text = QStringLiteral("%1\x01zw(\"101\",%2)").arg(r * 10).arg(r % 12 + 1);
            }
            g.arrCellText.append(text);
        }
    }
    return g;
}

QList<ExchangeRow> AllRows()
{
    QList<ExchangeRow> rows;
    for (int n = 1; n <= kReports; ++n) {
        rows.append(ExchangeRow{QString::number(n), QString::number(n), QStringLiteral("报表%1").arg(n)});
        for (int s = 1; s <= kSubTables; ++s) {
            const QString key = QStringLiteral("%1\\%2").arg(n).arg(s);
            rows.append(ExchangeRow{key, key, QStringLiteral("报表%1").arg(n)});
        }
    }
    return rows;
}

int BuildYearFile()
{
    CLxqkApp app;
    StartSession(app);
    CDaoDatabase db;
    if (!CreateDatabase(&db, g_yearPath)) {
        return 1;
    }
    app.CreateSystemTables(&db);
    db.BeginTrans();
    for (int n = 1; n <= kReports; ++n) {
        CLxbbData g = ReportGrid(n);
        g.SaveAllToDatabase(n, QString(), false, &db);
        CLxbbData values = g;
        for (int s = 1; s <= kSubTables; ++s) {
            for (int i = 0; i < kRows * kCols; ++i) {
                values.arrCellText[i] = (i + s) % kValueStep == 0 ? QString::number(i * 0.25 + s) : QString();
            }
            values.sTableNa = QStringLiteral("子表%1").arg(s);
            values.srptNo = QStringLiteral("%1\\%2").arg(n).arg(s);
            CLxbbDataDatabase::WriteSubTable(values, n, QString::number(s), true, &db);
        }
    }
    db.CommitTrans();
    db.Close();
    return 0;
}

void BM_ReportExport(benchmark::State& state)
{
    const QList<ExchangeRow> rows = AllRows();
    for (auto _ : state) {
        ReportExchange exchange(g_db, AppBackupSession(*g_app));
        if (!exchange.Export(rows, QStringLiteral("下级单位"), g_exchangePath)) {
            state.SkipWithError("export failed");
            return;
        }
    }
    state.counters["MB"] = double(QFileInfo(g_exchangePath).size()) / 1e6;
}

void BM_ReportLoad(benchmark::State& state)
{
    fw::ScriptedResponder* ui = g_ui;
    for (auto _ : state) {
        // Every report exists in the year file: each replacement is answered Yes.
        for (int n = 0; n < kReports; ++n) {
            ui->ExpectMessage(fw::IDYES);
        }
        ReportExchange exchange(g_db, AppBackupSession(*g_app));
        // The questions go to the operator, as the exchange dialog puts them.
        exchange.m_ask = AskUser;
        QString unit;
        if (!exchange.OpenFile(g_exchangePath, unit) || !exchange.Load(exchange.RowsFromFile(), unit)) {
            state.SkipWithError("load failed");
            return;
        }
        if (ui->PendingExpectations() != 0) {
            state.SkipWithError("the reports were not replaced");
            return;
        }
    }
}

void BM_ReferenceBackup(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, g_referencePath);
    for (auto _ : state) {
        CLxMDBBak backup(&db, Identity());
        if (!backup.SaveToFile(g_referenceBak)) {
            state.SkipWithError("backup failed");
            return;
        }
    }
}

void BM_ReferenceRestore(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, g_referencePath);
    for (auto _ : state) {
        CLxMDBBak backup(&db, Identity());
        backup.m_createTables = [](CDaoDatabase* d) { g_app->CreateSystemTables(d); };
        if (!backup.LoadFromFile(g_referenceBak, CLxMDBBak::Restore)) {
            state.SkipWithError("restore failed");
            return;
        }
    }
}

// ---- the raw side of the load -----------------------------------------------------------

// The report tables of the year file.
const char* const kRawReportTables[] = {"bbInfo",  "bbInfo1", "bbInfo2", "bbInfo3",
                                        "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"};

// One table's kept statements: the old rows of a report deleted, the
// file's rows copied from the plain copy of the report data file.
struct RawRows {
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* copy = nullptr;
    // The same copy row by row: each row read, bound and inserted.
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* insert = nullptr;
    // Only what differs: the stored rows of the file's reports that the file
    // lacks deleted, the file's rows not stored yet inserted.
    sqlite3_stmt* removeOld = nullptr;
    sqlite3_stmt* addNew = nullptr;
};

struct RawLoad {
    sqlite3* db = nullptr;
    std::vector<RawRows> tables;
    std::vector<int> reports;
    // Per table: its name and its indexes' definitions, as the file keeps them.
    std::vector<std::pair<std::string, std::vector<std::string>>> indexes;
};
RawLoad g_raw;

void RawStep(sqlite3* db, sqlite3_stmt* stmt)
{
    bench::CheckSqlite(db, sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR);
    sqlite3_reset(stmt);
}

void RawStep(sqlite3_stmt* stmt)
{
    RawStep(g_raw.db, stmt);
}

// The definitions of a table's indexes in the main file of a raw connection.
std::vector<std::string> IndexDefinitions(sqlite3* db, const char* table)
{
    std::vector<std::string> definitions;
    sqlite3_stmt* index = bench::PrepareRaw(
        db, "SELECT sql FROM main.sqlite_master WHERE type='index' AND sql IS NOT NULL AND tbl_name=?");
    sqlite3_bind_text(index, 1, table, -1, SQLITE_STATIC);
    while (sqlite3_step(index) == SQLITE_ROW) {
        definitions.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(index, 0)));
    }
    sqlite3_finalize(index);
    return definitions;
}

// The plain year file made with the report tables holding the reference's
// rows (exactly the rows of the report data file), beside it a plain copy
// of the report data file's tables (attached as src), and the statements kept.
void BuildRawLoad(CDaoDatabase* reference)
{
    g_raw.db = bench::OpenRawSqlite(g_rawPath, bench::kRawPageKey, bench::kRawLayerPragmas);
    // The copy of the file is plain, as the program's own copy of a file that arrived in the clear.
    const std::string attach = "ATTACH DATABASE '" + QFile::encodeName(g_rawSourcePath).toStdString() + "' AS src KEY ''";
    bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, attach.c_str(), nullptr, nullptr, nullptr));
    for (int n = 1; n <= kReports; ++n) {
        g_raw.reports.push_back(n);
    }
    QStringList tables;
    for (const char* table : kRawReportTables) {
        tables << QLatin1String(table);
    }
    bench::CreateLayerSchema(g_raw.db, bench::LayerSchema(reference, tables));
    bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, "BEGIN", nullptr, nullptr, nullptr));
    for (const char* table : kRawReportTables) {
        RawRows t;
        CDaoRowReader rows(reference, QStringLiteral("Select * From %1").arg(QLatin1String(table)));
        QStringList names;
        for (int c = 0; c < rows.GetColumnCount(); ++c) {
            names.append(rows.GetColumnName(c));
        }
        const std::string name = table;
        const std::string columns = names.join(QLatin1Char(',')).toStdString();
        std::string marks;
        for (int c = 0; c < names.size(); ++c) {
            marks += c ? ",?" : "?";
        }
        bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, ("CREATE TABLE src." + name + "(" + columns + ")").c_str(),
                                                  nullptr, nullptr, nullptr));
        sqlite3_stmt* source =
            bench::PrepareRaw(g_raw.db, ("INSERT INTO src." + name + "(" + columns + ") VALUES(" + marks + ")").c_str());
        while (rows.MoveNext()) {
            for (int c = 0; c < rows.GetColumnCount(); ++c) {
                switch (rows.GetKind(c)) {
                case CDaoRowReader::Integer:
                    sqlite3_bind_int64(source, c + 1, rows.GetInt(c));
                    break;
                case CDaoRowReader::Real:
                    sqlite3_bind_double(source, c + 1, rows.GetReal(c));
                    break;
                case CDaoRowReader::Null:
                    sqlite3_bind_null(source, c + 1);
                    break;
                case CDaoRowReader::Blob: {
                    const QByteArrayView blob = rows.GetBlob(c);
                    sqlite3_bind_blob(source, c + 1, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    const QByteArrayView text = rows.GetUtf8(c);
                    sqlite3_bind_text(source, c + 1, text.data(), int(text.size()), SQLITE_TRANSIENT);
                    break;
                }
                }
            }
            RawStep(source);
        }
        sqlite3_finalize(source);
        t.remove = bench::PrepareRaw(g_raw.db, ("DELETE FROM main." + name + " WHERE nNo=?").c_str());
        t.copy = bench::PrepareRaw(
            g_raw.db, ("INSERT INTO main." + name + "(" + columns + ") SELECT " + columns + " FROM src." + name).c_str());
        RawStep(t.copy);
        t.removeOld = bench::PrepareRaw(g_raw.db, ("DELETE FROM main." + name + " WHERE nNo IN (SELECT nNo FROM src." +
                                                   name + ") AND (" + columns + ") NOT IN (SELECT " + columns +
                                                   " FROM src." + name + ")")
                                                      .c_str());
        t.addNew = bench::PrepareRaw(g_raw.db, ("INSERT INTO main." + name + "(" + columns + ") SELECT " + columns +
                                                " FROM src." + name + " EXCEPT SELECT " + columns + " FROM main." + name)
                                                   .c_str());
        t.read = bench::PrepareRaw(g_raw.db, ("SELECT " + columns + " FROM src." + name).c_str());
        t.insert =
            bench::PrepareRaw(g_raw.db, ("INSERT INTO main." + name + "(" + columns + ") VALUES(" + marks + ")").c_str());
        g_raw.tables.push_back(t);
        g_raw.indexes.emplace_back(name, IndexDefinitions(g_raw.db, table));
    }
    bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, "COMMIT", nullptr, nullptr, nullptr));
}

// The index names of a definition "CREATE [UNIQUE] INDEX name ON ...".
std::string IndexName(const std::string& definition)
{
    const size_t at = definition.find(" INDEX ") + 7;
    return definition.substr(at, definition.find(" ON ") - at);
}

// The reports the file carries replaced in the plain year file: each
// report's old rows deleted through the index, the file's rows copied from
// its plain copy by one INSERT ... SELECT per table, all in one transaction
// on kept statements.
void BM_RawLoad(benchmark::State& state)
{
    for (auto _ : state) {
        bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, "BEGIN", nullptr, nullptr, nullptr));
        for (RawRows& t : g_raw.tables) {
            for (int n : g_raw.reports) {
                sqlite3_bind_int(t.remove, 1, n);
                RawStep(t.remove);
            }
            RawStep(t.copy);
        }
        bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, "COMMIT", nullptr, nullptr, nullptr));
    }
}

// The best hand-written way to replace most of a table: every table holds
// only the file's reports, so its indexes are dropped, its rows deleted
// whole (their pages freed without being overwritten), the file's rows copied by one INSERT ... SELECT and the indexes
// built again from their definitions, all in one transaction, as the
// program's load does.
void BM_RawLoadRebuild(benchmark::State& state)
{
    // The replaced rows' pages are freed without being overwritten, as the program frees them.
    sqlite3_stmt* mode = bench::PrepareRaw(g_raw.db, "PRAGMA main.secure_delete");
    const int previous = sqlite3_step(mode) == SQLITE_ROW ? sqlite3_column_int(mode, 0) : 0;
    sqlite3_finalize(mode);
    bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, "PRAGMA main.secure_delete=0", nullptr, nullptr, nullptr));
    for (auto _ : state) {
        bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, "BEGIN", nullptr, nullptr, nullptr));
        for (size_t i = 0; i < g_raw.tables.size(); ++i) {
            const auto& [name, definitions] = g_raw.indexes[i];
            for (const std::string& d : definitions) {
                bench::CheckSqlite(g_raw.db,
                                   sqlite3_exec(g_raw.db, ("DROP INDEX main." + IndexName(d)).c_str(), nullptr, nullptr, nullptr));
            }
            bench::CheckSqlite(g_raw.db,
                               sqlite3_exec(g_raw.db, ("DELETE FROM main." + name).c_str(), nullptr, nullptr, nullptr));
            sqlite3_stmt* copy = nullptr;
            {
                // The kept copy statement was planned with the indexes: planned again here.
                const char* kept = sqlite3_sql(g_raw.tables[i].copy);
                bench::CheckSqlite(g_raw.db, sqlite3_prepare_v2(g_raw.db, kept, -1, &copy, nullptr));
            }
            bench::CheckSqlite(g_raw.db, sqlite3_step(copy) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR);
            sqlite3_finalize(copy);
            for (const std::string& d : definitions) {
                bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, d.c_str(), nullptr, nullptr, nullptr));
            }
        }
        bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, "COMMIT", nullptr, nullptr, nullptr));
    }
    const std::string restore = "PRAGMA main.secure_delete=" + std::to_string(previous);
    bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, restore.c_str(), nullptr, nullptr, nullptr));
}

// The reports replaced writing only what differs, as the program's load
// does: per table one DELETE of the stored rows the file lacks and one
// INSERT ... SELECT ... EXCEPT of the file's rows not stored, kept
// statements, one transaction.
void BM_RawLoadChanges(benchmark::State& state)
{
    for (auto _ : state) {
        bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, "BEGIN", nullptr, nullptr, nullptr));
        for (RawRows& t : g_raw.tables) {
            RawStep(t.removeOld);
            RawStep(t.addNew);
        }
        bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, "COMMIT", nullptr, nullptr, nullptr));
    }
}

// The same, the rows copied one by one through bound values: the earlier
// form of the reference, shown beside it.
void BM_RawLoadRowByRow(benchmark::State& state)
{
    for (auto _ : state) {
        bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, "BEGIN", nullptr, nullptr, nullptr));
        for (RawRows& t : g_raw.tables) {
            for (int n : g_raw.reports) {
                sqlite3_bind_int(t.remove, 1, n);
                RawStep(t.remove);
            }
            const int columns = sqlite3_column_count(t.read);
            while (sqlite3_step(t.read) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c) {
                    sqlite3_bind_value(t.insert, c + 1, sqlite3_column_value(t.read, c));
                }
                RawStep(t.insert);
            }
            sqlite3_reset(t.read);
        }
        bench::CheckSqlite(g_raw.db, sqlite3_exec(g_raw.db, "COMMIT", nullptr, nullptr, nullptr));
    }
}

// ---- the best raw load, from the file itself ------------------------------------------

// A plain year file with the report tables as the program declares them
// (types, columns, indexes) but compared bytewise: the texts their indexes
// hold are digit flags and sub-table numbers, which the engine's own order
// sorts as the program's case-folding one does. Same page key, same
// rollback journal with full syncs as the program's year file.
struct RawTable {
    std::string name;
    std::vector<std::string> indexes; // their definitions
    // The columns as declared, each with its width in GBK bytes (0: not a text).
    std::vector<std::pair<QString, int>> columns;
};
struct RawFromFile {
    sqlite3* db = nullptr;
    std::vector<RawTable> tables; // the report tables
};
RawFromFile g_fromFile;

const RawTable* FindRawTable(const std::string& table)
{
    for (const RawTable& t : g_fromFile.tables) {
        if (QString::fromStdString(t.name).compare(QString::fromStdString(table), Qt::CaseInsensitive) == 0) {
            return &t;
        }
    }
    return nullptr;
}

// The declared columns of a table of a raw connection, each with the width
// its declared type "JET_TEXT(n)" gives, 0 for any other type.
std::vector<std::pair<QString, int>> DeclaredColumns(sqlite3* db, const char* table)
{
    std::vector<std::pair<QString, int>> columns;
    sqlite3_stmt* info = bench::PrepareRaw(db, (std::string("PRAGMA table_info(") + table + ")").c_str());
    const QRegularExpression text(QStringLiteral("^JET_TEXT\\((\\d+)\\)$"), QRegularExpression::CaseInsensitiveOption);
    while (sqlite3_step(info) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
        const QRegularExpressionMatch m = text.match(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 2))));
        columns.emplace_back(name, m.hasMatch() ? m.captured(1).toInt() : 0);
    }
    sqlite3_finalize(info);
    // Every report table has fixed-width texts: a width not found would check nothing.
    if (std::none_of(columns.begin(), columns.end(), [](const auto& c) { return c.second > 0; })) {
        std::fprintf(stderr, "no text width found in %s\n", table);
        std::abort();
    }
    return columns;
}

constexpr int kRawRowsPerInsert = 64;

// A value read from the file, held until its row's statement runs.
struct RawValue {
    enum Kind { Null, Int, Real, Text } kind = Null;
    qint64 i = 0;
    double d = 0;
    QByteArray text;
};

void BindRaw(sqlite3_stmt* stmt, int column, const RawValue& v)
{
    switch (v.kind) {
    case RawValue::Null:
        sqlite3_bind_null(stmt, column);
        break;
    case RawValue::Int:
        sqlite3_bind_int64(stmt, column, v.i);
        break;
    case RawValue::Real:
        sqlite3_bind_double(stmt, column, v.d);
        break;
    case RawValue::Text:
        sqlite3_bind_text(stmt, column, v.text.constData(), int(v.text.size()), SQLITE_STATIC);
        break;
    }
}

// A file the raw load refuses: a value its column cannot hold, a column
// its table lacks, a cell outside its report's grid.
struct RawRefused {};

// What the raw load checks of a report table's rows beyond the widths: the
// grid a report's head gives, each cell row's place in it.
struct RawGridCheck {
    enum Kind { None, Head, Sizes, Lines, Cells, Values } kind = None;
    // Where the row holds the report's number, the kind flag, the one or
    // two positions, the grid's size, a sub-table's value.
    int no = -1, flag = -1, x = -1, y = -1, rows = -1, cols = -1, value = -1;
};

// Each report's columns and rows, as its head row gives them.
using RawGrids = std::unordered_map<qint64, std::pair<qint64, qint64>>;

// Whether a cell row lies in its report's grid as its kind places it, as
// the program checks it: sizes at 1 to the count, lines at the grid's
// points, attributes and texts at its cells, long-text chunks at column 0.
bool RawLiesInGrid(const RawGridCheck& c, const RawValue* row, std::pair<qint64, qint64> grid)
{
    const QByteArrayView flag = row[c.flag].kind == RawValue::Text ? QByteArrayView(row[c.flag].text) : QByteArrayView();
    if (flag.size() != 1 || row[c.x].kind != RawValue::Int || (c.y >= 0 && row[c.y].kind != RawValue::Int)) {
        return false;
    }
    const char k = flag.at(0);
    const qint64 x = row[c.x].i;
    const qint64 y = c.y >= 0 ? row[c.y].i : 0;
    const auto [cols, lines] = grid;
    auto within = [](qint64 v, qint64 most) { return v >= 1 && v <= most; };
    switch (c.kind) {
    case RawGridCheck::Sizes:
        return (k == '1' && within(x, lines)) || (k == '0' && within(x, cols));
    case RawGridCheck::Lines:
        if (k == '0' || k == '1') {
            return within(x, cols + 1) && within(y, lines + 1);
        }
        if (k >= '2' && k <= '6') {
            return within(x, cols) && within(y, lines);
        }
        return k == '7' && x == 0 && y >= 0;
    default:
        return k >= '0' && k <= '2' && within(x, cols) && within(y, lines);
    }
}

// Whether the row is one to store: a head's grid is noted; a cell row
// outside its report's grid refuses the file; a sub-table value outside
// its grid, or empty, and a row of a report without a head are passed over,
// as the program passes them over.
bool RawRowKept(const RawGridCheck& c, const RawValue* row, RawGrids& grids)
{
    if (c.kind == RawGridCheck::None) {
        return true;
    }
    if (row[c.no].kind != RawValue::Int) {
        return false;
    }
    const qint64 no = row[c.no].i;
    if (c.kind == RawGridCheck::Head) {
        grids[no] = {std::abs(row[c.cols].i), std::abs(row[c.rows].i)};
        return true;
    }
    const auto grid = grids.find(no);
    if (grid == grids.end()) {
        return false;
    }
    if (c.kind == RawGridCheck::Values) {
        const qint64 x = row[c.x].kind == RawValue::Int ? row[c.x].i : 0;
        const qint64 y = row[c.y].kind == RawValue::Int ? row[c.y].i : 0;
        return row[c.value].kind == RawValue::Text && !row[c.value].text.isEmpty() && x >= 1 && y >= 1 &&
               x <= grid->second.first && y <= grid->second.second;
    }
    if (!RawLiesInGrid(c, row, grid->second)) {
        throw RawRefused{};
    }
    return true;
}

// The file read once from its first byte: every table's rows decoded as they
// come and checked as the program checks them before it writes (each
// column named one its table has, each text's width in GBK bytes against
// its column, each cell's place against its report's grid: the heads come
// before the cells), the report tables' rows inserted by prepared
// statements of kRawRowsPerInsert rows into the table emptied whole with
// its indexes dropped, the indexes built again after its rows, the digest
// after the last table compared with the bytes read before the commit; one
// transaction, rolled back when anything fails. It writes what the
// program's load writes (the same rows, pages and journal, 1 KiB pages
// under the same key and per-page MAC).
bool RawLoadFromFile()
{
    sqlite3* db = g_fromFile.db;
    QFile file(g_exchangePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    Archive ar(&file, Archive::Load, 1 << 20);
    ar.StartDigest();
    GbkConverter gbk;
    ArchiveString stored;
    std::vector<RawValue> values;
    std::vector<int> widths;
    RawGrids grids;
    bench::CheckSqlite(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
    try {
        for (int i = 0; i < 2; ++i) {
            ar.ReadString(stored); // signature, source path
        }
        ar.ReadInt32();
        ar.ReadInt32();
        for (int i = 0; i < 3; ++i) {
            ar.ReadString(stored); // unit, operator, time
        }
        const qint32 tables = ar.ReadInt32();
        for (qint32 t = 0; t < tables; ++t) {
            const QString header = ar.ReadString();
            ar.ReadInt32();
            const qint32 nInt = ar.ReadInt32();
            const qint32 nReal = ar.ReadInt32();
            const qint32 nText = ar.ReadInt32();
            const qint32 nRows = ar.ReadInt32();
            const qsizetype open = header.indexOf(QLatin1Char('('));
            const std::string name = header.left(open).toStdString();
            const QStringList names = header.mid(open + 1, header.size() - open - 2).split(QLatin1Char(','));
            const RawTable* table = FindRawTable(name);
            const int width = nInt + nReal + nText;
            sqlite3_stmt* many = nullptr;
            sqlite3_stmt* one = nullptr;
            RawGridCheck check;
            if (table) {
                // Only the table's own columns reach the statement; each text's width is its column's.
                if (names.size() != width) {
                    throw RawRefused{};
                }
                std::string columns;
                widths.assign(size_t(width), 0);
                for (int c = 0; c < width; ++c) {
                    const auto column = std::find_if(table->columns.begin(), table->columns.end(), [&](const auto& d) {
                        return d.first.compare(names[c], Qt::CaseInsensitive) == 0;
                    });
                    if (column == table->columns.end()) {
                        throw RawRefused{};
                    }
                    widths[size_t(c)] = column->second;
                    columns += (c ? "," : "") + column->first.toStdString();
                }
                auto at = [&](const char* column) {
                    for (int c = 0; c < width; ++c) {
                        if (names[c].compare(QLatin1String(column), Qt::CaseInsensitive) == 0) {
                            return c;
                        }
                    }
                    return -1;
                };
                const QString lower = QString::fromStdString(name).toLower();
                using G = RawGridCheck;
                std::vector<int> needed; // the columns the check reads
                if (lower == QLatin1String("bbinfo")) {
                    check = {.kind = G::Head, .no = at("nNo"), .rows = at("nRowNum"), .cols = at("nColNum")};
                    needed = {check.no, check.rows, check.cols};
                } else if (lower == QLatin1String("bbinfo3")) {
                    check = {.kind = G::Sizes, .no = at("nNo"), .flag = at("sFlg"), .x = at("nxy")};
                    needed = {check.no, check.flag, check.x};
                } else if (lower == QLatin1String("bbinfo4") || lower == QLatin1String("bbinfo5")) {
                    check = {.kind = lower == QLatin1String("bbinfo4") ? G::Lines : G::Cells, .no = at("nNo"),
                             .flag = at("sFlg"), .x = at("nx"), .y = at("ny")};
                    needed = {check.no, check.flag, check.x, check.y};
                } else if (lower == QLatin1String("bbinfo6")) {
                    check = {.kind = G::Values, .no = at("nNo"), .x = at("nx"), .y = at("ny"), .value = at("sValue")};
                    needed = {check.no, check.x, check.y, check.value};
                }
                if (std::any_of(needed.begin(), needed.end(), [](int c) { return c < 0; })) {
                    throw RawRefused{};
                }
                for (const std::string& d : table->indexes) {
                    bench::CheckSqlite(db, sqlite3_exec(db, ("DROP INDEX " + IndexName(d)).c_str(), nullptr, nullptr, nullptr));
                }
                bench::CheckSqlite(db, sqlite3_exec(db, ("DELETE FROM " + table->name).c_str(), nullptr, nullptr, nullptr));
                std::string marks = "(";
                for (int c = 0; c < width; ++c) {
                    marks += c ? ",?" : "?";
                }
                marks += ")";
                std::string rows = marks;
                for (int r = 1; r < kRawRowsPerInsert; ++r) {
                    rows += "," + marks;
                }
                const std::string head = "INSERT INTO " + table->name + "(" + columns + ") VALUES";
                many = bench::PrepareRaw(db, (head + rows).c_str());
                one = bench::PrepareRaw(db, (head + marks).c_str());
                values.resize(size_t(width) * kRawRowsPerInsert);
            }
            int held = 0;
            for (qint32 r = 0; r < nRows; ++r) {
                RawValue* row = many ? values.data() + size_t(held) * size_t(width) : nullptr;
                for (qint32 i = 0; i < nInt; ++i) {
                    const qint32 v = ar.ReadInt32();
                    if (row) {
                        row[i].kind = v == AFX_RFX_LONG_PSEUDO_NULL ? RawValue::Null : RawValue::Int;
                        row[i].i = v;
                    }
                }
                for (qint32 i = 0; i < nReal; ++i) {
                    const double v = ar.ReadDouble();
                    if (row) {
                        row[nInt + i].kind = v == AFX_RFX_DOUBLE_PSEUDO_NULL || std::isnan(v) ? RawValue::Null : RawValue::Real;
                        row[nInt + i].d = v;
                    }
                }
                for (qint32 i = 0; i < nText; ++i) {
                    ar.ReadString(stored);
                    if (!row) {
                        continue;
                    }
                    const int column = nInt + nReal + i;
                    RawValue& v = row[column];
                    if (!stored.wide && stored.prefixBytes == 3 && stored.bytes.isEmpty()) {
                        v.kind = RawValue::Null;
                        continue;
                    }
                    v.kind = RawValue::Text;
                    const int most = widths[size_t(column)];
                    if (stored.wide) {
                        QString text = ar.Decode(stored);
                        while (most > 0 && text.endsWith(QLatin1Char(' '))) {
                            text.chop(1);
                        }
                        if (most > 0 && GbkLength(text) > most) {
                            throw RawRefused{};
                        }
                        v.text = text.toUtf8();
                        continue;
                    }
                    // A fixed-width text is kept without its trailing blanks; its GBK bytes are its width.
                    QByteArrayView bytes(stored.bytes);
                    while (most > 0 && bytes.endsWith(' ')) {
                        bytes.chop(1);
                    }
                    if (most > 0 && bytes.size() > most) {
                        throw RawRefused{};
                    }
                    gbk.DecodeToUtf8(bytes, v.text);
                }
                if (many && RawRowKept(check, row, grids) && ++held == kRawRowsPerInsert) {
                    for (int c = 0; c < width * kRawRowsPerInsert; ++c) {
                        BindRaw(many, c + 1, values[size_t(c)]);
                    }
                    RawStep(db, many);
                    held = 0;
                }
            }
            if (many) {
                for (int r = 0; r < held; ++r) {
                    for (int c = 0; c < width; ++c) {
                        BindRaw(one, c + 1, values[size_t(r) * size_t(width) + size_t(c)]);
                    }
                    RawStep(db, one);
                }
                sqlite3_finalize(many);
                sqlite3_finalize(one);
                for (const std::string& d : table->indexes) {
                    bench::CheckSqlite(db, sqlite3_exec(db, d.c_str(), nullptr, nullptr, nullptr));
                }
            }
        }
        const QByteArray read = ar.Digest();
        char trailer[41];
        const qsizetype n = ar.ReadSome(trailer, sizeof trailer);
        if (n != 40 || QByteArray(trailer, 8) != "LxDigest" || QByteArray(trailer + 8, 32) != read) {
            throw ArchiveException(ArchiveException::BadString);
        }
    } catch (const ArchiveException&) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    } catch (const RawRefused&) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    bench::CheckSqlite(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    return true;
}

void BuildRawFromFile(CDaoDatabase* reference)
{
    // One thread uses the connection: no mutex around each call.
    sqlite3* db = nullptr;
    bench::CheckSqlite(db, sqlite3_open_v2(QFile::encodeName(g_rawTunedPath).constData(), &db,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr));
    bench::CheckSqlite(db, sqlite3_key(db, bench::kRawPageKey, int(std::strlen(bench::kRawPageKey))));
    bench::CheckSqlite(db, sqlite3_exec(db, bench::kRawLayerPragmas, nullptr, nullptr, nullptr));
    g_fromFile.db = db;
    // Freed pages are not overwritten, and the page cache holds a whole load as the program's holds it.
    bench::CheckSqlite(g_fromFile.db, sqlite3_exec(g_fromFile.db, "PRAGMA secure_delete=0; PRAGMA cache_size=-524288",
                                                   nullptr, nullptr, nullptr));
    QStringList tables;
    for (const char* table : kRawReportTables) {
        tables << QLatin1String(table);
    }
    const QRegularExpression collation(QStringLiteral("\\s+COLLATE\\s+JETTEXT"), QRegularExpression::CaseInsensitiveOption);
    QList<QByteArray> schema;
    for (const QByteArray& sql : bench::LayerSchema(reference, tables)) {
        schema << QString::fromUtf8(sql).remove(collation).toUtf8();
    }
    for (const QByteArray& sql : schema) {
        bench::CheckSqlite(g_fromFile.db, sqlite3_exec(g_fromFile.db, sql.constData(), nullptr, nullptr, nullptr));
    }
    for (const char* table : kRawReportTables) {
        g_fromFile.tables.push_back(RawTable{table, IndexDefinitions(g_fromFile.db, table), DeclaredColumns(g_fromFile.db, table)});
    }
    // The year file holds the file's reports, as the program's does.
    if (!RawLoadFromFile()) {
        std::fprintf(stderr, "the raw load from the file failed\n");
        std::abort();
    }
    // Its checks passed over no row that the program stores.
    long stored = 0;
    for (const char* table : kRawReportTables) {
        sqlite3_stmt* count = bench::PrepareRaw(g_fromFile.db, (std::string("SELECT count(*) FROM ") + table).c_str());
        stored += sqlite3_step(count) == SQLITE_ROW ? long(sqlite3_column_int64(count, 0)) : 0;
        sqlite3_finalize(count);
    }
    if (stored != g_tableRows) {
        std::fprintf(stderr, "the raw load stored %ld rows of %ld\n", stored, g_tableRows);
        std::abort();
    }
}

void BM_RawLoadFromFile(benchmark::State& state)
{
    for (auto _ : state) {
        if (!RawLoadFromFile()) {
            state.SkipWithError("raw load failed");
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_ReferenceBackup)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReportExport)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReferenceRestore)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
// The load reads the file on a second thread: the CPU time is the whole process's.
BENCHMARK(BM_ReportLoad)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_RawLoadFromFile)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_RawLoad)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawLoadChanges)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawLoadRebuild)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawLoadRowByRow)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir dir;
    g_folder = dir.path();
    g_yearPath = g_folder + QStringLiteral("/2026.qkd");
    g_exchangePath = g_folder + QStringLiteral("/下级单位报表数据.bbdata");
    g_referencePath = g_folder + QStringLiteral("/reference.db");
    g_referenceBak = g_folder + QStringLiteral("/reference.bak");
    g_rawPath = g_folder + QStringLiteral("/raw.db");
    g_rawSourcePath = g_folder + QStringLiteral("/raw-source.db");
    g_rawTunedPath = g_folder + QStringLiteral("/raw-from-file.db");
    if (const char* reports = std::getenv("LX_BENCH_EXCHANGE_REPORTS")) {
        kReports = std::max(1, std::atoi(reports));
    }
    if (!bench::BuildFilesInChild(argc, argv, BuildYearFile)) {
        return 1;
    }

    QApplication qapp(argc, argv);
    CLxqkApp app;
    g_app = &app;
    StartSession(app);
    CDaoDatabase db;
    if (!OpenDatabase(&db, g_yearPath)) {
        std::fprintf(stderr, "opening the year file failed\n");
        return 1;
    }
    g_db = &db;
    app.SetYearDatabase(&db);
    fw::ScriptedResponder ui;
    g_ui = &ui;

    // The reference holds exactly the rows the report data file carries:
    // the file's own tables, restored once.
    {
        ReportExchange exchange(g_db, AppBackupSession(*g_app));
        if (!exchange.Export(AllRows(), QStringLiteral("下级单位"), g_exchangePath)) {
            std::fprintf(stderr, "the first export failed\n");
            return 1;
        }
        CDaoDatabase reference;
        if (!CreateDatabase(&reference, g_referencePath)) {
            return 1;
        }
        app.CreateSystemTables(&reference);
        CLxMDBBak restore(&reference, Identity());
        restore.m_createTables = [](CDaoDatabase* d) { g_app->CreateSystemTables(d); };
        if (!restore.LoadFromFile(g_exchangePath, CLxMDBBak::Restore)) {
            std::fprintf(stderr, "restoring the reference failed\n");
            return 1;
        }
        for (const char* t : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"}) {
            g_tableRows += SelectLong(&reference, QStringLiteral("Select Count(*) From %1").arg(QLatin1String(t)));
        }
        BuildRawLoad(&reference);
        BuildRawFromFile(&reference);
        reference.Close();
        CDaoDatabase again;
        OpenDatabase(&again, g_referencePath);
        if (!CLxMDBBak(&again, Identity()).SaveToFile(g_referenceBak)) {
            return 1;
        }
    }

    const int result = bench::RunAndReport(argc, argv, [&ui] {
        std::printf("%d reports of %d x %d cells with %d sub-tables each: %ld report table rows, file %.1f MB\n",
                    kReports, kRows, kCols, kSubTables, g_tableRows, double(QFileInfo(g_exchangePath).size()) / 1e6);
        bench::Compare("export of the reports", "BM_ReportExport", "backup of the same rows", "BM_ReferenceBackup", 3.0);
        bench::Compare("opening and loading the file", "BM_ReportLoad",
                       "raw SQLite from the file: read once, digest checked, prepared inserts, indexes built after",
                       "BM_RawLoadFromFile", 1.5);
        bench::Compare("opening and loading the file", "BM_ReportLoad", "restore of the same rows",
                       "BM_ReferenceRestore", 4.0);
        bench::Compare("  the same load", "BM_ReportLoad",
                       "raw SQLite: deletes and INSERT ... SELECT per table, kept statements, one transaction",
                       "BM_RawLoad");
        bench::Compare("opening and loading the file", "BM_ReportLoad",
                       "raw SQLite: only the rows that differ deleted and inserted, set-based, one transaction",
                       "BM_RawLoadChanges", 1.2);
        bench::Compare("opening and loading the file", "BM_ReportLoad",
                       "raw SQLite: indexes dropped, rows deleted whole, INSERT ... SELECT, indexes built again, one transaction",
                       "BM_RawLoadRebuild");
        bench::Compare("  the same load", "BM_ReportLoad", "raw SQLite: the rows copied one by one on kept statements",
                       "BM_RawLoadRowByRow");
        bench::Compare("  restore of the same rows", "BM_ReferenceRestore",
                       "raw SQLite: deletes and INSERT ... SELECT per table, kept statements, one transaction",
                       "BM_RawLoad");
        bench::Row("  export, goal 5 s", bench::Seconds("BM_ReportExport"), "goal", 5.0, "s", 1.0);
        bench::Row("  load, goal 5 s", bench::Seconds("BM_ReportLoad"), "goal", 5.0, "s", 1.0);
        for (const QString& failure : ui.Failures()) {
            std::printf("unexpected: %s\n", qPrintable(failure));
        }
    });
    db.Close();
    for (RawRows& t : g_raw.tables) {
        sqlite3_finalize(t.remove);
        sqlite3_finalize(t.copy);
        sqlite3_finalize(t.read);
        sqlite3_finalize(t.insert);
        sqlite3_finalize(t.removeOld);
        sqlite3_finalize(t.addNew);
    }
    sqlite3_close(g_raw.db);
    sqlite3_close(g_fromFile.db);
    return result;
}
