#pragma once
// Text files of the exports and imports: GBK files, and UTF-16 little-endian
// files that begin with the mark FF FE. Callers always see QString lines.
#include <QByteArray>
#include <QFile>
#include <QString>

class CTextFile {
public:
    // Open flags, with the values and meaning of the framework's file modes.
    enum : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,      // without modeCreate: an existing file, written at its end
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,     // create, or empty an existing file
        modeNoTruncate = 0x2000, // with modeCreate: keep an existing file and write at its end
        typeText = 0x4000,       // the default: "\n" is written as CR LF
        typeBinary = 0x8000,
    };

    CTextFile() = default;
    virtual ~CTextFile();
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;

    // Opens the file. A file opened for reading in text mode that begins with
    // FF FE is read as UTF-16. With writeUtf16 every text is written as UTF-16
    // and a file opened for writing at its start gets the mark FF FE at once.
    // On failure returns false and sets *error (when given) to the reason.
    virtual bool OpenText(const QString& fileName, unsigned openFlags, bool writeUtf16 = false,
                          QString* error = nullptr);
    // The next line without its line break; false at the end of the file or
    // when the line cannot be read. Lines end at LF.
    virtual bool ReadString(QString& line);
    // Every remaining line, each followed by "\n".
    virtual QString ReadAll();
    // Writes the text. With convertLineBreaks CR LF and a lone CR become "\n"
    // first; a UTF-16 file gets CR LF for every "\n", so does a GBK file in
    // text mode. Characters GBK lacks are written to a GBK file as "#".
    virtual bool WriteText(const QString& text, bool convertLineBreaks = true);
    // Closes the file; false when a write did not reach it.
    bool Close();

    bool IsOpen() const { return m_file.isOpen(); }
    bool IsReadingUtf16() const { return m_readUtf16; }
    bool IsWritingUtf16() const { return m_writeUtf16; }
    unsigned OpenFlags() const { return m_openFlags; }

private:
    bool ReadUtf16Line(QByteArray* bytes);

    QFile m_file;
    bool m_writeUtf16 = false;
    bool m_readUtf16 = false;
    bool m_writeFailed = false;
    unsigned m_openFlags = 0;
};

// True when the file opens for reading and its first two bytes are FF FE.
bool IsUnicodeFile(const QString& fileName);

// The conversions between the system's 8-bit (GBK) texts and Unicode; GBK
// bytes that form no character become U+FFFD, characters GBK lacks "#".
QString AnsiToUtf16(const QByteArray& text);
QByteArray Utf16ToAnsi(const QString& text);
