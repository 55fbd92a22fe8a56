#pragma once
// The mounted volumes of the machine, where the program looks for data as
// it once looked at the drive letters, and which volume a folder lies on.
#include <QString>
#include <QStringList>

// The root folders of the mounted, ready volumes, optical discs left out.
QStringList SearchableVolumeRoots();

// An identifier of the volume holding the path; 0 when the path cannot be
// examined. Two folders on one volume give the same value.
quint64 VolumeIdOf(const QString& path);
