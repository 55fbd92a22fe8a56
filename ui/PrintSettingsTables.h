#pragma once
// The tables of a year file that keep the print settings of forms: page
// values (LXPAGESET), column widths (FIELDWIDTH) and fonts (LXFONT).
class CDaoDatabase;

// LXPAGESET, then FIELDWIDTH; engine errors reach the caller.
void CreatePageSetTables(CDaoDatabase* db);
void CreateFontTable(CDaoDatabase* db);
