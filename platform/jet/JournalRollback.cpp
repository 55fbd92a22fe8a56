// The recovery of a file with a rollback journal beside it that carries no
// stamp of this layer. Its steps, in this order (a program killed between
// any two leaves something the next open recovers from again):
//   1. Refuse while the file is not held alone (RefuseUnstampedJournal):
//      the engine of another open would read the journal into the file
//      with nothing kept.
//   2. Copy the file and the journal aside as a pair, each synced, and the
//      folder synced: "<file>.回滚前-<date>" and that name with "-journal".
//      A failed copy removes what was made and refuses the open with why.
//   3. Copy the pair once more, to "<file>.rollback" and its "-journal", and
//      let the engine roll that copy back; it must pass the integrity check
//      and leave no journal.
//   4. A copy that passed is synced, given the file's permissions and put
//      in the file's place in one rename; the folder is synced.
//   5. The journal beside the file goes last (killed before, the file with
//      the journal rolls back again to the same pages), the folder synced.
//   6. The opening connection tells the observer once, naming the pair:
//      the kept file without its journal is the file as it was before.
#include "platform/jet/JournalRollback.h"

#include "platform/AsideName.h"
#include "platform/PrivateFileCopy.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetFileSystem.h"
#include "platform/jet/JetFunctions.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<JournalRollbackObserver*> g_rollbackObserver{nullptr};

// A rollback journal begins with these bytes while it still undoes anything.
const unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// The engine reads no journal shorter than its header's fields.
constexpr qint64 kJournalFieldBytes = 28;

// What the user is told last in every refusal: nothing was touched.
const char* const kUntouched = "文件和日志都没有改动。";

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// Whether this program may make files in the file's folder (its effective
// rights, as the open will use them).
bool FolderWritable(const QString& path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(FolderOf(path)).constData(), W_OK, AT_EACCESS) == 0;
}

CDaoException FolderNotWritable(const QString& path, const QString& shownPath)
{
    return CDaoException(3051, {shownPath})
        .WithNote(QStringLiteral("文件旁留有上次未写完的修改的日志。撤销这次修改之前，要在文件夹“%1”中另存文件和日志的副本，"
                                 "但这个文件夹不能写入。请让它可以写入后再打开。")
                      .arg(FolderOf(path)) +
                  QString::fromUtf8(kUntouched));
}

// The room the pair and the copy rolled back take, in whole MB.
qint64 WantedMegabytes(const QString& path)
{
    const qint64 bytes = 2 * (QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-journal")).size());
    constexpr qint64 kMB = 1024 * 1024;
    return (bytes + kMB - 1) / kMB;
}

// Why the copies could not be made, from the error of the failed copy.
CDaoException CopiesRefused(int error, const QString& path)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // the largest file this program may write
        return CDaoException(3026).WithNote(
            QStringLiteral("文件“%1”旁留有上次未写完的修改的日志。撤销这次修改之前，要在文件夹“%2”中另存文件和日志的副本，"
                           "需要 %3 MB 的可用空间，但那里的磁盘已满。请腾出空间后再打开。")
                .arg(path, FolderOf(path))
                .arg(WantedMegabytes(path)) +
            QString::fromUtf8(kUntouched));
    case EACCES:
    case EPERM:
    case EROFS:
        return FolderNotWritable(path, path);
    default:
        return CDaoException(3043);
    }
}

// Makes what the folder holds reach the disk (names made or moved there).
void SyncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(FolderOf(path)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Whether the file opens keyed and passes the engine's integrity check; the
// first read rolls back a journal beside it.
bool RolledBackSound(const QString& path, const std::function<int(sqlite3*)>& key)
{
    sqlite3* db = nullptr;
    bool sound = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                 JetFileSystemName()) == SQLITE_OK &&
                 key(db) == SQLITE_OK && RegisterJetFunctions(db) == SQLITE_OK;
    if (sound) {
        sqlite3_stmt* stmt = nullptr;
        sound = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK;
        int rows = 0;
        int rc = SQLITE_ROW;
        while (sound && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            ++rows;
            sound = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") == 0;
        }
        sound = sound && rc == SQLITE_DONE && rows == 1;
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return sound;
}

} // namespace

JournalRollbackObserver::~JournalRollbackObserver() = default;

JournalRollbackObserver* SetJournalRollbackObserver(JournalRollbackObserver* observer)
{
    return g_rollbackObserver.exchange(observer);
}

void NotifyJournalRollback(const JournalRollback& rollback)
{
    if (JournalRollbackObserver* observer = g_rollbackObserver.load()) {
        observer->OnJournalRollback(rollback);
    }
}

QByteArray JournalTheEngineReads(const QString& path)
{
    QFile f(path + QStringLiteral("-journal"));
    if (!f.open(QIODevice::ReadOnly) || f.size() < kJournalFieldBytes) {
        return QByteArray();
    }
    const QByteArray magic = f.read(sizeof kJournalMagic);
    if (magic.size() != sizeof kJournalMagic || std::memcmp(magic.constData(), kJournalMagic, sizeof kJournalMagic) != 0) {
        return QByteArray();
    }
    f.seek(0);
    return f.readAll();
}

void RefuseUnstampedJournal(const QString& path, const QString& shownPath)
{
    const QByteArray journal = JournalTheEngineReads(path);
    QByteArray stamp;
    // A journal with the stamp is matched by the engine's own rules: that
    // of another open's commit under way is theirs.
    if (journal.isEmpty() || ReadJournalStamp(journal, stamp)) {
        return;
    }
    if (!FolderWritable(path)) {
        throw FolderNotWritable(path, shownPath);
    }
    throw CDaoException(3045, {shownPath})
        .WithNote(QStringLiteral("文件旁留有上次未写完的修改的日志，只有在没有其他程序打开这个文件时才能撤销这次修改，"
                                 "而另有程序正打开着它。请在其他程序中关闭这个文件后再打开。") +
                  QString::fromUtf8(kUntouched));
}

JournalRollback RollBackUnstampedJournal(const QString& path, const std::function<int(sqlite3*)>& key)
{
    const QString journalPath = path + QStringLiteral("-journal");
    JournalRollback done;
    done.file = path;
    done.keptFile = KeptCopyName(path, KeptCopy::BeforeRollback, {QStringLiteral("-journal")});
    done.keptJournal = done.keptFile + QStringLiteral("-journal");
    // One program at a time holds the file alone: what a killed one left goes.
    const QString work = path + QStringLiteral(".rollback");
    const QString workJournal = work + QStringLiteral("-journal");
    QFile::remove(work);
    QFile::remove(workJournal);
    const auto removeWork = [&] {
        QFile::remove(work);
        QFile::remove(workJournal);
    };
    const bool copied = CopyToPrivateFile(path, done.keptFile, true) &&
                        CopyToPrivateFile(journalPath, done.keptJournal, true) && CopyToPrivateFile(path, work) &&
                        CopyToPrivateFile(journalPath, workJournal);
    if (!copied) {
        const int error = errno;
        QFile::remove(done.keptFile);
        QFile::remove(done.keptJournal);
        removeWork();
        throw CopiesRefused(error, path);
    }
    SyncFolder(path);
    done.putBack = !RolledBackSound(work, key) || QFileInfo::exists(workJournal);
    if (!done.putBack) {
        // The copy takes the file's place whole, with the file's permissions.
        struct stat mode = {};
        const QByteArray workName = QFile::encodeName(work);
        const int fd = ::open(workName.constData(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        if (!synced || (::stat(QFile::encodeName(path).constData(), &mode) == 0 &&
                        ::chmod(workName.constData(), mode.st_mode & 07777) != 0) ||
            ::rename(workName.constData(), QFile::encodeName(path).constData()) != 0) {
            removeWork();
            throw CDaoException(3043);
        }
        SyncFolder(path);
    }
    removeWork();
    ::unlink(QFile::encodeName(journalPath).constData());
    SyncFolder(path);
    return done;
}
