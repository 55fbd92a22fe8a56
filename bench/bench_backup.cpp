// Backup and restore of a year file with 1,000,000 journal rows, and the
// copy of the open file to another place, each against the storage engine's
// own page-by-page backup of the same file in the same run. The rows stream
// through in both directions: the process's peak memory over the restores
// and over the copies is reported and must stay far below the file's size.
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "platform/fw/ScriptedResponder.h"
#include "platform/jet/CDaoCacheLimit.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/DatabaseFiles.h"
#include "shell/CLxMDBBak.h"
#include "app/CLxqkApp.h"
#include "app/DataFileCopy.h"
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
// The process's peak memory over the restores, and its size before them (MiB).
double g_restorePeakMiB = -1;
double g_restoreStartMiB = -1;
// The same over the copies of the open file.
double g_copyPeakMiB = -1;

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
    if (g_restorePeakMiB < 0) {
        ResetPeakMemory();
        g_restoreStartMiB = double(ResidentMemoryKiB()) / 1024.0;
    }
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
    g_restorePeakMiB = double(PeakMemoryKiB()) / 1024.0;
}

void BM_DataFileCopy(benchmark::State& state)
{
    ResetPeakMemory();
    const QString copy = g_folder + QStringLiteral("/copy/2016.qkd");
    QDir().mkpath(QFileInfo(copy).path());
    for (auto _ : state) {
        QFile::remove(copy);
        CDaoCacheLimit cache(g_db, 16 * 1024); // as the engine's backup above
        QString error;
        if (!DataFileCopy::Copy(g_db, copy, error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["MB"] = double(QFileInfo(copy).size()) / 1e6;
    g_copyPeakMiB = double(PeakMemoryKiB()) / 1024.0;
    QFile::remove(copy);
}

} // namespace

// Each run is long; three of each, compared by their medians.
BENCHMARK(BM_EngineBackup)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Backup)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Restore)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DataFileCopy)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    // No run may wait on a message box: any box is answered at once, and its
    // run fails instead.
    fw::ScriptedResponder ui;
    // The restores read a backup made before any run, whatever order the
    // runs come in.
    if (!CLxMDBBak(g_db, Identity()).SaveToFile(g_bakPath)) {
        std::fprintf(stderr, "making the backup file failed\n");
        return 1;
    }

    const int result = bench::RunAndReport(argc, argv, [&ui] {
        std::printf("rows: %d, year file %.1f MB, backup file %.1f MB\n", kRows,
                    double(QFileInfo(g_yearPath).size()) / 1e6, double(QFileInfo(g_bakPath).size()) / 1e6);
        // A ratio of times: 2.0 is half the engine's speed.
        bench::Compare("backup, 10^6 journal rows", "BM_Backup", "the engine's page backup", "BM_EngineBackup", 3.0);
        bench::Compare("restore, 10^6 journal rows", "BM_Restore", "the engine's page backup", "BM_EngineBackup", 2.0);
        bench::Row("  process peak memory over the restores", g_restorePeakMiB, "goal (200 MB)", 200e6 / 1048576.0,
                   "MiB", 1.0);
        bench::Value("  resident before the restores", g_restoreStartMiB, "MiB", "");
        bench::Compare("copy of the open data file, 10^6 journal rows", "BM_DataFileCopy", "the engine's page backup",
                       "BM_EngineBackup", 1.2);
        bench::Row("  process peak memory over the copies", g_copyPeakMiB, "goal (200 MB)", 200e6 / 1048576.0, "MiB",
                   1.0);
        for (const QString& failure : ui.Failures()) {
            std::printf("unexpected: %s\n", qPrintable(failure));
        }
    });
    db.Close();
    return result;
}
