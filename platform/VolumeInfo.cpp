/*
 * Lists the roots of mounted volumes through Qt's storage information, and identifies a path's
 * volume by the device number that stat reports.
 */
#include "platform/VolumeInfo.h"

#include <QFile>
#include <QStorageInfo>

#include <sys/stat.h>

namespace {

bool IsOpticalDisc(const QStorageInfo& volume)
{
    const QByteArray type = volume.fileSystemType().toLower();
    const QByteArray device = volume.device();
    return type == "iso9660" || type == "udf" || device.startsWith("/dev/sr") || device.startsWith("/dev/cdrom");
}

} // namespace

QStringList SearchableVolumeRoots()
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Volumes mounted over one another share a root path, which is listed once.
        if (volume.isValid() && volume.isReady() && !IsOpticalDisc(volume) && !roots.contains(volume.rootPath())) {
            roots.append(volume.rootPath());
        }
    }
    return roots;
}

quint64 VolumeIdOf(const QString& path)
{
    struct stat info {};
    // stat follows links, so a link gives the volume of what it points to.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return 0;
    }
    return quint64(info.st_dev);
}
