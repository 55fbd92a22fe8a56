#include "core/CFileTool.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

QString WithSlashes(const QString& path)
{
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

// The text after the last dot when that dot lies in the last component.
QString ExtensionOf(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/'))) {
        return QString();
    }
    return path.mid(dot + 1);
}

QString WithoutExtension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/'))) {
        return path;
    }
    return path.left(dot);
}

QString LastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The text before the last slash; "/" for a component right below the root.
QString ParentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        return QString();
    }
    if (slash == 0 && path.size() > 1) {
        return QStringLiteral("/");
    }
    return path.left(slash);
}

QString Join(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/'))) {
        return folder + name;
    }
    return folder + QLatin1Char('/') + name;
}

QString AsciiUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            c = QChar(c.unicode() - 'a' + 'A');
        }
    }
    return out;
}

bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// A single component of more than 8 characters whose head is all letters.
bool IsLongLetterName(const QString& folder)
{
    if (folder.contains(QLatin1Char('/')) || folder.size() <= 8) {
        return false;
    }
    for (qsizetype i = 0; i < folder.size() - 8; ++i) {
        if (!IsAsciiLetter(folder[i])) {
            return false;
        }
    }
    return true;
}

// Reads a leading integer as "%d" does; 0 when there is none.
int LeadingInt(const QString& text)
{
    int value = 0;
    std::sscanf(text.toUtf8().constData(), "%d", &value);
    return value;
}

bool FindFileIn(const QString& folder, const QString& pattern, QString& found)
{
    QDir dir(folder);
    dir.setNameFilters({pattern});
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    dir.setSorting(QDir::Unsorted);
    const QStringList files = dir.entryList();
    if (!files.isEmpty()) {
        found = Join(folder, files.first());
        return true;
    }
    // Linked folders are not entered: a link back up would never end the search.
    QDir sub(folder);
    sub.setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    sub.setSorting(QDir::Unsorted);
    for (const QString& name : sub.entryList()) {
        if (FindFileIn(Join(folder, name), pattern, found)) {
            return true;
        }
    }
    return false;
}

} // namespace

CFileTool::~CFileTool() = default;

QString CFileTool::FindDataSetFile(const QString& path) const
{
    QString current = WithoutExtension(WithSlashes(path));
    for (;;) {
        const QString name = LastComponent(current);
        const QString folder = ParentOf(current);
        if (name.isEmpty() || folder.isEmpty()) {
            return QString();
        }
        const QString candidate = Join(folder, name + QStringLiteral(".QRL"));
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
        current = folder;
    }
}

bool CFileTool::HasReportSubFile(const QString& path) const
{
    const QString p = WithSlashes(path);
    const QString name = WithoutExtension(LastComponent(p));
    const QString folder = ParentOf(p);
    if (QFileInfo(Join(folder, name + QStringLiteral(".QRD"))).isFile()) {
        return true;
    }
    QString search = Join(folder, name);
    return FindFileRecursive(search, QStringLiteral("*.QRD"));
}

bool CFileTool::FindFileRecursive(QString& folder, const QString& pattern) const
{
    QString start = WithSlashes(folder);
    if (start.size() > 1 && start.endsWith(QLatin1Char('/'))) {
        start.chop(1);
    }
    for (QChar c : pattern) {
        if (QStringLiteral(" #%;/\\").contains(c)) {
            return false;
        }
    }
    QString found;
    if (!FindFileIn(start, pattern, found)) {
        return false;
    }
    folder = found;
    return true;
}

int CFileTool::ParseReportPath(const QString& path, QString& folder, int& number, QString& rel) const
{
    folder = WithSlashes(path);
    number = 0;
    rel.clear();
    const QString extension = ExtensionOf(folder);
    if (!extension.isEmpty()) {
        if (extension.compare(QLatin1String("QRL"), Qt::CaseInsensitive) == 0) {
            return 2;
        }
        if (extension.compare(QLatin1String("QRD"), Qt::CaseInsensitive) == 0) {
            return 3;
        }
        return -2;
    }
    // Walk upwards until the data file (a component with an extension).
    QString kept;
    bool haveKept = false;
    for (;;) {
        const QString title = WithoutExtension(LastComponent(folder));
        if (title.isEmpty() || !ExtensionOf(folder).isEmpty() || IsLongLetterName(folder)) {
            break;
        }
        folder = ParentOf(folder);
        if (haveKept) {
            rel = rel.isEmpty() ? kept : kept + QLatin1Char('/') + rel;
        }
        kept = title;
        haveKept = true;
    }
    number = LeadingInt(kept);
    rel = AsciiUpper(rel);
    return 1;
}

void CFileTool::MakeReportPath(QString& path, const QString& base) const
{
    path = WithSlashes(path);
    const QString given = path;
    QString baseFolder;
    QString folder;
    QString baseRel;
    QString rel;
    int baseNumber = 0;
    int number = 0;
    if (ParseReportPath(base, baseFolder, baseNumber, baseRel) != 1 || ParseReportPath(given, folder, number, rel) != 1) {
        return;
    }
    if (!folder.isEmpty()) {
        path = Join(folder, QString::number(number) + QLatin1Char('/') + rel);
        return;
    }
    // Relative to the base: one step up from the base report for every field given.
    QString stem = QString::number(baseNumber) + QLatin1Char('/') + baseRel;
    const qsizetype fields = given.count(QLatin1Char('/')) + 1;
    for (qsizetype i = 0; i < fields && !stem.isEmpty(); ++i) {
        const qsizetype slash = stem.lastIndexOf(QLatin1Char('/'));
        stem = slash < 0 ? QString() : stem.left(slash);
    }
    path = Join(baseFolder, stem.isEmpty() ? given : stem + QLatin1Char('/') + given);
}
