// Report formulas against the raw work they stand for, in the same run:
// 10,000 formulas that each read one cell of the same year-file report
// against loading that report once and reading the cells from its grid, and
// 1,000 sql fetches of a sum over a 1,000,000-row journal (one account each)
// against the same statements run straight through the database layer. Both
// sides start on a fresh calculator or connection, as a user's run does.
// Each also against the best raw way in the same run: a plain SQLite twin
// of the year file (the same tables and indexes as the file declares them,
// the same rows) read on kept statements: the report's stored texts read
// once into a grid and the 10,000 cells taken from it, and the 1,000 sums
// run on one kept statement with the account bound, on a new connection.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "core/NumberFormat.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoCacheLimit.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/CLxbbData.h"
#include "report/CLxbbDataDatabase.h"
#include "report/CellText.h"
#include "report/ReportFormulaReader.h"
#include "shell/CCaculateChild.h"
#include "shell/CLxApp.h"
#include "shell/CLxDataType.h"
#include "shell/COperEnv.h"
#include "shell/Session.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kJournalRows = 1000000;
constexpr int kAccounts = 1000;
// The report is kRows x kCols cells: 10,000, in a shape the editor can hold
// (the store refuses to read counts beyond its limits).
constexpr int kRows = 200;
constexpr int kCols = 50;
static_assert(kRows <= CLxbbData::kMaxRows && kCols <= CLxbbData::kMaxColumns);
constexpr int kReportNo = 12;

QString g_yearPath;
QString g_rawPath;
sqlite3* g_raw = nullptr;
std::vector<std::string> g_rawAccounts;
CDaoDatabase* g_db = nullptr;
QStringList g_cellFormulas;
QStringList g_sqlFormulas;
QStringList g_sqlStatements;

// Reads one cell of a report as the report module's cell functions do.
class CellModule : public CLxDataType {
public:
    void RegisterTemplates() override
    {
        m_moduleNumber = 97;
        AddDocTemplate(nullptr);
    }
    // Reads the reports as the report module does.
    bool ReadFormulaReport(const QString& reference, int& rows, int& columns, QStringList& cells,
                           UserMessage* why) override
    {
        return ReportFormulaReader::Read(reference, GetYearDatabase(), rows, columns, cells, why);
    }
    int CallFormulaFunction(CCaculate* calculator, QString name, QString arguments, QString* result,
                            int* type) override
    {
        auto* calc = dynamic_cast<CCaculateChild*>(calculator);
        if (!calc || name != QLatin1String("cell")) {
            return 0;
        }
        QString reference;
        int column = 0;
        int row = 0;
        if (!calc->EvaluateArg(arguments, 0, reference) || !calc->SelectReport(reference)
            || !calc->ParseCellRef(CCaculate::GetArgText(arguments, 1), column, row)) {
            return -1;
        }
        *result = calc->m_currentReport.CellText(column, row);
        *type = CCaculate::TypeText;
        return 1;
    }
};

bool BuildYearFile(CLxApp& app)
{
    CDaoDatabase db;
    if (!CreateDatabase(&db, g_yearPath)) {
        return false;
    }
    app.CreateSystemTables(&db);
    CLxbbDataDatabase::CreateTables(&db);
    // The journal as a year file holds it, with its indexes.
    LedgerTable::Journal().Create(&db);
    {
        CDaoCacheLimit cache(&db, 64 * 1024);
        db.BeginTrans();
        CDaoBulkLoad load(&db, QStringLiteral("P0"), bench::JournalLoadColumns());
        bench::JournalRow j;
        j.mry = "摘要";
        for (int i = 0; i < kJournalRows; ++i) {
            const int month = 1 + i % 12;
            j.t = QByteArray::number(20260000 + month * 100 + 1 + i % 28);
            j.cer = QByteArray::number(1000 + i % 9000);
            j.rn = i % 10;
            j.kno = "5" + QByteArray::number(100 + i % kAccounts);
            j.my = double(i % 100000) / 100.0;
            j.tt = QByteArray::number(100 + month).right(2);
            j.mk = "4";
            bench::AddJournalRow(load, j);
        }
        load.Finish();
        db.CommitTrans();
    }
    CLxbbData grid;
    grid.nColNum = kCols;
    grid.nRowNum = kRows;
    const int cells = kRows * kCols;
    const int points = (kRows + 1) * (kCols + 1);
    grid.arrRowHeight = QList<qint32>(kRows, 70);
    grid.arrColWidth = QList<qint32>(kCols, 300);
    grid.arrLineStyle = QList<IntPair>(points, IntPair{1, 1});
    grid.arrLineColor = QList<IntPair>(points, IntPair{0, 0});
    grid.arrCellColor = QList<qint32>(cells, 0xFFFFFF);
    grid.arrAlign = QList<IntPair>(cells, IntPair{0, 0});
    grid.arrNumFormat = QList<IntPair>(cells, IntPair{2, 2});
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            grid.arrSpanStart.append(IntPair{c, r});
            grid.arrSpanEnd.append(IntPair{c, r});
            grid.arrCellText.append(QString::number((r * kCols + c) * 1.25));
        }
    }
    CLxbbDataDatabase::SaveAllToDatabase(grid, kReportNo, QString(), false, &db);
    db.Close();
    return true;
}

void BM_GridCells(benchmark::State& state)
{
    for (auto _ : state) {
        CLxbbData grid;
        if (!CLxbbDataDatabase::LoadFromDatabase(grid, kReportNo, QString(), false, g_db) ||
            grid.arrCellText.size() < kRows * kCols) {
            std::fprintf(stderr, "loaded: %d x %d, %lld texts\n", grid.nRowNum, grid.nColNum,
                         static_cast<long long>(grid.arrCellText.size()));
            state.SkipWithError("the report did not load whole");
            return;
        }
        qsizetype length = 0;
        for (int i = 0; i < kRows * kCols; ++i) {
            length += CellText::ExtractCellPart(grid.arrCellText.at(i), 0, false).size();
        }
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_GridCells)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_FormulaCells(benchmark::State& state)
{
    for (auto _ : state) {
        CCaculateChild calc;
        qsizetype length = 0;
        QString result;
        int type = 0;
        for (const QString& formula : g_cellFormulas) {
            if (!calc.Evaluate(result, type, formula)) {
                state.SkipWithError("a formula failed");
                return;
            }
            length += result.size();
        }
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_FormulaCells)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_SqlStatements(benchmark::State& state)
{
    for (auto _ : state) {
        CDaoDatabase db;
        db.Open(g_yearPath, false, true, QStringLiteral(";pwd=") + StandardPasswordText());
        double sum = 0;
        for (const QString& statement : g_sqlStatements) {
            sum += SelectDouble(&db, statement);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SqlStatements)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();

void BM_SqlFormulas(benchmark::State& state)
{
    for (auto _ : state) {
        CCaculateChild calc;
        calc.m_varSet.Add(VarItem(QStringLiteral("#z"), QStringLiteral("zw()"), CCaculate::TypeText, QString()));
        double sum = 0;
        QString result;
        int type = 0;
        for (const QString& formula : g_sqlFormulas) {
            if (!calc.Evaluate(result, type, formula)) {
                state.SkipWithError("a formula failed");
                return;
            }
            sum += result.toDouble();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SqlFormulas)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();

// The raw twin: the year file's P0 and report text tables as it declares
// them, holding its very rows.
void BuildRawTwin(CDaoDatabase* db)
{
    sqlite3* raw = bench::OpenRawSqlite(g_rawPath, bench::kRawPageKey, bench::kRawLayerPragmas);
    bench::CreateLayerSchema(raw, bench::LayerSchema(db, {QStringLiteral("P0"), QStringLiteral("bbInfo5")}));
    bench::CopyLayerRows(db, QStringLiteral("P0"), raw);
    bench::CopyLayerRows(db, QStringLiteral("bbInfo5"), raw);
    sqlite3_close(raw);
    g_raw = bench::OpenRawSqlite(g_rawPath, bench::kRawPageKey, bench::kRawLayerPragmas);
    bench::UseLayerCollation(g_raw);
}

// The report's first text parts read once on a kept statement into a grid
// of texts, then the 10,000 cells read from it.
void BM_RawGridCells(benchmark::State& state)
{
    sqlite3_stmt* read = bench::PrepareRaw(g_raw, "SELECT nx,ny,sValue FROM bbInfo5 WHERE nNo=? AND sFlg='0'");
    for (auto _ : state) {
        std::vector<QString> cells(size_t(kRows) * kCols);
        sqlite3_bind_int(read, 1, kReportNo);
        while (sqlite3_step(read) == SQLITE_ROW) {
            const int col = sqlite3_column_int(read, 0) - 1;
            const int row = sqlite3_column_int(read, 1) - 1;
            if (col >= 0 && col < kCols && row >= 0 && row < kRows) {
                cells[size_t(row) * kCols + size_t(col)] = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(read, 2)), sqlite3_column_bytes(read, 2));
            }
        }
        sqlite3_reset(read);
        qsizetype length = 0;
        for (int i = 0; i < kRows * kCols; ++i) {
            length += cells[size_t(i)].size();
        }
        if (length == 0) {
            state.SkipWithError("the raw grid is empty");
            break;
        }
        benchmark::DoNotOptimize(length);
    }
    sqlite3_finalize(read);
}
BENCHMARK(BM_RawGridCells)->Unit(benchmark::kMillisecond)->Repetitions(3);

// A new connection, one kept statement, the 1,000 accounts bound in turn.
void BM_RawSqlSums(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* db = bench::OpenRawSqlite(g_rawPath, bench::kRawPageKey, bench::kRawLayerPragmas);
        bench::UseLayerCollation(db);
        sqlite3_stmt* sum = bench::PrepareRaw(db, "SELECT SUM(MY) FROM P0 WHERE KNO=?");
        double total = 0;
        for (const std::string& account : g_rawAccounts) {
            sqlite3_bind_text(sum, 1, account.data(), int(account.size()), SQLITE_STATIC);
            total += bench::StepOneValue(sum);
        }
        sqlite3_finalize(sum);
        sqlite3_close(db);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RawSqlSums)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
    g_yearPath = dir.path() + QStringLiteral("/2026.qkd");
    g_rawPath = dir.path() + QStringLiteral("/raw.db");
    CLxApp app;
    app.GetOperEnv().SetDataRoot(dir.path());
    (new CellModule)->Create();
    if (!BuildYearFile(app)) {
        std::fprintf(stderr, "building the year file failed\n");
        return 1;
    }
    CDaoDatabase& db = *app.GetOperEnv().GetDatabase();
    if (!OpenDatabase(&db, g_yearPath)) {
        std::fprintf(stderr, "opening the year file failed\n");
        return 1;
    }
    app.GetOperEnv().SetFilePath(g_yearPath);
    g_db = &db;

    const QString reference = g_yearPath + QStringLiteral("\\%1").arg(kReportNo);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            g_cellFormulas.append(
                QStringLiteral("cell(\"%1\",%2%3)").arg(reference, ColumnIndexToLetters(c)).arg(r + 1));
        }
    }
    for (int i = 0; i < kAccounts; ++i) {
        const QString statement = QStringLiteral("Select Sum(MY) From P0 Where KNO='5%1'").arg(100 + i);
        g_sqlStatements.append(statement);
        g_sqlFormulas.append(QStringLiteral("sql(\"%1\",1)").arg(statement));
        g_rawAccounts.push_back("5" + std::to_string(100 + i));
    }
    BuildRawTwin(&db);

    const int result = bench::RunAndReport(argc, argv, [] {
        bench::Compare("10,000 formulas reading cells of one year-file report", "BM_FormulaCells",
                       "the report loaded once, cells read from its grid", "BM_GridCells", 2.0);
        bench::Compare("1,000 sql sums over 10^6 journal rows", "BM_SqlFormulas",
                       "the same statements through the database layer", "BM_SqlStatements", 1.3);
        bench::Compare("10,000 formulas reading cells of one year-file report", "BM_FormulaCells",
                       "raw SQLite: the stored texts read once into a grid on a kept statement", "BM_RawGridCells");
        bench::Compare("  the report loaded once, cells read from its grid", "BM_GridCells",
                       "raw SQLite: the stored texts read once into a grid on a kept statement", "BM_RawGridCells");
        bench::Compare("1,000 sql sums over 10^6 journal rows", "BM_SqlFormulas",
                       "raw SQLite: new connection, one kept statement, the account bound", "BM_RawSqlSums");
        bench::Compare("  the same statements through the database layer", "BM_SqlStatements",
                       "raw SQLite: new connection, one kept statement, the account bound", "BM_RawSqlSums");
    });
    db.Close();
    sqlite3_close(g_raw);
    return result;
}
