#pragma once
// Names for files the program keeps aside instead of using or removing them
// (a damaged settings store, a year file and its journal as they stood
// before a rollback): beside the file, dated, never taken by another.
#include <QString>
#include <QStringList>

// path + "." + tag + "-" + the local date and time (yyyyMMdd-hhmmss), with
// "-2", "-3"… added while that name, or that name followed by any of the
// tails, names something already.
QString DatedAsideName(const QString& path, const QString& tag, const QStringList& tails = {});
