#pragma once
// The multi-column ledger ("多栏账") of one account: one amount column per
// direct sub-account, debit columns first (sub-accounts whose column side
// DLF is 0 or 1) and credit columns after them (DLF -1). A journal row
// counts in the column of the sub-account it belongs to (a deeper account
// counts in its ancestor one level below the ledger's account), signed so
// that a debit column shows debits and a credit column credits as
// positive amounts; a row that belongs to no column counts nowhere.
//
// The builders append to the caller's array and return its size; a
// database error ends the work with the layer's exception after the rows
// appended up to then were taken back. Nothing is ever shown.
#include "books/LedgerQuery.h"
#include "books/MultiColumnLedgerRow.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;

// Replaces the three column lists by the sub-accounts one level below the
// code (the first-level accounts for an empty code) of the chart of
// accounts (kind 1) or the item chart (kind 0), in code order: first those
// whose DLF is 0 or more, then those below 0. A column's width is twice its
// account's DLW, or twice 5 when its DLF is 0. Returns the number of debit
// columns. On a database error the lists stay as they were.
int ListMultiColumnAccounts(int kind, const QString& accountCode, QStringList& columnCodes, QStringList& columnNames,
                            QList<int>& columnWidths, CDaoDatabase* db);

// The key of a journal row's column in SQL: the code KNO cut after the
// level below the account.
QString MultiColumnKeyExpression(const QString& accountCode);

// Appends the opening row ("期初余额汇总", when anything precedes the start
// month) and the rows of the period: entries, or month totals with
// monthSummary. The query's account scope is the ledger's one account; its
// journal, months and entry states count.
int BuildMultiColumnLedger(const LedgerQuery& query, const QStringList& columnCodes, int debitColumns,
                           bool monthSummary, QList<MultiColumnLedgerRow>& rows, CDaoDatabase* db);

// The period's rows after the opening row, which the builders take from
// the first row of the array when it holds one. Entries: every entry, then
// per month "本 月 合 计" when it had more than one entry and always
// "本 年 累 计". Month totals: per month "本 月 合 计" and "本 年 累 计".
// Signs hold +1 for a debit column and -1 for a credit column; the query
// gives the journal, the months, the entry states and the account whose
// sub-accounts are the columns.
int BuildMultiColumnDetailRows(const LedgerQuery& query, const QList<int>& signs, const QStringList& columnCodes,
                               QList<MultiColumnLedgerRow>& rows, CDaoDatabase* db);
int BuildMultiColumnMonthRows(const LedgerQuery& query, const QList<int>& signs, const QStringList& columnCodes,
                              QList<MultiColumnLedgerRow>& rows, CDaoDatabase* db);

// Hides the columns that stay empty (no row above 0.00001 in absolute
// value): they leave the three lists and every row, and the debit column
// count drops by the debit columns among them. Returns the column count left.
int RemoveEmptyColumns(QStringList& columnCodes, QStringList& columnNames, QList<int>& columnWidths,
                       int& debitColumns, QList<MultiColumnLedgerRow>& rows);
