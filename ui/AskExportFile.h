#pragma once
// The choice of the file an export writes: a text file, a spreadsheet
// (.xlsx) or a database. The dialog starts in the folder of the last export
// with the type of the last export, both remembered under the program's
// installation key ("SaveAsDir", "SaveAsType").
#include <QList>
#include <QString>

enum ExportFileType { kExportText = 0, kExportSpreadsheet = 1, kExportDatabase = 2 };

// A title as a file name can hold it: no path separator ("/" or "\"), no
// character file systems refuse elsewhere, no control character; each
// becomes "_". Blanks around are dropped.
QString FileNameFromTitle(const QString& title);

// fileName: in, the proposed name without folder or extension (made a file
// name by FileNameFromTitle); out, the
// chosen path. type: the chosen type; writer: the writer to use (the type).
// allowedTypes: the types offered, in that order. True when the file may be
// written; an existing file there is left in place for the writer to
// replace once the new one is complete. False on Cancel, for a name the
// export cannot use (after a message) and for a folder of that name.
bool AskExportFile(QString& fileName, int& type, int& writer, const QList<int>& allowedTypes);
