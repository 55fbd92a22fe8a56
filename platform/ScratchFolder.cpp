#include "platform/ScratchFolder.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file that tells a folder is one of the program's scratch folders.
const QString kMarker = QStringLiteral(".lxscratch");

// Whether the process runs (or might: one of another user's, whose id
// cannot be probed, counts as running). A dead process's id that another
// process has taken since keeps the folder until that one ends too.
bool Runs(pid_t pid)
{
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

// The entry itself (a link is not followed), of this user, of the type.
bool OwnEntry(const QString& path, mode_t type)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == type &&
           st.st_uid == ::getuid();
}

} // namespace

ScratchFolder::ScratchFolder(const QString& kind, const QString& parent)
{
    QByteArray pattern =
        QFile::encodeName(parent + QLatin1Char('/') + kind + QLatin1Char('-') + QString::number(::getpid()) +
                          QStringLiteral("-XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr) {
        return;
    }
    const QString path = QFile::decodeName(pattern);
    const QByteArray marker = QFile::encodeName(path + QLatin1Char('/') + kMarker);
    const int fd = ::open(marker.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        ::rmdir(pattern.constData());
        return;
    }
    ::close(fd);
    m_path = path;
}

ScratchFolder::~ScratchFolder()
{
    if (!m_path.isEmpty()) {
        QDir(m_path).removeRecursively();
    }
}

QString ScratchFolder::FilePath(const QString& name) const
{
    return m_path + QLatin1Char('/') + name;
}

int RemoveLeftScratchFolders(const QString& parent)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9-]+-([0-9]+)-[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QStringList entries = QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& entry : entries) {
        const QRegularExpressionMatch match = name.match(entry);
        bool number = false;
        const qlonglong pid = match.hasMatch() ? match.captured(1).toLongLong(&number) : 0;
        if (!number || pid <= 0 || pid > INT_MAX) {
            continue;
        }
        const QString path = parent + QLatin1Char('/') + entry;
        if (!OwnEntry(path, S_IFDIR) || !OwnEntry(path + QLatin1Char('/') + kMarker, S_IFREG) || Runs(pid_t(pid))) {
            continue;
        }
        if (QDir(path).removeRecursively()) {
            ++removed;
        }
    }
    return removed;
}
