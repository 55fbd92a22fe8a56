#include "ledger/JournalTotals.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/KeptTables.h"
#include "core/ResultColumns.h"
#include "core/TableColumns.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/SqlQuote.h"

#include <QHash>
#include <QStringList>

#include <any>
#include <cmath>

namespace {

const char* const kTriggers[] = {"P0~totals~add", "P0~totals~remove", "P0~totals~change"};

// The kind of entry a journal row counts as, row "new" or "old": NULL
// without a number, '' for an opening entry, '*' for a voucher's. Under the
// columns' collation '' is below every other text, so "above ''" is "not ''".
QString Kind(const char* row)
{
    return QStringLiteral("substr('*',1,%1.CER>'')").arg(QLatin1String(row));
}

// The totals row of a journal row. IS matches NULL with NULL, as the
// grouping of the rebuild does; texts compare as the columns declare.
QString Key(const char* row)
{
    return QStringLiteral("KNO IS %1.KNO AND TT IS %1.TT AND CER IS %2 AND MK IS %1.MK AND bz IS %1.bz")
        .arg(QLatin1String(row), Kind(row));
}

// The year's totals row of a journal row; inside a read of the month rows,
// their rows of it.
QString YearKey(const char* row)
{
    return QStringLiteral("KNO IS %1.KNO AND CER IS %2 AND MK IS %1.MK AND bz IS %1.bz").arg(QLatin1String(row), Kind(row));
}

// The journal rows of the totals row of a removed entry. Only the account
// and the date may pick the index: the next date of the group is then one
// seek on (KNO,T) and a short walk, never the month's entries.
QString JournalKey()
{
    return QStringLiteral("\"P0\".KNO IS old.KNO AND +\"P0\".TT IS old.TT AND (\"P0\".CER>'') IS (old.CER>'') "
                          "AND +\"P0\".MK IS old.MK AND +\"P0\".bz IS old.bz");
}

// The counts and sums of a totals row with a journal row added (op "+") or
// taken away ("-").
QString Sums(const char* row, const char* op)
{
    return QStringLiteral("N=N%2 1,JN=JN%2ifnull(%1.F>0,0),MJ=MJ%2ifnull(CASE WHEN %1.F>0 THEN %1.MY END,0),"
                          "MD=MD%2ifnull(CASE WHEN %1.F<0 THEN %1.MY END,0),NJ=NJ%2ifnull(CASE WHEN %1.F>0 THEN %1.NU END,0),"
                          "ND=ND%2ifnull(CASE WHEN %1.F<0 THEN %1.NU END,0)")
        .arg(QLatin1String(row), QLatin1String(op));
}

// An entry added to the totals row of table matched by key (month names
// the row's month, "new.TT," for the month rows, "" for the year's, in the
// place the table declares TT). A date keeps its row's first and last
// unless either is NULL (an undated entry).
QString AddTo(const TableDeclaration& table, const QString& key, const char* month)
{
    return QStringLiteral("INSERT INTO \"%1\"(%2) SELECT new.KNO,%3%4,new.MK,new.bz,"
                          "new.T,new.T,0,0,0,0,0,0 WHERE NOT EXISTS(SELECT 1 FROM \"%1\" WHERE %5);"
                          "UPDATE \"%1\" SET %6,T1=min(new.T,T1),T2=max(T2,new.T) WHERE %5;")
        .arg(table.Name(), table.SelectList(), QLatin1String(month), Kind("new"), key, Sums("new", "+"));
}

QString Add()
{
    return AddTo(JournalMonthTotalsTable(), Key("new"), "new.TT,") + AddTo(JournalYearTotalsTable(), YearKey("new"), "");
}

// A month row's first (column T1, order ASC) or last date (T2, DESC) once
// the removed entry is gone: found again only where the entry held it, by
// one seek for the group's next date from the entry's; an undated entry
// leaves the group's dates NULL unless it was the group's last undated one,
// when they are its first and last dated entries' (every text is at or
// above '', and below a blob).
QString DateAfterRemoval(const char* column, const char* order, const char* bound, const char* none)
{
    return QStringLiteral("%1=CASE WHEN ifnull(%1=old.T,old.T IS NULL AND NOT EXISTS(SELECT 1 FROM \"P0\" WHERE %2 "
                          "AND \"P0\".T IS NULL)) THEN (SELECT \"P0\".T FROM \"P0\" WHERE %2 AND \"P0\".T%3ifnull(old.T,%4) "
                          "ORDER BY \"P0\".T %5 LIMIT 1) ELSE %1 END")
        .arg(QLatin1String(column), JournalKey(), QLatin1String(bound), QLatin1String(none), QLatin1String(order));
}

// An entry taken from its rows. The counts and sums are exact by
// subtraction, a row whose last entry goes goes with it; the dates are
// found again as above, so that removing entries one by one costs in
// proportion to the entries removed. The year's dates come from its months
// (already changed).
QString Remove()
{
    return QStringLiteral("DELETE FROM \"P0T\" WHERE %1 AND N<=1;"
                          "UPDATE \"P0T\" SET %3,%4,%5 WHERE %1;"
                          "DELETE FROM \"P0Y\" WHERE %2 AND N<=1;"
                          "UPDATE \"P0Y\" SET %3 WHERE %2;"
                          "UPDATE \"P0Y\" SET T1=(SELECT CASE WHEN count(T1)<count(*) THEN NULL ELSE min(T1) END FROM \"P0T\" "
                          "WHERE %2),T2=(SELECT CASE WHEN count(T2)<count(*) THEN NULL ELSE max(T2) END FROM \"P0T\" "
                          "WHERE %2) WHERE %2 AND (old.T IS NULL OR T1=old.T OR T2=old.T);")
        .arg(Key("old"), YearKey("old"), Sums("old", "-"), DateAfterRemoval("T1", "ASC", ">=", "''"),
             DateAfterRemoval("T2", "DESC", "<=", "x''"));
}

void Raw(CDaoDatabase* db, const QString& sql)
{
    db->Connection()->ExecRaw(sql.toUtf8().constData());
}

void DropTriggers(CDaoDatabase* db)
{
    for (const char* name : kTriggers) {
        Raw(db, QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(QLatin1String(name)));
    }
}

// The grouped sums of the journal in the totals' columns, raw, so that they
// group exactly as the triggers match; of the accounts matched by scope
// (raw SQL on KNO), or of all.
void Fill(CDaoDatabase* db, const QString& scope = QString())
{
    const QString where = scope.isEmpty() ? QString() : QStringLiteral(" WHERE ") + scope;
    Raw(db, QStringLiteral("DELETE FROM \"P0T\"") + where);
    Raw(db, QStringLiteral("INSERT INTO \"P0T\"(%3) "
                           "SELECT KNO,TT,%1,MK,bz,CASE WHEN count(T)<count(*) THEN NULL ELSE min(T) END,"
                           "CASE WHEN count(T)<count(*) THEN NULL ELSE max(T) END,count(*),total(F>0),"
                           "total(CASE WHEN F>0 THEN MY END),total(CASE WHEN F<0 THEN MY END),"
                           "total(CASE WHEN F>0 THEN NU END),total(CASE WHEN F<0 THEN NU END) "
                           "FROM \"P0\"%2 GROUP BY KNO,TT,3,MK,bz")
                .arg(Kind("\"P0\""), where, JournalMonthTotalsTable().SelectList()));
    // The year's rows from the months; a month without dates leaves its year without.
    Raw(db, QStringLiteral("DELETE FROM \"P0Y\"") + where);
    Raw(db, QStringLiteral("INSERT INTO \"P0Y\"(%2) "
                           "SELECT KNO,CER,MK,bz,CASE WHEN count(T1)<count(*) THEN NULL ELSE min(T1) END,"
                           "CASE WHEN count(T2)<count(*) THEN NULL ELSE max(T2) END,sum(N),sum(JN),"
                           "total(MJ),total(MD),total(NJ),total(ND) FROM \"P0T\"%1 GROUP BY KNO,CER,MK,bz")
                .arg(where, JournalYearTotalsTable().SelectList()));
}

// The statements that make the triggers, in the order of kTriggers.
QStringList TriggerStatements()
{
    return {QStringLiteral("CREATE TRIGGER \"%1\" AFTER INSERT ON \"P0\" FOR EACH ROW BEGIN %2 END")
                .arg(QLatin1String(kTriggers[0]), Add()),
            QStringLiteral("CREATE TRIGGER \"%1\" AFTER DELETE ON \"P0\" FOR EACH ROW BEGIN %2 END")
                .arg(QLatin1String(kTriggers[1]), Remove()),
            QStringLiteral("CREATE TRIGGER \"%1\" AFTER UPDATE OF T,CER,KNO,F,MY,NU,MK,TT,bz ON \"P0\" FOR EACH ROW "
                           "BEGIN %2 %3 END")
                .arg(QLatin1String(kTriggers[2]), Remove(), Add())};
}

void MakeTriggers(CDaoDatabase* db)
{
    DropTriggers(db);
    for (const QString& statement : TriggerStatements()) {
        Raw(db, statement);
    }
}

// Makes the tables a file lacks, and an index or column a damaged one lacks.
void MakeTables(CDaoDatabase* db)
{
    JournalMonthTotalsTable().Upgrade(db);
    JournalYearTotalsTable().Upgrade(db);
}

QString Text(const CDaoRowReader& r, int column)
{
    if (r.GetKind(column) == CDaoRowReader::Null) {
        return QStringLiteral("\x01");
    }
    // The columns compare without case and trailing blanks.
    QString s = QString::fromUtf8(r.GetUtf8(column)).toLower();
    while (s.endsWith(QLatin1Char(' '))) {
        s.chop(1);
    }
    return s;
}

// The kept rows of a totals table under the names ReadGroups reads.
QString KeptRowsSelect(const QString& month, const QString& table)
{
    return QStringLiteral("Select KNO As Account,%1 As Period,CER As Booked,MK As Mark,bz As Remark,N As Lines,"
                          "T1 As FirstDate,T2 As LastDate,MJ As Debit,MD As Credit,NJ As DebitQuantity,"
                          "ND As CreditQuantity,JN As DebitLines From %2")
        .arg(month, table);
}

struct Group {
    qint64 n = 0;
    qint64 debits = 0;
    QString first, last; // "" for NULL (then both are)
    double sums[4] = {0, 0, 0, 0};
};

using Groups = QHash<QString, Group>;

// The selects name their columns alike, so that a journal's groups and the
// kept rows read the same way: the five key texts, then Lines, FirstDate,
// LastDate, Debit, Credit, DebitQuantity, CreditQuantity and DebitLines.
void ReadGroups(CDaoDatabase* db, const QString& sql, Groups& groups)
{
    CDaoRowReader r(db, sql);
    const ResultColumns columns(r);
    static const char* const kKeys[5] = {"Account", "Period", "Booked", "Mark", "Remark"};
    static const char* const kSums[4] = {"Debit", "Credit", "DebitQuantity", "CreditQuantity"};
    int keys[5];
    for (int i = 0; i < 5; ++i) {
        keys[i] = columns.At(QLatin1String(kKeys[i]));
    }
    int sums[4];
    for (int j = 0; j < 4; ++j) {
        sums[j] = columns.At(QLatin1String(kSums[j]));
    }
    const int lines = columns.At(QStringLiteral("Lines"));
    const int debitLines = columns.At(QStringLiteral("DebitLines"));
    const int firstDate = columns.At(QStringLiteral("FirstDate"));
    const int lastDate = columns.At(QStringLiteral("LastDate"));
    while (r.MoveNext()) {
        const QString key = QStringList{Text(r, keys[0]), Text(r, keys[1]), Text(r, keys[2]), Text(r, keys[3]),
                                        Text(r, keys[4])}
                                .join(QChar(2));
        Group g;
        g.n = r.GetInt(lines);
        g.debits = r.GetInt(debitLines);
        // A group with an entry without date keeps no dates.
        const bool dated = r.GetKind(firstDate) != CDaoRowReader::Null && r.GetKind(lastDate) != CDaoRowReader::Null;
        g.first = dated ? QString::fromUtf8(r.GetUtf8(firstDate)) : QString();
        g.last = dated ? QString::fromUtf8(r.GetUtf8(lastDate)) : QString();
        for (int j = 0; j < 4; ++j) {
            g.sums[j] = r.GetKind(sums[j]) == CDaoRowReader::Null ? 0.0 : r.GetReal(sums[j]);
        }
        Group& to = groups[key];
        // Two totals rows of one group are a fault the sizes then show.
        to.n += g.n;
        to.debits += g.debits;
        to.first = g.first;
        to.last = g.last;
        for (int j = 0; j < 4; ++j) {
            to.sums[j] += g.sums[j];
        }
    }
}

// Whether the triggers do their work: a line added, changed and removed
// again changes the totals as it should, and nothing of it stays.
bool TriggersWork(CDaoDatabase* db)
{
    const QString probe = QStringLiteral("Select iif(Count(*)=0,-1,Sum(N*1000+MJ)) From P0T Where KNO='~' And TT='99'");
    DbTransaction transaction(db);
    db->Execute(QStringLiteral("Insert Into P0(T,CER,RN,KNO,F,MY,NU,MK,TT,bz) Values('20991231','~',1,'~',1,5,0,'0','99','0')"),
                dbFailOnError);
    const bool added = SelectDouble(db, probe) == 1005;
    db->Execute(QStringLiteral("Update P0 Set MY=7 Where KNO='~' And TT='99'"), dbFailOnError);
    const bool changed = SelectDouble(db, probe) == 1007;
    db->Execute(QStringLiteral("Delete From P0 Where KNO='~' And TT='99'"), dbFailOnError);
    const bool removed = SelectDouble(db, probe) == -1;
    transaction.Rollback();
    return added && changed && removed;
}

} // namespace

const TableDeclaration& JournalMonthTotalsTable()
{
    static const TableDeclaration table(
        QStringLiteral("P0T"),
        {CharColumn("KNO", 25), CharColumn("TT", 2), CharColumn("CER", 1), CharColumn("MK", 1), CharColumn("bz", 1),
         CharColumn("T1", 8), CharColumn("T2", 8), LongColumn("N"), LongColumn("JN"), DoubleColumn("MJ"),
         DoubleColumn("MD"), DoubleColumn("NJ"), DoubleColumn("ND")},
        {IndexOn("P0T", "KNO,TT,CER,MK,bz")});
    return table;
}

const TableDeclaration& JournalYearTotalsTable()
{
    static const TableDeclaration table(
        QStringLiteral("P0Y"),
        {CharColumn("KNO", 25), CharColumn("CER", 1), CharColumn("MK", 1), CharColumn("bz", 1), CharColumn("T1", 8),
         CharColumn("T2", 8), LongColumn("N"), LongColumn("JN"), DoubleColumn("MJ"), DoubleColumn("MD"),
         DoubleColumn("NJ"), DoubleColumn("ND")},
        {IndexOn("P0Y", "KNO,CER,MK,bz")});
    return table;
}

void CreateJournalTotals(CDaoDatabase* db)
{
    if (!TableExists(db, QStringLiteral("P0"))) {
        return;
    }
    MakeTables(db);
    RebuildJournalTotals(db);
}

void RebuildJournalTotals(CDaoDatabase* db)
{
    if (!TableExists(db, QStringLiteral("P0"))) {
        return;
    }
    MakeTables(db);
    DropTriggers(db);
    Fill(db);
    MakeTriggers(db);
}

void SuspendJournalTotals(CDaoDatabase* db)
{
    if (!TableExists(db, QStringLiteral("P0T"))) {
        return;
    }
    DropTriggers(db);
    Raw(db, QStringLiteral("DELETE FROM \"P0T\""));
    if (TableExists(db, QStringLiteral("P0Y"))) {
        Raw(db, QStringLiteral("DELETE FROM \"P0Y\""));
    }
}

void RewriteJournalAccounts(CDaoDatabase* db, const QStringList& accounts, const std::function<void()>& work)
{
    if (!JournalTotalsKept(db)) {
        work();
        return;
    }
    DropTriggers(db);
    work();
    if (!accounts.isEmpty()) {
        QStringList quoted;
        quoted.reserve(accounts.size());
        for (const QString& account : accounts) {
            quoted.append(SqlQuote(account));
        }
        Fill(db, QStringLiteral("KNO IN (%1)").arg(quoted.join(QLatin1Char(','))));
    }
    MakeTriggers(db);
}

bool RenewJournalTotalsTriggers(CDaoDatabase* db)
{
    if (!JournalTotalsKept(db)) {
        return false;
    }
    const QStringList statements = TriggerStatements();
    for (int i = 0; i < int(statements.size()); ++i) {
        if (db->Connection()->StoredSql(QLatin1String(kTriggers[i])) != statements[i].toUtf8()) {
            MakeTriggers(db);
            return true;
        }
    }
    return false;
}

namespace {

// Whether the file kept totals when its definitions had that count of changes.
struct KeptTotalsAnswer {
    int schemaVersion = -1;
    bool kept = false;
};

// Whether a trigger fires on the journal. This build's own add trigger,
// stored as it makes it, tells it from one definition; any other file is
// asked through the journal's description (columns, indexes, triggers).
bool JournalHasTriggers(JetConnection* c)
{
    static const QByteArray ownAddTrigger = TriggerStatements().first().toUtf8();
    if (c->StoredSql(QLatin1String(kTriggers[0])) == ownAddTrigger) {
        return true;
    }
    const JetTable* journal = c->FindTable(QStringLiteral("P0"));
    return journal && journal->triggers;
}

} // namespace

bool JournalTotalsKept(CDaoDatabase* db)
{
    if (!db || !db->IsOpen()) {
        return false;
    }
    JetConnection* c = db->Connection();
    // The answer follows the definitions alone: kept for the connection until
    // they change (the count read first, so a change while looking is seen).
    const int version = c->SchemaVersion();
    JetConnection::KeptCopy& kept = c->Kept(QStringLiteral("journal totals kept"));
    if (const auto* answer = std::any_cast<KeptTotalsAnswer>(&kept.value);
        answer && answer->schemaVersion == version) {
        return answer->kept;
    }
    // Totals tables short of a declared column (one a later build declares)
    // are made again whole: a column added empty would leave its sums out.
    const bool answer = c->HasTable(QStringLiteral("P0")) && JournalMonthTotalsTable().IsHeldBy(db) &&
                        JournalYearTotalsTable().IsHeldBy(db) && JournalHasTriggers(c);
    kept.value = KeptTotalsAnswer{version, answer};
    return answer;
}

bool JournalTotalsDiffer(CDaoDatabase* db)
{
    if (!TableExists(db, QStringLiteral("P0"))) {
        return false;
    }
    if (!JournalTotalsKept(db) || !TriggersWork(db)) {
        return true;
    }
    Groups expected;
    Groups kept;
    // A group with an undated entry has no dates, as the triggers record it.
    ReadGroups(db,
               QStringLiteral("Select KNO As Account,TT As Period,iif(CER Is Null,Null,iif(CER='','','*')) As Booked,"
                              "MK As Mark,bz As Remark,Count(*) As Lines,"
                              "iif(Count(T)<Count(*),Null,Min(T)) As FirstDate,"
                              "iif(Count(T)<Count(*),Null,Max(T)) As LastDate,"
                              "Sum(iif(F>0,MY,0)) As Debit,Sum(iif(F<0,MY,0)) As Credit,"
                              "Sum(iif(F>0,NU,0)) As DebitQuantity,Sum(iif(F<0,NU,0)) As CreditQuantity,"
                              "Sum(iif(F>0,1,0)) As DebitLines "
                              "From P0 "
                              "Group By KNO,TT,iif(CER Is Null,Null,iif(CER='','','*')),MK,bz"),
               expected);
    ReadGroups(db, KeptRowsSelect(QStringLiteral("TT"), QStringLiteral("P0T")), kept);
    // The year's rows, under a month of their own, from the months' rows
    // (compared with the journal above) rather than the journal once more.
    ReadGroups(db,
               QStringLiteral("Select KNO As Account,'year' As Period,CER As Booked,MK As Mark,bz As Remark,"
                              "Sum(N) As Lines,iif(Count(T1)<Count(*),Null,Min(T1)) As FirstDate,"
                              "iif(Count(T2)<Count(*),Null,Max(T2)) As LastDate,Sum(MJ) As Debit,Sum(MD) As Credit,"
                              "Sum(NJ) As DebitQuantity,Sum(ND) As CreditQuantity,Sum(JN) As DebitLines "
                              "From P0T Group By KNO,CER,MK,bz"),
               expected);
    ReadGroups(db, KeptRowsSelect(QStringLiteral("'year'"), QStringLiteral("P0Y")), kept);
    if (expected.size() != kept.size()) {
        return true;
    }
    static constexpr double kLevel[4] = {0.005, 0.005, 0.00005, 0.00005};
    for (auto e = expected.constBegin(); e != expected.constEnd(); ++e) {
        const auto k = kept.constFind(e.key());
        if (k == kept.constEnd() || k->n != e->n || k->debits != e->debits) {
            return true;
        }
        if (k->first != e->first || k->last != e->last) {
            return true;
        }
        for (int j = 0; j < 4; ++j) {
            if (!(std::fabs(k->sums[j] - e->sums[j]) < kLevel[j])) {
                return true;
            }
        }
    }
    return false;
}

bool MendJournalTotals(CDaoDatabase* db)
{
    if (!JournalTotalsDiffer(db)) {
        return false;
    }
    RunInTransaction(db, [&] {
        MakeTables(db);
        RebuildJournalTotals(db);
    });
    return true;
}

void RegisterJournalTotals()
{
    KeptTable t;
    t.name = QStringLiteral("P0T");
    t.suspend = SuspendJournalTotals;
    t.rebuild = RebuildJournalTotals;
    t.check = MendJournalTotals;
    RegisterKeptTable(t);
    // The year's totals are made and kept with the months'.
    KeptTable year;
    year.name = QStringLiteral("P0Y");
    RegisterKeptTable(year);
}
