#pragma once
// A table's layout as the engine reports it (the name it is listed under, its
// columns with type and width in order, its indexes with their columns), for
// comparing the tables two ways of making them leave in a file, or a file's
// table with the layout stored files hold, written out as data.
#include <QString>
#include <QStringList>

#include <iosfwd>

class CDaoDatabase;

namespace lxtest {

// One line per part; "" when the file has no such table.
QString TableShape(CDaoDatabase& db, const QString& table);
// The shape with the columns' places left out, its lines sorted: an upgrade
// appends the columns it adds, so only what is there is compared.
QStringList ShapeInAnyOrder(CDaoDatabase& db, const QString& table);

// A table as stored files hold it: its name, its columns in order as
// "NAME TYPE" with the engine's type and width ("KNO CHAR(25)", "CLAS LONG",
// "MY DOUBLE", "nId COUNTER"), and its indexes as "NAME(COL,COL)", with
// " unique" after a unique one. The reference the product's declarations are
// compared with.
struct StoredTable {
    QString name;
    QStringList columns;
    QStringList indexes;
};

// The table in the file in that form, its indexes sorted by name; an empty
// name and nothing else when the file lacks it.
StoredTable LayoutOf(CDaoDatabase& db, const QString& table);
// The layout with its columns sorted too, for an upgraded file.
StoredTable InAnyOrder(StoredTable table);

bool operator==(const StoredTable& a, const StoredTable& b);
// Shown by a failed comparison.
void PrintTo(const StoredTable& table, std::ostream* out);

} // namespace lxtest
