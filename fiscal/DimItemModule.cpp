#include "fiscal/DimItemModule.h"

#include "fiscal/CCkKm.h"
#include "fiscal/DimLevels.h"

namespace {

DimItemModuleSource& ModuleSource()
{
    static DimItemModuleSource source;
    return source;
}

} // namespace

void SetDimItemModuleSource(DimItemModuleSource source)
{
    ModuleSource() = std::move(source);
}

DimItemModule* InstalledDimItemModule()
{
    return ModuleSource() ? ModuleSource()() : nullptr;
}

bool ChangeDimLevelLength(CDaoDatabase* db, int group, int level, int newLength, UserMessage* why)
{
    DimItemModule* module = InstalledDimItemModule();
    const QString defaultLength = module ? module->DefaultLevelLength(group * kDimLevels + level) : QString();
    const bool changed = StoreDimLevelLength(db, group, level, newLength, defaultLength, why);
    if (module) {
        module->LoadLevelLengths(db);
    }
    return changed;
}
