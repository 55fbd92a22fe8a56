/*
 * Stands in for the C library's close, and for SQLite's open and close through its VFS, to tell
 * the engine's closes from others. EngineOpen notes the descriptors of regular files and
 * EngineClose drops them; another close passes through LookAtClose, which compares device and
 * inode with the noted files and records a match with its stack. The state is global, shared by
 * threads under one mutex, so only one DataFileCloseCheck should live at a time.
 */
#include "tests/common/DataFileCloses.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QString>

#include <atomic>
#include <cstdlib>
#include <execinfo.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
namespace datafilecloses {

// Device and inode identify the file, since record locks are lost through any path or link to it;
// path is just for the report.
struct EngineFile {
    dev_t device = 0;
    ino_t inode = 0;
    QString path;
};

struct Watch {
    std::mutex mutex;
    std::map<int, EngineFile> engineFiles; // by descriptor
    QStringList foreign;
};

Watch& Watched()
{
    static Watch watch;
    return watch;
}

std::atomic<bool> g_armed{false};
std::atomic<pid_t> g_process{0};

// Goes straight to the kernel: ::close here would be the one defined below, which calls this
// function again.
int CloseNow(int fd)
{
    return int(::syscall(SYS_close, fd));
}

// The engine's own opening and closing of descriptors.
int EngineOpen(const char* path, int flags, int mode)
{
    const int fd = ::open(path, flags, mode);
    struct stat info = {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        Watch& watch = Watched();
        const std::lock_guard<std::mutex> lock(watch.mutex);
        watch.engineFiles[fd] = {info.st_dev, info.st_ino, QFile::decodeName(path)};
    }
    return fd;
}

int EngineClose(int fd)
{
    {
        Watch& watch = Watched();
        const std::lock_guard<std::mutex> lock(watch.mutex);
        // Forgotten before the close: once closed, the number can go to another thread's open, and
        // erasing then could drop that new entry.
        watch.engineFiles.erase(fd);
    }
    return CloseNow(fd);
}

QString CallingFrames()
{
    void* frames[32];
    const int n = ::backtrace(frames, 32);
    char** names = ::backtrace_symbols(frames, n);
    QString text;
    // Starts at 2 to leave out this function and LookAtClose.
    for (int i = 2; names && i < n; ++i) {
        text += QStringLiteral("\n    ") + QString::fromLocal8Bit(names[i]);
    }
    std::free(names);
    return text;
}

// Set while a close is looked at: what the look itself closes is not.
thread_local bool t_looking = false;
// How many AsAnotherProgram live on the thread.
thread_local int t_another = 0;

// Has to run before the descriptor is closed, as fstat needs it open. t_looking keeps a close made
// by the look itself from coming back here, and the mutex is not held while the frames are
// gathered.
void LookAtClose(int fd)
{
    struct stat info = {};
    if (t_looking || t_another > 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return;
    }
    t_looking = true;
    Watch& watch = Watched();
    QString seen;
    {
        const std::lock_guard<std::mutex> lock(watch.mutex);
        for (auto it = watch.engineFiles.begin(); it != watch.engineFiles.end(); ++it) {
            if (it->second.device == info.st_dev && it->second.inode == info.st_ino) {
                seen = (it->first == fd ? QStringLiteral("the engine's own descriptor of ")
                                        : QStringLiteral("a descriptor beside the engine's of ")) +
                       it->second.path;
                if (it->first == fd) {
                    // The number stops being the engine's with this close. The loop must end after
                    // it, as erasing invalidates the iterator.
                    watch.engineFiles.erase(it);
                }
                break;
            }
        }
    }
    if (!seen.isEmpty()) {
        seen += CallingFrames();
        const std::lock_guard<std::mutex> lock(watch.mutex);
        watch.foreign << seen;
    }
    t_looking = false;
}

sqlite3_vfs* EngineFiles()
{
    return sqlite3_vfs_find(nullptr);
}

} // namespace datafilecloses
} // namespace

// Every close of this program that does not go through the engine's own
// table of system calls comes here.
extern "C" int close(int fd)
{
    using namespace datafilecloses;
    // A child of a fork (a process started meanwhile) has none of the locks.
    if (g_armed.load(std::memory_order_relaxed) && g_process.load() == ::getpid()) {
        LookAtClose(fd);
    }
    return CloseNow(fd);
}

namespace lxtest {

DataFileCloseCheck::DataFileCloseCheck()
{
    using namespace datafilecloses;
    {
        Watch& watch = Watched();
        const std::lock_guard<std::mutex> lock(watch.mutex);
        watch.engineFiles.clear();
        watch.foreign.clear();
    }
    sqlite3_initialize();
    // The first look at the calling frames loads what it needs (and closes
    // files doing so): done now, not within a close.
    void* frame = nullptr;
    ::backtrace(&frame, 1);
    sqlite3_vfs* vfs = EngineFiles();
    vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&EngineOpen));
    vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(&EngineClose));
    g_process.store(::getpid());
    // Armed last, once the process and both calls are in place.
    g_armed.store(true);
}

DataFileCloseCheck::~DataFileCloseCheck()
{
    using namespace datafilecloses;
    g_armed.store(false);
    sqlite3_vfs* vfs = EngineFiles();
    // A null pointer gives back SQLite's built-in call.
    vfs->xSetSystemCall(vfs, "open", nullptr);
    vfs->xSetSystemCall(vfs, "close", nullptr);
    Watch& watch = Watched();
    const std::lock_guard<std::mutex> lock(watch.mutex);
    watch.engineFiles.clear();
}

QStringList DataFileCloseCheck::ForeignCloses() const
{
    using namespace datafilecloses;
    Watch& watch = Watched();
    const std::lock_guard<std::mutex> lock(watch.mutex);
    return watch.foreign;
}

AsAnotherProgram::AsAnotherProgram()
{
    // A count, not a flag, so that one ending inside another doesn't end the exemption.
    ++datafilecloses::t_another;
}

AsAnotherProgram::~AsAnotherProgram()
{
    --datafilecloses::t_another;
}

// Uses stat, not open: closing a descriptor of the file would drop the very locks to be listed. A
// failed stat gives an empty list, as no locks do.
QStringList LocksHeldOn(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    // Device 8, 1 and inode 1234 give "08:01:1234", the form used in /proc/locks.
    const QString node = QStringLiteral("%1:%2:%3")
                             .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(quint64(info.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString self = QString::number(::getpid());
    QStringList held;
    // "1: POSIX  ADVISORY  READ 4242 08:01:1234 1073741824 1073742335";
    // a waiter's line has "->" after the number.
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A waiter's line has nine fields, so the size test leaves it out. The sample line above,
        // in process 4242, gives "READ 1073741824-1073742335".
        if (f.size() == 8 && f[1] == QLatin1String("POSIX") && f[4] == self && f[5] == node) {
            held << f[3] + QLatin1Char(' ') + f[6] + QLatin1Char('-') + f[7];
        }
    }
    held.sort();
    return held;
}

} // namespace lxtest
