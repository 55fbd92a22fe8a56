/*
 * Works out where background pictures lie and picks the first that exists. Each picture has a
 * user's path and an installed path sharing one suffix; the Find functions list the candidates in
 * order of preference and FirstExisting takes the earliest one present.
 */
#include "ui/BackgroundPictures.h"

#include "core/SystemFolders.h"
#include "platform/fw/App.h"

#include <QFileInfo>

namespace {

// The user's picture and the installation's, by the suffix after the
// program's name; both "" without a program.
QString UsersFile(const QString& suffix)
{
    const QString program = fw::App::ProgramPath();
    // Only the program's file name is kept, under the user's folder. With the program
    // "/opt/app/prog.exe", dialog 12 has its user picture at "prog.exe_Dlg12.bmp" in that folder
    // and its installed one at "/opt/app/prog.exe_Dlg12.bmp".
    return program.isEmpty() ? QString() : UserDataFolder() + QLatin1Char('/') + QFileInfo(program).fileName() + suffix;
}

QString InstalledFile(const QString& suffix)
{
    const QString program = fw::App::ProgramPath();
    return program.isEmpty() ? QString() : program + suffix;
}

QString DialogSuffix(int dialogId)
{
    return QStringLiteral("_Dlg%1.bmp").arg(dialogId);
}

QString FirstExisting(const QStringList& names)
{
    for (const QString& name : names) {
        // Empty names are candidates too, since both path builders return "" without a program.
        if (!name.isEmpty() && QFileInfo::exists(name)) {
            return name;
        }
    }
    return QString();
}

} // namespace

QString DialogBackgroundFile(int dialogId)
{
    return UsersFile(DialogSuffix(dialogId));
}

QString SharedDialogBackgroundFile()
{
    return UsersFile(QStringLiteral("_Dlg.bmp"));
}

QString MainFrameBackgroundFile()
{
    return UsersFile(QStringLiteral("_MainFrm.bmp"));
}

QString FindDialogBackground(int dialogId)
{
    return FirstExisting({DialogBackgroundFile(dialogId), InstalledFile(DialogSuffix(dialogId)),
                          SharedDialogBackgroundFile(), InstalledFile(QStringLiteral("_Dlg.bmp"))});
}

QString FindMainFrameBackground()
{
    return FirstExisting({MainFrameBackgroundFile(), InstalledFile(QStringLiteral("_MainFrm.bmp"))});
}
