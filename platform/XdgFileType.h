#pragma once
// Makes the desktop open files of one extension with this program: a MIME type
// for the extension and a desktop entry that handles it, both in the user's own
// XDG data folder. Files are rewritten only when their content changes.
#include <QString>

// The MIME type given to files of the extension: "application/x-<extension>".
QString XdgMimeTypeName(const QString& extension);

// Writes "<data>/mime/packages/<ext>File.xml" and
// "<data>/applications/<ext>File.desktop"; true when both hold what they should.
bool RegisterXdgFileType(const QString& extension, const QString& description, const QString& programPath);

// The program path as one argument of a desktop entry's Exec key.
QString DesktopExecArgument(const QString& programPath);
