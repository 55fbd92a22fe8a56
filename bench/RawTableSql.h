#pragma once
// A declared table (core/TableDeclaration.h) made on plain SQLite, so that a
// raw reference holds the same columns and indexes as the year file: the
// declaration's own statements, an index named as its table renamed, since
// SQLite keeps tables and indexes in one namespace (as the layer does).
#include "core/TableDeclaration.h"

#include <QString>
#include <QStringList>

#include <string>

namespace bench {

inline std::string RawTableSql(const TableDeclaration& table)
{
    QList<IndexDeclaration> indexes = table.Indexes();
    for (IndexDeclaration& index : indexes) {
        if (index.name.compare(table.Name(), Qt::CaseInsensitive) == 0) {
            index.name += QStringLiteral("_key");
        }
    }
    const TableDeclaration raw(table.Name(), table.Columns(), indexes);
    QStringList statements{raw.CreateTableSql()};
    statements << raw.CreateIndexSql();
    return (statements.join(QLatin1Char(';')) + QLatin1Char(';')).toStdString();
}

} // namespace bench
