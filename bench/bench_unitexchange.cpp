// Consolidation of lower units: 20 unit year files of 100,000 reviewed
// journal rows each, their totals imported into the summary one unit at a
// time (the unit's earlier imports deleted, its grouped totals inserted, one
// transaction per unit, the unit's file opened afresh each time), on the
// summary's kept connection and on a new one; and the exchange file of a
// summary of 1,000,000 journal rows written for month 12. Each against the
// same work by hand on SQLite with the year files' indexes: ATTACH of the
// unit's twin (or of the new exchange file), one DELETE and one INSERT ...
// SELECT ... GROUP BY reading the attached journal straight through, each
// statement prepared once per connection.
#include "bench/BenchLedger.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/PeakMemory.h"

#include "core/DatabaseAccess.h"
#include "fiscal/CCkKm.h"
#include "multidim/CCkType.h"
#include "fiscal/UnitConsolidation.h"
#include "multidim/UnitExchange.h"
#include "platform/fw/ModalSeam.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetFunctions.h"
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

// The benchmark titles in main spell out 20 units and 100,000 rows as text, so a change here has
// to be made there too. UnitCode and the raw file names pad the unit number to two digits, which
// holds up to 99 units.
constexpr int kUnits = 20;
constexpr int kRowsPerUnit = 100000;
constexpr int kItems = 50; // 10101 ... 10150

class LedgerApp : public CLxApp {
public:
    // The base identity is filled in first and three of its fields are then replaced, so the order
    // of these lines matters. The extension is the same one that is passed to CreateYearFile and
    // used for the copied unit files.
    void SetIdentity() override
    {
        CLxApp::SetIdentity();
        Identity().productId = 18;
        Identity().dataFileExt = QStringLiteral("qkd");
        Identity().internalName = QStringLiteral("Lxqk");
    }
    void CreateDataTypes() override { (new CCkType(Configuration(QStringLiteral("qkd"))))->Create(); }
};

// The connections and lists here are shared by the benchmarks, which take no arguments of their
// own. main sets the two pointers, while Build fills both lists in unit order, so index u means
// the same unit in g_units and g_rawUnits.
CDaoDatabase* g_summary = nullptr;
sqlite3* g_raw = nullptr;
QStringList g_rawUnits;
QList<CCkKm> g_units;

// Unit 0 gives "901" and unit 19 gives "920". The same code names the unit's folder, its item in
// the summary's chart and, on the raw side, the KNO4 value by which its imported rows are found
// again.
QString UnitCode(int u)
{
    return QStringLiteral("9%1").arg(u + 1, 2, 10, QLatin1Char('0'));
}

// Index 0 gives "10101" and index 49 gives "10150", all beginning with the code 101 that Chart
// adds before them.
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
    // These two codes go in ahead of the longer ones that extend 101. Code 201 is the fixed KNO1
    // of every generated journal row, and the 50 item codes are what KNO0 takes.
    QStringList codes = {QStringLiteral("101"), QStringLiteral("201")};
    for (int i = 0; i < kItems; ++i) {
        codes << ItemCode(i);
    }
    for (const QString& code : codes) {
        CCkKm item(bench::RegisteredLedger()->GetItemLedger(), code);
        item.NA = QStringLiteral("项目");
        item.Add(db);
    }
}

// The item journal with the indexes a year file gives it.
const char* const kRawPm =
    "CREATE TABLE IF NOT EXISTS PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,"
    "KNO3 TEXT,KNO4 TEXT,F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT);"
    "CREATE INDEX IF NOT EXISTS PMa ON PM(TT,CER); CREATE INDEX IF NOT EXISTS PM0 ON PM(KNO);"
    "CREATE INDEX IF NOT EXISTS PM1 ON PM(KNO0); CREATE INDEX IF NOT EXISTS PM2 ON PM(KNO1);"
    "CREATE INDEX IF NOT EXISTS PM3 ON PM(KNO2); CREATE INDEX IF NOT EXISTS PM4 ON PM(KNO3);"
    "CREATE INDEX IF NOT EXISTS PM5 ON PM(KNO4); CREATE INDEX IF NOT EXISTS PM6 ON PM(KNO,KNO0,KNO1);"
    "CREATE INDEX IF NOT EXISTS PM7 ON PM(KNO4,KNO0);";

// Row 0 gives "01", row 11 gives "12" and row 12 starts again at "01". The leading zero matters
// because months are compared as text, as in TT<='12'.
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
        // The block ends this connection's life before the year file is copied further down.
        CDaoDatabase unit;
        if (!OpenDatabase(&unit, made.path)) {
            return false;
        }
        Chart(&unit);
        unit.BeginTrans();
        for (int i = 0; i < kRowsPerUnit; ++i) {
            const QString month = Month(i);
            // The item moves on once every 12 rows, after all the months have had a row, so 600
            // rows cover each pairing of 12 months and 50 items. Taking i % kItems instead would
            // reach only 300 of them, because month and item would then repeat together. Row 13
            // falls in month 02 on item 10102.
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
        // Parameter 1 stands in the text twice, for the date and for the month column, and is
        // bound once. The constants repeat those of the program's insert above, so both sides hold
        // the same rows.
        sqlite3_stmt* row = bench::PrepareRaw(raw, "INSERT INTO PM VALUES('2017'||?1||'10','0001',?2,'x','501',?3,'201',"
                                                   "'','','',1,1.5,0,'4',?1,'102','0','0','0')");
        for (int i = 0; i < kRowsPerUnit; ++i) {
            const QByteArray month = Month(i).toUtf8();
            const QByteArray item = ItemCode(i / 12 % kItems).toUtf8();
            // The binding outlives this pass of the loop while the byte array does not, so SQLite
            // is told to take its own copy.
            sqlite3_bind_text(row, 1, month.constData(), int(month.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(row, 2, i);
            sqlite3_bind_text(row, 3, item.constData(), int(item.size()), SQLITE_TRANSIENT);
            bench::CheckSqlite(raw, sqlite3_step(row));
            sqlite3_reset(row);
        }
        sqlite3_finalize(row);
        bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
        // Closed before the copying below, so that the copies are taken from a finished file with
        // no connection on it.
        sqlite3_close(raw);
    }
    g_rawUnits << rawFirst;
    for (int u = 0; u < kUnits; ++u) {
        const QString folder = root + QStringLiteral("/units/") + UnitCode(u) + QLatin1Char('/');
        // Unit 0 already has its year file and its raw twin, so it skips the copying and only gets
        // its place in the chart and the list. QFile::copy does not overwrite, so the target
        // folder has to be free of an earlier 2017.qkd.
        if (u > 0) {
            QDir().mkpath(folder);
            if (!QFile::copy(made.path, folder + QStringLiteral("2017.qkd"))) {
                return false;
            }
            const QString raw = root + QStringLiteral("/raw/unit%1.db").arg(u + 1, 2, 10, QLatin1Char('0'));
            QFile::copy(rawFirst, raw);
            g_rawUnits << raw;
        }
        CCkKm item(bench::RegisteredLedger()->GetItemLedger(), UnitCode(u));
        item.NA = QStringLiteral("单位%1").arg(u + 1);
        item.Path = folder;
        item.Add(g_summary);
        g_units << item;
    }
    return true;
}

// The process's peak resident size and growth over the program's imports.
long g_importPeakKiB = 0;
long g_exportPeakKiB = 0;
bench::GrowthLog g_growth;

void BM_ImportUnits(benchmark::State& state)
{
    for (auto _ : state) {
        bench::MemoryWindow window;
        for (int u = 0; u < kUnits; ++u) {
            const QString refused = ImportUnitTotals(*bench::RegisteredLedger(), g_units[u], g_summary);
            // An empty text means the unit was imported; anything else is the reason for refusal
            // and becomes the benchmark's error message.
            if (!refused.isEmpty()) {
                state.SkipWithError(refused.toStdString().c_str());
                return;
            }
        }
        g_growth.Keep("import", window);
        g_importPeakKiB = std::max(g_importPeakKiB, PeakMemoryKiB());
    }
    state.counters["rows"] = double(kUnits) * kRowsPerUnit;
    // Counted after the timed loop with the same condition as RawTotals, so the two counters can
    // be compared to see that both sides made the same number of totals.
    state.counters["totals"] = SelectLong(g_summary, QStringLiteral("Select Count(*) From PM Where JC='1'"));
}
// The iteration count is fixed, and real time is taken so that waiting for the disk counts as well
// as processor time.
BENCHMARK(BM_ImportUnits)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Baseline: per unit, ATTACH its twin, delete its earlier imports and insert
// its grouped totals in one transaction, DETACH; the statements prepared
// once per connection and kept. Every reviewed row of the unit counts, so
// the attached journal is read straight through (NOT INDEXED): a walk along
// its month index would visit the table's pages in no order, each read
// again through the attached file's small page cache.
struct RawImport {
    sqlite3* raw;
    sqlite3_stmt* attach;
    sqlite3_stmt* detach;
    sqlite3_stmt* remove;
    sqlite3_stmt* insert;

    explicit RawImport(sqlite3* db) : raw(db)
    {
        attach = bench::PrepareRaw(raw, "ATTACH DATABASE ?1 AS u KEY ?2");
        detach = bench::PrepareRaw(raw, "DETACH DATABASE u");
        remove = bench::PrepareRaw(raw, "DELETE FROM PM WHERE KNO4=?1 AND JC='1'");
        // Prepared while a unit is attached, kept across the units: the engine
        // prepares it again by itself when the attached schema changes.
        Attach(0);
        // The unit's code replaces KNO4 and JC becomes '1', the pair of values the DELETE looks
        // for on the next import. With the generated rows each unit yields 600 groups, one per
        // month and item. 100,000 rows are 166 full rounds of 600 and 400 more, so 400 groups sum
        // 167 rows of 1.5 to 250.5 and the other 200 sum 166 rows to 249.
        insert = bench::PrepareRaw(
            raw, "INSERT INTO main.PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,MK,LY,bz) "
                 "SELECT '2017'||TT||'28',TT,CASE WHEN CER='' THEN '' ELSE '0000' END,1,'',KNO,KNO0,KNO1,KNO2,"
                 "KNO3,?1,'','1',F,0,round(SUM(MY),2),'4','0',bz FROM u.PM NOT INDEXED WHERE MK='4' AND TT<='12' "
                 "GROUP BY F,TT,CASE WHEN CER='' THEN '' ELSE '0000' END,KNO,KNO0,KNO1,KNO2,KNO3,bz");
        // Frees the name u again; otherwise the first ATTACH in Run would fail because that name
        // is in use.
        Step(detach);
    }
    // SQLite refuses to close a connection that still has unfinalized statements, so this object
    // has to be gone before its connection is closed.
    ~RawImport()
    {
        for (sqlite3_stmt* s : {attach, detach, remove, insert}) {
            sqlite3_finalize(s);
        }
    }
    // A copy would finalize the same four statements a second time.
    RawImport(const RawImport&) = delete;
    RawImport& operator=(const RawImport&) = delete;

    // None of the four statements returns rows, so a single step runs each to its end. The reset
    // makes it ready for the next unit and keeps a finished statement from holding the attached
    // file open to the DETACH.
    void Step(sqlite3_stmt* stmt)
    {
        bench::CheckSqlite(raw, sqlite3_step(stmt));
        sqlite3_reset(stmt);
    }
    // The path is copied by SQLite because the local array dies on return while the binding stays.
    // The key is the one the twins were created with in Build.
    void Attach(int u)
    {
        const QByteArray path = QFile::encodeName(g_rawUnits[u]);
        sqlite3_bind_text(attach, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(attach, 2, bench::kRawPageKey, int(std::strlen(bench::kRawPageKey)), SQLITE_STATIC);
        Step(attach);
    }
    // DETACH comes after COMMIT because SQLite reports the attached database as locked while the
    // open transaction still has a read on it. The old totals are deleted before the new ones go
    // in, under the same code; in the other order the DELETE would take the fresh rows too.
    void Run()
    {
        for (int u = 0; u < kUnits; ++u) {
            const QByteArray code = UnitCode(u).toUtf8();
            Attach(u);
            bench::CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
            // No copy is needed here: code lives until the end of this pass, and both statements
            // are bound anew before they are next stepped.
            sqlite3_bind_text(remove, 1, code.constData(), int(code.size()), SQLITE_STATIC);
            Step(remove);
            sqlite3_bind_text(insert, 1, code.constData(), int(code.size()), SQLITE_STATIC);
            Step(insert);
            bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
            Step(detach);
        }
    }
};

// For the generated rows this comes to 12,000, that is 600 totals for each of 20 units. It stays
// the same however often the import is repeated, since each run first deletes its predecessor's
// rows.
double RawTotals(sqlite3* raw)
{
    sqlite3_stmt* count = bench::PrepareRaw(raw, "SELECT count(*) FROM PM WHERE JC='1'");
    const double n = bench::StepOneValue(count);
    sqlite3_finalize(count);
    return n;
}

void BM_RawAttachGroupBy(benchmark::State& state)
{
    // Built ahead of the loop, so preparing the statements and the extra attach of unit 0 stay out
    // of the timing.
    RawImport import(g_raw);
    for (auto _ : state) {
        import.Run();
    }
    state.counters["rows"] = double(kUnits) * kRowsPerUnit;
    state.counters["totals"] = RawTotals(g_raw);
}
BENCHMARK(BM_RawAttachGroupBy)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// ---- the same imports on a new connection to the summary -----------------------------------------

CLxApp* g_app = nullptr;
QString g_summaryPath;
QString g_rawSummaryPath;

void BM_ImportUnitsFresh(benchmark::State& state)
{
    // The shared connection is closed meanwhile: the file has one connection at a time.
    g_summary->Close();
    for (auto _ : state) {
        bench::MemoryWindow window;
        CDaoDatabase summary;
        if (!OpenDatabase(&summary, g_summaryPath)) {
            state.SkipWithError("open failed");
            break;
        }
        // The application is pointed at the local connection for the length of the imports, and
        // back to none before that connection goes out of scope at the end of the pass.
        g_app->SetYearDatabase(&summary);
        for (int u = 0; u < kUnits; ++u) {
            const QString refused = ImportUnitTotals(*bench::RegisteredLedger(), g_units[u], &summary);
            if (!refused.isEmpty()) {
                state.SkipWithError(refused.toStdString().c_str());
                break;
            }
        }
        g_app->SetYearDatabase(nullptr);
        g_growth.Keep("import, new connection", window);
        g_importPeakKiB = std::max(g_importPeakKiB, PeakMemoryKiB());
    }
    // Reopens the shared connection and hands it back to the application, also after a failed open
    // in the loop, because other benchmarks work through g_summary.
    OpenDatabase(g_summary, g_summaryPath);
    g_app->SetYearDatabase(g_summary);
    state.counters["rows"] = double(kUnits) * kRowsPerUnit;
}
BENCHMARK(BM_ImportUnitsFresh)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_RawAttachGroupByFresh(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* raw = bench::OpenRawSqlite(g_rawSummaryPath, bench::kRawPageKey, bench::kRawLayerPragmas);
        {
            RawImport import(raw);
            import.Run();
        }
        sqlite3_close(raw);
    }
    state.counters["rows"] = double(kUnits) * kRowsPerUnit;
}
BENCHMARK(BM_RawAttachGroupByFresh)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// ---- the exchange file of a summary of 1,000,000 rows ----------------------------------------------

constexpr int kExportRows = 1000000;

// The summary's own reviewed rows on the 50 items over the twelve months,
// put in the same on both sides by the storage engine's own statement.
const char* const kExportFill =
    "BEGIN; WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<999999)"
    " INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC)"
    " SELECT '2017'||printf('%02d',1+i%12)||'10',printf('%04d',1+(i/4)%9999),1+i%4,'x','501',"
    " '101'||printf('%02d',1+(i/12)%50),'201','','','',CASE WHEN i%3=0 THEN -1 ELSE 1 END,(i%1000)/10.0,0,'4',"
    " printf('%02d',1+i%12),'102','0','0','0' FROM n; COMMIT;";

CDaoDatabase* g_exportDb = nullptr;
QString g_exportPath;
QString g_rawExportPath;
QString g_exportFolder;

// Answers at once in place of a user: messages get OK, dialogs are cancelled, file choices are
// declined and menus pick nothing. A modal window would otherwise wait for input that never comes
// in an unattended run.
class QuietResponder : public fw::UiResponder {
public:
    int MessageBox(const fw::MessageBoxRequest&) override { return fw::IDOK; }
    int RunModal(QDialog&) override { return fw::IDCANCEL; }
    bool FileDialog(fw::FileDialogRequest&) override { return false; }
    int TrackPopupMenu(const fw::PopupMenuRequest&) override { return 0; }
};

// Serves both export benchmarks. With fresh set, the shared connection is closed for the duration
// and each pass opens its own inside the timing; without it, db stays unopened and g_exportDb is
// used.
void ExportBy(benchmark::State& state, bool fresh)
{
    QuietResponder quiet;
    fw::UiResponder* previous = fw::InstallResponder(&quiet);
    const QString target = g_exportFolder + QStringLiteral("A_12.ckbb");
    if (fresh) {
        g_exportDb->Close();
    }
    for (auto _ : state) {
        bench::MemoryWindow window;
        CDaoDatabase db;
        if (fresh && !OpenDatabase(&db, g_exportPath)) {
            state.SkipWithError("open failed");
            break;
        }
        if (!ExportUnitData(*bench::RegisteredLedger(), target, QStringLiteral("12"), true, true, fresh ? &db : g_exportDb)) {
            state.SkipWithError("export refused");
            break;
        }
        g_growth.Keep(fresh ? "export, new connection" : "export", window);
        state.counters["rows"] = kExportRows;
        g_exportPeakKiB = std::max(g_exportPeakKiB, PeakMemoryKiB());
    }
    if (fresh) {
        OpenDatabase(g_exportDb, g_exportPath);
    }
    // The earlier responder is put back before quiet goes out of scope. The loop is left by break
    // and not by return, so this line and the reopening above are reached after errors too.
    fw::InstallResponder(previous);
    // The totals are counted in the written file itself, outside the timing. If it cannot be
    // opened, the counter is simply absent.
    CDaoDatabase file;
    if (OpenDatabaseReadOnly(&file, target)) {
        state.counters["totals"] = double(SelectLong(&file, QStringLiteral("Select Count(*) From PM")));
    }
}

void BM_ExportSummary(benchmark::State& state) { ExportBy(state, false); }
void BM_ExportSummaryFresh(benchmark::State& state) { ExportBy(state, true); }
BENCHMARK(BM_ExportSummary)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportSummaryFresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Baseline: the new file under a scratch name, attached; its tables (those
// of the program's file, indexes included), the header rows and the grouped
// totals inserted in one transaction; detached and renamed into place.
struct RawExport {
    sqlite3* raw;
    sqlite3_stmt* attach;
    sqlite3_stmt* detach;

    // Only these two are prepared ahead. The other statements name tables of a file that is
    // created anew in each run, so they are run from text.
    explicit RawExport(sqlite3* db) : raw(db)
    {
        attach = bench::PrepareRaw(raw, "ATTACH DATABASE ?1 AS x KEY ?2");
        detach = bench::PrepareRaw(raw, "DETACH DATABASE x");
    }
    ~RawExport()
    {
        sqlite3_finalize(attach);
        sqlite3_finalize(detach);
    }
    RawExport(const RawExport&) = delete;
    RawExport& operator=(const RawExport&) = delete;

    void Run()
    {
        const QString target = g_exportFolder + QStringLiteral("raw_12.ckbb");
        const QString scratch = g_exportFolder + QStringLiteral(".raw_12.ckbb.part");
        // ATTACH creates the file when it is missing. A scratch file left from a broken run would
        // already have the tables, and CREATE TABLE would fail on it.
        QFile::remove(scratch);
        const QByteArray path = QFile::encodeName(scratch);
        sqlite3_bind_text(attach, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(attach, 2, bench::kRawPageKey, int(std::strlen(bench::kRawPageKey)), SQLITE_STATIC);
        bench::CheckSqlite(raw, sqlite3_step(attach));
        sqlite3_reset(attach);
        // Groups whose rounded sum is zero are left out, which the raw import does not do. The
        // fill yields 600 lines, since F depends only on the month. Month 01 with item 10101 takes
        // rows 0, 600, 1200 and so on: five of them add 0, 60, 20, 80 and 40, or 200, and 333 such
        // rounds plus a last 0 and 60 make 66,660. The table is new, so its rowids start at 1 and
        // can serve as line numbers.
        bench::CheckSqlite(
            raw,
            sqlite3_exec(
                raw,
                "BEGIN;"
                "CREATE TABLE x.SYSCSTAB(CS INTEGER,CSN INTEGER,CSNA TEXT,CSVAL TEXT);"
                "CREATE TABLE x.PRG(KNO TEXT,NA TEXT,UN TEXT,Path TEXT); CREATE INDEX x.PRG1 ON PRG(KNO);"
                "CREATE TABLE x.PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,"
                "KNO3 TEXT,KNO4 TEXT,F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT);"
                "CREATE INDEX x.PMa ON PM(TT,CER); CREATE INDEX x.PM0 ON PM(KNO); CREATE INDEX x.PM1 ON PM(KNO0);"
                "CREATE INDEX x.PM2 ON PM(KNO1); CREATE INDEX x.PM3 ON PM(KNO2); CREATE INDEX x.PM4 ON PM(KNO3);"
                "CREATE INDEX x.PM5 ON PM(KNO4); CREATE INDEX x.PM6 ON PM(KNO,KNO0,KNO1);"
                "CREATE INDEX x.PM7 ON PM(KNO4,KNO0);"
                "INSERT INTO x.PM(JC,RN,F,MY,NU,T,TT,CER,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,MK,OPNO,LY,bz)"
                " SELECT '1',0,F,round(SUM(MY),2) AS s,0,'',TT,CASE WHEN CER='' THEN '' ELSE '0000' END AS c,'',KNO,"
                " KNO0,KNO1,KNO2,KNO3,'','4','','0',bz FROM main.PM NOT INDEXED WHERE MK='4' AND TT<='12'"
                " GROUP BY F,TT,c,KNO,KNO0,KNO1,KNO2,KNO3,bz HAVING s<>0;"
                // The lines are numbered from 1 in the order they went in.
                "UPDATE x.PM SET RN=rowid;"
                "INSERT INTO x.SYSCSTAB VALUES(9152,0,'','0'),(9152,1,'','1'),(9152,2,'','单位'),(9152,3,'','12'),"
                "(9152,4,'','2017年12月31日'),(9152,5,'','会计'),(9152,6,'','1'),(9152,7,'','1');"
                "COMMIT;",
                nullptr, nullptr, nullptr));
        bench::CheckSqlite(raw, sqlite3_step(detach));
        sqlite3_reset(detach);
        // QFile::rename does not replace an existing file, so the previous run's result goes
        // first. The file is detached by then and is moved complete, within one folder.
        QFile::remove(target);
        QFile::rename(scratch, target);
    }
};

void BM_RawExport(benchmark::State& state)
{
    sqlite3* raw = bench::OpenRawSqlite(g_rawExportPath, bench::kRawPageKey, bench::kRawLayerPragmas);
    {
        RawExport exporter(raw);
        // One run outside the timing, so the measured ones start with the connection's cache
        // already filled and a target file already there to replace.
        exporter.Run();
        for (auto _ : state) {
            exporter.Run();
        }
    }
    sqlite3_close(raw);
}
BENCHMARK(BM_RawExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RawExportFresh(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* raw = bench::OpenRawSqlite(g_rawExportPath, bench::kRawPageKey, bench::kRawLayerPragmas);
        {
            // As in the import, the block releases the statements before the connection is closed,
            // and opening and closing are part of the time.
            RawExport exporter(raw);
            exporter.Run();
        }
        sqlite3_close(raw);
    }
}
BENCHMARK(BM_RawExportFresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The summary of 1,000,000 rows and its twin.
bool BuildExportFiles(LedgerApp& app, const QString& root)
{
    g_exportFolder = root + QStringLiteral("/export/");
    const QString folder = root + QStringLiteral("/big/");
    QDir().mkpath(folder);
    QDir().mkpath(g_exportFolder);
    const NewYearFileResult made = CreateYearFile(app, folder, QStringLiteral("2017"), QStringLiteral("qkd"), {});
    if (made.status != NewYearFileResult::Created) {
        return false;
    }
    g_exportPath = made.path;
    {
        // Only the chart goes in through the program. The block ends this connection before the
        // same file is opened directly through SQLite.
        CDaoDatabase db;
        if (!OpenDatabase(&db, g_exportPath)) {
            return false;
        }
        Chart(&db);
    }
    const QByteArray password = StandardPasswordText().toUtf8();
    sqlite3* file = bench::OpenRawSqlite(g_exportPath, password.constData());
    // The file's indexes order text by the layer's collation.
    bench::CheckSqlite(file, RegisterJetFunctions(file));
    // The recursion counts from 0 to 999999, so its limit has to follow kExportRows. Row 13, for
    // example, gets month 02, CER 0004, RN 2, item 10102, F 1 and MY 1.3; every third row,
    // beginning with row 0, gets F -1.
    bench::CheckSqlite(file, sqlite3_exec(file, kExportFill, nullptr, nullptr, nullptr));
    sqlite3_close(file);
    // The raw folder is made by Build, so Build has to run first; SQLite creates a missing file
    // but not a missing folder.
    g_rawExportPath = root + QStringLiteral("/raw/big.db");
    sqlite3* raw = bench::OpenRawSqlite(g_rawExportPath, bench::kRawPageKey, bench::kRawLayerPragmas);
    bench::CheckSqlite(raw, sqlite3_exec(raw, kRawPm, nullptr, nullptr, nullptr));
    bench::CheckSqlite(raw, sqlite3_exec(raw, kExportFill, nullptr, nullptr, nullptr));
    sqlite3_close(raw);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this when the application object is constructed, so it has to be set before that.
    // It lets the run do without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    // Declared ahead of the databases and therefore destroyed after them, so the folder is removed
    // once their connections are gone.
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
    bench::RegisteredLedger()->LoadLevelLengths(&summary);
    // Build adds the units through g_summary, so the pointer has to be set before the call below.
    g_summary = &summary;
    g_app = &app;
    g_summaryPath = made.path;
    Chart(&summary);
    if (!Build(app, dir.path()) || !BuildExportFiles(app, dir.path())) {
        return 1;
    }
    // Opened only now, because BuildExportFiles works on the same file through connections of its
    // own and has closed them by this point.
    CDaoDatabase exportDb;
    if (!OpenDatabase(&exportDb, g_exportPath)) {
        return 1;
    }
    g_exportDb = &exportDb;
    g_rawSummaryPath = dir.path() + QStringLiteral("/raw/summary.db");
    // The raw summary starts with an empty PM table and no chart, as the raw statements read and
    // write nothing else in it.
    g_raw = bench::OpenRawSqlite(g_rawSummaryPath, bench::kRawPageKey, bench::kRawLayerPragmas);
    bench::CheckSqlite(g_raw, sqlite3_exec(g_raw, kRawPm, nullptr, nullptr, nullptr));
    // The names given to Compare have to match the benchmark functions exactly. The lambda
    // captures nothing and reads the peaks and growth figures from the globals after they have
    // been filled by the runs.
    const int rc = bench::RunAndReport(argc, argv, [] {
        bench::Compare("import 20 units of 100,000 journal rows", "BM_ImportUnits",
                       "raw ATTACH, DELETE, INSERT ... SELECT ... GROUP BY", "BM_RawAttachGroupBy");
        bench::Compare("import 20 units, new connection to the summary", "BM_ImportUnitsFresh",
                       "raw import, new connection", "BM_RawAttachGroupByFresh");
        bench::Compare("exchange file of a summary of 1,000,000 rows, month 12", "BM_ExportSummary",
                       "raw ATTACH, CREATE, INSERT ... SELECT ... GROUP BY", "BM_RawExport");
        bench::Compare("exchange file, new connection to the summary", "BM_ExportSummaryFresh",
                       "raw export, new connection", "BM_RawExportFresh");
        bench::Value("peak resident memory during the imports", double(g_importPeakKiB) / 1024.0, "MiB",
                     "goal: under 200 MiB");
        bench::Value("peak resident memory during the exports", double(g_exportPeakKiB) / 1024.0, "MiB",
                     "goal: under 200 MiB");
        for (const auto& [name, kib] : g_growth.KiB()) {
            bench::Value("growth of resident memory, " + name, double(kib) / 1024.0, "MiB", "goal: under 200 MiB");
        }
    });
    // The application is declared before summary and outlives it, so it must let go of the pointer
    // before main returns.
    app.SetYearDatabase(nullptr);
    sqlite3_close(g_raw);
    exportDb.Close();
    return rc;
}
