// The voucher store on a year file that already holds 100,008 vouchers of
// ten lines (8,334 a month, numbers being four digits; 1,000,080 journal
// lines), against the same statements
// written by hand on raw SQLite with kept prepared statements, the same
// indexes, the same kept monthly totals (kept by a trigger on the journal)
// and the same journal (write-ahead log, full syncs), in the same run:
// 1. the next number of a month, warm and as the first call on a fresh
//    connection;
// 2. saving one voucher of 20 lines, committed;
// 3. 10,000 vouchers of three lines numbered and saved in a loop, each
//    voucher committed on its own (every commit waits for the disk, on
//    both sides), and the same loop as one batch in one transaction;
// 4. what the commit of a 20-line save costs on raw SQLite under each
//    journal and sync level, and without the journal's covering index:
//    the measurements the layer's choice of journal rests on.
// Both files are encrypted. The files are made by a child process, so that
// the growth of the resident set during each kind of run is the run's own.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/EditionApp.h"
#include "bench/PeakMemory.h"
#include "bench/TwinTable.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "platform/jet/CDaoDatabase.h"
#include "vouchers/VoucherStore.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr int kPerMonth = 8334;
// The lines of each voucher in the year, and of each voucher the loops save.
constexpr int kLinesInYear = 10;
constexpr int kLinesEach = 3;
constexpr int kLoop = 10000;

QString g_folder;
bench::GrowthLog g_growth;

using bench::CheckSqlite;

sqlite3* OpenRaw(const QString& path)
{
    return bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas);
}

std::optional<bench::MemoryWindow> g_window;

void StartPeak()
{
    g_window.emplace();
}

void KeepPeak(const char* name)
{
    g_growth.Keep(name, *g_window);
}

QString LayerFile()
{
    return g_folder + QStringLiteral("/2017.qkd");
}

QString RawFile()
{
    return g_folder + QStringLiteral("/2017.db");
}

QString FreshCopy(const QString& path, const QString& name)
{
    return bench::FreshCopy(g_folder, path, name);
}

QByteArray MonthOf(int i)
{
    return QByteArray::number(i % 12 + 1).rightJustified(2, '0');
}

// The raw side's keeping of the totals row of a line saved.
const char* const kRawTotalsTrigger =
    "CREATE TRIGGER P0Tadd AFTER INSERT ON P0 BEGIN "
    "INSERT INTO P0T SELECT new.KNO,new.TT,CASE WHEN new.CER='' THEN '' ELSE '*' END,new.MK,new.bz,new.T,new.T,"
    "0,0,0,0,0,0 WHERE NOT EXISTS(SELECT 1 FROM P0T WHERE KNO=new.KNO AND TT=new.TT AND "
    "CER=CASE WHEN new.CER='' THEN '' ELSE '*' END AND MK=new.MK AND bz=new.bz);"
    "UPDATE P0T SET N=N+1,JN=JN+(new.F>0),T1=min(T1,new.T),T2=max(T2,new.T),"
    "MJ=MJ+CASE WHEN new.F>0 THEN new.MY ELSE 0 END,MD=MD+CASE WHEN new.F<0 THEN new.MY ELSE 0 END,"
    "NJ=NJ+CASE WHEN new.F>0 THEN new.NU ELSE 0 END,ND=ND+CASE WHEN new.F<0 THEN new.NU ELSE 0 END "
    "WHERE KNO=new.KNO AND TT=new.TT AND CER=CASE WHEN new.CER='' THEN '' ELSE '*' END AND MK=new.MK AND bz=new.bz;"
    "INSERT INTO P0Y SELECT new.KNO,CASE WHEN new.CER='' THEN '' ELSE '*' END,new.MK,new.bz,new.T,new.T,"
    "0,0,0,0,0,0 WHERE NOT EXISTS(SELECT 1 FROM P0Y WHERE KNO=new.KNO AND "
    "CER=CASE WHEN new.CER='' THEN '' ELSE '*' END AND MK=new.MK AND bz=new.bz);"
    "UPDATE P0Y SET N=N+1,JN=JN+(new.F>0),T1=min(T1,new.T),T2=max(T2,new.T),"
    "MJ=MJ+CASE WHEN new.F>0 THEN new.MY ELSE 0 END,MD=MD+CASE WHEN new.F<0 THEN new.MY ELSE 0 END,"
    "NJ=NJ+CASE WHEN new.F>0 THEN new.NU ELSE 0 END,ND=ND+CASE WHEN new.F<0 THEN new.NU ELSE 0 END "
    "WHERE KNO=new.KNO AND CER=CASE WHEN new.CER='' THEN '' ELSE '*' END AND MK=new.MK AND bz=new.bz;"
    "END";

// Both files with the same vouchers: months 01 to 12, serials 0001 to 8334.
void BuildFiles()
{
    bench::LedgerApp app;
    app.Ready();
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile())) {
        std::abort();
    }
    app.CreateSystemTables(&db);
    sqlite3* raw = OpenRaw(RawFile());
    bench::CheckSqlite(raw, sqlite3_exec(raw, bench::kRawVoucherTables, nullptr, nullptr, nullptr));
    CheckSqlite(raw, sqlite3_exec(raw,
                            "CREATE INDEX P03 ON P0(KNO,T,CER,MK,F,MY,NU);"
                            "CREATE TABLE CERCLS(CNO TEXT,NA TEXT);"
                            "BEGIN;",
                            nullptr, nullptr, nullptr));
    {
        bench::TwinTable headers(&db, raw, QStringLiteral("CERDIR"), bench::VoucherHeaderColumns());
        bench::TwinTable lines(&db, raw, QStringLiteral("P0"), bench::JournalLoadColumns());
        for (int i = 0; i < 12 * kPerMonth; ++i) {
            const QByteArray tt = MonthOf(i);
            const QByteArray t = "2017" + tt + "15";
            const QByteArray cer = QByteArray::number(i / 12 + 1).rightJustified(4, '0');
            bench::AddVoucherHeader(headers, {.t = t, .cer = cer, .tt = tt});
            for (int rn = 1; rn <= kLinesInYear; ++rn) {
                bench::AddJournalRow(lines, {.t = t, .cer = cer, .mry = "摘要", .kno = rn == 1 ? "101" : "102",
                                             .tt = tt, .mk = "0", .rn = rn, .f = rn == 1 ? 1 : -1, .my = 100,
                                             .opno = "102"});
            }
        }
        headers.Finish();
        lines.Finish();
    }
    CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    // The kept monthly totals, as the year file keeps them: made from the
    // journal, then kept by a trigger on every line saved.
    CheckSqlite(raw, sqlite3_exec(raw, bench::kRawJournalTotals, nullptr, nullptr, nullptr));
    CheckSqlite(raw, sqlite3_exec(raw, kRawTotalsTrigger, nullptr, nullptr, nullptr));
    sqlite3_close(raw);
}

// The raw numbering and save: the store's statements on kept prepared statements.
class RawStore {
public:
    explicit RawStore(const QString& path, const char* pragmas = bench::kRawLayerPragmas)
        : m_db(bench::OpenRawSqlite(path, bench::kRawPageKey, pragmas))
    {
        Prepare(m_firstCategory, "SELECT rtrim(CNO) FROM CERCLS ORDER BY CNO LIMIT 1");
        // The highest and lowest number of the month, each from one probe of the (TT,CER) index.
        Prepare(m_highest, "SELECT MAX(CER) FROM CERDIR WHERE TT=?1");
        Prepare(m_lowest, "SELECT MIN(CER) FROM CERDIR WHERE TT=?1");
        Prepare(m_header, "INSERT INTO CERDIR VALUES(?1,?2,?3,'',0,'0','0',?4,'0')");
        Prepare(m_count, "SELECT COUNT(*) FROM CERDIR WHERE TT=?1 AND CER=?2");
        Prepare(m_prefix, "SELECT CASE WHEN COUNT(*)>0 THEN MAX(length(CNO)) ELSE 0 END FROM CERCLS");
        Prepare(m_line, "INSERT INTO P0 VALUES(?1,?2,?3,'',?4,?5,?6,?7,?8,'0',?9,?10,'0','0')");
        Prepare(m_begin, "BEGIN IMMEDIATE");
        Prepare(m_savepoint, "SAVEPOINT v");
        Prepare(m_commit, "COMMIT");
    }
    ~RawStore()
    {
        for (sqlite3_stmt* s :
             {m_firstCategory, m_highest, m_lowest, m_header, m_count, m_prefix, m_line, m_begin, m_savepoint, m_commit}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(m_db);
    }

    QByteArray Next(const QByteArray& month)
    {
        Step(m_firstCategory);
        sqlite3_reset(m_firstCategory);
        sqlite3_bind_text(m_highest, 1, month.constData(), int(month.size()), SQLITE_TRANSIENT);
        Step(m_highest);
        const auto* highest = reinterpret_cast<const char*>(sqlite3_column_text(m_highest, 0));
        const int n = highest ? std::atoi(highest) : 0;
        sqlite3_reset(m_highest);
        sqlite3_bind_text(m_lowest, 1, month.constData(), int(month.size()), SQLITE_TRANSIENT);
        Step(m_lowest);
        sqlite3_reset(m_lowest);
        return QByteArray::number(n + 10001).right(4);
    }

    // Opens a batch: each Save inside it is a savepoint, the batch commits once.
    void Begin()
    {
        CheckSqlite(m_db, sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        m_batch = true;
    }
    void Commit()
    {
        CheckSqlite(m_db, sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr));
        m_batch = false;
    }
    // Every commit of the write-ahead log into the file, the log emptied.
    void EmptyLog()
    {
        CheckSqlite(m_db, sqlite3_exec(m_db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr));
    }

    bool Save(const QByteArray& month, const QByteArray& number, int lines)
    {
        const QByteArray t = "2017" + month + "15";
        Step(m_batch ? m_savepoint : m_begin);
        sqlite3_reset(m_batch ? m_savepoint : m_begin);
        Bind(m_header, {t, number, "102", month});
        Step(m_header);
        sqlite3_reset(m_header);
        Bind(m_count, {month, number});
        Step(m_count);
        const bool free = sqlite3_column_int(m_count, 0) == 1;
        sqlite3_reset(m_count);
        Step(m_prefix);
        sqlite3_reset(m_prefix);
        for (int rn = 1; rn <= lines && free; ++rn) {
            Bind(m_line, {t, number});
            sqlite3_bind_int(m_line, 3, rn);
            sqlite3_bind_text(m_line, 4, "摘要", -1, SQLITE_STATIC);
            sqlite3_bind_text(m_line, 5, rn % 2 ? "101" : "102", -1, SQLITE_STATIC);
            sqlite3_bind_int(m_line, 6, rn % 2 ? 1 : -1);
            sqlite3_bind_double(m_line, 7, 12.5);
            sqlite3_bind_double(m_line, 8, 0);
            sqlite3_bind_text(m_line, 9, month.constData(), int(month.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(m_line, 10, "102", -1, SQLITE_STATIC);
            Step(m_line);
            sqlite3_reset(m_line);
        }
        if (m_batch) {
            CheckSqlite(m_db, sqlite3_exec(m_db, free ? "RELEASE v" : "ROLLBACK TO v; RELEASE v", nullptr, nullptr,
                                           nullptr));
        } else {
            CheckSqlite(m_db, sqlite3_exec(m_db, free ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr));
        }
        return free;
    }

private:
    void Prepare(sqlite3_stmt*& s, const char* sql) { CheckSqlite(m_db, sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr)); }
    void Step(sqlite3_stmt* s) { CheckSqlite(m_db, sqlite3_step(s)); }
    void Bind(sqlite3_stmt* s, std::initializer_list<QByteArray> texts)
    {
        int i = 0;
        for (const QByteArray& v : texts) {
            sqlite3_bind_text(s, ++i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
    }

    sqlite3* m_db;
    sqlite3_stmt* m_firstCategory = nullptr;
    sqlite3_stmt* m_highest = nullptr;
    sqlite3_stmt* m_lowest = nullptr;
    sqlite3_stmt* m_header = nullptr;
    sqlite3_stmt* m_count = nullptr;
    sqlite3_stmt* m_prefix = nullptr;
    sqlite3_stmt* m_line = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_savepoint = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    bool m_batch = false;
};

VoucherEntryArray Lines(int count)
{
    VoucherEntryArray lines;
    for (int rn = 1; rn <= count; ++rn) {
        VoucherEntry line;
        line.summary = QStringLiteral("摘要");
        line.account = rn % 2 ? QStringLiteral("101") : QStringLiteral("102");
        line.direction = rn % 2 ? 1 : -1;
        line.amount = 12.5;
        lines << line;
    }
    return lines;
}

VoucherRecord HeaderOf(const QByteArray& month, const QString& number)
{
    VoucherRecord h;
    h.TT = QString::fromLatin1(month);
    h.T = QStringLiteral("2017") + h.TT + QStringLiteral("15");
    h.CER = number;
    h.OPP = QStringLiteral("102");
    return h;
}

void BM_NextNumber(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    int i = 0;
    for (auto _ : state) {
        const QString next = NextVoucherNumber(QString(), QString::fromLatin1(MonthOf(i++)), &db);
        if (next != QStringLiteral("8335")) {
            state.SkipWithError("wrong number");
        }
    }
}
BENCHMARK(BM_NextNumber)->Unit(benchmark::kMicrosecond);

void BM_RawNextNumber(benchmark::State& state)
{
    RawStore raw(RawFile());
    int i = 0;
    for (auto _ : state) {
        if (raw.Next(MonthOf(i++)) != "8335") {
            state.SkipWithError("wrong number");
        }
    }
}
BENCHMARK(BM_RawNextNumber)->Unit(benchmark::kMicrosecond);

// The first number after the file is opened: what the first new voucher costs.
void BM_NextNumberFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDaoDatabase db;
        OpenDatabase(&db, LayerFile());
        state.ResumeTiming();
        benchmark::DoNotOptimize(NextVoucherNumber(QString(), QStringLiteral("06"), &db));
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NextNumberFresh)->Iterations(20)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RawNextNumberFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* raw = new RawStore(RawFile());
        state.ResumeTiming();
        benchmark::DoNotOptimize(raw->Next("06"));
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawNextNumberFresh)->Iterations(20)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr int kSaves = 600;

void BM_Save20Lines(benchmark::State& state)
{
    const QString copy = FreshCopy(LayerFile(), QStringLiteral("save.qkd"));
    CDaoDatabase db;
    OpenDatabase(&db, copy);
    const VoucherEntryArray lines = Lines(20);
    int i = 0;
    StartPeak();
    for (auto _ : state) {
        const QByteArray month = MonthOf(i);
        const QString number = QString::number(kPerMonth + 1 + i / 12).rightJustified(4, QLatin1Char('0'));
        ++i;
        if (InsertVoucher(HeaderOf(month, number), lines, &db) != 1) {
            state.SkipWithError("refused");
        }
    }
    KeepPeak("BM_Save20Lines");
}
BENCHMARK(BM_Save20Lines)->Iterations(kSaves)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSave20Lines(benchmark::State& state)
{
    const QString copy = FreshCopy(RawFile(), QStringLiteral("save.db"));
    RawStore raw(copy);
    int i = 0;
    StartPeak();
    for (auto _ : state) {
        const QByteArray month = MonthOf(i);
        const QByteArray number = QByteArray::number(kPerMonth + 1 + i / 12).rightJustified(4, '0');
        ++i;
        if (!raw.Save(month, number, 20)) {
            state.SkipWithError("refused");
        }
    }
    KeepPeak("BM_RawSave20Lines");
}
BENCHMARK(BM_RawSave20Lines)->Iterations(kSaves)->Unit(benchmark::kMillisecond)->UseRealTime();

// The commit of a 20-line save on raw SQLite under each journal, sync level
// and index set: what the layer's journal is chosen by.
// Only the rollback journals and the log emptied at every commit leave every
// commit in the file itself (a copy of its bytes has it, and no journal
// beside it holds a commit another copy could be given).
struct JournalSetting {
    const char* name;
    const char* pragmas;
    bool withoutTotalsIndex;
    bool checkpointEachCommit = false;
};
const char* const kWalFull =
    "PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL";
const JournalSetting kJournalSettings[] = {
    {"rollback journal, full syncs (the layer's)", bench::kRawLayerPragmas, false},
    {"truncated journal, full syncs",
     "PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY; PRAGMA journal_mode=TRUNCATE; PRAGMA synchronous=FULL", false},
    {"write-ahead log, full syncs (commits stay in the log beside the file)", kWalFull, false},
    {"write-ahead log, normal syncs (a power cut may lose the last commits)",
     "PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", false},
    {"rollback journal, full syncs, without the covering index P03", bench::kRawLayerPragmas, true},
    {"write-ahead log, full syncs, emptied into the file at every commit", kWalFull, false, true},
    {"persistent journal, full syncs",
     "PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY; PRAGMA journal_mode=PERSIST; PRAGMA synchronous=FULL", false},
};
constexpr int kJournalSettingCount = int(sizeof kJournalSettings / sizeof kJournalSettings[0]);

void BM_RawSave20LinesJournal(benchmark::State& state)
{
    const JournalSetting& setting = kJournalSettings[state.range(0)];
    const QString copy = FreshCopy(RawFile(), QStringLiteral("journal.db"));
    if (setting.withoutTotalsIndex) {
        sqlite3* db = OpenRaw(copy);
        CheckSqlite(db, sqlite3_exec(db, "DROP INDEX P03", nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }
    {
        // The file's journal kind is written once, before the runs.
        sqlite3* db = bench::OpenRawSqlite(copy, bench::kRawPageKey, setting.pragmas);
        sqlite3_close(db);
    }
    RawStore raw(copy, setting.pragmas);
    int i = 0;
    for (auto _ : state) {
        const QByteArray month = MonthOf(i);
        const QByteArray number = QByteArray::number(kPerMonth + 1 + i / 12).rightJustified(4, '0');
        ++i;
        if (!raw.Save(month, number, 20)) {
            state.SkipWithError("refused");
        }
        if (setting.checkpointEachCommit) {
            raw.EmptyLog();
        }
    }
    state.SetLabel(setting.name);
}
BENCHMARK(BM_RawSave20LinesJournal)->DenseRange(0, kJournalSettingCount - 1)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 10,000 vouchers numbered and saved, each committed on its own or, as
// a batch, all inside one transaction committed (and waited for) once.
void LayerLoop(benchmark::State& state, bool batch, const char* name)
{
    const VoucherEntryArray lines = Lines(kLinesEach);
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = FreshCopy(LayerFile(), QStringLiteral("loop.qkd"));
        CDaoDatabase db;
        OpenDatabase(&db, copy);
        StartPeak();
        state.ResumeTiming();
        auto loop = [&] {
            for (int i = 0; i < kLoop; ++i) {
                const QByteArray month = MonthOf(i);
                const QString number = NextVoucherNumber(QString(), QString::fromLatin1(month), &db);
                if (InsertVoucher(HeaderOf(month, number), lines, &db) != 1) {
                    state.SkipWithError("refused");
                    break;
                }
            }
        };
        batch ? RunInTransaction(&db, loop) : loop();
        state.PauseTiming();
        KeepPeak(name);
        db.Close();
        state.ResumeTiming();
    }
    state.counters["vouchers"] = kLoop;
}

void RawLoop(benchmark::State& state, bool batch, const char* name)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = FreshCopy(RawFile(), QStringLiteral("loop.db"));
        auto* raw = new RawStore(copy);
        StartPeak();
        state.ResumeTiming();
        if (batch) {
            raw->Begin();
        }
        for (int i = 0; i < kLoop; ++i) {
            const QByteArray month = MonthOf(i);
            if (!raw->Save(month, raw->Next(month), kLinesEach)) {
                state.SkipWithError("refused");
                break;
            }
        }
        if (batch) {
            raw->Commit();
        }
        state.PauseTiming();
        KeepPeak(name);
        delete raw;
        state.ResumeTiming();
    }
    state.counters["vouchers"] = kLoop;
}

void BM_Loop10000(benchmark::State& state)
{
    LayerLoop(state, false, "BM_Loop10000");
}
BENCHMARK(BM_Loop10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawLoop10000(benchmark::State& state)
{
    RawLoop(state, false, "BM_RawLoop10000");
}
BENCHMARK(BM_RawLoop10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Loop10000OneTransaction(benchmark::State& state)
{
    LayerLoop(state, true, "BM_Loop10000OneTransaction");
}
BENCHMARK(BM_Loop10000OneTransaction)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawLoop10000OneTransaction(benchmark::State& state)
{
    RawLoop(state, true, "BM_RawLoop10000OneTransaction");
}
BENCHMARK(BM_RawLoop10000OneTransaction)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    if (!bench::BuildFilesInChild(argc, argv, [] {
            BuildFiles();
            return 0;
        })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    bench::LedgerApp app;
    app.Ready();
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("next voucher number", "BM_NextNumber", "raw SQLite", "BM_RawNextNumber");
        bench::Compare("next number, first call on a fresh connection", "BM_NextNumberFresh", "raw SQLite",
                       "BM_RawNextNumberFresh");
        bench::Compare("saving a 20-line voucher", "BM_Save20Lines", "raw SQLite", "BM_RawSave20Lines");
        const double save = bench::Seconds("BM_Save20Lines") * 1e3;
        bench::Value("saving a 20-line voucher", save, "ms",
                     std::string("goal: well under 50 ms, ") + (save < 50 ? "met" : "NOT met"));
        for (int i = 0; i < kJournalSettingCount; ++i) {
            bench::Value(std::string("raw 20-line save, ") + kJournalSettings[i].name,
                         bench::Seconds("BM_RawSave20LinesJournal/" + std::to_string(i)) * 1e3, "ms", std::string());
        }
        bench::Compare("10,000 vouchers numbered and saved", "BM_Loop10000", "raw SQLite", "BM_RawLoop10000");
        bench::Compare("the same 10,000 as one batch in one transaction", "BM_Loop10000OneTransaction", "raw SQLite",
                       "BM_RawLoop10000OneTransaction");
        for (const auto& [name, kib] : g_growth.KiB()) {
            std::printf("resident memory grew during %s by at most %.1f MB\n", name.c_str(), double(kib) / 1024.0);
        }
    });
}
