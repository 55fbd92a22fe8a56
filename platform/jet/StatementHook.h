#pragma once
// A seam for tests: a function told every action statement before the
// database runs it (CDaoDatabase::Execute, and each multi-row INSERT of a
// CDaoBulkLoad). A hook that throws CDaoException makes that statement fail
// as the engine would, so that a test can fail the last statement of an
// operation and watch it leave the data as it was.
#include <QString>

#include <functional>

using StatementHook = std::function<void(const QString& sql)>;

// Installs the hook (an empty one removes it) and returns the previous one.
StatementHook SetStatementHook(StatementHook hook);
// Calls the installed hook, if any.
void RunStatementHook(const QString& sql);

// A seam for tests of cut-off work: told the path of each file just before
// its part of a workspace transaction is committed, so that a test can end
// the program between the commits of two files.
using CommitHook = std::function<void(const QString& path)>;
CommitHook SetCommitHook(CommitHook hook);
void RunCommitHook(const QString& path);
