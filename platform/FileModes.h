#pragma once
// Who may read and write the files the system makes (year files, logs,
// backups, settings): their owner alone, and his group as well where the
// folder they are made in is the group's to write in, as the folder of an
// account set that a unit's accountants share. The process's file-creation
// mask does not widen or narrow that. On a file system without modes the
// files are made all the same.
#include <QString>

// The permission bits of a new file at path: 0660 when its folder may be
// written by the folder's group, else 0600.
unsigned NewFileMode(const QString& path);
// Gives the file just created at path, open as fd, the mode of a new file there.
bool ApplyNewFileMode(int fd, const QString& path);
// Gives the file open as fd, which is about to take the place of the file
// at path, the permission bits and, where the process may give them, the
// owner and group that file has, or the mode of a new file there when there
// is none.
bool ApplyModeFor(const QString& path, int fd);

// Whether the process may put another file in the place of the file at
// path: true when there is none, else when its mode lets this user write it
// (the owner's bits for its owner, the group's for a member of its group, the
// others' for everyone else) and the system lets it too. Renaming over a file
// needs only the folder's write right; a file its mode keeps from this user,
// the superuser included, is not replaced behind its owner's back.
bool MayReplaceFile(const QString& path);

// Puts the finished file, open as fd and named finished, in the place of
// target in one rename once its bytes are on the disk, with the mode that
// ApplyModeFor gives it (where the file system keeps modes); false (target
// untouched) when it cannot or when MayReplaceFile refuses the target.
bool PutFinishedFileInPlace(int fd, const QString& finished, const QString& target);
