#pragma once
// A growable array of code-table records held by value. Its elements are
// plain CLxData values: copy one into a record of the concrete class
// (CLxData::Assign) before running that class's hooks on it.
#include "core/CLxData.h"

#include <QList>

class CLxDataArray {
public:
    // Appends a copy; returns its index.
    int Add(const CLxData& record);
    int Add(CLxData&& record);
    CLxData& ElementAt(int index) { return m_items[index]; }
    const CLxData& ElementAt(int index) const { return m_items[index]; }
    CLxData& operator[](int index) { return m_items[index]; }
    const CLxData& operator[](int index) const { return m_items[index]; }
    // Sets the element, growing the array with empty records first.
    void SetAtGrow(int index, const CLxData& record);
    void InsertAt(int index, const CLxData& record);
    void RemoveAt(int index, int count = 1);
    void RemoveAll() { m_items.clear(); }
    // Room for that many records in all, so that adding them moves none.
    void Reserve(int size) { m_items.reserve(size); }
    int GetSize() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }

private:
    QList<CLxData> m_items;
};
