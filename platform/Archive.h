#pragma once
// The byte layout of the framework's serialisation archive, which the
// system's files keep: little-endian integers, 8-byte IEEE reals and
// length-prefixed strings in GBK. A string's prefix is one byte for a length
// below 255, else FF and a 2-byte length below FFFE, else FF FF FF and a
// 4-byte length. The wide form, FF FE FF followed by such a prefix counting
// 2-byte characters, holds UTF-16 text. Reading past the end, a failing
// device or a malformed prefix throws ArchiveException.
#include "platform/GbkText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtEndian>

#include <cstring>
#include <exception>
#include <memory>

class QIODevice;

class ArchiveException : public std::exception {
public:
    enum Cause { EndOfFile, ReadFailed, WriteFailed, BadString };
    explicit ArchiveException(Cause cause) : m_cause(cause) {}
    Cause GetCause() const { return m_cause; }
    const char* what() const noexcept override;

private:
    Cause m_cause;
};

// A string as it lies in the archive.
struct ArchiveString {
    QByteArray bytes;     // GBK bytes, or UTF-16LE bytes in the wide form
    bool wide = false;
    int prefixBytes = 0;  // 1, 3 or 7; the wide form's marker counts too
};

class Archive {
public:
    enum Mode { Store, Load };

    // The archive does not own the device, which is open for writing or
    // reading and stays open after the archive has gone.
    Archive(QIODevice* device, Mode mode, int bufferSize = 64 * 1024);
    // Writes what is still buffered; errors of that last write are lost, so
    // a writer calls Flush itself.
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsStoring() const { return m_mode == Store; }
    bool IsLoading() const { return m_mode == Load; }

    void WriteInt32(qint32 value) { WriteLe(value); }
    void WriteUInt8(quint8 value) { Put(&value, 1); }
    void WriteUInt16(quint16 value) { WriteLe(value); }
    void WriteUInt32(quint32 value) { WriteLe(value); }
    void WriteDouble(double value);
    void WriteRaw(const void* data, qsizetype size) { Put(data, size); }

    // The text in GBK; a text holding a character GBK lacks goes in the wide
    // form, so that it reads back unchanged.
    void WriteString(QStringView text);
    // The same for a text given in UTF-8.
    void WriteStringUtf8(QByteArrayView utf8);
    // The bytes as they are behind a narrow prefix of the shortest form.
    void WriteStringBytes(QByteArrayView bytes);
    void WriteWideString(QStringView text);
    // A narrow prefix of the shortest form.
    void WriteStringLength(quint32 length);

    qint32 ReadInt32() { return ReadLe<qint32>(); }
    quint8 ReadUInt8()
    {
        quint8 v = 0;
        Get(&v, 1);
        return v;
    }
    quint16 ReadUInt16() { return ReadLe<quint16>(); }
    quint32 ReadUInt32() { return ReadLe<quint32>(); }
    double ReadDouble();
    void ReadRaw(void* data, qsizetype size) { Get(data, size); }
    // Loading: the bytes not yet handed out, so that a reader can check a
    // count against them before it reserves room for what the count claims.
    qint64 BytesLeft() const;
    // Up to size bytes; fewer only at the end of the device.
    qsizetype ReadSome(void* data, qsizetype size);

    // A string in either form, as text.
    QString ReadString();
    // A string as stored.
    void ReadString(ArchiveString& out);
    // The text of a stored string.
    QString Decode(const ArchiveString& stored);

    // Storing: the offset from the archive's start of the next byte written.
    qint64 Position() const { return m_base + m_fill; }
    // Storing: rewrites four bytes written earlier, for a count known only
    // once what it counts has been written.
    void PatchInt32(qint64 position, qint32 value);
    // Storing: hands the buffer to the device.
    void Flush();

private:
    template <typename T>
    void WriteLe(T value)
    {
        const T le = qToLittleEndian(value);
        Put(&le, sizeof le);
    }
    template <typename T>
    T ReadLe()
    {
        T le;
        Get(&le, sizeof le);
        return qFromLittleEndian(le);
    }
    void Put(const void* data, qsizetype size)
    {
        if (m_fill + size <= m_capacity) {
            std::memcpy(m_buffer.get() + m_fill, data, size_t(size));
            m_fill += size;
        } else {
            PutSlow(data, size);
        }
    }
    void Get(void* data, qsizetype size)
    {
        if (m_pos + size <= m_fill) {
            std::memcpy(data, m_buffer.get() + m_pos, size_t(size));
            m_pos += size;
        } else {
            GetSlow(data, size);
        }
    }
    void PutSlow(const void* data, qsizetype size);
    void GetSlow(void* data, qsizetype size);
    bool Refill();
    quint32 ReadLength(bool& wide, int& prefixBytes);
    void ReadBytes(QByteArray& out, qint64 size);

    QIODevice* m_device;
    Mode m_mode;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_capacity;
    qsizetype m_fill = 0;  // storing: bytes buffered; loading: bytes in the buffer
    qsizetype m_pos = 0;   // loading: next byte to hand out
    qint64 m_base = 0;     // storing: bytes handed to the device so far
    GbkConverter m_gbk;
    QByteArray m_scratch;
};
