/*
 * Settles the permission bits, owner and group of files before they are renamed into place,
 * working on the open descriptor, so the file changed is the one the caller holds.
 * PutFinishedFileInPlace runs the whole sequence: check of the target, mode, flush, rename.
 */
#include "platform/FileModes.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

unsigned NewFileMode(const QString& path)
{
    struct stat folder = {};
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::stat(dir.constData(), &folder) == 0 && (folder.st_mode & S_IWGRP)) {
        return 0660;
    }
    return 0600;
}

bool ApplyNewFileMode(int fd, const QString& path)
{
    return ::fchmod(fd, mode_t(NewFileMode(path))) == 0;
}

bool ApplyModeFor(const QString& path, int fd)
{
    struct stat old = {};
    if (::stat(QFile::encodeName(path).constData(), &old) != 0) {
        return ApplyNewFileMode(fd, path);
    }
    struct stat made = {};
    if (::fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid)) {
        // Only the superuser may give a file away; anyone may give it a
        // group of his own. What cannot be kept stays as made.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            (void)::fchown(fd, uid_t(-1), old.st_gid);
        }
    }
    // Set after fchown, because a change of owner or group can clear the set-user-ID and
    // set-group-ID bits.
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

namespace {

bool InGroup(gid_t group)
{
    if (::getegid() == group) {
        return true;
    }
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) {
        return false;
    }
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[size_t(i)] == group) {
            return true;
        }
    }
    return false;
}

} // namespace

bool MayReplaceFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st = {};
    if (::stat(native.constData(), &st) != 0) {
        return true;
    }
    // One class of bits decides: an owner without S_IWUSR is refused even when his group may
    // write.
    mode_t bit = S_IWOTH;
    if (st.st_uid == ::geteuid()) {
        bit = S_IWUSR;
    } else if (InGroup(st.st_gid)) {
        bit = S_IWGRP;
    }
    // The bits are tested as well because faccessat alone lets the superuser through; AT_EACCESS
    // makes it use the effective ids, as the comparison above does.
    return (st.st_mode & bit) && ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) == 0;
}

bool PutFinishedFileInPlace(int fd, const QString& finished, const QString& target)
{
    if (!MayReplaceFile(target)) {
        return false;
    }
    ApplyModeFor(target, fd);
    // Flushed before the rename, so that after a crash the target's name does not lead to
    // unwritten data.
    return ::fsync(fd) == 0 &&
           ::rename(QFile::encodeName(finished).constData(), QFile::encodeName(target).constData()) == 0;
}
