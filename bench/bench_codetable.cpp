// The change of a code that carries a large subtree: 10,000 descendants and
// 200,000 journal rows that refer to them, moved back and forth between two
// codes by the code-table record in the year file opened anew, against the
// same two updates written by hand straight on SQLite, in one transaction, on
// a twin file with the same rows (plain schema, raw page key).
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"

#include "core/CLxData.h"
#include "core/DatabaseAccess.h"
#include "core/ModuleHost.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int kBranches = 100;
constexpr int kLeavesPerBranch = 99; // 100 + 100 * 99 = 10,000 descendants
// LX_BENCH_CODETABLE_ROWS sizes the journal for a profile.
const int kJournalRows = [] {
    const char* rows = std::getenv("LX_BENCH_CODETABLE_ROWS");
    return rows && std::atoi(rows) > 0 ? std::atoi(rows) : 200000;
}();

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

const char* const kRawKey = "x'6c782d62656e63682d636f64652d7461626c652d303132333435363738396162'";

void Check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// The journal's rows: 200,000 lines on the subtree's leaves in turn, then
// 1,000 of another code, which the change must leave alone.
void ForEachJournalRow(const QStringList& leaves, const std::function<void(const bench::JournalRow&)>& take)
{
    bench::JournalRow j;
    j.mry = "摘要";
    for (int i = 0; i < kJournalRows + 1000; ++i) {
        const QDate date = QDate(2017, 1, 1).addDays(i * 365 / (kJournalRows + 1000));
        j.t = date.toString(QStringLiteral("yyyyMMdd")).toUtf8();
        j.tt = date.toString(QStringLiteral("MM")).toUtf8();
        j.cer = QByteArray::number(i / 4 % 9999 + 1).rightJustified(4, '0');
        j.rn = i % 4 + 1;
        j.kno = i < kJournalRows ? leaves[i % leaves.size()].toUtf8() : QByteArray("101");
        j.f = i % 2 ? -1 : 1;
        j.my = i < kJournalRows ? 1.5 : 2.5;
        take(j);
    }
}

// One chart shared by both benchmarks: the subtree sits under 102 or 105.
// The journal P0 holds codes of Subt.
struct JournalReferences : ModuleHost {
    void GetReferenceColumns(const QString& kind, KeyHolders& holders) override
    {
        if (kind == QLatin1String("Subt")) {
            holders.append({QStringLiteral("P0"), {QStringLiteral("KNO")}, {}});
        }
    }
};

struct Chart {
    QTemporaryDir dir;
    CDaoDatabase db;
    QString at = QStringLiteral("102");
    sqlite3* raw = nullptr;
    QByteArray rawAt = "102";
    JournalReferences references;

    Chart()
    {
        if (!CreateDatabase(&db, dir.path() + QStringLiteral("/bench.qkd"))) {
            return;
        }
        // The chart and the journal as a year file holds them, every index
        // that a code change rewrites included.
        LedgerTable::Chart(QStringLiteral("Subt")).Create(&db);
        LedgerTable::Journal().Create(&db);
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
        {
            CDaoBulkLoad load(&db, QStringLiteral("P0"), bench::JournalLoadColumns());
            ForEachJournalRow(leaves, [&](const bench::JournalRow& j) { bench::AddJournalRow(load, j); });
            load.Finish();
        }
        db.CommitTrans();
        // A code is changed in a year file opened at login, whose connection
        // sizes its page cache from the file as it is then; the connection
        // that built the rows from an empty file keeps the smallest cache.
        const QString path = db.GetName();
        db.Close();
        if (!OpenDatabase(&db, path)) {
            return;
        }
        BuildRaw(leaves);
    }

    ~Chart()
    {
        sqlite3_close(raw);
    }

    void BuildRaw(const QStringList& leaves)
    {
        const QByteArray path = QFile::encodeName(dir.path() + QStringLiteral("/raw.db"));
        Check(raw, sqlite3_open(path.constData(), &raw));
        Check(raw, sqlite3_key(raw, kRawKey, int(strlen(kRawKey))));
        Check(raw, sqlite3_exec(raw,
                                "PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY;"
                                "CREATE TABLE Subt(CLAS INTEGER,KNO TEXT,NA TEXT); CREATE INDEX Subta ON Subt(KNO);"
                                "CREATE INDEX Subt1 ON Subt(CLAS,KNO);"
                                "CREATE TABLE P0(T TEXT,CER TEXT,RN INTEGER,DZ TEXT,MRY TEXT,KNO TEXT,F INTEGER,"
                                "MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT);"
                                "CREATE INDEX P0a ON P0(TT,CER); CREATE INDEX P01 ON P0(KNO,T); "
                                "CREATE INDEX P02 ON P0(KNO,TT); CREATE INDEX P03 ON P0(KNO,T,CER,MK,F,MY,NU); BEGIN;"
                                "INSERT INTO Subt VALUES(1,'101','现金'),(1,'102','银行');",
                                nullptr, nullptr, nullptr));
        sqlite3_stmt* code = nullptr;
        Check(raw, sqlite3_prepare_v2(raw, "INSERT INTO Subt VALUES(?,?,?)", -1, &code, nullptr));
        auto addCode = [&](int clas, const QByteArray& kno, const char* name) {
            sqlite3_bind_int(code, 1, clas);
            sqlite3_bind_text(code, 2, kno.constData(), int(kno.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(code, 3, name, -1, SQLITE_STATIC);
            Check(raw, sqlite3_step(code));
            sqlite3_reset(code);
        };
        for (int b = 1; b <= kBranches; ++b) {
            addCode(2, "102-" + QByteArray::number(b), "分行");
            for (int l = 1; l <= kLeavesPerBranch; ++l) {
                addCode(3, "102-" + QByteArray::number(b) + "-" + QByteArray::number(l), "支行");
            }
        }
        sqlite3_finalize(code);
        sqlite3_stmt* row = bench::PrepareRaw(raw, bench::kRawJournalInsert);
        ForEachJournalRow(leaves, [&](const bench::JournalRow& j) {
            bench::BindJournalRow(row, j);
            Check(raw, sqlite3_step(row));
            sqlite3_reset(row);
        });
        sqlite3_finalize(row);
        Check(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    }

    QString Next() const { return at == QLatin1String("102") ? QStringLiteral("105") : QStringLiteral("102"); }
    QByteArray RawNext() const { return rawAt == "102" ? QByteArray("105") : QByteArray("102"); }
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
        // As the chart's windows hand them: the modules that hold its codes.
        Account old(chart.at);
        old.SetKeyHolders(&chart.references);
        Account moved(to, QStringLiteral("银行"));
        moved.SetKeyHolders(&chart.references);
        if (!moved.ChangeCode(&chart.db, old)) {
            state.SkipWithError(moved.LastMessage().toUtf8().constData());
            break;
        }
        chart.at = to;
    }
    state.counters["rows"] = double(1 + kBranches * (1 + kLeavesPerBranch) + kJournalRows);
}
BENCHMARK(BM_ChangeCodeWithSubtree)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

// Baseline: the code table's and the journal's updates by hand, straight on
// SQLite, in one transaction: the code itself and every code below it (a
// range on the index for the "<code>-" prefix).
void BM_HandWrittenSqlite(benchmark::State& state)
{
    Chart& chart = SharedChart();
    sqlite3_stmt* updates[2] = {};
    const char* const sql[2] = {
        "UPDATE Subt SET KNO=?1||substr(KNO,4) WHERE KNO=?2 OR (KNO>=?2||'-' AND KNO<?2||'.')",
        "UPDATE P0 SET KNO=?1||substr(KNO,4) WHERE KNO=?2 OR (KNO>=?2||'-' AND KNO<?2||'.')",
    };
    for (int i = 0; i < 2; ++i) {
        Check(chart.raw, sqlite3_prepare_v2(chart.raw, sql[i], -1, &updates[i], nullptr));
    }
    int changed = 0;
    for (auto _ : state) {
        const QByteArray from = chart.rawAt;
        const QByteArray to = chart.RawNext();
        Check(chart.raw, sqlite3_exec(chart.raw, "BEGIN", nullptr, nullptr, nullptr));
        changed = 0;
        for (sqlite3_stmt* stmt : updates) {
            sqlite3_bind_text(stmt, 1, to.constData(), int(to.size()), SQLITE_STATIC);
            sqlite3_bind_text(stmt, 2, from.constData(), int(from.size()), SQLITE_STATIC);
            Check(chart.raw, sqlite3_step(stmt));
            changed += sqlite3_changes(chart.raw);
            sqlite3_reset(stmt);
        }
        Check(chart.raw, sqlite3_exec(chart.raw, "COMMIT", nullptr, nullptr, nullptr));
        chart.rawAt = to;
    }
    for (sqlite3_stmt* stmt : updates) {
        sqlite3_finalize(stmt);
    }
    state.counters["rows"] = changed;
}
BENCHMARK(BM_HandWrittenSqlite)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("code change, 10,000 codes + 200,000 rows", "BM_ChangeCodeWithSubtree",
                       "hand SQL straight on SQLite", "BM_HandWrittenSqlite");
    });
}
