#pragma once
// One statement that fills a table from another: "Insert Into T(a,b,…)
// Select x,y,… From S". Both column lists come from the two tables'
// declarations and each value is paired with its column by name, so a
// column can neither be left out nor take its neighbour's value; only what
// differs from a plain copy (a column taken from another of the source, a
// value made from several, a fixed value) is written out.
#include "core/TableDeclaration.h"

#include <QList>
#include <QString>

// "Insert Into <into>(<into's columns>) Select <values> From <from>", a value
// per column of into in its declared order: the one given for it, else from's
// column of the same name (names compare without regard to case). A column
// into has that from lacks and that is given no value, or a value given for
// a column into lacks, is refused as the engine refuses an unknown name
// (CDaoException 3265), before any statement runs.
QString InsertSelectSql(const TableDeclaration& into, const TableDeclaration& from,
                        const QList<ColumnSource>& given = {});
