#include "treasury/DimItemReferences.h"

#include "core/CLxData.h"
#include "core/DatabaseAccess.h"
#include "platform/jet/SqlQuote.h"

bool IsDimItemReferencedExcept(const QString& itemCode, const QStringList& excludedTables, CDaoDatabase* db)
{
    QStringList tables, columns, conditions;
    CollectReferenceColumns(QStringLiteral("PRG"), tables, columns, conditions);
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (excludedTables.contains(tables[i], Qt::CaseInsensitive) || !TableExists(db, tables[i])) {
            continue;
        }
        const QString sql = QStringLiteral("Select Count(*) From %1 Where %2 Like '%3*'")
                                .arg(tables[i], columns[i], SqlLikeEscape(itemCode)) +
                            conditions[i];
        if (SelectLong(db, sql) > 0) {
            return true;
        }
    }
    return false;
}
