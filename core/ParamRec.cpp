#include "core/ParamRec.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/CDaoRowReader.h"
#include "platform/jet/SqlQuote.h"

#include <cstdio>

namespace {

constexpr int kMaxListEntries = 1000;

QString ReadValue(CDaoDatabase* db, const QString& sql)
{
    LX_Dbset set(0, 0, 1, db);
    set.m_textNames[0] = QStringLiteral("Expr1000");
    set.Open(dbOpenDynaset, sql);
    if (set.IsEOF()) {
        return {};
    }
    const QString value = set.m_texts[0];
    set.Close();
    return value;
}

} // namespace

void ParamRec::CreateTable(CDaoDatabase* db)
{
    db->Execute(QStringLiteral("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\tCSNA CHAR(200),CSVAL CHAR(200))"));
    db->Execute(QStringLiteral("CREATE Index SYSCSTAB On SysCsTab(CS)"));
}

ParamRec::ParamRec(const ParamRec& other) : Cs(other.Cs), CsN(other.CsN), CsNa(other.CsNa), CsVal(other.CsVal) {}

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
    if (!m_pDatabase) {
        return {};
    }
    return ReadValue(m_pDatabase,
                     QStringLiteral("SELECT Rtrim(CsVal) FROM SysCsTab Where Cs=%1 And CsN=%2").arg(cs).arg(csn));
}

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

int ParamRec::ReadRows(CDaoDatabase* db, const QString& sql, QList<ParamRec>* out)
{
    LX_Dbset set(2, 0, 2, db);
    set.m_longNames[0] = QStringLiteral("Cs");
    set.m_longNames[1] = QStringLiteral("CsN");
    set.m_textNames[0] = QStringLiteral("Expr1002");
    set.m_textNames[1] = QStringLiteral("Expr1003");
    set.Open(dbOpenDynaset, sql);
    int count = 0;
    while (!set.IsEOF()) {
        Set(set.m_longs[0], set.m_longs[1], set.m_texts[0], set.m_texts[1]);
        ++count;
        if (!out) {
            break;
        }
        out->append(*this);
        set.MoveNext();
    }
    return count;
}

int ParamRec::Load(int cs, int csn, ParamRec& out, CDaoDatabase* db)
{
    db = Use(db);
    if (!db) {
        return -1;
    }
    ParamRec row;
    const int found =
        row.ReadRows(db, QStringLiteral("Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab Where Cs=%1 And CsN=%2")
                             .arg(cs)
                             .arg(csn),
                     nullptr);
    if (found == 0) {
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
        return QString(QChar(0xFF));
    }
    return ReadValue(db, QStringLiteral("Select Rtrim(CsVal) From SysCsTab Where Cs=%1 And CsN=%2 And CsNa='%3'")
                             .arg(cs)
                             .arg(csn)
                             .arg(SqlEscape(csna)));
}

int ParamRec::LoadList(int cs, QList<ParamRec>& out, CDaoDatabase* db)
{
    db = Use(db);
    if (!db) {
        return -1;
    }
    ParamRec row;
    return row.ReadRows(
        db, QStringLiteral("Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab Where Cs=%1 Order By CsN").arg(cs), &out);
}

int ParamRec::Query(const QString& whereClause, const QString& orderClause, QList<ParamRec>& out, CDaoDatabase* db)
{
    db = Use(db);
    if (!db) {
        return -1;
    }
    out.clear();
    ReadRows(db, QStringLiteral("Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab %1 %2").arg(whereClause, orderClause),
             &out);
    return int(out.size());
}

void ParamRec::Insert(const ParamRec& row, CDaoDatabase* db, int options)
{
    db = Use(db);
    if (!db) {
        return;
    }
    db->Execute(QStringLiteral("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(%1,%2,'%3','%4')")
                    .arg(row.Cs)
                    .arg(row.CsN)
                    .arg(SqlEscape(row.CsNa), SqlEscape(row.CsVal)),
                options);
}

void ParamRec::InsertArray(const QList<ParamRec>& rows, CDaoDatabase* db, int options)
{
    db = Use(db);
    if (!db) {
        return;
    }
    RunInTransaction(db, [&] {
        for (const ParamRec& row : rows) {
            Insert(row, db, options);
        }
    });
}

void ParamRec::SetValue(int cs, int csn, const QString& value, CDaoDatabase* db)
{
    db = Use(db);
    if (!db) {
        return;
    }
    db->Execute(QStringLiteral("Update SysCsTab Set CsVal='%1' Where Cs=%2 And CsN=%3")
                    .arg(SqlEscape(value), QString::number(cs), QString::number(csn)),
                dbFailOnError);
}

void ParamRec::Delete(int cs, int csn, CDaoDatabase* db)
{
    db = Use(db);
    if (!db) {
        return;
    }
    db->Execute(QStringLiteral("Delete From SysCsTab Where Cs=%1 And CsN=%2").arg(cs).arg(csn), dbFailOnError);
}

void ParamRec::DeleteAll(int cs, CDaoDatabase* db)
{
    db = Use(db);
    if (!db) {
        return;
    }
    db->Execute(QStringLiteral("Delete From SysCsTab Where Cs=%1").arg(cs), dbFailOnError);
}

int ParamRec::MaxNumber(int cs, CDaoDatabase* db)
{
    db = Use(db);
    return db ? SelectLong(db, QStringLiteral("Select iif(Count(*)>0,Max(CsN),0) From SysCsTab Where Cs=?"), {cs}) : 0;
}

int ParamRec::Count(int cs, int csn, CDaoDatabase* db)
{
    db = Use(db);
    return db ? SelectLong(db, QStringLiteral("Select Count(*) From SysCsTab Where Cs=? And CsN=?"), {cs, csn}) : -1;
}

int ParamRec::CountWhere(int cs, const QString& condition, CDaoDatabase* db)
{
    db = Use(db);
    return db ? SelectLong(db, QStringLiteral("Select Count(*) From SysCsTab Where Cs=? And (%1)").arg(condition), {cs})
              : -1;
}

QStringList ParamRec::ValuesByName(int cs, int csn, const QString& csna, CDaoDatabase* db)
{
    db = Use(db);
    QStringList out;
    if (!db) {
        return out;
    }
    CDaoRowReader rows(db, QStringLiteral("Select Rtrim(CsVal) From SysCsTab Where Cs=? And CsN=? And CsNa=?"),
                       {cs, csn, csna});
    while (rows.MoveNext()) {
        out << QString::fromUtf8(rows.GetUtf8(0).toByteArray());
    }
    return out;
}

void ParamRec::DeleteValue(int cs, int csn, const QString& csna, const QString& csval, CDaoDatabase* db)
{
    db = Use(db);
    if (db) {
        db->Execute(QStringLiteral("Delete From SysCsTab Where Cs=? And CsN=? And CsNa=? And CsVal=?"), dbFailOnError,
                    {cs, csn, csna, csval});
    }
}

void ParamRec::Rename(int cs, int csn, const QString& oldName, const QString& newName, CDaoDatabase* db)
{
    db = Use(db);
    if (db) {
        db->Execute(QStringLiteral("Update SysCsTab Set CsNa=? Where Cs=? And CsN=? And CsNa=?"), dbFailOnError,
                    {newName, cs, csn, oldName});
    }
}

void ParamRec::Renumber(int cs, int csn, int newCsn, CDaoDatabase* db)
{
    db = Use(db);
    if (db) {
        db->Execute(QStringLiteral("Update SysCsTab Set CsN=? Where Cs=? And CsN=?"), dbFailOnError, {newCsn, cs, csn});
    }
}

void ParamRec::ShiftNumbers(int cs, int by, CDaoDatabase* db)
{
    db = Use(db);
    if (db) {
        db->Execute(QStringLiteral("Update SysCsTab Set CsN=CsN+? Where Cs=?"), dbFailOnError, {by, cs});
    }
}

void ParamRec::DeleteAbove(int cs, int csn, CDaoDatabase* db)
{
    db = Use(db);
    if (db) {
        db->Execute(QStringLiteral("Delete From SysCsTab Where Cs=? And CsN>?"), dbFailOnError, {cs, csn});
    }
}

int ParamRec::LoadTextList(int cs, int csn, int group, QStringList& out, CDaoDatabase* db)
{
    db = Use(db);
    if (!db) {
        return -1;
    }
    out.clear();
    LX_Dbset set(0, 0, 1, db);
    set.m_textNames[0] = QStringLiteral("Expr1000");
    set.Open(dbOpenDynaset,
             QStringLiteral("Select Rtrim(CsVal) From SysCsTab Where Cs=%1 And CsN=%2 And CsNa='%3' Order By CsVal")
                 .arg(cs)
                 .arg(csn)
                 .arg(group));
    while (!set.IsEOF()) {
        out << set.m_texts[0].mid(3);
        set.MoveNext();
    }
    return int(out.size());
}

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
        for (qsizetype i = 0; i < texts.size(); ++i) {
            db->Execute(QStringLiteral("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(%1,%2,'%3','%4%5')")
                            .arg(cs)
                            .arg(csn)
                            .arg(group)
                            .arg(QString::asprintf("%3d", int(i)), SqlEscape(texts[i])),
                        dbFailOnError);
        }
    });
}

void ParamRec::DeleteTextList(int cs, int csn, int group, CDaoDatabase* db)
{
    db = Use(db);
    if (!db) {
        return;
    }
    db->Execute(QStringLiteral("Delete From SysCsTab Where Cs=%1 And CsN=%2 And CsNa='%3'").arg(cs).arg(csn).arg(group),
                dbFailOnError);
}
