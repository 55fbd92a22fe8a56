/*
 * Keeps records by position; bad indexes are ignored, clamped or grown up to instead of failing.
 */
#include "core/CLxDataArray.h"

#include <algorithm>
#include <utility>


int CLxDataArray::Add(const CLxData& record)
{
    m_items.append(record);
    return int(m_items.size()) - 1;
}

int CLxDataArray::Add(CLxData&& record)
{
    m_items.append(std::move(record));
    return int(m_items.size()) - 1;
}

void CLxDataArray::SetAtGrow(int index, const CLxData& record)
{
    if (index < 0) {
        return;
    }
    // Grows up to and including the index: setting index 4 in an array of 2 appends three empty
    // records, then overwrites the last.
    while (m_items.size() <= index) {
        m_items.append(CLxData());
    }
    m_items[index] = record;
}

void CLxDataArray::InsertAt(int index, const CLxData& record)
{
    m_items.insert(std::clamp(index, 0, int(m_items.size())), record);
}

void CLxDataArray::RemoveAt(int index, int count)
{
    if (index >= 0 && count > 0 && index < m_items.size()) {
        m_items.remove(index, std::min<qsizetype>(count, m_items.size() - index));
    }
}
