#include "fiscal/UnitAccountSet.h"

#include "core/DatabaseAccess.h"
#include "core/FileHelpers.h"
#include "core/PathHelpers.h"
#include "platform/fw/ModalSeam.h"
#include "platform/jet/CDaoDatabase.h"

#include <QDir>
#include <QFileInfo>

QString UnitYearFilePath(const CCkKm& unit, CDaoDatabase* summaryDb)
{
    QString folder = unit.Path.trimmed();
    if (folder.isEmpty()) {
        return QString();
    }
    if (folder.endsWith(QLatin1Char('/')) && folder.size() > 1) {
        folder.chop(1);
    }
    const QFileInfo open(summaryDb ? summaryDb->GetName() : QString());
    // A relative folder lies beside the open year file's folder, whatever
    // the process's current folder is.
    if (QDir::isRelativePath(folder)) {
        folder = open.absolutePath() + QLatin1Char('/') + folder;
    }
    return QDir::cleanPath(folder + QLatin1Char('/') + open.fileName());
}

bool OpenUnitAccountSet(const CCkKm& unit, CDaoDatabase* summaryDb, CDaoDatabase* db, bool readOnly, UserMessage* why)
{
    const auto tell = [&](const QString& text) {
        if (why) {
            *why = {text, fw::MB_ICONERROR};
        }
        return false;
    };
    const QString path = UnitYearFilePath(unit, summaryDb);
    if (path.isEmpty()) {
        return tell(QStringLiteral("%1未定义有效账套路径！").arg(unit.NA));
    }
    if (!QFileInfo(path).isFile()) {
        return tell(QStringLiteral("文件“%1”不存在！").arg(path));
    }
    // The folder comes from an item anyone may edit: it may name neither the
    // summary's own file (whatever the way round, links too) nor a file
    // outside the data root.
    if (summaryDb && PathsNameOneFile(path, summaryDb->GetName())) {
        return tell(QStringLiteral("%1的账套路径“%2”指向汇总账套本身！").arg(unit.NA, unit.Path.trimmed()));
    }
    if (BelowDataRoot(path).isEmpty()) {
        return tell(QStringLiteral("%1的账套路径“%2”不在数据目录“%3”下！").arg(unit.NA, unit.Path.trimmed(), DataRootFolder()));
    }
    if (!(readOnly ? OpenDatabaseReadOnly(db, path) : OpenDatabase(db, path))) {
        return tell(QStringLiteral("打开数据文件“%1”失败！").arg(path));
    }
    return true;
}
