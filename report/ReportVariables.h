#pragma once
// The report module's built-in formula variables: what a report's variable
// table holds before the user changes it.
class CDaoDatabase;
class VarSet;

// Appends them to the set; the department-budget unit variables only when
// the year file holds the department's budget table.
void AddReportVariables(VarSet& set, CDaoDatabase* year);
