#include "ui/BackgroundPictures.h"

#include "platform/fw/App.h"

#include <QFileInfo>

namespace {

QString ProgramStem()
{
    return fw::App::ProgramPath();
}

QString Named(const QString& suffix)
{
    const QString stem = ProgramStem();
    return stem.isEmpty() ? QString() : stem + suffix;
}

} // namespace

QString DialogBackgroundFile(int dialogId)
{
    return Named(QStringLiteral("_Dlg%1.bmp").arg(dialogId));
}

QString SharedDialogBackgroundFile()
{
    return Named(QStringLiteral("_Dlg.bmp"));
}

QString MainFrameBackgroundFile()
{
    return Named(QStringLiteral("_MainFrm.bmp"));
}

QString FindDialogBackground(int dialogId)
{
    for (const QString& name : {DialogBackgroundFile(dialogId), SharedDialogBackgroundFile()}) {
        if (!name.isEmpty() && QFileInfo::exists(name)) {
            return name;
        }
    }
    return QString();
}
