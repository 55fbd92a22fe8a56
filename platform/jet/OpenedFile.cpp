/*
 * Reads a database file or journal through the storage engine's file methods and uses its first
 * bytes to tell whether a handle still has the file it opened. NoteOpenedFile records the head and
 * device right after the open; IsStillOpenedFile later reads both again and compares. A reader
 * made from a handle borrows the engine's file object, while one made from a path opens its own
 * and closes it when destroyed.
 */
#include "platform/jet/OpenedFile.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace {
namespace openedfile {

constexpr int kSaltBytes = 16;

} // namespace openedfile
} // namespace

JetFileReader::JetFileReader(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (db && sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
        file->pMethods) {
        m_file = file;
    }
}

JetFileReader::JetFileReader(const QString& path, bool journal)
{
    // The machine's own file access of the engine, which the layer's
    // file system hands everything to.
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs) {
        return;
    }
    // The engine keeps the name while the file is open; it reads past its
    // end for parameters, which two more zero bytes say there are none of.
    m_name = QFile::encodeName(QFileInfo(path).absoluteFilePath()) + QByteArray(2, '\0');
    auto* file = static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile));
    if (!file) {
        return;
    }
    // Zeroed so that pMethods stays null unless xOpen sets it. The engine's contract asks for
    // xClose whenever pMethods is set, even after a failed open.
    std::memset(static_cast<void*>(file), 0, size_t(vfs->szOsFile));
    const int flags = SQLITE_OPEN_READONLY | (journal ? SQLITE_OPEN_MAIN_JOURNAL : SQLITE_OPEN_MAIN_DB);
    int out = 0;
    if (vfs->xOpen(vfs, m_name.constData(), file, flags, &out) != SQLITE_OK) {
        if (file->pMethods) {
            file->pMethods->xClose(file);
        }
        sqlite3_free(file);
        return;
    }
    m_file = file;
    m_owned = true;
}

JetFileReader::~JetFileReader()
{
    if (m_owned) {
        m_file->pMethods->xClose(m_file);
        sqlite3_free(m_file);
    }
}

qint64 JetFileReader::Size() const
{
    sqlite3_int64 size = 0;
    return m_file && m_file->pMethods->xFileSize(m_file, &size) == SQLITE_OK ? qint64(size) : -1;
}

QByteArray JetFileReader::Read(qint64 offset, qint64 amount) const
{
    const qint64 size = Size();
    // An unknown size (-1) or an offset at or past the end gives n <= 0, so m_file is not null
    // below. With 20 bytes in the file, Read(16, 16) returns 4.
    const qint64 n = std::min(amount, size - offset);
    if (n <= 0 || n > std::numeric_limits<int>::max()) {
        return QByteArray();
    }
    QByteArray bytes(n, Qt::Uninitialized);
    if (m_file->pMethods->xRead(m_file, bytes.data(), int(n), offset) != SQLITE_OK) {
        return QByteArray();
    }
    return bytes;
}

FileHead JetFileReader::Head() const
{
    FileHead head;
    head.size = std::max<qint64>(Size(), 0);
    const QByteArray first = Read(0, openedfile::kSaltBytes);
    if (first.size() != openedfile::kSaltBytes) {
        return head;
    }
    head.plaintext = std::memcmp(first.constData(), "SQLite format 3\0", openedfile::kSaltBytes) == 0;
    if (!head.plaintext) {
        head.salt = first;
    }
    return head;
}

bool JetFileReader::AtItsPath() const
{
    // Starts as moved, so only an explicit answer of 0 counts as still in place.
    int moved = 1;
    return m_file && m_file->pMethods->xFileControl(m_file, SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
           moved == 0;
}

OpenedFile NoteOpenedFile(sqlite3* db, const QString& path)
{
    OpenedFile opened;
    opened.head = JetFileReader(db).Head();
    struct stat named = {};
    if (::stat(QFile::encodeName(path).constData(), &named) == 0) {
        opened.device = quint64(named.st_dev);
    }
    return opened;
}

bool IsStillOpenedFile(sqlite3* db, const OpenedFile& opened, const QString& path)
{
    const JetFileReader file(db);
    struct stat named = {};
    if (!file.IsOpen() || ::stat(QFile::encodeName(path).constData(), &named) != 0 ||
        quint64(named.st_dev) != opened.device || !file.AtItsPath()) {
        return false;
    }
    const FileHead head = file.Head();
    // The salt is compared only for a file noted as not plain. One too short at its open to hold a
    // salt was noted with an empty one, and then whatever salt it has now passes.
    return head.size > 0 && head.plaintext == opened.head.plaintext &&
           (opened.head.plaintext || opened.head.salt.isEmpty() || head.salt == opened.head.salt);
}
