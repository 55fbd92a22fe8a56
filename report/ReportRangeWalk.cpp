/*
 * Turns a grid's selection into rectangles, words a label for them and steps through their cells
 * row by row. The caller loops until IsFinished, reads Column and Row, and calls Advance for the
 * next cell. In a walk with passes it calls CountCell before Advance for a cell that belonged to
 * the current pass, because the count reached at an area's last cell decides whether the area is
 * walked again.
 */
#include "report/ReportRangeWalk.h"

#include "core/NumberFormat.h"

QList<GridRect> ReportRangeWalk::SelectionAreas(const CLxbbData& grid)
{
    QList<GridRect> areas;
    switch (grid.nSelMode) {
    // Without columns or rows the right or bottom edge is -1, and the constructor drops such an
    // area.
    case 0: areas.append(GridRect{0, 0, grid.nColNum - 1, grid.nRowNum - 1}); break;
    case 1: areas.append(GridRect{grid.nCurCol, grid.nCurRow, grid.nCurCol, grid.nCurRow}); break;
    default:
        for (const GridRect& rect : grid.arrSelRects) {
            areas.append(rect.Normalized());
        }
        areas.append(grid.rectSel.Normalized());
        break;
    }
    return areas;
}

QString ReportRangeWalk::CellLabel(int column, int row)
{
    return ColumnIndexToLetters(column) + QString::number(row + 1);
}

QString ReportRangeWalk::AreaLabel(const QList<GridRect>& areas, int columns, int rows)
{
    if (areas.size() > 1) {
        return QStringLiteral("多区域：共 %1 个区域").arg(areas.size());
    }
    if (areas.isEmpty()) {
        return QString();
    }
    const GridRect& a = areas.first();
    if (a.left == a.right && a.top == a.bottom) {
        return QStringLiteral("单元格：") + CellLabel(a.left, a.top);
    }
    const bool whole = a == GridRect{0, 0, columns - 1, rows - 1};
    return (whole ? QStringLiteral("全部") : QStringLiteral("单区域")) + QStringLiteral("：") + CellLabel(a.left, a.top)
         + QStringLiteral(" 至 ") + CellLabel(a.right, a.bottom);
}

ReportRangeWalk::ReportRangeWalk(const QList<GridRect>& areas, bool passes)
    : m_passes(passes)
{
    // An area without cells (a report without rows) has nothing to walk.
    for (const GridRect& area : areas) {
        if (area.left <= area.right && area.top <= area.bottom && area.left >= 0 && area.top >= 0) {
            m_areas.append(area);
        }
    }
    StartArea();
}

void ReportRangeWalk::StartArea()
{
    m_pass = 0;
    m_counted = 0;
    // Past the last area the position is not set, so Column and Row name no cell to use once
    // IsFinished is true.
    if (!IsFinished()) {
        m_column = m_areas[m_area].left;
        m_row = m_areas[m_area].top;
    }
}

bool ReportRangeWalk::IsAtStart() const
{
    return !IsFinished() && m_area == 0 && m_pass == 0 && m_column == m_areas[0].left && m_row == m_areas[0].top;
}

void ReportRangeWalk::Advance()
{
    if (IsFinished()) {
        return;
    }
    const GridRect& area = m_areas[m_area];
    if (++m_column <= area.right) {
        return;
    }
    m_column = area.left;
    if (++m_row <= area.bottom) {
        return;
    }
    // m_counted runs on over the passes of an area. B2 to C3 has 2 * 2 = 4 cells: with 3 counted
    // in pass 0 and 1 in pass 1, the walk leaves the area after pass 1.
    const int cells = (area.right - area.left + 1) * (area.bottom - area.top + 1);
    // A cell whose formula never counts (no prefix up to the last pass)
    // must not keep the walk in the area for ever.
    if (m_passes && m_counted < cells && m_pass < kLastPass) {
        ++m_pass;
        m_row = area.top;
        return;
    }
    ++m_area;
    StartArea();
}

int ReportRangeWalk::CellCount() const
{
    int cells = 0;
    for (const GridRect& area : m_areas) {
        cells += (area.right - area.left + 1) * (area.bottom - area.top + 1);
    }
    return cells;
}
