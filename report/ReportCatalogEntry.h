#pragma once
// One row of the report catalogue bbInfo7: a master (empty sub-table number)
// or a sub-table, with its name and 上报表号.
#include <QList>
#include <QString>

class CDaoDatabase;
class Condition;
class SortOrder;

struct ReportCatalogEntry {
    int nNo = 0;
    QString sSubNo;
    QString sNa;
    QString srptNo;

    void Clear() { *this = ReportCatalogEntry(); }
    // Takes the row of (number, sub-table number) when the catalogue has it.
    bool Load(int number, const QString& subNo, CDaoDatabase* db);
    // Appends the rows the condition selects (its values bound) in the order
    // of the catalogue's columns given (the table's when empty); the number
    // appended.
    static int LoadList(const Condition& where, const SortOrder& order, QList<ReportCatalogEntry>& list,
                        CDaoDatabase* db);
    // The rows of one report: its master and its sub-tables.
    static QList<ReportCatalogEntry> EntriesOf(int number, CDaoDatabase* db);
    // The number a new report takes: one past the largest, 1 in an empty
    // catalogue.
    static int NextNumber(CDaoDatabase* db);
    // The index of the first entry of that number and sub-table number (texts
    // compared exactly), copied into this entry; -1 when there is none.
    int FindIn(int number, const QString& subNo, const QList<ReportCatalogEntry>& list);
    bool operator==(const ReportCatalogEntry&) const = default;
};

// A report key: the number, or the number, '\' and the sub-table number
// ("3\1\2"). An empty key gives -1 and an empty rest.
void ParseReportKey(const QString& key, int& number, QString& subNo);
