// Backup and restore of a year file with 1,000,000 journal rows, each
// against the storage engine's own page-by-page backup of the same file in
// the same run. The rows stream through in both directions: the process's
// peak memory is reported at the end (VmHWM) and must stay far below the
// file's size.
#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoCacheLimit.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/DatabaseFiles.h"
#include "shell/CLxMDBBak.h"
#include "app/CLxqkApp.h"
#include "bench/PeakMemory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRows = 1000000;
constexpr int kYear = 2016;

QString g_folder;
QString g_yearPath;
QString g_bakPath;
CLxqkApp* g_app = nullptr;
CDaoDatabase* g_db = nullptr;
double g_engineSeconds = 0;
double g_backupSeconds = 0;
double g_restoreSeconds = 0;

const char* const kSummaries[] = {"支付办公用品费", "收到财政拨款", "报销差旅费", "购买材料'甲'", "Bank fee",
                                  "计提折旧", "缴纳税金", "退还押金"};

void CreateTables(CDaoDatabase* db)
{
    g_app->CreateSystemTables(db);
    db->Execute(QStringLiteral("CREATE TABLE Journal(NO LONG,PZ LONG,RQ CHAR(8),KM CHAR(20),ZY CHAR(60),"
                               "JF DOUBLE,DF DOUBLE,SL DOUBLE,CZY CHAR(8),BZ LONG)"));
    db->Execute(QStringLiteral("CREATE INDEX Journal ON Journal(KM)"));
}

BackupIdentity Identity()
{
    BackupIdentity id;
    id.productId = g_app->GetProductId();
    id.year = kYear;
    id.unitName = QStringLiteral("测试单位");
    id.operatorName = QStringLiteral("管理员");
    id.operatorNo = QStringLiteral("101");
    return id;
}

// Runs in a child process, so that building the file leaves the measured
// process's peak memory alone.
int BuildYearFile()
{
    int argc = 1;
    char name[] = "bench_backup";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    CLxqkApp app;
    g_app = &app;
    app.SetIdentity();
    app.CreateDataTypes();
    CDaoDatabase db;
    if (!CreateDatabase(&db, g_yearPath)) {
        return 1;
    }
    CreateTables(&db);
    app.InsertInitialRows(&db, kYear);
    CDaoCacheLimit cache(&db, 64 * 1024);
    db.BeginTrans();
    CDaoBulkLoad load(&db, QStringLiteral("Journal"),
                      {QStringLiteral("NO"), QStringLiteral("PZ"), QStringLiteral("RQ"), QStringLiteral("KM"),
                       QStringLiteral("ZY"), QStringLiteral("JF"), QStringLiteral("DF"), QStringLiteral("SL"),
                       QStringLiteral("CZY"), QStringLiteral("BZ")});
    QByteArray date;
    QByteArray account;
    QByteArray summary;
    for (int i = 0; i < kRows; ++i) {
        date = QByteArray::number(20160101 + (i / 3000) % 12 * 100 + i % 28);
        account = "10" + QByteArray::number(1 + i % 97) + "0" + QByteArray::number(i % 13);
        summary = QByteArray(kSummaries[i % 8]) + QByteArray::number(i);
        load.AddInt(i);
        load.AddInt(i / 4);
        load.AddUtf8(date);
        load.AddUtf8(account);
        load.AddUtf8(summary);
        load.AddReal(i % 2 ? 1234.56 + i * 0.01 : 0.0);
        load.AddReal(i % 2 ? 0.0 : 98765.4321 / (i + 1));
        if (i % 5) {
            load.AddReal(i % 17);
        } else {
            load.AddNull();
        }
        load.AddUtf8(QByteArrayLiteral("管理员"));
        load.AddInt(i % 3);
        load.EndRow();
    }
    load.Finish();
    db.CommitTrans();
    db.Close();
    return 0;
}

void BM_EngineBackup(benchmark::State& state)
{
    const QString copy = g_folder + QStringLiteral("/engine.copy");
    for (auto _ : state) {
        QFile::remove(copy);
        CDaoCacheLimit cache(g_db, 16 * 1024); // the same page cache the backup keeps
        EngineBackupDatabase(g_db, copy);
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["MB"] = double(QFileInfo(g_yearPath).size()) / 1e6;
    QFile::remove(copy);
}

void BM_Backup(benchmark::State& state)
{
    for (auto _ : state) {
        CLxMDBBak backup(g_db, Identity());
        if (!backup.SaveToFile(g_bakPath)) {
            state.SkipWithError("backup failed");
            return;
        }
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["MB"] = double(QFileInfo(g_bakPath).size()) / 1e6;
}

void BM_Restore(benchmark::State& state)
{
    for (auto _ : state) {
        CLxMDBBak backup(g_db, Identity());
        backup.m_createTables = CreateTables;
        if (!backup.LoadFromFile(g_bakPath, CLxMDBBak::Restore)) {
            state.SkipWithError("restore failed");
            return;
        }
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["MB"] = double(QFileInfo(g_yearPath).size()) / 1e6;
}

// The median seconds of each benchmark, for the comparison printed at the end.
class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") {
                continue;
            }
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.benchmark_name();
            if (name.find("BM_EngineBackup") == 0) {
                g_engineSeconds = seconds;
            } else if (name.find("BM_Backup") == 0) {
                g_backupSeconds = seconds;
            } else if (name.find("BM_Restore") == 0) {
                g_restoreSeconds = seconds;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// Each run is long; three of each, compared by their medians.
BENCHMARK(BM_EngineBackup)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Backup)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Restore)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // the application object needs a (screenless) GUI
    QTemporaryDir dir;
    g_folder = dir.path();
    g_yearPath = g_folder + QStringLiteral("/2016.qkd");
    g_bakPath = g_folder + QStringLiteral("/2016.qkd.bak");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        _exit(BuildYearFile());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "building the year file failed\n");
        return 1;
    }

    QApplication qapp(argc, argv);
    CLxqkApp app;
    g_app = &app;
    app.SetIdentity();
    app.CreateDataTypes();
    CDaoDatabase db;
    if (!OpenDatabase(&db, g_yearPath)) {
        std::fprintf(stderr, "opening the year file failed\n");
        return 1;
    }
    g_db = &db;

    benchmark::Initialize(&argc, argv);
    Recorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const long peak = PeakMemoryKiB();
    std::printf("rows: %d, year file %.1f MB, backup file %.1f MB\n", kRows, double(QFileInfo(g_yearPath).size()) / 1e6,
                double(QFileInfo(g_bakPath).size()) / 1e6);
    if (g_engineSeconds > 0 && g_backupSeconds > 0 && g_restoreSeconds > 0) {
        std::printf("medians: engine backup %.0f ms, backup %.0f ms, restore %.0f ms\n", g_engineSeconds * 1e3,
                    g_backupSeconds * 1e3, g_restoreSeconds * 1e3);
        std::printf("backup at %.2f of the engine backup's speed, restore at %.2f (goal: at least 0.33 each)\n",
                    g_engineSeconds / g_backupSeconds, g_engineSeconds / g_restoreSeconds);
    }
    std::printf("peak memory of the process: %.1f MB (goal: under 200 MB)\n", double(peak) / 1024.0);
    db.Close();
    return 0;
}
