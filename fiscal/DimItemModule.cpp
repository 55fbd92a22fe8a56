/*
 * Changes one level's length in the database and then refreshes the ledger module's own table.
 */
#include "fiscal/DimItemModule.h"

#include "fiscal/CCkKm.h"
#include "fiscal/ItemLedger.h"

bool ChangeDimLevelLength(const ItemLedger& items, CDaoDatabase* db, int group, int level, int newLength,
                          UserMessage* why)
{
    DimItemModule* module = items.Module();
    const QString defaultLength = module ? module->DefaultLevelLength(group * kDimLevels + level) : QString();
    const bool changed = StoreDimLevelLength(db, items, group, level, newLength, defaultLength, why);
    // The reload also runs when nothing was stored, without affecting the result.
    if (module) {
        module->LoadLevelLengths(db);
    }
    return changed;
}
