/*
 * Keeps toolbar builders by number; a load replaces the caller's list with the builder's result,
 * while an unknown number leaves the list untouched.
 */
#include "platform/fw/ToolBarResource.h"

#include <QHash>

namespace fw {

namespace {

QHash<int, std::function<QList<ToolBarButton>()>>& ToolBars()
{
    // Created on first use, so registration may happen during static initialisation.
    static QHash<int, std::function<QList<ToolBarButton>()>> toolBars;
    return toolBars;
}

} // namespace

void RegisterToolBarResource(int id, std::function<QList<ToolBarButton>()> builder)
{
    ToolBars().insert(id, std::move(builder));
}

bool LoadToolBarResource(int id, QList<ToolBarButton>& buttons)
{
    auto it = ToolBars().constFind(id);
    if (it == ToolBars().constEnd()) {
        return false;
    }
    buttons = (*it)();
    return true;
}

} // namespace fw
