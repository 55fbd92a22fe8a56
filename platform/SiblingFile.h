#pragma once
// A new file written beside its target and put in the target's place only
// once it is complete, so a failure never leaves a half-written target.
// Unless committed, the file is removed when the object goes away.
#include <QString>

class SiblingFile {
public:
    SiblingFile() = default;
    ~SiblingFile();
    SiblingFile(const SiblingFile&) = delete;
    SiblingFile& operator=(const SiblingFile&) = delete;

    // Reserves an empty file in the target's folder, with the permissions a
    // new file gets there (NewFileMode), also when it replaces a file. A
    // link as target means the file it points to. False with *error on failure.
    bool Create(const QString& target, QString* error);
    // The path to write to.
    QString Path() const { return m_path; }
    // Flushes the file to the disk and renames it over the target.
    bool Commit(QString* error);
    // Removes the file (nothing when committed).
    void Discard();

private:
    QString m_target;
    QString m_path;
};
