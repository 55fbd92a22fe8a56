#pragma once
// The business periods of a year: parameter code 4 of a year file's
// SysCsTab, twelve start dates and the year-end date ("YYYYMMDD").
#include <QList>
#include <QString>

class CDaoDatabase;

// One row of the period table: CSN 1 to 12 a period's start, 13 the year end.
struct PeriodRow {
    int number = 0;
    QString name;
    QString value;
};

// The thirteen default rows of the year: the first of every month and
// 31 December. All or nothing; engine errors reach the caller.
void ResetPeriodTable(CDaoDatabase* db, int year);

// The start (or, with end set, the last day) of a period, clamped into
// 1 to 12. The end of period 12 is the year-end row as stored; the end of
// another period is the day before the next one starts. FALSE (all three 0)
// when the row is missing.
bool GetPeriodBound(int& year, int& month, int& day, CDaoDatabase* db, int period, bool end);
// "" when the year is one the year file's periods fall in (or the file
// has no periods); else the year (or the two years) they do, as a refusal
// names them: "应为2016年。".
QString YearsOfFileWanted(int year, CDaoDatabase* db);
// "" as above; else "年度超界！" followed by the years wanted.
QString YearOfFileFault(int year, CDaoDatabase* db);
// The same date as eight digits.
QString GetPeriodDateText(CDaoDatabase* db, int period, bool end);
// 0 before period 1, 1 to 12, 13 after the year end.
int PeriodOfDate(const QString& date, CDaoDatabase* db);
// Appends the rows in CSN order; returns how many were appended.
int LoadPeriodRows(QList<PeriodRow>& rows, CDaoDatabase* db);

// Why the date entered for rows[index] cannot be stored in a table of the
// year; "" when it can. The date must be eight digits, a real day, in the
// row's year range, and lie after the row before it and before the row
// after it.
QString CheckPeriodEntry(const QList<PeriodRow>& rows, int index, const QString& value, int year);
// Stores one row's date.
void UpdatePeriodValue(CDaoDatabase* db, int number, const QString& value);
