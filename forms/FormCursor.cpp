/*
 * Keeps three places in a form: the current cell with its caret, the anchor, and the cell last
 * loaded. The selection is not stored but worked out from the first two on each question, so
 * moving either end changes it at once. MoveTo and SetAnchor each write one end, and Collapse
 * copies the current end onto the anchor. The loaded cell changes independently and has no part in
 * the selection.
 */
#include "forms/FormCursor.h"

#include <algorithm>
#include <limits>

FormCursor::FormCursor()
{
    // Unbounded: the grid's rectangle needs an extent, and the form has none
    // to give (see the header).
    const int all = std::numeric_limits<int>::max();
    m_grid.SetExtent(all, all);
}

bool FormCursor::IsCurrent(int row, int col, QStringView area) const
{
    return row == m_grid.nCurRow && col == m_grid.nCurCol && area == m_curArea;
}

bool FormCursor::IsLoaded(int row, int col, QStringView area) const
{
    return row == m_loadedRow && col == m_loadedCol && area == m_loadedArea;
}

bool FormCursor::HasSelection() const
{
    return HasMultiCellSelection() || m_anchorPos != m_curPos;
}

bool FormCursor::HasMultiCellSelection() const
{
    // The area is compared separately because row 0, column 0 exists in HEAD as well as in TEXT.
    return m_grid.HasRange() || m_anchorArea != m_curArea;
}

bool FormCursor::HasTextSelection() const
{
    // Byte offsets can be compared only within one text, so a selection across cells is ruled out
    // first.
    return !HasMultiCellSelection() && m_anchorPos != m_curPos;
}

bool FormCursor::IsTextBlock() const
{
    return m_anchorArea == u"TEXT" && m_curArea == u"TEXT";
}

FormCursor::Block FormCursor::Selection() const
{
    const QRect r = m_grid.Selection();
    // QRect holds columns as x and rows as y, and its bottom() and right() are the last row and
    // column inside, as Block expects.
    return {r.top(), r.left(), r.bottom(), r.right()};
}

int FormCursor::SelStart() const
{
    return std::min(m_anchorPos, m_curPos);
}

int FormCursor::SelEnd() const
{
    return std::max(m_anchorPos, m_curPos);
}

void FormCursor::MoveTo(int row, int col, const QString& area, int pos)
{
    m_grid.nCurRow = row;
    m_grid.nCurCol = col;
    m_curArea = area;
    m_curPos = pos;
}

void FormCursor::SetCell(int row, int col, const QString& area)
{
    MoveTo(row, col, area, m_curPos);
}

void FormCursor::GoTo(int row, int col, const QString& area, int pos)
{
    MoveTo(row, col, area, pos);
    Collapse();
}

void FormCursor::SetAnchor(int row, int col, const QString& area, int pos)
{
    m_grid.nAnchorRow = row;
    m_grid.nAnchorCol = col;
    m_anchorArea = area;
    m_anchorPos = pos;
}

void FormCursor::SetAnchorCell(int row, int col, const QString& area)
{
    SetAnchor(row, col, area, m_anchorPos);
}

void FormCursor::Collapse()
{
    m_grid.Collapse();
    m_anchorArea = m_curArea;
    m_anchorPos = m_curPos;
}

void FormCursor::CaretToStart()
{
    m_curPos = 0;
    m_anchorPos = 0;
}

bool FormCursor::ClampRow(int rowCount)
{
    const bool outside = m_grid.nCurRow > rowCount - 1 || m_grid.nCurRow < 0;
    // The inner max keeps the upper bound at 0 when there are no rows, since std::clamp needs a
    // range in order. With 5 rows, row 7 becomes 4. The anchor is not moved.
    m_grid.nCurRow = std::clamp(m_grid.nCurRow, 0, std::max(rowCount - 1, 0));
    return outside;
}

void FormCursor::SetLoaded(int row, int col, const QString& area, const QString& text)
{
    m_loadedRow = row;
    m_loadedCol = col;
    m_loadedArea = area;
    m_loadedText = text;
}

void FormCursor::LoadCurrent(const QString& text)
{
    // The loaded cell is taken from the current one, so any move has to come before this call.
    SetLoaded(m_grid.nCurRow, m_grid.nCurCol, m_curArea, text);
    Collapse();
}

EditRecord FormCursor::Record(const QString& text) const
{
    EditRecord r;
    r.Set(m_curPos, m_grid.nCurRow, m_grid.nCurCol, m_curArea, text);
    return r;
}
