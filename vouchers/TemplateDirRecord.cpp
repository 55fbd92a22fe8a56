#include "vouchers/TemplateDirRecord.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "core/NumberFormat.h"
#include "platform/jet/CDaoDatabase.h"
#include "vouchers/TemplateEntryRecord.h"

namespace {

// The stored flag character as the flag: its leading number, 0 to 9.
int FlagFromText(const QString& text)
{
    const int flag = text.trimmed().left(1).toInt();
    return flag >= 0 && flag <= 9 ? flag : 0;
}

int CountTemplates(int number, CDaoDatabase* db)
{
    return SelectLong(db, QStringLiteral("Select Count(*) From AutDir Where N=?"), JetParams{number});
}

} // namespace

bool TemplateDirRecord::ReadNumberText(const QString& text, int& number)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9 || !IsAllDigits(t)) {
        return false;
    }
    number = t.toInt();
    return true;
}

QString TemplateDirRecord::ReadEntryTemplates(const QString& number, CDaoDatabase* db)
{
    int n = 0;
    if (!ReadNumberText(number, n)) {
        return QString();
    }
    LX_Dbset set(0, 0, 2, db);
    set.m_textNames = {QStringLiteral("Expr1000"), QStringLiteral("Expr1001")};
    set.Open(dbOpenSnapshot, QStringLiteral("Select RTrim(NA),RTrim(bz) From AutDir Where N=?"), 0, JetParams{n});
    if (set.IsEOF()) {
        return QString();
    }
    N = QString::number(n);
    NA = set.m_texts.value(0);
    bz = FlagFromText(set.m_texts.value(1));
    return NA;
}

int TemplateDirRecord::ReadAllEntryTemplates(TemplateDirArray& array, CDaoDatabase* db)
{
    LX_Dbset set(1, 0, 2, db);
    set.m_longNames = {QStringLiteral("N")};
    set.m_textNames = {QStringLiteral("Expr1001"), QStringLiteral("Expr1002")};
    set.Open(dbOpenSnapshot, QStringLiteral("Select N,RTrim(NA),RTrim(bz) From AutDir Order By N"));
    int count = 0;
    while (!set.IsEOF()) {
        TemplateDirRecord r;
        r.N = QString::number(set.m_longs.value(0));
        r.NA = set.m_texts.value(0);
        r.bz = FlagFromText(set.m_texts.value(1));
        array.append(r);
        ++count;
        set.MoveNext();
    }
    return count;
}

int TemplateDirRecord::FindTemplateIndex(const QString& number, const TemplateDirArray& array)
{
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (array[i].N == number) {
            return int(i);
        }
    }
    return -1;
}

bool TemplateDirRecord::InsertEntryTemplate(const TemplateDirRecord& record, CDaoDatabase* db)
{
    int n = 0;
    if (!ReadNumberText(record.N, n)) {
        return false;
    }
    return RunInTransactionIf(db, [&] {
        db->Execute(QStringLiteral("Insert Into AutDir(N,NA,bz) Values(?,?,?)"), dbFailOnError,
                    JetParams{n, record.NA, QString::number(record.bz)});
        return CountTemplates(n, db) < 2;
    });
}

bool TemplateDirRecord::UpdateEntryTemplate(const QString& former, const TemplateDirRecord& record, CDaoDatabase* db)
{
    int n = 0;
    int old = 0;
    if (!ReadNumberText(record.N, n) || !ReadNumberText(former, old)) {
        return false;
    }
    // The lines move with the template in the same transaction, so a
    // failure cannot leave them under the former number.
    return RunInTransactionIf(db, [&] {
        db->Execute(QStringLiteral("Update AutDir Set N=?,NA=?,bz=? Where N=?"), dbFailOnError,
                    JetParams{n, record.NA, QString::number(record.bz), old});
        if (CountTemplates(n, db) > 1) {
            return false;
        }
        if (n != old) {
            db->Execute(QStringLiteral("Update AutCer Set N=? Where N=?"), dbFailOnError, JetParams{n, old});
        }
        return true;
    });
}

void TemplateDirRecord::DeleteEntryTemplate(const QString& number, CDaoDatabase* db)
{
    int n = 0;
    if (!ReadNumberText(number, n)) {
        return;
    }
    RunInTransaction(db, [&] {
        db->Execute(QStringLiteral("Delete From AutDir Where N=?"), dbFailOnError, JetParams{n});
        db->Execute(QStringLiteral("Delete From AutCer Where N=?"), dbFailOnError, JetParams{n});
    });
}

int TemplateDirRecord::NextTemplateNumber(CDaoDatabase* db)
{
    return SelectLong(db, QStringLiteral("Select iif(Count(*)>0,Max(N),0) From AutDir")) + 1;
}

bool TemplateDirRecord::CopyEntryTemplate(const QString& number, CDaoDatabase* target, CDaoDatabase* source)
{
    TemplateDirRecord record;
    if (record.ReadEntryTemplates(number, source).isEmpty() && record.N.isEmpty()) {
        return false;
    }
    TemplateEntryArray lines;
    TemplateEntryRecord::ReadTemplateEntries(record.N, lines, source);
    // The template arrives whole or not at all.
    return RunInTransactionIf(target, [&] {
        if (!InsertEntryTemplate(record, target)) {
            return false;
        }
        for (const TemplateEntryRecord& line : lines) {
            TemplateEntryRecord::InsertTemplateEntry(record.N, line, target);
        }
        return true;
    });
}
