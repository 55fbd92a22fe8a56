#include "report/ReportCatalogEntry.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/FileToolText.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoRowReader.h"

bool ReportCatalogEntry::Load(int number, const QString& subNo, CDaoDatabase* db)
{
    if (db == nullptr) {
        return false;
    }
    const Condition entry =
        Condition::Equals(QStringLiteral("nNo"), number) && Condition::Equals(QStringLiteral("sSubNo"), subNo);
    CDaoRowReader rows(db, QStringLiteral("Select rtrim(sNa),rtrim(srptNo) From bbInfo7 ") + entry.BoundWhere(),
                       entry.Params());
    if (!rows.MoveNext()) {
        return false;
    }
    nNo = number;
    sSubNo = subNo;
    sNa = QString::fromUtf8(rows.GetUtf8(0));
    srptNo = QString::fromUtf8(rows.GetUtf8(1));
    return true;
}

QList<ReportCatalogEntry> ReportCatalogEntry::EntriesOf(int number, CDaoDatabase* db)
{
    QList<ReportCatalogEntry> list;
    LoadList(Condition::Equals(QStringLiteral("nNo"), number), QString(), list, db);
    return list;
}

int ReportCatalogEntry::NextNumber(CDaoDatabase* db)
{
    return db == nullptr ? 1 : int(SelectLong(db, QStringLiteral("Select 1+iif(Count(*)>0,max(nNo),0) From bbInfo7")));
}

int ReportCatalogEntry::LoadList(const Condition& where, const QString& order, QList<ReportCatalogEntry>& list,
                                 CDaoDatabase* db)
{
    if (db == nullptr) {
        return 0;
    }
    int added = 0;
    CDaoRowReader rows(db,
                       QStringLiteral("Select nNo,rtrim(sSubNo),rtrim(sNa),rtrim(srptNo) From bbInfo7 %1 %2")
                           .arg(where.BoundWhere(), order),
                       where.Params());
    while (rows.MoveNext()) {
        ReportCatalogEntry e;
        e.nNo = int(rows.GetInt(0));
        e.sSubNo = QString::fromUtf8(rows.GetUtf8(1));
        e.sNa = QString::fromUtf8(rows.GetUtf8(2));
        e.srptNo = QString::fromUtf8(rows.GetUtf8(3));
        list.append(e);
        ++added;
    }
    return added;
}

int ReportCatalogEntry::FindIn(int number, const QString& subNo, const QList<ReportCatalogEntry>& list)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].nNo == number && list[i].sSubNo == subNo) {
            *this = list[i];
            return int(i);
        }
    }
    return -1;
}

void ParseReportKey(const QString& key, int& number, QString& subNo)
{
    if (key.isEmpty()) {
        number = -1;
        subNo.clear();
        return;
    }
    const qsizetype cut = key.indexOf(QLatin1Char('\\'));
    number = TextToInt(cut < 0 ? key : key.left(cut));
    subNo = cut < 0 ? QString() : key.mid(cut + 1);
}
