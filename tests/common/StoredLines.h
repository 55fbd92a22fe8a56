#pragma once
// A query's rows with each value's storage kind, so that two ways of writing
// the same rows can be compared value by value.
#include <QString>
#include <QStringList>

class CDaoDatabase;

namespace lxtest {

// Every row of a query as "kind:value" joined by '|': N (NULL), I:integer,
// R:real (17 digits), T:text, B:hex blob.
QStringList StoredLines(CDaoDatabase& db, const QString& sql);

} // namespace lxtest
