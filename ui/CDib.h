#pragma once
// A whole bitmap file held in memory (the main window's background), turned
// into an image for tiling. Any bitmap file beginning with "BM" loads; the
// pixels are decoded only when the image is asked for.
#include "core/UserMessage.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

class QIODevice;
class QSize;

class CDib {
public:
    CDib();
    virtual ~CDib();

    // Reads the file; a file that does not open, a short read or a file that
    // is not a bitmap gives false, with what to tell the operator in Message().
    bool ReadFile(const QString& name);
    // The loading and storing halves, failing the same way.
    bool Load(QIODevice& file);
    bool Store(QIODevice& file) const;
    // What the last read or write that failed has to tell the operator.
    const UserMessage& Message() const { return m_message; }

    bool IsEmpty() const { return m_block.isEmpty(); }
    qint64 Size() const { return m_block.size(); }
    int BitCount() const { return m_bitCount; }
    const QByteArray& Block() const { return m_block; }

    // The picture as an image and its size; a null image and 0 x 0 without a
    // picture or when the pixels cannot be decoded. A one-bit picture comes
    // out in black (0) and white (1) whatever its two colours are.
    QImage SelectAsBitmap(QSize& size) const;

    // The two colours of a one-bit picture; other pictures are left alone
    // (false).
    bool SetTwoColours(const QColor& colour0, const QColor& colour1);
    bool GetTwoColours(QColor& colour0, QColor& colour1) const;

private:
    // Byte position of the colour table, -1 when the block has no two
    // entries there.
    int ColourTableOffset() const;

    // Keeps the message for the caller; returns false.
    bool Fail(const QString& text) const;

    QByteArray m_block;
    int m_bitCount = 0;
    mutable UserMessage m_message;
};
