// Importing department budgets: a ".dpx" file of 100,000 rows for 200 units
// checked, asked about and imported into a year file that holds the same
// rows already (so every unit is replaced), against a raw SQLite file of
// the same table as the year file declares it (types, text collation, every
// index) that attaches a raw copy of the rows and runs the same deletes (a
// range of the unit's codes on the index) and one INSERT ... SELECT in one
// transaction; and the summed load of one unit prefix against the same
// GROUP BY run raw over the prefix's range of the index.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BudgetBenchApp.h"

#include "budget/CZbDataType.h"
#include "budget/DeptBudgetRow.h"
#include "fiscal/DimLevels.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "multidim/CCkType.h"
#include "platform/RegistryStore.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"
#include "ui/UserMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

namespace {

// 200 units of 500 rows give the 100,000 rows that the report names. If either number changes, the
// texts passed to Compare in main must change with it.
constexpr int kUnits = 200;
constexpr int kRowsPerUnit = 500;

using bench::BudgetApp;

// The codes run from "9100" for 0 to "9299" for 199. All have four characters, so none is a prefix
// of another and a prefix delete for one unit can't reach a second one.
QString Unit(int u)
{
    return QStringLiteral("9%1").arg(100 + u);
}

// The two padded digits repeat after 50 rows: rows 7 and 57 both give "3207", so each unit has ten
// rows per subject.
QString Subject(int r)
{
    return QStringLiteral("32%1").arg(r % 50, 2, 10, QLatin1Char('0'));
}

// The two database pointers borrow main's local objects and must be set before Build runs. The raw
// handle is opened in Build and closed at the end of main.
CDaoDatabase* g_year = nullptr;
CDaoDatabase* g_dpx = nullptr;
sqlite3* g_raw = nullptr;

// The marker takes a schema prefix. Build passes "d.", so the table lands in the attached file and
// not in the main one.
const char* const kRawTable =
    "CREATE TABLE IF NOT EXISTS %1BmYs(nFlag INTEGER,nForm INTEGER,DNO TEXT,nr INTEGER,bs0 TEXT,bs1 TEXT,bs2 TEXT,"
    "bs3 TEXT,bs4 TEXT,bd0 REAL,bd1 REAL,bd2 REAL,bd3 REAL,bd4 REAL,bd5 REAL,bd6 REAL,bd7 REAL,bd8 REAL,bd9 REAL,"
    "bd10 REAL,bd11 REAL,bd12 REAL,bd13 REAL,bd14 REAL,bd15 REAL,bd16 REAL,bd17 REAL,bd18 REAL,bd19 REAL,bd20 REAL,"
    "bd21 REAL,bd22 REAL,bd23 REAL,bd24 REAL)";

void RawExec(const QString& sql)
{
    bench::CheckSqlite(g_raw, sqlite3_exec(g_raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr));
}

// The attached rows into the year file's table, column by column by name.
QString RawCopy()
{
    // One call of arg fills both markers with the same list, so target and source columns pair up
    // even if the two tables declare them in a different order.
    QString columns = QStringLiteral("nFlag,nForm,DNO,nr,bs0,bs1,bs2,bs3,bs4");
    for (int i = 0; i < 25; ++i) {
        columns += QStringLiteral(",bd%1").arg(i);
    }
    return QStringLiteral("INSERT INTO BmYs(%1) SELECT %1 FROM d.BmYs").arg(columns);
}

// The codes that begin with the prefix, as a range of the index.
QString RawPrefixRange(const QString& prefix)
{
    // The last character is raised by one to get the exclusive upper bound: "9105" gives
    // DNO>='9105' AND DNO<'9106', and "9109" ends at "910:", since ':' follows '9'. The prefix
    // must not be empty, because its last character is changed in place.
    QString next = prefix;
    next.back() = QChar(next.back().unicode() + 1);
    return QStringLiteral("DNO>='%1' AND DNO<'%2'").arg(prefix, next);
}

void Build(const QString& folder)
{
    // The .dpx file, and the same rows in the year file.
    DeptBudgetRowArray rows;
    for (int u = 0; u < kUnits; ++u) {
        for (int r = 0; r < kRowsPerUnit; ++r) {
            DeptBudgetRow row;
            row.m_templateNumber = 235;
            // The form depends on the subject, since 5 divides 50: subject "3207" is found in form
            // 2 only. Form 0 therefore has 100 rows per unit, spread over ten subjects.
            row.m_form = r % 5;
            row.m_row = r;
            row.m_unit = Unit(u);
            row.m_texts[0] = Subject(r);
            // Every third row carries an item text, row 9 for example gets number 2 (9 % 7); the
            // others have an empty one.
            row.m_texts[2] = r % 3 ? QString() : QStringLiteral("项目%1").arg(r % 7);
            for (int v = 0; v < 5; ++v) {
                // Unit 2, row 7, value 3 gives 30 + 7 + 3 = 40. Only the first five value columns
                // are set.
                row.m_values[v] = (u + 1) * 10.0 + r + v;
            }
            rows << row;
        }
    }
    DeptBudgetRow writer;
    RunInTransaction(g_dpx, [&] { writer.InsertRows(rows, g_dpx); });
    RunInTransaction(g_year, [&] {
        writer.InsertRows(rows, g_year);
        for (int u = 0; u < kUnits; ++u) {
            g_year->Execute(QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES('%1','单位%2','','')").arg(Unit(u)).arg(u),
                            dbFailOnError);
        }
        for (int s = 0; s < 50; ++s) {
            g_year->Execute(QStringLiteral("INSERT INTO PRG(KNO,Na,UN,Path) VALUES('%1','科目','','')").arg(Subject(s)),
                            dbFailOnError);
        }
        // Forms 0 to 4 under number 235 are the ones the generated rows refer to.
        for (int f = 0; f < 5; ++f) {
            g_year->Execute(QStringLiteral("INSERT INTO LxFormList(nFlag,nForm,sFna,nOpen,nTopNum) VALUES(235,%1,'表',0,0)")
                                .arg(f),
                            dbFailOnError);
        }
    });
    // The raw side: its own table with the same rows and index, and a raw
    // copy of the file's rows to attach.
    g_raw = bench::OpenRawSqlite(folder + QStringLiteral("/raw.db"), bench::kRawPageKey, bench::kRawLayerPragmas);
    bench::CreateLayerSchema(g_raw, bench::LayerSchema(g_year, {QStringLiteral("BmYs")}));
    // The attached file gets the same key as the main one. The statements below that use the "d."
    // prefix, and RawCopy, depend on this name.
    RawExec(QStringLiteral("ATTACH '%1' AS d KEY \"%2\"").arg(folder + QStringLiteral("/rawdpx.db"), QString::fromLatin1(bench::kRawPageKey)));
    RawExec(QString::fromLatin1(kRawTable).arg(QStringLiteral("d.")));
    // bs1, bs3 and bs4 are fixed empty texts, so parameter 6 is bs2 and the values start at
    // parameter 7. The columns bd5 to bd24 aren't named and stay NULL in the attached table.
    sqlite3_stmt* insert = bench::PrepareRaw(
        g_raw, "INSERT INTO d.BmYs(nFlag,nForm,DNO,nr,bs0,bs1,bs2,bs3,bs4,bd0,bd1,bd2,bd3,bd4) "
               "VALUES(?,?,?,?,?,'',?,'','',?,?,?,?,?)");
    RawExec(QStringLiteral("BEGIN"));
    for (const DeptBudgetRow& row : rows) {
        const QByteArray unit = row.m_unit.toUtf8();
        const QByteArray subject = row.m_texts[0].toUtf8();
        const QByteArray item = row.m_texts[2].toUtf8();
        sqlite3_bind_int(insert, 1, row.m_templateNumber);
        sqlite3_bind_int(insert, 2, row.m_form);
        // SQLITE_TRANSIENT makes SQLite take its own copy, and the length -1 makes it read up to
        // the terminating zero.
        sqlite3_bind_text(insert, 3, unit.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, row.m_row);
        sqlite3_bind_text(insert, 5, subject.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, item.constData(), -1, SQLITE_TRANSIENT);
        for (int v = 0; v < 5; ++v) {
            sqlite3_bind_double(insert, 7 + v, row.m_values[v]);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // Fills the main table before the first measurement, so the first round of deletes in
    // BM_RawAttachInsert already has rows to remove.
    RawExec(RawCopy());
    RawExec(QStringLiteral("COMMIT"));
}

void BM_ImportDpx(benchmark::State& state)
{
    // Prompts raised during the import are answered by this responder, so the run doesn't wait for
    // a user. The break below leaves only the loop, so the previous responder is put back after a
    // refusal too.
    bench::YesResponder yes;
    fw::UiResponder* previous = fw::InstallResponder(&yes);
    for (auto _ : state) {
        DeptBudgetRow work;
        if (!work.CheckAndImport(g_dpx, g_year, AskUser)) {
            state.SkipWithError("the import was refused");
            break;
        }
    }
    fw::InstallResponder(previous);
}
BENCHMARK(BM_ImportDpx)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RawAttachInsert(benchmark::State& state)
{
    for (auto _ : state) {
        RawExec(QStringLiteral("BEGIN"));
        // The 200 ranges cover every code in the attached copy. The table is thus emptied and
        // refilled inside one transaction, and each iteration starts from the same 100,000 rows.
        for (int u = 0; u < kUnits; ++u) {
            RawExec(QStringLiteral("DELETE FROM BmYs WHERE ") + RawPrefixRange(Unit(u)));
        }
        RawExec(RawCopy());
        RawExec(QStringLiteral("COMMIT"));
    }
}
BENCHMARK(BM_RawAttachInsert)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SummedTable(benchmark::State& state)
{
    for (auto _ : state) {
        DeptBudgetRow work;
        DeptBudgetRowArray rows;
        // Number 235, form 0 and prefix "91" must stay equal to the conditions in BM_RawSummed, or
        // the two timings compare different work.
        work.LoadTable(DimLevels(), true, 2, 235, 0, QStringLiteral("91"), rows, g_year);
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_SummedTable)->Unit(benchmark::kMillisecond);

void BM_RawSummed(benchmark::State& state)
{
    QString sql = QStringLiteral("SELECT nFlag,nForm,0");
    for (int i = 0; i < 25; ++i) {
        sql += QStringLiteral(",sum(bd%1)").arg(i);
    }
    // The range from '91' up to '92' takes in units 9100 to 9199: 100 units with 100 rows of form
    // 0 each, so 10,000 rows are grouped.
    sql += QStringLiteral(",bs0,bs1,bs2,bs3,bs4 FROM BmYs WHERE nFlag=235 AND nForm=0 AND DNO>='91' AND DNO<'92' "
                          "GROUP BY nFlag,nForm,bs0,bs1,bs2,bs3,bs4 ORDER BY bs0,bs2,bs3,bs4");
    const QByteArray text = sql.toUtf8();
    // Prepared once outside the loop, so the timing covers running the query and not parsing it.
    // The reset after each pass lets the next one start at the first row.
    sqlite3_stmt* stmt = bench::PrepareRaw(g_raw, text.constData());
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
        }
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_RawSummed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, because the platform plugin is chosen there;
    // no display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
    RegistryStore::SetFilePath(dir.path() + QStringLiteral("/registry.reg"));
    BudgetApp app;
    app.GetOperEnv().SetDataRoot(dir.path() + QLatin1Char('/'));
    app.SetIdentity();
    app.CreateDataTypes();
    const QString folder = dir.path() + QStringLiteral("/set/");
    QDir().mkpath(folder);
    const NewYearFileResult made = CreateYearFile(app, folder, QStringLiteral("2016"), QStringLiteral("zbd"), {});
    CDaoDatabase year;
    CDaoDatabase dpx;
    // The order of the tests matters: the path is opened only once the status says that the file
    // was created.
    if (made.status != NewYearFileResult::Created || !OpenDatabase(&year, made.path) ||
        !CreateDatabase(&dpx, dir.path() + QStringLiteral("/data.dpx"))) {
        return 1;
    }
    // Build inserts into this table, so it has to exist in the new file first.
    CZbDataType::CreateBmYsTable(&dpx);
    app.SetYearDatabase(&year);
    g_year = &year;
    g_dpx = &dpx;
    Build(dir.path());
    const int rc = bench::RunAndReport(argc, argv, [] {
        bench::Compare("import a .dpx file of 100,000 rows for 200 units", "BM_ImportDpx",
                       "raw ATTACH, deletes and one INSERT ... SELECT", "BM_RawAttachInsert");
        bench::Compare("summed department budget table of one prefix", "BM_SummedTable", "the same GROUP BY raw",
                       "BM_RawSummed");
        bench::Value("  process peak memory", double(PeakMemoryKiB()) / 1024.0, "MiB", "goal: under 200 MiB");
    });
    // The application lets go of the year database before the local object is destroyed at the end
    // of main.
    app.SetYearDatabase(nullptr);
    sqlite3_close(g_raw);
    return rc;
}
