#pragma once
// One disabled test of this binary run in a child process, so that a test
// can end the work it does at any moment, as a power cut or a killed program
// would. The child says how far it got by lines on its standard output.
#include "platform/jet/LockWait.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

namespace lxtest {

// In the child: tells the parent how far the work has got.
inline void TellParent(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// In the child: waits for the parent's word to go on, a file made at the
// path; false when none came within a minute.
inline bool WaitForGoFile(const QString& path)
{
    for (int wait = 0; wait < 30000; ++wait) {
        if (QFile::exists(path)) {
            return true;
        }
        QThread::msleep(2);
    }
    return false;
}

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
