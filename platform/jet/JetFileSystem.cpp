#include "platform/jet/JetFileSystem.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {
// Apart from the file-local names of the files built in one batch with this one.
namespace jetfs {

// A rollback journal begins with these bytes.
const unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// The engine's journal header: magic, record count, checksum seed, the file's
// size in pages, sector size, page size; the rest up to the sector's end is
// zeros the engine never reads. The stamp follows its tag there.
constexpr int kStampTagAt = 28;
const char kStampTag[4] = {'L', 'X', 'J', '1'};
constexpr int kStampAt = kStampTagAt + 4;
constexpr int kStampEnd = kStampAt + kJournalStampBytes;
const char kJournalTail[] = "-journal";

enum class FileKind { Other, Database, Journal };

struct LxFile {
    sqlite3_file base;
    sqlite3_file* real;
    FileKind kind;
    // The database file, for the file itself and for its journal.
    std::string database;
};

sqlite3_vfs* Real()
{
    static sqlite3_vfs* const real = sqlite3_vfs_find(nullptr);
    return real;
}

sqlite3_file* RealOf(sqlite3_file* f)
{
    return reinterpret_cast<LxFile*>(f)->real;
}

// The database files open just now, so that a journal's stamp is read
// through the handle the engine holds: closing another handle of the file
// would let go of the engine's locks on it.
struct OpenDatabases {
    std::mutex mutex;
    std::vector<LxFile*> files;
};

OpenDatabases& Databases()
{
    static OpenDatabases open;
    return open;
}

// The hook of the tests; set while no connection writes.
std::atomic<bool> g_hooked{false};

JetFileHook& Hook()
{
    static JetFileHook hook;
    return hook;
}

void Tell(const LxFile* f, JetFileEvent::Kind kind)
{
    if (!g_hooked.load(std::memory_order_relaxed) || f->kind == FileKind::Other) {
        return;
    }
    JetFileEvent event;
    event.kind = kind;
    event.databasePath = QByteArray::fromStdString(f->database);
    event.journal = f->kind == FileKind::Journal;
    if (const JetFileHook& hook = Hook()) {
        hook(event);
    }
}

// The database files the calling thread's connections hold the write lock
// of: a commit takes it before it begins its journal, so the file a journal
// is begun for is found among them even where another handle of this
// process still has a file that stood at the same path before.
thread_local std::vector<LxFile*> t_writing;

// The database's first bytes as they stand on disk now.
bool ReadDatabaseHead(const std::string& database, unsigned char* out)
{
    const auto read = [out](LxFile* f) {
        const int rc = f->real->pMethods->xRead(f->real, out, kJournalStampBytes, 0);
        // A file without its first page yet reads as zeros.
        return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
    };
    const std::lock_guard<std::mutex> lock(Databases().mutex);
    const std::vector<LxFile*>& open = Databases().files;
    for (LxFile* f : t_writing) {
        // Only a handle still open (one let go on another thread is not).
        if (std::find(open.begin(), open.end(), f) != open.end() && f->database == database) {
            return read(f);
        }
    }
    for (LxFile* f : open) {
        if (f->database == database) {
            return read(f);
        }
    }
    return false;
}

int Close(sqlite3_file* file)
{
    auto* f = reinterpret_cast<LxFile*>(file);
    if (f->kind == FileKind::Database) {
        std::erase(t_writing, f);
        const std::lock_guard<std::mutex> lock(Databases().mutex);
        std::erase(Databases().files, f);
    }
    const int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
    f->database.~basic_string();
    return rc;
}

int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset)
{
    return RealOf(f)->pMethods->xRead(RealOf(f), out, amount, offset);
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    auto* f = reinterpret_cast<LxFile*>(file);
    int rc = SQLITE_OK;
    if (f->kind == FileKind::Journal && offset == 0 && amount >= kStampEnd) {
        // The first header of a journal (its magic comes once its pages
        // are synced): written before any page of the file in this commit,
        // so the file's first bytes are the commit's start.
        std::vector<unsigned char> header(static_cast<const unsigned char*>(data),
                                          static_cast<const unsigned char*>(data) + amount);
        if (ReadDatabaseHead(f->database, header.data() + kStampAt)) {
            std::memcpy(header.data() + kStampTagAt, kStampTag, sizeof kStampTag);
        } else {
            std::memset(header.data() + kStampTagAt, 0, kStampEnd - kStampTagAt);
        }
        rc = f->real->pMethods->xWrite(f->real, header.data(), amount, offset);
    } else {
        rc = f->real->pMethods->xWrite(f->real, data, amount, offset);
    }
    Tell(f, JetFileEvent::Write);
    return rc;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    auto* f = reinterpret_cast<LxFile*>(file);
    const int rc = f->real->pMethods->xTruncate(f->real, size);
    Tell(f, JetFileEvent::Truncate);
    return rc;
}

int Sync(sqlite3_file* file, int flags)
{
    auto* f = reinterpret_cast<LxFile*>(file);
    const int rc = f->real->pMethods->xSync(f->real, flags);
    Tell(f, JetFileEvent::Sync);
    return rc;
}

int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return RealOf(f)->pMethods->xFileSize(RealOf(f), size);
}

int Lock(sqlite3_file* file, int level)
{
    auto* f = reinterpret_cast<LxFile*>(file);
    const int rc = f->real->pMethods->xLock(f->real, level);
    if (rc == SQLITE_OK && level >= SQLITE_LOCK_RESERVED && f->kind == FileKind::Database &&
        std::find(t_writing.begin(), t_writing.end(), f) == t_writing.end()) {
        t_writing.push_back(f);
    }
    return rc;
}

int Unlock(sqlite3_file* file, int level)
{
    auto* f = reinterpret_cast<LxFile*>(file);
    if (level < SQLITE_LOCK_RESERVED) {
        std::erase(t_writing, f);
    }
    return f->real->pMethods->xUnlock(f->real, level);
}

int CheckReservedLock(sqlite3_file* f, int* out)
{
    return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out);
}

int FileControl(sqlite3_file* f, int op, void* arg)
{
    return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg);
}

int SectorSize(sqlite3_file* f)
{
    return RealOf(f)->pMethods->xSectorSize(RealOf(f));
}

int DeviceCharacteristics(sqlite3_file* f)
{
    return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f));
}

int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    const sqlite3_io_methods* m = RealOf(f)->pMethods;
    return m->iVersion >= 2 ? m->xShmMap(RealOf(f), page, size, extend, out) : SQLITE_IOERR;
}

int ShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    const sqlite3_io_methods* m = RealOf(f)->pMethods;
    return m->iVersion >= 2 ? m->xShmLock(RealOf(f), offset, n, flags) : SQLITE_IOERR;
}

void ShmBarrier(sqlite3_file* f)
{
    const sqlite3_io_methods* m = RealOf(f)->pMethods;
    if (m->iVersion >= 2) {
        m->xShmBarrier(RealOf(f));
    }
}

int ShmUnmap(sqlite3_file* f, int deleteFlag)
{
    const sqlite3_io_methods* m = RealOf(f)->pMethods;
    return m->iVersion >= 2 ? m->xShmUnmap(RealOf(f), deleteFlag) : SQLITE_OK;
}

int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    const sqlite3_io_methods* m = RealOf(f)->pMethods;
    if (m->iVersion >= 3) {
        return m->xFetch(RealOf(f), offset, amount, out);
    }
    *out = nullptr;
    return SQLITE_OK;
}

int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p)
{
    const sqlite3_io_methods* m = RealOf(f)->pMethods;
    return m->iVersion >= 3 ? m->xUnfetch(RealOf(f), offset, p) : SQLITE_OK;
}

const sqlite3_io_methods kMethods = {
    3,           Close,      Read,      Write,      Truncate, Sync,  FileSize, Lock, Unlock, CheckReservedLock,
    FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};

bool EndsWithJournalTail(const std::string& name)
{
    const size_t tail = sizeof kJournalTail - 1;
    return name.size() > tail && name.compare(name.size() - tail, tail, kJournalTail) == 0;
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* f = reinterpret_cast<LxFile*>(file);
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    const int rc = Real()->xOpen(Real(), name, f->real, flags, outFlags);
    if (!f->real->pMethods) {
        return rc;
    }
    new (&f->database) std::string();
    f->kind = FileKind::Other;
    if (rc == SQLITE_OK && name && (flags & SQLITE_OPEN_MAIN_DB)) {
        f->kind = FileKind::Database;
        f->database = name;
        const std::lock_guard<std::mutex> lock(Databases().mutex);
        Databases().files.push_back(f);
    } else if (name && (flags & SQLITE_OPEN_MAIN_JOURNAL) && EndsWithJournalTail(name)) {
        f->kind = FileKind::Journal;
        f->database.assign(name, std::strlen(name) - (sizeof kJournalTail - 1));
    }
    f->base.pMethods = &kMethods;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir)
{
    const int rc = Real()->xDelete(Real(), name, syncDir);
    if (!g_hooked.load(std::memory_order_relaxed) || !name) {
        return rc;
    }
    const std::string path = name;
    if (EndsWithJournalTail(path)) {
        LxFile journal{};
        journal.kind = FileKind::Journal;
        journal.database = path.substr(0, path.size() - (sizeof kJournalTail - 1));
        Tell(&journal, JetFileEvent::Remove);
    }
    return rc;
}

int Access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return Real()->xAccess(Real(), name, flags, out);
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return Real()->xFullPathname(Real(), name, size, out);
}

void* DlOpen(sqlite3_vfs*, const char* name)
{
    return Real()->xDlOpen(Real(), name);
}

void DlError(sqlite3_vfs*, int size, char* out)
{
    Real()->xDlError(Real(), size, out);
}

void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return Real()->xDlSym(Real(), handle, symbol);
}

void DlClose(sqlite3_vfs*, void* handle)
{
    Real()->xDlClose(Real(), handle);
}

int Randomness(sqlite3_vfs*, int size, char* out)
{
    return Real()->xRandomness(Real(), size, out);
}

int Sleep(sqlite3_vfs*, int microseconds)
{
    return Real()->xSleep(Real(), microseconds);
}

int CurrentTime(sqlite3_vfs*, double* out)
{
    return Real()->xCurrentTime(Real(), out);
}

int GetLastError(sqlite3_vfs*, int size, char* out)
{
    return Real()->xGetLastError ? Real()->xGetLastError(Real(), size, out) : 0;
}

int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return Real()->xCurrentTimeInt64(Real(), out);
}

int SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call)
{
    return Real()->xSetSystemCall(Real(), name, call);
}

sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs*, const char* name)
{
    return Real()->xGetSystemCall(Real(), name);
}

const char* NextSystemCall(sqlite3_vfs*, const char* name)
{
    return Real()->xNextSystemCall(Real(), name);
}

sqlite3_vfs Describe()
{
    sqlite3_vfs* real = Real();
    sqlite3_vfs v{};
    v.iVersion = std::min(real->iVersion, 3);
    v.szOsFile = int(sizeof(LxFile)) + real->szOsFile;
    v.mxPathname = real->mxPathname;
    v.zName = "lx-jet";
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xDlOpen = DlOpen;
    v.xDlError = DlError;
    v.xDlSym = DlSym;
    v.xDlClose = DlClose;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = GetLastError;
    if (v.iVersion >= 2) {
        v.xCurrentTimeInt64 = CurrentTimeInt64;
    }
    if (v.iVersion >= 3) {
        v.xSetSystemCall = SetSystemCall;
        v.xGetSystemCall = GetSystemCall;
        v.xNextSystemCall = NextSystemCall;
    }
    return v;
}

sqlite3_vfs* Made()
{
    static sqlite3_vfs vfs = Describe();
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered ? &vfs : Real();
}

} // namespace jetfs
} // namespace

const char* JetFileSystemName()
{
    return jetfs::Made()->zName;
}

void TakeFileSizeLimitAsAnError()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

bool ReadJournalStamp(const QByteArray& journal, QByteArray& stamp)
{
    if (journal.size() < jetfs::kStampEnd || std::memcmp(journal.constData(), jetfs::kMagic, 8) != 0 ||
        std::memcmp(journal.constData() + jetfs::kStampTagAt, jetfs::kStampTag, sizeof jetfs::kStampTag) != 0) {
        return false;
    }
    stamp = journal.mid(jetfs::kStampAt, kJournalStampBytes);
    return true;
}

JetFileHook SetJetFileHook(JetFileHook hook)
{
    jetfs::g_hooked.store(false);
    JetFileHook previous = std::exchange(jetfs::Hook(), std::move(hook));
    jetfs::g_hooked.store(bool(jetfs::Hook()));
    return previous;
}
