/*
 * Packs query cells into fixed-size slots and one byte buffer, and turns them back into values on
 * request. Cells are added without a position, so they must come row by row, in column order.
 */
#include "platform/jet/JetRows.h"

#include <QByteArray>
#include <QString>

#include <cstring>

void JetRows::AddReal(double value)
{
    qint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    m_slots.push_back(Slot{bits, 0, Real});
}

void JetRows::AddBytes(Kind kind, const void* data, int size)
{
    // The slot keeps an offset, since the buffer may move as it grows: after "ab", "cde" starts at
    // 2. An empty text keeps its kind and so differs from NULL.
    m_slots.push_back(Slot{qint64(m_bytes.size()), size, kind});
    if (size > 0) {
        m_bytes.append(static_cast<const char*>(data), size_t(size));
    }
}

void JetRows::Clear()
{
    names.clear();
    columns = rows = 0;
    m_slots = {};
    m_bytes = {};
}

double JetRows::RealOf(size_t cell) const
{
    double value = 0;
    std::memcpy(&value, &m_slots[cell].value, sizeof value);
    return value;
}

QVariant JetRows::ValueOf(size_t cell) const
{
    switch (KindOf(cell)) {
    case Integer:
        return QVariant(IntegerOf(cell));
    case Real:
        return QVariant(RealOf(cell));
    case Text:
        return QVariant(QString::fromUtf8(BytesOf(cell)));
    case Blob:
        return QVariant(BytesOf(cell).toByteArray());
    default:
        return QVariant();
    }
}
