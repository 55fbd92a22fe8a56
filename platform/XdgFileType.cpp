/*
 * Registers a file type by composing a MIME package and a desktop entry in memory and storing both
 * under the user's generic data folder. RegisterXdgFileType passes each text to WriteIfChanged,
 * and only a file that was really rewritten has its cache rebuilt by RunCacheTool. The same MIME
 * type name goes into both files, which is what ties the extension to the program. The program's
 * name, its path and the description are escaped before they enter the desktop entry.
 */
#include "platform/XdgFileType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Unchanged counts as success but, unlike Written, calls for no cache rebuild.
enum class Outcome { Unchanged, Written, Failed };

Outcome WriteIfChanged(const QString& path, const QByteArray& content)
{
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content) {
        return Outcome::Unchanged;
    }
    current.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return Outcome::Failed;
    }
    // QSaveFile replaces the old file only on commit, which also fails when an earlier write did;
    // that is why the result of write is not looked at.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Outcome::Failed;
    }
    file.write(content);
    return file.commit() ? Outcome::Written : Outcome::Failed;
}

// Rebuilds a desktop cache when its tool is installed; without it the desktop
// rebuilds the cache itself later.
void RunCacheTool(const QString& tool, const QString& folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        return;
    }
    QProcess process;
    process.start(program, {folder});
    // Waits ten seconds at most. The outcome is ignored, so a failing tool does not make the
    // registration fail.
    process.waitForFinished(10000);
}

// Escapes a text for a desktop entry's string value.
QString DesktopString(const QString& text)
{
    QString out;
    // Works in a single pass, so the backslash added for a line break is not escaped a second
    // time.
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

QString XdgMimeTypeName(const QString& extension)
{
    return QStringLiteral("application/x-") + extension.toLower();
}

QString DesktopExecArgument(const QString& programPath)
{
    // Quoted, with the characters that stay special inside quotes escaped, and
    // the field-code sign doubled.
    QString quoted = QStringLiteral("\"");
    for (QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        if (c == QLatin1Char('%')) {
            quoted += QLatin1Char('%');
        }
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // The entry is read in two steps, string value first and quoting second, so the quoted text is
    // escaped once more: a$b becomes "a\$b" and then "a\\$b".
    return DesktopString(quoted);
}

bool RegisterXdgFileType(const QString& extension, const QString& description, const QString& programPath)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A slash in the extension would move the files into another folder, since it becomes part of
    // their names.
    if (dataHome.isEmpty() || extension.isEmpty() || extension.contains(QLatin1Char('/'))) {
        return false;
    }
    // Lower case makes "ABC" and "abc" share one pair of files, abcFile.xml and abcFile.desktop.
    const QString ext = extension.toLower();
    const QString mimeType = XdgMimeTypeName(ext);
    const QString stem = ext + QStringLiteral("File");

    // One arg() call fills all three places at once, so a "%3" inside the description stays as it
    // is. Escaping keeps "&" and "<" from breaking the XML.
    const QString mimeXml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"%1\">\n"
                       "    <comment>%2</comment>\n"
                       "    <glob pattern=\"*.%3\"/>\n"
                       "  </mime-type>\n"
                       "</mime-info>\n")
            .arg(mimeType.toHtmlEscaped(), description.toHtmlEscaped(), ext.toHtmlEscaped());

    // The desktop puts the opened file in place of %f. NoDisplay keeps the entry out of the menus,
    // while it still serves as a handler.
    const QString desktop = QStringLiteral("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=") + DesktopString(QFileInfo(programPath).fileName())
                            + QStringLiteral("\nComment=") + DesktopString(description)
                            + QStringLiteral("\nExec=") + DesktopExecArgument(programPath)
                            + QStringLiteral(" %f\nMimeType=") + mimeType
                            + QStringLiteral(";\nNoDisplay=true\nTerminal=false\n");

    const QString mimeFolder = dataHome + QStringLiteral("/mime");
    const QString appFolder = dataHome + QStringLiteral("/applications");
    const Outcome mime = WriteIfChanged(mimeFolder + QStringLiteral("/packages/") + stem + QStringLiteral(".xml"), mimeXml.toUtf8());
    // Written even when the MIME file failed; the result is then false all the same.
    const Outcome entry = WriteIfChanged(appFolder + QLatin1Char('/') + stem + QStringLiteral(".desktop"), desktop.toUtf8());
    if (mime == Outcome::Written) {
        // The tool takes the mime folder itself and finds "packages" below it.
        RunCacheTool(QStringLiteral("update-mime-database"), mimeFolder);
    }
    if (entry == Outcome::Written) {
        RunCacheTool(QStringLiteral("update-desktop-database"), appFolder);
    }
    return mime != Outcome::Failed && entry != Outcome::Failed;
}
