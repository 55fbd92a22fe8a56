/*
 * Generates a year of accounts and journal rows and loads it twice, through the CDaoDatabase layer
 * and through SQLite's C interface. Both loads draw on BigYearAccounts and ForEachBigYearRow, so
 * they get the same rows in the same order. On the layer's side the tables must exist before
 * FillBigYear; the raw builder makes its own. Both leave out the covering index, which
 * BuildCoveredBigYear adds once the rows are in.
 */
#include "bench/BigYear.h"

#include "core/DatabaseAccess.h"
#include "core/ParamRec.h"
#include "core/RecordTable.h"
#include "core/TableDeclaration.h"
#include "ledger/JournalTotals.h"
#include "ledger/LedgerSchema.h"
#include "platform/jet/CDaoBulkLoad.h"
#include "platform/jet/CDaoDatabase.h"
#include "shell/BusinessPeriods.h"

#include <sqlcipher/sqlite3.h>

#include <QDate>

#include <random>

namespace bench {

QList<QByteArray> BigYearAccounts(QList<QByteArray>* leaves)
{
    QList<QByteArray> codes;
    for (int top = 501; top <= 600; ++top) {
        const QByteArray t = QByteArray::number(top);
        codes << t;
        // 20 + 98 × 24 + 28 gives the 2,400 sub-accounts.
        const int subs = top == 501 ? 20 : top == 600 ? 28 : 24;
        for (int s = 1; s <= subs; ++s) {
            // Two padded digits, as in "501-03", keep text order equal to number order; the
            // loaders also look for the ending "-03".
            const QByteArray sub = t + '-' + QByteArray::number(s).rightJustified(2, '0');
            codes << sub;
            if (leaves) {
                leaves->append(sub);
            }
        }
    }
    return codes;
}

// The opening rows come whatever the count asked for: with rows at 2,400 or less the second loop
// does not run, and 2,400 rows are still given. One JournalRow is reused throughout, so a callback
// must copy what it wants to keep.
void ForEachBigYearRow(const std::function<void(const JournalRow&)>& row, int rows)
{
    QList<QByteArray> leaves;
    BigYearAccounts(&leaves);
    JournalRow j;
    for (const QByteArray& leaf : leaves) {
        j.t = "20170101";
        j.cer = "";
        j.mry = "上年结转";
        j.kno = leaf;
        j.tt = "01";
        j.rn = 1;
        j.f = 1;
        j.my = 1000.0;
        row(j);
    }
    // The sequence of mt19937 is fixed by the C++ standard, and plain remainders are used on it,
    // so the seed gives the same draw with every standard library. Each row takes two numbers,
    // account then amount; changing that order changes all the data.
    std::mt19937 rng(5);
    const int vouchers = rows - int(leaves.size());
    for (int i = 0; i < vouchers; ++i) {
        // Gives 0 to 364. Row 500,000 of 997,600 falls on 182,500,000 / 997,600 = 182, which is 2
        // July. The product fits a 32-bit int up to about 5.8 million rows.
        const int day = i * 365 / vouchers;
        const QDate date = QDate(kBigYear, 1, 1).addDays(day);
        j.t = date.toString(QStringLiteral("yyyyMMdd")).toUtf8();
        j.tt = date.toString(QStringLiteral("MM")).toUtf8();
        // Four rows share a number: i = 0 to 3 give "0001". After "9999" the count starts again,
        // at i = 39,996.
        j.cer = QByteArray::number(i / 4 % 9999 + 1).rightJustified(4, '0');
        j.rn = i % 4 + 1;
        j.mry = "摘要" + QByteArray::number(i % 97);
        j.kno = leaves[int(rng() % uint(leaves.size()))];
        j.f = (i % 2) ? 1 : -1;
        j.my = double(rng() % 1000000) / 100.0;
        row(j);
    }
}

void CreateBigYearTables(CDaoDatabase* db)
{
    ParamRec::Table().Declaration().Create(db);
    LedgerTable::Chart(QStringLiteral("SUBT")).Create(db);
    // Benches that measure with the covering index add it themselves.
    CreateJournalBeforeCoveringIndex(db);
}

void CreateJournalBeforeCoveringIndex(CDaoDatabase* db)
{
    const TableDeclaration& journal = LedgerTable::Journal();
    QList<IndexDeclaration> indexes;
    for (const IndexDeclaration& index : journal.Indexes()) {
        if (index.name != QLatin1String("P03")) {
            indexes << index;
        }
    }
    // Name and columns are taken over unchanged, so only the set of indexes differs from the
    // product's table.
    TableDeclaration(journal.Name(), journal.Columns(), indexes).Create(db);
}

void FillBigYear(CDaoDatabase* db, int rows)
{
    db->BeginTrans();
    ResetPeriodTable(db, kBigYear);
    {
        // The inner block finishes and destroys both loaders before the totals are made from the
        // journal. Each Add call fills the next column in this list, so calls and list must keep
        // the same order.
        CDaoBulkLoad chart(db, QStringLiteral("SUBT"), {"KNO", "NA", "CLAS", "OP", "FZ", "FZN", "DL", "DLF", "DLW"});
        for (const QByteArray& code : BigYearAccounts()) {
            chart.AddUtf8(code);
            chart.AddUtf8("科目" + code);
            // The level is the number of dashes plus one: "501" is 1, "501-03" is 2.
            chart.AddInt(int(code.count('-')) + 1);
            chart.AddUtf8("0");
            chart.AddUtf8("0");
            chart.AddUtf8("");
            chart.AddUtf8("0");
            chart.AddInt(code.endsWith("-03") ? -1 : 1);
            chart.AddInt(5);
            chart.EndRow();
        }
        chart.Finish();
        CDaoBulkLoad journal(db, QStringLiteral("P0"), JournalLoadColumns());
        ForEachBigYearRow([&](const JournalRow& j) { AddJournalRow(journal, j); }, rows);
        journal.Finish();
    }
    // The totals the books read, made from the journal as an upgrade makes them.
    CreateJournalTotals(db);
    db->CommitTrans();
}

// The BEGIN after the table definition opens one transaction over all inserts and index builds;
// the COMMIT stands at the end of the index statements. Indexing after the load spares the upkeep
// of each index on every insert.
void BuildBigYearRaw(const QString& path, const char* key, int rows)
{
    sqlite3* db = OpenRawSqlite(path, key, kRawJournalAndPeriodTables);
    CheckSqlite(db, sqlite3_exec(db,
                                 "CREATE TABLE Subt(KNO TEXT,NA TEXT,CLAS INTEGER,OP TEXT,FZ TEXT,FZN TEXT,DL TEXT,"
                                 "DLF INTEGER,DLW INTEGER); BEGIN",
                                 nullptr, nullptr, nullptr));
    sqlite3_stmt* period = PrepareRaw(db, "INSERT INTO SysCsTab VALUES(4,?,'',?)");
    for (int p = 1; p <= 13; ++p) {
        // Periods 1 to 12 hold the first day of their month, "20170101" to "20171201"; the 13th
        // holds the year's last day, "20171231".
        const QByteArray v = p == 13 ? QByteArray::number(kBigYear) + "1231"
                                     : QByteArray::number(kBigYear) + QByteArray::number(p).rightJustified(2, '0') + "01";
        sqlite3_bind_int(period, 1, p);
        // SQLite must copy the text, as v is gone at the end of each pass while the binding
        // outlives the reset.
        sqlite3_bind_text(period, 2, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        CheckSqlite(db, sqlite3_step(period));
        sqlite3_reset(period);
    }
    sqlite3_finalize(period);
    // The constants repeat those FillBigYear loads into SUBT; a change to one must be made to the
    // other, or the two sides stop matching.
    sqlite3_stmt* account = PrepareRaw(db, "INSERT INTO Subt VALUES(?1,'科目'||?1,?2,'0','0','','0',?3,5)");
    for (const QByteArray& code : BigYearAccounts()) {
        sqlite3_bind_text(account, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(account, 2, int(code.count('-')) + 1);
        sqlite3_bind_int(account, 3, code.endsWith("-03") ? -1 : 1);
        CheckSqlite(db, sqlite3_step(account));
        sqlite3_reset(account);
    }
    sqlite3_finalize(account);
    sqlite3_stmt* ins = PrepareRaw(db, kRawJournalInsert);
    ForEachBigYearRow([&](const JournalRow& j) {
        BindJournalRow(ins, j);
        CheckSqlite(db, sqlite3_step(ins));
        sqlite3_reset(ins);
    }, rows);
    sqlite3_finalize(ins);
    CheckSqlite(db, sqlite3_exec(db,
                                 "CREATE INDEX P0a ON P0(TT,CER); CREATE INDEX P01 ON P0(KNO,T); "
                                 "CREATE INDEX P02 ON P0(KNO,TT); CREATE INDEX P04 ON P0(KNO,TT,CER); "
                                 "CREATE INDEX Subta ON Subt(KNO); "
                                 "CREATE INDEX Subt1 ON Subt(CLAS,KNO); COMMIT",
                                 nullptr, nullptr, nullptr));
    // The totals are derived from P0, so this has to follow the inserts.
    CheckSqlite(db, sqlite3_exec(db, kRawJournalTotals, nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

int BuildCoveredBigYear(const QString& layer, const QString& raw, const char* key)
{
    CDaoDatabase db;
    if (!CreateDatabase(&db, layer)) {
        return 1;
    }
    CreateBigYearTables(&db);
    FillBigYear(&db);
    CreateJournalTotalsIndex(&db);
    db.Close();
    BuildBigYearRaw(raw, key);
    // BuildBigYearRaw has closed its own connection, so the file is opened again, this time
    // without a schema to run.
    sqlite3* plain = OpenRawSqlite(raw, key);
    CheckSqlite(plain, sqlite3_exec(plain, kCoveringJournalIndex, nullptr, nullptr, nullptr));
    sqlite3_close(plain);
    return 0;
}

} // namespace bench
