/*
 * Keeps a current cell and an anchor within a grid's extent. Moves pass their target through
 * Limit, and Selection derives the rectangle from the two cells on demand, so no separate
 * selection state can go stale.
 */
#include "ui/GridCursor.h"

#include <algorithm>

namespace {

// A grid without cells keeps its cursor on (0, 0).
int Limit(int value, int count)
{
    // The early 0 matters: std::clamp with an upper bound of -1 would be undefined. With 10
    // columns, 12 becomes 9.
    return count <= 0 ? 0 : std::clamp(value, 0, count - 1);
}

} // namespace

void GridCursor::SetExtent(int columns, int rows)
{
    m_columns = std::max(columns, 0);
    m_rows = std::max(rows, 0);
    Clamp();
}

void GridCursor::MoveTo(int col, int row)
{
    nCurCol = nAnchorCol = Limit(col, m_columns);
    nCurRow = nAnchorRow = Limit(row, m_rows);
}

void GridCursor::ExtendTo(int col, int row)
{
    nCurCol = Limit(col, m_columns);
    nCurRow = Limit(row, m_rows);
}

void GridCursor::MoveBy(int dCol, int dRow, bool extend)
{
    // Widened so that a large step cannot wrap past the edge.
    const auto step = [](int from, int by, int count) {
        // From 5, a step of INT_MAX is cut to count before narrowing, and Limit then gives the
        // last cell.
        const long long target = static_cast<long long>(from) + by;
        return Limit(static_cast<int>(std::clamp<long long>(target, -1, count)), count);
    };
    const int col = step(nCurCol, dCol, m_columns);
    const int row = step(nCurRow, dRow, m_rows);
    if (extend)
        ExtendTo(col, row);
    else
        MoveTo(col, row);
}

void GridCursor::Collapse()
{
    nAnchorCol = nCurCol;
    nAnchorRow = nCurRow;
}

void GridCursor::Clamp()
{
    nCurCol = Limit(nCurCol, m_columns);
    nCurRow = Limit(nCurRow, m_rows);
    nAnchorCol = Limit(nAnchorCol, m_columns);
    nAnchorRow = Limit(nAnchorRow, m_rows);
}

QRect GridCursor::Selection() const
{
    if (IsEmptyGrid())
        return {};
    // Anchor (4, 1) and current cell (2, 3) give left 2, top 1, right 4, bottom 3.
    return QRect(QPoint(std::min(nCurCol, nAnchorCol), std::min(nCurRow, nAnchorRow)),
                 QPoint(std::max(nCurCol, nAnchorCol), std::max(nCurRow, nAnchorRow)));
}

bool GridCursor::Contains(int col, int row) const
{
    return Selection().contains(col, row);
}
