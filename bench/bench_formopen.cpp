// Opening a ledger form of 100,000 rows with two calculated columns: the
// document reads its rows, evaluates both columns for every row and formats
// the number columns. Against it, the same rows read into memory through the
// database layer alone.
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "core/LX_Dbset.h"
#include "forms/CLxDoc.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRows = 100000;

const QString kQuery = QStringLiteral("SELECT RTrim(T),RTrim(MRY),CStr(JF),CStr(DF) FROM MXZ ORDER BY RN");

struct Ledger {
    QTemporaryDir dir;
    CDaoDatabase db;

    Ledger()
    {
        if (!CreateDatabase(&db, dir.path() + QStringLiteral("/2016.qkd"))) {
            std::fprintf(stderr, "cannot create the year file\n");
            std::exit(1);
        }
        db.Execute(QStringLiteral("CREATE TABLE MXZ(RN LONG,T CHAR(8),MRY CHAR(40),JF DOUBLE,DF DOUBLE)"));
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
    }
};

Ledger& TheLedger()
{
    static Ledger ledger;
    return ledger;
}

QList<QStringList> ReadRows(CDaoDatabase* db)
{
    QList<QStringList> rows;
    rows.reserve(kRows);
    LX_Dbset set(0, 0, 4, db);
    set.m_textNames = {QStringLiteral("Expr1000"), QStringLiteral("Expr1001"), QStringLiteral("Expr1002"),
                       QStringLiteral("Expr1003")};
    set.Open(dbOpenDynaset, kQuery);
    for (; !set.IsEOF(); set.MoveNext()) {
        rows.append(set.m_texts);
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
        for (QStringList& cells : ReadRows(m_pDatabase)) {
            cells << QString() << QString();
            m_rows.append(std::move(cells));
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
                       "the same rows read through the layer", "BM_ReadRowsAlone");
    });
}
