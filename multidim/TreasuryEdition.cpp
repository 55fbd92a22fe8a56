#include "multidim/TreasuryEdition.h"

#include "shell/CLxApp.h"

namespace {

bool EditionIs(const char* extension)
{
    const CLxApp* app = GetApp();
    return app && app->GetDataFileExt().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

} // namespace

bool IsQkdEdition()
{
    return EditionIs("qkd");
}

bool IsDpxEdition()
{
    return EditionIs("dpx");
}
