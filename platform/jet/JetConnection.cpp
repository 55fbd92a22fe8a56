#include "platform/jet/JetConnection.h"

#include "platform/FileModes.h"
#include "platform/jet/CDaoException.h"
#include "platform/jet/JetFileSystem.h"
#include "platform/jet/JetFunctions.h"
#include "platform/jet/JetSharedPlans.h"
#include "platform/jet/JetValue.h"
#include "platform/jet/JournalRollback.h"
#include "platform/jet/JetLockFile.h"
#include "platform/jet/LockWait.h"
#include "platform/jet/OpenedFile.h"
#include "platform/jet/SqlQuote.h"

#include <sqlcipher/sqlite3.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <future>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The key of a file "without password": files are encrypted from their
// creation on, and this key stands for the empty password.
const QByteArray kNoPasswordKey = QByteArrayLiteral("lx-jet-unprotected");

// The page cache buys what it holds of the file. A grouped walk through an
// index over a year's journal reads a table page again for every row the
// index names there: with the engine's 2 MiB it is about eight times slower
// than with the whole file held, with half the file still twice as slow;
// beyond the whole file it buys nothing. So a connection may hold its file
// as opened and a quarter more for what a session adds, within these bounds
// (KiB); a page takes memory only once it has been read.
constexpr qint64 kMinCacheKiB = 16 * 1024;
constexpr qint64 kMaxCacheKiB = 512 * 1024;

qint64 CacheKiBFor(qint64 fileBytes)
{
    const qint64 fileKiB = fileBytes / 1024;
    return std::clamp(fileKiB + fileKiB / 4, kMinCacheKiB, kMaxCacheKiB);
}
constexpr int kCachePlans = 256;
// A lock wait sleeps in slices this long between its looks at the lock.
constexpr int kLockWaitSliceMs = 20;

// Every derivation of a page key from a password costs tens of
// milliseconds; counted for the benchmarks.
std::atomic<long long> g_keyDerivations{0};

// Keys the engine with a password: it derives the page key at the first read.
int KeyWithPassword(sqlite3* db, const QByteArray& key)
{
    ++g_keyDerivations;
    return sqlite3_key(db, key.constData(), int(key.size()));
}

constexpr int kSaltBytes = 16;
constexpr int kPageKeyBytes = 32;

// The engine's iteration count for page keys; 0 when it does not tell, and
// then every key goes to the engine as a password.
int EngineKdfIterations()
{
    static const int iterations = [] {
        sqlite3* db = nullptr;
        int value = 0;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA cipher_default_kdf_iter", -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW) {
                value = sqlite3_column_int(stmt, 0);
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close_v2(db);
        return value;
    }();
    return iterations;
}

// The page keys derived from passwords in this process, by salt and
// password, so that opening a file again derives nothing. A key that is
// being derived (on another thread, or by another caller) is waited for,
// never derived twice.
class DerivedKeys {
public:
    static DerivedKeys& Get()
    {
        static DerivedKeys keys;
        return keys;
    }

    ~DerivedKeys()
    {
        if (m_worker.joinable()) {
            m_worker.join();
        }
    }

    QByteArray Key(const QByteArray& password, const QByteArray& salt)
    {
        const QByteArray id = QCryptographicHash::hash(salt + password, QCryptographicHash::Sha256);
        std::promise<QByteArray> derived;
        std::shared_future<QByteArray> key;
        bool mine = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto found = m_keys.constFind(id);
            if (found != m_keys.constEnd()) {
                key = *found;
            } else {
                if (m_keys.size() >= 256) {
                    m_keys.clear();
                }
                key = derived.get_future().share();
                m_keys.insert(id, key);
                mine = true;
            }
        }
        if (mine) {
            QByteArray bytes(kPageKeyBytes, Qt::Uninitialized);
            ++g_keyDerivations;
            PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                                   reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                   EngineKdfIterations(), kPageKeyBytes, reinterpret_cast<unsigned char*>(bytes.data()));
            derived.set_value(bytes);
        }
        return key.get();
    }

    // Derives the key on a thread of its own.
    void Prepare(const QByteArray& password, const QByteArray& salt)
    {
        std::lock_guard<std::mutex> lock(m_workerMutex);
        if (m_worker.joinable()) {
            m_worker.join();
        }
        m_worker = std::thread([this, password, salt] { Key(password, salt); });
    }

private:
    DerivedKeys() = default;

    std::mutex m_mutex;
    QHash<QByteArray, std::shared_future<QByteArray>> m_keys;
    std::mutex m_workerMutex;
    std::thread m_worker;
};

// The page key the engine derives from a password with a file's salt, as the
// raw key the engine takes in its place: "x'<key in hex>'", followed by the
// salt in hex for a new file. A file without password has a fixed key that
// needs no derivation.
QByteArray RawKeySpec(const QByteArray& password, const QByteArray& salt, bool withSalt)
{
    const QByteArray saltHex = withSalt ? salt.toHex() : QByteArray();
    if (password == kNoPasswordKey) {
        // Anyone may know the key of a file without password: deriving it
        // from the stand-in text would cost time and protect nothing.
        static const QByteArray open = QCryptographicHash::hash(kNoPasswordKey, QCryptographicHash::Sha256).toHex();
        return "x'" + open + saltHex + "'";
    }
    return "x'" + DerivedKeys::Get().Key(password, salt).toHex() + saltHex + "'";
}

// Keys a handle of the file with that salt.
int KeyHandle(sqlite3* db, const QByteArray& password, const QByteArray& salt)
{
    if (salt.size() != kSaltBytes || EngineKdfIterations() <= 0) {
        return KeyWithPassword(db, password);
    }
    const QByteArray spec = RawKeySpec(password, salt, false);
    return sqlite3_key(db, spec.constData(), int(spec.size()));
}

QByteArray KeyFor(const QString& password)
{
    return password.isEmpty() ? kNoPasswordKey : password.toUtf8();
}

QString Host()
{
    return QSysInfo::machineHostName();
}

CDaoException Mapped(int rc, const QString& message, const QString& path)
{
    const int primary = rc & 0xFF;
    if (message.startsWith(QLatin1String("JET"))) {
        bool ok = false;
        const int number = message.mid(3).toInt(&ok);
        if (ok) {
            return CDaoException(number);
        }
    }
    auto after = [&](const char* prefix) { return message.mid(qsizetype(strlen(prefix))).trimmed(); };
    if (message.startsWith(QLatin1String("no such table: "))) {
        QString name = after("no such table: ");
        if (name.startsWith(QLatin1String("main."))) {
            name = name.mid(5);
        }
        return CDaoException(3078, {name});
    }
    if (message.startsWith(QLatin1String("no such column: "))) {
        return CDaoException(3061, {QStringLiteral("1")});
    }
    if (message.startsWith(QLatin1String("table ")) && message.endsWith(QLatin1String(" already exists"))) {
        return CDaoException(3010, {message.mid(6, message.size() - 6 - 15)});
    }
    if (message.startsWith(QLatin1String("no such function: "))) {
        return CDaoException(3085, {after("no such function: ")});
    }
    if (message.startsWith(QLatin1String("wrong number of arguments"))) {
        return CDaoException(3075, {message});
    }
    if (message.startsWith(QLatin1String("UNIQUE constraint failed"))) {
        return CDaoException(3022);
    }
    if (message.startsWith(QLatin1String("NOT NULL constraint failed: "))) {
        return CDaoException(3314, {after("NOT NULL constraint failed: ").section(QLatin1Char('.'), -1)});
    }
    if (message.contains(QLatin1String("integer overflow"))) {
        return CDaoException(3349);
    }
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return CDaoException(3260, {Host(), QStringLiteral("Admin")});
    case SQLITE_READONLY:
        return CDaoException(3027);
    case SQLITE_NOTADB:
        return CDaoException(3343, {path});
    case SQLITE_CORRUPT:
        return CDaoException(3049, {path});
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG:
        return CDaoException(3035);
    case SQLITE_IOERR:
        return CDaoException(3043);
    case SQLITE_CANTOPEN:
        return CDaoException(3051, {path});
    default:
        return CDaoException(3000, {QString::number(rc)});
    }
}


// The page key of a file with that salt: the key the engine would derive
// from the password, or the fixed one of a file without password.
QByteArray PageKeyOf(const QByteArray& password, const QByteArray& salt)
{
    if (password == kNoPasswordKey) {
        return QCryptographicHash::hash(kNoPasswordKey, QCryptographicHash::Sha256);
    }
    return DerivedKeys::Get().Key(password, salt);
}

void CheckPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.dir().exists()) {
        throw CDaoException(3044, {path.isEmpty() ? path : info.absolutePath()});
    }
}

} // namespace

long long JetConnection::KeyDerivations()
{
    return g_keyDerivations.load();
}

void JetConnection::PrepareKey(const QString& path, const QString& password)
{
    if (password.isEmpty() || EngineKdfIterations() <= 0) {
        return;
    }
    // Through the engine: the file may be one this program has open.
    const FileHead head = JetFileReader(path).Head();
    if (!head.plaintext && head.salt.size() == kSaltBytes) {
        DerivedKeys::Get().Prepare(KeyFor(password), head.salt);
    }
}

JetConnection::JetConnection() : m_cache(kCachePlans) {}

namespace {

// The connections whose reads run together just now.
struct ReadingTogether {
    std::mutex mutex;
    // Each with the thread that reads on it.
    std::vector<std::pair<JetConnection*, std::thread::id>> connections;
};

ReadingTogether& Together()
{
    static ReadingTogether together;
    return together;
}

} // namespace

bool JetConnection::BeginReadTogether()
{
    if (m_readTogether || !m_db || !BeginRead()) {
        return false;
    }
    m_readTogether = true;
    ReadingTogether& together = Together();
    const std::lock_guard<std::mutex> lock(together.mutex);
    together.connections.emplace_back(this, std::this_thread::get_id());
    return true;
}

void JetConnection::EndReadTogether()
{
    if (!m_readTogether) {
        return;
    }
    m_readTogether = false;
    {
        ReadingTogether& together = Together();
        const std::lock_guard<std::mutex> lock(together.mutex);
        std::erase_if(together.connections, [this](const auto& entry) { return entry.first == this; });
    }
    EndRead();
}

void JetConnection::EndEveryReadTogether(const JetConnection* except)
{
    // Only the calling thread's: a connection is used by one thread at a time.
    std::vector<JetConnection*> open;
    {
        ReadingTogether& together = Together();
        const std::lock_guard<std::mutex> lock(together.mutex);
        for (const auto& [c, thread] : together.connections) {
            if (c != except && thread == std::this_thread::get_id()) {
                open.push_back(c);
            }
        }
    }
    for (JetConnection* c : open) {
        c->EndReadTogether();
    }
}

JetConnection::~JetConnection()
{
    CloseHandle();
    UnlockFile(m_lockFd, m_lockPath);
}

void JetConnection::FinalizeAll()
{
    m_cache.Clear();
    for (sqlite3_stmt*& stmt : m_savepointStmts) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    sqlite3_finalize(m_schemaStmt);
    m_schemaStmt = nullptr;
    sqlite3_finalize(m_stampStmt);
    m_stampStmt = nullptr;
    sqlite3_finalize(m_beginStmt);
    m_beginStmt = nullptr;
    sqlite3_finalize(m_commitStmt);
    m_commitStmt = nullptr;
    // A handle opened anew counts its versions and changes from the start again.
    m_kept.clear();
}

void JetConnection::CloseHandle()
{
    EndReadTogether();
    FinalizeAll();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void JetConnection::StandAside()
{
    EndReadTogether();
    if (m_exclusive || !m_db || !sqlite3_get_autocommit(m_db)) {
        throw CDaoException(3219);
    }
    if (StandsAside()) {
        return;
    }
    if (!QFileInfo::exists(m_path)) {
        throw CDaoException(3219);
    }
    // The share goes and the lock file stays open, so that Rejoin need not
    // make it again; whoever uses the file last removes it as before.
    if (m_lockFd >= 0) {
        struct flock fl = {};
        fl.l_type = F_UNLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 1;
        if (::fcntl(m_lockFd, F_OFD_SETLK, &fl) != 0) {
            UnlockFile(m_lockFd, m_lockPath);
            m_lockFd = -1;
        }
    }
    m_aside = true;
}

// The share of the lock file again on the one kept open while aside, as
// long as the path still names it (its last user may have removed it).
bool JetConnection::RetakeShare()
{
    if (m_lockFd < 0 || !HoldLockAlone(m_lockFd, false)) {
        return false;
    }
    struct stat held = {};
    struct stat named = {};
    if (::fstat(m_lockFd, &held) == 0 && ::stat(m_lockPath.constData(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
        return true;
    }
    return false;
}

bool JetConnection::Rejoin()
{
    if (!StandsAside()) {
        return m_db != nullptr;
    }
    if (!RetakeShare()) {
        if (m_lockFd >= 0) {
            ::close(m_lockFd); // a lock on a removed lock file holds nobody off
            m_lockFd = -1;
        }
        bool conflict = false;
        const int fd = LockFile(m_lockPath, false, conflict);
        if (fd < 0) {
            return false;
        }
        m_lockFd = fd;
    }
    m_aside = false;
    if (!FileStillHere()) {
        return false;
    }
    // A file re-keyed or rewritten alone meanwhile: the engine sees it at
    // the next read (its pages no longer open with this key).
    try {
        Probe();
    } catch (const CDaoException&) {
        return false;
    }
    return true;
}

void JetConnection::Probe()
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        rc = rc == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(m_db);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) {
        throw Failure(rc, QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
}

int JetConnection::WaitForLock(void* self, int count)
{
    auto* c = static_cast<JetConnection*>(self);
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    if (count == 0) {
        c->m_waitStartMs = now;
        c->m_waitTold = false;
        // Reads of this program's own on the file may be what it waits for.
        EndEveryReadTogether(c);
    }
    const qint64 waited = now - c->m_waitStartMs;
    const int limit = LockWaitLimit();
    if (waited >= limit) {
        return 0;
    }
    if (!c->m_waitTold && waited >= kLockWaitNoticeMs) {
        c->m_waitTold = true;
        NotifyLockWait();
    }
    sqlite3_sleep(int(std::min<qint64>(kLockWaitSliceMs, limit - waited)));
    return 1;
}

void JetConnection::Setup()
{
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_handler(m_db, &JetConnection::WaitForLock, this);
    // Whatever ends a transaction lets other users change the definitions again.
    sqlite3_commit_hook(m_db, &JetConnection::TransactionEnds, this);
    sqlite3_rollback_hook(m_db, [](void* self) { TransactionEnds(self); }, this);
    if (RegisterJetFunctions(m_db) != SQLITE_OK) {
        throw CDaoException(3035);
    }
    // Sorts and temporary tables stay in memory: faster, and no decrypted rows in temporary files.
    m_cacheKiB = CacheKiBFor(QFileInfo(m_path).size());
    ExecRaw(QByteArray("PRAGMA cache_size=-" + QByteArray::number(m_cacheKiB)).constData());
    ExecRaw("PRAGMA temp_store=MEMORY");
}

void JetConnection::OpenEngineHandle(JetConnection& opened, const QString& pathIn, bool readOnly,
                                     const QString& password)
{
    JetConnection* c = &opened;
    const QString& path = c->m_path;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const auto openHandle = [&] {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &c->m_db, flags, JetFileSystemName());
        if (rc != SQLITE_OK) {
            const QString text = c->m_db ? QString::fromUtf8(sqlite3_errmsg(c->m_db)) : QString();
            c->CloseHandle();
            throw Mapped(rc, text, pathIn);
        }
    };
    // The handle comes first and the file's head is read through it: a
    // descriptor of the layer's own, opened and closed beside the engine's,
    // would let go of the locks another connection of this program holds on
    // the file. The engine shares what the program holds of it.
    openHandle();
    c->m_opened = NoteOpenedFile(c->m_db, path);
    if (c->m_opened.head.size == 0) {
        c->CloseHandle();
        throw CDaoException(3343, {pathIn});
    }
    // A file without password opens whatever password is given, as the engine did.
    QList<QByteArray> keys;
    if (!c->m_opened.head.plaintext) {
        keys << KeyFor(password);
        if (!password.isEmpty()) {
            keys << kNoPasswordKey;
        }
    } else {
        keys << QByteArray();
    }
    for (qsizetype k = 0; k < keys.size(); ++k) {
        if (k > 0) {
            openHandle();
        }
        if (!c->m_opened.head.plaintext && KeyHandle(c->m_db, keys[k], c->m_opened.head.salt) != SQLITE_OK) {
            c->CloseHandle();
            throw CDaoException(3031);
        }
        // Another program may be writing the shared file just now.
        sqlite3_busy_handler(c->m_db, &JetConnection::WaitForLock, c);
        try {
            c->Probe();
            c->m_key = keys[k];
            break;
        } catch (const CDaoException& e) {
            c->CloseHandle();
            if (e.ErrorCode() != 3343 || c->m_opened.head.plaintext) {
                throw;
            }
            if (k + 1 == keys.size()) {
                throw CDaoException(3031);
            }
        }
    }
    c->Setup();
    // A plain file written by another program keeps its journal until it
    // gets its key (it is copied whole then).
    if (!readOnly && !c->m_opened.head.plaintext) {
        c->ChooseJournal();
    }
}

std::unique_ptr<JetConnection> JetConnection::Open(const QString& pathIn, bool exclusive, bool readOnly,
                                                   const QString& password)
{
    CheckPath(pathIn);
    const QString path = QFileInfo(pathIn).absoluteFilePath();
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        throw CDaoException(3024, {pathIn});
    }
    std::unique_ptr<JetConnection> c(new JetConnection);
    c->m_path = path;
    c->m_exclusive = exclusive;
    c->m_readOnly = readOnly;
    c->m_lockPath = QFile::encodeName(path + QStringLiteral(".lck"));
    bool conflict = false;
    c->m_lockFd = LockFile(c->m_lockPath, exclusive, conflict);
    if (c->m_lockFd < 0 && (conflict || exclusive)) {
        throw CDaoException(3045, {pathIn});
    }
    if (info.size() == 0) {
        throw CDaoException(3343, {pathIn});
    }
    // What another program left beside the file is looked at only while
    // no one else has it open: a user's journal in the middle of a commit
    // is theirs. A journal without the stamp would be read into the file by
    // the engine with nothing kept: refused until the file is held alone.
    std::optional<JournalRollback> rolledBack;
    const bool leftBeside =
        QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo::exists(path + QStringLiteral("-journal"));
    if (leftBeside && !HoldLockAlone(c->m_lockFd, true)) {
        RefuseUnstampedJournal(path, pathIn);
    } else if (leftBeside) {
        QList<QByteArray> passwords{KeyFor(password)};
        if (!password.isEmpty()) {
            passwords << kNoPasswordKey;
        }
        QByteArray fitting;
        FileHead head;
        const LeftJournal left = SetAsideForeignJournals(path, passwords, PageKeyOf, fitting, head);
        try {
            if (left == LeftJournal::Unstamped) {
                rolledBack = RollBackUnstampedJournal(path, [&](sqlite3* db) {
                    return head.plaintext ? SQLITE_OK : KeyHandle(db, fitting, head.salt);
                });
            }
        } catch (...) {
            if (!exclusive) {
                HoldLockAlone(c->m_lockFd, false);
            }
            throw;
        }
        if (!exclusive) {
            HoldLockAlone(c->m_lockFd, false);
        }
        if (left == LeftJournal::Unmatched) {
            throw CDaoException(3031);
        }
    }
    // Told once the file is open, or its open failed: the other programs of
    // the file need not wait while the user reads it.
    const auto tell = [&] {
        if (rolledBack) {
            NotifyJournalRollback(*rolledBack);
        }
    };
    try {
        OpenEngineHandle(*c, pathIn, readOnly, password);
    } catch (...) {
        tell();
        throw;
    }
    tell();
    return c;
}

void JetConnection::ChooseJournal()
{
    // The rollback journal: once a commit returns, the file alone holds it
    // (a copy of its bytes has it, and no log beside it is needed to read
    // it), and a journal is there only while a commit is being written.
    // A file another program still keeps in a write-ahead log keeps it
    // until the last of them lets go.
    try {
        ExecRaw("PRAGMA journal_mode=DELETE");
    } catch (const CDaoException&) {
    }
    ExecRaw("PRAGMA synchronous=FULL");
}

bool JetConnection::InWal()
{
    sqlite3_stmt* stmt = Prepare("PRAGMA journal_mode", QString());
    bool wal = false;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* mode = sqlite3_column_text(stmt, 0);
        wal = mode && qstricmp(reinterpret_cast<const char*>(mode), "wal") == 0;
    }
    sqlite3_finalize(stmt);
    return wal;
}

bool JetConnection::Checkpoint()
{
    if (!InWal()) {
        return true;
    }
    // Every committed page into the file and the log emptied, waiting for
    // readers of older pages up to the lock-wait limit.
    sqlite3_stmt* stmt = Prepare("PRAGMA wal_checkpoint(TRUNCATE)", QString());
    int rc = sqlite3_step(stmt);
    const bool done = rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 0;
    rc = rc == SQLITE_ROW ? SQLITE_OK : rc;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) {
        Raise(rc, QString(), "PRAGMA wal_checkpoint");
    }
    return done && rc == SQLITE_OK;
}

std::unique_ptr<JetConnection> JetConnection::Create(const QString& pathIn)
{
    CheckPath(pathIn);
    const QString path = QFileInfo(pathIn).absoluteFilePath();
    if (QFileInfo::exists(path)) {
        throw CDaoException(3204);
    }
    std::unique_ptr<JetConnection> c(new JetConnection);
    c->m_path = path;
    c->m_exclusive = true;
    c->m_lockPath = QFile::encodeName(path + QStringLiteral(".lck"));
    bool conflict = false;
    c->m_lockFd = LockFile(c->m_lockPath, true, conflict);
    if (c->m_lockFd < 0) {
        throw CDaoException(conflict ? 3045 : 3044, {pathIn});
    }
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw CDaoException(errno == EEXIST ? 3204 : 3051, {pathIn});
    }
    ApplyNewFileMode(fd, path);
    ::close(fd);
    try {
        const int rc = sqlite3_open_v2(native.constData(), &c->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                       JetFileSystemName());
        if (rc != SQLITE_OK) {
            throw Mapped(rc, c->m_db ? QString::fromUtf8(sqlite3_errmsg(c->m_db)) : QString(), pathIn);
        }
        // Encrypted from the first page on, with a salt of our own so that
        // the page key is known without asking the engine again.
        QByteArray salt(kSaltBytes, Qt::Uninitialized);
        const bool salted = EngineKdfIterations() > 0 &&
                            RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) == 1;
        const QByteArray spec = salted ? RawKeySpec(kNoPasswordKey, salt, true) : QByteArray();
        const int keyed = salted ? sqlite3_key(c->m_db, spec.constData(), int(spec.size()))
                                 : KeyWithPassword(c->m_db, kNoPasswordKey);
        if (keyed != SQLITE_OK) {
            throw CDaoException(3051, {pathIn});
        }
        c->m_key = kNoPasswordKey;
        c->ExecRaw("PRAGMA user_version=1");
        c->m_opened = NoteOpenedFile(c->m_db, path);
        c->Setup();
    } catch (...) {
        c->CloseHandle();
        QFile::remove(path);
        throw;
    }
    return c;
}

int JetConnection::TransactionEnds(void* self)
{
    static_cast<JetConnection*>(self)->m_schemaHeld = false;
    return 0; // the commit goes on
}

bool JetConnection::SchemaHeld() const
{
    return m_schemaHeld && m_schemaVersion >= 0 && !sqlite3_get_autocommit(m_db);
}

void JetConnection::ExecRaw(const char* sql)
{
    EndReadTogether();
    m_schemaHeld = false;
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : sqlite3_errmsg(m_db));
        sqlite3_free(error);
        throw Failure(rc, text).WithEngine(QString::fromUtf8(sql), text, rc);
    }
}

bool JetConnection::BeginRead()
{
    if (!sqlite3_get_autocommit(m_db)) {
        return false;
    }
    if (!m_beginStmt && sqlite3_prepare_v2(m_db, "BEGIN", -1, &m_beginStmt, nullptr) != SQLITE_OK) {
        Raise(sqlite3_errcode(m_db), QString(), "BEGIN");
    }
    const int rc = sqlite3_step(m_beginStmt);
    sqlite3_reset(m_beginStmt);
    if (rc != SQLITE_DONE) {
        Raise(rc, QString(), "BEGIN");
    }
    return true;
}

void JetConnection::EndRead()
{
    if (sqlite3_get_autocommit(m_db)) {
        return;
    }
    // A read-only transaction: its end cannot fail in a way that loses work.
    if (m_commitStmt || sqlite3_prepare_v2(m_db, "COMMIT", -1, &m_commitStmt, nullptr) == SQLITE_OK) {
        sqlite3_step(m_commitStmt);
        sqlite3_reset(m_commitStmt);
    }
}

QByteArray JetConnection::StoredSql(const QString& name)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT sql FROM sqlite_master WHERE name=?1", -1, &stmt, nullptr) != SQLITE_OK) {
        Raise(sqlite3_errcode(m_db), QString(), QByteArray("SELECT sql FROM sqlite_master"));
    }
    const QByteArray key = name.toUtf8();
    sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    QByteArray sql;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        sql = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return sql;
}

QStringList JetConnection::IntegrityProblems()
{
    EndReadTogether();
    QStringList problems;
    int rc = SQLITE_ROW;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            if (line != QLatin1String("ok")) {
                problems << line;
            }
        }
        sqlite3_finalize(stmt);
    } else {
        rc = sqlite3_errcode(m_db);
        sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_DONE) {
        // A file the check cannot go over for what it holds (not for the
        // disk, the rights or another user) has a fault like those it finds.
        const int primary = rc & 0xFF;
        if (primary == SQLITE_ERROR || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
            return {QString::fromUtf8(sqlite3_errmsg(m_db))};
        }
        Raise(rc, QString(), "PRAGMA integrity_check");
    }
    return problems;
}

CDaoException JetConnection::Failure(int rc, const QString& text) const
{
    CDaoException e = Mapped(rc, text, m_path);
    if (rc == SQLITE_READONLY_DBMOVED || !FileStillHere()) {
        const QString note = m_movedNote.isEmpty()
                                 ? QStringLiteral("数据文件“%1”已不是打开时的那个文件：它已被移走，或已被另一个文件替换。")
                                 : m_movedNote;
        e.WithNote(note.arg(m_path));
    }
    return e;
}

bool JetConnection::FileStillHere() const
{
    return m_db && IsStillOpenedFile(m_db, m_opened, m_path);
}

void JetConnection::Raise(int rc, const QString& statement, const QByteArray& sql)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
    CDaoException e = Failure(rc, text);
    e.WithStatement(statement).WithEngine(QString::fromUtf8(sql), text, rc);
    throw e;
}

// ---- catalog ---------------------------------------------------------------------------

int JetConnection::SchemaVersion()
{
    if (!m_schemaStmt && sqlite3_prepare_v2(m_db, "PRAGMA schema_version", -1, &m_schemaStmt, nullptr) != SQLITE_OK) {
        Raise(sqlite3_errcode(m_db), QString(), "PRAGMA schema_version");
    }
    const int rc = sqlite3_step(m_schemaStmt);
    const int version = rc == SQLITE_ROW ? sqlite3_column_int(m_schemaStmt, 0) : -1;
    sqlite3_reset(m_schemaStmt);
    if (rc != SQLITE_ROW) {
        Raise(rc, QString(), "PRAGMA schema_version");
    }
    return version;
}

void JetConnection::CheckSchema()
{
    if (SchemaHeld()) {
        return;
    }
    const int version = SchemaVersion();
    // Read inside an open transaction, the definitions are this connection's
    // to change until the transaction ends: the read holds the file's shared
    // lock, and no one else changes them while it is held.
    m_schemaHeld = !sqlite3_get_autocommit(m_db);
    if (version == m_schemaVersion) {
        return;
    }
    // Plans may hold coercions and ranges for the old definitions.
    m_cache.Clear();
    m_tables.clear();
    m_loaded.clear();
    m_definitions.clear();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT type,name,sql FROM sqlite_master", -1, &stmt, nullptr) != SQLITE_OK) {
        Raise(sqlite3_errcode(m_db), QString(), "sqlite_master");
    }
    // Every definition goes into the digest that keys the translations
    // shared with other connections.
    JetSharedPlans::DefinitionDigest digest;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        digest.Add(type, name, reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
        if (!type || std::strcmp(type, "table") != 0) {
            continue;
        }
        auto t = std::make_unique<JetTable>();
        t->name = QString::fromUtf8(name);
        t->system = t->name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
        const QString key = t->name.toLower();
        m_tables[key] = std::move(t);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        // Definitions read only in part key nothing.
        m_tables.clear();
        Raise(rc, QString(), "sqlite_master");
    }
    m_definitions = digest.Finish();
    m_schemaVersion = version;
}

void JetConnection::LoadTable(JetTable& t)
{
    // The statements below under one lock of the file, not one each.
    struct OneRead {
        JetConnection* c;
        bool began;
        ~OneRead()
        {
            if (began) {
                c->EndRead();
            }
        }
    } read{this, BeginRead()};
    auto query = [&](const QString& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            Raise(sqlite3_errcode(m_db), QString(), text);
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            row(stmt);
        }
        sqlite3_finalize(stmt);
    };
    auto text = [](sqlite3_stmt* s, int i) {
        const unsigned char* p = sqlite3_column_text(s, i);
        return p ? QString::fromUtf8(reinterpret_cast<const char*>(p)) : QString();
    };
    const QString quoted = SqlQuote(t.name);
    query(QStringLiteral("PRAGMA table_info(") + quoted + QLatin1Char(')'), [&](sqlite3_stmt* s) {
        JetColumn c;
        c.name = text(s, 1);
        c.decl = text(s, 2);
        c.notNull = sqlite3_column_int(s, 3) != 0;
        ParseDeclaredType(c.decl, c.type, c.size, c.counter);
        t.columns << c;
    });
    query(QStringLiteral("SELECT name,sql FROM sqlite_master WHERE type='index' AND tbl_name=") + quoted,
          [&](sqlite3_stmt* s) {
              JetIndex x;
              x.sqlName = text(s, 0);
              x.sql = text(s, 1);
              const QString prefix = t.name + QLatin1Char('~');
              x.name = x.sqlName.startsWith(prefix, Qt::CaseInsensitive) ? x.sqlName.mid(prefix.size()) : x.sqlName;
              x.primary = x.name.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0;
              t.indexes << x;
          });
    query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='trigger' AND tbl_name=") + quoted,
          [&](sqlite3_stmt* s) {
              t.triggers = true;
              t.fallibleTriggers = t.fallibleTriggers || TriggerMayFailPartway(text(s, 0));
          });
    for (JetIndex& x : t.indexes) {
        const QString name = SqlQuote(x.sqlName);
        query(QStringLiteral("PRAGMA index_info(") + name + QLatin1Char(')'),
              [&](sqlite3_stmt* s) { x.columns << text(s, 2); });
        query(QStringLiteral("PRAGMA index_list(") + quoted + QLatin1Char(')'), [&](sqlite3_stmt* s) {
            if (text(s, 1) == x.sqlName) {
                x.unique = sqlite3_column_int(s, 2) != 0;
            }
        });
    }
}

const JetTable* JetConnection::FindTable(const QString& name)
{
    if (m_schemaVersion < 0) {
        CheckSchema();
    }
    const QString key = name.toLower();
    auto it = m_tables.find(key);
    if (it == m_tables.end()) {
        return nullptr;
    }
    if (!m_loaded[key]) {
        LoadTable(*it->second);
        m_loaded[key] = true;
    }
    return it->second.get();
}

bool JetConnection::HasTable(const QString& name)
{
    CheckSchema();
    return m_tables.find(name.toLower()) != m_tables.end();
}

std::vector<const JetTable*> JetConnection::Tables()
{
    CheckSchema();
    std::vector<const JetTable*> out;
    for (auto& [key, table] : m_tables) {
        out.push_back(FindTable(key));
    }
    std::sort(out.begin(), out.end(), [](const JetTable* a, const JetTable* b) {
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

int JetConnection::RecordCount(const QString& table)
{
    const JetRows rows = Query(QStringLiteral("Select Count(*) From [") + table + QLatin1Char(']'), {});
    return rows.rows ? rows.ValueOf(0).toInt() : 0;
}

// ---- statements ----------------------------------------------------------------------------

JetConnection::Cached* JetConnection::Plan(const QString& statement, bool* checkLater)
{
    if (checkLater) {
        *checkLater = false;
    }
    Cached* kept = m_cache.Find(statement);
    if (kept && kept->plan.usesCatalog) {
        if (checkLater && m_schemaVersion >= 0) {
            *checkLater = true;
        } else {
            CheckSchema(); // clears the cache when the definitions changed meanwhile
            kept = m_cache.Find(statement);
        }
    }
    if (kept) {
        return kept;
    }
    // A translation another connection made for the definitions this one
    // last read is taken as a kept plan is: without reading the definitions
    // again first, which costs a lock of the file.
    if (m_schemaVersion >= 0 && !SchemaHeld()) {
        std::optional<JetPlan> shared = JetSharedPlans::Find(m_definitions, statement);
        if (shared && !shared->usesCatalog) {
            return m_cache.Insert(statement, std::move(*shared));
        }
        if (shared && checkLater && shared->kind == JetPlan::Select) {
            *checkLater = true;
            return m_cache.Insert(statement, std::move(*shared));
        }
    }
    CheckSchema();
    if (std::optional<JetPlan> shared = JetSharedPlans::Find(m_definitions, statement)) {
        return m_cache.Insert(statement, std::move(*shared));
    }
    JetPlan plan;
    try {
        plan = TranslateJet(statement, *this);
    } catch (CDaoException& e) {
        e.WithStatement(statement);
        throw;
    }
    JetSharedPlans::Keep(m_definitions, statement, plan);
    if (plan.kind == JetPlan::Schema) {
        m_schemaPlan = Cached{};
        m_schemaPlan.plan = std::move(plan);
        return &m_schemaPlan;
    }
    return m_cache.Insert(statement, std::move(plan));
}

// The prepared statement of a plan; a second user of a busy one gets its own.
sqlite3_stmt* JetConnection::Acquire(Cached& cached, const QString& statement, bool& shared)
{
    const QByteArray& sql = cached.plan.sql.front();
    shared = false;
    if (!cached.busy) {
        if (!cached.stmt) {
            cached.stmt = Prepare(sql, statement);
        }
        cached.busy = true;
        shared = true;
        return cached.stmt;
    }
    return Prepare(sql, statement);
}

void JetConnection::Release(Cached& cached, sqlite3_stmt* stmt, bool shared)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (shared) {
        cached.busy = false;
    } else {
        sqlite3_finalize(stmt);
    }
}

sqlite3_stmt* JetConnection::Prepare(const QByteArray& sql, const QString& statement)
{
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        Raise(rc, statement, sql);
    }
    return stmt;
}

void JetConnection::Bind(sqlite3_stmt* stmt, const JetParams& params, int expected, const QString& statement)
{
    if (params.size() != expected) {
        CDaoException e(3061, {QString::number(std::max<qsizetype>(expected - params.size(), 0))});
        e.WithStatement(statement);
        throw e;
    }
    for (int i = 0; i < expected; ++i) {
        const QVariant& v = params[i];
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, at);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt, at, v.toBool() ? -1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(stmt, at, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, at, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate:
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                const QDate d = dt.date();
                const QTime t = dt.time();
                rc = sqlite3_bind_double(stmt, at, OleDateFromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(),
                                                                    t.second() + t.msec() / 1000.0));
                break;
            }
            default: {
                const QByteArray s = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, at, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            Raise(rc, statement, {});
        }
    }
}

bool JetConnection::SchemaChanged()
{
    if (SchemaHeld()) {
        return false;
    }
    const bool changed = SchemaVersion() != m_schemaVersion;
    m_schemaHeld = !changed && !sqlite3_get_autocommit(m_db);
    return changed;
}

bool JetConnection::FirstStep(Cached& cached, sqlite3_stmt* stmt, bool shared, bool check, int& rc)
{
    rc = sqlite3_step(stmt);
    if (!check || ((rc == SQLITE_ROW || rc == SQLITE_DONE) && !SchemaChanged())) {
        return true;
    }
    // Made for other definitions, or failed and perhaps for that: the next
    // Plan checks the definitions first and makes it again where they changed.
    Release(cached, stmt, shared);
    m_schemaVersion = -1;
    return false;
}

namespace {

QVariant CellOf(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant();
    }
}

// Result column names compare as the recordset compares them, without regard
// to case; all-ASCII names without building texts.
bool SameName(const char* utf8, QStringView name)
{
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    qsizetype k = 0;
    for (; utf8[k]; ++k) {
        const auto b = static_cast<unsigned char>(utf8[k]);
        if (b >= 0x80 || k >= name.size() || name[k].unicode() >= 0x80) {
            return QString::fromUtf8(utf8).compare(name, Qt::CaseInsensitive) == 0;
        }
        if (lower(b) != lower(name[k].unicode())) {
            return false;
        }
    }
    return k == name.size();
}

} // namespace

sqlite3_stmt* JetConnection::StartSelect(const QString& statement, const JetParams& params, Cached*& cachedOut,
                                         bool& shared, int& rc)
{
    for (;;) {
        bool check = false;
        Cached& cached = *Plan(statement, &check);
        if (cached.plan.kind != JetPlan::Select) {
            CDaoException e(3219);
            e.WithStatement(statement);
            throw e;
        }
        shared = false;
        sqlite3_stmt* stmt = Acquire(cached, statement, shared);
        bool stepped = false;
        try {
            Bind(stmt, params, cached.plan.params, statement);
            stepped = FirstStep(cached, stmt, shared, check, rc);
        } catch (...) {
            Release(cached, stmt, shared);
            throw;
        }
        if (stepped) {
            cachedOut = &cached;
            return stmt;
        }
    }
}

JetRows JetConnection::Query(const QString& statement, const JetParams& params)
{
    Cached* cached = nullptr;
    bool shared = false;
    int rc = SQLITE_OK;
    sqlite3_stmt* stmt = StartSelect(statement, params, cached, shared, rc);
    JetRows rows;
    try {
        rows.columns = sqlite3_column_count(stmt);
        for (int i = 0; i < rows.columns; ++i) {
            rows.names << QString::fromUtf8(sqlite3_column_name(stmt, i));
        }
        for (; rc != SQLITE_DONE; rc = sqlite3_step(stmt)) {
            if (rc != SQLITE_ROW) {
                Raise(rc, statement, cached->plan.sql.front());
            }
            for (int i = 0; i < rows.columns; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    rows.AddInteger(sqlite3_column_int64(stmt, i));
                    break;
                case SQLITE_FLOAT:
                    rows.AddReal(sqlite3_column_double(stmt, i));
                    break;
                case SQLITE_TEXT: {
                    const unsigned char* text = sqlite3_column_text(stmt, i);
                    rows.AddBytes(JetRows::Text, text, sqlite3_column_bytes(stmt, i));
                    break;
                }
                case SQLITE_BLOB: {
                    const void* blob = sqlite3_column_blob(stmt, i);
                    rows.AddBytes(JetRows::Blob, blob, sqlite3_column_bytes(stmt, i));
                    break;
                }
                default:
                    rows.AddNull();
                    break;
                }
            }
            ++rows.rows;
        }
    } catch (...) {
        Release(*cached, stmt, shared);
        throw;
    }
    Release(*cached, stmt, shared);
    return rows;
}

bool JetConnection::QueryFirst(const QString& statement, const JetParams& params, QStringView column, QVariant& value)
{
    Cached* cached = nullptr;
    bool shared = false;
    int rc = SQLITE_OK;
    sqlite3_stmt* stmt = StartSelect(statement, params, cached, shared, rc);
    bool found = false;
    try {
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            Raise(rc, statement, cached->plan.sql.front());
        }
        int at = -1;
        const int columns = sqlite3_column_count(stmt);
        for (int i = 0; i < columns && at < 0; ++i) {
            if (SameName(sqlite3_column_name(stmt, i), column)) {
                at = i;
            }
        }
        if (at < 0) {
            throw CDaoException(3265);
        }
        if (rc == SQLITE_ROW) {
            value = CellOf(stmt, at);
            found = true;
        }
    } catch (...) {
        Release(*cached, stmt, shared);
        throw;
    }
    Release(*cached, stmt, shared);
    return found;
}

int JetConnection::Execute(const QString& statement, const JetParams& params, bool inTransaction)
{
    EndReadTogether();
    Cached& cached = *Plan(statement);
    if (cached.plan.kind == JetPlan::Select) {
        CDaoException e(3065);
        e.WithStatement(statement);
        throw e;
    }
    const bool schema = cached.plan.kind == JetPlan::Schema;
    if (schema && cached.plan.params > 0) {
        CDaoException e(3061, {QString::number(cached.plan.params)});
        e.WithStatement(statement);
        throw e;
    }
    // Inside a transaction a failing statement must leave what it changed
    // so far undone while the transaction goes on.
    const bool savepoint = m_wholeUnits == 0 && ((inTransaction && !cached.plan.singleRow) || cached.plan.sql.size() > 1);
    if (savepoint) {
        StatementSavepoint(kBegin);
    }
    int changes = 0;
    try {
        if (schema) {
            const QList<QByteArray> sqls = cached.plan.sql;
            for (const QByteArray& sql : sqls) {
                sqlite3_stmt* stmt = Prepare(sql, statement);
                int rc;
                while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                }
                sqlite3_finalize(stmt);
                if (rc != SQLITE_DONE) {
                    Raise(rc, statement, sql);
                }
            }
        } else {
            bool shared = false;
            sqlite3_stmt* stmt = Acquire(cached, statement, shared);
            try {
                Bind(stmt, params, cached.plan.params, statement);
                int rc;
                while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                }
                if (rc != SQLITE_DONE) {
                    Raise(rc, statement, cached.plan.sql.front());
                }
                changes = sqlite3_changes(m_db);
            } catch (...) {
                Release(cached, stmt, shared);
                throw;
            }
            Release(cached, stmt, shared);
        }
        if (savepoint) {
            StatementSavepoint(kRelease);
        }
    } catch (...) {
        if (savepoint) {
            StatementSavepoint(kUndo);
        }
        if (schema) {
            m_schemaVersion = -1;
        }
        throw;
    }
    if (schema) {
        m_schemaVersion = -1;
    }
    return changes;
}

// A statement's own savepoint runs on kept statements: the statements of a
// transaction's work go through it one by one.
void JetConnection::StatementSavepoint(SavepointStep step)
{
    static const char* const sqls[] = {"SAVEPOINT lx_stmt", "RELEASE lx_stmt", "ROLLBACK TO lx_stmt"};
    auto run = [&](int which) {
        sqlite3_stmt*& stmt = m_savepointStmts[which];
        if (!stmt) {
            stmt = Prepare(sqls[which], QString());
        }
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    if (step == kUndo) {
        // On the way out of a failure, whose error is the one reported.
        try {
            if (run(2) == SQLITE_OK) {
                run(1);
            }
        } catch (const CDaoException&) {
        }
        return;
    }
    const int rc = run(step == kBegin ? 0 : 1);
    if (rc != SQLITE_OK) {
        Raise(rc, QString(), sqls[step == kBegin ? 0 : 1]);
    }
}

// ---- streaming and file copies ------------------------------------------------------------

sqlite3_stmt* JetConnection::PrepareOwn(const QString& statement, JetPlan::Kind& kind, int& params)
{
    // Its caller may write with it.
    EndReadTogether();
    Cached& cached = *Plan(statement);
    if (cached.plan.kind == JetPlan::Schema || cached.plan.sql.size() != 1) {
        CDaoException e(3219);
        e.WithStatement(statement);
        throw e;
    }
    kind = cached.plan.kind;
    params = cached.plan.params;
    return Prepare(cached.plan.sql.front(), statement);
}

sqlite3_stmt* JetConnection::StartOwnSelect(const QString& statement, const JetParams& params, bool& kept, int& rc)
{
    Cached* cached = nullptr;
    return StartSelect(statement, params, cached, kept, rc);
}

void JetConnection::EndOwnSelect(const QString& statement, sqlite3_stmt* stmt, bool kept)
{
    Cached* cached = kept ? m_cache.Find(statement) : nullptr;
    if (cached && cached->stmt == stmt && cached->busy) {
        Release(*cached, stmt, true);
    } else {
        // Its own, or the plan went meanwhile (the definitions changed).
        sqlite3_finalize(stmt);
    }
}

void JetConnection::RaiseStep(int rc, const QString& statement)
{
    Raise(rc, statement, {});
}

long long JetConnection::TotalChanges() const
{
    return sqlite3_total_changes(m_db);
}

bool JetConnection::ChangeStamp(JetChangeStamp& stamp)
{
    // Reads together write nothing: what they read is committed.
    if (!sqlite3_get_autocommit(m_db) && !m_readTogether) {
        return false;
    }
    static const char* const sql = "PRAGMA data_version";
    if (!m_stampStmt && sqlite3_prepare_v2(m_db, sql, -1, &m_stampStmt, nullptr) != SQLITE_OK) {
        Raise(sqlite3_errcode(m_db), QString(), sql);
    }
    const int rc = sqlite3_step(m_stampStmt);
    if (rc == SQLITE_ROW) {
        stamp.dataVersion = sqlite3_column_int64(m_stampStmt, 0);
    }
    sqlite3_reset(m_stampStmt);
    if (rc != SQLITE_ROW) {
        Raise(rc, QString(), sql);
    }
    stamp.schemaVersion = SchemaVersion();
    stamp.changes = sqlite3_total_changes(m_db);
    return true;
}

JetConnection::KeptCopy& JetConnection::Kept(const QString& key)
{
    // A handful of keys at most in use; a reader with ever new keys cannot grow it without end.
    if (m_kept.size() >= 32 && !m_kept.count(key)) {
        m_kept.clear();
    }
    return m_kept[key];
}

int JetConnection::CacheSize()
{
    sqlite3_stmt* stmt = Prepare("PRAGMA cache_size", QString());
    int value = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        value = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return value;
}

void JetConnection::SetCacheSize(int value)
{
    ExecRaw(QByteArray("PRAGMA cache_size=" + QByteArray::number(value)).constData());
    m_cacheSetElsewhere = value != -m_cacheKiB;
}

void JetConnection::FitCacheToFile()
{
    if (m_cacheSetElsewhere || m_cacheKiB >= kMaxCacheKiB) {
        return;
    }
    // The file's size as the storage engine sees it: one stat, no lock.
    sqlite3_file* file = nullptr;
    sqlite3_int64 bytes = 0;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->xFileSize(file, &bytes) != SQLITE_OK) {
        return;
    }
    // Grown by more than the quarter the cache keeps for a session's additions.
    if (bytes / 1024 <= m_cacheKiB) {
        return;
    }
    // The commit stands whatever comes of this: nothing here may fail it.
    const qint64 kib = CacheKiBFor(bytes);
    if (sqlite3_exec(m_db, QByteArray("PRAGMA cache_size=-" + QByteArray::number(kib)).constData(), nullptr, nullptr,
                     nullptr) == SQLITE_OK) {
        m_cacheKiB = kib;
    }
}

int JetConnection::SecureDelete()
{
    sqlite3_stmt* stmt = Prepare("PRAGMA secure_delete", QString());
    int value = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        value = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return value;
}

void JetConnection::SetSecureDelete(int value)
{
    ExecRaw(QByteArray("PRAGMA secure_delete=" + QByteArray::number(value)).constData());
}

QList<QByteArray> JetConnection::DropIndexes(const QString& table)
{
    EndReadTogether();
    CheckSchema();
    const JetTable* t = FindTable(table);
    if (!t) {
        throw CDaoException(3078, {table});
    }
    QList<QByteArray> made;
    QList<QByteArray> names;
    for (const JetIndex& x : t->indexes) {
        if (!x.sql.isEmpty()) { // indexes of constraints have no statement and stay
            made << x.sql.toUtf8();
            names << x.sqlName.toUtf8();
        }
    }
    for (const QByteArray& name : names) {
        ExecRaw(QByteArray("DROP INDEX \"" + QByteArray(name).replace('"', "\"\"") + "\"").constData());
    }
    m_schemaVersion = -1;
    return made;
}

void JetConnection::ExecStorageSql(const QList<QByteArray>& statements)
{
    EndReadTogether();
    for (const QByteArray& sql : statements) {
        ExecRaw(sql.constData());
    }
    m_schemaVersion = -1;
}

void JetConnection::BackupTo(const QString& pathIn)
{
    EndReadTogether();
    CheckPath(pathIn);
    const QString path = QFileInfo(pathIn).absoluteFilePath();
    if (QFileInfo::exists(path)) {
        throw CDaoException(3204);
    }
    const QByteArray native = QFile::encodeName(path);
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(native.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             JetFileSystemName());
    if (rc == SQLITE_OK && !m_opened.head.plaintext) {
        // The copy has the file's key and salt: its key is known already.
        if (m_opened.head.salt.size() == kSaltBytes && EngineKdfIterations() > 0) {
            const QByteArray spec = RawKeySpec(m_key, m_opened.head.salt, true);
            rc = sqlite3_key(dest, spec.constData(), int(spec.size()));
        } else {
            rc = KeyWithPassword(dest, m_key);
        }
    }
    sqlite3_backup* backup = rc == SQLITE_OK ? sqlite3_backup_init(dest, "main", m_db, "main") : nullptr;
    if (backup) {
        rc = sqlite3_backup_step(backup, -1);
        const int finish = sqlite3_backup_finish(backup);
        rc = rc == SQLITE_DONE ? finish : rc;
    } else if (rc == SQLITE_OK) {
        rc = sqlite3_errcode(dest);
    }
    const QString text = dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QString();
    sqlite3_close_v2(dest);
    if (rc != SQLITE_OK) {
        QFile::remove(path);
        throw Mapped(rc, text, pathIn);
    }
}

// ---- passwords -----------------------------------------------------------------------------

void JetConnection::NewPassword(const QString& oldPassword, const QString& newPassword)
{
    EndReadTogether();
    if (m_readOnly) {
        throw CDaoException(3027);
    }
    if (!m_exclusive) {
        throw CDaoException(3621);
    }
    if (!KeyedWith(oldPassword)) {
        throw CDaoException(3031);
    }
    const QByteArray newKey = KeyFor(newPassword);
    if (m_opened.head.plaintext) {
        ExportTo(newKey);
        return;
    }
    FinalizeAll();
    m_schemaVersion = -1;
    if (m_opened.head.salt.isEmpty()) {
        m_opened.head.salt = JetFileReader(m_db).Head().salt;
    }
    const bool raw = m_opened.head.salt.size() == kSaltBytes && EngineKdfIterations() > 0;
    if (!raw) {
        ++g_keyDerivations;
    }
    const QByteArray spec = raw ? RawKeySpec(newKey, m_opened.head.salt, false) : newKey;
    // Every page is written again under the new key in the file itself:
    // the log is emptied into the file first and taken up again after.
    const bool wal = InWal();
    if (wal) {
        ExecRaw("PRAGMA journal_mode=DELETE");
    }
    const int rc = sqlite3_rekey(m_db, spec.constData(), int(spec.size()));
    if (rc != SQLITE_OK) {
        Raise(rc, QString(), "rekey");
    }
    m_key = newKey;
    if (wal) {
        ExecRaw("PRAGMA journal_mode=WAL");
    }
}

bool JetConnection::KeyedWith(const QString& password) const
{
    return m_opened.head.plaintext ? password.isEmpty() : KeyFor(password) == m_key;
}

// A plain file gets its key by copying it into a keyed file beside it, which
// then replaces it in one rename: the file is never half converted.
void JetConnection::ExportTo(const QByteArray& newKey)
{
    const QString tmp = m_path + QStringLiteral(".lxkey");
    QFile::remove(tmp);
    {
        // Connections never create files; the copy's file is made here.
        const int fd = ::open(QFile::encodeName(tmp).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) {
            throw CDaoException(3051, {tmp});
        }
        // It takes the file's place and keeps who may use it.
        ApplyModeFor(m_path, fd);
        ::close(fd);
    }
    FinalizeAll();
    m_schemaVersion = -1;
    auto quote = [](const QByteArray& s) { return "'" + QByteArray(s).replace('\'', "''") + "'"; };
    bool attached = false;
    try {
        // The statement holds the key: an error reports the engine's code only.
        ++g_keyDerivations;
        const QByteArray attach = "ATTACH DATABASE " + quote(QFile::encodeName(tmp)) + " AS lx_new KEY " + quote(newKey);
        const int rc = sqlite3_exec(m_db, attach.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            throw Mapped(rc, QString(), m_path);
        }
        attached = true;
        ExecRaw("SELECT sqlcipher_export('lx_new')");
        sqlite3_stmt* stmt = Prepare("PRAGMA main.user_version", QString());
        const int version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
        sqlite3_finalize(stmt);
        ExecRaw(QByteArray("PRAGMA lx_new.user_version=" + QByteArray::number(version)).constData());
        ExecRaw("DETACH DATABASE lx_new");
        attached = false;
    } catch (...) {
        if (attached) {
            sqlite3_exec(m_db, "DETACH DATABASE lx_new", nullptr, nullptr, nullptr);
        }
        QFile::remove(tmp);
        throw;
    }
    CloseHandle();
    const QByteArray nativeTmp = QFile::encodeName(tmp);
    const QByteArray native = QFile::encodeName(m_path);
    bool moved = false;
    const int fd = ::open(nativeTmp.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        moved = ::fsync(fd) == 0;
        ::close(fd);
    }
    moved = moved && ::rename(nativeTmp.constData(), native.constData()) == 0;
    if (!moved) {
        QFile::remove(tmp);
    } else {
        m_key = newKey;
    }
    // Open again on whatever the file now is.
    const int rc =
        sqlite3_open_v2(native.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, JetFileSystemName());
    if (rc == SQLITE_OK) {
        m_opened = NoteOpenedFile(m_db, m_path);
        if (!m_opened.head.plaintext) {
            KeyHandle(m_db, m_key, m_opened.head.salt);
        }
    }
    if (rc != SQLITE_OK) {
        const QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        CloseHandle();
        throw Mapped(rc, text, m_path);
    }
    Probe();
    Setup();
    if (!moved) {
        throw CDaoException(3043);
    }
}
