#pragma once
// Registration of the data-file type: the class keys of the registry and the
// desktop's MIME type and desktop entry, written at every start.
#include <QString>

// Writes ".<ext>" = "<ext>File", "<ext>File" = the description,
// "<ext>File\DefaultIcon" = "<program>,1" and "<ext>File\shell\open\command" =
// "<program> \"%1\"" under the classes hive, and the desktop's file type. True
// when everything was written; a failed write does not stop the others. A
// version mark of "3.5" or one beginning with "S" writes nothing and gives true.
bool RegisterFileType(const QString& extension, const QString& description, const QString& programPath,
                      const QString& versionMark, const QString& spare);
