/*
 * Makes and inspects files for tests, and can cap how large the process may let a file grow.
 * Reading, writing and digesting hold an AsAnotherProgram object while the file is open; Touch and
 * Inode do without it.
 */
#include "tests/common/TestFiles.h"

#include "tests/common/DataFileCloses.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace lxtest {

// A test's look at a file's bytes stands for another program's.
QByteArray ReadFile(const QString& path)
{
    // Declared before the file, so it is destroyed after it and its lifetime covers the closing
    // too.
    const AsAnotherProgram look;
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString ReadText(const QString& path)
{
    return QString::fromUtf8(ReadFile(path));
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    const AsAnotherProgram write;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    EXPECT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Opening for writing alone truncates, so a file already there is emptied.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

QByteArray FileDigest(const QString& path)
{
    const AsAnotherProgram look;
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

ino_t Inode(const QString& path)
{
    // Zeroed first, so a path that stat cannot look up gives inode 0.
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_ino;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // Past the limit the kernel sends SIGXFSZ, which by default ends the process. Once it is
    // ignored, the write fails with an error instead, so this comes before the limit is set.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limit = m_old;
    // Only the soft limit changes; the hard one stays, so the destructor can raise the soft limit
    // again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit goes back before the handler, so no write meets the lowered limit with the old
    // handler in place.
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

} // namespace lxtest
