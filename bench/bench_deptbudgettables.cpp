// The department budget tables in a year of 500 units × 10 tables × 200
// rows (1,000,000 rows of BmYs) and 1,000,000 journal rows, against the
// same work written by hand on raw SQLite with kept prepared statements and
// the same indexes, in the same run, warm and on a fresh connection:
// 1. the summed read of one table over all units (the table opened for
//    every unit, read-only: one row per subject with the sums, the
//    subtotal rows of the upper subject levels, the subjects' names);
// 2. the relation check of 100 (table, unit) pairs (each table's third
//    number column is the sum of the first two, and its total may not
//    exceed the unit's figure of the table read through bmys, which sums
//    the rows of every template number: both sides find the numbers
//    present along the index and read each through it).
// The files are encrypted and made by a child process, so that the growth
// of the resident set during each run is the run's own.
#include "bench/BenchLedger.h"
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BudgetBenchApp.h"
#include "bench/BigYear.h"
#include "bench/PeakMemory.h"
#include "budget/CBmYsDoc.h"
#include "budget/CZbDataType.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "ledger/DimensionItemRow.h"
#include "ledger/LedgerSchema.h"
#include "multidim/CCkType.h"
#include "platform/RegistryStore.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/CLxApp.h"
#include "shell/COperEnv.h"
#include "shell/YearFiles.h"

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr int kSummaries = 10;    // units 901 … 910
constexpr int kUnitsEach = 50;    // 90101 … 91050
// The table numbers run from 1 to 10 and are stored in nForm; loops over tables start at 1 for
// that reason.
constexpr int kTables = 10;
constexpr int kSubjects = 200;    // 3200101 … 3211010
constexpr int kPairs = 100;
// The number columns bd0 to bd24. Only the first three get figures other than zero.
constexpr int kValues = 25;

using bench::BudgetApp;

QString g_folder;
QString g_yearPath;
bench::GrowthLog g_growth;
// Optional, so that each measured run can replace it with a new window.
std::optional<bench::MemoryWindow> g_window;

using bench::CheckSqlite;

QString RawPath()
{
    return g_folder + QStringLiteral("/raw.db");
}
// Carries the path of the finished year file from the child process, which writes it last in
// BuildFiles, to main, which reads it back.
QString YearPathFile()
{
    return g_folder + QStringLiteral("/year.txt");
}

// Pads 7 to "07". Longer numbers aren't cut, so callers must stay below 100 to keep the codes at a
// fixed width.
QByteArray Two(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}
// Example: 57 is the eighth unit of the second summary unit, so the code is "9" + "02" + "08" =
// "90208".
QByteArray UnitCode(int u)
{
    return "9" + Two(1 + u / kUnitsEach) + Two(1 + u % kUnitsEach);
}
// Example: 137 gives "21" for the hundred, "04" for the ten and "08" for the last digit, so
// "3210408". The first 3 and 5 characters are the codes of the upper levels.
QByteArray SubjectCode(int s)
{
    return "3" + Two(20 + s / 100) + Two(1 + s / 10 % 10) + Two(1 + s % 10);
}
// The 100 pairs: every table, units spread over the year.
int PairTable(int i)
{
    return 1 + i % kTables;
}
// Steps of five keep the index below 500: pair 99 takes unit 495, which is "91046". Pair 13 is
// table 4 with unit 65, "90216".
QByteArray PairUnit(int i)
{
    return UnitCode(i * 5);
}

const char* const kRawTables =
    "CREATE TABLE BmYs(nFlag INTEGER,nForm INTEGER,DNO TEXT,nr INTEGER,bs0 TEXT,bs1 TEXT,bs2 TEXT,bs3 TEXT,bs4 TEXT,"
    "bd0 REAL,bd1 REAL,bd2 REAL,bd3 REAL,bd4 REAL,bd5 REAL,bd6 REAL,bd7 REAL,bd8 REAL,bd9 REAL,bd10 REAL,bd11 REAL,"
    "bd12 REAL,bd13 REAL,bd14 REAL,bd15 REAL,bd16 REAL,bd17 REAL,bd18 REAL,bd19 REAL,bd20 REAL,bd21 REAL,bd22 REAL,"
    "bd23 REAL,bd24 REAL);"
    "CREATE TABLE PRG(KNO TEXT,Na TEXT,UN TEXT,Path TEXT);";
// Run only after all rows are in, so that each index is built in one go and not updated at every
// insert. The BmYs index begins with nFlag and nForm, which the queries fix, and ends with DNO, on
// which they select a unit or a range.
const char* const kRawIndexes = "CREATE INDEX BmYsI ON BmYs(nFlag,nForm,DNO); CREATE INDEX PRGI ON PRG(KNO);"
                                 "CREATE INDEX P0a ON P0(TT,CER); CREATE INDEX P01 ON P0(KNO,T);"
                                 "CREATE INDEX P02 ON P0(KNO,TT); CREATE INDEX P03 ON P0(KNO,T,CER,MK,F,MY,NU);";

// The items of both sides: the units and the subjects with their upper levels.
std::vector<std::pair<QByteArray, QByteArray>> Items()
{
    std::vector<std::pair<QByteArray, QByteArray>> items;
    for (int s = 0; s < kSummaries; ++s) {
        items.emplace_back("9" + Two(1 + s), "主管" + QByteArray::number(s));
        for (int u = 0; u < kUnitsEach; ++u) {
            items.emplace_back(UnitCode(s * kUnitsEach + u), "单位" + QByteArray::number(u));
        }
    }
    for (int s = 0; s < kSubjects; ++s) {
        // An upper level is added just before its first subject: 100 gives "321", "32101" and
        // "3210101". In all that makes 2 + 20 + 200 subject items, next to 10 + 500 units.
        const QByteArray code = SubjectCode(s);
        if (s % 100 == 0) {
            items.emplace_back(code.left(3), "类" + code.left(3));
        }
        if (s % 10 == 0) {
            items.emplace_back(code.left(5), "款" + code.left(5));
        }
        items.emplace_back(code, "项" + code);
    }
    return items;
}

// Table t's third number column computes the sum of the first two, and its
// total is checked against the unit's figure of the table (bmys).
void DefineTables()
{
    for (int t = 1; t <= kTables; ++t) {
        CBmYsDoc doc(bench::RegisteredLedger()->GetConfiguration(), bench::RegisteredLedger()->GetItemLedger());
        doc.m_nFlag = CBmYsDoc::kTemplate;
        doc.m_nModule = CZbDataType::kModuleNumber;
        doc.m_formEntry.nForm = t;
        doc.PrepareOpen();
        doc.QueryTexts() = QStringList{QString(), QStringLiteral("0")};
        doc.InitQueryParameters();
        doc.BuildDefinition();
        // A reference into the document's own definition, so the changes below are part of what
        // SaveForm writes.
        QList<FormColumn>& columns = doc.m_definition.m_columns;
        columns[5].nType = 100;
        columns[6].nType = 100;
        columns[7].nType = 100;
        // The marker is filled with the table's own number, so table 4 is checked against
        // bmys(4,...). The doubled backslash leaves a single one in the stored text, in front of
        // the comparison.
        columns[7].sFormula = QStringLiteral("数值2/NUMBER/RIGHT/2/0/#c3+#c4\\<=bmys(%1,\"0;1\",\"\",\"#dw\")").arg(t);
        doc.m_definition.SaveForm();
    }
}

// Fills the year file and the raw file from the same loops, so both sides hold the same figures.
// It returns 0 on success and 1 if a file can't be made or opened.
int BuildFiles()
{
    BudgetApp app;
    app.SetIdentity();
    app.CreateDataTypes();
    const QString set = g_folder + QStringLiteral("/set/");
    QDir().mkpath(set);
    const NewYearFileResult made = CreateYearFile(app, set, QStringLiteral("2017"), QStringLiteral("zbd"), {});
    CDaoDatabase db;
    if (made.status != NewYearFileResult::Created || !OpenDatabase(&db, made.path)) {
        return 1;
    }
    app.SetYearDatabase(&db);
    DefineTables();
    sqlite3* raw = bench::OpenRawSqlite(RawPath(), bench::kRawPageKey, bench::kRawLayerPragmas);
    CheckSqlite(raw, sqlite3_exec(raw, kRawTables, nullptr, nullptr, nullptr));
    CheckSqlite(raw, sqlite3_exec(raw, bench::kRawJournalAndPeriodTables, nullptr, nullptr, nullptr));
    // All raw inserts and the index build share this one transaction, which ends at the COMMIT
    // after the journal.
    CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));

    // Items.
    sqlite3_stmt* item = bench::PrepareRaw(raw, "INSERT INTO PRG VALUES(?1,?2,'','')");
    RunInTransaction(&db, [&] {
        // One pass writes each item to both sides. The raw statement is reset after each step, and
        // its two parameters are bound anew for the next item.
        for (const auto& [code, name] : Items()) {
            DimensionItemTable().Insert(&db, {QString::fromUtf8(code), QString::fromUtf8(name), QString(), QString()});
            sqlite3_bind_text(item, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(item, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            CheckSqlite(raw, sqlite3_step(item));
            sqlite3_reset(item);
        }
    });
    sqlite3_finalize(item);

    // The tables' rows: every unit, every table, every subject.
    {
        QStringList columns{"nFlag", "nForm", "DNO", "nr", "bs0", "bs1", "bs2", "bs3", "bs4"};
        for (int v = 0; v < kValues; ++v) {
            columns << QStringLiteral("bd%1").arg(v);
        }
        // The number 235, the texts bs1 to bs4 and the columns bd3 to bd24 are constants here;
        // only the seven changing values are bound.
        sqlite3_stmt* row = bench::PrepareRaw(
            raw, "INSERT INTO BmYs VALUES(235,?1,?2,?3,?4,'','','','',?5,?6,?7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0)");
        // Takes a row's values strictly in the order of the column list: nine key and text
        // columns, then 25 numbers, closed by EndRow. A value added or left out below would shift
        // all that follow.
        CDaoBulkLoad load(&db, QStringLiteral("BmYs"), columns);
        for (int u = 0; u < kSummaries * kUnitsEach; ++u) {
            const QByteArray unit = UnitCode(u);
            for (int t = 1; t <= kTables; ++t) {
                for (int s = 0; s < kSubjects; ++s) {
                    const QByteArray subject = SubjectCode(s);
                    // Unit 57, table 4 and subject 13 give 1000 + 57 + 13 = 1070 and 40 + 6 = 46,
                    // so the third column is 1116. These are whole numbers that a double holds
                    // exactly, so the relation check meets no rounding.
                    const double a = 1000 + u + s;
                    const double b = t * 10 + s % 7;
                    load.AddInt(235);
                    load.AddInt(t);
                    load.AddUtf8(unit);
                    load.AddInt(s);
                    load.AddUtf8(subject);
                    for (int i = 0; i < 4; ++i) {
                        load.AddUtf8(QByteArrayView());
                    }
                    load.AddReal(a);
                    load.AddReal(b);
                    load.AddReal(a + b);
                    for (int v = 3; v < kValues; ++v) {
                        load.AddReal(0);
                    }
                    load.EndRow();
                    sqlite3_bind_int(row, 1, t);
                    sqlite3_bind_text(row, 2, unit.constData(), int(unit.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_int(row, 3, s);
                    sqlite3_bind_text(row, 4, subject.constData(), int(subject.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_double(row, 5, a);
                    sqlite3_bind_double(row, 6, b);
                    sqlite3_bind_double(row, 7, a + b);
                    CheckSqlite(raw, sqlite3_step(row));
                    sqlite3_reset(row);
                }
            }
        }
        // This loader is finished and leaves its scope before the journal's loader is opened on
        // the same database.
        load.Finish();
        sqlite3_finalize(row);
    }

    // The journal, on both sides.
    {
        // The journal table has to exist before a loader can be opened on it.
        LedgerTable::Journal().CreateIfMissing(&db);
        sqlite3_stmt* insert = bench::PrepareRaw(raw, bench::kRawJournalInsert);
        CDaoBulkLoad load(&db, QStringLiteral("P0"), bench::JournalLoadColumns());
        // Each generated row goes to the loader and to the raw statement in the same call, so the
        // journal is produced once and not held in memory by this code.
        bench::ForEachBigYearRow([&](const bench::JournalRow& j) {
            bench::AddJournalRow(load, j);
            bench::BindJournalRow(insert, j);
            CheckSqlite(raw, sqlite3_step(insert));
            sqlite3_reset(insert);
        });
        load.Finish();
        sqlite3_finalize(insert);
    }
    // The statements also name the journal table P0, so they can run only after the raw journal
    // table has been created.
    CheckSqlite(raw, sqlite3_exec(raw, kRawIndexes, nullptr, nullptr, nullptr));
    CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    // sqlite3_close refuses to close a connection that still has open statements, so all three
    // inserts are finalized before this point.
    sqlite3_close(raw);
    // The application must drop its pointer before the database is closed.
    app.SetYearDatabase(nullptr);
    db.Close();
    QFile out(YearPathFile());
    if (!out.open(QIODevice::WriteOnly)) {
        return 1;
    }
    out.write(made.path.toUtf8());
    return 0;
}

// ---- the hand-written side -------------------------------------------------------------------

struct RawRow {
    QByteArray code, item0, item1, item2, name;
    double sums[kValues] = {};
    bool entity = true;
};

// Holds one connection and its prepared statements for the life of the object. The statements are
// reset after use and run again, so a warm run pays for preparing once, while the fresh benchmarks
// build a new object in each iteration.
class RawTables {
public:
    RawTables() : m_db(bench::OpenRawSqlite(RawPath(), bench::kRawPageKey, bench::kRawLayerPragmas))
    {
        // Groups first and joins the names afterwards, so a name is looked up per group and not
        // per table row. The left join keeps a subject that has no item. total() gives 0.0 where
        // sum() would give NULL.
        QByteArray summed = "SELECT g.bs0,g.bs2,g.bs3,g.bs4,p.Na";
        for (int v = 0; v < kValues; ++v) {
            summed += ",g.s" + QByteArray::number(v);
        }
        summed += " FROM (SELECT bs0,bs2,bs3,bs4";
        for (int v = 0; v < kValues; ++v) {
            summed += ",total(bd" + QByteArray::number(v) + ") AS s" + QByteArray::number(v);
        }
        summed += " FROM BmYs WHERE nFlag=235 AND nForm=?1 GROUP BY bs0,bs1,bs2,bs3,bs4) g "
                  "LEFT JOIN PRG p ON p.KNO=g.bs0 ORDER BY g.bs0,g.bs2,g.bs3,g.bs4";
        m_summed = bench::PrepareRaw(m_db, summed.constData());
        m_name = bench::PrepareRaw(m_db, "SELECT Na FROM PRG WHERE KNO=?1");
        // Takes a half-open range of unit codes; Check supplies both bounds.
        m_rows = bench::PrepareRaw(m_db, "SELECT bd0,bd1,bd2 FROM BmYs WHERE nFlag=235 AND nForm=?1 AND DNO>=?2 "
                                         "AND DNO<?3 ORDER BY bs0,bs2,bs3,bs4,nr");
        // The figure sums the rows of every template number: the numbers
        // present are found along the index, then each is read through it.
        m_nextFlag = bench::PrepareRaw(m_db, "SELECT nFlag FROM BmYs WHERE nFlag>?1 ORDER BY nFlag LIMIT 1");
        // A NULL number never satisfies the comparison in the statement above, so such rows have
        // to be looked for separately.
        m_nullFlags = bench::PrepareRaw(m_db, "SELECT count(*) FROM BmYs WHERE nFlag IS NULL");
        // IS, unlike =, also matches when NULL is bound, so the same statement serves both kinds
        // of number.
        m_figure = bench::PrepareRaw(m_db, "SELECT total(bd0+bd1) FROM BmYs WHERE nFlag IS ?1 AND nForm=?2 AND DNO=?3");
    }
    ~RawTables()
    {
        // The statements go first, because the connection can't be closed while one of them is
        // open.
        for (sqlite3_stmt* s : {m_summed, m_name, m_rows, m_nextFlag, m_nullFlags, m_figure}) {
            sqlite3_finalize(s);
        }
        sqlite3_close(m_db);
    }

    // The summed rows with the subtotals of the upper subject levels
    // (subject codes of 3 and 5 characters) in front of their rows.
    int Summed(int table)
    {
        std::vector<RawRow> rows;
        sqlite3_bind_int(m_summed, 1, table);
        while (sqlite3_step(m_summed) == SQLITE_ROW) {
            RawRow r;
            r.code = Text(m_summed, 0);
            r.item0 = Text(m_summed, 1);
            r.item1 = Text(m_summed, 2);
            r.item2 = Text(m_summed, 3);
            r.name = Text(m_summed, 4);
            for (int v = 0; v < kValues; ++v) {
                r.sums[v] = sqlite3_column_double(m_summed, 5 + v);
            }
            rows.push_back(std::move(r));
        }
        sqlite3_reset(m_summed);
        std::vector<RawRow> out;
        // Room for a fifth more rows, 240 for 200, which is enough for the 22 subtotals here
        // without moving the vector.
        out.reserve(rows.size() + rows.size() / 5);
        // Maps an upper code to its position in the output. A position stays valid if the vector
        // grows, which a pointer would not.
        std::map<QByteArray, size_t> totals;
        for (RawRow& r : rows) {
            // Subject "3200101" adds its sums to "320" and to "32001". Both get them straight from
            // the row and not from each other, so nothing is counted twice. A code that is itself
            // no longer than the level has no parent there and is passed over.
            for (int length : {3, 5}) {
                const QByteArray parent = r.code.left(length);
                if (r.code.size() <= length) {
                    continue;
                }
                auto it = totals.find(parent);
                if (it == totals.end()) {
                    RawRow total;
                    total.code = parent;
                    total.entity = false;
                    sqlite3_bind_text(m_name, 1, parent.constData(), int(parent.size()), SQLITE_STATIC);
                    if (sqlite3_step(m_name) == SQLITE_ROW) {
                        total.name = Text(m_name, 0);
                    }
                    sqlite3_reset(m_name);
                    // The size is read before the subtotal is appended, so it is the position that
                    // the subtotal will take.
                    it = totals.emplace(parent, out.size()).first;
                    out.push_back(std::move(total));
                }
                for (int v = 0; v < kValues; ++v) {
                    out[it->second].sums[v] += r.sums[v];
                }
            }
            // The row is moved only after its sums have been added to the subtotals.
            out.push_back(std::move(r));
        }
        benchmark::DoNotOptimize(out.data());
        return int(out.size());
    }

    // Row by row: the third column is the sum of the first two; the total
    // of the third is within the unit's figure. The failures.
    int Check(int table, const QByteArray& unit)
    {
        // The upper bound sorts after the unit's code and after any longer code that continues it
        // with digits, so the range takes in the unit and everything below it.
        const QByteArray upper = unit + '\x7f';
        sqlite3_bind_int(m_rows, 1, table);
        // SQLITE_STATIC makes no copy, so both byte arrays must live until the statement has been
        // read to its end. They do, as they last for the whole call.
        sqlite3_bind_text(m_rows, 2, unit.constData(), int(unit.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_rows, 3, upper.constData(), int(upper.size()), SQLITE_STATIC);
        int failures = 0;
        double total = 0;
        while (sqlite3_step(m_rows) == SQLITE_ROW) {
            const double a = sqlite3_column_double(m_rows, 0);
            const double b = sqlite3_column_double(m_rows, 1);
            const double c = sqlite3_column_double(m_rows, 2);
            failures += std::fabs(c - (a + b)) < 1e-7 ? 0 : 1;
            total += c;
        }
        sqlite3_reset(m_rows);
        double figure = 0;
        // Starts at the smallest possible number, and each search then asks for the next greater
        // one. With 235 as the only number present, the first search finds 235 and the second
        // finds nothing, so no full scan is needed to list the numbers.
        sqlite3_int64 flag = std::numeric_limits<sqlite3_int64>::min();
        while (true) {
            sqlite3_bind_int64(m_nextFlag, 1, flag);
            const bool found = sqlite3_step(m_nextFlag) == SQLITE_ROW;
            // The column has to be read before the reset, which ends access to the current row.
            flag = found ? sqlite3_column_int64(m_nextFlag, 0) : flag;
            sqlite3_reset(m_nextFlag);
            if (!found) {
                break;
            }
            figure += Figure(&flag, table, unit);
        }
        if (bench::StepOneValue(m_nullFlags) > 0) {
            figure += Figure(nullptr, table, unit);
        }
        // Only an excess counts as a failure, since a total below the figure is allowed. For table
        // 1 and unit "90101" both sides come to 219,900 + 2,594 = 222,494, so the difference is 0.
        failures += total - figure < 1e-7 ? 0 : 1;
        return failures;
    }

private:
    // Sums the first two columns of one unit and table under one template number. A null pointer
    // selects the rows whose number is NULL.
    double Figure(const sqlite3_int64* flag, int table, const QByteArray& unit)
    {
        if (flag) {
            sqlite3_bind_int64(m_figure, 1, *flag);
        } else {
            sqlite3_bind_null(m_figure, 1);
        }
        sqlite3_bind_int(m_figure, 2, table);
        sqlite3_bind_text(m_figure, 3, unit.constData(), int(unit.size()), SQLITE_STATIC);
        return bench::StepOneValue(m_figure);
    }
    static QByteArray Text(sqlite3_stmt* s, int column)
    {
        // A NULL column, such as the name of a subject without an item, gives a null pointer, from
        // which QByteArray makes an empty value.
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
    }

    sqlite3* m_db;
    sqlite3_stmt* m_summed = nullptr;
    sqlite3_stmt* m_name = nullptr;
    sqlite3_stmt* m_rows = nullptr;
    sqlite3_stmt* m_nextFlag = nullptr;
    sqlite3_stmt* m_nullFlags = nullptr;
    sqlite3_stmt* m_figure = nullptr;
};

// ---- the system's side -----------------------------------------------------------------------

// Table t opened for every unit (read-only), its definition built.
std::unique_ptr<CBmYsDoc> OpenTable(int table)
{
    auto doc = std::make_unique<CBmYsDoc>(bench::RegisteredLedger()->GetConfiguration(), bench::RegisteredLedger()->GetItemLedger());
    doc->m_nFlag = CBmYsDoc::kTemplate;
    doc->m_nModule = CZbDataType::kModuleNumber;
    doc->m_formEntry.nForm = table;
    doc->PrepareOpen();
    doc->QueryTexts() = QStringList{QString(), QStringLiteral("1")};
    doc->InitQueryParameters();
    doc->BuildDefinition();
    return doc;
}

// Counts the pairs for which the check returns something; an empty result means that the relations
// hold. One document serves all ten tables, as the table and the unit are passed with each call.
int CheckPairs(CBmYsDoc& doc)
{
    int failures = 0;
    for (int i = 0; i < kPairs; ++i) {
        failures += doc.CheckTableRelations(PairTable(i), QString::fromLatin1(PairUnit(i))).isEmpty() ? 0 : 1;
    }
    return failures;
}

int RawCheckPairs(RawTables& raw)
{
    int failures = 0;
    for (int i = 0; i < kPairs; ++i) {
        // Several failures in one pair count once, so that the result is comparable with
        // CheckPairs.
        failures += raw.Check(PairTable(i), PairUnit(i)) ? 1 : 0;
    }
    return failures;
}

// The caller owns the database and hands it back to CloseYear. A failed open aborts the process,
// since a measurement without the file would mean nothing.
CDaoDatabase* OpenYear()
{
    auto* db = new CDaoDatabase;
    if (!OpenDatabase(db, g_yearPath)) {
        std::abort();
    }
    GetApp()->SetYearDatabase(db);
    return db;
}
void CloseYear(CDaoDatabase* db)
{
    // Withdrawn from the application first, so that no pointer to a deleted database stays behind
    // there.
    GetApp()->SetYearDatabase(nullptr);
    delete db;
}

// Begins a new memory window and drops the former one. It must come before KeepPeak, which reads
// the window without testing that it is there.
void StartPeak()
{
    g_window.emplace();
}
void KeepPeak(const char* name)
{
    g_growth.Keep(name, *g_window);
}

void BM_SummedTable(benchmark::State& state)
{
    CDaoDatabase* db = OpenYear();
    std::unique_ptr<CBmYsDoc> doc = OpenTable(1);
    doc->LoadRows();  // warm: the connection has read the table once
    StartPeak();
    for (auto _ : state) {
        doc->LoadRows();
        // 200 subjects, 20 subtotals of five characters and 2 of three characters make 222 rows,
        // the same number that the raw side is tested for.
        if (doc->GetRowCount() != kSubjects + kSubjects / 10 + kSubjects / 100) {
            state.SkipWithError("unexpected rows");
        }
    }
    KeepPeak("BM_SummedTable");
    // The document goes before the database that it was opened on.
    doc.reset();
    CloseYear(db);
}
BENCHMARK(BM_SummedTable)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSummedTable(benchmark::State& state)
{
    RawTables raw;
    // The same warming read as on the other side, placed before the memory window opens so that
    // neither its time nor its growth is counted.
    raw.Summed(1);
    StartPeak();
    for (auto _ : state) {
        if (raw.Summed(1) != kSubjects + kSubjects / 10 + kSubjects / 100) {
            state.SkipWithError("unexpected rows");
        }
    }
    KeepPeak("BM_RawSummedTable");
}
BENCHMARK(BM_RawSummedTable)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SummedTableFresh(benchmark::State& state)
{
    int table = 0;
    for (auto _ : state) {
        // Opening the file, building the definition and loading the rows are all timed; only the
        // teardown is taken out by the pause.
        CDaoDatabase* db = OpenYear();
        // The number goes up with each iteration and wraps after ten, so the five iterations read
        // tables 1 to 5, each on a new connection.
        std::unique_ptr<CBmYsDoc> doc = OpenTable(1 + table++ % kTables);
        doc->LoadRows();
        benchmark::DoNotOptimize(doc->GetRowCount());
        state.PauseTiming();
        doc.reset();
        CloseYear(db);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SummedTableFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSummedTableFresh(benchmark::State& state)
{
    int table = 0;
    for (auto _ : state) {
        // Created with new so that closing the connection can fall inside the pause. Opening and
        // preparing the statements stay in the measured time, as on the other side.
        auto* raw = new RawTables;
        benchmark::DoNotOptimize(raw->Summed(1 + table++ % kTables));
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawSummedTableFresh)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RelationCheck(benchmark::State& state)
{
    CDaoDatabase* db = OpenYear();
    // Table 1 only supplies the document; CheckPairs goes through all ten tables with it.
    std::unique_ptr<CBmYsDoc> doc = OpenTable(1);
    StartPeak();
    for (auto _ : state) {
        if (CheckPairs(*doc) != 0) {
            state.SkipWithError("a check failed");
        }
    }
    KeepPeak("BM_RelationCheck");
    doc.reset();
    CloseYear(db);
}
BENCHMARK(BM_RelationCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawRelationCheck(benchmark::State& state)
{
    RawTables raw;
    StartPeak();
    for (auto _ : state) {
        // The data is generated so that every relation holds, so any failure points to a fault in
        // the check or the files and marks the run as an error.
        if (RawCheckPairs(raw) != 0) {
            state.SkipWithError("a check failed");
        }
    }
    KeepPeak("BM_RawRelationCheck");
}
BENCHMARK(BM_RawRelationCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RelationCheckFresh(benchmark::State& state)
{
    for (auto _ : state) {
        CDaoDatabase* db = OpenYear();
        // Building the document belongs to the measured time here, unlike in BM_RelationCheck,
        // where it is done before the loop.
        std::unique_ptr<CBmYsDoc> doc = OpenTable(1);
        benchmark::DoNotOptimize(CheckPairs(*doc));
        state.PauseTiming();
        doc.reset();
        CloseYear(db);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RelationCheckFresh)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawRelationCheckFresh(benchmark::State& state)
{
    for (auto _ : state) {
        // Each iteration pays for a new connection and for preparing all six statements before the
        // 100 pairs are checked.
        auto* raw = new RawTables;
        benchmark::DoNotOptimize(RawCheckPairs(*raw));
        state.PauseTiming();
        delete raw;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawRelationCheckFresh)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform that is already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir dir;
    g_folder = dir.path();
    // Set before the files are built and before the application object exists, so that settings go
    // to the temporary folder.
    RegistryStore::SetFilePath(g_folder + QStringLiteral("/registry.reg"));
    // Runs before this process creates its QApplication. If the build fails, the program ends
    // without measuring anything.
    if (!bench::BuildFilesInChild(argc, argv, [] { return BuildFiles(); })) {
        return 1;
    }
    {
        QFile in(YearPathFile());
        if (!in.open(QIODevice::ReadOnly)) {
            return 1;
        }
        g_yearPath = QString::fromUtf8(in.readAll());
    }
    QApplication qapp(argc, argv);
    bench::YesResponder quiet;
    // Answers prompts for the whole run. The earlier responder is put back before main returns,
    // while this local one still exists.
    fw::UiResponder* previous = fw::InstallResponder(&quiet);
    BudgetApp app;
    app.GetOperEnv().SetDataRoot(g_folder + QLatin1Char('/'));
    app.SetIdentity();
    app.CreateDataTypes();
    app.GetOperEnv().SetOperator(QStringLiteral("102"), QString());
    // The same year as the file made in BuildFiles.
    app.GetOperEnv().SetYear(2017);
    const int rc = bench::RunAndReport(argc, argv, [] {
        // The benchmark names given as text must match the registered functions exactly, as the
        // results are paired by name.
        bench::Compare("summed read of one table over 500 units (1,000,000 table rows, 1,000,000 journal rows)",
                       "BM_SummedTable", "one grouped query with the names joined, subtotals by hand",
                       "BM_RawSummedTable");
        bench::Compare("the same on a fresh connection (goal: under 500 ms)", "BM_SummedTableFresh", "raw SQLite",
                       "BM_RawSummedTableFresh");
        bench::Compare("relation check of 100 (table, unit) pairs", "BM_RelationCheck",
                       "the rows and the unit's figure read on kept statements, checked by hand", "BM_RawRelationCheck");
        bench::Compare("the same on a fresh connection (goal: under 2 s)", "BM_RelationCheckFresh", "raw SQLite",
                       "BM_RawRelationCheckFresh");
        for (const auto& [name, kib] : g_growth.KiB()) {
            // The log keeps KiB, so dividing by 1024 gives the figure printed.
            std::printf("resident memory grew during %s by at most %.1f MB (goal: under 200 MB)\n", name.c_str(),
                        double(kib) / 1024.0);
        }
        bench::Value("  process peak memory", double(PeakMemoryKiB()) / 1024.0, "MiB", "goal: under 200 MiB");
    });
    fw::InstallResponder(previous);
    return rc;
}
