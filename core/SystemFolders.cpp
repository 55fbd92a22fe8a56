/*
 * Gives the paths of the data, scratch and numbered shell folders. The user data and scratch
 * folders are also created on request, while the other paths are only computed.
 */
#include "core/SystemFolders.h"

#include <QDir>
#include <QStandardPaths>

QString DefaultDataFolder()
{
    return QDir::homePath() + QStringLiteral("/Quorel数据");
}

namespace {

QString MadeFolder(QStandardPaths::StandardLocation location)
{
    // The generic locations carry no application name, so the program's own folder is appended
    // here.
    const QString folder = QStandardPaths::writableLocation(location) + QStringLiteral("/Quorel");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString UserDataFolder()
{
    return MadeFolder(QStandardPaths::GenericDataLocation);
}

QString UserScratchFolder()
{
    return MadeFolder(QStandardPaths::GenericCacheLocation);
}

QString SpecialFolderPath(int which)
{
    switch (which) {
    case 3: return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case 4:
    case 5: return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    case 6: return QDir::tempPath();
    // This follows the process's current folder at the time of the call.
    case 7: return QDir::currentPath();
    default: return QString();
    }
}
