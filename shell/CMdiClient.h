#pragma once
// The background of the main window's document area: a bitmap of the
// program's resources or a picture file, tiled from the top-left corner.
// Attached to the area only when a background is shown; without one the
// area keeps its normal background.
#include <QImage>
#include <QMdiArea>
#include <QObject>
#include <QPointer>

#include <memory>

class CDib;

class CMdiClient : public QObject {
    Q_OBJECT
public:
    explicit CMdiClient(QObject* parent = nullptr);
    ~CMdiClient() override;

    void Attach(QMdiArea* area);
    QMdiArea* Area() const { return m_area; }

    // The old bitmap or picture goes first; a resource without a bitmap
    // leaves none.
    void SetBackgroundBitmap(int resourceId);
    // Reads a picture file (its failure is reported); false leaves none.
    bool LoadBackground(const QString& path);

    bool HasBackground() const { return !m_tile.isNull(); }
    // What the area is tiled with.
    const QImage& Tile() const { return m_tile; }

private:
    void Apply();

    QPointer<QMdiArea> m_area;
    QImage m_bitmap;
    std::unique_ptr<CDib> m_picture;
    QImage m_tile;
};
