/*
 * Reserves a new hidden file in the target's own folder, lets the caller fill it through Path,
 * then renames it over the target. Calls run in the order Create, write, Commit; a non-empty
 * m_path marks a reserved file that is still to be put in place or removed. Sharing one folder
 * keeps both names on one file system, which rename needs.
 */
#include "platform/SiblingFile.h"
#include "platform/FileModes.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SiblingFile::~SiblingFile()
{
    Discard();
}

bool SiblingFile::Create(const QString& target, QString* error)
{
    // A second Create first removes the file of an earlier one, which would stay behind once
    // m_path is overwritten.
    Discard();
    auto fail = [&](const QString& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (target.isEmpty()) {
        return fail(QStringLiteral("no file name"));
    }
    // Replacing a link writes the file it points to.
    QString real = target;
    const QFileInfo link(target);
    if (link.isSymLink()) {
        real = link.symLinkTarget();
    }
    const QFileInfo info(real);
    if (info.isDir()) {
        return fail(QStringLiteral("is a folder"));
    }
    const QString dir = info.absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The number is padded to eight hex digits: "book.xlsx" with 0x1a2b gives
        // ".book.xlsx.00001a2b.tmp".
        const QString candidate = QStringLiteral("%1/.%2.%3.tmp")
                                      .arg(dir, info.fileName())
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray path = QFile::encodeName(candidate);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // What it holds comes from the books: the mode of a new file
            // there, whatever mode the file it replaces had.
            ApplyNewFileMode(fd, real);
            ::close(fd);
            m_target = real;
            m_path = candidate;
            return true;
        }
        // Only a taken name, refused by O_EXCL, is worth another try; other errors end the search
        // at once.
        if (errno != EEXIST) {
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    return fail(QStringLiteral("no temporary name is free in %1").arg(dir));
}

bool SiblingFile::Commit(QString* error)
{
    if (m_path.isEmpty()) {
        if (error) {
            *error = QStringLiteral("no file to put in place");
        }
        return false;
    }
    const QByteArray path = QFile::encodeName(m_path);
    // The new file reaches the disk before it takes the old one's place.
    if (const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    // The rename swaps the files in one step, so a reader opening the target finds the old file or
    // the new one.
    if (::rename(path.constData(), QFile::encodeName(m_target).constData()) != 0) {
        if (error) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
        }
        Discard();
        return false;
    }
    // With m_path empty, the destructor's Discard leaves the committed file alone.
    m_path.clear();
    return true;
}

void SiblingFile::Discard()
{
    if (!m_path.isEmpty()) {
        ::unlink(QFile::encodeName(m_path).constData());
        m_path.clear();
    }
}
