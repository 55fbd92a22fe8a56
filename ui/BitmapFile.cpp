/*
 * Reads bitmap header fields from raw bytes and decodes the picture through QImage. DecodeBitmap
 * first has ReadBitmapHeaders fill the fields, then tests them against the byte count, and only
 * then lets Qt decode.
 */
#include "ui/BitmapFile.h"

#include <QImage>

namespace {

quint16 Read16(const QByteArray& bytes, int at)
{
    // Low byte first: "B" (0x42) and "M" (0x4D) give 0x4D42. The quint8 casts stop a signed char
    // from spreading its sign bit. The caller must have checked that the bytes exist.
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

quint32 Read32(const QByteArray& bytes, int at)
{
    return quint32(Read16(bytes, at)) | (quint32(Read16(bytes, at + 2)) << 16);
}

// Uncompressed rows can be measured before decoding: the reader would leave
// the rows it could not read undefined instead of failing.
bool PixelRowsPresent(const BitmapFileHeader& h, qint64 available)
{
    // Only plain rows (0) and rows with bit masks (3) have a size that follows from width and
    // depth; compressed ones are left to the decoder.
    const bool uncompressed = h.compression == 0 || h.compression == 3;
    if (!uncompressed) {
        return true;
    }
    // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 * 4 = 32
    // bytes. Five such rows after an offset of 54 need 214 bytes.
    const qint64 rowBytes = (qint64(h.width) * h.bitCount + 31) / 32 * 4;
    const qint64 rows = h.height < 0 ? -qint64(h.height) : qint64(h.height);
    return qint64(h.bitsOffset) + rowBytes * rows <= available;
}

} // namespace

bool ReadBitmapHeaders(const QByteArray& bytes, BitmapFileHeader& header)
{
    header = BitmapFileHeader();
    if (bytes.size() < BitmapFileHeader::kFileHeaderSize) {
        return false;
    }
    header.type = Read16(bytes, 0);
    header.fileSize = Read32(bytes, 2);
    header.bitsOffset = Read32(bytes, 10);
    if (bytes.size() < 18) {
        // Still true: the fields not reached stay 0, and DecodeBitmap then refuses the zero width.
        return true;
    }
    header.infoSize = Read32(bytes, 14);
    if (header.infoSize >= 40 && bytes.size() >= 54) {
        header.width = qint32(Read32(bytes, 18));
        header.height = qint32(Read32(bytes, 22));
        header.bitCount = Read16(bytes, 28);
        header.compression = Read32(bytes, 30);
        header.coloursUsed = Read32(bytes, 46);
    } else if (header.infoSize == 12 && bytes.size() >= 26) {
        header.width = Read16(bytes, 18);
        header.height = Read16(bytes, 20);
        header.bitCount = Read16(bytes, 24);
    }
    return true;
}

bool DecodeBitmap(const QByteArray& bytes, QImage& image)
{
    image = QImage();
    BitmapFileHeader h;
    if (!ReadBitmapHeaders(bytes, h) || h.type != BitmapFileHeader::kTypeBM) {
        return false;
    }
    const bool knownDepth = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16
                            || h.bitCount == 24 || h.bitCount == 32;
    // PixelRowsPresent comes last because its arithmetic relies on the positive width and known
    // depth tested before it.
    if (h.width <= 0 || h.height == 0 || !knownDepth || h.bitsOffset > quint32(bytes.size())
        || !PixelRowsPresent(h, bytes.size())) {
        return false;
    }
    if (!image.loadFromData(bytes, "BMP") || image.isNull()) {
        image = QImage();
        return false;
    }
    return true;
}
