// The change of a code that carries a large subtree: 10,000 descendants and
// 200,000 journal rows that refer to them, moved back and forth between two
// codes by the code-table record, against the same two updates written by
// hand in one transaction.
#include "core/CLxData.h"
#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoDatabase.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kBranches = 100;
constexpr int kLeavesPerBranch = 99; // 100 + 100 * 99 = 10,000 descendants
constexpr int kJournalRows = 200000;

class Account : public CLxData {
public:
    Account() { BindFields(); }
    explicit Account(const QString& code, const QString& name = {})
    {
        BindFields();
        m_texts[0] = code;
        m_texts[1] = name;
    }
    std::unique_ptr<CLxData> CreateObject() const override { return std::make_unique<Account>(); }
    void BindFields() override { SizeFields(1, 0, 2); }
    void GetFieldNames(QString& table, QStringList& descriptors) override
    {
        table = QStringLiteral("Subt");
        descriptors = {"|CLAS", "#-#KNO", "?NA"};
    }
    void GetFieldRules(QList<FieldRule>& rules) override
    {
        rules[1].Set(QStringLiteral("账户代码"), QStringLiteral("CLASSNOSTRING"), 13, 25, false);
    }
};

// One chart shared by both benchmarks: the subtree sits under 102 or 105.
struct Chart {
    QTemporaryDir dir;
    CDaoDatabase db;
    QString at = QStringLiteral("102");

    Chart()
    {
        if (!CreateDatabase(&db, dir.path() + QStringLiteral("/bench.qkd"))) {
            return;
        }
        db.Execute("CREATE TABLE Subt(CLAS LONG,KNO CHAR(25),NA CHAR(30))");
        db.Execute("CREATE INDEX Subt ON Subt(KNO)");
        db.Execute("CREATE TABLE P0(RN LONG,KNO CHAR(25),MY DOUBLE)");
        db.Execute("CREATE INDEX P01 ON P0(KNO)");
        db.BeginTrans();
        const QString insertCode = QStringLiteral("Insert Into Subt(CLAS,KNO,NA) Values(?,?,?)");
        db.Execute(insertCode, dbFailOnError, {1, "101", "现金"});
        db.Execute(insertCode, dbFailOnError, {1, "102", "银行"});
        QStringList leaves;
        for (int b = 1; b <= kBranches; ++b) {
            const QString branch = QStringLiteral("102-%1").arg(b);
            db.Execute(insertCode, dbFailOnError, {2, branch, "分行"});
            for (int l = 1; l <= kLeavesPerBranch; ++l) {
                leaves << branch + QStringLiteral("-%1").arg(l);
                db.Execute(insertCode, dbFailOnError, {3, leaves.last(), "支行"});
            }
        }
        const QString insertRow = QStringLiteral("Insert Into P0(RN,KNO,MY) Values(?,?,?)");
        for (int i = 0; i < kJournalRows; ++i) {
            db.Execute(insertRow, dbFailOnError, {i, leaves[i % leaves.size()], 1.5});
        }
        // Rows of other codes, which the change must leave alone.
        for (int i = 0; i < 1000; ++i) {
            db.Execute(insertRow, dbFailOnError, {kJournalRows + i, "101", 2.5});
        }
        db.CommitTrans();
        SetReferenceColumnsProvider([](const QString& kind, QStringList& t, QStringList& c, QStringList& k) {
            if (kind == QLatin1String("Subt")) {
                t << "P0";
                c << "KNO";
                k << "";
            }
        });
    }

    QString Next() const { return at == QLatin1String("102") ? QStringLiteral("105") : QStringLiteral("102"); }
};

Chart& SharedChart()
{
    static Chart chart;
    return chart;
}

void BM_ChangeCodeWithSubtree(benchmark::State& state)
{
    Chart& chart = SharedChart();
    for (auto _ : state) {
        const QString to = chart.Next();
        Account old(chart.at);
        Account moved(to, QStringLiteral("银行"));
        if (!moved.ChangeCode(&chart.db, old, false)) {
            state.SkipWithError(moved.LastMessage().toUtf8().constData());
            break;
        }
        chart.at = to;
    }
    state.counters["rows"] = double(1 + kBranches * (1 + kLeavesPerBranch) + kJournalRows);
}
BENCHMARK(BM_ChangeCodeWithSubtree)->Unit(benchmark::kMillisecond)->Iterations(6);

// Baseline: the code table's and the journal's updates by hand, in one transaction.
void BM_HandWrittenUpdates(benchmark::State& state)
{
    Chart& chart = SharedChart();
    for (auto _ : state) {
        const QString from = chart.at;
        const QString to = chart.Next();
        chart.db.BeginTrans();
        chart.db.Execute(QStringLiteral("Update Subt Set KNO='%1'+Mid(KNO,4) Where KNO='%2' Or KNO Like '%2-*'")
                             .arg(to, from));
        chart.db.Execute(QStringLiteral("Update P0 Set KNO='%1'+Mid(KNO,4) Where KNO='%2' Or KNO Like '%2-*'")
                             .arg(to, from));
        chart.db.CommitTrans();
        chart.at = to;
    }
}
BENCHMARK(BM_HandWrittenUpdates)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

BENCHMARK_MAIN();
