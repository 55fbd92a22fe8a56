#include "core/ModuleHost.h"

namespace {
ModuleHost* g_host = nullptr;
}

ModuleHost::~ModuleHost() = default;

ModuleHost* GetModuleHost()
{
    return g_host;
}

ModuleHost* SetModuleHost(ModuleHost* host)
{
    ModuleHost* previous = g_host;
    g_host = host;
    return previous;
}
