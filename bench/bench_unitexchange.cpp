// Consolidation of lower units: 20 unit year files of 100,000 reviewed
// journal rows each, their totals imported into the summary one unit at a
// time (the unit's earlier imports deleted, its grouped totals inserted, one
// transaction per unit, the unit's file opened afresh each time), against
// the same work by hand on SQLite: ATTACH of the unit's twin file, one
// DELETE and one INSERT ... SELECT ... GROUP BY, each statement prepared once.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/PeakMemory.h"

#include "core/DatabaseAccess.h"
#include "multidim/CCkKm.h"
#include "multidim/CCkType.h"
#include "multidim/UnitConsolidation.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kUnits = 20;
constexpr int kRowsPerUnit = 100000;
constexpr int kItems = 50; // 10101 ... 10150

class LedgerApp : public CLxApp {
public:
    void SetIdentity() override
    {
        CLxApp::SetIdentity();
        Identity().productId = 18;
        Identity().dataFileExt = QStringLiteral("qkd");
        Identity().internalName = QStringLiteral("Lxqk");
    }
    void CreateDataTypes() override { (new CCkType)->Create(); }
};

CDaoDatabase* g_summary = nullptr;
sqlite3* g_raw = nullptr;
QStringList g_rawUnits;
QList<CCkKm> g_units;

QString UnitCode(int u)
{
    return QStringLiteral("9%1").arg(u + 1, 2, 10, QLatin1Char('0'));
}

QString ItemCode(int i)
{
    return QStringLiteral("101%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

// The chart both the summary and every unit share: one account with a
// dimension structure and the items its rows name.
void Chart(CDaoDatabase* db)
{
    db->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                               "Values('501','项目支出',1,'a','0','','0',1,0,'1','2','','','9')"),
                dbFailOnError);
    QStringList codes = {QStringLiteral("101"), QStringLiteral("201")};
    for (int i = 0; i < kItems; ++i) {
        codes << ItemCode(i);
    }
    for (const QString& code : codes) {
        CCkKm item(code);
        item.NA = QStringLiteral("项目");
        item.Add(db, false);
    }
}

const char* const kRawPm =
    "CREATE TABLE IF NOT EXISTS PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,"
    "KNO3 TEXT,KNO4 TEXT,F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT);"
    "CREATE INDEX IF NOT EXISTS PM0 ON PM(TT,CER); CREATE INDEX IF NOT EXISTS PM1 ON PM(KNO);"
    "CREATE INDEX IF NOT EXISTS PM2 ON PM(KNO0); CREATE INDEX IF NOT EXISTS PM6 ON PM(KNO4);";

QString Month(int i)
{
    return QStringLiteral("%1").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
}

// One unit's year file made by the program, then copied for the others;
// its raw twin likewise.
bool Build(LedgerApp& app, const QString& root)
{
    const QString first = root + QStringLiteral("/units/") + UnitCode(0) + QLatin1Char('/');
    QDir().mkpath(first);
    const NewYearFileResult made = CreateYearFile(app, first, QStringLiteral("2017"), QStringLiteral("qkd"), {});
    if (made.status != NewYearFileResult::Created) {
        return false;
    }
    {
        CDaoDatabase unit;
        if (!OpenDatabase(&unit, made.path)) {
            return false;
        }
        Chart(&unit);
        unit.BeginTrans();
        for (int i = 0; i < kRowsPerUnit; ++i) {
            const QString month = Month(i);
            unit.Execute(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,"
                                        "LY,bz,JC) Values(?,'0001',?,'x','501',?,'201','','','',1,1.5,0,'4',?,'102',"
                                        "'0','0','0')"),
                         dbFailOnError,
                         {QStringLiteral("2017") + month + QStringLiteral("10"), i, ItemCode(i / 12 % kItems), month});
        }
        unit.CommitTrans();
    }
    const QString rawFirst = root + QStringLiteral("/raw/unit01.db");
    QDir().mkpath(root + QStringLiteral("/raw"));
    {
        sqlite3* raw = bench::OpenRawSqlite(rawFirst, bench::kRawPageKey);
        bench::CheckSqlite(raw, sqlite3_exec(raw, kRawPm, nullptr, nullptr, nullptr));
        bench::CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
        sqlite3_stmt* row = bench::PrepareRaw(raw, "INSERT INTO PM VALUES('2017'||?1||'10','0001',?2,'x','501',?3,'201',"
                                                   "'','','',1,1.5,0,'4',?1,'102','0','0','0')");
        for (int i = 0; i < kRowsPerUnit; ++i) {
            const QByteArray month = Month(i).toUtf8();
            const QByteArray item = ItemCode(i / 12 % kItems).toUtf8();
            sqlite3_bind_text(row, 1, month.constData(), int(month.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(row, 2, i);
            sqlite3_bind_text(row, 3, item.constData(), int(item.size()), SQLITE_TRANSIENT);
            bench::CheckSqlite(raw, sqlite3_step(row));
            sqlite3_reset(row);
        }
        sqlite3_finalize(row);
        bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
        sqlite3_close(raw);
    }
    g_rawUnits << rawFirst;
    for (int u = 0; u < kUnits; ++u) {
        const QString folder = root + QStringLiteral("/units/") + UnitCode(u) + QLatin1Char('/');
        if (u > 0) {
            QDir().mkpath(folder);
            if (!QFile::copy(made.path, folder + QStringLiteral("2017.qkd"))) {
                return false;
            }
            const QString raw = root + QStringLiteral("/raw/unit%1.db").arg(u + 1, 2, 10, QLatin1Char('0'));
            QFile::copy(rawFirst, raw);
            g_rawUnits << raw;
        }
        CCkKm item(UnitCode(u));
        item.NA = QStringLiteral("单位%1").arg(u + 1);
        item.Path = folder;
        item.Add(g_summary, false);
        g_units << item;
    }
    return true;
}

// The process's peak resident size and growth over the program's imports.
long g_importPeakKiB = 0;
bench::GrowthLog g_growth;

void BM_ImportUnits(benchmark::State& state)
{
    for (auto _ : state) {
        bench::MemoryWindow window;
        for (int u = 0; u < kUnits; ++u) {
            const QString refused = ImportUnitTotals(g_units[u], g_summary);
            if (!refused.isEmpty()) {
                state.SkipWithError(refused.toStdString().c_str());
                return;
            }
        }
        g_growth.Keep("import", window);
        g_importPeakKiB = std::max(g_importPeakKiB, PeakMemoryKiB());
    }
    state.counters["rows"] = double(kUnits) * kRowsPerUnit;
    state.counters["totals"] = SelectLong(g_summary, QStringLiteral("Select Count(*) From PM Where JC='1'"));
}
BENCHMARK(BM_ImportUnits)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Baseline: per unit, ATTACH its twin, delete its earlier imports and insert
// its grouped totals in one transaction on kept statements, DETACH.
void BM_RawAttachGroupBy(benchmark::State& state)
{
    sqlite3* raw = g_raw;
    sqlite3_stmt* attach = bench::PrepareRaw(raw, "ATTACH DATABASE ?1 AS u KEY ?2");
    sqlite3_stmt* detach = bench::PrepareRaw(raw, "DETACH DATABASE u");
    sqlite3_stmt* remove = bench::PrepareRaw(raw, "DELETE FROM PM WHERE KNO4=?1 AND JC='1'");
    // Prepared while a unit is attached, kept across the units: the engine
    // prepares it again by itself when the attached schema changes.
    const QByteArray firstPath = QFile::encodeName(g_rawUnits[0]);
    sqlite3_bind_text(attach, 1, firstPath.constData(), int(firstPath.size()), SQLITE_STATIC);
    sqlite3_bind_text(attach, 2, bench::kRawPageKey, int(std::strlen(bench::kRawPageKey)), SQLITE_STATIC);
    bench::CheckSqlite(raw, sqlite3_step(attach));
    sqlite3_reset(attach);
    sqlite3_stmt* insert = bench::PrepareRaw(
        raw, "INSERT INTO main.PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,MK,LY,bz) "
             "SELECT '2017'||TT||'28',TT,CASE WHEN CER='' THEN '' ELSE '0000' END,1,'',KNO,KNO0,KNO1,KNO2,"
             "KNO3,?1,'','1',F,0,round(SUM(MY),2),'4','0',bz FROM u.PM WHERE MK='4' AND TT<='12' GROUP BY F,"
             "TT,CASE WHEN CER='' THEN '' ELSE '0000' END,KNO,KNO0,KNO1,KNO2,KNO3,bz");
    bench::CheckSqlite(raw, sqlite3_step(detach));
    sqlite3_reset(detach);
    for (auto _ : state) {
        for (int u = 0; u < kUnits; ++u) {
            const QByteArray path = QFile::encodeName(g_rawUnits[u]);
            const QByteArray code = UnitCode(u).toUtf8();
            sqlite3_bind_text(attach, 1, path.constData(), int(path.size()), SQLITE_STATIC);
            sqlite3_bind_text(attach, 2, bench::kRawPageKey, int(std::strlen(bench::kRawPageKey)), SQLITE_STATIC);
            bench::CheckSqlite(raw, sqlite3_step(attach));
            sqlite3_reset(attach);
            bench::CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
            sqlite3_bind_text(remove, 1, code.constData(), int(code.size()), SQLITE_STATIC);
            bench::CheckSqlite(raw, sqlite3_step(remove));
            sqlite3_reset(remove);
            sqlite3_bind_text(insert, 1, code.constData(), int(code.size()), SQLITE_STATIC);
            bench::CheckSqlite(raw, sqlite3_step(insert));
            sqlite3_reset(insert);
            bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
            bench::CheckSqlite(raw, sqlite3_step(detach));
            sqlite3_reset(detach);
        }
    }
    sqlite3_finalize(attach);
    sqlite3_finalize(detach);
    sqlite3_finalize(remove);
    sqlite3_finalize(insert);
    state.counters["rows"] = double(kUnits) * kRowsPerUnit;
    sqlite3_stmt* count = bench::PrepareRaw(raw, "SELECT count(*) FROM PM WHERE JC='1'");
    state.counters["totals"] = bench::StepOneValue(count);
    sqlite3_finalize(count);
}
BENCHMARK(BM_RawAttachGroupBy)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
    RegistryStore::SetFilePath(dir.path() + QStringLiteral("/registry.reg"));
    LedgerApp app;
    app.GetOperEnv().SetDataRoot(dir.path() + QLatin1Char('/'));
    app.SetIdentity();
    app.CreateDataTypes();
    const QString folder = dir.path() + QStringLiteral("/sum/");
    QDir().mkpath(folder);
    const NewYearFileResult made = CreateYearFile(app, folder, QStringLiteral("2017"), QStringLiteral("qkd"), {});
    CDaoDatabase summary;
    if (made.status != NewYearFileResult::Created || !OpenDatabase(&summary, made.path)) {
        return 1;
    }
    app.SetYearDatabase(&summary);
    GetLedgerDataType()->LoadLevelLengths(&summary);
    g_summary = &summary;
    Chart(&summary);
    if (!Build(app, dir.path())) {
        return 1;
    }
    g_raw = bench::OpenRawSqlite(dir.path() + QStringLiteral("/raw/summary.db"), bench::kRawPageKey,
                                 bench::kRawLayerPragmas);
    bench::CheckSqlite(g_raw, sqlite3_exec(g_raw, kRawPm, nullptr, nullptr, nullptr));
    const int rc = bench::RunAndReport(argc, argv, [] {
        bench::Compare("import 20 units of 100,000 journal rows", "BM_ImportUnits",
                       "raw ATTACH, DELETE, INSERT ... SELECT ... GROUP BY", "BM_RawAttachGroupBy");
        bench::Value("peak resident memory during the imports", double(g_importPeakKiB) / 1024.0, "MiB",
                     "goal: under 200 MiB");
        bench::Value("growth of resident memory during the imports", g_growth.MiB("import"), "MiB",
                     "goal: under 200 MiB");
    });
    app.SetYearDatabase(nullptr);
    sqlite3_close(g_raw);
    return rc;
}
