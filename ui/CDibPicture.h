#pragma once
// A picture read from a Windows bitmap file with the 40-byte information
// header, painted stretched or at its own size (dialog backgrounds).
#include "ui/BitmapFile.h"

#include <QImage>
#include <QString>

class QIODevice;
class QPainter;
class QRect;

class CDibPicture {
public:
    CDibPicture();
    virtual ~CDibPicture();
    CDibPicture(const CDibPicture&) = default;
    CDibPicture& operator=(const CDibPicture&) = default;

    // Copies the source rectangle (top-down coordinates) unscaled to the
    // destination's top-left corner.
    virtual void Paint(QPainter& dc, const QRect& dest, const QRect& source) const;
    // The whole picture stretched into the rectangle.
    virtual void StretchPaint(QPainter& dc, int x, int y, int width, int height) const;
    virtual void PaintAt(QPainter& dc, int x, int y) const;
    // False when the file does not open or holds no readable picture.
    virtual bool LoadFile(const QString& name);
    // Reads a bitmap starting at the device's position; the old picture goes
    // first, so a failed read leaves the picture empty.
    virtual bool Read(QIODevice& file);
    virtual bool SaveFile(const QString& name) const;
    virtual bool Write(QIODevice& file) const;

    bool IsEmpty() const { return m_image.isNull(); }
    void Clear();
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    int BitCount() const { return m_header.bitCount; }
    // Entries of the picture's palette: 0 above 8 bits per pixel, else the
    // colours-used count or, when that is 0, 2 to the power of the bit count.
    int PaletteSize() const;
    const QImage& Image() const { return m_image; }

private:
    BitmapFileHeader m_header;
    QImage m_image;
};
