/*
 * Gives benchmark programs a raw SQLite counterpart to the layer's files, along with memory
 * measurement and file building in a child process. A raw file is opened with its key, gets its
 * tables either from the layer's own schema or from the fixed statements here, and is then loaded
 * with rows. The kept totals come last, because they are computed from the loaded journal and from
 * then on maintained by triggers. Calls passed through CheckSqlite end the program on an error, so
 * a benchmark does not go on with a half-made file.
 */
#include "bench/BenchSupport.h"

#include "bench/PeakMemory.h"
#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "core/TableDeclaration.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetFunctions.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// SQLITE_ROW and SQLITE_DONE count as successes so that the result of a step can be passed
// straight in. Without a handle the text comes from the code alone.
void CheckSqlite(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        std::abort();
    }
}

sqlite3* OpenRawSqlite(const QString& path, const char* key, const char* pragmas)
{
    sqlite3* db = nullptr;
    // The first argument may be evaluated before sqlite3_open has set db; a failure is then
    // reported from its code.
    CheckSqlite(db, sqlite3_open(QFile::encodeName(path).constData(), &db));
    CheckSqlite(db, sqlite3_key(db, key, int(std::strlen(key))));
    if (pragmas) {
        CheckSqlite(db, sqlite3_exec(db, pragmas, nullptr, nullptr, nullptr));
    }
    return db;
}

const char* const kRawPageKey = "x'6c782d62656e63682d7261772d706167652d6b65792d30313233343536373839'";

// A negative cache_size is in KiB, so this is 256 MiB.
const char* const kRawLayerPragmas =
    "PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY; PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL";

// Only the first statement of sql is compiled. The caller finalizes the result.
sqlite3_stmt* PrepareRaw(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    CheckSqlite(db, sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr));
    return stmt;
}

QList<QByteArray> LayerSchema(CDaoDatabase* layer, const QStringList& tables)
{
    QList<QByteArray> schema;
    // tbl_name finds a table together with its indexes. The sort key type='index' is 0 for a table
    // and 1 for an index, so the table comes first and the list can be replayed in order. Indexes
    // that SQLite makes by itself have a NULL sql and are left out.
    sqlite3_stmt* stmt = layer->Connection()->PrepareStorageSql(
        "SELECT sql FROM sqlite_master WHERE tbl_name=? COLLATE NOCASE AND sql IS NOT NULL ORDER BY type='index',name");
    for (const QString& table : tables) {
        const QByteArray name = table.toUtf8();
        // SQLITE_TRANSIENT has SQLite take its own copy of the name, which lives for one pass of
        // the loop only.
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            schema << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
        }
        // A statement must be reset before it can be bound again for the next table.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (schema.isEmpty()) {
        std::fprintf(stderr, "the layer's file lacks the tables\n");
        std::abort();
    }
    return schema;
}

void UseLayerCollation(sqlite3* raw)
{
    CheckSqlite(raw, RegisterJetFunctions(raw));
}

void CreateLayerSchema(sqlite3* raw, const QList<QByteArray>& schema)
{
    UseLayerCollation(raw);
    for (const QByteArray& sql : schema) {
        CheckSqlite(raw, sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr));
    }
}

// Values go over by position, so both tables need the same columns in the same order. The number
// of placeholders follows from the source: three columns give VALUES(?,?,?).
void CopyLayerRows(CDaoDatabase* layer, const QString& table, sqlite3* raw)
{
    const QByteArray name = table.toUtf8();
    sqlite3_stmt* read = layer->Connection()->PrepareStorageSql("SELECT * FROM \"" + name + "\"");
    const int columns = sqlite3_column_count(read);
    QByteArray insert = "INSERT INTO \"" + name + "\" VALUES(";
    for (int c = 0; c < columns; ++c) {
        insert += c ? ",?" : "?";
    }
    insert += ")";
    sqlite3_stmt* write = PrepareRaw(raw, insert.constData());
    // Without a transaction around the loop each insert would be a commit of its own, with its
    // syncs.
    CheckSqlite(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
    while (sqlite3_step(read) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Binding the value itself keeps its storage class, with no detour through text.
            // Result columns count from 0, parameters from 1.
            sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c));
        }
        CheckSqlite(raw, sqlite3_step(write));
        sqlite3_reset(write);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    CheckSqlite(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
}

std::string ColumnText(sqlite3_stmt* stmt, int column)
{
    // The text is fetched before its length, since the fetch may convert the value and the length
    // must be that of the UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(stmt, column))) : std::string();
}

// NULL and a failed step give 0 as well. The reset keeps the bindings, so the statement can be
// stepped again.
double StepOneValue(sqlite3_stmt* stmt)
{
    double v = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        v = sqlite3_column_double(stmt, 0);
    }
    sqlite3_reset(stmt);
    return v;
}

namespace {

// The statements of the product's declarations, kept for the program's life.
const QByteArray kJournalTableSql = LedgerTable::Journal().CreateTableSql().toUtf8();
const QByteArray kPeriodTableSql = ParamRec::Table().Declaration().CreateTableSql().toUtf8();

// A copy of the declaration with this one index makes the first statement of CreateIndexSql the
// one wanted. It runs while statics are initialized, so an unknown name aborts before main.
QByteArray DeclaredIndexSql(const TableDeclaration& table, const QString& index)
{
    for (const IndexDeclaration& x : table.Indexes()) {
        if (x.name == index) {
            return TableDeclaration(table.Name(), table.Columns(), {x}).CreateIndexSql().constFirst().toUtf8();
        }
    }
    std::fprintf(stderr, "%s has no index %s\n", qPrintable(table.Name()), qPrintable(index));
    std::abort();
}

const QByteArray kCoveringJournalIndexSql = DeclaredIndexSql(LedgerTable::Journal(), QStringLiteral("P03"));

} // namespace

// These pointers lead into the byte arrays above, which must stay defined before them, as statics
// of one source file are initialized in order. Static initializers elsewhere cannot rely on them
// being set yet.
const char* const kLayerJournalTable = kJournalTableSql.constData();
const char* const kLayerPeriodTable = kPeriodTableSql.constData();
const char* const kCoveringJournalIndex = kCoveringJournalIndexSql.constData();
// P0T groups by month, with CER reduced to empty or '*' (GROUP BY 3 is that column); P0Y sums P0T
// over the months. A debit of 100 and a credit of 30 in one group give N=2, JN=1, MJ=100, MD=30.
// total() yields 0 where sum() would yield NULL for a group without debits or credits.
const char* const kRawJournalTotals =
    "CREATE TABLE P0T(KNO TEXT,TT TEXT,CER TEXT,MK TEXT,bz TEXT,T1 TEXT,T2 TEXT,N INTEGER,JN INTEGER,MJ REAL,"
    "MD REAL,NJ REAL,ND REAL);"
    "INSERT INTO P0T SELECT KNO,TT,CASE WHEN CER IS NULL THEN NULL WHEN CER='' THEN '' ELSE '*' END,MK,bz,"
    "min(T),max(T),count(*),total(F>0),total(CASE WHEN F>0 THEN MY END),total(CASE WHEN F<0 THEN MY END),"
    "total(CASE WHEN F>0 THEN NU END),total(CASE WHEN F<0 THEN NU END) FROM P0 GROUP BY KNO,TT,3,MK,bz;"
    "CREATE INDEX P0Ta ON P0T(KNO,TT,CER,MK,bz);"
    "CREATE TABLE P0Y(KNO TEXT,CER TEXT,MK TEXT,bz TEXT,T1 TEXT,T2 TEXT,N INTEGER,JN INTEGER,MJ REAL,MD REAL,"
    "NJ REAL,ND REAL);"
    "INSERT INTO P0Y SELECT KNO,CER,MK,bz,min(T1),max(T2),sum(N),sum(JN),total(MJ),total(MD),total(NJ),total(ND) "
    "FROM P0T GROUP BY KNO,CER,MK,bz;"
    "CREATE INDEX P0Ya ON P0Y(KNO,CER,MK,bz);";
// Builds the statements from pieces that take the row name, new or old, so that adding and
// removing use the same keys and sums. P0T is found by yearKey plus the month, P0Y by yearKey
// alone.
std::string RawJournalTotalsTriggers()
{
    const auto kind = [](const std::string& r) { return "CASE WHEN " + r + ".CER='' THEN '' ELSE '*' END"; };
    const auto yearKey = [&](const std::string& r) {
        return "KNO=" + r + ".KNO AND CER=" + kind(r) + " AND MK=" + r + ".MK AND bz=" + r + ".bz";
    };
    const auto key = [&](const std::string& r) { return yearKey(r) + " AND TT=" + r + ".TT"; };
    const auto sums = [](const std::string& r, const char* op) {
        const std::string o(op);
        return "N=N" + o + "1,JN=JN" + o + "(" + r + ".F>0),MJ=MJ" + o + "CASE WHEN " + r + ".F>0 THEN " + r +
               ".MY ELSE 0 END,MD=MD" + o + "CASE WHEN " + r + ".F<0 THEN " + r + ".MY ELSE 0 END,NJ=NJ" + o +
               "CASE WHEN " + r + ".F>0 THEN " + r + ".NU ELSE 0 END,ND=ND" + o + "CASE WHEN " + r + ".F<0 THEN " +
               r + ".NU ELSE 0 END";
    };
    // A missing group is first inserted with zeros and the entry's date, then the same update
    // serves new and existing groups: a first debit of 100 goes from N=0, MJ=0 to N=1, MJ=100.
    const std::string add =
        "INSERT INTO P0T SELECT new.KNO,new.TT," + kind("new") + ",new.MK,new.bz,new.T,new.T,0,0,0,0,0,0 WHERE NOT "
        "EXISTS(SELECT 1 FROM P0T WHERE " + key("new") + ");"
        "UPDATE P0T SET " + sums("new", "+") + ",T1=min(T1,new.T),T2=max(T2,new.T) WHERE " + key("new") + ";"
        "INSERT INTO P0Y SELECT new.KNO," + kind("new") + ",new.MK,new.bz,new.T,new.T,0,0,0,0,0,0 WHERE NOT "
        "EXISTS(SELECT 1 FROM P0Y WHERE " + yearKey("new") + ");"
        "UPDATE P0Y SET " + sums("new", "+") + ",T1=min(T1,new.T),T2=max(T2,new.T) WHERE " + yearKey("new") + ";";
    // The unary plus keeps SQLite from using an index for those terms, which leaves the one on
    // (KNO,T) to deliver the dates in order.
    const std::string group = "P0.KNO=old.KNO AND +P0.TT=old.TT AND (CASE WHEN P0.CER='' THEN '' ELSE '*' END)=" +
                              kind("old") + " AND +P0.MK=old.MK AND +P0.bz=old.bz";
    // Order matters: subtract, drop the group if it is empty, and only then look for a new first
    // or last date, when the removed one was at that end. P0T is finished before P0Y, whose dates
    // are read from it.
    const std::string remove =
        "UPDATE P0T SET " + sums("old", "-") + " WHERE " + key("old") + ";"
        "DELETE FROM P0T WHERE " + key("old") + " AND N<=0;"
        "UPDATE P0T SET T1=(SELECT P0.T FROM P0 WHERE " + group + " AND P0.T>=old.T ORDER BY P0.T LIMIT 1) WHERE " +
        key("old") + " AND T1=old.T;"
        "UPDATE P0T SET T2=(SELECT P0.T FROM P0 WHERE " + group + " AND P0.T<=old.T ORDER BY P0.T DESC LIMIT 1) "
        "WHERE " + key("old") + " AND T2=old.T;"
        "UPDATE P0Y SET " + sums("old", "-") + " WHERE " + yearKey("old") + ";"
        "DELETE FROM P0Y WHERE " + yearKey("old") + " AND N<=0;"
        "UPDATE P0Y SET T1=(SELECT min(T1) FROM P0T WHERE " + yearKey("old") + "),T2=(SELECT max(T2) FROM P0T WHERE " +
        yearKey("old") + ") WHERE " + yearKey("old") + " AND (T1=old.T OR T2=old.T);";
    // A change is a removal of the old row followed by an addition of the new one. The columns
    // listed are those the totals depend on; a change to RN or MRY alone fires nothing.
    return "CREATE TRIGGER P0Tadd AFTER INSERT ON P0 BEGIN " + add + " END;"
           "CREATE TRIGGER P0Tremove AFTER DELETE ON P0 BEGIN " + remove + " END;"
           "CREATE TRIGGER P0Tchange AFTER UPDATE OF T,CER,KNO,F,MY,NU,MK,TT,bz ON P0 BEGIN " + remove + add + " END;";
}

// Call it once per file and after the load: the tables are created unconditionally, and rows
// already present are summed in one pass instead of one by one through the triggers.
void AddRawJournalTotals(sqlite3* raw)
{
    CheckSqlite(raw, sqlite3_exec(raw, kCoveringJournalIndex, nullptr, nullptr, nullptr));
    CheckSqlite(raw, sqlite3_exec(raw, kRawJournalTotals, nullptr, nullptr, nullptr));
    CheckSqlite(raw, sqlite3_exec(raw, RawJournalTotalsTriggers().c_str(), nullptr, nullptr, nullptr));
}

const char* const kRawJournalAndPeriodTables =
    "CREATE TABLE SysCsTab(CS INTEGER,CSN INTEGER,CSNA TEXT,CSVAL TEXT);"
    "CREATE INDEX SysCsTab1 ON SysCsTab(CS);"
    "CREATE TABLE P0(T TEXT,CER TEXT,RN INTEGER,DZ TEXT,MRY TEXT,KNO TEXT,F INTEGER,"
    "MY REAL,NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT);";
// Creates P0 as kRawJournalAndPeriodTables does, so a file takes one or the other. Here the
// journal has its indexes from the start.
const char* const kRawVoucherTables =
    "CREATE TABLE CERDIR(T TEXT,CER TEXT,OPP TEXT,OPN TEXT,PN INTEGER,LY TEXT,MK TEXT,TT TEXT,bz TEXT);"
    "CREATE INDEX CERDIRa ON CERDIR(T,CER); CREATE INDEX CERDIR1 ON CERDIR(TT,CER);"
    "CREATE TABLE P0(T TEXT,CER TEXT,RN INTEGER,DZ TEXT,MRY TEXT,KNO TEXT,F INTEGER,MY REAL,"
    "NU REAL,MK TEXT,TT TEXT,OPNO TEXT,LY TEXT,bz TEXT);"
    "CREATE INDEX P0a ON P0(TT,CER); CREATE INDEX P01 ON P0(KNO,T); CREATE INDEX P02 ON P0(KNO,TT);";

// DZ, LY and bz are constants, leaving 11 placeholders for 14 columns. From MRY on, a parameter's
// number is one less than its column's: MRY is column 5 and parameter 4.
const char* const kRawJournalInsert = "INSERT INTO P0 VALUES(?,?,?,'',?,?,?,?,?,?,?,?,'0','0')";

QStringList JournalLoadColumns()
{
    return {"T", "CER", "RN", "DZ", "MRY", "KNO", "F", "MY", "NU", "MK", "TT", "OPNO", "LY", "bz"};
}

void BindJournalRow(sqlite3_stmt* ins, const JournalRow& j)
{
    sqlite3_bind_text(ins, 1, j.t.constData(), int(j.t.size()), SQLITE_STATIC);
    sqlite3_bind_text(ins, 2, j.cer.constData(), int(j.cer.size()), SQLITE_STATIC);
    sqlite3_bind_int(ins, 3, j.rn);
    sqlite3_bind_text(ins, 4, j.mry.constData(), int(j.mry.size()), SQLITE_STATIC);
    sqlite3_bind_text(ins, 5, j.kno.constData(), int(j.kno.size()), SQLITE_STATIC);
    sqlite3_bind_int(ins, 6, j.f);
    sqlite3_bind_double(ins, 7, j.my);
    sqlite3_bind_double(ins, 8, j.nu);
    sqlite3_bind_text(ins, 9, j.mk.constData(), int(j.mk.size()), SQLITE_STATIC);
    sqlite3_bind_text(ins, 10, j.tt.constData(), int(j.tt.size()), SQLITE_STATIC);
    sqlite3_bind_text(ins, 11, j.opno.constData(), int(j.opno.size()), SQLITE_STATIC);
}

QStringList VoucherHeaderColumns()
{
    return {"T", "CER", "OPP", "OPN", "PN", "LY", "MK", "TT", "bz"};
}

MemoryWindow::MemoryWindow()
{
    // Memory freed by an earlier run goes back to the system first, so that
    // no run reuses what another made resident.
    malloc_trim(0);
    // The peak is restarted after the trim and before the start is read; an older, higher peak
    // would otherwise count as growth of this run.
    ResetPeakMemory();
    m_startKiB = ResidentMemoryKiB();
}

long MemoryWindow::GrowthKiB() const
{
    return PeakMemoryKiB() - m_startKiB;
}

void GrowthLog::Keep(const std::string& name, const MemoryWindow& window)
{
    const auto found = m_kib.find(name);
    const long growth = window.GrowthKiB();
    m_kib[name] = found == m_kib.end() ? growth : std::max(found->second, growth);
}

double GrowthLog::MiB(const std::string& name) const
{
    const auto found = m_kib.find(name);
    return found == m_kib.end() ? -1.0 : double(found->second) / 1024.0;
}

const char* const kPassword = "bench-key";

BenchFolder::BenchFolder()
{
    // The final 0 keeps a platform already set in the environment. It takes effect only for
    // application objects made later.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SetDbPasswordSettings({{kPassword, "unused"}, "unused"});
}

QString FreshCopy(const QString& folder, const QString& path, const QString& name)
{
    const QString copy = folder + QLatin1Char('/') + name;
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(copy);
    QFile::copy(path, copy);
    return copy;
}

bool BuildInChild(const std::function<int()>& build)
{
    // Output still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // _exit skips the static destructors and exit handlers inherited from the parent. It
        // flushes no stdio either, so build must flush what it prints to a buffered stream.
        _exit(build());
    }
    int status = 0;
    // A failed fork gives -1 and so false, as does a child ended by a signal. Only the low 8 bits
    // of build's result arrive: 256 would pass for 0.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool BuildFilesInChild(int& argc, char** argv, const std::function<int()>& build)
{
    const bool built = BuildInChild([&] {
        // Made inside the child and destroyed before it exits, so the parent's memory never holds
        // it.
        QApplication qapp(argc, argv);
        return build();
    });
    if (!built) {
        std::fprintf(stderr, "building the files failed\n");
    }
    return built;
}

} // namespace bench
