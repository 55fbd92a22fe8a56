/*
 * Holds one bitmap file as its raw bytes and makes an image from them only on request. ReadFile
 * opens a file and hands it to Load, which replaces the held block; Store writes the same bytes
 * out, and SelectAsBitmap decodes a copy. The two-colour methods work on the colour table inside
 * the block. Reading and storing clear m_message first and leave the failure text in it.
 */
#include "ui/CDib.h"

#include "platform/fw/FrameworkIds.h"
#include "platform/fw/ModalSeam.h"
#include "platform/fw/Resources.h"
#include "ui/BitmapFile.h"

#include <QApplication>
#include <QFile>
#include <QSize>

namespace {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CDib::CDib() = default;

CDib::~CDib() = default;

// Returns false so that callers can record the message and fail in one statement. It is const
// because Store, a const method, reports through it too.
bool CDib::Fail(const QString& text) const
{
    m_message = {text, fw::MB_OK};
    return false;
}

bool CDib::ReadFile(const QString& name)
{
    m_message = {};
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that does not open leaves the picture held so far untouched, since only Load
        // clears it.
        return Fail(fw::LoadStringResource(fw::AFX_IDP_FAILED_TO_OPEN_DOC));
    }
    WaitCursor wait;
    return Load(file);
}

bool CDib::Load(QIODevice& file)
{
    m_message = {};
    // Cleared before anything can fail, so a failed load leaves the object empty rather than with
    // the old picture.
    m_block.clear();
    m_bitCount = 0;
    // Reads from the device's current position to its end, so the bitmap has to be the last thing
    // in it.
    const qint64 length = file.size() - file.pos();
    QByteArray block;
    try {
        block.resize(qsizetype(std::max<qint64>(length, 0)), '\0');
    } catch (const std::bad_alloc&) {
        return Fail(QStringLiteral("不能给位图分配内存！"));
    }
    if (file.read(block.data(), block.size()) != block.size()) {
        return Fail(QStringLiteral("读取位图文件时出现错误！"));
    }
    BitmapFileHeader header;
    if (!ReadBitmapHeaders(block, header) || header.type != BitmapFileHeader::kTypeBM) {
        return Fail(QStringLiteral("不是有效的位图文件！"));
    }
    // The block is taken over only after the "BM" check; pixel data is not examined until
    // SelectAsBitmap decodes it.
    m_block = block;
    m_bitCount = header.bitCount;
    return true;
}

bool CDib::Store(QIODevice& file) const
{
    m_message = {};
    if (file.write(m_block) != m_block.size()) {
        return Fail(QStringLiteral("写位图文件时出现错误！"));
    }
    return true;
}

QImage CDib::SelectAsBitmap(QSize& size) const
{
    size = QSize(0, 0);
    if (IsEmpty()) {
        return QImage();
    }
    QByteArray block = m_block;
    if (m_bitCount == 1) {
        // Converted as black and white; the held picture keeps its colours.
        CDib mono;
        mono.m_block = block;
        mono.m_bitCount = 1;
        // The table write detaches the shared bytes, so m_block stays as it was. Where no colour
        // table can be located the call changes nothing and the picture is decoded with its own
        // colours.
        mono.SetTwoColours(QColor(0, 0, 0), QColor(255, 255, 255));
        block = mono.m_block;
    }
    QImage image;
    if (!DecodeBitmap(block, image)) {
        return QImage();
    }
    size = image.size();
    return image;
}

int CDib::ColourTableOffset() const
{
    BitmapFileHeader header;
    if (!ReadBitmapHeaders(m_block, header) || header.infoSize < 40) {
        return -1;
    }
    // The table follows the information header: with the 40-byte header it starts at 14 + 40 = 54,
    // and two entries of four bytes need a block of at least 62 bytes. A shorter block gives -1,
    // which both colour methods treat as failure.
    const qint64 at = qint64(BitmapFileHeader::kFileHeaderSize) + header.infoSize;
    return at + 8 <= m_block.size() ? int(at) : -1;
}

bool CDib::SetTwoColours(const QColor& colour0, const QColor& colour1)
{
    const int at = ColourTableOffset();
    if (m_bitCount != 1 || at < 0) {
        return false;
    }
    const QColor colours[2] = {colour0, colour1};
    for (int i = 0; i < 2; ++i) {
        // Table entries are blue, green, red, reserved.
        m_block[at + 4 * i] = char(colours[i].blue());
        m_block[at + 4 * i + 1] = char(colours[i].green());
        m_block[at + 4 * i + 2] = char(colours[i].red());
        m_block[at + 4 * i + 3] = 0;
    }
    return true;
}

bool CDib::GetTwoColours(QColor& colour0, QColor& colour1) const
{
    const int at = ColourTableOffset();
    if (m_bitCount != 1 || at < 0) {
        return false;
    }
    auto entry = [this, at](int i) {
        // Entries are stored blue first, so red is read from offset 2. The quint8 casts keep
        // values above 127 from turning negative.
        return QColor(quint8(m_block[at + 4 * i + 2]), quint8(m_block[at + 4 * i + 1]), quint8(m_block[at + 4 * i]));
    };
    colour0 = entry(0);
    colour1 = entry(1);
    return true;
}
