#pragma once
// A table's layout as the engine reports it (the name it is listed under, its
// columns with type and width in order, its indexes with their columns), for
// comparing the tables two ways of making them leave in a file.
#include <QString>
#include <QStringList>

class CDaoDatabase;

namespace lxtest {

// One line per part; "" when the file has no such table.
QString TableShape(CDaoDatabase& db, const QString& table);
// The shape with the columns' places left out, its lines sorted: an upgrade
// appends the columns it adds, so only what is there is compared.
QStringList ShapeInAnyOrder(CDaoDatabase& db, const QString& table);

} // namespace lxtest
