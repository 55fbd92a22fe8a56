/*
 * Reads catalogue rows into entries, finds an entry in a list already read, and splits report
 * keys. Load and LoadList go through the same row reader with the same trimming, so an entry has
 * the same texts whichever way it was read. Both accept a null database and then report nothing
 * found.
 */
#include "report/ReportCatalogEntry.h"

#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/FileToolText.h"
#include "core/RecordRows.h"
#include "core/SortOrder.h"
#include "platform/jet/CDaoDatabase.h"
#include "report/ReportTables.h"

bool ReportCatalogEntry::Load(int number, const QString& subNo, CDaoDatabase* db)
{
    if (db == nullptr) {
        return false;
    }
    // Names and upload numbers read as the engine's RTrim leaves them: only
    // trailing spaces go, a tab or another blank the operator typed stays.
    RecordRows<ReportCatalogEntry> rows(ReportCatalogTable(), db, SubTableRows(number, subNo), SortOrder(),
                                        TextTrim::Spaces);
    // Read into a separate entry, so this one keeps its contents when there is no such row.
    ReportCatalogEntry found;
    if (!rows.Next(found)) {
        return false;
    }
    nNo = number;
    sSubNo = subNo;
    sNa = found.sNa;
    srptNo = found.srptNo;
    return true;
}

QList<ReportCatalogEntry> ReportCatalogEntry::EntriesOf(int number, CDaoDatabase* db)
{
    QList<ReportCatalogEntry> list;
    // The result is sorted by the table's own order, as the SortOrder is empty.
    LoadList(ReportRows(number), SortOrder(), list, db);
    return list;
}

int ReportCatalogEntry::NextNumber(CDaoDatabase* db)
{
    // Gaps are not filled: with reports 1 and 7 the next number is 8. The iif is needed because
    // max over no rows is Null.
    return db == nullptr ? 1
                         : int(SelectLong(db, QStringLiteral("Select 1+iif(Count(*)>0,max(nNo),0) From ") +
                                                  ReportTable(kReportCatalogue).Name()));
}

int ReportCatalogEntry::LoadList(const Condition& where, const SortOrder& order, QList<ReportCatalogEntry>& list,
                                 CDaoDatabase* db)
{
    if (db == nullptr) {
        return 0;
    }
    int added = 0;
    RecordRows<ReportCatalogEntry> rows(ReportCatalogTable(), db, where, order, TextTrim::Spaces);
    ReportCatalogEntry e;
    while (rows.Next(e)) {
        // Rows are added behind what the list already holds; it is not emptied first.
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
    // Only the first backslash cuts: 3\1\2 has it at index 1, giving number 3 and the rest 1\2,
    // while 3 alone gives an empty rest.
    const qsizetype cut = key.indexOf(QLatin1Char('\\'));
    number = TextToInt(cut < 0 ? key : key.left(cut));
    subNo = cut < 0 ? QString() : key.mid(cut + 1);
}
