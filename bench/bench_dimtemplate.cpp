// Entry templates over dimensions on a big file: one template line on an
// account kept by two dimensions, expanded over the item combinations
// already posted (2,000 of them among 1,024,000 rows of the item journal),
// against the hand-written SELECT DISTINCT on a kept statement over a
// plain twin of the same rows with the same indexes, warm and on a new
// connection, in the same run. Memory is read over each expansion alone:
// the growth of the resident set from the run's start to its peak.
#include "bench/BenchLedger.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/PeakMemory.h"

#include "core/DatabaseAccess.h"
#include "multidim/CCkType.h"
#include "multidim/DimTemplateGenerateDialog.h"
#include "platform/RegistryStore.h"
#include "platform/jet/CDaoDatabase.h"
#include "resources/ProgramResources.h"
#include "shell/CLxApp.h"
#include "shell/YearFiles.h"
#include "vouchers/TemplateEntryRecord.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fill posts every pair of one first and one second item, 50 x 40 = 2,000 rows, and nine
// doublings make 2,000 x 512 = 1,024,000. The labels in main give both totals as fixed text, so
// they have to change together with these constants.
constexpr int kFirstItems = 50;   // 101 ... 150
constexpr int kSecondItems = 40;  // 201 ... 240
constexpr int kDoublings = 9;     // 2,000 rows doubled nine times
// Year() and the new-connection benchmark both open the twin with this same text; a connection
// keyed differently could not read the file.
const char* const kRawKey = "x'6c782d62656e63682d64696d2d74656d706c6174652d2d303132333435363738396162'";
// Tables and indexes share one namespace in SQLite, so an index on PRG cannot itself be called PRG
// and is PRG1 here.
const char* const kRawSchema =
    "PRAGMA temp_store=MEMORY;"
    "CREATE TABLE PRG(KNO TEXT,NA TEXT,UN TEXT,Path TEXT); CREATE INDEX PRG1 ON PRG(KNO);"
    "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,"
    "F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT); CREATE INDEX PM0 ON PM(TT,CER);"
    "CREATE INDEX PM1 ON PM(KNO); CREATE INDEX PM2 ON PM(KNO0); CREATE INDEX PM3 ON PM(KNO1);"
    "CREATE INDEX PM4 ON PM(KNO2); CREATE INDEX PM5 ON PM(KNO3); CREATE INDEX PM6 ON PM(KNO4);"
    "CREATE INDEX PM7 ON PM(KNO,KNO0,KNO1); CREATE INDEX PM8 ON PM(KNO4,KNO0);";
// The posted rows all meet these conditions (MK '4', JC '0', KNO0 from 101 to 150, KNO1 from 201
// to 240), so the whole journal is reduced to the 2,000 pairs.
const char* const kRawDistinct = "SELECT DISTINCT rtrim(KNO0),rtrim(KNO1) FROM PM WHERE MK='4' AND JC='0' AND "
                                 "KNO0 LIKE '1%' AND KNO1 LIKE '2%'";

// Ends the process on any result but OK, DONE or ROW. The message is the connection's latest one,
// so the check has to follow the call directly, before another call on the same connection
// replaces it.
void Check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// Runs all statements in the text, which is how the whole schema goes in with one call. There is
// no callback, so rows a statement returns are dropped.
void Exec(sqlite3* db, const char* sql)
{
    Check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// The page cache the layer gives a connection to a file of this size (its
// size and a quarter, 16 MiB to 512 MiB), so that both sides keep as much.
void SizeCacheAsTheLayer(sqlite3* db, const QByteArray& path)
{
    // Reads the size on disk, so the rows must be committed before this is called.
    const qint64 fileKiB = QFileInfo(QFile::decodeName(path)).size() / 1024;
    // A file of 40 MiB gets 50 MiB; one of 8 MiB would get 10 and is raised to 16; one of 600 MiB
    // would get 750 and is held at 512.
    const qint64 cacheKiB = std::clamp<qint64>(fileKiB + fileKiB / 4, 16 * 1024, 512 * 1024);
    // A negative cache_size counts KiB, a positive one pages. The setting lasts only as long as
    // the connection, so each new connection to the twin needs it again.
    Exec(db, ("PRAGMA cache_size=-" + std::to_string(cacheKiB)).c_str());
}

class BenchApp : public CLxApp {
public:
    void SetIdentity() override
    {
        // The base runs first, so that the three values below replace whatever it has set.
        CLxApp::SetIdentity();
        Identity().productId = 18;
        Identity().dataFileExt = QStringLiteral("qkd");
        Identity().internalName = QStringLiteral("Lxqk");
    }
    // The base's version is not called: the one type created here is the CCkType of the "qkd"
    // configuration.
    void CreateDataTypes() override { (new CCkType(Configuration(QStringLiteral("qkd"))))->Create(); }
};

// A year file of the program with the account, its items and the item
// journal, and its plain twin.
struct Year {
    // Declared first and so destroyed last: both databases are closed by the time the folder and
    // its files are removed.
    QTemporaryDir folder;
    BenchApp app;
    QString path;
    std::unique_ptr<CDaoDatabase> db = std::make_unique<CDaoDatabase>();
    QByteArray rawPath;
    sqlite3* raw = nullptr;
    long rows = 0;

    Year()
    {
        RegisterProgramResources();
        // Set before the application object is prepared, so that what the store writes from then
        // on lands in the temporary folder.
        RegistryStore::SetFilePath(folder.path() + QStringLiteral("/registry.reg"));
        app.SetIdentity();
        app.CreateDataTypes();
        const QString dir = folder.path() + QStringLiteral("/单位账套/");
        QDir().mkpath(dir);
        const NewYearFileResult made = CreateYearFile(app, dir, QStringLiteral("2017"), QStringLiteral("qkd"), {});
        if (made.status != NewYearFileResult::Created || !OpenDatabase(db.get(), made.path)) {
            std::abort();
        }
        path = made.path;
        app.SetYearDatabase(db.get());
        rawPath = QFile::encodeName(folder.path() + QStringLiteral("/twin.db"));
        Check(raw, sqlite3_open(rawPath.constData(), &raw));
        // SQLCipher needs the key before the first statement that touches the file, so it comes
        // ahead of the schema.
        Check(raw, sqlite3_key(raw, kRawKey, int(strlen(kRawKey))));
        Exec(raw, kRawSchema);
        // One transaction on each side spans the whole fill; otherwise each of the thousands of
        // single inserts would be committed to disk on its own.
        Exec(raw, "BEGIN");
        db->BeginTrans();
        // K0 and K1 carry '1' and '2' and the other three are empty, the same five values in the
        // same order as kGroups, which the expansion is called with.
        db->Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                                   "Values('501','项目支出',1,'a','0','','0',1,0,'1','2','','','')"),
                    dbFailOnError);
        sqlite3_stmt* item = nullptr;
        Check(raw, sqlite3_prepare_v2(raw, "INSERT INTO PRG VALUES(?,'项目','','')", -1, &item, nullptr));
        // Writes one item to both sides, so that the year file and the twin cannot drift apart.
        const auto addItem = [&](const QString& code) {
            db->Execute(QStringLiteral("Insert Into PRG(KNO,NA,UN,Path) Values(?,'项目','','')"), dbFailOnError, {code});
            const QByteArray kno = code.toUtf8();
            // SQLite takes its own copy of the text: a reset keeps the binding, which therefore
            // outlives kno.
            sqlite3_bind_text(item, 1, kno.constData(), int(kno.size()), SQLITE_TRANSIENT);
            Check(raw, sqlite3_step(item));
            sqlite3_reset(item);
        };
        QStringList first;
        QStringList second;
        for (int i = 1; i <= kFirstItems; ++i) {
            // Pads the number to two digits after the group's digit: 7 gives "107", 50 gives
            // "150". The LIKE patterns of the hand-written query rely on that leading digit.
            first << QStringLiteral("1%1").arg(i, 2, 10, QLatin1Char('0'));
            addItem(first.last());
        }
        for (int i = 1; i <= kSecondItems; ++i) {
            second << QStringLiteral("2%1").arg(i, 2, 10, QLatin1Char('0'));
            addItem(second.last());
        }
        sqlite3_finalize(item);
        sqlite3_stmt* row = nullptr;
        // Only the row number and the two item codes vary; the fixed values must stay the same as
        // in the program's insert below, or the two sides would hold different rows.
        Check(raw, sqlite3_prepare_v2(raw,
                                      "INSERT INTO PM VALUES('20170315','0001',?,'','501',?,?,'','','',1,1.5,0,'4',"
                                      "'03','102','0','0','0')",
                                      -1, &row, nullptr));
        int rn = 0;
        for (const QString& a : first) {
            for (const QString& b : second) {
                ++rn;
                db->Execute(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,"
                                           "OPNO,LY,bz,JC) Values('20170315','0001',?,'','501',?,?,'','','',1,1.5,0,"
                                           "'4','03','102','0','0','0')"),
                            dbFailOnError, {rn, a, b});
                const QByteArray ka = a.toUtf8();
                const QByteArray kb = b.toUtf8();
                sqlite3_bind_int(row, 1, rn);
                sqlite3_bind_text(row, 2, ka.constData(), int(ka.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(row, 3, kb.constData(), int(kb.size()), SQLITE_TRANSIENT);
                Check(raw, sqlite3_step(row));
                sqlite3_reset(row);
            }
        }
        sqlite3_finalize(row);
        // Each round copies the table into itself: 2,000, 4,000, 8,000 and so on. The copies
        // repeat the item codes, so the journal grows while the distinct pairs stay at 2,000.
        for (int i = 0; i < kDoublings; ++i) {
            db->Execute(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,"
                                       "LY,bz,JC) Select T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,"
                                       "LY,bz,JC From PM"),
                        dbFailOnError);
            Exec(raw, "INSERT INTO PM SELECT * FROM PM");
        }
        db->CommitTrans();
        Exec(raw, "COMMIT");
        // Comes after the commit, since the cache is derived from the size of the finished file.
        SizeCacheAsTheLayer(raw, rawPath);
        rows = SelectLong(db.get(), QStringLiteral("Select Count(*) From PM"));
        // The year as a user opens it once it holds the rows (the layer sizes
        // its page cache to the file when it opens it).
        db = std::make_unique<CDaoDatabase>();
        if (!OpenDatabase(db.get(), path)) {
            std::abort();
        }
        // The application holds a plain pointer and still has the address of the connection
        // replaced above, so it must be given the new one.
        app.SetYearDatabase(db.get());
    }
    ~Year()
    {
        // db is destroyed after this body but before app, which must not be left pointing at it.
        app.SetYearDatabase(nullptr);
        sqlite3_close(raw);
    }
};

// Built at the first call, which comes from a benchmark ahead of its timed loop and after main has
// made the QApplication. All benchmarks share the one instance, so the files are built once.
Year& TheYear()
{
    static Year year;
    return year;
}

// The template line that both program-side benchmarks expand. "11000" has its ones at the two
// positions where kGroups names a group.
TemplateEntryRecord PostedLine()
{
    TemplateEntryRecord line;
    line.RN = QStringLiteral("1");
    line.KNO = QStringLiteral("501");
    line.F = 1;
    line.FML = QStringLiteral("1");
    line.SetUsingSub(QStringLiteral("11000"));
    return line;
}

// Collects the memory growth of all four benchmarks under their labels; main reports it after the
// runs. The label given to MiB must be the one given to Keep.
bench::GrowthLog g_growth;

// Five places, matched by position with K0 to K4 of the account; kNoMasks has as many, all empty.
const QStringList kGroups = {QStringLiteral("1"), QStringLiteral("2"), QString(), QString(), QString()};
const QStringList kNoMasks = {QString(), QString(), QString(), QString(), QString()};

void BM_ExpandPostedCombinations(benchmark::State& state)
{
    Year& year = TheYear();
    const TemplateEntryRecord line = PostedLine();
    // Warm: the connection has read the rows once.
    DimTemplateGenerateDialog(bench::RegisteredLedger()->GetItemLedger(), year.db.get(), QStringLiteral("1"), 2017, 3, 15)
        .ExpandTemplateLineOverItems(line, QStringLiteral("501"), kGroups, kNoMasks);
    int made = 0;
    for (auto _ : state) {
        // A dialog of its own for each run, as each generation opens one;
        // making it is not timed.
        state.PauseTiming();
        const bench::MemoryWindow window;
        auto dialog = std::make_unique<DimTemplateGenerateDialog>(bench::RegisteredLedger()->GetItemLedger(),
                                                                  year.db.get(), QStringLiteral("1"), 2017, 3, 15);
        state.ResumeTiming();
        made = dialog->ExpandTemplateLineOverItems(line, QStringLiteral("501"), kGroups, kNoMasks);
        // Stops the clock before the memory is read and the dialog destroyed, so that neither
        // counts as expansion time.
        state.PauseTiming();
        g_growth.Keep("expansion, warm", window);
        dialog.reset();
        state.ResumeTiming();
    }
    state.counters["combinations"] = made;
    state.counters["rows"] = double(year.rows);
    state.counters["growthMB"] = g_growth.MiB("expansion, warm");
}
BENCHMARK(BM_ExpandPostedCombinations)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same combinations by hand: the DISTINCT on a kept statement, each
// row made into the line's path.
std::vector<std::string> HandExpand(sqlite3* raw, sqlite3_stmt* stmt)
{
    std::vector<std::string> paths;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string path = "501\\";
        // The text cannot be null, because LIKE lets no row with a null code through. It is valid
        // only until the next step, so it is copied into the path at once.
        path += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        path += '\\';
        path += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        path += "\\\\\\";
        paths.push_back(std::move(path));
    }
    // A step that fails also ends the loop above; the reset returns that error again, so it is
    // caught here instead of passing for a short result.
    Check(raw, sqlite3_reset(stmt));
    return paths;
}

void BM_HandWrittenDistinct(benchmark::State& state)
{
    Year& year = TheYear();
    sqlite3_stmt* stmt = nullptr;
    Check(year.raw, sqlite3_prepare_v2(year.raw, kRawDistinct, -1, &stmt, nullptr));
    // An untimed first run reads the rows into the cache, as the program's side does before its
    // loop.
    HandExpand(year.raw, stmt);
    size_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bench::MemoryWindow window;
        state.ResumeTiming();
        made = HandExpand(year.raw, stmt).size();
        state.PauseTiming();
        g_growth.Keep("hand-written, warm", window);
        state.ResumeTiming();
    }
    sqlite3_finalize(stmt);
    state.counters["combinations"] = double(made);
    state.counters["growthMB"] = g_growth.MiB("hand-written, warm");
}
BENCHMARK(BM_HandWrittenDistinct)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// On a connection opened for the expansion (open, expand, close timed).
void BM_ExpandPostedCombinationsFresh(benchmark::State& state)
{
    Year& year = TheYear();
    const TemplateEntryRecord line = PostedLine();
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bench::MemoryWindow window;
        state.ResumeTiming();
        auto db = std::make_unique<CDaoDatabase>();
        DbOpenError error;
        if (!OpenDatabase(db.get(), year.path, &error)) {
            state.SkipWithError(error.text.toStdString().c_str());
            // Leaves before the application is pointed at db, so there is nothing to put back.
            break;
        }
        // The application uses the new connection for this run only and gets the shared one back
        // below, before db is destroyed at the end of the iteration.
        year.app.SetYearDatabase(db.get());
        {
            // The inner block destroys the dialog while its connection is still open.
            DimTemplateGenerateDialog dialog(bench::RegisteredLedger()->GetItemLedger(), db.get(), QStringLiteral("1"),
                                             2017, 3, 15);
            made = dialog.ExpandTemplateLineOverItems(line, QStringLiteral("501"), kGroups, kNoMasks);
            state.PauseTiming();
            g_growth.Keep("expansion, new connection", window);
            state.ResumeTiming();
        }
        year.app.SetYearDatabase(year.db.get());
    }
    state.counters["combinations"] = made;
    state.counters["growthMB"] = g_growth.MiB("expansion, new connection");
}
BENCHMARK(BM_ExpandPostedCombinationsFresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_HandWrittenDistinctFresh(benchmark::State& state)
{
    Year& year = TheYear();
    size_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bench::MemoryWindow window;
        state.ResumeTiming();
        sqlite3* raw = nullptr;
        Check(raw, sqlite3_open(year.rawPath.constData(), &raw));
        Check(raw, sqlite3_key(raw, kRawKey, int(strlen(kRawKey))));
        // Part of the timed opening, and done before the query so that it already runs with the
        // full cache.
        SizeCacheAsTheLayer(raw, year.rawPath);
        sqlite3_stmt* stmt = nullptr;
        Check(raw, sqlite3_prepare_v2(raw, kRawDistinct, -1, &stmt, nullptr));
        made = HandExpand(raw, stmt).size();
        state.PauseTiming();
        g_growth.Keep("hand-written, new connection", window);
        state.ResumeTiming();
        // The statement has to go first: sqlite3_close refuses to close a connection that still
        // has one.
        sqlite3_finalize(stmt);
        sqlite3_close(raw);
    }
    state.counters["combinations"] = double(made);
    state.counters["growthMB"] = g_growth.MiB("hand-written, new connection");
}
BENCHMARK(BM_HandWrittenDistinctFresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform when constructed. Offscreen lets the
    // dialogs be made without a display; the final 0 leaves a value already set in the environment
    // alone.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    return bench::RunAndReport(argc, argv, [] {
        // The results are looked up by benchmark name, so these strings must match the registered
        // functions.
        bench::Compare("template line over 2,000 posted combinations, 1,024,000 item rows",
                       "BM_ExpandPostedCombinations", "hand SELECT DISTINCT, kept statement", "BM_HandWrittenDistinct");
        bench::Compare("the same on a new connection", "BM_ExpandPostedCombinationsFresh",
                       "raw SQLite, new connection", "BM_HandWrittenDistinctFresh");
        for (const auto& [name, kib] : g_growth.KiB()) {
            bench::Value("peak memory over the run, " + name, double(kib) / 1024, "MiB", "goal under 200 MB");
        }
        // Unlike the growth figures above, this includes building the two files.
        bench::Value("peak memory of the whole process (files built in it)", double(PeakMemoryKiB()) / 1024, "MiB",
                     "");
    });
}
