/*
 * Asks the database for one count per listed column, of rows whose code starts with the given item
 * code, and stops at the first hit.
 */
#include "treasury/DimItemReferences.h"

#include "core/CLxData.h"
#include "core/Condition.h"
#include "core/DatabaseAccess.h"
#include "core/KeyHolder.h"

bool IsDimItemReferencedExcept(ModuleHost* holders, const QString& itemCode, const QStringList& excludedTables,
                               CDaoDatabase* db)
{
    for (const KeyHolder& h : CollectReferenceColumns(holders, QStringLiteral("PRG"))) {
        // Tables the database lacks are passed over, so the count below does not name them.
        if (excludedTables.contains(h.table, Qt::CaseInsensitive) || !TableExists(db, h.table)) {
            continue;
        }
        const Condition rows = h.Rows(Condition::BeginsWith(h.Column(), itemCode));
        if (SelectLong(db, QStringLiteral("Select Count(*) From %1 ").arg(h.table) + rows.BoundWhere(), rows.Params()) >
            0) {
            return true;
        }
    }
    return false;
}
