#include "platform/jet/OpenFileCopy.h"

#include "platform/FileModes.h"
#include "platform/jet/CDaoDatabase.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/DatabaseFiles.h"
#include "platform/jet/JetConnection.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// A name in the target's folder that no file has: the copy is built there
// and only renamed onto the target when it is whole.
QString BuildingName(const QString& target)
{
    const QFileInfo info(target);
    for (;;) {
        const QString name = info.absolutePath() + QStringLiteral("/.") + info.fileName()
            + QStringLiteral(".%1.copying").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (!QFileInfo::exists(name)) {
            return name;
        }
    }
}

// Large enough that the copy runs at the disk's pace, small enough to stay in
// the processor's cache between the read and the write.
constexpr int kChunkBytes = 1 << 20;

QByteArray JournalMode(JetConnection* c)
{
    sqlite3_stmt* stmt = c->PrepareStorageSql("PRAGMA journal_mode");
    QByteArray mode;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        mode = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toLower();
    }
    sqlite3_finalize(stmt);
    return mode;
}

// Reads page 1 within the read transaction, which takes the file's shared
// lock (a commit another user left half done is undone first).
void TakeSharedLock(JetConnection* c)
{
    static const QString kStatement = QStringLiteral("PRAGMA schema_version");
    sqlite3_stmt* stmt = c->PrepareStorageSql(kStatement.toLatin1());
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) {
        c->RaiseStep(rc, kStatement);
    }
}

struct ReadTransaction {
    JetConnection* c;
    ~ReadTransaction() { c->EndRead(); }
};

// The bytes of the file the connection reads, through the engine's own
// handle of it: a second descriptor of the file, once closed, would drop
// the locks the engine holds on it.
void CopyBytes(JetConnection* c, const QString& path)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(c->Handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods) {
        throw CDaoException(3043);
    }
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK) {
        throw CDaoException(3043);
    }
    const QByteArray native = QFile::encodeName(path);
    const int out = ::open(native.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (out < 0) {
        throw CDaoException(errno == EEXIST ? 3204 : 3051, {path});
    }
    ApplyNewFileMode(out, path);
    bool written = true;
    {
        const std::unique_ptr<char[]> buffer(new char[kChunkBytes]);
        for (sqlite3_int64 at = 0; written && at < size;) {
            const int n = int(std::min<sqlite3_int64>(kChunkBytes, size - at));
            written = file->pMethods->xRead(file, buffer.get(), n, at) == SQLITE_OK;
            for (int done = 0; written && done < n;) {
                const ssize_t put = ::write(out, buffer.get() + done, size_t(n - done));
                if (put < 0 && errno == EINTR) {
                    continue;
                }
                written = put > 0;
                done += written ? int(put) : 0;
            }
            at += n;
        }
    }
    written = ::close(out) == 0 && written;
    if (!written) {
        ::unlink(native.constData());
        throw CDaoException(3043);
    }
}

} // namespace

void CopyOpenDatabase(CDaoDatabase* db, const QString& pathIn)
{
    const QFileInfo info(pathIn);
    if (pathIn.isEmpty() || !info.dir().exists()) {
        throw CDaoException(3044, {pathIn.isEmpty() ? pathIn : info.absolutePath()});
    }
    const QString path = info.absoluteFilePath();
    if (QFileInfo::exists(path)) {
        throw CDaoException(3204);
    }
    JetConnection* c = db->Connection();
    c->EndReadTogether();
    const bool wal = JournalMode(c) == "wal";
    // The file alone holds every commit once its log is emptied into it.
    if ((wal && !c->Checkpoint()) || !c->BeginRead()) {
        c->BackupTo(path);
        return;
    }
    {
        const ReadTransaction read{c};
        TakeSharedLock(c);
        // A reader that began with an empty log reads the file alone, and
        // the log cannot be emptied into it while that reader lasts; a
        // commit that came between the two may be in the log alone.
        if (!wal || QFileInfo(c->Path() + QStringLiteral("-wal")).size() == 0) {
            CopyBytes(c, path);
            return;
        }
    }
    c->BackupTo(path);
}

void CopyOpenDatabaseOnto(CDaoDatabase* db, const QString& target)
{
    const QString building = BuildingName(target);
    try {
        CopyOpenDatabase(db, building);
        if (QFileInfo::exists(target)) {
            ReplaceDatabaseFile(target, building);
        } else {
            PlaceNewDatabaseFile(target, building);
        }
    } catch (CDaoException& e) {
        RemoveDatabaseFile(building);
        e.WithFileNamed(building, target);
        throw;
    }
}

void CopyOpenDatabaseToNew(CDaoDatabase* db, const QString& target)
{
    if (QFileInfo::exists(target)) {
        throw CDaoException(3204);
    }
    const QString building = BuildingName(target);
    try {
        CopyOpenDatabase(db, building);
        PlaceNewDatabaseFile(target, building);
    } catch (CDaoException& e) {
        RemoveDatabaseFile(building);
        e.WithFileNamed(building, target);
        throw;
    }
}
