#pragma once
// Names for copies of a file the program keeps instead of using or removing
// them: the year file as it stood before a restore replaced it, a year file
// and its journal as they stood before a rollback, a damaged settings store.
// One naming for all of them, beside the file and dated, so that they sort
// by file and time, never take the name of anything there, and a sweep of
// scratch files tells them from scratch (IsKeptCopyName).
#include <QDateTime>
#include <QString>
#include <QStringList>

// Why the copy is kept: the word its name carries.
enum class KeptCopy {
    BeforeRestore,  // "恢复前"
    BeforeRollback, // "回滚前"
    Damaged,        // "损坏"
};

// path + "." + the word + "-" + when as yyyyMMdd-HHmmss, with "-2", "-3"…
// added while that name, or that name followed by any of the tails, names
// an entry of any kind: a file, a folder, a link whose target is gone.
QString KeptCopyName(const QString& path, KeptCopy why, const QDateTime& when, const QStringList& tails = {});
// The same, dated now.
QString KeptCopyName(const QString& path, KeptCopy why, const QStringList& tails = {});

// Whether a file name (without its folder) is a kept copy's, with a tail or
// without: the names above, and the names earlier builds gave the restore's
// copies of the year file, "<year>.<extension>.<n>.bak".
bool IsKeptCopyName(const QString& fileName);
