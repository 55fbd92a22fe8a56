#include "platform/jet/PlainDatabaseFile.h"

#include "platform/jet/CDaoException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void CreatePlainDatabaseFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.dir().exists()) {
        throw CDaoException(3044, {path.isEmpty() ? path : info.absolutePath()});
    }
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    const int fd = ::open(native.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw CDaoException(errno == EEXIST ? 3204 : 3051, {path});
    }
    // The creation mask may have narrowed the bits, never widened them;
    // they are set whole all the same.
    const bool owned = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    // The first page written makes the file one the engine recognises; its
    // rows arrive in bulk and are read in one pass, so the pages are large.
    sqlite3* db = nullptr;
    bool made = owned && sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                         nullptr) == SQLITE_OK;
    made = made && sqlite3_exec(db, "PRAGMA page_size=65536; PRAGMA user_version=1", nullptr, nullptr, nullptr) ==
                       SQLITE_OK;
    made = sqlite3_close(db) == SQLITE_OK && made;
    if (!made) {
        QFile::remove(info.absoluteFilePath());
        throw CDaoException(3051, {path});
    }
}
