/*
 * Moves integers, reals and strings between a device and one buffer, which works in a single
 * direction for the archive's life. Storing, bytes gather up to m_fill until Flush hands them to
 * the device and advances m_base. Loading, Refill replaces the buffer's content and m_pos walks
 * through it up to m_fill. The slow paths take over when a request does not fit what the buffer
 * holds. Strings go out in GBK where that can hold them, and on reading the prefix alone decides
 * the form.
 */
#include "platform/Archive.h"

#include <QIODevice>

#include <algorithm>

namespace {

// Strings are read in pieces of this size, so that a length that runs past
// the end of a damaged file fails at the end instead of reserving memory first.
constexpr qint64 kReadPiece = 1 << 20;

} // namespace

const char* ArchiveException::what() const noexcept
{
    switch (m_cause) {
    case EndOfFile:
        return "archive: unexpected end of file";
    case ReadFailed:
        return "archive: read failed";
    case WriteFailed:
        return "archive: write failed";
    case BadString:
        return "archive: malformed string";
    }
    return "archive";
}

// A size below 64, zero included, becomes 64: with no capacity the copying loops would never
// advance.
Archive::Archive(QIODevice* device, Mode mode, int bufferSize)
    : m_device(device)
    , m_mode(mode)
    , m_buffer(new char[size_t(std::max(bufferSize, 64))])
    , m_capacity(std::max(bufferSize, 64))
{
}

Archive::~Archive()
{
    if (m_mode == Store) {
        // An exception leaving a destructor would end the program, so a failed last write stops
        // here. The device must still exist at this point.
        try {
            Flush();
        } catch (const ArchiveException&) {
        }
    }
}

void Archive::WriteDouble(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLe(bits);
}

double Archive::ReadDouble()
{
    const quint64 bits = ReadLe<quint64>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void Archive::WriteStringLength(quint32 length)
{
    if (length < 0xFF) {
        // The two-byte form stops short of FFFE, because the reader takes that value for the mark
        // of the wide form. So 65533 goes out as FF FD FF, but 65534 as FF FF FF FE FF 00 00.
        WriteUInt8(quint8(length));
    } else if (length < 0xFFFE) {
        WriteUInt8(0xFF);
        WriteUInt16(quint16(length));
    } else {
        WriteUInt8(0xFF);
        WriteUInt16(0xFFFF);
        WriteUInt32(length);
    }
}

void Archive::WriteStringBytes(QByteArrayView bytes)
{
    WriteStringLength(quint32(bytes.size()));
    Put(bytes.data(), bytes.size());
}

void Archive::WriteWideString(QStringView text)
{
    WriteUInt8(0xFF);
    WriteUInt16(0xFFFE);
    // Counts 16-bit units, not bytes, so a character outside the basic plane counts as two. "AB"
    // becomes FF FE FF 02 41 00 42 00.
    WriteStringLength(quint32(text.size()));
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        Put(text.data(), text.size() * 2);
    } else {
        for (const QChar c : text) {
            WriteUInt16(c.unicode());
        }
    }
}

void Archive::WriteString(QStringView text)
{
    if (m_gbk.Encode(text, m_scratch)) {
        WriteStringBytes(m_scratch);
    } else {
        WriteWideString(text);
    }
}

void Archive::WriteStringUtf8(QByteArrayView utf8)
{
    if (m_gbk.EncodeUtf8(utf8, m_scratch)) {
        WriteStringBytes(m_scratch);
    } else {
        WriteWideString(QString::fromUtf8(utf8));
    }
}

// Reads the prefix in widening steps and leaves the text itself unread. 05 gives length 5 with 1
// prefix byte, FF 2C 01 gives 300 with 3, and FF FE FF 05 gives 5 wide characters with 4.
quint32 Archive::ReadLength(bool& wide, int& prefixBytes)
{
    wide = false;
    prefixBytes = 1;
    quint8 b = ReadUInt8();
    if (b < 0xFF) {
        return b;
    }
    quint16 w = ReadUInt16();
    prefixBytes = 3;
    if (w == 0xFFFE) {
        wide = true;
        b = ReadUInt8();
        prefixBytes = 4;
        if (b < 0xFF) {
            return b;
        }
        w = ReadUInt16();
        prefixBytes = 6;
    }
    if (w < 0xFFFF) {
        return w;
    }
    const quint32 dw = ReadUInt32();
    // Adds the four length bytes to what came before: 3 becomes 7 for a narrow string, 6 becomes
    // 10 for a wide one.
    prefixBytes += 4;
    if (dw == 0xFFFFFFFFu) {
        throw ArchiveException(ArchiveException::BadString); // a 64-bit length: no text of ours is that long
    }
    return dw;
}

void Archive::ReadBytes(QByteArray& out, qint64 size)
{
    // What the buffer already holds is certain to exist, so the whole size can be reserved at
    // once.
    if (size <= m_fill - m_pos) {
        out.resize(qsizetype(size));
        Get(out.data(), qsizetype(size));
        return;
    }
    out.resize(0);
    qint64 done = 0;
    while (done < size) {
        const qint64 piece = std::min(kReadPiece, size - done);
        // Grows only by the next piece, after the previous one has really arrived: 2.5 MiB comes
        // as 1, 1 and 0.5 MiB. At a premature end Get throws.
        out.resize(qsizetype(done + piece));
        Get(out.data() + done, qsizetype(piece));
        done += piece;
    }
}

void Archive::ReadString(ArchiveString& out)
{
    const quint32 length = ReadLength(out.wide, out.prefixBytes);
    ReadBytes(out.bytes, out.wide ? qint64(length) * 2 : qint64(length));
}

QString Archive::Decode(const ArchiveString& stored)
{
    if (stored.wide) {
        QString text(stored.bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            text[i] = QChar(qFromLittleEndian<quint16>(stored.bytes.constData() + 2 * i));
        }
        return text;
    }
    return m_gbk.Decode(stored.bytes);
}

QString Archive::ReadString()
{
    ArchiveString stored;
    const quint32 length = ReadLength(stored.wide, stored.prefixBytes);
    // A narrow text that lies in the buffer is decoded where it lies: files
    // of many short texts then take one allocation per text.
    if (!stored.wide && length <= quint32(m_fill - m_pos)) {
        QString text = m_gbk.Decode(QByteArrayView(m_buffer.get() + m_pos, qsizetype(length)));
        m_pos += qsizetype(length);
        return text;
    }
    ReadBytes(stored.bytes, stored.wide ? qint64(length) * 2 : qint64(length));
    return Decode(stored);
}

qint64 Archive::BytesLeft() const
{
    // Buffered bytes have already left the device, so the two counts do not overlap.
    return (m_fill - m_pos) + std::max<qint64>(0, m_device->bytesAvailable());
}

qsizetype Archive::ReadSome(void* data, qsizetype size)
{
    qsizetype done = 0;
    char* out = static_cast<char*>(data);
    while (done < size) {
        // Refills only once the buffer is used up, since Refill discards its content. A request
        // larger than the buffer goes round several times.
        if (m_pos == m_fill && !Refill()) {
            break;
        }
        const qsizetype n = std::min(size - done, m_fill - m_pos);
        std::memcpy(out + done, m_buffer.get() + m_pos, size_t(n));
        m_pos += n;
        done += n;
    }
    return done;
}

bool Archive::Refill()
{
    // Emptied before the read, so that after a failure no old bytes can be handed out again.
    m_pos = 0;
    m_fill = 0;
    const qint64 n = m_device->read(m_buffer.get(), m_capacity);
    if (n < 0) {
        throw ArchiveException(ArchiveException::ReadFailed);
    }
    m_fill = qsizetype(n);
    return n > 0;
}

void Archive::GetSlow(void* data, qsizetype size)
{
    if (ReadSome(data, size) != size) {
        throw ArchiveException(ArchiveException::EndOfFile);
    }
}

void Archive::PutSlow(const void* data, qsizetype size)
{
    const char* in = static_cast<const char*>(data);
    while (size > 0) {
        if (m_fill == m_capacity) {
            Flush();
        }
        const qsizetype n = std::min(size, m_capacity - m_fill);
        std::memcpy(m_buffer.get() + m_fill, in, size_t(n));
        m_fill += n;
        in += n;
        size -= n;
    }
}

void Archive::Flush()
{
    if (m_mode != Store || m_fill == 0) {
        return;
    }
    const qsizetype n = m_fill;
    // Cleared before the write, so that after a failure the destructor does not send the same
    // bytes a second time.
    m_fill = 0;
    if (m_device->write(m_buffer.get(), n) != n) {
        throw ArchiveException(ArchiveException::WriteFailed);
    }
    m_base += n;
}

void Archive::PatchInt32(qint64 position, qint32 value)
{
    const qint32 le = qToLittleEndian(value);
    // From m_base on, the bytes are still in the buffer and can be changed there. The position
    // must be that of four bytes already written.
    if (position >= m_base) {
        std::memcpy(m_buffer.get() + (position - m_base), &le, sizeof le);
        return;
    }
    // The four bytes may lie partly on the device and partly in the buffer. Flushing first puts
    // them all on the device, so one write covers them.
    Flush();
    const qint64 end = m_device->pos();
    // The archive need not begin at the device's start. With the device at 1300 and 300 bytes
    // handed over, the archive began at 1000. Afterwards the device must stand at its end again,
    // or the next Flush would overwrite earlier data.
    const qint64 start = end - m_base;
    if (!m_device->seek(start + position) || m_device->write(reinterpret_cast<const char*>(&le), sizeof le) != sizeof le ||
        !m_device->seek(end)) {
        throw ArchiveException(ArchiveException::WriteFailed);
    }
}
