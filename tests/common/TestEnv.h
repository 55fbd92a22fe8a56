#pragma once
#include <QString>

namespace lxtest {

// The private folder this test process runs in: HOME, the XDG folders and
// the data root all lie below it, so no test touches a real user's files.
QString TempRoot();

// A fresh empty folder below TempRoot(), named after the calling test.
QString MakeTempDir(const QString& name);

// Points HOME and the XDG config, data and cache folders at fresh empty
// folders below TempRoot(). The test main calls it before every test, so
// that what the program keeps in the user's folders (the default data root
// with its year files, the settings file, desktop entries) is the running
// test's own, whatever ran before it in the process.
void UseFreshUserFolders();

} // namespace lxtest
