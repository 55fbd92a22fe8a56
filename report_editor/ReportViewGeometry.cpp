/*
 * Turns the grid's column widths and row heights into pixel positions by adding up scaled extents
 * from the first column or row on. Cell rectangles, scroll targets and scroll lookups all rest on
 * ColumnExtent and RowExtent, so they agree to the pixel. The grid is held by reference and must
 * outlive this object, while the pane's numbers are a copy that does not follow later scrolling or
 * scaling. No sums are kept, so each question walks the grid again.
 */
#include "report_editor/ReportViewGeometry.h"

#include "report/CLxbbData.h"

#include <algorithm>

namespace {

// The column or row that holds the scroll position pos, which moves to its
// start; the last one past the end, the first when there are fewer than two.
template <class Extent, class Start>
int LineAtScrollPos(int& pos, int count, Extent extent, Start start)
{
    if (count < 2) {
        pos = 0;
        return 0;
    }
    int end = 0;
    for (int i = 0; i < count; ++i) {
        end += extent(i);
        if (end >= pos) {
            pos = end - extent(i);
            return i;
        }
    }
    pos = start(count - 1);
    return count - 1;
}

} // namespace

ReportViewGeometry::ReportViewGeometry(const CLxbbData& grid, const Pane& pane)
    : m_grid(grid), m_pane(pane)
{
}

int ReportViewGeometry::ColumnExtent(int col) const
{
    if (col < 0 || col >= m_grid.nColNum) {
        return 0;
    }
    // value() yields 0 where arrColWidth is shorter than nColNum, instead of reading past its end.
    return ReportGridPainter::ScaledExtent(m_grid.arrColWidth.value(col), m_pane.scale, m_pane.factorX);
}

int ReportViewGeometry::RowExtent(int row) const
{
    if (row < 0 || row >= m_grid.nRowNum) {
        return 0;
    }
    return ReportGridPainter::ScaledExtent(m_grid.arrRowHeight.value(row), m_pane.scale, m_pane.factorY);
}

// Adds extents already cut to pixels, so a column's right edge is exactly the next one's left. For
// col equal to nColNum the result is the width of the whole grid.
int ReportViewGeometry::ColumnLeft(int col) const
{
    int x = 0;
    for (int c = 0; c < col; ++c) {
        x += ColumnExtent(c);
    }
    return x;
}

int ReportViewGeometry::RowTop(int row) const
{
    int y = 0;
    for (int r = 0; r < row; ++r) {
        y += RowExtent(r);
    }
    return y;
}

int ReportViewGeometry::ColumnAtScrollPos(int& pos) const
{
    return LineAtScrollPos(pos, m_grid.nColNum, [this](int c) { return ColumnExtent(c); },
                           [this](int c) { return ColumnLeft(c); });
}

int ReportViewGeometry::RowAtScrollPos(int& pos) const
{
    return LineAtScrollPos(pos, m_grid.nRowNum, [this](int r) { return RowExtent(r); },
                           [this](int r) { return RowTop(r); });
}

// The scroll position is not taken off, so the point is logical in spite of the method's name.
QPoint ReportViewGeometry::GetCellScreenOrigin(int cols, int rows) const
{
    return {m_pane.margins.width() + ColumnLeft(cols), m_pane.margins.height() + RowTop(rows)};
}

PixRect ReportViewGeometry::GetCellRect(int col, int row) const
{
    const QPoint o = GetCellScreenOrigin(col, row);
    return {o.x(), o.y(), o.x() + ColumnExtent(col), o.y() + RowExtent(row)};
}

PixRect ReportViewGeometry::GetDataRect(bool window) const
{
    PixRect r{m_pane.margins.width(), m_pane.margins.height(), m_pane.client.width(), m_pane.client.height()};
    // Both edges of an axis move by the same amount, so width and height are the same in either
    // kind of coordinates.
    if (!window) {
        r.left += m_pane.scroll.x();
        r.right += m_pane.scroll.x();
        r.top += m_pane.scroll.y();
        r.bottom += m_pane.scroll.y();
    }
    return r;
}

int ReportViewGeometry::ScrollTarget(bool horizontal, int code, int pos) const
{
    const int last = (horizontal ? m_grid.nColNum : m_grid.nRowNum) - 1;
    const auto start = [&](int i) { return horizontal ? ColumnLeft(i) : RowTop(i); };
    const auto extent = [&](int i) { return horizontal ? ColumnExtent(i) : RowExtent(i); };
    const int first = std::clamp(horizontal ? m_pane.firstCol : m_pane.firstRow, 0, last);
    const int p0 = start(first);
    const PixRect data = GetDataRect(true);
    const int span = horizontal ? data.Width() : data.Height();
    int next = first;
    switch (code) {
    case SB_LINEUP: next = std::max(first - 1, 0); break;
    case SB_LINEDOWN: next = std::min(first + 1, last); break;
    case SB_PAGEUP:
        while (next > 0) {
            if (next != first && p0 - start(next - 1) > span) {
                break;
            }
            --next;
        }
        break;
    case SB_PAGEDOWN:
        if (first == last) {
            return -1;
        }
        next = last;
        for (int k = first + 1; k <= last; ++k) {
            if (start(k) + extent(k) >= p0 + span) {
                next = k;
                break;
            }
        }
        break;
    // pos is this method's own copy, so the snapped position the lookup writes into it is dropped
    // and just the index counts.
    case SB_THUMBTRACK: next = horizontal ? ColumnAtScrollPos(pos) : RowAtScrollPos(pos); break;
    // Only rows go to either end; columns stay where they are.
    case SB_TOP: return horizontal ? -1 : 0;
    case SB_BOTTOM: return horizontal ? -1 : last;
    default: return -1;  // the thumb's release and the end of scrolling
    }
    return next;
}

ReportGridPainter::Geometry ReportViewGeometry::PainterGeometry() const
{
    const QPoint s = m_pane.scroll;
    ReportGridPainter::Geometry geo;
    geo.scale = m_pane.scale;
    geo.factorX = m_pane.factorX;
    geo.factorY = m_pane.factorY;
    geo.margins = m_pane.margins;
    // Moved by the scroll position to match drawArea, which is logical as well.
    geo.client = {s.x(), s.y(), s.x() + m_pane.client.width(), s.y() + m_pane.client.height()};
    geo.drawArea = GetDataRect();
    geo.firstCol = m_pane.firstCol;
    geo.firstRow = m_pane.firstRow;
    // Last indexes, not counts: a grid of 10 columns gives 9.
    geo.closeCol = m_grid.nColNum - 1;
    geo.closeRow = m_grid.nRowNum - 1;
    geo.textFactor = m_pane.scale / 100.0;
    return geo;
}
