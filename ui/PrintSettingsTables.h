#pragma once
// The tables of a year file that keep the print settings of forms: page
// values (LXPAGESET), column widths (FIELDWIDTH) and fonts (LXFONT).
#include <QString>

class CDaoDatabase;
class TableDeclaration;

// LXPAGESET(nFlag, sFieldMode CHAR(20), then the page values), every other column LONG.
const TableDeclaration& PageSetTable();
// FIELDWIDTH(NFLAG, SFIELDMODE CHAR(20), NFIELD, NWIDTH).
const TableDeclaration& FieldWidthTable();
// LXFONT(nFlag, sFieldMode CHAR(20), nOrd, the font's values, lfFaceName CHAR(60)).
const TableDeclaration& FontTable();

// LXPAGESET, then FIELDWIDTH; engine errors reach the caller.
void CreatePageSetTables(CDaoDatabase* db);
void CreateFontTable(CDaoDatabase* db);

// The column lists of LXPAGESET and LXFONT, key columns first when asked
// for; in a select the face is read trimmed ("rtrim(lfFaceName)").
QString PageSetColumnList(bool withKeys);
QString FontColumnList(bool withKeys, bool forSelect = false);
