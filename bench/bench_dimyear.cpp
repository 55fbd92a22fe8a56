// The year's item work on big files: the carry-forward of the item balances
// into a new year file (20,000 items, a balance on each of 4,950 leaves of
// three accounts), and the growth of level 0 of a group whose items carry
// 300,000 rows of the item journal (PRG and the journal's five item columns
// as one unit) in a year of 1,000,000 journal rows; each against the same
// reads and writes by hand straight on SQLite on kept statements, on a plain
// twin of the same rows, in the same run.
#include "bench/BenchSupport.h"
#include "bench/BenchTable.h"
#include "bench/BigYear.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/TextHelpers.h"
#include "ledger/LedgerSchema.h"
#include "fiscal/CCkKm.h"
#include "multidim/DimYearCarry.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetFunctions.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

// The three levels give 19 + 19*99 + 19*99*10 = 20,710 codes. Two digits per level allow at most
// 99 codes under one parent.
constexpr int kFirstLevel = 19;
constexpr int kSecondLevel = 99;
constexpr int kThirdLevel = 10;
// With 99 second-level codes of ten leaves each, this gives 5*99*10 = 4,950 posted leaves.
constexpr int kPostedFirst = 5;        // balances on the leaves of 101 ... 105
// Four rows on each of the 4,950 leaves make 19,800 rows in the source. The title in main repeats
// that number as text and has to be changed along with this one.
constexpr int kCarryRowsPerLeaf = 4;
// Spread over the 4,950 leaves, this is 60 or 61 rows for each. LevelFile fills the year up to
// 1,000,000 rows with ledger rows.
constexpr int kLevelRows = 300000;

// The growth of the process over the program's own runs.
bench::GrowthLog g_carryGrowth;

// In this form SQLCipher takes the hex digits as the key itself and skips deriving one from a
// passphrase, which keeps that cost out of the runs that open a new connection.
const char* const kRawKey = "x'6c782d62656e63682d64696d2d796561722d2d2d303132333435363738396162'";
const char* const kRawSchema =
    "PRAGMA cache_size=-65536; PRAGMA temp_store=MEMORY;"
    "CREATE TABLE PRG(KNO TEXT,NA TEXT,UN TEXT,Path TEXT); CREATE INDEX PRG1 ON PRG(KNO);"
    "CREATE TABLE PM(T TEXT,CER TEXT,RN INTEGER,MRY TEXT,KNO TEXT,KNO0 TEXT,KNO1 TEXT,KNO2 TEXT,KNO3 TEXT,KNO4 TEXT,"
    "F INTEGER,MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT,JC TEXT); CREATE INDEX PM0 ON PM(TT,CER);"
    "CREATE INDEX PM1 ON PM(KNO); CREATE INDEX PM2 ON PM(KNO0); CREATE INDEX PM3 ON PM(KNO1);"
    "CREATE INDEX PM4 ON PM(KNO2); CREATE INDEX PM5 ON PM(KNO3); CREATE INDEX PM6 ON PM(KNO4);"
    "CREATE INDEX PM7 ON PM(KNO,KNO0,KNO1); CREATE INDEX PM8 ON PM(KNO4,KNO0);"
    "CREATE TABLE Subt(KNO TEXT,OP TEXT); CREATE INDEX Subt1 ON Subt(KNO);"
    "CREATE TABLE P0(RN INTEGER,F INTEGER,MY REAL,NU REAL,T TEXT,TT TEXT,Cer TEXT,DZ TEXT,Mry TEXT,KNO TEXT,Mk TEXT,"
    "Opno TEXT,LY TEXT,bz TEXT); CREATE INDEX P0a ON P0(TT,Cer); CREATE INDEX P01 ON P0(KNO,T);"
    "CREATE INDEX P02 ON P0(KNO,TT);";

// Takes the result of a prepare, a bind or a step alike, as a returned row and a finished
// statement both count as success. Anything else ends the program, so no timing is reported from a
// half-built file.
void Check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

void Exec(sqlite3* db, const char* sql)
{
    Check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// Returns every code with each parent ahead of its children, and adds the posted leaves to the
// list passed in. For a=3, b=7, c=10 the codes are 103, 10307 and 1030710: the group digit 1, then
// two digits per level. Only third-level codes under 101 to 105 go into leaves.
QStringList ItemCodes(QStringList* leaves)
{
    QStringList codes;
    for (int a = 1; a <= kFirstLevel; ++a) {
        const QString first = QStringLiteral("1%1").arg(a, 2, 10, QLatin1Char('0'));
        codes << first;
        for (int b = 1; b <= kSecondLevel; ++b) {
            const QString second = first + QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0'));
            codes << second;
            for (int c = 1; c <= kThirdLevel; ++c) {
                codes << second + QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
                if (a <= kPostedFirst) {
                    *leaves << codes.last();
                }
            }
        }
    }
    return codes;
}

// Callers pass the leaf's index and not the row's, so all rows of a leaf fall on one account and
// each leaf makes a single balance. The texts are static, so they can be bound with SQLITE_STATIC.
const char* AccountOf(int i)
{
    static const char* const accounts[] = {"501-01", "502-01", "503-01"};
    return accounts[i % 3];
}

// One file of the program and its plain twin with the same items, chart
// and item journal rows (rows per leaf, account by leaf).
struct YearPair {
    QTemporaryDir dir;
    QString file;
    QByteArray rawPath;
    CDaoDatabase db;
    sqlite3* raw = nullptr;

    // Writes the same items, accounts and item rows to both files in one pass, with one
    // transaction on each side. With rows at 0, as for the carry-forward target, only the accounts
    // and items are written. For any other count the list of leaves must not be empty, since its
    // size is the divisor below.
    YearPair(const QString& name, const QStringList& codes, const QStringList& leaves, int rows)
    {
        file = dir.path() + QLatin1Char('/') + name + QStringLiteral(".qkd");
        if (!CreateDatabase(&db, file)) {
            std::abort();
        }
        bench::CreateBigYearTables(&db);
        CreateItemTables(&db);
        rawPath = QFile::encodeName(dir.path() + QLatin1Char('/') + name + QStringLiteral(".db"));
        Check(raw, sqlite3_open(rawPath.constData(), &raw));
        // The key has to be given right after opening, before the first statement touches the
        // file.
        Check(raw, sqlite3_key(raw, kRawKey, int(strlen(kRawKey))));
        Exec(raw, kRawSchema);
        Exec(raw, "BEGIN");
        db.BeginTrans();
        sqlite3_stmt* subt = nullptr;
        Check(raw, sqlite3_prepare_v2(raw, "INSERT INTO Subt VALUES(?,'a')", -1, &subt, nullptr));
        // The parents 501 to 503 are stored beside their children, so the leaf test of the
        // carry-forward has accounts with and without children to tell apart.
        for (const char* account : {"501", "502", "503", "501-01", "502-01", "503-01"}) {
            db.Execute(QStringLiteral("Insert Into Subt(KNO,NA,CLAS,OP) Values(?,'科目',1,'a')"), dbFailOnError,
                       {QString::fromLatin1(account)});
            sqlite3_bind_text(subt, 1, account, -1, SQLITE_STATIC);
            Check(raw, sqlite3_step(subt));
            sqlite3_reset(subt);
        }
        sqlite3_finalize(subt);
        sqlite3_stmt* item = nullptr;
        Check(raw, sqlite3_prepare_v2(raw, "INSERT INTO PRG VALUES(?,'项目','','')", -1, &item, nullptr));
        for (const QString& code : codes) {
            db.Execute(QStringLiteral("Insert Into PRG(KNO,NA,UN,Path) Values(?,'项目','','')"), dbFailOnError, {code});
            const QByteArray kno = code.toUtf8();
            sqlite3_bind_text(item, 1, kno.constData(), int(kno.size()), SQLITE_TRANSIENT);
            Check(raw, sqlite3_step(item));
            sqlite3_reset(item);
        }
        sqlite3_finalize(item);
        sqlite3_stmt* row = nullptr;
        Check(raw, sqlite3_prepare_v2(raw,
                                      "INSERT INTO PM VALUES('20170315','0001',?,'',?,?,'','','','',1,1.5,0,'4','03',"
                                      "'102','0','0','0')",
                                      -1, &row, nullptr));
        for (int i = 0; i < rows; ++i) {
            // Rows go round the leaves, so row 4,950 is on leaf 0 again. In the source file each
            // leaf gets four rows of 1.5 with F=1, a balance of 6.0. MK 4 and JC 0 are the values
            // the grouped query of HandCarry selects, and the filled CER keeps these rows apart
            // from openings, whose CER is empty.
            const int leaf = i % int(leaves.size());
            const QString account = QString::fromLatin1(AccountOf(leaf));
            db.Execute(QStringLiteral("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,"
                                      "bz,JC) Values('20170315','0001',?,'',?,?,'','','','',1,1.5,0,'4','03','102',"
                                      "'0','0','0')"),
                       dbFailOnError, {i, account, leaves[leaf]});
            const QByteArray kno = leaves[leaf].toUtf8();
            sqlite3_bind_int(row, 1, i);
            sqlite3_bind_text(row, 2, AccountOf(leaf), -1, SQLITE_STATIC);
            sqlite3_bind_text(row, 3, kno.constData(), int(kno.size()), SQLITE_TRANSIENT);
            Check(raw, sqlite3_step(row));
            sqlite3_reset(row);
        }
        sqlite3_finalize(row);
        db.CommitTrans();
        Exec(raw, "COMMIT");
    }

    // The statements used for filling are finalized in the constructor, so nothing prepared there
    // holds the connection open. The folder is the first member and is removed last.
    ~YearPair() { sqlite3_close(raw); }
};

struct CarryFiles {
    // The order of the members matters. ItemCodes fills leaves while codes is being initialized,
    // so leaves must exist before it, and both files need the two finished lists.
    QStringList leaves;
    QStringList codes = ItemCodes(&leaves);
    YearPair source{QStringLiteral("source"), codes, leaves, int(leaves.size()) * kCarryRowsPerLeaf};
    YearPair target{QStringLiteral("target"), codes, leaves, 0};
};

CarryFiles& Carry()
{
    // Created on the first call, which each benchmark makes before its loop, so building the files
    // is not timed. The level benchmarks use their own file and never cause this one to be built.
    static CarryFiles files;
    return files;
}

void BM_CarryForwardBalances(benchmark::State& state)
{
    // The target is not emptied between rounds, so the second and third round work on a file that
    // already holds what the first one wrote.
    CarryFiles& files = Carry();
    int left = 0;
    for (auto _ : state) {
        // The year-end step runs it as one transaction.
        files.target.db.BeginTrans();
        left = int(CarryForwardBalances(&files.source.db, &files.target.db, nullptr, 0, QString()).size());
        files.target.db.CommitTrans();
    }
    state.counters["uncarried"] = left;
    state.counters["peakMB"] = double(PeakMemoryKiB()) / 1024;
}
BENCHMARK(BM_CarryForwardBalances)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Baseline: the grouped balances of the source read once on a kept
// statement; per combination the leaf tests of the account and the item
// (a range on the index), the old opening's delete and the new one's
// insert, all kept; then the P0 openings rebuilt, in one transaction.
struct HandCarry {
    sqlite3* src;
    sqlite3* dst;
    sqlite3_stmt *sums = nullptr, *account = nullptr, *leaf = nullptr, *del = nullptr, *ins = nullptr;

    // The grouped balances are read from the source; the tests, the delete and the insert belong
    // to the target. Both connections must outlive this object.
    HandCarry(sqlite3* source, sqlite3* target) : src(source), dst(target)
    {
        Check(src, sqlite3_prepare_v2(src, "SELECT SUM(F*MY),SUM(F*NU),KNO,KNO0,KNO1,KNO2,KNO3,KNO4,JC FROM PM WHERE "
                                           "MK='4' AND JC='0' GROUP BY KNO,KNO0,KNO1,KNO2,KNO3,KNO4,JC",
                                      -1, &sums, nullptr));
        // An account passes if it exists exactly once and has no children. In ASCII the full stop
        // follows the hyphen directly, so the range from 501- to 501. holds just the codes that
        // start with 501-. Thus 501 fails because of 501-01, while 501-01 passes.
        Check(dst, sqlite3_prepare_v2(dst, "SELECT (SELECT COUNT(*) FROM Subt WHERE KNO=?1)=1 AND NOT EXISTS(SELECT 1 "
                                           "FROM Subt WHERE KNO>?1||'-' AND KNO<?1||'.')",
                                      -1, &account, nullptr));
        // The tilde sorts after the digits, so the range covers the code and everything below it.
        // For 10307 it counts 11 codes, itself and ten children, and the test fails; 1030710
        // counts one. The second condition is needed because a single hit could also be a child
        // whose parent is missing.
        Check(dst, sqlite3_prepare_v2(dst, "SELECT (SELECT COUNT(*) FROM PRG WHERE KNO>=?1 AND KNO<?1||'~')=1 AND "
                                           "EXISTS(SELECT 1 FROM PRG WHERE KNO=?1)",
                                      -1, &leaf, nullptr));
        // An empty CER marks an opening. Deleting by the full combination of account, five items
        // and JC makes a repeated run replace its own rows and not double them.
        Check(dst, sqlite3_prepare_v2(dst, "DELETE FROM PM WHERE CER='' AND KNO=? AND KNO0=? AND KNO1=? AND KNO2=? AND "
                                           "KNO3=? AND KNO4=? AND JC=?",
                                      -1, &del, nullptr));
        // F is fixed at 1 and the signed sum goes into MY, so F*MY gives the balance back whatever
        // its sign.
        Check(dst, sqlite3_prepare_v2(dst, "INSERT INTO PM(TT,T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,JC,OPNO,F,MY,NU,"
                                           "MK,LY,bz) VALUES('01','20180101','',0,'上年结转',?,?,?,?,?,?,?,'',1,?,?,'4',"
                                           "'0','0')",
                                      -1, &ins, nullptr));
    }
    ~HandCarry()
    {
        for (sqlite3_stmt* stmt : {sums, account, leaf, del, ins}) {
            sqlite3_finalize(stmt);
        }
    }
    // A copy would finalize the same statements a second time.
    HandCarry(const HandCarry&) = delete;
    HandCarry& operator=(const HandCarry&) = delete;

    int Run()
    {
        // Returns true only for a row whose first column is not zero. The delete and the insert
        // yield no row, so their result is ignored. The column is read before the reset, after
        // which it is no longer valid.
        auto step = [](sqlite3* db, sqlite3_stmt* stmt) {
            const int rc = sqlite3_step(stmt);
            Check(db, rc);
            const bool yes = rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) != 0;
            sqlite3_reset(stmt);
            return yes;
        };
        int carried = 0;
        Exec(dst, "BEGIN");
        // The query stays open on the source while rows are written through the other connection
        // to another file, so the writes cannot disturb the reading.
        while (sqlite3_step(sums) == SQLITE_ROW) {
            sqlite3_bind_value(account, 1, sqlite3_column_value(sums, 2));
            bool ok = step(dst, account);
            // Columns 3 to 7 are KNO0 to KNO4. An empty one means no item and is skipped, and the
            // first code that is not a leaf ends the test. Here only KNO0 is filled, so each
            // balance costs one account test and one item test.
            for (int i = 0; ok && i < 5; ++i) {
                if (sqlite3_column_bytes(sums, 3 + i) > 0) {
                    sqlite3_bind_value(leaf, 1, sqlite3_column_value(sums, 3 + i));
                    ok = step(dst, leaf);
                }
            }
            // A combination that fails is skipped before the delete, so an opening already stored
            // for it stays.
            if (!ok) {
                continue;
            }
            // Result columns 2 to 8, from KNO to JC, become parameters 1 to 7 of both statements.
            // Parameters 8 and 9 of the insert are left for the two sums.
            for (int i = 0; i < 7; ++i) {
                sqlite3_bind_value(del, i + 1, sqlite3_column_value(sums, 2 + i));
                sqlite3_bind_value(ins, i + 1, sqlite3_column_value(sums, 2 + i));
            }
            step(dst, del);
            sqlite3_bind_double(ins, 8, sqlite3_column_double(sums, 0));
            sqlite3_bind_double(ins, 9, sqlite3_column_double(sums, 1));
            step(dst, ins);
            ++carried;
        }
        // Without the reset, the next Run could not start the query from its first row in a
        // defined way.
        sqlite3_reset(sums);
        // This must follow the loop, because it sums the openings just written to PM. Each of the
        // three accounts has 1,650 leaves of 6.0, so its single opening in P0 is 9,900. Deleting
        // the old openings first keeps repeated runs from adding a second one.
        Exec(dst, "DELETE FROM P0 WHERE Cer='' AND KNO IN (SELECT KNO FROM Subt WHERE OP='a');"
                  "INSERT INTO P0(RN,F,MY,NU,T,TT,Cer,DZ,Mry,KNO,Mk,Opno,LY,bz) SELECT 0,1,SUM(F*MY),0,'20180101','01',"
                  "'','','上年结转',KNO,MAX(MK),'','0','0' FROM PM WHERE JC='0' GROUP BY KNO; COMMIT");
        return carried;
    }
};

void BM_HandWrittenCarry(benchmark::State& state)
{
    CarryFiles& files = Carry();
    // Prepared before the loop, so the rounds measure only execution. With this data every
    // combination passes both tests and carried comes to 4,950.
    HandCarry carry(files.source.raw, files.target.raw);
    int carried = 0;
    for (auto _ : state) {
        carried = carry.Run();
    }
    state.counters["carried"] = carried;
    state.counters["peakMB"] = double(PeakMemoryKiB()) / 1024;
}
BENCHMARK(BM_HandWrittenCarry)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same carry-forward, each run on new connections to both files.
void BM_CarryForwardBalancesFresh(benchmark::State& state)
{
    CarryFiles& files = Carry();
    // The shared connections are closed meanwhile: each file has one connection at a time.
    files.source.db.Close();
    // From here until the end of the function the shared objects are closed, so nothing in the
    // loop may use them.
    files.target.db.Close();
    int left = 0;
    for (auto _ : state) {
        // The window opens before the connections do, so their memory counts as growth too. It is
        // recorded while both are still open.
        bench::MemoryWindow window;
        CDaoDatabase source;
        CDaoDatabase target;
        if (!OpenDatabase(&source, files.source.file) || !OpenDatabase(&target, files.target.file)) {
            // Leaving by break and not by return lets the shared connections be opened again
            // below.
            state.SkipWithError("open failed");
            break;
        }
        target.BeginTrans();
        left = int(CarryForwardBalances(&source, &target, nullptr, 0, QString()).size());
        target.CommitTrans();
        g_carryGrowth.Keep("carry-forward, new connections", window);
    }
    state.counters["uncarried"] = left;
    // The warm benchmark uses these two objects and may still run after this one.
    OpenDatabase(&files.source.db, files.source.file);
    OpenDatabase(&files.target.db, files.target.file);
}
BENCHMARK(BM_CarryForwardBalancesFresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

sqlite3* OpenRawYear(const QByteArray& path)
{
    sqlite3* db = nullptr;
    Check(db, sqlite3_open(path.constData(), &db));
    Check(db, sqlite3_key(db, kRawKey, int(strlen(kRawKey))));
    Exec(db, "PRAGMA cache_size=-65536; PRAGMA temp_store=MEMORY;");
    return db;
}

void BM_HandWrittenCarryFresh(benchmark::State& state)
{
    CarryFiles& files = Carry();
    int carried = 0;
    for (auto _ : state) {
        sqlite3* src = OpenRawYear(files.source.rawPath);
        sqlite3* dst = OpenRawYear(files.target.rawPath);
        {
            // The block finalizes the statements before either connection is closed; preparing
            // them is part of the measured time.
            HandCarry carry(src, dst);
            carried = carry.Run();
        }
        sqlite3_close(src);
        sqlite3_close(dst);
    }
    state.counters["carried"] = carried;
}
BENCHMARK(BM_HandWrittenCarryFresh)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The rest of a year of 1,000,000 journal rows: ledger rows on 2,500
// accounts, the same on both sides, put in by the storage engine's own
// statement (on the program's file its kept totals follow).
void AddLedgerRows(YearPair& year, int rows)
{
    // A recursive counter from 0 to rows-1 makes each row from i alone, so the same text gives
    // equal rows in both files. For i=101 it gives RN 2, F -1, MY 10.1, date 20170615, voucher
    // 0026 and account 502-02. The accounts run over 100 numbers with 25 subaccounts each, 2,500
    // in all.
    const QByteArray sql = QByteArray("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<") +
                           QByteArray::number(rows - 1) +
                           ") INSERT INTO P0(RN,F,MY,NU,T,TT,Cer,DZ,Mry,KNO,Mk,Opno,LY,bz) SELECT 1+i%4,"
                           "CASE WHEN i%2=0 THEN 1 ELSE -1 END,(i%1000)/10.0,0,'2017'||printf('%02d',1+i%12)||'15',"
                           "printf('%02d',1+i%12),printf('%04d',1+(i/4)%9999),'','摘要',"
                           "printf('%d-%02d',501+i%100,1+(i/100)%25),'4','102','0','0' FROM n";
    const QByteArray password = StandardPasswordText().toUtf8();
    // A separate connection with the program's own password, used only for this load and closed
    // before the twin is filled.
    sqlite3* file = bench::OpenRawSqlite(QFile::decodeName(QFile::encodeName(year.file)), password.constData());
    // The file's indexes order text by the layer's collation.
    Check(file, RegisterJetFunctions(file));
    Exec(file, "BEGIN");
    Exec(file, sql.constData());
    Exec(file, "COMMIT");
    sqlite3_close(file);
    Exec(year.raw, "BEGIN");
    Exec(year.raw, sql.constData());
    Exec(year.raw, "COMMIT");
}

// Members are initialized from top to bottom: the codes fill leaves, and the year is built from
// both. The constructor body then adds 700,000 ledger rows to the 300,000 item rows.
struct LevelFile {
    int length = 2;   // the length of level 0 every round starts from
    QStringList leaves;
    QStringList codes = ItemCodes(&leaves);
    YearPair year{QStringLiteral("level"), codes, leaves, kLevelRows};
    LevelFile() { AddLedgerRows(year, 1000000 - kLevelRows); }
};

LevelFile& Level()
{
    static LevelFile file;
    return file;
}

// Level 0 of group 1 back to two digits on both files, outside the timed
// work: every round then grows the same codes by the same digit, however
// many rounds, repetitions and interleavings run (the codes would outgrow
// their column otherwise).
void RestoreLevel(CDaoDatabase* db, sqlite3* raw)
{
    // Either side may be null and is then left alone. Call this once after each growth and not
    // otherwise: it removes the second character, so 1003 becomes 103 again, but an ungrown 103
    // would become 13.
    if (db) {
        RunInTransaction(db, [&] {
            // The codes of group 1 longer than the group digit.
            const auto grown = [](const QString& column) {
                // The length test leaves out the bare group code, which has no level digits to
                // remove.
                return Condition::BeginsWith(column, QStringLiteral("1"))
                       && Condition::Fixed(QStringLiteral("Len(RTrim(%1))>1").arg(column));
            };
            db->Execute(QStringLiteral("Update PRG Set KNO=Left(KNO,1)+Mid(KNO,3) ") + grown(QStringLiteral("KNO")).Where(),
                        dbFailOnError);
            // The five item columns are treated alike, because an item of the group may stand in
            // any of them.
            for (int i = 0; i < 5; ++i) {
                const QString column = QStringLiteral("KNO%1").arg(i);
                db->Execute(QStringLiteral("Update PM Set %1=Left(%1,1)+Mid(%1,3) ").arg(column) + grown(column).Where(),
                            dbFailOnError);
            }
        });
    }
    if (raw) {
        // The strict lower bound excludes the bare code 1, and the upper bound keeps other groups
        // out. Empty columns sort before 1 and are not touched either.
        Exec(raw, "BEGIN;"
                  "UPDATE PRG SET KNO=substr(KNO,1,1)||substr(KNO,3) WHERE KNO>'1' AND KNO<'2';"
                  "UPDATE PM SET KNO0=substr(KNO0,1,1)||substr(KNO0,3) WHERE KNO0>'1' AND KNO0<'2';"
                  "UPDATE PM SET KNO1=substr(KNO1,1,1)||substr(KNO1,3) WHERE KNO1>'1' AND KNO1<'2';"
                  "UPDATE PM SET KNO2=substr(KNO2,1,1)||substr(KNO2,3) WHERE KNO2>'1' AND KNO2<'2';"
                  "UPDATE PM SET KNO3=substr(KNO3,1,1)||substr(KNO3,3) WHERE KNO3>'1' AND KNO3<'2';"
                  "UPDATE PM SET KNO4=substr(KNO4,1,1)||substr(KNO4,3) WHERE KNO4>'1' AND KNO4<'2';"
                  "COMMIT");
    }
}

// Each round grows level 0 of group 1 by one digit: every code of the
// group one character longer, in PRG and the journal's item columns.
void BM_GrowLevelLength(benchmark::State& state)
{
    LevelFile& file = Level();
    for (auto _ : state) {
        // The length passed is 2 in every round, since the field itself is never changed and the
        // restore below brings the codes back to match it.
        if (!CCkKm::ChangeLevelLength(&file.year.db, ItemLedger(), 1, 0, file.length, file.length + 1, QString())) {
            state.SkipWithError("level change refused");
            break;
        }
        // The clock stops while the codes are put back, so only the growth is measured. The twin
        // is not passed, as this side did not change it.
        state.PauseTiming();
        RestoreLevel(&file.year.db, nullptr);
        state.ResumeTiming();
    }
    // That is 20,710 codes plus 300,000 item rows, 320,710 in all; the hand-written run reports
    // the same figure from its count of changed rows.
    state.counters["rows"] = double(file.codes.size() + kLevelRows);
    state.counters["peakMB"] = double(PeakMemoryKiB()) / 1024;
}
BENCHMARK(BM_GrowLevelLength)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Baseline: the same six updates on kept statements in one transaction
// (a range on each column's index for the group).
void BM_HandWrittenLevel(benchmark::State& state)
{
    LevelFile& file = Level();
    sqlite3* raw = file.year.raw;
    // Each update puts a zero behind the group digit, so 10307 becomes 100307 and the number of
    // level 0 keeps its value. Only KNO0 carries codes in this file; the updates of the other four
    // columns find no rows but still cost their index search.
    const char* const sql[] = {
        "UPDATE PRG SET KNO=substr(KNO,1,1)||'0'||substr(KNO,2) WHERE KNO>'1' AND KNO<'2'",
        "UPDATE PM SET KNO0=substr(KNO0,1,1)||'0'||substr(KNO0,2) WHERE KNO0>'1' AND KNO0<'2'",
        "UPDATE PM SET KNO1=substr(KNO1,1,1)||'0'||substr(KNO1,2) WHERE KNO1>'1' AND KNO1<'2'",
        "UPDATE PM SET KNO2=substr(KNO2,1,1)||'0'||substr(KNO2,2) WHERE KNO2>'1' AND KNO2<'2'",
        "UPDATE PM SET KNO3=substr(KNO3,1,1)||'0'||substr(KNO3,2) WHERE KNO3>'1' AND KNO3<'2'",
        "UPDATE PM SET KNO4=substr(KNO4,1,1)||'0'||substr(KNO4,2) WHERE KNO4>'1' AND KNO4<'2'",
    };
    sqlite3_stmt* updates[6] = {};
    for (int i = 0; i < 6; ++i) {
        Check(raw, sqlite3_prepare_v2(raw, sql[i], -1, &updates[i], nullptr));
    }
    int changed = 0;
    for (auto _ : state) {
        Exec(raw, "BEGIN");
        changed = 0;
        for (sqlite3_stmt* stmt : updates) {
            Check(raw, sqlite3_step(stmt));
            // sqlite3_changes reports the latest update only, so it is added up after each step.
            // The sum starts again every round and the counter shows the last one.
            changed += sqlite3_changes(raw);
            sqlite3_reset(stmt);
        }
        Exec(raw, "COMMIT");
        state.PauseTiming();
        RestoreLevel(nullptr, raw);
        state.ResumeTiming();
    }
    for (sqlite3_stmt* stmt : updates) {
        sqlite3_finalize(stmt);
    }
    state.counters["rows"] = changed;
    state.counters["peakMB"] = double(PeakMemoryKiB()) / 1024;
}
BENCHMARK(BM_HandWrittenLevel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same on a connection opened for the change (open, change, close timed).
void BM_GrowLevelLengthFresh(benchmark::State& state)
{
    LevelFile& file = Level();
    // The shared connection is closed meanwhile and opened again after, for
    // the warm runs that may follow in an interleaved order.
    file.year.db.Close();
    for (auto _ : state) {
        CDaoDatabase db;
        // Receives the reason for a failed open, which then appears as the text of the skipped
        // benchmark.
        DbOpenError error;
        if (!OpenDatabase(&db, file.year.file, &error)) {
            state.SkipWithError(error.text.toStdString().c_str());
            break;
        }
        if (!CCkKm::ChangeLevelLength(&db, ItemLedger(), 1, 0, file.length, file.length + 1, QString())) {
            state.SkipWithError("level change refused");
            break;
        }
        // Closed explicitly so that closing falls inside the timed part and the restore below
        // finds no other connection on the file.
        db.Close();
        state.PauseTiming();
        {
            // The block closes this helper connection before the clock runs again, so the next
            // round starts with the file closed.
            CDaoDatabase again;
            OpenDatabase(&again, file.year.file);
            RestoreLevel(&again, nullptr);
        }
        state.ResumeTiming();
    }
    // Reached after a break as well, so the shared connection is back for whichever benchmark runs
    // next.
    OpenDatabase(&file.year.db, file.year.file);
    state.counters["peakMB"] = double(PeakMemoryKiB()) / 1024;
}
BENCHMARK(BM_GrowLevelLengthFresh)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_HandWrittenLevelFresh(benchmark::State& state)
{
    LevelFile& file = Level();
    for (auto _ : state) {
        sqlite3* raw = nullptr;
        Check(raw, sqlite3_open(file.year.rawPath.constData(), &raw));
        Check(raw, sqlite3_key(raw, kRawKey, int(strlen(kRawKey))));
        Exec(raw, "PRAGMA cache_size=-65536; BEGIN;"
                  "UPDATE PRG SET KNO=substr(KNO,1,1)||'0'||substr(KNO,2) WHERE KNO>'1' AND KNO<'2';"
                  "UPDATE PM SET KNO0=substr(KNO0,1,1)||'0'||substr(KNO0,2) WHERE KNO0>'1' AND KNO0<'2';"
                  "UPDATE PM SET KNO1=substr(KNO1,1,1)||'0'||substr(KNO1,2) WHERE KNO1>'1' AND KNO1<'2';"
                  "UPDATE PM SET KNO2=substr(KNO2,1,1)||'0'||substr(KNO2,2) WHERE KNO2>'1' AND KNO2<'2';"
                  "UPDATE PM SET KNO3=substr(KNO3,1,1)||'0'||substr(KNO3,2) WHERE KNO3>'1' AND KNO3<'2';"
                  "UPDATE PM SET KNO4=substr(KNO4,1,1)||'0'||substr(KNO4,2) WHERE KNO4>'1' AND KNO4<'2'; COMMIT");
        sqlite3_close(raw);
        state.PauseTiming();
        // The restore uses the shared connection, which stays open throughout, and starts only
        // after the round's own connection is closed and its lock is gone.
        RestoreLevel(nullptr, file.year.raw);
        state.ResumeTiming();
    }
    state.counters["peakMB"] = double(PeakMemoryKiB()) / 1024;
}
BENCHMARK(BM_HandWrittenLevelFresh)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndReport(argc, argv, [] {
        // The benchmark names must match the functions above letter for letter. The sizes in the
        // titles are plain text and do not follow the constants.
        bench::Compare("item carry-forward, 20,000 items, 19,800 item rows", "BM_CarryForwardBalances",
                       "hand SQL on kept statements", "BM_HandWrittenCarry");
        bench::Compare("grow level 0 of a group, 300,000 item rows of 1,000,000", "BM_GrowLevelLength",
                       "hand SQL on kept statements", "BM_HandWrittenLevel");
        bench::Compare("the same on a new connection", "BM_GrowLevelLengthFresh", "raw SQLite, new connection",
                       "BM_HandWrittenLevelFresh");
        bench::Compare("item carry-forward on new connections", "BM_CarryForwardBalancesFresh",
                       "hand SQL, new connections", "BM_HandWrittenCarryFresh");
        bench::Value("peak memory", double(PeakMemoryKiB()) / 1024, "MB", "goal under 200 MB");
        // The text passed to MiB must be the same as the one used with Keep in
        // BM_CarryForwardBalancesFresh, as it is the key under which the growth was recorded.
        bench::Value("growth during the carry-forward on new connections",
                     g_carryGrowth.MiB("carry-forward, new connections"), "MB", "goal under 200 MB");
    });
}
