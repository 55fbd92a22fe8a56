#pragma once
// The two compaction commands of the system menu: the open year data file
// and the open operation-log file are rebuilt through their "_lxCopy" files
// and replaced when the copy is smaller; the operator is told the sizes.
#include <QString>

// Rebuilds the session's year file with the tables a new year file gets.
void CompactYearFile();
// Rebuilds the log file with the log tables; refused while the log is off.
void CompactLogFile();

// The message shown after a successful compaction: "当前年度文件：“" or
// "当前日志文件：“", the path, then the sizes before and after and the bytes
// saved (0 when the copy was not smaller).
QString CompactionReport(bool logFile, const QString& path, qint64 sizeBefore, qint64 sizeAfter);
