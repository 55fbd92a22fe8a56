// The whole login against a year file that holds a journal table of 10,000
// and of 1,000,000 rows, side by side: the login dialog looks into the file,
// accepts the operator, and the session opens, re-keys, converts passwords,
// loads rights, writes the registry and the log, checks the periods, stamps
// the version and lets the modules upgrade. The time must not grow with the
// table, and the page keys derived from passwords (each costs tens of
// milliseconds) are counted: for the first login in the process and for
// each login after it.
//
// Then the login a user meets once a week: the weekly backup is due and the
// whole year file of 1,000,000 rows is backed up before the session is
// ready, against the login without it plus the storage engine's own page
// backup of the same file.
//
// The raw reference of the login: what a hand-written login must do at the
// least, on plain SQLite: open the same encrypted year file with its page
// key (derived from the password once per process, as the program keeps
// it), set the connection up as the program's is set up, and read what
// login reads (the operator and password, the rights, the year's header,
// the periods and the version stamp, and what the main window lists: the
// user's forms and the report catalogue) on statements prepared on that
// connection, and keep the last session's settings as the program does:
// read, and written (whole, synced) only where they changed. A repeated
// login of the same operator to the same stamped file writes nothing, on
// either side: the log is open for him already. A second
// reference puts that raw login behind a Qt dialog listing the year files
// under the data root and the file's operators,
// proposing what the last session's settings name, shown and accepted, as a
// user meets it: a login cannot do without them. Like the program, it opens
// the file once: the dialog's operator list and the login's reads share the
// connection. A third row is that dialog alone, without any file: what any
// login that shows a window pays before its first read. Logins are measured
// in processor time, with the user and kernel parts and the switches of
// each, and split at the OK: before it (the file looked into, the dialog
// built and shown) and from it to idle.
#include "bench/BenchTable.h"
#include "shell/COperEnv.h"

#include "bench/BenchSupport.h"
#include "core/DatabaseAccess.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "platform/RegistryStore.h"
#include "platform/fw/App.h"
#include "platform/fw/MainFrame.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/ScriptedResponder.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoWorkspace.h"
#include "platform/jet/DatabaseFiles.h"
#include "platform/jet/JetFunctions.h"
#include "resources/Resource.h"
#include "app/CLxqkApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <openssl/evp.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QTemporaryDir& Home()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lxbench-session-XXXXXX"));
    return dir;
}

QString YearFilePath(int rows)
{
    return Home().path() + QStringLiteral("/home/Quorel数据/单位%1/2016.qkd").arg(rows);
}

// A year file of the product with the journal table P0 holding the rows.
void MakeYearFile(int rows)
{
    const QString path = YearFilePath(rows);
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        CLxqkApp maker;
        maker.SetIdentity();
        maker.CreateDataTypes();
        CDaoDatabase db;
        if (!CreateDatabase(&db, path)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
            std::exit(1);
        }
        maker.CreateSystemTables(&db);
        maker.InsertInitialRows(&db, 2016);
        // The year file's own journal, with its (KNO,T) index.
        CDaoBulkLoad load(&db, QStringLiteral("P0"),
                          {"T", "CER", "RN", "MRY", "KNO", "F", "MY", "MK", "TT"});
        for (int i = 0; i < rows; ++i) {
            const int day = int(qint64(i) * 365 / rows);
            load.AddUtf8(QDate(2016, 1, 1).addDays(day).toString(QStringLiteral("yyyyMMdd")).toUtf8());
            load.AddUtf8(QByteArray::number(i / 4 % 10000).rightJustified(4, '0'));
            load.AddInt(i % 4 + 1);
            load.AddUtf8(QStringLiteral("摘要%1").arg(i % 97).toUtf8());
            load.AddUtf8(QByteArray::number(101 + i % 61));
            load.AddInt(i % 2 ? 1 : -1);
            load.AddReal(double(i % 100000) / 100.0);
            load.AddUtf8("4");
            load.AddUtf8(QByteArray::number(day / 31 + 1).rightJustified(2, '0'));
            load.EndRow();
        }
        load.Finish();
    }
}

// The processor time of the calling thread so far.
double ThreadCpuMs()
{
    timespec now = {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A login's processor time before the OK and from it to idle, per
// benchmark and size, as its last run measured it (milliseconds).
std::map<std::string, std::pair<double, double>>& Splits()
{
    static std::map<std::string, std::pair<double, double>> splits;
    return splits;
}

class OkSplit {
public:
    void Start() { m_start = ThreadCpuMs(); }
    void Ok() { m_ok = ThreadCpuMs(); }
    void Stop()
    {
        const double end = ThreadCpuMs();
        m_beforeOk += m_ok - m_start;
        m_afterOk += end - m_ok;
    }
    void Report(benchmark::State& state, const std::string& name) const
    {
        state.counters["before_ok_ms"] = benchmark::Counter(m_beforeOk, benchmark::Counter::kAvgIterations);
        state.counters["ok_to_idle_ms"] = benchmark::Counter(m_afterOk, benchmark::Counter::kAvgIterations);
        if (state.iterations() > 0) {
            const double n = double(state.iterations());
            Splits()[name] = {m_beforeOk / n, m_afterOk / n};
        }
    }

private:
    double m_start = 0;
    double m_ok = 0;
    double m_beforeOk = 0;
    double m_afterOk = 0;
};

// Where a login's processor time goes on the thread that runs it: user and
// kernel time, the waits for another thread or the disk (switches), and the
// pages the kernel had to map for it (faults).
class ThreadUsage {
public:
    void Start() { ::getrusage(RUSAGE_THREAD, &m_start); }
    void Stop()
    {
        rusage end = {};
        ::getrusage(RUSAGE_THREAD, &end);
        const auto ms = [](const timeval& a, const timeval& b) {
            return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_usec - a.tv_usec) / 1e3;
        };
        m_userMs += ms(m_start.ru_utime, end.ru_utime);
        m_kernelMs += ms(m_start.ru_stime, end.ru_stime);
        m_switches += double(end.ru_nvcsw - m_start.ru_nvcsw + end.ru_nivcsw - m_start.ru_nivcsw);
        m_faults += double(end.ru_minflt - m_start.ru_minflt + end.ru_majflt - m_start.ru_majflt);
    }
    void Report(benchmark::State& state) const
    {
        state.counters["user_ms"] = benchmark::Counter(m_userMs, benchmark::Counter::kAvgIterations);
        state.counters["kernel_ms"] = benchmark::Counter(m_kernelMs, benchmark::Counter::kAvgIterations);
        state.counters["switches"] = benchmark::Counter(m_switches, benchmark::Counter::kAvgIterations);
        state.counters["page_faults"] = benchmark::Counter(m_faults, benchmark::Counter::kAvgIterations);
    }

private:
    rusage m_start = {};
    double m_userMs = 0;
    double m_kernelMs = 0;
    double m_switches = 0;
    double m_faults = 0;
};

// Notes the key derivations and the time of every login.
class MeasuredApp : public CLxqkApp {
public:
    bool OpenDataFileSession(const QString& path) override
    {
        const long long before = CDaoDatabase::KeyDerivations();
        QElapsedTimer timer;
        timer.start();
        const bool ok = CLxqkApp::OpenDataFileSession(path);
        lastMs = double(timer.nsecsElapsed()) / 1e6;
        lastDerivations = CDaoDatabase::KeyDerivations() - before;
        return ok;
    }
    double lastMs = 0;
    long long lastDerivations = 0;
};

// The operator takes what the dialog proposes and presses OK.
void ExpectLogin(fw::ScriptedResponder& ui, OkSplit* split = nullptr)
{
    ui.ExpectDialog(IDD_LOGIN, [split](QDialog& d) {
        if (split) {
            split->Ok();
        }
        if (auto* ok = qobject_cast<QPushButton*>(fw::FindControl(&d, fw::IDOK))) {
            ok->click();
        }
    });
}

void BM_Login(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString file = YearFilePath(rows);
    const QString program = Home().path() + QStringLiteral("/bin%1/quorel").arg(rows);
    QDir().mkpath(QFileInfo(program).absolutePath());
    fw::App::SetProgramPath(program);
    RegistryStore::SetFilePath(Home().path() + QStringLiteral("/registry%1.reg").arg(rows));

    fw::ScriptedResponder ui;
    MeasuredApp app;
    // The first start opens the file named on the command line.
    fw::App::SetCommandLineArguments(QStringList{file});
    ExpectLogin(ui);
    if (!app.InitInstance()) {
        state.SkipWithError("the first login failed");
        return;
    }
    const double firstMs = app.lastMs;
    const long long firstDerivations = app.lastDerivations;

    long long derivations = 0;
    ThreadUsage usage;
    OkSplit split;
    for (auto _ : state) {
        usage.Start();
        split.Start();
        // The next start: the file and operator the registry remembers.
        app.GetOperEnv().Close();
        ExpectLogin(ui, &split);
        if (!app.OpenDataFileSession(QString())) {
            state.SkipWithError("a login failed");
            break;
        }
        split.Stop();
        usage.Stop();
        derivations += app.lastDerivations;
    }
    usage.Report(state);
    split.Report(state, "BM_Login/" + std::to_string(rows));
    if (!ui.Failures().isEmpty()) {
        state.SkipWithError(qPrintable(ui.Failures().join(QLatin1Char('\n'))));
    }
    state.counters["rows"] = rows;
    state.counters["first_login_ms"] = firstMs;
    state.counters["first_login_key_derivations"] = double(firstDerivations);
    state.counters["key_derivations_per_login"] =
        benchmark::Counter(double(derivations), benchmark::Counter::kAvgIterations);
    app.GetMainWnd()->close();
    app.ExitInstance();
    fw::App::SetCommandLineArguments(std::nullopt);
}

const int kSizes[] = {10000, 1000000};

// Processor time: a repeated login derives no key and waits for no disk.
BENCHMARK(BM_Login)->Arg(kSizes[0])->Arg(kSizes[1])->Iterations(10)->Unit(benchmark::kMillisecond);

QString BackupFolder()
{
    return Home().path() + QStringLiteral("/home/Quorel数据/备份");
}

void BM_LoginWeeklyBackupDue(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString file = YearFilePath(rows);
    const QString program = Home().path() + QStringLiteral("/binbackup%1/quorel").arg(rows);
    QDir().mkpath(QFileInfo(program).absolutePath());
    fw::App::SetProgramPath(program);
    RegistryStore::SetFilePath(Home().path() + QStringLiteral("/registrybackup%1.reg").arg(rows));

    fw::ScriptedResponder ui;
    MeasuredApp app;
    fw::App::SetCommandLineArguments(QStringList{file});
    ExpectLogin(ui);
    if (!app.InitInstance()) {
        state.SkipWithError("the first login failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        app.GetOperEnv().Close();
        {
            // The last backup eight days ago.
            CDaoDatabase db;
            OpenDatabase(&db, file);
            ParamRec(&db).Delete(0, 1);
            ParamRec row;
            row.Set(0, 1, QStringLiteral("最近一次数据备份时间"),
                    QDate::currentDate().addDays(-8).toString(QStringLiteral("yyyyMMdd")));
            ParamRec(&db).Insert(row);
        }
        QDir(BackupFolder()).removeRecursively();
        ExpectLogin(ui);
        ui.ExpectMessage(fw::IDOK); // "按例执行备份成功，备件：..."
        state.ResumeTiming();
        if (!app.OpenDataFileSession(QString())) {
            state.SkipWithError("a login failed");
            break;
        }
    }
    if (QDir(BackupFolder()).entryList({QStringLiteral("*.bak")}, QDir::Files).size() != 1) {
        state.SkipWithError("no backup was made");
    }
    if (!ui.Failures().isEmpty()) {
        state.SkipWithError(qPrintable(ui.Failures().join(QLatin1Char('\n'))));
    }
    app.GetMainWnd()->close();
    app.ExitInstance();
    fw::App::SetCommandLineArguments(std::nullopt);
}
BENCHMARK(BM_LoginWeeklyBackupDue)->Arg(kSizes[1])->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The storage engine's page backup of the same year file.
void BM_EngineBackupOfYearFile(benchmark::State& state)
{
    const QString file = YearFilePath(int(state.range(0)));
    const QString copy = Home().path() + QStringLiteral("/engine.copy");
    CDaoDatabase db;
    if (!OpenDatabase(&db, file)) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        QFile::remove(copy);
        EngineBackupDatabase(&db, copy);
    }
    QFile::remove(copy);
}
BENCHMARK(BM_EngineBackupOfYearFile)->Arg(kSizes[1])->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page key of the year file as a raw key ("x'<hex>'"): the engine's
// derivation (PBKDF2-HMAC-SHA1 over the salt in the file's first bytes, with
// the engine's iteration count) done once, outside the timed logins.
std::string RawYearKey(const QString& file)
{
    sqlite3* memory = nullptr;
    sqlite3_open(":memory:", &memory);
    sqlite3_stmt* iter = bench::PrepareRaw(memory, "PRAGMA cipher_default_kdf_iter");
    const int iterations = int(bench::StepOneValue(iter));
    sqlite3_finalize(iter);
    sqlite3_close(memory);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return std::string();
    }
    const QByteArray salt = f.read(16);
    LoadDbPasswordSettings();
    const QByteArray password = StandardPasswordText().toUtf8();
    unsigned char key[32];
    PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                           reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterations,
                           int(sizeof key), key);
    return "x'" + QByteArray(reinterpret_cast<const char*>(key), int(sizeof key)).toHex().toStdString() + "'";
}

// The file's text columns and indexes use the text order of the year file:
// any program reading it must supply it.
int CompareText(void*, int na, const void* a, int nb, const void* b)
{
    return JetTextCompare(std::string_view(static_cast<const char*>(a), size_t(na)),
                          std::string_view(static_cast<const char*>(b), size_t(nb)));
}

// What a login leaves for the next start, as the program keeps it: the
// file, operator, data root and list settings, in a settings file of its own
// that is read and, only where it differs, replaced whole and synced first
// (a crash leaves the old or the new one).
void RawSaveLastSession(const QString& settings, const QString& file, const std::string& opno)
{
    const QByteArray root = QFileInfo(QFileInfo(file).absolutePath()).absolutePath().toUtf8();
    const QByteArray text = "DataDir=" + file.toUtf8() + "\nOpno=" + QByteArray::fromStdString(opno) +
                            "\nIsFileDialogOpenMode=1\nListStyle=0\nRootDir=" + root + '\n';
    const QByteArray target = QFile::encodeName(settings);
    const int in = ::open(target.constData(), O_RDONLY | O_CLOEXEC);
    if (in >= 0) {
        char stored[4096];
        const ssize_t n = ::read(in, stored, sizeof stored);
        ::close(in);
        if (n == text.size() && std::memcmp(stored, text.constData(), size_t(n)) == 0) {
            return;
        }
    }
    const QByteArray temp = target + ".new";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool written = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size() &&
                         ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!written || ::rename(temp.constData(), target.constData()) != 0) {
        std::fprintf(stderr, "the raw login could not write its settings\n");
        std::exit(1);
    }
}

// The year file opened by hand, keyed and set up as the program sets up
// its connection.
sqlite3* RawOpenYearFile(const QString& file, const std::string& key)
{
    sqlite3* db = bench::OpenRawSqlite(file, key.c_str());
    sqlite3_create_collation_v2(db, "JETTEXT", SQLITE_UTF8, nullptr, CompareText, nullptr);
    bench::CheckSqlite(db, sqlite3_exec(db, bench::kRawLayerPragmas, nullptr, nullptr, nullptr));
    return db;
}

// What a login reads and keeps by hand, on the open file; the number of
// values read. The last session's settings are kept as the program keeps
// them.
int RawLoginReads(sqlite3* db, const QString& file, const std::string& opno, const QString& settings)
{
    int values = 0;
    const auto read = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
        sqlite3_stmt* stmt = bench::PrepareRaw(db, sql);
        bind(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                values += sqlite3_column_text(stmt, c) != nullptr;
            }
        }
        sqlite3_finalize(stmt);
    };
    const auto byOperator = [&](sqlite3_stmt* stmt) {
        sqlite3_bind_text(stmt, 1, opno.c_str(), int(opno.size()), SQLITE_STATIC);
    };
    read("SELECT trim(NA),trim(PSD) FROM OPR WHERE OPNO=?1", byOperator);
    read("SELECT trim(PWR) FROM PWR WHERE OPNO=?1", byOperator);
    read("SELECT PY,MM,rtrim(NA),rtrim(KJ),rtrim(AN),rtrim(T1),rtrim(T13) FROM SYSTAB", [](sqlite3_stmt*) {});
    read("SELECT count(*) FROM SysCsTab WHERE CS=?1 AND length(rtrim(CSVAL))=8",
         [](sqlite3_stmt* stmt) { sqlite3_bind_int(stmt, 1, ParamCode::BusinessPeriods); });
    read("SELECT CSN,rtrim(CSNA),rtrim(CSVAL) FROM SysCsTab WHERE CS=?1 AND CSN IN (?2,?3)", [](sqlite3_stmt* stmt) {
        sqlite3_bind_int(stmt, 1, ParamCode::VersionStamp);
        sqlite3_bind_int(stmt, 2, ParamCode::StampNumber);
        sqlite3_bind_int(stmt, 3, ParamCode::WriterNumber);
    });
    // What the main window lists: the user's forms of every module and the
    // report catalogue.
    read("SELECT nFlag,nForm,trim(sFna) FROM LxFormList WHERE nOpen<>0 ORDER BY nFlag,nForm", [](sqlite3_stmt*) {});
    read("SELECT nNo,rtrim(sSubNo),rtrim(sNa),rtrim(srptNo) FROM bbInfo7 ORDER BY nNo", [](sqlite3_stmt*) {});
    RawSaveLastSession(settings, file, opno);
    return values;
}

// One login by hand, the file opened for it.
int RawLogin(const QString& file, const std::string& key, const std::string& opno, const QString& settings)
{
    sqlite3* db = RawOpenYearFile(file, key);
    const int values = RawLoginReads(db, file, opno, settings);
    sqlite3_close(db);
    return values;
}

void BM_Login_Raw(benchmark::State& state)
{
    const QString file = YearFilePath(int(state.range(0)));
    const std::string key = RawYearKey(file);
    sqlite3* db = bench::OpenRawSqlite(file, key.c_str());
    sqlite3_create_collation_v2(db, "JETTEXT", SQLITE_UTF8, nullptr, CompareText, nullptr);
    sqlite3_stmt* first = bench::PrepareRaw(db, "SELECT min(OPNO) FROM OPR");
    std::string opno;
    if (sqlite3_step(first) == SQLITE_ROW && sqlite3_column_text(first, 0)) {
        opno = reinterpret_cast<const char*>(sqlite3_column_text(first, 0));
    }
    sqlite3_finalize(first);
    sqlite3_close(db);
    const QString settings = Home().path() + QStringLiteral("/rawlast%1").arg(int(state.range(0)));
    int values = 0;
    ThreadUsage usage;
    for (auto _ : state) {
        usage.Start();
        values = RawLogin(file, key, opno, settings);
        usage.Stop();
    }
    if (values < 4) {
        state.SkipWithError("the raw login read too little");
    }
    state.counters["values_read"] = values;
    usage.Report(state);
}
BENCHMARK(BM_Login_Raw)->Arg(kSizes[0])->Arg(kSizes[1])->Iterations(10)->Unit(benchmark::kMillisecond);

// The login dialog a hand-written login shows: the year files found under
// the data root (one look at the root and at each folder in it), the
// operators and a password field. Gives the operators' list to fill.
QComboBox* BuildRawLoginDialog(QDialog& dialog, const QString& root)
{
    auto* layout = new QVBoxLayout(&dialog);
    auto* files = new QTreeWidget(&dialog);
    auto* top = new QTreeWidgetItem(files, QStringList{root});
    const QStringList years{QStringLiteral("????.qkd")};
    for (const QFileInfo& folder : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QStringList found = QDir(folder.filePath()).entryList(years, QDir::Files, QDir::Name);
        if (!found.isEmpty()) {
            auto* item = new QTreeWidgetItem(top, QStringList{folder.fileName()});
            for (const QString& year : found) {
                new QTreeWidgetItem(item, QStringList{year.left(4)});
            }
        }
    }
    files->expandAll();
    auto* operators = new QComboBox(&dialog);
    auto* password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(files);
    layout->addWidget(operators);
    layout->addWidget(password);
    return operators;
}

QString DataRoot()
{
    return Home().path() + QStringLiteral("/home/Quorel数据");
}

// The same with what the user sees of it: the dialog, filled from the file
// and the settings the last session left, shown and accepted, then the
// login's reads on the connection the dialog's list was read on.
void BM_Login_RawWithDialog(benchmark::State& state)
{
    const QString file = YearFilePath(int(state.range(0)));
    const std::string key = RawYearKey(file);
    // What the last session left: its file and operator.
    const QString settings = Home().path() + QStringLiteral("/rawsettings%1").arg(int(state.range(0)));
    RawSaveLastSession(settings, file, "101");
    std::string opno;
    int values = 0;
    qsizetype remembered = 0;
    ThreadUsage usage;
    OkSplit split;
    for (auto _ : state) {
        usage.Start();
        split.Start();
        QFile last(settings);
        if (last.open(QIODevice::ReadOnly)) {
            remembered = last.readAll().size();
        }
        QDialog dialog;
        QComboBox* operators = BuildRawLoginDialog(dialog, DataRoot());
        sqlite3* db = RawOpenYearFile(file, key);
        sqlite3_stmt* list = bench::PrepareRaw(db, "SELECT trim(OPNO),trim(NA) FROM OPR ORDER BY OPNO");
        while (sqlite3_step(list) == SQLITE_ROW) {
            const char* number = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
            operators->addItem(QString::fromUtf8(number) + QLatin1Char(' ') +
                               QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 1))));
            if (opno.empty()) {
                opno = number;
            }
        }
        sqlite3_finalize(list);
        QTimer::singleShot(0, &dialog, [&] {
            split.Ok();
            dialog.accept();
        });
        dialog.exec();
        values = RawLoginReads(db, file, opno, settings);
        sqlite3_close(db);
        split.Stop();
        usage.Stop();
    }
    if (values < 4) {
        state.SkipWithError("the raw login read too little");
    }
    state.counters["settings_bytes"] = double(remembered);
    usage.Report(state);
    split.Report(state, "BM_Login_RawWithDialog/" + std::to_string(state.range(0)));
}
BENCHMARK(BM_Login_RawWithDialog)->Arg(kSizes[0])->Arg(kSizes[1])->Iterations(10)->Unit(benchmark::kMillisecond);

// That dialog alone, built, shown and accepted, with no file behind it.
void BM_LoginDialogAlone(benchmark::State& state)
{
    ThreadUsage usage;
    for (auto _ : state) {
        usage.Start();
        QDialog dialog;
        QComboBox* operators = BuildRawLoginDialog(dialog, DataRoot());
        operators->addItem(QStringLiteral("101 系统管理员"));
        QTimer::singleShot(0, &dialog, &QDialog::accept);
        dialog.exec();
        usage.Stop();
    }
    usage.Report(state);
}
BENCHMARK(BM_LoginDialogAlone)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A home of its own: the data root, the registry and the backups of a user
    // are never touched.
    const QString home = Home().path() + QStringLiteral("/home");
    QDir().mkpath(home);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The files are made by another process, so that this one logs in as a
    // program that has never seen them.
    const pid_t maker = ::fork();
    if (maker == 0) {
        QApplication makerApp(argc, argv);
        // Profiling a login at the small size under an instruction counter
        // need not wait for the large file to be made.
        const bool smallOnly = qEnvironmentVariableIsSet("LX_BENCH_SMALL_FILE_ONLY");
        for (int rows : kSizes) {
            if (!smallOnly || rows == kSizes[0]) {
                MakeYearFile(rows);
            }
        }
        std::_Exit(0);
    }
    int status = 0;
    if (maker < 0 || ::waitpid(maker, &status, 0) != maker || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the year files could not be made\n");
        return 1;
    }
    QApplication qtApp(argc, argv);
    return bench::RunAndReport(argc, argv, [] {
        std::string big = "/";
        big += std::to_string(kSizes[1]);
        // The growth with the table, beside the raw login's own growth.
        const double small0 = bench::Seconds("BM_Login/" + std::to_string(kSizes[0]));
        const double big0 = bench::Seconds("BM_Login" + big);
        const double rawSmall = bench::Seconds("BM_Login_Raw/" + std::to_string(kSizes[0]));
        const double rawBig = bench::Seconds("BM_Login_Raw" + big);
        if (small0 > 0 && big0 > 0 && rawSmall > 0 && rawBig > 0) {
            bench::Row("login, 10^6 over 10^4 journal rows", big0 / small0, "raw SQLite login, 10^6 over 10^4",
                       rawBig / rawSmall, "x");
        }
        for (int rows : kSizes) {
            const double ms = bench::Seconds("BM_Login/" + std::to_string(rows)) * 1e3;
            bench::Value("login OK to idle, " + std::to_string(rows) + " journal rows", ms, "ms",
                         std::string("goal: at most 50 ms, ") + (ms <= 50 ? "met" : "NOT met"));
            // The login a user meets shows its dialog and fills the main
            // window: the reference doing the same is the raw login behind a
            // dialog. The raw login without any window is shown beside it,
            // with what a dialog alone adds to it.
            bench::Compare("login OK to idle, " + std::to_string(rows) + " journal rows",
                           "BM_Login/" + std::to_string(rows),
                           "the same raw login behind a Qt dialog listing the year files and operators",
                           "BM_Login_RawWithDialog/" + std::to_string(rows), 2.0);
            bench::Compare("login OK to idle, " + std::to_string(rows) + " journal rows",
                           "BM_Login/" + std::to_string(rows),
                           "raw SQLite, no window: open the file keyed, read operator, rights, header, periods, stamp, lists",
                           "BM_Login_Raw/" + std::to_string(rows));
            bench::Compare("raw login behind the Qt dialog, " + std::to_string(rows) + " journal rows",
                           "BM_Login_RawWithDialog/" + std::to_string(rows), "the raw login without a window",
                           "BM_Login_Raw/" + std::to_string(rows));
        }
        // Where the time goes: before the OK (the file looked into, the
        // dialog built and shown) and from the OK to idle, beside the raw
        // login behind its dialog.
        for (int rows : kSizes) {
            const std::string size = "/" + std::to_string(rows);
            const auto program = Splits().find("BM_Login" + size);
            const auto raw = Splits().find("BM_Login_RawWithDialog" + size);
            if (program != Splits().end() && raw != Splits().end()) {
                bench::Row("login up to OK, " + std::to_string(rows) + " journal rows", program->second.first,
                           "raw: file opened, its operators listed, the dialog built and shown", raw->second.first,
                           "ms");
                bench::Row("login OK to idle, " + std::to_string(rows) + " journal rows (CPU)", program->second.second,
                           "raw: the login's reads and settings on the open file", raw->second.second, "ms");
            }
        }
        // A login that shows a window pays at least for the window.
        bench::Value("the raw login's dialog alone, built, shown and accepted", bench::Seconds("BM_LoginDialogAlone") * 1e3,
                     "ms", "no file behind it, nothing read");
        const double due = bench::Seconds("BM_LoginWeeklyBackupDue" + big);
        const double login = bench::Seconds("BM_Login" + big);
        const double engine = bench::Seconds("BM_EngineBackupOfYearFile" + big);
        if (due > 0 && login > 0 && engine > 0) {
            bench::Row("login, weekly backup due, 10^6 rows", due * 1e3, "login + the engine's page backup",
                       (login + engine) * 1e3, "ms");
        }
    });
}
