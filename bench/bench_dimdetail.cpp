// The detail table by items on a year of 1,000,000 sub-account journal rows
// over one account kept by items whose first position holds 20,020 items
// (three levels, 19,600 leaves): the period sums of the table's query, and
// the whole load of the table's rows (sums, the item tree, the formula
// column, the dropping of empty rows), each warm and on a fresh connection,
// against hand-written SQLite on a plain twin with the same indexes in the
// same run: the rows streamed on a kept statement and summed by hand in a
// hash table (as the product sums them), the same grouped query on a kept
// statement, and for the rows that query by leaf item rolled up over the
// sorted item codes.
#include "bench/BenchLedger.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/EditionApp.h"
#include "core/DatabaseAccess.h"
#include "multidim/CCkRptDoc.h"
#include "multidim/CCkType.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdio>
#include <unordered_map>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// At least as many rows as leaves are needed for each leaf to get its opening row: the first
// 19,600 rows are openings and the other 980,400 are vouchers.
constexpr int kJournalRows = 1000000;
// Fan-out of the item tree: 20 + 20 * 20 + 20 * 20 * 49 = 20 + 400 + 19,600 = 20,020 items. No
// count may go above 99, because each level takes exactly two digits in a code and the range
// search in RawRows relies on that.
constexpr int kFirst = 20;
constexpr int kSecond = 20;
constexpr int kThird = 49;

// An application whose data type is built for qkd, the extension that LayerFile gives the
// product's file.
class BenchApp : public bench::EditionApp {
public:
    void CreateDataTypes() override
    {
        module = new CCkType(Configuration(QStringLiteral("qkd")));
        module->Create();
    }
    // Null until CreateDataTypes has run.
    CCkType* module = nullptr;
};

// Set once in main before the files are built; both file paths are made from it.
QString g_folder;
// Each runner stores its growth under the benchmark's name and main reads it back by the same name
// after the run, so the spellings must agree.
bench::GrowthLog g_growth;
// Points at the BenchApp on main's stack and is set before the benchmarks start. RunLoadRows needs
// it to hand the year database to the application.
BenchApp* g_app = nullptr;

QString LayerFile() { return g_folder + QStringLiteral("/2017.qkd"); }
QString RawFile() { return g_folder + QStringLiteral("/2017.db"); }

// Opens a new connection that the caller must close. The builder and the readers both come through
// here, so the file is read with the same key it was written with.
sqlite3* OpenRaw()
{
    return bench::OpenRawSqlite(RawFile(), bench::kRawPageKey, bench::kRawLayerPragmas);
}

const char* const kRawTables =
    "CREATE TABLE Subt(KNO TEXT,NA TEXT,CLAS INTEGER,OP TEXT,K0 TEXT,K1 TEXT,K2 TEXT,K3 TEXT,K4 TEXT);"
    "CREATE INDEX SubtI ON Subt(KNO); CREATE INDEX Subt1 ON Subt(CLAS,KNO);"
    "CREATE TABLE PRG(KNO TEXT,NA TEXT,UN TEXT,Path TEXT); CREATE INDEX PRGI ON PRG(KNO);"
    "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,"
    "F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT);"
    "CREATE INDEX PMI ON PM(TT,CER); CREATE INDEX PM0 ON PM(KNO); CREATE INDEX PM1 ON PM(KNO0);"
    "CREATE INDEX PM2 ON PM(KNO1); CREATE INDEX PM3 ON PM(KNO2); CREATE INDEX PM4 ON PM(KNO3);"
    "CREATE INDEX PM5 ON PM(KNO4); CREATE INDEX PM6 ON PM(KNO,KNO0,KNO1); CREATE INDEX PM7 ON PM(KNO4,KNO0);";

// Pads to two digits so that codes sort as text in the order of their numbers: 7 gives 07 and 12
// stays 12. A three-digit number would come back uncut and break the fixed code widths.
QByteArray Two(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

// Returns the codes depth first, each parent directly before its subtree, which is also ascending
// text order: 101, 10101, 1010101 to 1010149, 10102 and so on. The third-level codes are also
// appended to leaves, which is not cleared first, so the caller passes an empty vector.
std::vector<QByteArray> ItemCodes(std::vector<QByteArray>* leaves)
{
    std::vector<QByteArray> codes;
    for (int a = 1; a <= kFirst; ++a) {
        codes.push_back("1" + Two(a));
        for (int b = 1; b <= kSecond; ++b) {
            codes.push_back("1" + Two(a) + Two(b));
            for (int c = 1; c <= kThird; ++c) {
                codes.push_back("1" + Two(a) + Two(b) + Two(c));
                leaves->push_back(codes.back());
            }
        }
    }
    return codes;
}

// Writes the same rows to the product's file and to the raw twin in one pass, so that both sides
// sum equal data. Returns 0 when done and 1 when the product's file cannot be created. It makes
// its own BenchApp because main's is created only after the build.
int BuildPair()
{
    BenchApp app;
    app.Ready();
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile())) {
        return 1;
    }
    app.CreateSystemTables(&db);
    sqlite3* raw = OpenRaw();
    bench::CheckSqlite(raw, sqlite3_exec(raw, kRawTables, nullptr, nullptr, nullptr));
    // One transaction spans all the raw inserts. Without it SQLite would commit each of the more
    // than one million statements on its own.
    bench::CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
    // The same text runs on both sides, so it must stay within the SQL that both accept. K0 is 1,
    // the leading digit of the item codes and the group that Configure gives the first position;
    // K1 to K4 stay null.
    const char* account = "INSERT INTO Subt(KNO,NA,CLAS,OP,K0) VALUES('501','项目支出',1,'a','1')";
    db.Execute(QString::fromUtf8(account));
    bench::CheckSqlite(raw, sqlite3_exec(raw, account, nullptr, nullptr, nullptr));
    std::vector<QByteArray> leaves;
    const std::vector<QByteArray> codes = ItemCodes(&leaves);
    // ?1 stands in two places, so one bind fills both the code and the name: 101 gives the name
    // 项目101, just as the bulk load below writes it.
    sqlite3_stmt* item = bench::PrepareRaw(raw, "INSERT INTO PRG VALUES(?1,'项目'||?1,'','')");
    // The values go in by position, in the column order of kRawTables. The constants must equal
    // those the bulk load adds below; only T, CER, KNO0, F, MY and TT are bound.
    sqlite3_stmt* pm = bench::PrepareRaw(raw, "INSERT INTO PM VALUES(?1,?2,1,'摘要','501',?3,'','','','',?4,?5,0,'4',?6,"
                                              "'102','0','0','0')");
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the array may change or go away before the
    // step. An empty array binds an empty text and not a null.
    auto text = [](sqlite3_stmt* s, int n, const QByteArray& v) {
        sqlite3_bind_text(s, n, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };
    // The reset is needed before the statement can be bound and stepped again. It keeps the old
    // bindings, so each row has to bind all its parameters anew.
    auto step = [raw](sqlite3_stmt* s) {
        bench::CheckSqlite(raw, sqlite3_step(s));
        sqlite3_reset(s);
    };
    {
        // Values are added by position in the order of this column list, and EndRow closes the
        // row. The block ends this loader's life before the journal's loader is made on the same
        // database.
        CDaoBulkLoad items(&db, QStringLiteral("PRG"), {"KNO", "NA", "UN", "Path"});
        for (const QByteArray& code : codes) {
            items.AddUtf8(code);
            items.AddUtf8("项目" + code);
            items.AddUtf8("");
            items.AddUtf8("");
            items.EndRow();
            text(item, 1, code);
            step(item);
        }
        items.Finish();
    }
    {
        // Each row must add nineteen values in exactly this order.
        CDaoBulkLoad journal(&db, QStringLiteral("PM"),
                             {"T", "CER", "RN", "MRY", "KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4", "F", "MY", "NU",
                              "MK", "TT", "OPNO", "LY", "bz", "JC"});
        for (int i = 0; i < kJournalRows; ++i) {
            // The rows go round the leaves again and again: row 19,600 is back at the first leaf.
            // As 1,000,000 = 51 * 19,600 + 400, the first 400 leaves get 52 rows and the others
            // 51.
            const QByteArray& leaf = leaves[size_t(i) % leaves.size()];
            // One opening row per leaf, then vouchers spread over the year.
            const bool opening = i < int(leaves.size());
            // Row 19,600, the first voucher, has 19,600 % 12 = 4 and so falls in month 05, with
            // the date 20170515. The zero padding lets TT<='12' compare months as text.
            const QByteArray month = opening ? QByteArray("01") : Two(i % 12 + 1);
            const QByteArray t = "2017" + month + "15";
            // An empty CER is what marks an opening row for the sums, which count a row as booked
            // only where CER<>''. Row 19,600 has 19,600 % 97 = 6 and gets 0006.
            const QByteArray cer = opening ? QByteArray() : Two(i % 97).rightJustified(4, '0');
            // The condition reads as (opening or even row) ? 1 : -1. The leaf count is even, so a
            // leaf keeps its parity on each round: the second leaf opens with 2.5, then takes 51
            // rows of -2.5 and closes at 2.5 - 127.5 = -125.
            const int f = opening || i % 2 == 0 ? 1 : -1;
            // Amounts run from 1.5 to 7.5 in whole steps. A double holds such halves exactly, so
            // the sums come out the same in whatever order the rows are added.
            const double my = 1.5 + i % 7;
            journal.AddUtf8(t);
            journal.AddUtf8(cer);
            journal.AddInt(1);
            journal.AddUtf8("摘要");
            journal.AddUtf8("501");
            journal.AddUtf8(leaf);
            // KNO1 to KNO4 are empty texts and not nulls, as in the raw insert, so only the first
            // item position is in use.
            for (int k = 0; k < 4; ++k) {
                journal.AddUtf8("");
            }
            journal.AddInt(f);
            journal.AddReal(my);
            journal.AddReal(0);
            // These are MK, TT, OPNO, LY, bz and JC. MK 4 and JC 0 are the values the raw queries
            // filter on, so no row is lost to those two conditions.
            for (const QByteArray& v : {QByteArray("4"), month, QByteArray("102"), QByteArray("0"), QByteArray("0"),
                                        QByteArray("0")}) {
                journal.AddUtf8(v);
            }
            journal.EndRow();
            text(pm, 1, t);
            text(pm, 2, cer);
            text(pm, 3, leaf);
            sqlite3_bind_int(pm, 4, f);
            sqlite3_bind_double(pm, 5, my);
            text(pm, 6, month);
            step(pm);
        }
        journal.Finish();
    }
    // The commit has to come before the close, since closing a connection with an open transaction
    // rolls its rows back.
    bench::CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    // Statements are finalised first because sqlite3_close refuses to close a connection that
    // still has live ones.
    sqlite3_finalize(item);
    sqlite3_finalize(pm);
    sqlite3_close(raw);
    return 0;
}

// The table for month 12: the first position of group 1 down to its third
// level, empty rows dropped, in 元, the books' reviewed rows.
void Configure(CCkRptDoc& doc, CDaoDatabase* db)
{
    // The document holds just the pointer, so the database must stay open for as long as doc is
    // used.
    doc.m_pDatabase = db;
    doc.m_nFlag = CCkRptDoc::kTemplate;
    // Runs before the assignments below, so that the values set there are the ones that stand.
    doc.InitQueryParameters();
    doc.m_reportMonth = QStringLiteral("12");
    // Position 0 is the only one in the order of levels, and the next line gives it group 1; -1
    // fills the entries not in use.
    doc.m_levelOrder = {0, -1, -1, -1, -1, -1};
    doc.m_itemGroup = {1, -1, -1, -1, -1};
    // Levels count from 0, so 2 is the third level, the leaves.
    doc.m_bottomLevel = {2, 2, 2, 2, 2};
    doc.m_amountUnit = 1;
}

// ---- the product --------------------------------------------------------------------------

void RunPeriodSums(benchmark::State& state, bool fresh)
{
    // Opened once outside the loop, so the warm passes share a connection whose opening is not
    // timed.
    CDaoDatabase warm;
    OpenDatabase(&warm, LayerFile());
    int rows = 0;
    const bench::MemoryWindow window;
    for (auto _ : state) {
        // The eviction, the opening of a fresh connection and the set-up of the document stay off
        // the clock. The timed part starts with the empty result and the query.
        state.PauseTiming();
        CDaoDatabase once;
        if (fresh) {
            // The eviction must come before the opening, so that the new connection starts without
            // the file's cached pages.
            bench::EvictFromOsCache(LayerFile().toStdString());
            OpenDatabase(&once, LayerFile());
        }
        CCkRptDoc doc(bench::RegisteredLedger()->GetConfiguration(), bench::RegisteredLedger()->GetItemLedger());
        Configure(doc, fresh ? &once : &warm);
        state.ResumeTiming();
        DetailQueryResult result;
        doc.QueryPeriodSums(result);
        // The data does not change between passes, so the last count serves for the counter.
        rows = result.RowCount();
    }
    // The window was opened before the loop, so the growth kept here covers all the passes
    // together.
    g_growth.Keep(fresh ? "BM_PeriodSumsFresh" : "BM_PeriodSums", window);
    state.counters["rows"] = rows;
}

void BM_PeriodSums(benchmark::State& state) { RunPeriodSums(state, false); }
// Wall-clock time is reported because waiting for the disk, which matters on a fresh connection,
// would not show in CPU time.
BENCHMARK(BM_PeriodSums)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_PeriodSumsFresh(benchmark::State& state) { RunPeriodSums(state, true); }
BENCHMARK(BM_PeriodSumsFresh)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void RunLoadRows(benchmark::State& state, bool fresh)
{
    CDaoDatabase warm;
    OpenDatabase(&warm, LayerFile());
    // The application gets the warm connection in both modes; a fresh pass changes just the
    // document's own database.
    g_app->SetYearDatabase(&warm);
    {
        // The form's layout is stored at its first open.
        CCkRptDoc first(bench::RegisteredLedger()->GetConfiguration(), bench::RegisteredLedger()->GetItemLedger());
        Configure(first, &warm);
        // Done on a throwaway document before the memory window opens, so that this one-time work
        // falls on no measured pass.
        first.BuildDefinition();
    }
    int rows = 0;
    const bench::MemoryWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        CDaoDatabase once;
        if (fresh) {
            bench::EvictFromOsCache(LayerFile().toStdString());
            OpenDatabase(&once, LayerFile());
        }
        CCkRptDoc doc(bench::RegisteredLedger()->GetConfiguration(), bench::RegisteredLedger()->GetItemLedger());
        Configure(doc, fresh ? &once : &warm);
        // The definition is built with the clock stopped, so the time covers the loading and the
        // formatting of the rows alone.
        doc.BuildDefinition();
        state.ResumeTiming();
        doc.LoadRows();
        // Formatting counts towards the time, as RawRows also makes its texts on the clock.
        doc.FormatNumberColumns();
        rows = doc.GetRowCount();
    }
    g_growth.Keep(fresh ? "BM_LoadRowsFresh" : "BM_LoadRows", window);
    state.counters["rows"] = rows;
    // warm is destroyed when this function returns, so the application must let go of it first.
    g_app->SetYearDatabase(nullptr);
}

void BM_LoadRows(benchmark::State& state) { RunLoadRows(state, false); }
BENCHMARK(BM_LoadRows)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_LoadRowsFresh(benchmark::State& state) { RunLoadRows(state, true); }
BENCHMARK(BM_LoadRowsFresh)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- by hand ------------------------------------------------------------------------------

const char* const kRawSums =
    "SELECT SUM(F*MY),SUM(CASE WHEN F=1 AND CER<>'' AND TT=?1 THEN MY ELSE 0 END),"
    "SUM(CASE WHEN F=-1 AND CER<>'' AND TT=?1 THEN MY ELSE 0 END),SUM(CASE WHEN F=1 AND CER<>'' THEN MY ELSE 0 END),"
    "SUM(CASE WHEN F=-1 AND CER<>'' THEN MY ELSE 0 END),SUM(F*NU),"
    "SUM(CASE WHEN F=1 AND CER<>'' AND TT=?1 THEN NU ELSE 0 END),"
    "SUM(CASE WHEN F=-1 AND CER<>'' AND TT=?1 THEN NU ELSE 0 END),SUM(CASE WHEN F=1 AND CER<>'' THEN NU ELSE 0 END),"
    "SUM(CASE WHEN F=-1 AND CER<>'' THEN NU ELSE 0 END),KNO,KNO0,KNO1,KNO2,KNO3,KNO4,JC,bz FROM PM "
    "WHERE TT<=?1 AND JC='0' AND MK='4' AND KNO0 GLOB '1*' GROUP BY KNO,KNO0,KNO1,KNO2,KNO3,KNO4,JC,bz";

// Column-wise result that ReadSums and StreamSums both fill: entry n of each vector belongs to
// group n. texts holds KNO, KNO0 to KNO4, JC and bz. reals holds five sums of MY and then the same
// five of NU: signed total, month's plus rows, month's minus rows, all booked plus rows, all
// booked minus rows.
struct RawSums {
    std::vector<std::string> texts[8];
    std::vector<double> reals[10];
};

// Appends to out, which must come in empty, and returns the number of groups. KNO0 is the one key
// column that varies in this data, so there is one group per leaf, 19,600 in all.
int ReadSums(sqlite3_stmt* sums, RawSums& out)
{
    // The month is bound as text because TT is text. The literal lives as long as the program, so
    // SQLITE_STATIC can spare the copy.
    sqlite3_bind_text(sums, 1, "12", 2, SQLITE_STATIC);
    int n = 0;
    while (sqlite3_step(sums) == SQLITE_ROW) {
        for (int i = 0; i < 10; ++i) {
            out.reals[i].push_back(sqlite3_column_double(sums, i));
        }
        for (int i = 0; i < 8; ++i) {
            // The key texts follow the ten sums, hence the offset. SQLite gives a null pointer for
            // a null column, from which no std::string may be built, so it becomes an empty text.
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(sums, 10 + i));
            out.texts[i].emplace_back(p ? p : "");
        }
        ++n;
    }
    // Makes the kept statement ready for the next pass and ends its read of the file.
    sqlite3_reset(sums);
    return n;
}

// One raw reading of the year's sums: on the kept statement, or on a fresh
// connection with the file evicted from the system's cache first.
void RunRawReading(benchmark::State& state, bool fresh, const char* sql, int (*read)(sqlite3_stmt*, RawSums&),
                   const char* name)
{
    sqlite3* warm = OpenRaw();
    // Warm passes run this one statement again and again, so its preparation is not timed. A fresh
    // pass prepares its own on the new connection, and that does count.
    sqlite3_stmt* kept = bench::PrepareRaw(warm, sql);
    int rows = 0;
    const bench::MemoryWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* once = nullptr;
        if (fresh) {
            bench::EvictFromOsCache(RawFile().toStdString());
            once = OpenRaw();
        }
        state.ResumeTiming();
        sqlite3_stmt* statement = fresh ? bench::PrepareRaw(once, sql) : kept;
        // Made anew in each pass because the readers append to it.
        RawSums out;
        rows = read(statement, out);
        if (fresh) {
            // Finalising comes before the close, which would otherwise be refused. It is timed;
            // the close is not.
            sqlite3_finalize(statement);
            state.PauseTiming();
            sqlite3_close(once);
            state.ResumeTiming();
        }
    }
    g_growth.Keep(name, window);
    state.counters["rows"] = rows;
    sqlite3_finalize(kept);
    sqlite3_close(warm);
}

void RunRawSums(benchmark::State& state, bool fresh)
{
    RunRawReading(state, fresh, kRawSums, ReadSums, fresh ? "BM_RawPeriodSumsFresh" : "BM_RawPeriodSums");
}

void BM_RawPeriodSums(benchmark::State& state) { RunRawSums(state, false); }
BENCHMARK(BM_RawPeriodSums)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_RawPeriodSumsFresh(benchmark::State& state) { RunRawSums(state, true); }
BENCHMARK(BM_RawPeriodSumsFresh)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows streamed on a kept statement and summed in a hash table keyed by
// the eight texts, the groups then put in key order: what a skilled hand
// writes where a grouped query would sort the year's rows first.
const char* const kRawStream =
    "SELECT KNO,KNO0,KNO1,KNO2,KNO3,KNO4,JC,bz,F,MY,NU,CER<>'' AND TT=?1,CER<>'' FROM PM "
    "WHERE TT<=?1 AND JC='0' AND MK='4' AND KNO0 GLOB '1*'";

// Gives the same figures as ReadSums in the same layout, from ungrouped rows. The query's columns
// are the eight key texts (0 to 7), F (8), MY (9), NU (10) and the two conditions, in the month
// (11) and booked (12).
int StreamSums(sqlite3_stmt* rows, RawSums& out)
{
    std::unordered_map<std::string, std::array<double, 10>> groups;
    sqlite3_bind_text(rows, 1, "12", 2, SQLITE_STATIC);
    // Kept outside the loop so that its buffer is reused from row to row.
    std::string key;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        key.clear();
        for (int i = 0; i < 8; ++i) {
            // A zero byte after each text keeps the borders apart: 1 and 23 give another key than
            // 12 and 3. The split further down looks for these bytes, so the texts themselves must
            // not hold one.
            key.append(reinterpret_cast<const char*>(sqlite3_column_text(rows, i)), size_t(sqlite3_column_bytes(rows, i)));
            key.push_back('\0');
        }
        // A new key gets an array of zeros; a known key gives back its running sums untouched.
        std::array<double, 10>& sums = groups.try_emplace(key).first->second;
        const double f = sqlite3_column_double(rows, 8);
        const bool inPeriod = sqlite3_column_int(rows, 11) != 0;
        const bool booked = sqlite3_column_int(rows, 12) != 0;
        for (int q = 0; q < 2; ++q) {
            const double value = sqlite3_column_double(rows, 9 + q);
            // q = 0 adds MY into sums 0 to 4, and q = 1 adds NU into sums 5 to 9.
            double* s = sums.data() + 5 * q;
            // Only the first sum is signed. A booked row of month 12 with F -1 and MY 2.5 adds
            // -2.5 to s[0] and 2.5 to s[2] and s[4]; in another month it leaves s[2] alone, and an
            // opening row reaches s[0] only.
            s[0] += f * value;
            s[1] += f == 1 && inPeriod ? value : 0;
            s[2] += f == -1 && inPeriod ? value : 0;
            s[3] += f == 1 && booked ? value : 0;
            s[4] += f == -1 && booked ? value : 0;
        }
    }
    sqlite3_reset(rows);
    // Sorting pointers avoids moving keys and sums about. They stay valid because nothing is added
    // to the map from here on.
    std::vector<const std::pair<const std::string, std::array<double, 10>>*> order;
    order.reserve(groups.size());
    for (const auto& g : groups) {
        order.push_back(&g);
    }
    // The zero byte sorts below all others, so comparing the joined keys gives the same order as
    // comparing the eight texts one after the other.
    std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* g : order) {
        for (int i = 0; i < 10; ++i) {
            out.reals[i].push_back(g->second[size_t(i)]);
        }
        // Cuts the key back into its texts. With 501 followed by 1010101, the first ends at 3, and
        // the second runs from 4 to 11. The search always finds an end, since each text was given
        // its own zero byte.
        size_t from = 0;
        for (int i = 0; i < 8; ++i) {
            const size_t end = g->first.find('\0', from);
            out.texts[i].emplace_back(g->first, from, end - from);
            from = end + 1;
        }
    }
    return int(order.size());
}

void RunRawStream(benchmark::State& state, bool fresh)
{
    RunRawReading(state, fresh, kRawStream, StreamSums, fresh ? "BM_RawStreamSumsFresh" : "BM_RawStreamSums");
}

void BM_RawStreamSums(benchmark::State& state) { RunRawStream(state, false); }
BENCHMARK(BM_RawStreamSums)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_RawStreamSumsFresh(benchmark::State& state) { RunRawStream(state, true); }
BENCHMARK(BM_RawStreamSumsFresh)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows by hand: closing balances by leaf item in code order, the items
// of the three levels in code order, each item's balance the sum over the
// range of leaves under it, rows without figures left out, texts made.
const char* const kRawLeafSums =
    "SELECT KNO0,SUM(F*MY) FROM PM WHERE TT<=?1 AND JC='0' AND MK='4' AND KNO0 GLOB '1*' AND KNO='501' "
    "GROUP BY KNO0 ORDER BY KNO0";
// Codes of the three levels are 3, 5 and 7 characters long, so the length limit keeps them all.
// The order sets the order of the finished rows; the search in RawRows needs only the leaf codes
// sorted.
const char* const kRawItems = "SELECT KNO,NA FROM PRG WHERE KNO LIKE '1%' AND length(KNO)<=7 ORDER BY KNO";

// Finds each item's total with two binary searches and one subtraction instead of a walk over its
// leaves. This needs the leaf codes in ascending byte order, which the leaf query's ORDER BY
// provides. Returns the number of rows made.
int RawRows(sqlite3_stmt* leaves, sqlite3_stmt* items)
{
    std::vector<std::string> codes;
    std::vector<double> sums;
    sqlite3_bind_text(leaves, 1, "12", 2, SQLITE_STATIC);
    while (sqlite3_step(leaves) == SQLITE_ROW) {
        codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(leaves, 0)));
        sums.push_back(sqlite3_column_double(leaves, 1));
    }
    sqlite3_reset(leaves);
    // prefix[i] is the sum of the first i leaves, so the leaves from a up to but not including b
    // sum to prefix[b] - prefix[a]. The first two leaves close at 78 and -125, which gives 0, 78,
    // -47; the second alone is -47 - 78 = -125.
    std::vector<double> prefix(sums.size() + 1, 0.0);
    for (size_t i = 0; i < sums.size(); ++i) {
        prefix[i + 1] = prefix[i] + sums[i];
    }
    std::vector<QString> rows;
    while (sqlite3_step(items) == SQLITE_ROW) {
        const std::string code(reinterpret_cast<const char*>(sqlite3_column_text(items, 0)));
        // The leaves under an item are those whose codes begin with its code. The byte 0x7f sorts
        // after the digits, so for 10101 the range starts at 1010101 and stops before 1010201, 49
        // leaves; for a leaf it holds just the leaf itself.
        const auto first = std::lower_bound(codes.begin(), codes.end(), code);
        const auto last = std::lower_bound(first, codes.end(), code + '\x7f');
        // An empty range means that no journal row lies under the item. In this data each leaf has
        // rows, so all 20,020 items yield one.
        if (first == last) {
            continue;
        }
        const double total = prefix[size_t(last - codes.begin())] - prefix[size_t(first - codes.begin())];
        rows.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(items, 1))) +
                       QLatin1Char('|') + QString::number(total, 'f', 0));
    }
    sqlite3_reset(items);
    return int(rows.size());
}

// Follows the same pattern as RunRawReading, but with two statements on the one connection.
void RunRawRows(benchmark::State& state, bool fresh)
{
    sqlite3* warm = OpenRaw();
    sqlite3_stmt* keptLeaves = bench::PrepareRaw(warm, kRawLeafSums);
    sqlite3_stmt* keptItems = bench::PrepareRaw(warm, kRawItems);
    int rows = 0;
    const bench::MemoryWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* once = nullptr;
        if (fresh) {
            bench::EvictFromOsCache(RawFile().toStdString());
            once = OpenRaw();
        }
        state.ResumeTiming();
        // On a fresh connection the preparation of both statements is part of the measured time.
        sqlite3_stmt* leaves = fresh ? bench::PrepareRaw(once, kRawLeafSums) : keptLeaves;
        sqlite3_stmt* items = fresh ? bench::PrepareRaw(once, kRawItems) : keptItems;
        rows = RawRows(leaves, items);
        if (fresh) {
            sqlite3_finalize(leaves);
            sqlite3_finalize(items);
            state.PauseTiming();
            sqlite3_close(once);
            state.ResumeTiming();
        }
    }
    g_growth.Keep(fresh ? "BM_RawLoadRowsFresh" : "BM_RawLoadRows", window);
    state.counters["rows"] = rows;
    sqlite3_finalize(keptLeaves);
    sqlite3_finalize(keptItems);
    sqlite3_close(warm);
}

void BM_RawLoadRows(benchmark::State& state) { RunRawRows(state, false); }
BENCHMARK(BM_RawLoadRows)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_RawLoadRowsFresh(benchmark::State& state) { RunRawRows(state, true); }
BENCHMARK(BM_RawLoadRowsFresh)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must live until main returns, since both files lie in its folder.
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    // The files have to exist before any benchmark opens them, so a failed build ends the program
    // here.
    if (!bench::BuildFilesInChild(argc, argv, [] { return BuildPair(); })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    BenchApp app;
    app.Ready();
    g_app = &app;
    return bench::RunAndReport(argc, argv, [] {
        // The benchmark names given here must match the registered functions letter for letter.
        bench::Compare("detail table period sums, 1,000,000 journal rows, 19,600 leaf items (warm)", "BM_PeriodSums",
                       "raw SQLite, rows streamed on a kept statement, summed in a hash table", "BM_RawStreamSums");
        bench::Compare("  the same", "BM_PeriodSums", "raw SQLite, the same grouped query on a kept statement",
                       "BM_RawPeriodSums");
        bench::Compare("detail table period sums (fresh connection, file out of the OS cache)", "BM_PeriodSumsFresh",
                       "raw SQLite streamed and hashed, fresh connection", "BM_RawStreamSumsFresh");
        bench::Compare("  the same", "BM_PeriodSumsFresh", "raw SQLite grouped query, fresh connection",
                       "BM_RawPeriodSumsFresh");
        bench::Compare("detail table rows: 20,020 items over three levels (warm)", "BM_LoadRows",
                       "raw SQLite, leaf sums rolled up over the items", "BM_RawLoadRows");
        bench::Compare("detail table rows (fresh connection)", "BM_LoadRowsFresh", "raw SQLite, fresh connection",
                       "BM_RawLoadRowsFresh");
        for (const char* name : {"BM_PeriodSums", "BM_PeriodSumsFresh", "BM_LoadRows", "BM_LoadRowsFresh",
                                 "BM_RawPeriodSums", "BM_RawPeriodSumsFresh", "BM_RawStreamSums", "BM_RawStreamSumsFresh", "BM_RawLoadRows", "BM_RawLoadRowsFresh"}) {
            const double mib = g_growth.MiB(name);
            // Names for which the log gives a negative figure are left out of the report.
            if (mib >= 0) {
                bench::Value(std::string("peak memory growth, ") + name, mib, "MiB", "wanted: under 200 MB");
            }
        }
    });
}
