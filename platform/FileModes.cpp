#include "platform/FileModes.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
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
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

bool PutFinishedFileInPlace(int fd, const QString& finished, const QString& target)
{
    ApplyModeFor(target, fd);
    return ::fsync(fd) == 0 &&
           ::rename(QFile::encodeName(finished).constData(), QFile::encodeName(target).constData()) == 0;
}
