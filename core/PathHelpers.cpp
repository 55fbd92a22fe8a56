#include "core/PathHelpers.h"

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
        if (folder.isEmpty() || !IsSeparator(folder.back())) {
            folder += QLatin1Char('/');
        }
        if (path.startsWith(folder)) {
            return prefix + path.mid(folder.size());
        }
        folder = GetParentDir(folder);
        prefix += QStringLiteral("../");
        if (folder.size() < 2) {
            return path;
        }
        if (path == folder) {
            return prefix;
        }
    }
}
