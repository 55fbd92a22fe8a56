/*
 * Copies one file into a freshly created one through POSIX calls, with the owner-only mode given
 * at creation, so the bytes are at no time open to others. CopyAll moves them piece by piece
 * through WriteAll, and a failure after the target was made removes it again.
 */
#include "platform/PrivateFileCopy.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr size_t kPiece = size_t(1) << 20;

// A write may take fewer bytes than asked, so pointer and count move on until nothing is left.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool CopyAll(int in, int out)
{
    std::vector<char> piece(kPiece);
    for (;;) {
        const ssize_t n = ::read(in, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (!WriteAll(out, piece.data(), size_t(n))) {
            return false;
        }
    }
}

} // namespace

bool CopyToPrivateFile(const QString& from, const QString& to, bool synced)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    // O_EXCL refuses an existing target, so reaching the unlink below means this call made the
    // file.
    const int out = ::open(target.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    // The creation mask may only have narrowed the bits; they are set whole all the same.
    bool done = ::fchmod(out, 0600) == 0 && CopyAll(in, out) && (!synced || ::fsync(out) == 0);
    int error = done ? 0 : errno;
    ::close(in);
    // Closing can still report a failed write; an earlier error keeps precedence.
    if (::close(out) != 0 && done) {
        done = false;
        error = errno;
    }
    if (!done) {
        ::unlink(target.constData());
        errno = error;
    }
    return done;
}
