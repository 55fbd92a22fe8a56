#pragma once
// Pieces of paths, taken from the text alone (the path need not exist).
// "/" separates folders; a "\" in a stored path is read as "/" too.
#include <QString>

// The extension after the last "." of the file name, upper case, no dot;
// "" when the name has no ".".
QString GetFileExt(const QString& path);
// The file name without folder and extension.
QString GetPathTitle(const QString& path);
// The folder above: one trailing separator is dropped, then the text before
// the last separator; "" for a bare name and when the result would be the
// root or end in a separator.
QString GetParentDir(const QString& path);
// The path relative to the base folder ("../b/f.txt" for /a/b/f.txt against
// /a/c); "./" for the base itself; a relative path, or one that shares no
// folder with the base, is returned unchanged.
QString MakeRelativePath(const QString& path, const QString& base);
