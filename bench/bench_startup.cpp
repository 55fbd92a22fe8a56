// Start-up as a user meets it: from starting the program to the login
// dialog shown, on a machine where the program ran before (its settings
// file exists, the last session names a year file with 10,000 journal rows).
// Each start is a new process; the time runs from before the process is
// made to the moment the dialog is up, and the page keys derived meanwhile
// are counted.
//
// Reference: the least a program must do to show the same: a new process
// with a Qt application, a maximised main window and a dialog listing the
// operators of the encrypted year file, read with raw SQLite (which derives
// the file's key from its password once, as the program must).
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "platform/FontMapper.h"
#include "platform/fw/App.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/ScriptedResponder.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/Resource.h"
#include "app/CLxqkApp.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRows = 10000;

QString g_home;
std::string g_self;
double g_derivations = -1;

double Now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

QString ProgramPath()
{
    return g_home + QStringLiteral("/inst/bin/quorel");
}

QString YearFilePath()
{
    return g_home + QStringLiteral("/Quorel数据/测试单位/2016.qkd");
}

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The child's report on its standard output: the time the dialog was up,
// the processor time the process had taken until then (all its threads)
// and the keys derived meanwhile.
void Report(double derivations)
{
    std::printf("%.9f %.9f %.0f\n", Now(), CpuSeconds(), derivations);
    std::fflush(stdout);
}

int ProgramChild(int argc, char** argv, bool login)
{
    QApplication qtApp(argc, argv);
    InstallFontSubstitutes();
    fw::App::SetProgramPath(ProgramPath());
    // The first start opens the year file named on the command line; later
    // ones find it in the last session.
    fw::App::SetCommandLineArguments(login ? QStringList{YearFilePath()} : QStringList());
    fw::ScriptedResponder ui;
    ui.ExpectDialog(IDD_LOGIN, [login](QDialog& d) {
        Report(double(CDaoDatabase::KeyDerivations()));
        if (auto* button = qobject_cast<QPushButton*>(fw::FindControl(&d, login ? fw::IDOK : fw::IDCANCEL))) {
            button->click();
        }
    });
    CLxqkApp app;
    if (login) {
        // Logs in once, so that the settings file and the last session exist.
        const bool ok = app.InitInstance();
        if (ok) {
            app.GetMainWnd()->close();
        }
        app.ExitInstance();
        return ok ? 0 : 1;
    }
    app.Run();
    return 0;
}

int RawChild(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QMainWindow frame;
    frame.showMaximized();
    QDialog dialog(&frame);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    layout->addWidget(list);
    sqlite3* db = nullptr;
    const QByteArray password = StandardPasswordText().toUtf8();
    sqlite3_open_v2(QFile::encodeName(YearFilePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_key(db, password.constData(), int(password.size()));
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT OPNO, NA FROM OPR", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        list->addItem(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (list->count() == 0) {
        return 1; // the file was not read
    }
    QTimer::singleShot(0, &dialog, [&] {
        Report(1);
        dialog.reject();
    });
    dialog.exec();
    return 0;
}

// Runs this program again in the given role; false when it failed. output
// receives what it printed; started, the time just before it was made.
bool RunChild(const char* role, std::string& output, double& started)
{
    int out[2];
    if (pipe(out) != 0) {
        return false;
    }
    std::fflush(nullptr);
    started = Now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(g_self.c_str(), g_self.c_str(), role, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char buf[256];
    ssize_t n = 0;
    while ((n = read(out[0], buf, sizeof buf)) > 0) {
        output.append(buf, size_t(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Processor seconds each role's starts took until the dialog showed.
std::map<std::string, std::vector<double>> g_cpu;

double Median(std::vector<double> v)
{
    if (v.empty()) {
        return -1;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The seconds from before the start to the dialog shown; < 0 on failure.
double StartChild(const char* role)
{
    std::string text;
    double started = 0;
    double shown = 0;
    double cpu = 0;
    double derivations = 0;
    if (!RunChild(role, text, started) ||
        std::sscanf(text.c_str(), "%lf %lf %lf", &shown, &cpu, &derivations) != 3) {
        return -1;
    }
    if (std::strcmp(role, "--lx-program") == 0) {
        g_derivations = derivations;
    }
    g_cpu[role].push_back(cpu);
    return shown - started;
}

void Measure(benchmark::State& state, const char* role)
{
    for (auto _ : state) {
        const double seconds = StartChild(role);
        if (seconds < 0) {
            state.SkipWithError("the start failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_StartToLoginDialog(benchmark::State& state)
{
    Measure(state, "--lx-program");
    state.counters["key_derivations"] = g_derivations;
}
BENCHMARK(BM_StartToLoginDialog)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartRawQtAndSqlite(benchmark::State& state)
{
    Measure(state, "--lx-raw");
}
BENCHMARK(BM_StartRawQtAndSqlite)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The year file, made by the system's own code.
int MakeYearFile(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    CLxqkApp maker;
    maker.SetIdentity();
    maker.CreateDataTypes();
    QDir().mkpath(QFileInfo(YearFilePath()).absolutePath());
    CDaoDatabase db;
    if (!CreateDatabase(&db, YearFilePath())) {
        return 1;
    }
    maker.CreateSystemTables(&db);
    maker.InsertInitialRows(&db, 2016);
    // The year file's own journal, with its (KNO,T) index.
    CDaoBulkLoad load(&db, QStringLiteral("P0"), {"T", "KNO", "MY"});
    for (int i = 0; i < kRows; ++i) {
        load.AddUtf8("20160101");
        load.AddUtf8(QByteArray::number(101 + i % 61));
        load.AddReal(i * 0.5);
        load.EndRow();
    }
    load.Finish();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* home = std::getenv("LX_BENCH_STARTUP_HOME");
    if (argc == 2 && home) {
        g_home = QString::fromLocal8Bit(home);
        const std::string role = argv[1];
        if (role == "--lx-make") {
            return MakeYearFile(argc, argv);
        }
        if (role == "--lx-login") {
            return ProgramChild(argc, argv, true);
        }
        if (role == "--lx-program") {
            return ProgramChild(argc, argv, false);
        }
        if (role == "--lx-raw") {
            return RawChild(argc, argv);
        }
    }

    // A home of its own for every child: the data root, the settings and the
    // registry of a user are never touched.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lxbench-startup-XXXXXX"));
    g_home = dir.path();
    g_self = QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).toStdString();
    QDir().mkpath(g_home + QStringLiteral("/inst/bin"));
    setenv("LX_BENCH_STARTUP_HOME", QFile::encodeName(g_home).constData(), 1);
    setenv("HOME", QFile::encodeName(g_home).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(g_home + QStringLiteral("/.config")).constData(), 1);
    setenv("XDG_DATA_HOME", QFile::encodeName(g_home + QStringLiteral("/.local/share")).constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string ignored;
    double started = 0;
    if (!RunChild("--lx-make", ignored, started)) {
        std::fprintf(stderr, "the year file could not be made\n");
        return 1;
    }
    if (!RunChild("--lx-login", ignored, started)) {
        std::fprintf(stderr, "the first login failed\n");
        return 1;
    }
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("start-up to the login dialog shown", "BM_StartToLoginDialog",
                       "Qt window + dialog + raw SQLite read", "BM_StartRawQtAndSqlite");
        const double s = bench::Seconds("BM_StartToLoginDialog");
        if (s > 0) {
            bench::Row("start-up to the login dialog shown", s * 1e3, "goal", 300, "ms", 1.0);
        }
        bench::Row("  processor time of the process until then", Median(g_cpu["--lx-program"]) * 1e3,
                   "the same reference", Median(g_cpu["--lx-raw"]) * 1e3, "ms");
        bench::Value("  page keys derived before the dialog", g_derivations, "",
                     "the year file's, which it needs (on a thread of its own)");
    });
}
