/*
 * Keeps the one process-wide host pointer, which is stored without being owned.
 */
#include "ui/PrintHost.h"

namespace {
PrintHost* g_host = nullptr;
}

PrintHost::~PrintHost() = default;

PrintHost* GetPrintHost()
{
    return g_host;
}

void SetPrintHost(PrintHost* host)
{
    g_host = host;
}
