#include "shell/SharedFiles.h"

#include "core/DatabaseAccess.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/DatabaseFiles.h"
#include "platform/jet/LockWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

constexpr int kHeldAlone = 3045;
constexpr int kNotFound = 3024;
constexpr int kLookEveryMs = 100;

// Makes the file beside path and puts it in place; false when it could not
// be made or another program put its own there first.
bool MakeWhole(const QString& path, const SharedFileKind& kind)
{
    const QString made = path + QStringLiteral(".%1.new").arg(QCoreApplication::applicationPid());
    QFile::remove(made);
    bool whole = false;
    {
        CDaoDatabase db;
        if (kind.create(&db, made)) {
            try {
                // Nobody sees it before it is put in place, which writes it out first.
                MarkScratchDatabase(&db);
                kind.makeTables(&db);
                whole = true;
            } catch (const CDaoException&) {
            }
        }
    }
    if (whole) {
        try {
            PlaceNewDatabaseFile(path, made);
            return true;
        } catch (const CDaoException&) {
        }
    }
    QFile::remove(made);
    return false;
}

} // namespace

bool OpenOrMakeSharedFile(CDaoDatabase* db, const QString& path, const SharedFileKind& kind, DbOpenError* error)
{
    DbOpenError why;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Made now, or by another program meanwhile: either way it opens next.
        if (!QFileInfo::exists(path) && !MakeWhole(path, kind) && !QFileInfo::exists(path)) {
            why.code = 3051;
            why.text = CDaoException(3051, {path}).GetErrorMessage();
            break;
        }
        if (kind.open(db, path) || OpenDatabase(db, path, &why)) {
            return true;
        }
        // Moved away between the look and the open (another program set it
        // aside): made afresh or found made on the next round.
        const bool gone = why.code == kNotFound && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
        if ((why.code != kHeldAlone && !gone) || waited.elapsed() >= LockWaitLimit()) {
            break;
        }
        if (!gone) {
            QThread::msleep(kLookEveryMs);
        }
    }
    if (error) {
        *error = why;
    }
    return false;
}
