#pragma once
// Windows bitmap files (.bmp): the header fields read with bounds checks and
// the pixels decoded by Qt's image reader. A picture is user-supplied (it
// lies beside the program and can be replaced from any dialog), so every
// size in it is checked against the bytes actually present.
#include <QByteArray>
#include <QtGlobal>

class QImage;

struct BitmapFileHeader {
    static constexpr quint16 kTypeBM = 0x4D42;   // the letters B and M
    static constexpr int kFileHeaderSize = 14;

    quint16 type = 0;
    quint32 fileSize = 0;
    quint32 bitsOffset = 0;
    quint32 infoSize = 0;       // 40 for the usual header, 12 for the old one
    qint32 width = 0;
    qint32 height = 0;          // negative: rows stored top-down
    quint16 bitCount = 0;
    quint32 compression = 0;
    quint32 coloursUsed = 0;
};

// Reads the file header and, when the bytes hold it, the information header.
// False when the bytes are shorter than the file header.
bool ReadBitmapHeaders(const QByteArray& bytes, BitmapFileHeader& header);

// Decodes a whole bitmap file. False, with the image left null, for anything
// malformed: no "BM", impossible sizes, pixel rows beyond the data, or
// pixels the reader cannot decode.
bool DecodeBitmap(const QByteArray& bytes, QImage& image);
