#pragma once
// The four tables of a year file that hold the layouts of forms: LxFormList
// (one row per form), LxFormFormula (its columns), LxFormTopWord (the merged
// cells of its column header) and LxFormHeadNote (its head and tail fields).
#include <QList>

class CDaoDatabase;
class TableDeclaration;

// The four tables' declarations, in the order above.
const QList<TableDeclaration>& FormTables();
// Creates each of the four tables that the file lacks; engine errors reach
// the caller.
void CreateFormTables(CDaoDatabase* db);
