#include "platform/jet/DatabaseFiles.h"

#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetLockFile.h"

#include "platform/FileModes.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool IsDamagedFileError(int code)
{
    // 3049: damaged pages; 3343: not a database (also an empty file); 3031:
    // encrypted with a key no password gives.
    return code == 3049 || code == 3343 || code == 3031;
}

void EngineBackupDatabase(CDaoDatabase* db, const QString& path)
{
    db->Connection()->BackupTo(path);
}

void MarkScratchDatabase(CDaoDatabase* db)
{
    JetConnection* c = db->Connection();
    c->ExecRaw("PRAGMA journal_mode=OFF");
    c->ExecRaw("PRAGMA synchronous=OFF");
}

bool CheckpointDatabase(CDaoDatabase* db)
{
    try {
        return db->Connection()->Checkpoint();
    } catch (const CDaoException&) {
        return false;
    }
}

namespace {

// Makes a rename done so far reach the disk with the folder it was done in.
void SyncFolderOf(const QString& path)
{
    const int dirFd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// Removes the journal, write-ahead log and its index beside a database file
// nobody has open: what a program that ended in the middle of its work left.
// The file is being replaced, and a journal left beside its successor would
// be read into it as if it were its own.
void RemoveLogsOf(const QString& path)
{
    for (const char* tail : {"-journal", "-wal", "-shm"}) {
        ::unlink(QFile::encodeName(path + QLatin1String(tail)).constData());
    }
    SyncFolderOf(path);
}

// Renames from to to unless to exists; errno EEXIST when it does.
bool RenameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return false;
    }
    // A file system without that rename: a second name, then the first one goes.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    return false;
}

} // namespace

void ReplaceDatabaseFile(const QString& pathIn, const QString& replacement)
{
    const QString path = QFileInfo(pathIn).absoluteFilePath();
    if (!MayReplaceFile(path)) {
        throw CDaoException(3043);
    }
    const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lck"));
    bool conflict = false;
    const int lockFd = LockFile(lockPath, true, conflict);
    if (lockFd < 0) {
        throw CDaoException(3045, {pathIn});
    }
    const QByteArray from = QFile::encodeName(QFileInfo(replacement).absoluteFilePath());
    const QByteArray to = QFile::encodeName(path);
    bool moved = false;
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        // The file in its place keeps who may use it.
        ApplyModeFor(path, fd);
        moved = ::fsync(fd) == 0;
        ::close(fd);
    }
    if (moved) {
        RemoveLogsOf(path);
    }
    moved = moved && ::rename(from.constData(), to.constData()) == 0;
    if (moved) {
        SyncFolderOf(path);
    }
    UnlockFile(lockFd, lockPath);
    if (!moved) {
        throw CDaoException(3043);
    }
}

void PlaceNewDatabaseFile(const QString& pathIn, const QString& fromIn)
{
    const QByteArray from = QFile::encodeName(QFileInfo(fromIn).absoluteFilePath());
    const QByteArray to = QFile::encodeName(QFileInfo(pathIn).absoluteFilePath());
    bool written = false;
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        written = ::fsync(fd) == 0;
        ::close(fd);
    }
    if (!written) {
        throw CDaoException(3043);
    }
    if (!QFileInfo::exists(pathIn)) {
        RemoveLogsOf(QFileInfo(pathIn).absoluteFilePath());
    }
    if (!RenameNoReplace(from, to)) {
        throw CDaoException(errno == EEXIST ? 3204 : 3043);
    }
    SyncFolderOf(pathIn);
}

bool RemoveDatabaseFile(const QString& pathIn)
{
    const QString path = QFileInfo(pathIn).absoluteFilePath();
    const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lck"));
    bool conflict = false;
    const int lockFd = LockFile(lockPath, true, conflict);
    if (lockFd < 0 && conflict) {
        return false;
    }
    for (const char* tail : {"-journal", "-wal", "-shm", ""}) {
        ::unlink(QFile::encodeName(path + QLatin1String(tail)).constData());
    }
    UnlockFile(lockFd, lockPath);
    return !QFileInfo::exists(path);
}

QByteArray DatabaseFileNode(const QString& path)
{
    struct stat file = {};
    if (::lstat(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), &file) != 0) {
        return QByteArray();
    }
    return QByteArray::number(quint64(file.st_dev)) + ':' + QByteArray::number(quint64(file.st_ino));
}

FileAside SetDatabaseFileAside(const QString& pathIn, const QByteArray& node, const QString& aside)
{
    const QString path = QFileInfo(pathIn).absoluteFilePath();
    const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lck"));
    bool conflict = false;
    const int lockFd = LockFile(lockPath, true, conflict);
    if (lockFd < 0 && conflict) {
        return FileAside::InUse;
    }
    FileAside done = FileAside::Replaced;
    if (!node.isEmpty() && DatabaseFileNode(path) == node) {
        done = ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0
            ? FileAside::Moved
            : FileAside::Failed;
    }
    if (done == FileAside::Moved) {
        // What the engine left beside it belongs to it: beside the fresh
        // file it would be read into that one.
        for (const char* tail : {"-journal", "-wal", "-shm"}) {
            const QByteArray from = QFile::encodeName(path + QLatin1String(tail));
            if (::access(from.constData(), F_OK) == 0) {
                ::rename(from.constData(), QFile::encodeName(aside + QLatin1String(tail)).constData());
            }
        }
    }
    UnlockFile(lockFd, lockPath);
    return done;
}
