/*
 * Reads and writes text in GBK or UTF-16 little-endian behind one QString interface. OpenText
 * settles the encodings and the stored flags, and reading and writing choose their path by them
 * until the next open: the read encoding comes from the file's mark, the write encoding from the
 * caller. The mark is skipped or written only at file position 0. A failed write is remembered, so
 * a caller can write many times and learn from Close whether everything arrived.
 */
#include "core/CTextFile.h"
#include "platform/FileModes.h"

#include "platform/GbkText.h"

#include <QStringEncoder>

namespace {

const QByteArray kMark("\xFF\xFE", 2);

// Removes a trailing CR LF, or else one trailing CR or LF.
template <typename Text, typename Char>
void ChopLineBreak(Text& line, Char cr, Char lf)
{
    const qsizetype n = line.size();
    if (n >= 2 && line.at(n - 2) == cr && line.at(n - 1) == lf) {
        line.chop(2);
    } else if (n >= 1 && (line.at(n - 1) == cr || line.at(n - 1) == lf)) {
        line.chop(1);
    }
}

QString FromUtf16Le(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size() / 2 + 1);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    qsizetype i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        // Low byte first: the bytes 2D 4E become U+4E2D.
        out.append(QChar(char16_t(p[i] | (p[i + 1] << 8))));
    }
    // A lone byte at the end of the file forms no character.
    if (i < bytes.size()) {
        out.append(QChar::ReplacementCharacter);
    }
    return out;
}

QByteArray ToUtf16Le(const QString& text)
{
    // The encoder writes no mark by default; WriteText adds it where it belongs.
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return encoder.encode(text);
}

} // namespace

CTextFile::~CTextFile()
{
    Close();
}

bool CTextFile::OpenText(const QString& fileName, unsigned openFlags, bool writeUtf16, QString* error)
{
    Close();
    m_writeUtf16 = writeUtf16;
    m_readUtf16 = false;
    m_writeFailed = false;

    const bool create = openFlags & modeCreate;
    const bool writeOnly = openFlags & modeWrite;
    // Runs before m_file is opened, because the answer changes the flags. The stored flags then
    // say binary, as line breaks of a UTF-16 file are handled on characters and not on bytes.
    if (!(openFlags & typeBinary) && !create && !writeOnly && IsUnicodeFile(fileName)) {
        m_readUtf16 = true;
        openFlags = (openFlags & ~unsigned(typeText)) | typeBinary;
    }

    QIODevice::OpenMode mode;
    if (create) {
        mode = writeOnly ? QIODevice::WriteOnly : QIODevice::ReadWrite;
        mode |= (openFlags & modeNoTruncate) ? QIODevice::Append : QIODevice::Truncate;
    } else if (writeOnly) {
        // Append keeps the old content, since Qt truncates on WriteOnly alone; ExistingOnly makes
        // a missing file an error instead of creating it.
        mode = QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly;
    } else if (openFlags & modeReadWrite) {
        mode = QIODevice::ReadWrite | QIODevice::ExistingOnly;
    } else {
        mode = QIODevice::ReadOnly;
    }
    m_file.setFileName(fileName);
    if (!m_file.open(mode)) {
        if (error) {
            *error = m_file.errorString();
        }
        m_readUtf16 = false;
        return false;
    }
    // A file the system writes out (the interface files, exports) holds what
    // the books hold: no more readable than the year file, whatever mode a
    // file it replaces had.
    if (create) {
        ApplyNewFileMode(int(m_file.handle()), fileName);
    }
    m_openFlags = openFlags;
    if (m_writeUtf16 && m_file.isWritable()) {
        // An empty text puts out just the mark, and only at position 0, so a file continued at its
        // end gets no second one.
        return WriteText(QString());
    }
    return true;
}

bool CTextFile::ReadUtf16Line(QByteArray* bytes)
{
    constexpr qint64 kChunk = 16384;
    bytes->clear();
    for (;;) {
        const QByteArray chunk = m_file.peek(kChunk);
        if (chunk.isEmpty()) {
            break;
        }
        qsizetype take = -1;
        // Compares whole two-byte units only. U+0A41 U+4E00 is stored as 41 0A 00 4E, where a
        // plain byte search would find a false line end in the middle.
        for (qsizetype i = 0; i + 1 < chunk.size(); i += 2) {
            if (chunk[i] == '\n' && chunk[i + 1] == '\0') {
                take = i + 2;
                break;
            }
        }
        const bool lineEnds = take >= 0;
        if (!lineEnds) {
            // Takes an even count, 5 bytes giving 4, so the next round starts on a unit. A single
            // last byte is taken alone, or the loop would not end.
            take = chunk.size() > 1 ? chunk.size() & ~qsizetype(1) : chunk.size();
        }
        bytes->append(m_file.read(take));
        if (lineEnds) {
            break;
        }
    }
    return !bytes->isEmpty();
}

bool CTextFile::ReadString(QString& line)
{
    line.clear();
    if (!m_file.isOpen() || !m_file.isReadable()) {
        return false;
    }
    if (m_readUtf16) {
        if (m_file.pos() == 0) {
            m_file.skip(kMark.size());
        }
        QByteArray bytes;
        if (!ReadUtf16Line(&bytes)) {
            return false;
        }
        line = FromUtf16Le(bytes);
        ChopLineBreak(line, QChar(u'\r'), QChar(u'\n'));
        return true;
    }
    QByteArray bytes = m_file.readLine();
    // An empty line still brings its LF, so no bytes at all means the end of the file or a failed
    // read.
    if (bytes.isEmpty()) {
        return false;
    }
    // A text-mode stream reads CR LF as LF.
    if (!(m_openFlags & typeBinary) && bytes.endsWith("\r\n")) {
        bytes.chop(2);
        bytes.append('\n');
    }
    ChopLineBreak(bytes, '\r', '\n');
    line = FromGbk(bytes);
    return true;
}

QString CTextFile::ReadAll()
{
    QString all;
    QString line;
    while (ReadString(line)) {
        all += line;
        all += QLatin1Char('\n');
    }
    return all;
}

bool CTextFile::WriteText(const QString& text, bool convertLineBreaks)
{
    if (!m_file.isOpen() || !m_file.isWritable()) {
        return false;
    }
    QString t = text;
    if (convertLineBreaks) {
        // CR LF has to go first: replacing lone CRs before it would turn one break into two.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    QByteArray bytes;
    if (m_writeUtf16) {
        if (convertLineBreaks) {
            t.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        }
        if (m_file.pos() == 0) {
            bytes = kMark;
        }
        bytes += ToUtf16Le(t);
    } else {
        // Applies without convertLineBreaks too, whereas a UTF-16 text is then written with its
        // breaks as they stand.
        if (!(m_openFlags & typeBinary)) {
            t.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        }
        bytes = ToGbk(t, '#');
    }
    if (!bytes.isEmpty() && m_file.write(bytes) != bytes.size()) {
        m_writeFailed = true;
        return false;
    }
    return true;
}

bool CTextFile::Close()
{
    if (!m_file.isOpen()) {
        return true;
    }
    bool ok = !m_writeFailed;
    if (m_file.isWritable()) {
        // flush stands left of && so that it runs even after an earlier write has failed.
        ok = m_file.flush() && ok;
    }
    m_file.close();
    m_writeFailed = false;
    return ok;
}

bool IsUnicodeFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && file.read(kMark.size()) == kMark;
}

QString AnsiToUtf16(const QByteArray& text)
{
    return FromGbk(text);
}

QByteArray Utf16ToAnsi(const QString& text)
{
    return ToGbk(text, '#');
}
