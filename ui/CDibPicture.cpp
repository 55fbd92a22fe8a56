/*
 * Reads a bitmap into a header and a decoded image, draws the image through QPainter and encodes
 * it afresh when saving. The two members are cleared and replaced together, and a null image is
 * the empty state that painting, writing and the palette count test first.
 */
#include "ui/CDibPicture.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace {

constexpr quint32 kInfoHeaderSize = 40;

} // namespace

CDibPicture::CDibPicture() = default;

CDibPicture::~CDibPicture() = default;

void CDibPicture::Clear()
{
    m_header = BitmapFileHeader();
    m_image = QImage();
}

int CDibPicture::PaletteSize() const
{
    if (IsEmpty() || m_header.bitCount > 8) {
        return 0;
    }
    return m_header.coloursUsed != 0 ? int(m_header.coloursUsed) : 1 << m_header.bitCount;
}

void CDibPicture::Paint(QPainter& dc, const QRect& dest, const QRect& source) const
{
    if (!IsEmpty()) {
        dc.drawImage(dest.topLeft(), m_image, source);
    }
}

void CDibPicture::StretchPaint(QPainter& dc, int x, int y, int width, int height) const
{
    if (!IsEmpty()) {
        dc.save();
        // Unsmoothed scaling repeats or drops whole pixels instead of blending them; save() and
        // restore() keep the hint out of the caller's later drawing.
        dc.setRenderHint(QPainter::SmoothPixmapTransform, false);
        dc.drawImage(QRect(x, y, width, height), m_image);
        dc.restore();
    }
}

void CDibPicture::PaintAt(QPainter& dc, int x, int y) const
{
    StretchPaint(dc, x, y, Width(), Height());
}

bool CDibPicture::LoadFile(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return Read(file);
}

bool CDibPicture::Read(QIODevice& file)
{
    Clear();
    const QByteArray bytes = file.readAll();
    BitmapFileHeader header;
    if (!ReadBitmapHeaders(bytes, header) || header.type != BitmapFileHeader::kTypeBM
        || header.infoSize != kInfoHeaderSize) {
        return false;
    }
    QImage image;
    if (!DecodeBitmap(bytes, image)) {
        return false;
    }
    // Set once both the headers and the pixels were accepted, so the two members describe the same
    // picture.
    m_header = header;
    m_image = image;
    return true;
}

bool CDibPicture::SaveFile(const QString& name) const
{
    // QSaveFile replaces the named file at commit(), so a failed write leaves an earlier file as
    // it was.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || !Write(file)) {
        return false;
    }
    return file.commit();
}

bool CDibPicture::Write(QIODevice& file) const
{
    if (IsEmpty()) {
        return false;
    }
    QImageWriter writer(&file, "bmp");
    return writer.write(m_image);
}
