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

// The one rule for the extension of a configuration's data files: its code
// ("qkd"), in any letter case ("2016.QKD" is as much the configuration's).
bool IsDataFileExtension(const QString& suffix, const QString& code);
// The data file "<title>.<code>" of the folder as the folder names it: the
// file of that title whose extension is the code in any letter case, the
// code's own spelling first; "<folder>/<title>.<code>" when the folder
// holds none (the name a new file gets).
QString DataFileInFolder(const QString& folder, const QString& title, const QString& code);

// A path as formulas, programs and the clipboard write it, as the file
// system reads it: "\" read as "/", repeated separators joined, and "." and
// ".." resolved in the text, so "/a/2016.qkd\..\2015.qkd" is "/a/2015.qkd".
// A relative path stays relative; "" stays "".
QString ResolvePath(const QString& path);

// Paths that come from outside (formulas, summation programs, the
// clipboard) may only name files below the data root. The application
// installs where the session's data root comes from; without a source, or
// while it gives "", the default data folder counts.
class DataRootSource {
public:
    virtual ~DataRootSource();
    // The session's data root as the user chose it; "" when there is none.
    virtual QString DataRoot() const = 0;
};

// Installs the source (not owned; nullptr: none, the default) and returns
// the one it replaces.
DataRootSource* SetDataRootSource(DataRootSource* source);
// The data root as the file system resolves it, ending in "/"; "" when it
// does not exist.
QString DataRootFolder();
// The canonical path (links resolved) of an existing file or folder that the
// resolved path names below the data root, else "".
QString BelowDataRoot(const QString& path);
// BelowDataRoot for a file with the extension given (any letter case), else "".
QString DataFileBelowRoot(const QString& path, const QString& extension);
