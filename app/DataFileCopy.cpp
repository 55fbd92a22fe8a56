/*
 * Copies the open year database to a chosen file and remembers that path in the database itself.
 * The path is stored before the copying, so a failed copy must put the earlier row back.
 */
#include "app/DataFileCopy.h"

#include "core/DbTransaction.h"
#include "core/FileHelpers.h"
#include "core/ParamCodes.h"
#include "core/ParamRec.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/OpenFileCopy.h"

#include <QFileInfo>

namespace {

const QString kTargetName = QStringLiteral("拷贝数据文件的目标位置");

} // namespace

QString DataFileCopy::LastTarget(CDaoDatabase* db)
{
    return LastFolder(ParamCode::DataFileCopyNumber, db);
}

QString DataFileCopy::LastTargetFolder(CDaoDatabase* db)
{
    const QString last = LastTarget(db);
    if (last.isEmpty()) {
        return QString();
    }
    QString folder = QFileInfo(last).path();
    // A root such as "/" already ends in a slash; "/bak" becomes "/bak/".
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

void DataFileCopy::StoreTarget(CDaoDatabase* db, const QString& target)
{
    RememberLastFolder(ParamCode::DataFileCopyNumber, kTargetName, target, db);
}

bool DataFileCopy::Copy(CDaoDatabase* db, const QString& targetIn, QString& error)
{
    error.clear();
    const QString target = QFileInfo(targetIn).absoluteFilePath();
    // Refused before anything is stored, so there is nothing to restore on this way out.
    if (PathsNameOneFile(target, db->GetName())) {
        error = QStringLiteral("不能拷贝到当前打开的数据文件本身。");
        return false;
    }
    ParamRec previous;
    // Read before StoreTarget replaces the row, since the restoring below depends on it.
    const bool hadPrevious = ParamRec(db).Load(ParamCode::LastFolders, ParamCode::DataFileCopyNumber, previous) == 1;
    try {
        // The row is stored first so that the copy carries it as the
        // original does.
        StoreTarget(db, target);
        CopyOpenDatabaseOnto(db, target);
        return true;
    } catch (const CDaoException& e) {
        error = e.GetErrorMessage();
    }
    try {
        RunInTransaction(db, [&] {
            ParamRec store(db);
            store.Delete(ParamCode::LastFolders, ParamCode::DataFileCopyNumber);
            // Without an earlier row, the deletion alone brings back the former state.
            if (hadPrevious) {
                store.Insert(previous);
            }
        });
    } catch (const CDaoException& e) {
        // The reason for the failed copy stays first; trouble with restoring follows on a new
        // line.
        error += QLatin1Char('\n') + e.GetErrorMessage();
    }
    return false;
}
