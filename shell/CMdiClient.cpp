/*
 * Turns a resource bitmap or a picture file into one tile image for the document area; both
 * loaders and Attach end in Apply, so background and area may come in either order.
 */
#include "shell/CMdiClient.h"

#include "ui/CDib.h"
#include "ui/UserMessageBox.h"

#include <QBrush>
#include <QMdiArea>
#include <QPixmap>

CMdiClient::CMdiClient(QObject* parent)
    : QObject(parent)
{
}

// Defined here, where CDib is complete, as the unique_ptr's deletion needs.
CMdiClient::~CMdiClient() = default;

void CMdiClient::Attach(QMdiArea* area)
{
    m_area = area;
    Apply();
}

void CMdiClient::SetBackgroundBitmap(int resourceId)
{
    m_picture.reset();
    m_bitmap = QImage(QStringLiteral(":/bitmaps/%1.bmp").arg(resourceId));
    Apply();
}

bool CMdiClient::LoadBackground(const QString& path)
{
    // Apply prefers m_bitmap, so a leftover one would hide the picture.
    m_bitmap = QImage();
    m_picture = std::make_unique<CDib>();
    const bool read = m_picture->ReadFile(path);
    if (!read) {
        ShowUserMessage(m_picture->Message());
        m_picture.reset();
    }
    Apply();
    return read;
}

void CMdiClient::Apply()
{
    if (!m_bitmap.isNull()) {
        m_tile = m_bitmap;
    } else if (m_picture) {
        QSize size;
        m_tile = m_picture->SelectAsBitmap(size);
    } else {
        m_tile = QImage();
    }
    // Null before Attach and after the area's destruction; the tile stays ready for a later
    // Attach.
    if (!m_area) {
        return;
    }
    // A brush of an image tiles the whole area from its top-left corner.
    m_area->setBackground(m_tile.isNull() ? m_area->palette().brush(QPalette::Dark)
                                          : QBrush(QPixmap::fromImage(m_tile)));
}
