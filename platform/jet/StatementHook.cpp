#include "platform/jet/StatementHook.h"

#include <utility>

namespace {

StatementHook& Installed()
{
    static StatementHook hook;
    return hook;
}

} // namespace

StatementHook SetStatementHook(StatementHook hook)
{
    return std::exchange(Installed(), std::move(hook));
}

void RunStatementHook(const QString& sql)
{
    if (const StatementHook& hook = Installed()) {
        hook(sql);
    }
}
