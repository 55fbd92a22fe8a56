#include "fiscal/DimItemModule.h"

#include "fiscal/CCkKm.h"
#include "fiscal/Configuration.h"

bool ChangeDimLevelLength(const Configuration& configuration, CDaoDatabase* db, int group, int level, int newLength,
                          UserMessage* why)
{
    DimItemModule* module = configuration.ItemModule();
    const QString defaultLength = module ? module->DefaultLevelLength(group * kDimLevels + level) : QString();
    const bool changed = StoreDimLevelLength(db, configuration.Levels(), group, level, newLength, defaultLength, why);
    if (module) {
        module->LoadLevelLengths(db);
    }
    return changed;
}
