/*
 * Holds one statement hook and one commit hook, each in a function-local static built at first
 * use. Setting a hook hands back the previous one, so a caller can restore it; running an empty
 * one does nothing.
 */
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

namespace {

CommitHook& InstalledCommitHook()
{
    static CommitHook hook;
    return hook;
}

} // namespace

CommitHook SetCommitHook(CommitHook hook)
{
    return std::exchange(InstalledCommitHook(), std::move(hook));
}

void RunCommitHook(const QString& path)
{
    if (const CommitHook& hook = InstalledCommitHook()) {
        hook(path);
    }
}
