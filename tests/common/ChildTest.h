#pragma once
// One disabled test of this binary run in a child process, so that a test
// can end the work it does at any moment, as a power cut or a killed program
// would. The child says how far it got by lines on its standard output.
#include "platform/jet/LockWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace lxtest {

// In the child: tells the parent how far the work has got.
inline void TellParent(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// A go-file: the parent makes it once the child may go on (the other program
// lets go of what it holds when this one has been seen waiting for it, not
// after a time that a loaded machine may outlast).
inline void Go(const QString& path)
{
    QFile(path).open(QIODevice::WriteOnly);
}

// In the child: waits for the parent's go-file; false when none came within
// two minutes.
inline bool WaitForGo(const QString& path)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path)) {
        if (waited.elapsed() > 120000) {
            return false;
        }
        QThread::msleep(2);
    }
    return true;
}

// In the child: notes the opens of a data file, or of a file the engine
// keeps beside it (named after it), from now on and whoever makes them, so
// that the child can hold the file until another program has tried it.
class OpenWatch {
public:
    explicit OpenWatch(const QString& path)
        : m_name(QFile::encodeName(QFileInfo(path).fileName()))
        , m_fd(inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        if (m_fd >= 0 && inotify_add_watch(m_fd, folder.constData(), IN_OPEN) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~OpenWatch()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // True once such a file has been opened; false when none was within two
    // minutes.
    bool Wait()
    {
        QElapsedTimer waited;
        waited.start();
        alignas(inotify_event) char buffer[4096];
        while (m_fd >= 0 && waited.elapsed() < 120000) {
            pollfd ready{m_fd, POLLIN, 0};
            if (::poll(&ready, 1, int(120000 - waited.elapsed())) != 1) {
                continue;
            }
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && QByteArray(event->name).startsWith(m_name)) {
                    return true;
                }
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return false;
    }

private:
    QByteArray m_name;
    int m_fd;
};

// In the child, while it lives: tells the parent "waiting" once a statement
// of the child waits for the file's lock.
class TellLockWaits : public LockWaitObserver {
public:
    TellLockWaits() : m_previous(SetLockWaitObserver(this)) {}
    ~TellLockWaits() override { SetLockWaitObserver(m_previous); }
    TellLockWaits(const TellLockWaits&) = delete;
    TellLockWaits& operator=(const TellLockWaits&) = delete;

private:
    void OnLockWait() override { TellParent("waiting"); }
    LockWaitObserver* m_previous;
};

class ChildTest {
public:
    // testName: "Suite.DISABLED_Name"; env: what the child is told.
    ChildTest(const QString& testName, const QMap<QString, QString>& env)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (auto it = env.begin(); it != env.end(); ++it) {
            environment.insert(it.key(), it.value());
        }
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=") + testName, QStringLiteral("--gtest_also_run_disabled_tests")});
    }
    ~ChildTest()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }
    ChildTest(const ChildTest&) = delete;
    ChildTest& operator=(const ChildTest&) = delete;

    // True once the child has written the line.
    bool WaitForLine(const QByteArray& line)
    {
        for (;;) {
            while (m_process.canReadLine()) {
                const QByteArray read = m_process.readLine().trimmed();
                m_output += read + '\n';
                if (read == line) {
                    return true;
                }
            }
            if (!m_process.waitForReadyRead(60000)) {
                m_output += m_process.readAll();
                return false;
            }
        }
    }

    // The next line the child writes; empty when none came within a minute.
    QByteArray NextLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(60000)) {
                m_output += m_process.readAll();
                return QByteArray();
            }
        }
        const QByteArray read = m_process.readLine().trimmed();
        m_output += read + '\n';
        return read;
    }

    void Kill()
    {
        m_process.kill();
        m_process.waitForFinished(60000);
    }

    // The child ran its test to the end and the test passed.
    bool Passed()
    {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(120000)) {
            return false;
        }
        m_output += m_process.readAll();
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    // Ended before its end, by a kill of its own or of the parent.
    bool Killed()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.waitForFinished(120000);
        }
        return m_process.exitStatus() == QProcess::CrashExit;
    }

    std::string Output() const { return m_output.toStdString(); }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace lxtest
