// Backup and restore of a year file with 1,000,000 journal rows, and the
// copy of the open file to another place, each against the storage engine's
// own page-by-page backup of the same file in the same run. The rows stream
// through in both directions: the process's peak memory over the restores
// and over the copies is reported and must stay far below the file's size.
// Each is also set beside the same work done the best raw way in the same
// run, on a plain SQLite twin of the year file (its tables and indexes as
// the file declares them, the same rows, the same kind of key): the backup
// as every table's rows read on kept statements and written through a
// large buffer with their SHA-256 (the crypto library's), synced and
// renamed into place; the
// restore as that file read back into a new encrypted file (tables made,
// rows inserted on kept statements in one transaction, indexes built after
// them), synced and renamed over the twin; the copy as the file's bytes
// copied by the kernel and synced.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"

#include "core/DatabaseAccess.h"
#include "ledger/JournalTotals.h"
#include "ledger/LedgerSchema.h"
#include "platform/fw/ScriptedResponder.h"
#include "platform/jet/CDaoCacheLimit.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/DatabaseFiles.h"
#include "platform/jet/JetConnection.h"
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

#include <openssl/evp.h>
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    // The journal the rows go to, as the ledger declares it, when the
    // modules made none.
    LedgerTable::Journal().CreateIfMissing(db);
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
void BuildRawTwin(CDaoDatabase* db);
bool MakeRawBackup();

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
    // The journal's kept totals follow once, after the rows, as a bulk load keeps them.
    const bool kept = JournalTotalsKept(&db);
    if (kept) {
        SuspendJournalTotals(&db);
    }
    CDaoBulkLoad load(&db, QStringLiteral("P0"),
                      {QStringLiteral("T"), QStringLiteral("CER"), QStringLiteral("RN"), QStringLiteral("DZ"),
                       QStringLiteral("MRY"), QStringLiteral("KNO"), QStringLiteral("F"), QStringLiteral("MY"),
                       QStringLiteral("NU"), QStringLiteral("MK"), QStringLiteral("TT"), QStringLiteral("OPNO"),
                       QStringLiteral("LY"), QStringLiteral("bz")});
    QByteArray date;
    QByteArray account;
    QByteArray summary;
    for (int i = 0; i < kRows; ++i) {
        const int month = 1 + (i / 3000) % 12;
        date = QByteArray::number(20160000 + month * 100 + 1 + i % 28);
        account = "10" + QByteArray::number(1 + i % 97) + "0" + QByteArray::number(i % 13);
        summary = QByteArray(kSummaries[i % 8]) + QByteArray::number(i);
        load.AddUtf8(date);
        load.AddUtf8(QByteArray::number(i / 4 % 9999 + 1).rightJustified(4, '0'));
        load.AddInt(i % 4 + 1);
        load.AddUtf8("");
        load.AddUtf8(summary);
        load.AddUtf8(account);
        load.AddInt(i % 2 ? 1 : -1);
        load.AddReal(i % 2 ? 1234.56 + i * 0.01 : 98765.4321 / (i + 1));
        if (i % 5) {
            load.AddReal(i % 17);
        } else {
            load.AddNull();
        }
        load.AddUtf8("4");
        load.AddUtf8(QByteArray::number(100 + month).right(2));
        load.AddUtf8("101");
        load.AddUtf8("0");
        load.AddUtf8(QByteArray::number(i % 3));
        load.EndRow();
    }
    load.Finish();
    if (kept) {
        RebuildJournalTotals(&db);
    }
    db.CommitTrans();
    db.Close();
    // The raw twin and its backup are made here too, so that the memory
    // their rows pass through is not counted against the runs measured.
    CDaoDatabase again;
    if (!OpenDatabase(&again, g_yearPath)) {
        return 1;
    }
    BuildRawTwin(&again);
    again.Close();
    return MakeRawBackup() ? 0 : 1;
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

// ---- the raw side ------------------------------------------------------------------------

QString g_rawPath;
QString g_rawBakPath;
QList<QByteArray> g_rawTables;  // CREATE TABLE statements, as the year file declares them
QList<QByteArray> g_rawIndexes; // and its indexes
QStringList g_rawNames;

// The year file's tables, and their definitions as it declares them.
void ReadRawSchema(CDaoDatabase* db)
{
    g_rawNames.clear();
    g_rawTables.clear();
    g_rawIndexes.clear();
    sqlite3_stmt* names = db->Connection()->PrepareStorageSql(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY name");
    while (sqlite3_step(names) == SQLITE_ROW) {
        g_rawNames << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
    }
    sqlite3_finalize(names);
    for (const QByteArray& sql : bench::LayerSchema(db, g_rawNames)) {
        (sql.startsWith("CREATE TABLE") ? g_rawTables : g_rawIndexes) << sql;
    }
}

// The twin: every table of the year file with its indexes, its very rows.
void BuildRawTwin(CDaoDatabase* db)
{
    ReadRawSchema(db);
    sqlite3* raw = bench::OpenRawSqlite(g_rawPath, bench::kRawPageKey, bench::kRawLayerPragmas);
    // The journal's triggers come after the rows: the kept totals are copied as they are.
    QList<QByteArray> indexes;
    QList<QByteArray> triggers;
    for (const QByteArray& sql : g_rawIndexes) {
        (sql.startsWith("CREATE TRIGGER") ? triggers : indexes) << sql;
    }
    bench::CreateLayerSchema(raw, g_rawTables + indexes);
    for (const QString& table : g_rawNames) {
        bench::CopyLayerRows(db, table, raw);
    }
    for (const QByteArray& sql : triggers) {
        bench::CheckSqlite(raw, sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr));
    }
    sqlite3_close(raw);
}

// SHA-256 by the crypto library's own routine.
class RawSha256 {
public:
    RawSha256() : m_ctx(EVP_MD_CTX_new()) { EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr); }
    ~RawSha256() { EVP_MD_CTX_free(m_ctx); }
    RawSha256(const RawSha256&) = delete;
    RawSha256& operator=(const RawSha256&) = delete;
    void addData(QByteArrayView bytes) { EVP_DigestUpdate(m_ctx, bytes.data(), size_t(bytes.size())); }
    QByteArray result()
    {
        QByteArray digest(32, Qt::Uninitialized);
        unsigned int size = 0;
        EVP_DigestFinal_ex(m_ctx, reinterpret_cast<unsigned char*>(digest.data()), &size);
        return digest;
    }

private:
    EVP_MD_CTX* m_ctx;
};

// A file written through a large buffer whose SHA-256 is taken as it goes.
class RawOut {
public:
    explicit RawOut(const std::string& path) : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600))
    {
        m_buffer.reserve(kBuffer);
    }
    void Put(const void* data, size_t size)
    {
        if (m_buffer.size() + size > kBuffer) {
            Flush();
        }
        const char* p = static_cast<const char*>(data);
        m_buffer.insert(m_buffer.end(), p, p + size);
    }
    template <typename T> void Put(T value) { Put(&value, sizeof value); }
    bool Finish()
    {
        Flush();
        const QByteArray digest = m_hash.result();
        bool ok = m_fd >= 0 && ::write(m_fd, digest.constData(), size_t(digest.size())) == digest.size();
        ok = ::fsync(m_fd) == 0 && ok;
        return ::close(m_fd) == 0 && ok;
    }

private:
    static constexpr size_t kBuffer = 1 << 20;
    void Flush()
    {
        m_hash.addData(QByteArrayView(m_buffer.data(), qsizetype(m_buffer.size())));
        if (::write(m_fd, m_buffer.data(), m_buffer.size()) != ssize_t(m_buffer.size())) {
            std::abort();
        }
        m_buffer.clear();
    }
    int m_fd;
    RawSha256 m_hash;
    std::vector<char> m_buffer;
};

// Every table's rows as tagged values: 'r' before a row, then per value its
// kind and bytes; 'e' after a table. The connection and its statements are
// kept across runs.
class RawBackup {
public:
    // The page cache the program's backup keeps (16 MiB).
    RawBackup()
        : m_raw(bench::OpenRawSqlite(g_rawPath, bench::kRawPageKey, "PRAGMA cache_size=-16384; PRAGMA temp_store=MEMORY"))
    {
        bench::UseLayerCollation(m_raw);
        for (const QString& table : g_rawNames) {
            m_reads.push_back(bench::PrepareRaw(m_raw, ("SELECT * FROM \"" + table.toUtf8() + "\"").constData()));
        }
    }
    ~RawBackup()
    {
        for (sqlite3_stmt* read : m_reads) {
            sqlite3_finalize(read);
        }
        sqlite3_close(m_raw);
    }
    bool Run()
    {
        const std::string target = QFile::encodeName(g_rawBakPath).toStdString();
        const std::string temporary = target + ".tmp";
        RawOut out(temporary);
        bench::CheckSqlite(m_raw, sqlite3_exec(m_raw, "BEGIN", nullptr, nullptr, nullptr));
        for (size_t t = 0; t < m_reads.size(); ++t) {
            sqlite3_stmt* read = m_reads[t];
            const QByteArray name = g_rawNames[qsizetype(t)].toUtf8();
            out.Put(qint32(name.size()));
            out.Put(name.constData(), size_t(name.size()));
            const int columns = sqlite3_column_count(read);
            out.Put(qint32(columns));
            while (sqlite3_step(read) == SQLITE_ROW) {
                out.Put('r');
                for (int c = 0; c < columns; ++c) {
                    const int kind = sqlite3_column_type(read, c);
                    out.Put(char(kind));
                    if (kind == SQLITE_INTEGER) {
                        out.Put(qint64(sqlite3_column_int64(read, c)));
                    } else if (kind == SQLITE_FLOAT) {
                        out.Put(sqlite3_column_double(read, c));
                    } else if (kind != SQLITE_NULL) {
                        const void* bytes = kind == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(read, c))
                                                                : sqlite3_column_blob(read, c);
                        const qint32 size = sqlite3_column_bytes(read, c);
                        out.Put(size);
                        out.Put(bytes, size_t(size));
                    }
                }
            }
            sqlite3_reset(read);
            out.Put('e');
        }
        bench::CheckSqlite(m_raw, sqlite3_exec(m_raw, "COMMIT", nullptr, nullptr, nullptr));
        return out.Finish() && std::rename(temporary.c_str(), target.c_str()) == 0;
    }

private:
    sqlite3* m_raw;
    std::vector<sqlite3_stmt*> m_reads;
};

bool MakeRawBackup()
{
    return RawBackup().Run();
}

void BM_RawBackup(benchmark::State& state)
{
    RawBackup backup;
    for (auto _ : state) {
        if (!backup.Run()) {
            state.SkipWithError("the raw backup failed");
            break;
        }
    }
}

// A file read through a large buffer.
class RawIn {
public:
    explicit RawIn(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY))
    {
        struct stat st {};
        m_left = m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? st.st_size - 32 : 0;
    }
    ~RawIn() { ::close(m_fd); }
    // The next size bytes, valid until the next call.
    const char* Get(size_t size)
    {
        if (m_at + size > m_end) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_at, m_end - m_at);
            m_end -= m_at;
            m_at = 0;
            if (m_buffer.size() < size) {
                m_buffer.resize(size);
            }
            const size_t want = std::min<size_t>(m_buffer.size() - m_end, size_t(m_left));
            const ssize_t n = ::read(m_fd, m_buffer.data() + m_end, want);
            if (n < 0 || m_end + size_t(n) < size) {
                std::abort();
            }
            m_hash.addData(QByteArrayView(m_buffer.data() + m_end, n));
            m_left -= n;
            m_end += size_t(n);
        }
        const char* p = m_buffer.data() + m_at;
        m_at += size;
        return p;
    }
    template <typename T> T Get()
    {
        T value;
        std::memcpy(&value, Get(sizeof value), sizeof value);
        return value;
    }
    bool DigestMatches()
    {
        char digest[32];
        return ::read(m_fd, digest, sizeof digest) == 32 && m_hash.result() == QByteArray(digest, 32);
    }

private:
    int m_fd;
    RawSha256 m_hash;
    std::vector<char> m_buffer = std::vector<char>(1 << 20);
    size_t m_at = 0;
    size_t m_end = 0;
    qint64 m_left = 0;
};

// The backup read back into a new file (tables, rows on kept statements in
// one transaction, then the indexes), synced, and put in the twin's place.
void BM_RawRestore(benchmark::State& state)
{
    const std::string source = QFile::encodeName(g_rawBakPath).toStdString();
    const QString fresh = g_rawPath + QStringLiteral(".restore");
    for (auto _ : state) {
        QFile::remove(fresh);
        sqlite3* raw = bench::OpenRawSqlite(fresh, bench::kRawPageKey,
                                            "PRAGMA cache_size=-65536; PRAGMA temp_store=MEMORY; "
                                            "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
        bench::CreateLayerSchema(raw, g_rawTables);
        RawIn in(source);
        bench::CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
        for (qsizetype t = 0; t < g_rawNames.size(); ++t) {
            const qint32 length = in.Get<qint32>();
            const QByteArray name(in.Get(size_t(length)), length);
            const qint32 columns = in.Get<qint32>();
            QByteArray insert = "INSERT INTO \"" + name + "\" VALUES(";
            for (int c = 0; c < columns; ++c) {
                insert += c ? ",?" : "?";
            }
            sqlite3_stmt* write = bench::PrepareRaw(raw, (insert + ")").constData());
            while (*in.Get(1) == 'r') {
                for (int c = 1; c <= columns; ++c) {
                    const int kind = *in.Get(1);
                    if (kind == SQLITE_INTEGER) {
                        sqlite3_bind_int64(write, c, in.Get<qint64>());
                    } else if (kind == SQLITE_FLOAT) {
                        sqlite3_bind_double(write, c, in.Get<double>());
                    } else if (kind == SQLITE_NULL) {
                        sqlite3_bind_null(write, c);
                    } else {
                        const qint32 size = in.Get<qint32>();
                        const char* bytes = in.Get(size_t(size));
                        if (kind == SQLITE_TEXT) {
                            sqlite3_bind_text(write, c, bytes, size, SQLITE_TRANSIENT);
                        } else {
                            sqlite3_bind_blob(write, c, bytes, size, SQLITE_TRANSIENT);
                        }
                    }
                }
                bench::CheckSqlite(raw, sqlite3_step(write));
                sqlite3_reset(write);
            }
            sqlite3_finalize(write);
        }
        const bool whole = in.DigestMatches();
        for (const QByteArray& index : g_rawIndexes) {
            bench::CheckSqlite(raw, sqlite3_exec(raw, index.constData(), nullptr, nullptr, nullptr));
        }
        bench::CheckSqlite(raw, sqlite3_exec(raw, whole ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr));
        sqlite3_close(raw);
        const std::string made = QFile::encodeName(fresh).toStdString();
        const int fd = ::open(made.c_str(), O_RDONLY);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        ::close(fd);
        if (!whole || !synced || std::rename(made.c_str(), QFile::encodeName(g_rawPath).constData()) != 0) {
            state.SkipWithError("the raw restore failed");
            break;
        }
    }
}

// The twin's bytes copied by the kernel (it is encrypted with its key as
// it stands), synced.
void BM_RawFileCopy(benchmark::State& state)
{
    const std::string source = QFile::encodeName(g_rawPath).toStdString();
    const std::string target = source + ".copy";
    for (auto _ : state) {
        const int in = ::open(source.c_str(), O_RDONLY);
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        struct stat st {};
        bool ok = in >= 0 && out >= 0 && ::fstat(in, &st) == 0;
        for (off_t left = st.st_size; ok && left > 0;) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
            ok = n > 0;
            left -= n;
        }
        ok = ok && ::fsync(out) == 0;
        ::close(in);
        ::close(out);
        if (!ok) {
            state.SkipWithError("the raw copy failed");
            break;
        }
    }
    std::remove(target.c_str());
}

} // namespace

// Each run is long; three of each, compared by their medians. The copies
// are short and their first run pays for the memory the machine frees for
// the new file: five of them.
BENCHMARK(BM_EngineBackup)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Backup)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Restore)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DataFileCopy)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawBackup)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawRestore)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawFileCopy)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // the application object needs a (screenless) GUI
    QTemporaryDir dir;
    g_folder = dir.path();
    g_yearPath = g_folder + QStringLiteral("/2016.qkd");
    g_bakPath = g_folder + QStringLiteral("/2016.qkd.bak");
    g_rawPath = g_folder + QStringLiteral("/raw/2016.db");
    g_rawBakPath = g_folder + QStringLiteral("/raw/2016.bak");
    QDir().mkpath(g_folder + QStringLiteral("/raw"));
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
    ReadRawSchema(g_db);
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
        bench::Compare("backup, 10^6 journal rows", "BM_Backup",
                       "raw: rows on kept statements through a 1 MiB buffer, SHA-256, sync, rename", "BM_RawBackup");
        bench::Compare("restore, 10^6 journal rows", "BM_Restore", "the engine's page backup", "BM_EngineBackup", 2.0);
        bench::Compare("restore, 10^6 journal rows", "BM_Restore",
                       "raw: new file, rows on kept statements in one transaction, indexes after, sync, rename",
                       "BM_RawRestore");
        bench::Row("  process peak memory over the restores", g_restorePeakMiB, "goal (200 MB)", 200e6 / 1048576.0,
                   "MiB", 1.0);
        bench::Value("  resident before the restores", g_restoreStartMiB, "MiB", "");
        bench::Compare("copy of the open data file, 10^6 journal rows", "BM_DataFileCopy", "the engine's page backup",
                       "BM_EngineBackup", 1.2);
        bench::Compare("copy of the open data file, 10^6 journal rows", "BM_DataFileCopy",
                       "raw: the encrypted file's bytes copied by the kernel, synced", "BM_RawFileCopy");
        bench::Row("  process peak memory over the copies", g_copyPeakMiB, "goal (200 MB)", 200e6 / 1048576.0, "MiB",
                   1.0);
        for (const QString& failure : ui.Failures()) {
            std::printf("unexpected: %s\n", qPrintable(failure));
        }
    });
    db.Close();
    return result;
}
