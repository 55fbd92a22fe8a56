/*
 * Takes paths apart as plain text and decides which existing files a path from outside may name.
 * The piece functions start from the last separator, found by one backward scan. BelowDataRoot
 * tidies a path with ResolvePath, asks the file system for its link-free form and holds that
 * against the folder from DataRootFolder. The installed source is shared state, asked again on
 * each check, so a newly chosen root counts at once.
 */
#include "core/PathHelpers.h"

#include "core/SystemFolders.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

qsizetype LastSeparator(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (IsSeparator(path.at(i))) {
            return i;
        }
    }
    return -1;
}

QString FileName(const QString& path)
{
    return path.mid(LastSeparator(path) + 1);
}

} // namespace

QString GetFileExt(const QString& path)
{
    const QString name = FileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

QString GetPathTitle(const QString& path)
{
    const QString name = FileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString GetParentDir(const QString& path)
{
    QString p = path;
    if (!p.isEmpty() && IsSeparator(p.back())) {
        p.chop(1);
    }
    const qsizetype at = LastSeparator(p);
    if (at < 0) {
        return QString();
    }
    p.truncate(at);
    if (p.isEmpty() || IsSeparator(p.back())) {
        return QString();
    }
    return p;
}

QString MakeRelativePath(const QString& path, const QString& base)
{
    if (!path.startsWith(QLatin1Char('/'))) {
        return path;
    }
    if (path == base) {
        return QStringLiteral("./");
    }
    QString prefix;
    QString folder = base;
    for (;;) {
        // The closing "/" keeps "/a/bc/f" from passing as a file below "/a/b".
        if (folder.isEmpty() || !IsSeparator(folder.back())) {
            folder += QLatin1Char('/');
        }
        if (path.startsWith(folder)) {
            return prefix + path.mid(folder.size());
        }
        folder = GetParentDir(folder);
        prefix += QStringLiteral("../");
        // GetParentDir gives "" where only the root is left, so paths that share nothing but the
        // root end here.
        if (folder.size() < 2) {
            return path;
        }
        // A path that is itself a folder above the base has no closing "/" and would fail the
        // prefix test: "/a" against "/a/b" gives "../".
        if (path == folder) {
            return prefix;
        }
    }
}

QString ResolvePath(const QString& path)
{
    if (path.isEmpty()) {
        return path;
    }
    QString resolved = QDir::cleanPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // Above the root there is only the root.
    while (resolved.startsWith(QLatin1String("/../")) || resolved == QLatin1String("/..")) {
        // Each pass drops one "/..", so "/../../x" shrinks to "/../x" and then "/x"; a bare "/.."
        // becomes empty and is returned as "/".
        resolved.remove(0, 3);
    }
    return resolved.isEmpty() ? QStringLiteral("/") : resolved;
}

namespace {

// Only the pointer is kept, so a source must be replaced through SetDataRootSource before it is
// destroyed.
DataRootSource* g_rootSource = nullptr;

} // namespace

DataRootSource::~DataRootSource() = default;

DataRootSource* SetDataRootSource(DataRootSource* source)
{
    DataRootSource* previous = g_rootSource;
    g_rootSource = source;
    return previous;
}

QString DataRootFolder()
{
    QString root = g_rootSource ? g_rootSource->DataRoot() : QString();
    if (root.isEmpty()) {
        root = DefaultDataFolder();
    }
    QString folder = QFileInfo(ResolvePath(root)).canonicalFilePath();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

QString BelowDataRoot(const QString& path)
{
    const QString resolved = ResolvePath(path);
    // The link-free path is judged, so no link leads out of the root.
    const QString file = resolved.isEmpty() ? QString() : QFileInfo(resolved).canonicalFilePath();
    const QString folder = DataRootFolder();
    // Both sides end in "/", so with the root "/data/" the folder "/data" itself passes and
    // "/data2/x" does not.
    if (file.isEmpty() || folder.isEmpty() || !(file + QLatin1Char('/')).startsWith(folder)) {
        return QString();
    }
    return file;
}

QString DataFileBelowRoot(const QString& path, const QString& extension)
{
    const QString file = BelowDataRoot(path);
    // The extension is read from the link's target, so for "qkd" a link "x.qkd" to "x.txt" is
    // refused.
    if (file.isEmpty() || !QFileInfo(file).isFile() || !IsDataFileExtension(QFileInfo(file).suffix(), extension)) {
        return QString();
    }
    return file;
}

bool IsDataFileExtension(const QString& suffix, const QString& code)
{
    return !code.isEmpty() && suffix.compare(code, Qt::CaseInsensitive) == 0;
}

QString DataFileInFolder(const QString& folder, const QString& title, const QString& code)
{
    const QString base = folder.isEmpty() || IsSeparator(folder.back()) ? folder : folder + QLatin1Char('/');
    const QString own = base + title + QLatin1Char('.') + code;
    if (QFileInfo::exists(own)) {
        return own;
    }
    const QStringList names =
        QDir(folder.isEmpty() ? QStringLiteral(".") : folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // The last dot must stand right after the title: for "a", the name "a.QKD" fits and
        // "a.b.qkd" does not. The listing is sorted by name, so the choice is repeatable when
        // several spellings exist.
        if (dot == title.size() && name.startsWith(title) && IsDataFileExtension(name.mid(dot + 1), code)) {
            return base + name;
        }
    }
    return own;
}
