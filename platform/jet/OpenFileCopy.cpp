#include "platform/jet/OpenFileCopy.h"

#include "platform/AsideName.h"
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
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kBuildingTail[] = ".copying";
// The engine's own backup is built beside the building file, under its name
// with this added.
constexpr char kEngineTail[] = "-engine";
// Random names tried for a building file before the folder counts as full.
constexpr int kBuildingNameTries = 100;
// Names a copy aside tries before it gives up: each one was free when it
// was picked, so more than one taken means another program at work there.
constexpr int kAsideNameTries = 8;

// The builder's lock on a building file: byte 0, which the engine never
// locks in a database file (a copy in place keeps it until its builder lets
// the file go). A lock of the open file itself, so no other descriptor of
// the file drops it.
bool LockBuilding(int fd, short type)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// The file open as fd is still the one the name gives.
bool StillNamed(int fd, const QByteArray& name)
{
    struct stat held = {};
    struct stat named = {};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(name.constData(), &named) == 0 &&
           held.st_ino == named.st_ino && held.st_dev == named.st_dev;
}

bool Exists(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The hidden file beside the target a copy is built in, held locked while
// it lives; what is left of it when it goes is removed.
class BuildingFile {
public:
    explicit BuildingFile(const QString& target)
    {
        const QFileInfo info(target);
        if (target.isEmpty() || !info.dir().exists()) {
            throw CDaoException(3044, {target.isEmpty() ? target : info.absolutePath()});
        }
        for (int attempt = 0; attempt < kBuildingNameTries; ++attempt) {
            const QString name = info.absolutePath() + QStringLiteral("/.") + info.fileName()
                + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                + QLatin1String(kBuildingTail);
            const QByteArray native = QFile::encodeName(name);
            const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0) {
                if (errno == EEXIST) {
                    continue;
                }
                throw CDaoException(3051, {target});
            }
            // A sweep that came between the two may hold it, and removes it.
            if (LockBuilding(fd, F_WRLCK) && StillNamed(fd, native)) {
                ApplyNewFileMode(fd, name);
                m_fd = fd;
                m_path = name;
                return;
            }
            ::close(fd);
        }
        throw CDaoException(3051, {target});
    }
    ~BuildingFile()
    {
        if (Exists(EnginePath())) {
            RemoveDatabaseFile(EnginePath());
        }
        // Placed, it has another name; only the file held is removed.
        const QByteArray native = QFile::encodeName(m_path);
        if (StillNamed(m_fd, native)) {
            ::unlink(native.constData());
        }
        ::close(m_fd);
    }
    BuildingFile(const BuildingFile&) = delete;
    BuildingFile& operator=(const BuildingFile&) = delete;

    const QString& Path() const { return m_path; }
    int Descriptor() const { return m_fd; }
    QString EnginePath() const { return m_path + QLatin1String(kEngineTail); }

private:
    QString m_path;
    int m_fd = -1;
};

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
// handle of it (a second descriptor of the file, once closed, would drop
// the locks the engine holds on it), written to out.
void CopyBytes(JetConnection* c, int out)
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
    if (!written) {
        throw CDaoException(3043);
    }
}

// Copies the open database into the building file; the file that holds the
// whole copy (the building file, or the engine's backup beside it).
QString CopyInto(CDaoDatabase* db, const BuildingFile& building)
{
    JetConnection* c = db->Connection();
    c->EndReadTogether();
    const bool wal = JournalMode(c) == "wal";
    // The file alone holds every commit once its log is emptied into it.
    if ((wal && !c->Checkpoint()) || !c->BeginRead()) {
        c->BackupTo(building.EnginePath());
        return building.EnginePath();
    }
    bool copied = false;
    {
        const ReadTransaction read{c};
        TakeSharedLock(c);
        // A reader that began with an empty log reads the file alone, and
        // the log cannot be emptied into it while that reader lasts; a
        // commit that came between the two may be in the log alone.
        if (!wal || QFileInfo(c->Path() + QStringLiteral("-wal")).size() == 0) {
            CopyBytes(c, building.Descriptor());
            copied = true;
        }
    }
    if (!copied) {
        c->BackupTo(building.EnginePath());
        return building.EnginePath();
    }
    // The file stays open for its lock until it has its place: a write the
    // disk refused is told by the sync that place would make anyway, once
    // the file read is free for other users again.
    if (::fsync(building.Descriptor()) != 0) {
        throw CDaoException(3043);
    }
    return building.Path();
}

// The exception names the file the user knows, not the ones built for it.
void NameTarget(CDaoException& e, const BuildingFile& building, const QString& target)
{
    e.WithFileNamed(building.EnginePath(), target);
    e.WithFileNamed(building.Path(), target);
}

} // namespace

void CopyOpenDatabaseOnto(CDaoDatabase* db, const QString& target)
{
    const BuildingFile building(target);
    try {
        const QString built = CopyInto(db, building);
        if (QFileInfo::exists(target)) {
            ReplaceDatabaseFile(target, built);
        } else {
            PlaceNewDatabaseFile(target, built);
        }
    } catch (CDaoException& e) {
        NameTarget(e, building, target);
        throw;
    }
}

void CopyOpenDatabaseToNew(CDaoDatabase* db, const QString& target)
{
    if (Exists(target)) {
        throw CDaoException(3204);
    }
    const BuildingFile building(target);
    try {
        PlaceNewDatabaseFile(target, CopyInto(db, building));
    } catch (CDaoException& e) {
        NameTarget(e, building, target);
        throw;
    }
}

QString CopyOpenDatabaseAside(CDaoDatabase* db, const std::function<QString()>& nextName)
{
    QString target = nextName();
    const BuildingFile building(target);
    try {
        const QString built = CopyInto(db, building);
        for (int tries = 1;; ++tries) {
            try {
                PlaceNewDatabaseFile(target, built);
                return target;
            } catch (const CDaoException& e) {
                if (e.ErrorCode() != 3204 || tries == kAsideNameTries) {
                    throw;
                }
            }
            target = nextName();
        }
    } catch (CDaoException& e) {
        NameTarget(e, building, target);
        throw;
    }
}

int RemoveAbandonedCopies(const QString& folder)
{
    static const QRegularExpression name(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\") + QLatin1String(kBuildingTail)
                                         + QLatin1Char('$'));
    int removed = 0;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (!name.match(entry).hasMatch() || IsKeptCopyName(entry)) {
            continue;
        }
        const QString path = folder + QLatin1Char('/') + entry;
        const QByteArray native = QFile::encodeName(path);
        struct stat st = {};
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
            continue;
        }
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Its builder holds it while it works; the lock held here keeps a
        // builder that only just made it from taking it.
        if (LockBuilding(fd, F_RDLCK) && StillNamed(fd, native)) {
            const QString engine = path + QLatin1String(kEngineTail);
            if (!Exists(engine) || RemoveDatabaseFile(engine)) {
                removed += ::unlink(native.constData()) == 0 ? 1 : 0;
            }
        }
        ::close(fd);
    }
    return removed;
}
