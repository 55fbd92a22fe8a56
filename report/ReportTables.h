#pragma once
// The report tables of a year file, each declared once: bbInfo and the
// numbered bbInfo1 to bbInfo7 (report/CLxbbDataDatabase.h says what each
// holds). Every statement over them, and every test's copy of them, comes
// from these declarations; a report's rows in any of them are the rows of
// its number. Kinds that stay written out, every value bound:
// - updates that compute a column from itself (a subtree's numbers moved
//   under a new parent, cells shifted by a count, counts negated by a
//   file's upgrade), which a declaration's update (a column set to a
//   value) cannot say;
// - the one-value reads of a Count or Max (bbna()'s catalogue name among
//   them), from the declaration's table name;
// - the one-off steps that bring a file from before multi-level sub-tables
//   to these tables (report/CBbDataType.cpp): Insert … Select from the old
//   numbered layout, each a SchemaStatement over the declarations' columns;
// - the report formulas' own sql(), the user's statement stored in the
//   report. (The condition of the formulas' sum() and count() is a formula
//   expression evaluated for each cell, never SQL.)
#include "core/Condition.h"
#include "core/RecordTable.h"
#include "core/TableDeclaration.h"
#include "report/ReportCatalogEntry.h"

#include <QList>

// The tables by their number: 0 is bbInfo, n from 1 to 7 is bbInfo<n>.
enum ReportTableNo {
    kReportInfo = 0,
    kReportPage = 1,
    kReportBreaks = 2,
    kReportSizes = 3,
    kReportAttributes = 4,
    kReportTexts = 5,
    kReportSubTableValues = 6,
    kReportCatalogue = 7,
    kReportTableCount = 8,
};

// The declaration of table n (0 to 7).
const TableDeclaration& ReportTable(int n);
// All eight, bbInfo first.
const QList<TableDeclaration>& ReportTables();
// The catalogue bbInfo7, each column mapped to its field of the entry.
const RecordTable<ReportCatalogEntry>& ReportCatalogTable();
// bbInfo6 as a file from before multi-level sub-tables holds it: each
// sub-table by a number nSubNo in place of its path, no index. Opening such
// a file converts it to today's bbInfo6 column by column.
const TableDeclaration& NumberedSubTableValues();

// The rows of report number in any of the tables.
Condition ReportRows(int number);
// The rows of one sub-table of it, or of its master for "" (bbInfo6, bbInfo7).
Condition SubTableRows(int number, const QString& subNo);
// Its sub-table subNo and every one below it, levels joined by '\'
// ("2" takes 2\1 and 2\1\3, never 21); without the sub-table itself
// for codesBelowOnly.
Condition SubTreeRows(int number, const QString& subNo, bool codesBelowOnly = false);
