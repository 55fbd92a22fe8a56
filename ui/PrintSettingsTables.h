#pragma once
// The tables of a year file that keep the print settings of forms: page
// values (LXPAGESET), column widths (FIELDWIDTH) and fonts (LXFONT).
#include <QString>

class CDaoDatabase;

// LXPAGESET, then FIELDWIDTH; engine errors reach the caller.
void CreatePageSetTables(CDaoDatabase* db);
void CreateFontTable(CDaoDatabase* db);

// The column lists of LXPAGESET and LXFONT, key columns first when asked
// for; in a select the face is read trimmed ("rtrim(lfFaceName)").
QString PageSetColumnList(bool withKeys);
QString FontColumnList(bool withKeys, bool forSelect = false);
