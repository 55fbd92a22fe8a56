#pragma once
// Files, bytes and texts as tests make and inspect them.
#include <QByteArray>
#include <QString>

#include <sys/resource.h>
#include <sys/types.h>

namespace lxtest {

// The file's bytes, or empty when it cannot be read.
QByteArray ReadFile(const QString& path);
// The file's text read as UTF-8.
QString ReadText(const QString& path);
// Writes the file anew; a failure fails the running test.
void WriteFile(const QString& path, const QByteArray& bytes);
// An empty file, made with its folder.
void Touch(const QString& path);
// The SHA-256 of the file's bytes, or empty when it cannot be read.
QByteArray FileDigest(const QString& path);
// The file's inode: a file replaced by a rename gets another one.
ino_t Inode(const QString& path);
// Bytes written as hexadecimal digits.
inline QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}
// A text written in the source's UTF-8.
inline QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// While it lives, writes may not grow any file of the process past the
// limit (they fail as on a full disk instead of ending the process).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace lxtest
