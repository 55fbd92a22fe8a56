// The indicator document store on a year file that holds 20,000 indicator
// documents with 200,000 indicator rows (2,000 superior-indicator documents
// of ten rows, 18,000 allocations of ten rows drawing on them), against the
// same statements written by hand on raw SQLite with kept prepared
// statements, the same indexes and the same journal, in the same run:
// 1. the next processing number, warm and as the first call on a fresh
//    connection;
// 2. saving a 50-row document with its text, committed;
// 3. the superior-indicator documents with what each still holds
//    (LoadHeadersWithRemainder), warm and on a fresh connection;
// 4. 指标总账 of all 2,500 subjects and of one, against reading the same
//    rows by hand.
// Both files are encrypted and made by a child process, so that the growth
// of the resident set during each kind of run is the run's own.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/EditionApp.h"
#include "budget/CZbDataType.h"
#include "budget/IndicatorBalance.h"
#include "budget/IndicatorRow.h"
#include "budget/IndicatorStore.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/SortOrder.h"
#include "fiscal/TreasuryEdition.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Builds two files with the same indicator documents, one through the project's database layer and
// one through plain SQLite, and times the same jobs on both. BuildFiles fills them before any
// benchmark runs; after that the read benchmarks open them in place, while the save benchmarks
// work on copies, so the numbers and counts that the others check stay true in any order. RawStore
// is the handwritten side, with its statements prepared once per connection. Memory growth is
// gathered in g_growth by StartPeak and KeepPeak around the loops and printed after the
// comparisons.
constexpr int kDocuments = 20000;
constexpr int kSuperior = 2000;
constexpr int kRowsEach = 10;
constexpr int kSaveRows = 50;

// Must be set before LayerFile or RawFile is called, since both build their path from it; main
// does so first.
QString g_folder;
bench::GrowthLog g_growth;
// Optional, so that measuring begins at StartPeak and not when the program's globals are
// constructed.
std::optional<bench::MemoryWindow> g_window;

using bench::CheckSqlite;

QString LayerFile()
{
    return g_folder + QStringLiteral("/2017.qkd");
}

QString RawFile()
{
    return g_folder + QStringLiteral("/2017.db");
}

sqlite3* OpenRaw(const QString& path)
{
    return bench::OpenRawSqlite(path, bench::kRawPageKey, bench::kRawLayerPragmas);
}

// The inserts in BuildFiles and RawStore name no columns, so their value lists depend on the
// column order given here. The single SYSTAB row has MM 0, which lets the month test in
// RawStore::Save pass.
const char* const kRawTables =
    "CREATE TABLE SYSTAB(PY INTEGER,MM INTEGER);"
    "INSERT INTO SYSTAB VALUES(2017,0);"
    "CREATE TABLE YsZbDir(T TEXT,TT TEXT,DH TEXT,DM TEXT,WNZ TEXT,WNO INTEGER,Mry TEXT,TP TEXT,OPNO0 TEXT,"
    "OPNO1 TEXT,OPNO2 TEXT,OPNO3 TEXT,LB TEXT,OP TEXT,KNO0 TEXT,KNO1 TEXT);"
    "CREATE INDEX YsZBDirA ON YsZbDir(KNO0,KNO1); CREATE INDEX YsZBDir0 ON YsZbDir(DH);"
    "CREATE TABLE YsZb(T TEXT,TT TEXT,DH TEXT,DM TEXT,DK TEXT,WNZ TEXT,WNO INTEGER,Mry TEXT,MK TEXT,LB TEXT,"
    "OP TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,JC TEXT,RN INTEGER,MY REAL);"
    "CREATE INDEX YsZBa ON YsZb(KNO0,KNO1); CREATE INDEX YsZB0 ON YsZb(DH);"
    "CREATE TABLE YsZbFile0(DH TEXT,TXT0 TEXT,TXT1 TEXT,TXT2 TEXT,TXT3 TEXT,TXT4 TEXT,NT0 TEXT,NT1 TEXT);"
    "CREATE INDEX YsZBFile0i ON YsZbFile0(DH);";

// Padding with zeros makes text order equal number order, which MAX(DH) and ORDER BY DH need: 42
// becomes 00042 and sorts below 20000. This holds up to 99999, as longer numbers are not cut.
QByteArray Number(int i)
{
    return QByteArray::number(i).rightJustified(5, '0');
}

// 2,500 budget subjects of three levels (类 10, 款 10, 项 25).
constexpr int kSubjects = 2500;

// Wraps round after 2,500 and builds 3 plus three two-digit parts, each starting at 10 or 20 so
// that its width never changes. For r = 2637, n is 137, the parts are 20 + 0, 10 + 5 and 10 + 12,
// and the subject is 3201522.
QByteArray Subject(int r)
{
    const int n = r % kSubjects;
    return "3" + QByteArray::number(20 + n / 250) + QByteArray::number(10 + n / 25 % 10) +
           QByteArray::number(10 + n % 25);
}

// Both files with the same documents: DH 00001 … 20000.
void BuildFiles()
{
    bench::LedgerApp app;
    app.Ready();
    CDaoDatabase db;
    if (!CreateDatabase(&db, LayerFile())) {
        std::abort();
    }
    app.CreateSystemTables(&db);
    CZbDataType::CreateYsZbDirTable(CZbDataType::kWordWidth, QStringLiteral("YsZbDir"), &db);
    CZbDataType::CreateYsZbTable(CZbDataType::kWordWidth, QStringLiteral("YsZb"), &db);
    sqlite3* raw = OpenRaw(RawFile());
    CheckSqlite(raw, sqlite3_exec(raw, kRawTables, nullptr, nullptr, nullptr));
    // One transaction spans the 20,000 headers and 200,000 rows, up to the COMMIT at the end,
    // instead of a commit per insert.
    CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
    sqlite3_stmt* header = bench::PrepareRaw(
        raw, "INSERT INTO YsZbDir VALUES('20170315','03',?1,?2,'财预',?3,'下达','通知','102','','','',?4,'1','3','801')");
    // ?3 stands twice, so one binding puts the subject into both DK and KNO0, as the bulk load
    // does by adding it twice.
    sqlite3_stmt* line = bench::PrepareRaw(
        raw, "INSERT INTO YsZb VALUES('20170315','03',?1,?2,?3,'财预',?4,'下达','0',?5,'1',?3,'801','601','',?6,'0',?7,?8)");
    {
        // Both loads take values by position. The Add calls in the loop must follow these column
        // lists exactly, and EndRow closes a row after its 16 or 19 values.
        CDaoBulkLoad headers(&db, QStringLiteral("YsZbDir"),
                             {"T", "TT", "DH", "DM", "WNZ", "WNO", "Mry", "TP", "OPNO0", "OPNO1", "OPNO2", "OPNO3", "LB",
                              "OP", "KNO0", "KNO1"});
        CDaoBulkLoad rows(&db, QStringLiteral("YsZb"),
                          {"T", "TT", "DH", "DM", "DK", "WNZ", "WNO", "Mry", "MK", "LB", "OP", "KNO0", "KNO1", "KNO2",
                           "KNO3", "KNO4", "JC", "RN", "MY"});
        for (int i = 1; i <= kDocuments; ++i) {
            const bool superior = i <= kSuperior;
            const QByteArray dh = Number(i);
            // Allocations are dealt out in turn: document 2001 draws on 00001, 2002 on 00002 and
            // 20000 on 02000. Each superior document thus gets nine allocations with 90 rows in
            // all. Superior documents themselves have an empty DM.
            const QByteArray dm = superior ? QByteArray() : Number((i - 1) % kSuperior + 1);
            const QByteArray lb = superior ? "11" : "10";
            for (const QByteArray& v : {QByteArray("20170315"), QByteArray("03"), dh, dm, QByteArray("财预")}) {
                headers.AddUtf8(v);
            }
            headers.AddInt(i);
            for (const QByteArray& v : {QByteArray("下达"), QByteArray("通知"), QByteArray("102"), QByteArray(),
                                        QByteArray(), QByteArray(), lb, QByteArray("1"), QByteArray("3"),
                                        QByteArray("801")}) {
                headers.AddUtf8(v);
            }
            headers.EndRow();
            CheckSqlite(raw, sqlite3_bind_text(header, 1, dh.constData(), int(dh.size()), SQLITE_TRANSIENT));
            sqlite3_bind_text(header, 2, dm.constData(), int(dm.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(header, 3, i);
            sqlite3_bind_text(header, 4, lb.constData(), int(lb.size()), SQLITE_TRANSIENT);
            CheckSqlite(raw, sqlite3_step(header));
            sqlite3_reset(header);
            for (int r = 0; r < kRowsEach; ++r) {
                // The argument runs through 200,000 consecutive values, so each of the 2,500
                // subjects gets exactly 80 rows. An allocation also has the same ten subjects as
                // its superior document, because their numbers differ by a multiple of 2,000, and
                // 2,000 × 10 is a multiple of 2,500.
                const QByteArray subject = Subject(i * kRowsEach + r);
                const QByteArray unit = superior ? QByteArray("91") : "92" + QByteArray::number(i % 50).rightJustified(2, '0');
                // A superior document holds 10 × 1,000 = 10,000 and its allocations draw 90 × 1,
                // which leaves 9,910. No remainder comes near zero, so the remainder benchmarks
                // can expect all 2,000 documents.
                const double amount = superior ? 1000 : 1;
                for (const QByteArray& v : {QByteArray("20170315"), QByteArray("03"), dh, dm, subject, QByteArray("财预")}) {
                    rows.AddUtf8(v);
                }
                rows.AddInt(i);
                for (const QByteArray& v : {QByteArray("下达"), QByteArray("0"), lb, QByteArray("1"), subject,
                                            QByteArray("801"), QByteArray("601"), QByteArray(), unit, QByteArray("0")}) {
                    rows.AddUtf8(v);
                }
                rows.AddInt(r);
                rows.AddReal(amount);
                rows.EndRow();
                sqlite3_bind_text(line, 1, dh.constData(), int(dh.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 2, dm.constData(), int(dm.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 3, subject.constData(), int(subject.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(line, 4, i);
                sqlite3_bind_text(line, 5, lb.constData(), int(lb.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 6, unit.constData(), int(unit.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(line, 7, r);
                sqlite3_bind_double(line, 8, amount);
                CheckSqlite(raw, sqlite3_step(line));
                sqlite3_reset(line);
            }
        }
        headers.Finish();
        rows.Finish();
    }
    // Finalized ahead of sqlite3_close, which would otherwise refuse to close the connection.
    sqlite3_finalize(header);
    sqlite3_finalize(line);
    CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(raw);
}

// The store's statements by hand on kept prepared statements.
class RawStore {
public:
    // Opens the connection and prepares all fourteen statements at once, so the benchmark loops
    // pay for binding and stepping but not for parsing SQL. A statement added here must also go
    // into the destructor's list.
    explicit RawStore(const QString& path) : m_db(OpenRaw(path))
    {
        m_next = bench::PrepareRaw(m_db, "SELECT MAX(DH) FROM YsZbDir");
        // IMMEDIATE takes the write lock at the start of the save and not at its first insert.
        m_begin = bench::PrepareRaw(m_db, "BEGIN IMMEDIATE");
        m_commit = bench::PrepareRaw(m_db, "COMMIT");
        m_header = bench::PrepareRaw(
            m_db, "INSERT INTO YsZbDir VALUES('20170315','03',?1,'','财预',?2,'下达','通知','102','','','','20','1','3','801')");
        m_otherMax = bench::PrepareRaw(m_db, "SELECT MAX(DH) FROM YsZbDir WHERE DH<>?1");
        m_countDh = bench::PrepareRaw(m_db, "SELECT COUNT(*) FROM YsZbDir WHERE DH=?1");
        m_countWord = bench::PrepareRaw(m_db, "SELECT COUNT(*) FROM YsZbDir WHERE WNZ='财预' AND WNO=?1");
        m_month = bench::PrepareRaw(m_db, "SELECT MAX(MM) FROM SYSTAB");
        m_text = bench::PrepareRaw(m_db, "INSERT INTO YsZbFile0 VALUES(?1,'正文','','','','','','')");
        // ?2 fills both DK and KNO0. The other fixed values match those that SaveRows gives the
        // store's rows.
        m_row = bench::PrepareRaw(
            m_db, "INSERT INTO YsZb VALUES('20170315','03',?1,'',?2,'财预',?3,'下达','0','20','1',?2,'801','601','',"
                  "'9201','0',?4,?5)");
        // The number comes first and fifteen texts follow, in the order in which Remainders stores
        // them; DH is the fifth text, hence texts[4] there. Reordering the columns would break the
        // matching of the sums.
        m_headers = bench::PrepareRaw(m_db, "SELECT WNO,rtrim(T),rtrim(TT),rtrim(LB),rtrim(OP),rtrim(DH),rtrim(DM),"
                                            "rtrim(WNZ),rtrim(Mry),rtrim(TP),rtrim(OPNO0),rtrim(OPNO1),rtrim(OPNO2),"
                                            "rtrim(OPNO3),rtrim(KNO0),rtrim(KNO1) FROM YsZbDir WHERE LB='11' ORDER BY DH");
        // This sum and the next return the amount first and the document number second, as AddSums
        // reads them. Here a document's own rows are grouped under DH; the next groups the
        // allocations under DM, the superior document they draw on.
        m_own = bench::PrepareRaw(m_db, "SELECT sum(MY),rtrim(DH) FROM YsZb WHERE LB='11' GROUP BY DH");
        m_drawn = bench::PrepareRaw(m_db, "SELECT sum(MY),rtrim(DM) FROM YsZb WHERE LB='10' AND DM<>'' GROUP BY DM");
        // WNO and MY stand before fourteen texts, so LedgerRows reads its texts from column 2
        // onwards.
        m_ledger = bench::PrepareRaw(m_db, "SELECT WNO,MY,rtrim(T),rtrim(TT),rtrim(LB),rtrim(OP),rtrim(DH),rtrim(DM),"
                                           "rtrim(WNZ),rtrim(Mry),rtrim(DK),rtrim(KNO0),rtrim(KNO1),rtrim(KNO2),"
                                           "rtrim(KNO3),rtrim(KNO4) FROM YsZb WHERE JC='0' AND KNO0 LIKE ?1 "
                                           "ORDER BY KNO0,WNZ,WNO,KNO4");
    }

    // The rows of 指标总账 below the subject prefix, read whole.
    int LedgerRows(const QByteArray& prefix)
    {
        // With the prefix 3 the pattern matches all 200,000 rows; with 3201010 it matches the 80
        // rows of that subject.
        const QByteArray pattern = prefix + "%";
        Bind(m_ledger, 1, pattern);
        int n = 0;
        while (sqlite3_step(m_ledger) == SQLITE_ROW) {
            QByteArray texts[14];
            for (int i = 0; i < 14; ++i) {
                // Copied at once, since the next step makes the column's text invalid.
                texts[i] = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_ledger, i + 2)));
            }
            benchmark::DoNotOptimize(texts);
            benchmark::DoNotOptimize(sqlite3_column_double(m_ledger, 1));
            ++n;
        }
        sqlite3_reset(m_ledger);
        return n;
    }
    ~RawStore()
    {
        // Each prepared statement has to be listed, or sqlite3_close below would fail and leave
        // the connection open.
        for (sqlite3_stmt* s : {m_next, m_begin, m_commit, m_header, m_otherMax, m_countDh, m_countWord, m_month, m_text,
                                m_row, m_headers, m_own, m_drawn, m_ledger}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(m_db);
    }

    QByteArray Next()
    {
        CheckSqlite(m_db, sqlite3_step(m_next));
        const auto* max = reinterpret_cast<const char*>(sqlite3_column_text(m_next, 0));
        // MAX over an empty table still gives one row, holding NULL, so the first number would be
        // 00001. With the built file the text is 20000 and the result 20001. The text must be read
        // before the reset that follows.
        const int n = max ? std::atoi(max) : 0;
        sqlite3_reset(m_next);
        return Number(n + 1);
    }

    // Writes one document in a single transaction: header, checks, text, then 50 rows. The result
    // is true when the number and the word number each occur once and the month test passes. dh
    // and number must be new to the file, or the counts come out above 1.
    bool Save(const QByteArray& dh, int number)
    {
        Run(m_begin);
        Bind(m_header, 1, dh);
        sqlite3_bind_int(m_header, 2, number);
        Run(m_header);
        Bind(m_otherMax, 1, dh);
        // Run for its cost alone; the value is thrown away.
        Run(m_otherMax);
        Bind(m_countDh, 1, dh);
        // The header is already inserted and visible within its own transaction, so a free number
        // counts 1 and not 0.
        bool ok = Int(m_countDh) == 1;
        sqlite3_bind_int(m_countWord, 1, number);
        ok = ok && Int(m_countWord) == 1;
        ok = ok && Int(m_month) < 3;
        Bind(m_text, 1, dh);
        Run(m_text);
        // The subjects run from 3201010 for r = 0 to 3201134 for r = 49. All five parameters are
        // bound anew for each row, though a reset would keep the old values.
        for (int r = 0; r < kSaveRows; ++r) {
            const QByteArray subject = Subject(r);
            Bind(m_row, 1, dh);
            Bind(m_row, 2, subject);
            sqlite3_bind_int(m_row, 3, number);
            sqlite3_bind_int(m_row, 4, r);
            sqlite3_bind_double(m_row, 5, 10);
            Run(m_row);
        }
        Run(m_commit);
        return ok;
    }

    struct Header {
        int number;
        QByteArray texts[15];
        double remainder = 0;
    };
    // The headers with their remainder, those holding nothing left out.
    int Remainders()
    {
        QList<Header> headers;
        // Maps DH to a position in headers rather than to an address, because the list may move
        // its elements while it grows.
        QHash<QByteArray, qsizetype> byNumber;
        while (sqlite3_step(m_headers) == SQLITE_ROW) {
            Header h;
            h.number = sqlite3_column_int(m_headers, 0);
            for (int i = 0; i < 15; ++i) {
                h.texts[i] = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_headers, i + 1)));
            }
            // Done before the append, when the size is still the index that h is about to get.
            byNumber.insert(h.texts[4], headers.size());
            headers << h;
        }
        sqlite3_reset(m_headers);
        // Both passes come after the headers are read, since AddSums drops a sum whose number is
        // not yet in the map. For document 00001 they add 10,000 and take off 90, leaving 9,910.
        AddSums(m_own, 1, byNumber, headers);
        AddSums(m_drawn, -1, byNumber, headers);
        int left = 0;
        for (const Header& h : headers) {
            // The comparison adds 1 or 0. Taking the absolute value also counts an overdrawn
            // document, and the margin keeps rounding residue of the double sums from passing as a
            // remainder.
            left += std::fabs(h.remainder) > 0.001;
        }
        return left;
    }

private:
    // Adds the grouped sums of s to the matching headers, with sign 1 for a document's own amounts
    // and -1 for those drawn on it. Numbers without a header are skipped, and the final reset lets
    // the statement run again in the next iteration.
    void AddSums(sqlite3_stmt* s, double sign, const QHash<QByteArray, qsizetype>& byNumber, QList<Header>& headers)
    {
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto found =
                byNumber.constFind(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))));
            if (found != byNumber.constEnd()) {
                headers[*found].remainder += sign * sqlite3_column_double(s, 0);
            }
        }
        sqlite3_reset(s);
    }
    void Bind(sqlite3_stmt* s, int i, const QByteArray& v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so callers may pass values that end before
        // the statement is stepped.
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    // For statements whose rows are not wanted: it steps once, takes a row or the end as success,
    // and hands any other code to CheckSqlite before resetting. An insert is complete after that
    // one step.
    void Run(sqlite3_stmt* s)
    {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            CheckSqlite(m_db, rc);
        }
        sqlite3_reset(s);
    }
    // Reads the first column of the first row, so it suits queries that always return a row, such
    // as COUNT and MAX without grouping. A NULL reads as 0.
    int Int(sqlite3_stmt* s)
    {
        CheckSqlite(m_db, sqlite3_step(s));
        const int v = sqlite3_column_int(s, 0);
        sqlite3_reset(s);
        return v;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_next = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_header = nullptr;
    sqlite3_stmt* m_otherMax = nullptr;
    sqlite3_stmt* m_countDh = nullptr;
    sqlite3_stmt* m_countWord = nullptr;
    sqlite3_stmt* m_month = nullptr;
    sqlite3_stmt* m_text = nullptr;
    sqlite3_stmt* m_row = nullptr;
    sqlite3_stmt* m_headers = nullptr;
    sqlite3_stmt* m_own = nullptr;
    sqlite3_stmt* m_drawn = nullptr;
    sqlite3_stmt* m_ledger = nullptr;
};

void StartPeak()
{
    // Replaces the window of an earlier run. The benchmarks call this after opening their file, so
    // that the window covers the loop and not the opening.
    g_window.emplace();
}

void KeepPeak(const char* name)
{
    // Needs a StartPeak before it, as it reads g_window without testing that it holds a window.
    g_growth.Keep(name, *g_window);
}

// ---- the next processing number ----

void BM_NextNumber(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    for (auto _ : state) {
        // The superior documents end at 02000, yet 20001 is expected: the number follows the
        // highest of all documents, whatever their class. It stays 20001 throughout because the
        // saves go into copies.
        if (NextProcessingNumber(&db, IndicatorClass::Superior) != QStringLiteral("20001")) {
            state.SkipWithError("wrong number");
        }
    }
}
BENCHMARK(BM_NextNumber)->Unit(benchmark::kMicrosecond);

void BM_RawNextNumber(benchmark::State& state)
{
    RawStore raw(RawFile());
    for (auto _ : state) {
        if (raw.Next() != "20001") {
            state.SkipWithError("wrong number");
        }
    }
}
BENCHMARK(BM_RawNextNumber)->Unit(benchmark::kMicrosecond);

void BM_NextNumberFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDaoDatabase db;
        OpenDatabase(&db, LayerFile());
        state.ResumeTiming();
        benchmark::DoNotOptimize(NextProcessingNumber(&db, IndicatorClass::Superior));
        state.PauseTiming();
        // Closed by hand while the clock stands; left to the destructor, closing would fall after
        // ResumeTiming and be counted.
        db.Close();
        state.ResumeTiming();
    }
}
// A fixed count keeps the library from repeating the loop until enough time has been measured,
// which would open a great many connections, since the paused opening does not count towards that
// time.
BENCHMARK(BM_NextNumberFresh)->Iterations(20)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RawNextNumberFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // On the heap so that delete can happen while timing is paused; a local object would be
        // destroyed after the clock had started again. Opening the connection and preparing the
        // statements are likewise left out of the time.
        auto* raw = new RawStore(RawFile());
        state.ResumeTiming();
        benchmark::DoNotOptimize(raw->Next());
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawNextNumberFresh)->Iterations(20)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- saving a 50-row document ----

constexpr int kSaves = 200;

// Gives the same 50 subjects, codes and amounts that RawStore::Save writes, so that both sides
// store the same rows. Only Mry is taken from the header.
IndicatorRowArray SaveRows(const IndicatorRow& h)
{
    IndicatorRowArray rows;
    for (int r = 0; r < kSaveRows; ++r) {
        IndicatorRow row;
        row.KNO0 = QString::fromLatin1(Subject(r));
        row.DK = row.KNO0;
        row.KNO1 = QStringLiteral("801");
        row.KNO2 = QStringLiteral("601");
        row.KNO4 = QStringLiteral("9201");
        row.Mry = h.Mry;
        row.OP = 1;
        row.MY = 10;
        rows << row;
    }
    return rows;
}

void BM_Save50Rows(benchmark::State& state)
{
    // Saving into the shared file would raise its highest number and make the check for 20001
    // fail.
    const QString copy = bench::FreshCopy(g_folder, LayerFile(), QStringLiteral("save.qkd"));
    CDaoDatabase db;
    OpenDatabase(&db, copy);
    // Raised before use, so the first document saved is 20001 and, with the fixed 200 iterations,
    // the last is 20200.
    int i = kDocuments;
    StartPeak();
    for (auto _ : state) {
        ++i;
        IndicatorRow h;
        h.T = QStringLiteral("20170315");
        h.TT = QStringLiteral("03");
        h.DH = QString::fromLatin1(Number(i));
        h.WNZ = QStringLiteral("财预");
        h.WNO = i;
        h.Mry = QStringLiteral("下达");
        h.TP = QStringLiteral("通知");
        h.LB = IndicatorKind::ReserveAllocation;
        h.OP = 1;
        h.OPNO0 = QStringLiteral("102");
        h.KNO0 = QStringLiteral("3");
        h.KNO1 = QStringLiteral("801");
        h.TXT = QStringLiteral("正文");
        if (!h.SaveIndicatorDocument(&db, Configuration(QStringLiteral("qkd")).Policies().roles, IndicatorClass::Expenditure, false, QString(), SaveRows(h))) {
            state.SkipWithError("refused");
        }
    }
    // Called while db is still open, so the memory held by the connection belongs to the measured
    // growth.
    KeepPeak("BM_Save50Rows");
}
BENCHMARK(BM_Save50Rows)->Iterations(kSaves)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSave50Rows(benchmark::State& state)
{
    const QString copy = bench::FreshCopy(g_folder, RawFile(), QStringLiteral("save.db"));
    RawStore raw(copy);
    int i = kDocuments;
    StartPeak();
    for (auto _ : state) {
        ++i;
        // Save returns false when a number is taken, so reusing i within one copy would be
        // reported as refused.
        if (!raw.Save(Number(i), i)) {
            state.SkipWithError("refused");
        }
    }
    KeepPeak("BM_RawSave50Rows");
}
BENCHMARK(BM_RawSave50Rows)->Iterations(kSaves)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- superior documents with their remainder ----

void BM_Remainders(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    StartPeak();
    for (auto _ : state) {
        IndicatorRowArray headers;
        // Same selection and order as the raw statement for the headers. All 2,000 documents still
        // hold 9,910, so another count means that the sums or the filter went wrong.
        if (LoadHeadersWithRemainder(Condition::Fixed(QStringLiteral("LB='11'")), SortOrder::By(QStringLiteral("DH")),
                                     headers, &db)
            != kSuperior) {
            state.SkipWithError("wrong count");
        }
    }
    KeepPeak("BM_Remainders");
}
BENCHMARK(BM_Remainders)->Unit(benchmark::kMillisecond);

void BM_RawRemainders(benchmark::State& state)
{
    RawStore raw(RawFile());
    StartPeak();
    for (auto _ : state) {
        if (raw.Remainders() != kSuperior) {
            state.SkipWithError("wrong count");
        }
    }
    KeepPeak("BM_RawRemainders");
}
BENCHMARK(BM_RawRemainders)->Unit(benchmark::kMillisecond);

void BM_RemaindersFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDaoDatabase db;
        OpenDatabase(&db, LayerFile());
        state.ResumeTiming();
        IndicatorRowArray headers;
        LoadHeadersWithRemainder(Condition::Fixed(QStringLiteral("LB='11'")), SortOrder::By(QStringLiteral("DH")),
                                 headers, &db);
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemaindersFresh)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawRemaindersFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* raw = new RawStore(RawFile());
        state.ResumeTiming();
        benchmark::DoNotOptimize(raw->Remainders());
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawRemaindersFresh)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- 指标总账 ----

// All subjects (group 3) and one subject of the 2,500.
const char* const kLedgerSubjects[] = {"3", "3201010"};

void BM_GeneralLedger(benchmark::State& state)
{
    CDaoDatabase db;
    OpenDatabase(&db, LayerFile());
    // Argument 0 leaves the subject empty and relies on the 3 passed below for the whole group,
    // where the raw side uses the prefix 3. Argument 1 takes one subject, which has 80 rows.
    const QString subject = state.range(0) == 0 ? QString() : QString::fromLatin1(kLedgerSubjects[1]);
    StartPeak();
    for (auto _ : state) {
        IndicatorRow work;
        IndicatorRowArray rows;
        benchmark::DoNotOptimize(work.LoadIndicatorLedgerRows(DimLevels(), {3, 0, subject, QString(), false}, rows, &db));
    }
    // The memory report uses its own names, ending in all and one, while the timing names in main
    // end in the argument, 0 or 1.
    KeepPeak(state.range(0) == 0 ? "BM_GeneralLedger/all" : "BM_GeneralLedger/one");
}
BENCHMARK(BM_GeneralLedger)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RawGeneralLedger(benchmark::State& state)
{
    RawStore raw(RawFile());
    StartPeak();
    for (auto _ : state) {
        // The benchmark's argument is the index into the two subjects, so a further Arg needs a
        // further entry there.
        benchmark::DoNotOptimize(raw.LedgerRows(kLedgerSubjects[state.range(0)]));
    }
    KeepPeak(state.range(0) == 0 ? "BM_RawGeneralLedger/all" : "BM_RawGeneralLedger/one");
}
BENCHMARK(BM_RawGeneralLedger)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GeneralLedgerFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CDaoDatabase db;
        OpenDatabase(&db, LayerFile());
        state.ResumeTiming();
        IndicatorRow work;
        IndicatorRowArray rows;
        work.LoadIndicatorLedgerRows(DimLevels(), {3, 0, QString::fromLatin1(kLedgerSubjects[1]), QString(), false}, rows, &db);
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GeneralLedgerFresh)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawGeneralLedgerFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* raw = new RawStore(RawFile());
        state.ResumeTiming();
        benchmark::DoNotOptimize(raw->LedgerRows(kLedgerSubjects[1]));
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawGeneralLedgerFresh)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Declared first, so the folder outlives the application objects below.
    const bench::BenchFolder folder;
    g_folder = folder.Path();
    // Runs ahead of QApplication and the LedgerApp of this process, and a failed build ends the
    // program here, before a benchmark could open missing files.
    if (!bench::BuildFilesInChild(argc, argv, [] {
            BuildFiles();
            return 0;
        })) {
        return 1;
    }
    QApplication qapp(argc, argv);
    bench::LedgerApp app;
    // 102 is the code that the built and the saved documents carry in OPNO0.
    app.ReadyAs(QStringLiteral("102"));
    return bench::RunAndReport(argc, argv, [] {
        bench::Compare("next processing number of 20,000 documents", "BM_NextNumber", "raw SQLite", "BM_RawNextNumber");
        bench::Compare("next processing number, first call on a fresh connection", "BM_NextNumberFresh", "raw SQLite",
                       "BM_RawNextNumberFresh");
        bench::Compare("saving a 50-row indicator document", "BM_Save50Rows", "raw SQLite", "BM_RawSave50Rows");
        bench::Compare("2,000 superior documents with their remainder over 200,000 rows", "BM_Remainders", "raw SQLite",
                       "BM_RawRemainders");
        bench::Compare("the same on a fresh connection", "BM_RemaindersFresh", "raw SQLite", "BM_RawRemaindersFresh");
        // Google Benchmark adds the argument to the name, hence /0 for all subjects and /1 for
        // one.
        bench::Compare("指标总账 of all 2,500 subjects (200,000 rows)", "BM_GeneralLedger/0", "the query's rows, raw SQLite",
                       "BM_RawGeneralLedger/0");
        bench::Compare("指标总账 of one subject", "BM_GeneralLedger/1", "the query's rows, raw SQLite",
                       "BM_RawGeneralLedger/1");
        bench::Compare("指标总账 of one subject, fresh connection", "BM_GeneralLedgerFresh", "raw SQLite",
                       "BM_RawGeneralLedgerFresh");
        // Lists only runs that called KeepPeak: the saves, the remainders and the ledger on a kept
        // connection, for the store and for raw SQLite. The next-number and fresh-connection runs
        // do not appear.
        for (const auto& [name, kib] : g_growth.KiB()) {
            std::printf("resident memory grew during %s by at most %.1f MB (goal: under 200 MB)\n", name.c_str(),
                        double(kib) / 1024.0);
        }
    });
}
