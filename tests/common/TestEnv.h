#pragma once
#include <QString>

namespace lxtest {

// The private folder this test process runs in: HOME, the XDG folders and
// the data root all lie below it, so no test touches a real user's files.
QString TempRoot();

// A fresh empty folder below TempRoot(), named after the calling test.
QString MakeTempDir(const QString& name);

} // namespace lxtest
