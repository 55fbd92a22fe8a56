/*
 * Guards a database file through a one-byte lock on a companion file. LockFile opens or creates
 * that file, locks it, then checks that the name still leads to the file it locked; HoldLockAlone
 * switches such a descriptor's lock between exclusive and shared; UnlockFile deletes the file if
 * no other open holds it. The deletion and the check belong together: without the check, one
 * opener could hold a lock on a deleted file while another locks its replacement.
 */
#include "platform/jet/JetLockFile.h"

#include "platform/FileModes.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int LockFile(const QByteArray& lockPath, bool exclusive, bool& conflict)
{
    conflict = false;
    const QString lockName = QFile::decodeName(lockPath);
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Whoever may use the data file may take its lock.
        int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ApplyNewFileMode(fd, lockName);
        } else {
            if (errno == EEXIST) {
                fd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
            }
            // A shared lock needs only read access, so a user who may not write the file can still
            // join; an exclusive one needs a writable descriptor.
            if (fd < 0 && !exclusive) {
                fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC);
            }
            if (fd < 0 && errno == ENOENT) {
                continue; // its last user removed it meanwhile
            }
        }
        if (fd < 0) {
            return -1;
        }
        struct flock fl = {};
        fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 1;
        if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
            ::close(fd);
            conflict = true;
            return -1;
        }
        struct stat held = {};
        struct stat named = {};
        if (::fstat(fd, &held) == 0 && ::stat(lockPath.constData(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev) {
            return fd;
        }
        ::close(fd); // the last user removed it meanwhile; take the new one
    }
    return -1;
}

// Relocking the same byte on the same descriptor converts its lock without waiting; when that
// fails, the lock held before stays.
bool HoldLockAlone(int fd, bool alone)
{
    if (fd < 0) {
        return false;
    }
    struct flock fl = {};
    fl.l_type = alone ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

void UnlockFile(int fd, const QByteArray& lockPath)
{
    if (fd < 0) {
        return;
    }
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    // An exclusive lock succeeds only when no other open holds the byte, which makes this the last
    // user.
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) {
        struct stat held = {};
        struct stat named = {};
        if (::fstat(fd, &held) == 0 && ::stat(lockPath.constData(), &named) == 0 && held.st_ino == named.st_ino) {
            ::unlink(lockPath.constData()); // the last user leaves no lock file behind
        }
    }
    ::close(fd);
}
