#include "vouchers/TemplateEntryRecord.h"

#include "core/DatabaseAccess.h"
#include "core/DbTransaction.h"
#include "core/LX_Dbset.h"
#include "platform/jet/CDaoDatabase.h"
#include "vouchers/TemplateDirRecord.h"

namespace {

int Sign(int value)
{
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

int CountLines(int number, int line, CDaoDatabase* db)
{
    return SelectLong(db, QStringLiteral("Select Count(*) From AutCer Where N=? And RN=?"), JetParams{number, line});
}

JetParams LineValues(const TemplateEntryRecord& r)
{
    return {r.MRY, r.KNO, r.F, r.FML, r.FMLNU, r.UsingSubText()};
}

// The lines of a select of F and the five texts, from the line number
// column on when it is asked for.
void ReadLines(LX_Dbset& set, bool withNumber, TemplateEntryArray& array)
{
    while (!set.IsEOF()) {
        TemplateEntryRecord r;
        if (withNumber) {
            r.RN = QString::number(set.m_longs.value(0));
        }
        r.F = Sign(set.m_longs.value(withNumber ? 1 : 0));
        r.MRY = set.m_texts.value(0);
        r.KNO = set.m_texts.value(1);
        r.FML = set.m_texts.value(2);
        r.FMLNU = set.m_texts.value(3);
        r.SetUsingSub(set.m_texts.value(4));
        array.append(r);
        set.MoveNext();
    }
}

} // namespace

QString TemplateEntryRecord::UsingSubText() const
{
    QString text;
    for (int flag : flags) {
        text += QString::number(flag);
    }
    return text;
}

void TemplateEntryRecord::SetUsingSub(const QString& text)
{
    for (int i = 0; i < kFlagCount; ++i) {
        flags[size_t(i)] = text.size() > i && text.at(i) == u'1' ? 1 : 0;
    }
}

int TemplateEntryRecord::ReadTemplateEntries(const QString& number, TemplateEntryArray& array, CDaoDatabase* db)
{
    int n = 0;
    if (!TemplateDirRecord::ReadNumberText(number, n)) {
        return 0;
    }
    LX_Dbset set(2, 0, 5, db);
    set.m_longNames = {QStringLiteral("RN"), QStringLiteral("F")};
    for (int i = 0; i < 5; ++i) {
        set.m_textNames[i] = QStringLiteral("Expr%1").arg(1002 + i);
    }
    set.Open(dbOpenSnapshot,
             QStringLiteral("Select RN,F,rtrim(MRY),rtrim(KNO),rtrim(FML),rtrim(FMLNU),rtrim(usingsub) From AutCer "
                            "Where N=? Order By RN"),
             0, JetParams{n});
    const qsizetype before = array.size();
    ReadLines(set, true, array);
    return int(array.size() - before);
}

int TemplateEntryRecord::FindEntryIndex(const QString& line, const TemplateEntryArray& array)
{
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (array[i].RN == line) {
            return int(i);
        }
    }
    return -1;
}

bool TemplateEntryRecord::InsertTemplateEntry(const QString& number, const TemplateEntryRecord& record,
                                              CDaoDatabase* db)
{
    int n = 0;
    int line = 0;
    if (!TemplateDirRecord::ReadNumberText(number, n) || !TemplateDirRecord::ReadNumberText(record.RN, line)) {
        return false;
    }
    return RunInTransactionIf(db, [&] {
        db->Execute(QStringLiteral("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU,usingsub) Values(?,?,?,?,?,?,?,?)"),
                    dbFailOnError, JetParams{n, line} + LineValues(record));
        return CountLines(n, line, db) < 2;
    });
}

bool TemplateEntryRecord::UpdateTemplateEntry(const QString& number, const QString& formerLine,
                                              const TemplateEntryRecord& record, CDaoDatabase* db)
{
    int n = 0;
    int line = 0;
    int former = 0;
    if (!TemplateDirRecord::ReadNumberText(number, n) || !TemplateDirRecord::ReadNumberText(record.RN, line)
        || !TemplateDirRecord::ReadNumberText(formerLine, former)) {
        return false;
    }
    return RunInTransactionIf(db, [&] {
        db->Execute(QStringLiteral("Update AutCer Set N=?,RN=?,MRY=?,KNO=?,F=?,FML=?,FMLNU=?,usingsub=? "
                                   "Where N=? And RN=?"),
                    dbFailOnError, JetParams{n, line} + LineValues(record) + JetParams{n, former});
        return CountLines(n, line, db) < 2;
    });
}

void TemplateEntryRecord::DeleteTemplateEntry(const QString& number, const QString& line, CDaoDatabase* db)
{
    int n = 0;
    int l = 0;
    if (!TemplateDirRecord::ReadNumberText(number, n) || !TemplateDirRecord::ReadNumberText(line, l)) {
        return;
    }
    db->Execute(QStringLiteral("Delete From AutCer Where N=? And RN=?"), dbFailOnError, JetParams{n, l});
}

int TemplateEntryRecord::NextEntryNumber(const QString& number, CDaoDatabase* db)
{
    int n = 0;
    if (!TemplateDirRecord::ReadNumberText(number, n)) {
        return 1;
    }
    return SelectLong(db, QStringLiteral("Select iif(Count(*)>0,Max(RN),0) From AutCer Where N=?"), JetParams{n}) + 1;
}

bool TemplateEntryRecord::CopyTemplateEntry(const QString& targetNumber, CDaoDatabase* target,
                                            const QString& sourceNumber, const QString& sourceLine,
                                            CDaoDatabase* source)
{
    int n = 0;
    int line = 0;
    if (!TemplateDirRecord::ReadNumberText(sourceNumber, n) || !TemplateDirRecord::ReadNumberText(sourceLine, line)) {
        return false;
    }
    TemplateEntryArray found;
    {
        LX_Dbset set(1, 0, 5, source);
        set.m_longNames = {QStringLiteral("F")};
        for (int i = 0; i < 5; ++i) {
            set.m_textNames[i] = QStringLiteral("Expr%1").arg(1001 + i);
        }
        set.Open(dbOpenSnapshot,
                 QStringLiteral("Select F,rtrim(MRY),rtrim(KNO),rtrim(FML),rtrim(FMLNU),rtrim(usingsub) From AutCer "
                                "Where N=? And RN=?"),
                 0, JetParams{n, line});
        ReadLines(set, false, found);
    }
    if (found.isEmpty()) {
        return false;
    }
    TemplateEntryRecord record = found.first();
    record.RN = QString::number(line);
    return InsertTemplateEntry(targetNumber, record, target);
}
