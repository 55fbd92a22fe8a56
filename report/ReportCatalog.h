#pragma once
// Operations on the set of reports of a year file. Each runs as one
// transaction: a refusal or a failing statement leaves every report table
// and the report variables as they were.
class CDaoDatabase;
struct ReportCatalogEntry;

// Gives the table named by oldEntry the number, sub-table number, name and
// 上报表号 of newEntry; a master's number moves through all eight report
// tables and its variables, a sub-table's number moves its whole subtree.
// A taken number or a subtree made too long is refused with its message.
// Engine errors throw CDaoException.
bool RenumberReport(const ReportCatalogEntry& newEntry, const ReportCatalogEntry& oldEntry, CDaoDatabase* db);
