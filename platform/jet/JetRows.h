#pragma once
// The rows of a query held compactly: one fixed-size slot a cell and the
// texts' UTF-8 bytes side by side in one buffer, so that reading a result
// costs no allocation a cell; values become QString / QVariant only when a
// caller asks for them.
#include <QByteArrayView>
#include <QStringList>
#include <QVariant>

#include <string>
#include <vector>

class JetRows {
public:
    enum Kind : unsigned char { Null, Integer, Real, Text, Blob };

    QStringList names;
    int columns = 0;
    int rows = 0;

    void AddNull() { m_slots.push_back(Slot{0, 0, Null}); }
    void AddInteger(qint64 value) { m_slots.push_back(Slot{value, 0, Integer}); }
    void AddReal(double value);
    void AddBytes(Kind kind, const void* data, int size);
    void Clear();

    // Cells count row-major from 0.
    size_t CellAt(int row, int column) const { return size_t(row) * size_t(columns) + size_t(column); }
    Kind KindOf(size_t cell) const { return m_slots[cell].kind; }
    qint64 IntegerOf(size_t cell) const { return m_slots[cell].value; }
    double RealOf(size_t cell) const;
    // A text's UTF-8 bytes or a blob's bytes.
    QByteArrayView BytesOf(size_t cell) const
    {
        const Slot& s = m_slots[cell];
        return QByteArrayView(m_bytes.data() + s.value, s.size);
    }
    // As the layer gives a value: qint64, double, QString, QByteArray, or a
    // null QVariant for NULL.
    QVariant ValueOf(size_t cell) const;

private:
    struct Slot {
        qint64 value; // the integer, the double's bits, or where the bytes start
        int size;
        Kind kind;
    };
    std::vector<Slot> m_slots;
    std::string m_bytes;
};
