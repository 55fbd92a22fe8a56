#include "treasury/DimItemReferences.h"

#include "core/CLxData.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"

bool IsDimItemReferencedExcept(const QString& itemCode, const QStringList& excludedTables, CDaoDatabase* db)
{
    QStringList tables, columns, conditions;
    CollectReferenceColumns(QStringLiteral("PRG"), tables, columns, conditions);
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (excludedTables.contains(tables[i], Qt::CaseInsensitive) || !TableExists(db, tables[i])) {
            continue;
        }
        const QString sql = QStringLiteral("Select Count(*) From %1 ").arg(tables[i]) +
                            Condition::BeginsWith(columns[i], itemCode).Where() + conditions[i];
        if (SelectLong(db, sql) > 0) {
            return true;
        }
    }
    return false;
}
