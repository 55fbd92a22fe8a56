/*
 * Serves a file's bytes as a random-access, read-only Qt device. The JetFileReader made in open
 * does the reading, and m_at, set by seek and advanced by readData, tells it where; without a
 * reader, size is 0 and reads fail.
 */
#include "platform/jet/JetFileDevice.h"

#include <algorithm>
#include <cstring>

JetFileDevice::JetFileDevice(const QString& path) : m_path(path) {}

JetFileDevice::~JetFileDevice()
{
    close();
}

bool JetFileDevice::open(OpenMode mode)
{
    if (isOpen() || (mode & WriteOnly)) {
        return false;
    }
    // Kept local until it proves open, so a failed open leaves m_reader empty.
    auto reader = std::make_unique<JetFileReader>(m_path);
    if (!reader->IsOpen()) {
        setErrorString(QStringLiteral("cannot open %1").arg(m_path));
        return false;
    }
    m_reader = std::move(reader);
    m_at = 0;
    // Each read goes to the file where the device stands: no read-ahead
    // of its own to keep in step with seeks.
    return QIODevice::open(mode | Unbuffered);
}

void JetFileDevice::close()
{
    if (isOpen()) {
        QIODevice::close();
    }
    m_reader.reset();
}

qint64 JetFileDevice::size() const
{
    return m_reader ? std::max<qint64>(m_reader->Size(), 0) : 0;
}

bool JetFileDevice::seek(qint64 pos)
{
    if (!QIODevice::seek(pos)) {
        return false;
    }
    m_at = pos;
    return true;
}

qint64 JetFileDevice::readData(char* data, qint64 maxSize)
{
    if (!m_reader) {
        return -1;
    }
    const QByteArray bytes = m_reader->Read(m_at, maxSize);
    // No bytes before the end of the file means a failed read; at the end it is an ordinary result
    // of 0.
    if (bytes.isEmpty() && maxSize > 0 && m_at < size()) {
        return -1;
    }
    std::memcpy(data, bytes.constData(), size_t(bytes.size()));
    m_at += bytes.size();
    return bytes.size();
}

qint64 JetFileDevice::writeData(const char*, qint64)
{
    return -1;
}
