/*
 * Reads and writes rows of one parameter table through a shared RecordTable description, with
 * small Condition objects choosing the rows. Most operations first settle which database to use,
 * the argument or else the record's own, then run one select, update, insert or delete on it. A
 * record thus serves both as a row of data and as a handle on a database. Work that takes several
 * statements runs in a transaction. The two free functions at the end build on the record to keep
 * one folder per number.
 */
#include "core/ParamRec.h"

#include "core/DbTransaction.h"
#include "core/ParamCodes.h"
#include "core/RecordTable.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"

#include <cstdio>

namespace {

// Positions run from 0 to 999, the most that fit the three characters LoadTextList cuts off again;
// position 1000 would take four and leave a digit in the text.
constexpr int kMaxListEntries = 1000;

// A code and number need not be unique: the entries of a text list share both, so updates and
// deletes by this condition may touch several rows.
Condition Of(int cs, int csn)
{
    return Condition::Equals(QStringLiteral("CS"), cs) && Condition::Equals(QStringLiteral("CSN"), csn);
}

} // namespace

const RecordTable<ParamRec>& ParamRec::Table()
{
    using T = RecordTable<ParamRec>;
    // Built on the first call and shared by all records afterwards. The member pointers tie
    // columns to fields, so a new column needs its field here as well as in the copying, comparing
    // and Set code below.
    static const T table(QStringLiteral("SYSCSTAB"),
                         {T::Long(QStringLiteral("CS"), &ParamRec::Cs), T::Long(QStringLiteral("CSN"), &ParamRec::CsN),
                          T::Char(QStringLiteral("CSNA"), 200, &ParamRec::CsNa),
                          T::Char(QStringLiteral("CSVAL"), 200, &ParamRec::CsVal)},
                         {{QStringLiteral("SYSCSTAB"), {QStringLiteral("CS")}}});
    return table;
}

void ParamRec::CreateTable(CDaoDatabase* db)
{
    Table()->Create(db);
}

// m_pDatabase is left out of the list and so starts as null: a copy does nothing by itself until
// it is given a database.
ParamRec::ParamRec(const ParamRec& other) : Cs(other.Cs), CsN(other.CsN), CsNa(other.CsNa), CsVal(other.CsVal) {}

// Keeping the target's database lets Load and the list functions fill a caller's record without
// redirecting its later operations.
ParamRec& ParamRec::operator=(const ParamRec& other)
{
    Cs = other.Cs;
    CsN = other.CsN;
    CsNa = other.CsNa;
    CsVal = other.CsVal;
    return *this;
}

bool ParamRec::operator==(const ParamRec& other) const
{
    return Cs == other.Cs && CsN == other.CsN && CsNa == other.CsNa && CsVal == other.CsVal;
}

void ParamRec::Set(int cs, int csn, const QString& csna, const QString& csval)
{
    Cs = cs;
    CsN = csn;
    CsNa = csna;
    CsVal = csval;
}

void ParamRec::Clear()
{
    Set(0, 0, QString(), QString());
}

QString ParamRec::GetValue(int cs, int csn)
{
    ParamRec row;
    if (!m_pDatabase || !Table().SelectFirst(m_pDatabase, Of(cs, csn), row)) {
        return {};
    }
    return row.CsVal;
}

// A missing row and an empty value both give -1.0, which a stored "-1" gives too. Only the leading
// number counts: "12.5 x" gives 12.5, "x" gives 0.0.
double ParamRec::GetNumber(int cs, int csn)
{
    const QString value = GetValue(cs, csn);
    if (value.isEmpty()) {
        return -1.0;
    }
    double number = 0.0;
    if (std::sscanf(value.toUtf8().constData(), "%lf", &number) != 1) {
        return 0.0;
    }
    return number;
}

int ParamRec::Load(int cs, int csn, ParamRec& out, CDaoDatabase* db)
{
    db = Use(db);
    if (!db) {
        return -1;
    }
    ParamRec row;
    if (!Table().SelectFirst(db, Of(cs, csn), row)) {
        // Clears the four fields only; out keeps its database. Without a database, the return of
        // -1 above leaves out untouched.
        out.Clear();
        return 0;
    }
    out = row;
    return 1;
}

QString ParamRec::GetValueByName(int cs, int csn, const QString& csna, CDaoDatabase* db)
{
    db = Use(db);
    if (!db) {
        // Sets a missing database apart from a missing row, which gives the empty text.
        return QString(QChar(0xFF));
    }
    ParamRec row;
    return Table().SelectFirst(db, Of(cs, csn) && Condition::Equals(QStringLiteral("CSNA"), csna), row) ? row.CsVal
                                                                                                       : QString();
}

int ParamRec::LoadList(int cs, QList<ParamRec>& out, CDaoDatabase* db)
{
    db = Use(db);
    if (!db) {
        return -1;
    }
    const QList<ParamRec> rows = Table().Select(db, Condition::Equals(QStringLiteral("CS"), cs), SortOrder::By(QStringLiteral("CSN")));
    // Earlier entries of out stay, so the result can be smaller than out.size().
    out += rows;
    return int(rows.size());
}

int ParamRec::Query(const Condition& where, const SortOrder& order, QList<ParamRec>& out, CDaoDatabase* db)
{
    db = Use(db);
    if (!db) {
        return -1;
    }
    out = Table().Select(db, where, order);
    // With no row found the record keeps its former fields, so test the result before relying on
    // them.
    if (!out.isEmpty()) {
        Set(out.last().Cs, out.last().CsN, out.last().CsNa, out.last().CsVal);
    }
    return int(out.size());
}

void ParamRec::Insert(const ParamRec& row, CDaoDatabase* db, int options)
{
    db = Use(db);
    if (db) {
        Table().Insert(db, row, options);
    }
}

void ParamRec::InsertArray(const QList<ParamRec>& rows, CDaoDatabase* db, int options)
{
    db = Use(db);
    if (!db) {
        return;
    }
    // The database is settled before the transaction starts, so the transaction and each Insert
    // inside it use the same one.
    RunInTransaction(db, [&] {
        for (const ParamRec& row : rows) {
            Insert(row, db, options);
        }
    });
}

void ParamRec::SetValue(int cs, int csn, const QString& value, CDaoDatabase* db)
{
    db = Use(db);
    if (db) {
        Table().Set(db, {{QStringLiteral("CSVAL"), value}}, Of(cs, csn));
    }
}

void ParamRec::Delete(int cs, int csn, CDaoDatabase* db)
{
    db = Use(db);
    if (db) {
        Table().Delete(db, Of(cs, csn));
    }
}

// The code is joined to the caller's condition, which need not name it. A result of 0 means either
// no matching row or no database; CountWhere tells these apart.
int ParamRec::DeleteWhere(int cs, const Condition& where, CDaoDatabase* db)
{
    db = Use(db);
    return db ? Table().Delete(db, Condition::Equals(QStringLiteral("CS"), cs) && where) : 0;
}

int ParamRec::SetValueWhere(int cs, const Condition& where, const QString& value, CDaoDatabase* db)
{
    db = Use(db);
    return db ? Table().Set(db, {{QStringLiteral("CSVAL"), value}}, Condition::Equals(QStringLiteral("CS"), cs) && where)
              : 0;
}

void ParamRec::DeleteAll(int cs, CDaoDatabase* db)
{
    db = Use(db);
    if (db) {
        Table().Delete(db, Condition::Equals(QStringLiteral("CS"), cs));
    }
}

// Takes the first row in descending order. The result can be negative: a code holding only numbers
// -1 and -2 gives -1, not 0.
int ParamRec::MaxNumber(int cs, CDaoDatabase* db)
{
    db = Use(db);
    ParamRec last;
    const Condition ofCode = Condition::Equals(QStringLiteral("CS"), cs);
    return db && Table().SelectFirst(db, ofCode, last, SortOrder::ByDescending(QStringLiteral("CSN"))) ? last.CsN : 0;
}

int ParamRec::Count(int cs, int csn, CDaoDatabase* db)
{
    db = Use(db);
    return db ? Table()->Count(db, Of(cs, csn)) : -1;
}

int ParamRec::CountWhere(int cs, const Condition& condition, CDaoDatabase* db)
{
    db = Use(db);
    return db ? Table()->Count(db, Condition::Equals(QStringLiteral("CS"), cs) && condition) : -1;
}

QStringList ParamRec::ValuesByName(int cs, int csn, const QString& csna, CDaoDatabase* db)
{
    db = Use(db);
    QStringList out;
    if (!db) {
        return out;
    }
    for (const ParamRec& row : Table().Select(db, Of(cs, csn) && Condition::Equals(QStringLiteral("CSNA"), csna))) {
        out << row.CsVal;
    }
    return out;
}

void ParamRec::DeleteValue(int cs, int csn, const QString& csna, const QString& csval, CDaoDatabase* db)
{
    db = Use(db);
    if (db) {
        Table().Delete(db, Of(cs, csn) && Condition::Equals(QStringLiteral("CSNA"), csna) &&
                               Condition::Equals(QStringLiteral("CSVAL"), csval));
    }
}

void ParamRec::Rename(int cs, int csn, const QString& oldName, const QString& newName, CDaoDatabase* db)
{
    db = Use(db);
    if (db) {
        Table().Set(db, {{QStringLiteral("CSNA"), newName}}, Of(cs, csn) && Condition::Equals(QStringLiteral("CSNA"), oldName));
    }
}

// Rows already numbered newCsn are not looked for or moved; both sets then share that number.
void ParamRec::Renumber(int cs, int csn, int newCsn, CDaoDatabase* db)
{
    db = Use(db);
    if (db) {
        Table().Set(db, {{QStringLiteral("CSN"), newCsn}}, Of(cs, csn));
    }
}

void ParamRec::ShiftNumbers(int cs, int by, CDaoDatabase* db)
{
    db = Use(db);
    if (db) {
        Table()->Increase(db, QStringLiteral("CSN"), by, Condition::Equals(QStringLiteral("CS"), cs));
    }
}

void ParamRec::DeleteAbove(int cs, int csn, CDaoDatabase* db)
{
    db = Use(db);
    if (db) {
        Table().Delete(db, Condition::Equals(QStringLiteral("CS"), cs) && Condition::Greater(QStringLiteral("CSN"), csn));
    }
}

int ParamRec::LoadTextList(int cs, int csn, int group, QStringList& out, CDaoDatabase* db)
{
    db = Use(db);
    if (!db) {
        return -1;
    }
    out.clear();
    // Sorting by value restores the saved order because positions are padded with blanks: "  2"
    // comes before " 10", whereas unpadded "10" would come before "2".
    const QList<ParamRec> rows =
        Table().Select(db, Of(cs, csn) && Condition::Equals(QStringLiteral("CSNA"), QString::number(group)),
                       SortOrder::By(QStringLiteral("CSVAL")));
    for (const ParamRec& row : rows) {
        out << row.CsVal.mid(3);
    }
    return int(out.size());
}

// To replace a list, call DeleteTextList first; otherwise the new entries repeat positions from 0
// beside the old ones.
void ParamRec::SaveTextList(int cs, int csn, int group, const QStringList& texts, CDaoDatabase* db)
{
    if (!db) {
        return;
    }
    // The three-character position cannot number a 1,001st entry.
    if (texts.size() > kMaxListEntries) {
        throw CDaoException(3163);
    }
    RunInTransaction(db, [&] {
        ParamRec row;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // Entry 12 with text "abc" is stored as " 12abc", and mid(3) on loading gives "abc"
            // back.
            row.Set(cs, csn, QString::number(group), QString::asprintf("%3d", int(i)) + texts[i]);
            Table().Insert(db, row);
        }
    });
}

void ParamRec::DeleteTextList(int cs, int csn, int group, CDaoDatabase* db)
{
    db = Use(db);
    if (db) {
        Table().Delete(db, Of(cs, csn) && Condition::Equals(QStringLiteral("CSNA"), QString::number(group)));
    }
}

QString LastFolder(int number, CDaoDatabase* db)
{
    try {
        return ParamRec(db).GetValue(ParamCode::LastFolders, number).trimmed();
    } catch (const CDaoException&) {
        return QString();
    }
}

// Deleting and inserting also works when no row exists yet, where SetValue would store nothing.
// The shared transaction keeps the old folder if the insert fails, and unlike in LastFolder the
// exception reaches the caller.
void RememberLastFolder(int number, const QString& name, const QString& folder, CDaoDatabase* db)
{
    RunInTransaction(db, [&] {
        ParamRec rows(db);
        rows.Delete(ParamCode::LastFolders, number);
        ParamRec row;
        row.Set(ParamCode::LastFolders, number, name, folder);
        rows.Insert(row);
    });
}
