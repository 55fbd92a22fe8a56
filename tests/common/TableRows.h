#pragma once
// What a query selects, for comparing with expected rows.
#include "tests/common/QtPrinters.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDaoDatabase;

namespace lxtest {

// Every row of a query, each cell as text: NULL as "NULL", numbers in their
// shortest form.
QList<QStringList> ReadRows(CDaoDatabase& db, const QString& sql);

// Rows written as "a|b" strings, the shape the tests' tables use.
QStringList ReadLines(CDaoDatabase& db, const QString& sql);

// Each row of a query of `texts` text columns, read as the program reads
// them (LX_Dbset), as the columns joined by '|'.
QStringList Rows(CDaoDatabase* db, const QString& sql, int texts);

} // namespace lxtest
