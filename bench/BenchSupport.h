#pragma once
// What the benchmark programs share beside their table: the raw SQLite side
// of a comparison (opening a keyed file, preparing, checking), the journal
// rows that the ledger benchmarks load on both sides, the growth of the
// process's memory over one run, and files built in a child process.
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <string>

class CDaoDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace bench {

// ---- the raw side -------------------------------------------------------------------------

// Aborts the program with the engine's message unless rc is a success.
void CheckSqlite(sqlite3* db, int rc);
// A raw page key (64 hex digits): a raw connection opened with it derives
// nothing, as the layer derives a password's key once per process. Any
// other length is taken as a password and costs a key derivation per open.
extern const char* const kRawPageKey;
// Opens (or makes) an encrypted file with the key as sqlite3_key takes it
// (a password, or "x'<hex>'" for a raw page key), then runs the pragmas.
sqlite3* OpenRawSqlite(const QString& path, const char* key, const char* pragmas = nullptr);
// The pragmas that give a raw connection what the layer gives its own: a page
// cache at least as large, temporary storage in memory, and the journal of
// a file opened to write (the rollback journal, full syncs).
extern const char* const kRawLayerPragmas;
sqlite3_stmt* PrepareRaw(sqlite3* db, const char* sql);
// The storage engine's definitions of the layer's tables named (and of their
// indexes), as the layer's file holds them: declared types, the text
// collation of every column, the indexes. A raw file made from them holds
// the very tables the program writes.
QList<QByteArray> LayerSchema(CDaoDatabase* layer, const QStringList& tables);
// Registers the layer's text collation (and functions) on a raw connection:
// a file with the layer's tables needs it for every index of a text column.
void UseLayerCollation(sqlite3* raw);
// Makes the tables on a raw connection (registering the collation first).
void CreateLayerSchema(sqlite3* raw, const QList<QByteArray>& schema);
// Copies every stored row of the layer's table into the table of that name
// on a raw connection (made by CreateLayerSchema), value for value as the
// file stores them, in one transaction of the raw connection.
void CopyLayerRows(CDaoDatabase* layer, const QString& table, sqlite3* raw);
// Steps a one-value statement and resets it; 0 without a row.
double StepOneValue(sqlite3_stmt* stmt);
// The text of a column of the statement's row, empty for NULL.
std::string ColumnText(sqlite3_stmt* stmt, int column);

// ---- the journal of the ledger benchmarks ----------------------------------------------

// One row of the voucher journal P0 as both sides store it.
struct JournalRow {
    QByteArray t, cer, mry, kno, tt;
    QByteArray mk = "4";
    int rn = 1;
    int f = 1;
    double my = 0;
    double nu = 0;
    QByteArray opno = "101";
};

// A voucher's header as CERDIR holds it, made by 102 and not reviewed
// unless told otherwise.
struct VoucherHeader {
    QByteArray t, cer, tt;
    QByteArray opp = "102";
    QByteArray opn;
    int pn = 0;
    QByteArray mk = "0";
};

// The journal and the period table as the product declares them (the
// layer's dialect; the raw side writes its own).
extern const char* const kLayerJournalTable;
extern const char* const kLayerPeriodTable;
// The year file's covering index of the journal as the product declares it,
// a statement plain SQLite takes as it is.
extern const char* const kCoveringJournalIndex;
// The journal's totals per account, month, kind of entry, state and flag as
// the year file keeps them, made from P0 with their index, for the raw side.
extern const char* const kRawJournalTotals;
extern const char* const kRawJournalAndPeriodTables;
// The triggers that keep those totals on raw SQLite as a skilled hand would
// write them for rows with neither NULL dates nor NULL keys: an entry added
// or removed changes its rows by subtraction, a first or last date removed
// is found again by one seek of the journal's (KNO,T) index. Needs the
// journal's P01 index on (KNO,T).
std::string RawJournalTotalsTriggers();
// Adds to a raw file whose journal is loaded the year file's covering index
// and kept totals, the totals kept from then on by RawJournalTotalsTriggers.
void AddRawJournalTotals(sqlite3* raw);
// The voucher headers CERDIR and the journal P0 with the year file's indexes,
// in plain SQLite, for the voucher benchmarks.
extern const char* const kRawVoucherTables;
// The raw side's insert whose placeholders BindJournalRow fills.
extern const char* const kRawJournalInsert;

// The columns of P0 a load of JournalRow fills, in AddJournalRow's order.
QStringList JournalLoadColumns();
// Adds the row to a load of those columns: the layer's bulk load, or a
// TwinTable that writes the raw file too.
template <class Load>
void AddJournalRow(Load& load, const JournalRow& j)
{
    load.AddUtf8(j.t);
    load.AddUtf8(j.cer);
    load.AddInt(j.rn);
    load.AddUtf8("");
    load.AddUtf8(j.mry);
    load.AddUtf8(j.kno);
    load.AddInt(j.f);
    load.AddReal(j.my);
    load.AddReal(j.nu);
    load.AddUtf8(j.mk);
    load.AddUtf8(j.tt);
    load.AddUtf8(j.opno);
    load.AddUtf8("0");
    load.AddUtf8("0");
    load.EndRow();
}
// Binds a row to kRawJournalInsert; the row must outlive the step.
void BindJournalRow(sqlite3_stmt* insert, const JournalRow& row);

// The columns of CERDIR a load of VoucherHeader fills, in AddVoucherHeader's order.
QStringList VoucherHeaderColumns();
template <class Load>
void AddVoucherHeader(Load& load, const VoucherHeader& h)
{
    for (const QByteArray& v : {h.t, h.cer, h.opp, h.opn}) {
        load.AddUtf8(v);
    }
    load.AddInt(h.pn);
    for (const QByteArray& v : {QByteArray("0"), h.mk, h.tt, QByteArray("0")}) {
        load.AddUtf8(v);
    }
    load.EndRow();
}

// ---- memory ----------------------------------------------------------------------------

// The growth of the process's resident set over one run: made at the run's
// start, it hands freed memory back, restarts the peak and reads the
// resident set; GrowthKiB is the peak since then less that.
class MemoryWindow {
public:
    MemoryWindow();
    long GrowthKiB() const;
    double GrowthMiB() const { return double(GrowthKiB()) / 1024.0; }

private:
    long m_startKiB;
};

// The largest growth of each named kind of run.
class GrowthLog {
public:
    void Keep(const std::string& name, const MemoryWindow& window);
    // -1 when no run of that name was kept.
    double MiB(const std::string& name) const;
    const std::map<std::string, long>& KiB() const { return m_kib; }

private:
    std::map<std::string, long> m_kib;
};

// ---- files ---------------------------------------------------------------------------------

// The password every benchmark program's year files are made with.
extern const char* const kPassword;

// The folder of a benchmark program's files, removed at the program's end.
// Made first in main, it readies what the files need besides: a screenless
// platform for the application objects, and the layer keyed with kPassword.
class BenchFolder {
public:
    BenchFolder();
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// A copy of the file at path named so in folder, replacing an earlier one.
QString FreshCopy(const QString& folder, const QString& path, const QString& name);
// Runs build in a child process, so that the memory it makes resident is
// not counted against the runs measured; false when it did not return 0.
bool BuildInChild(const std::function<int()>& build);

// BuildInChild with the child's own (screenless) application object, as the
// system's code needs one; says so on stderr when the build failed.
bool BuildFilesInChild(int& argc, char** argv, const std::function<int()>& build);

} // namespace bench
