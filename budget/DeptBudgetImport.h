#pragma once
// The import command of department budget data files (".dpx").
class CDaoDatabase;

// The file chosen (the last one proposed) and remembered, opened read-only,
// checked and imported with the operator told and asked as the checks
// go; TRUE when data were imported.
bool ImportDepartmentBudgetFile(CDaoDatabase* db);
