// Opening a ledger form of 100,000 rows with two calculated columns: the
// document reads its rows, evaluates both columns for every row and formats
// the number columns. Against it, the same work the best raw way: the rows of
// a plain SQLite twin (the same table as the year file declares it, the same
// key kind) read on a kept statement, both columns computed on doubles and
// every number column written by std::to_chars, into the same rows of texts.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "core/TableColumns.h"
#include "core/TableDeclaration.h"
#include "forms/CLxDoc.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRows = 100000;

const QString kQuery = QStringLiteral("SELECT RTrim(T),RTrim(MRY),CStr(JF),CStr(DF) FROM MXZ ORDER BY RN");

// The form's source: a table of the operator's own that the form lists,
// which no module declares.
const TableDeclaration& LedgerRows()
{
    static const TableDeclaration table(QStringLiteral("MXZ"), {LongColumn("RN"), CharColumn("T", 8), CharColumn("MRY", 40),
                                                                DoubleColumn("JF"), DoubleColumn("DF")});
    return table;
}

struct Ledger {
    QTemporaryDir dir;
    CDaoDatabase db;
    sqlite3* raw = nullptr;
    sqlite3_stmt* rawRead = nullptr;

    Ledger()
    {
        if (!CreateDatabase(&db, dir.path() + QStringLiteral("/2016.qkd"))) {
            std::fprintf(stderr, "cannot create the year file\n");
            std::exit(1);
        }
        LedgerRows().Create(&db);
        CDaoBulkLoad load(&db, QStringLiteral("MXZ"), {"RN", "T", "MRY", "JF", "DF"});
        for (int i = 0; i < kRows; ++i) {
            load.AddInt(i);
            load.AddUtf8(QDate(2016, 1, 1).addDays(i % 366).toString(QStringLiteral("yyyyMMdd")).toUtf8());
            load.AddUtf8(QStringLiteral("摘要%1").arg(i % 97).toUtf8());
            load.AddReal(double(i % 100000) / 100.0);
            load.AddReal(double(i % 7) * 12.5);
            load.EndRow();
        }
        load.Finish();

        // The raw twin: the table as the year file holds it, the same rows.
        raw = bench::OpenRawSqlite(dir.path() + QStringLiteral("/raw.db"), bench::kRawPageKey, bench::kRawLayerPragmas);
        bench::CreateLayerSchema(raw, bench::LayerSchema(&db, {QStringLiteral("MXZ")}));
        bench::CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
        sqlite3_stmt* insert = bench::PrepareRaw(raw, "INSERT INTO MXZ(RN,T,MRY,JF,DF) VALUES(?,?,?,?,?)");
        for (int i = 0; i < kRows; ++i) {
            const QByteArray date = QDate(2016, 1, 1).addDays(i % 366).toString(QStringLiteral("yyyyMMdd")).toUtf8();
            const QByteArray text = QStringLiteral("摘要%1").arg(i % 97).toUtf8();
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_text(insert, 2, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 4, double(i % 100000) / 100.0);
            sqlite3_bind_double(insert, 5, double(i % 7) * 12.5);
            bench::CheckSqlite(raw, sqlite3_step(insert));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
        rawRead = bench::PrepareRaw(raw, "SELECT T,MRY,JF,DF FROM MXZ ORDER BY RN");
    }
    ~Ledger()
    {
        sqlite3_finalize(rawRead);
        sqlite3_close(raw);
    }
};

Ledger& TheLedger()
{
    static Ledger ledger;
    return ledger;
}

// The rows as the layer reads them, each with room for width cells (the
// calculated ones empty), made once as the raw twin makes its rows.
QList<QStringList> ReadRows(CDaoDatabase* db, int width = 4)
{
    QList<QStringList> rows;
    rows.reserve(kRows);
    LX_Dbset set(0, 0, 4, db);
    set.m_textNames = {QStringLiteral("Expr1000"), QStringLiteral("Expr1001"), QStringLiteral("Expr1002"),
                       QStringLiteral("Expr1003")};
    set.Open(dbOpenDynaset, kQuery);
    for (; !set.IsEOF(); set.MoveNext()) {
        QStringList row;
        row.reserve(width);
        row.append(set.m_texts);
        row.resize(width);
        rows.append(std::move(row));
    }
    return rows;
}

// 日期, 摘要, 借方, 贷方, 余额 = 借方 - 贷方, 双倍 = 余额 * 2.
class LedgerDoc : public CLxDoc {
public:
    explicit LedgerDoc(CDaoDatabase* db)
    {
        m_pDatabase = db;
        m_types = {"STRING", "MDBSTRING", "NUMBER 13 2", "NUMBER 13 2", "NUMBER 13 2", "NUMBER 13 2"};
        m_kinds = {0, 0, 0, 0, 2, 2};
        m_formulas = {"", "", "", "", "#c3-#c4", "1:#c5*2"};
        m_scales = {0, 0, 0, 0, 0, 0};
        m_mostDecimals = {0, 0, 2, 2, 2, 2};
        m_shownMap = {0, 1, 2, 3, 4, 5};
        m_nShown = 6;
    }
    void LoadRows() override
    {
        m_rows = ReadRows(m_pDatabase, 6);
        m_rowMarks.reserve(m_rows.size());
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            m_rowMarks.append(QStringLiteral("000000"));
        }
    }
};

void BM_ReadRowsAlone(benchmark::State& state)
{
    CDaoDatabase* db = &TheLedger().db;
    for (auto _ : state) {
        QList<QStringList> rows = ReadRows(db);
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadRowsAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

// A number with two decimals, as the form shows it, by std::to_chars.
QString RawNumber(double value)
{
    char out[48];
    const char* end = std::to_chars(out, out + sizeof out, value, std::chars_format::fixed, 2).ptr;
    return QString::fromLatin1(out, end - out);
}

QString RawText(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// The same rows of texts by hand: read on a kept statement, 余额 and 双倍
// computed on the doubles read, the four number columns written.
void BM_RawOpenForm(benchmark::State& state)
{
    Ledger& ledger = TheLedger();
    for (auto _ : state) {
        QList<QStringList> rows;
        rows.reserve(kRows);
        QStringList marks;
        marks.reserve(kRows);
        sqlite3_stmt* read = ledger.rawRead;
        while (sqlite3_step(read) == SQLITE_ROW) {
            const double debit = sqlite3_column_double(read, 2);
            const double credit = sqlite3_column_double(read, 3);
            const double balance = debit - credit;
            rows.append(QStringList{RawText(read, 0), RawText(read, 1), RawNumber(debit), RawNumber(credit),
                                    RawNumber(balance), RawNumber(balance * 2)});
            marks.append(QStringLiteral("000000"));
        }
        sqlite3_reset(read);
        if (rows.size() != kRows || rows[1][5] != QStringLiteral("-24.98")) {
            state.SkipWithError("the raw columns are wrong");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawOpenForm)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenFormWithCalculatedColumns(benchmark::State& state)
{
    CDaoDatabase* db = &TheLedger().db;
    for (auto _ : state) {
        LedgerDoc doc(db);
        doc.LoadRows();
        doc.CalculateFormulaColumns();
        doc.FormatNumberColumns();
        if (doc.m_rows.size() != kRows || doc.m_rows[1][5] != QStringLiteral("-24.98")) {
            state.SkipWithError("the calculated columns are wrong");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_OpenFormWithCalculatedColumns)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    TheLedger();
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("form open, 100,000 rows, two calculated columns", "BM_OpenFormWithCalculatedColumns",
                       "raw SQLite on a kept statement, columns on doubles, to_chars", "BM_RawOpenForm");
        bench::Compare("  the rows alone through the layer", "BM_ReadRowsAlone",
                       "raw SQLite on a kept statement, columns on doubles, to_chars", "BM_RawOpenForm");
    });
}
