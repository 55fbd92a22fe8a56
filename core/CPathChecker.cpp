/*
 * Judges a path by its text first and asks the file system only afterwards. Parse resets the
 * status, lets SplitRoot cut off the root and takes extension and name from the rest;
 * CheckExisting and CreateFolderChain go on only while the status is NameOk. The steps report to
 * each other through m_status, so the order reset, split, check, create has to be kept.
 */
#include "core/CPathChecker.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kForbidden = QStringLiteral("?*|<>\"");

bool HoldsAny(const QString& text, const QString& characters)
{
    for (QChar c : text) {
        if (characters.contains(c)) {
            return true;
        }
    }
    return false;
}

QString WithSlashes(const QString& path)
{
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

} // namespace

CPathChecker::CPathChecker() = default;

CPathChecker::CPathChecker(const QString& path)
{
    Parse(path);
}

CPathChecker::~CPathChecker() = default;

// Sets the status only when it refuses the path and does not reset it to NameOk, so the caller
// does that first, as Parse does. "..\a\b" gives root "../" and rest "a/b"; plain "a/b" gives root
// "./" and rest "a/b".
void CPathChecker::SplitRoot(const QString& path, QString& root, QString& rest)
{
    root.clear();
    rest.clear();
    if (path.isEmpty()) {
        m_status = EmptyName;
        return;
    }
    if (HoldsAny(path, kForbidden)) {
        m_status = BadCharacter;
        return;
    }
    const QString p = WithSlashes(path);
    if (p == QLatin1String(".")) {
        root = QStringLiteral("./");
    } else if (p.startsWith(QLatin1Char('/'))) {
        root = QStringLiteral("/");
        rest = p.mid(1);
    } else if (p.startsWith(QLatin1String("./")) || p == QLatin1String("..")) {
        root = p.left(2);
        rest = p.mid(2);
    } else if (p.startsWith(QLatin1String("../"))) {
        root = p.left(3);
        rest = p.mid(3);
    } else if (p.startsWith(QLatin1Char('.'))) {
        // A leading dot in none of the forms above, as in ".git" or "..a", is refused.
        m_status = BadCharacter;
    } else {
        root = QStringLiteral("./");
        rest = p;
    }
}

void CPathChecker::Parse(const QString& path)
{
    m_path = path;
    m_extension.clear();
    m_name.clear();
    m_status = NameOk;
    QString root;
    QString rest;
    SplitRoot(path, root, rest);
    if (m_status != NameOk) {
        return;
    }
    // The colon is not in kForbidden, so a drive path such as "C:\a" passes SplitRoot and is
    // refused here.
    if (rest.contains(QLatin1Char(':'))) {
        m_status = BadCharacter;
        return;
    }
    // Extension and name come from the last component only: a dot in a folder
    // name is no extension of the file.
    QString last = rest.mid(rest.lastIndexOf(QLatin1Char('/')) + 1);
    // The last dot decides: "a/b.tar.gz" gives extension "gz" and name "b.tar". Without a dot the
    // whole component is the name.
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        m_extension = last.mid(dot + 1);
        last.truncate(dot);
    }
    m_name = last;
}

void CPathChecker::CheckExisting()
{
    if (m_status != NameOk) {
        return;
    }
    const QFileInfo info(WithSlashes(m_path));
    if (info.exists() && !info.isDir()) {
        m_status = NameExists;
    }
}

int CPathChecker::CreateFolderChain(const QString& path)
{
    Parse(path);
    // Checked before anything is created, so a path that names an existing file ends as NameExists
    // and not as CreateFailed.
    CheckExisting();
    if (m_status != NameOk) {
        return m_status;
    }
    QString root;
    QString rest;
    SplitRoot(path, root, rest);
    QString prefix = root;
    const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // mkdir makes a single level, so the prefix grows part by part: "a/b" goes through "./a/"
        // and then "./a/b/".
        prefix += part + QLatin1Char('/');
        const QFileInfo info(prefix);
        if (info.isDir()) {
            continue;
        }
        if (info.exists() || !QDir().mkdir(prefix)) {
            m_status = CreateFailed;
            break;
        }
    }
    return m_status;
}

QString CPathChecker::StatusText(int status)
{
    switch (status) {
    case EmptyName: return QStringLiteral("文件名为空！");
    case NameOk: return QStringLiteral("文件名正确！");
    case NameExists: return QStringLiteral("文件名已存在！");
    case NotLocal: return QStringLiteral("非本机文件名！");
    case FolderExists: return QStringLiteral("此文件夹已经存在！");
    case BadCharacter: return QStringLiteral("文件名不能包含以下字母！\n\n\t/?*|<>\"");
    case PathMissing: return QStringLiteral("当前路径不存在！");
    case ParentMissing: return QStringLiteral("此文件夹的父文件夹不存在！");
    case SyntaxError: return QStringLiteral("文件名语法出错！");
    case DiskFull: return QStringLiteral("磁盘空间不够！");
    case NotAFolder: return QStringLiteral("不是一个文件夹而是一个已存在的文件！");
    case CreateFailed: return QStringLiteral("创建文件夹失败！");
    default: return QString();
    }
}

int CPathChecker::GetStatusText(QString& text) const
{
    text = StatusText(m_status);
    return m_status;
}
