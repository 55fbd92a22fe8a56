#pragma once
// Files, bytes and texts as tests make and inspect them.
#include <QByteArray>
#include <QString>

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

} // namespace lxtest
