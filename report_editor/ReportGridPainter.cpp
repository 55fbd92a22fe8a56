/*
 * Paints a report grid with its headers and current cell on the screen, or a block of its cells on
 * paper. Texts and attributes come from the document, positions from the geometry handed in, and
 * fonts with their text widths from a cache that the caller owns. A grid cell gets its background
 * and text first and its border lines after, since the fill would cover them. Text with format
 * codes is walked by DrawTextRuns: a first run without a painter gives the size, the caller works
 * out the position from it, and a second run draws.
 */
#include "report_editor/ReportGridPainter.h"

#include "core/CFileTool.h"
#include "core/NumberFormat.h"
#include "core/SystemHelpers.h"
#include "platform/GbkText.h"
#include "report/CLxbbDoc.h"
#include "report/CellText.h"
#include "report/GridSelection.h"
#include "ui/FontConversion.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace {

// Characters in a cell's text that stand for the page number and the page count. DrawTextRuns
// replaces them before it measures or draws, so both passes see the same digits.
constexpr char16_t kPageNumber = 20;
constexpr char16_t kPageCount = 21;

// Horizontal codes above 3 are the spanning forms of codes 0 to 3: taking 4 off gives the plain
// alignment, so 6 is code 2, centred, across the span. The vertical code for a span is 4 and is
// tested separately.
bool IsSpanCode(int horizontal)
{
    return horizontal > 3;
}

// A span corner from the grid, kept inside it: a damaged file may point anywhere.
IntPair ClipCorner(IntPair p, const CLxbbData& g)
{
    // The inner max keeps the upper bound at 0 for an empty grid, because std::clamp needs a low
    // bound no greater than the high one. With 5 columns, a corner column of 9 becomes 4 and one
    // of -1 becomes 0.
    return {std::clamp(p.first, 0, std::max(0, g.nColNum - 1)), std::clamp(p.second, 0, std::max(0, g.nRowNum - 1))};
}

} // namespace

ReportGridPainter::ReportGridPainter(CLxbbDoc* doc, FontCache& fonts, const Colours& colours, const Geometry& geometry)
    : m_doc(doc), m_fonts(fonts), m_colours(colours), m_geo(geometry)
{
}

// Without a document this gives a static empty grid, so the extent and origin methods can run with
// no null test of their own. The methods that read attributes or texts use m_doc directly and need
// a document.
const CLxbbData& ReportGridPainter::Grid() const
{
    static const CLxbbData empty;
    return m_doc ? m_doc->bbData : empty;
}

QColor ReportGridPainter::SysColour(int role) const
{
    switch (role) {
    case kWindowText: return m_colours.windowText;
    case kButtonFace: return m_colours.buttonFace;
    case kHighlight: return m_colours.highlight;
    default: return m_colours.window;
    }
}

// Paper does not show the selection, so cells print in their plain colours even while they are
// selected on the screen.
bool ReportGridPainter::ShownSelected(int col, int row) const
{
    return !m_geo.paper && GridSelection::IsCellSelected(Grid(), col, row);
}

// The scale is a percentage, the factor converts to device pixels, and the result is cut down to a
// whole number: size 75 at scale 50 and factor 1.0 is 37.5 and gives 37. A negative product gives
// 0.
int ReportGridPainter::ScaledExtent(int size, int scale, double factor)
{
    return std::max(0, int(size * scale * factor * 0.01));
}

// An index outside the grid has no width, so sums that run past an edge are not disturbed by it.
int ReportGridPainter::ColumnExtent(int col) const
{
    const CLxbbData& g = Grid();
    if (col < 0 || col >= g.nColNum) {
        return 0;
    }
    return ScaledExtent(g.arrColWidth.value(col), m_geo.scale, m_geo.factorX);
}

int ReportGridPainter::RowExtent(int row) const
{
    const CLxbbData& g = Grid();
    if (row < 0 || row >= g.nRowNum) {
        return 0;
    }
    return ScaledExtent(g.arrRowHeight.value(row), m_geo.scale, m_geo.factorY);
}

// Gives the top left corner of a cell, counted from the grid's first cell and not from the first
// one shown, with the header margins added. The cached sums are used where they reach the index;
// otherwise the extents are added up here, which gives the same result as long as the cache is up
// to date.
QPoint ReportGridPainter::CellOrigin(int col, int row) const
{
    if (col >= 0 && row >= 0 && col < m_geo.colX.size() && row < m_geo.rowY.size()) {
        return {m_geo.margins.width() + m_geo.colX[col], m_geo.margins.height() + m_geo.rowY[row]};
    }
    int x = m_geo.margins.width();
    for (int c = 0; c < col; ++c) {
        x += ColumnExtent(c);
    }
    int y = m_geo.margins.height();
    for (int r = 0; r < row; ++r) {
        y += RowExtent(r);
    }
    return {x, y};
}

PixRect ReportGridPainter::CellRect(int col, int row) const
{
    const QPoint o = CellOrigin(col, row);
    return {o.x(), o.y(), o.x() + ColumnExtent(col), o.y() + RowExtent(row)};
}

// Stores running sums of the extents with one entry more than there are columns or rows, the last
// being the far edge of the grid: widths 30 and 50 give 0, 30 and 80. Run it again after a change
// of sizes, scale or factors, because CellOrigin prefers these values without checking them. The
// counts must not be negative, since entry 0 is written in either case.
void ReportGridPainter::CacheOrigins()
{
    const CLxbbData& g = Grid();
    m_geo.colX.resize(g.nColNum + 1);
    m_geo.rowY.resize(g.nRowNum + 1);
    m_geo.colX[0] = 0;
    m_geo.rowY[0] = 0;
    for (int c = 0; c < g.nColNum; ++c) {
        m_geo.colX[c + 1] = m_geo.colX[c] + ColumnExtent(c);
    }
    for (int r = 0; r < g.nRowNum; ++r) {
        m_geo.rowY[r + 1] = m_geo.rowY[r] + RowExtent(r);
    }
}

void ReportGridPainter::FillRect(QPainter& p, const PixRect& r, const QColor& colour) const
{
    // Paper is white already: a white fill there only lengthens the job.
    if (m_geo.paper && colour == Qt::white) {
        return;
    }
    if (!r.IsEmpty()) {
        p.fillRect(r.ToQRect(), colour);
    }
}

// The height is multiplied by the text factor unless the caller has sized the font already. The
// reference belongs to the cache and ends with its clear().
ReportGridPainter::CachedFont& ReportGridPainter::FontFor(const LOGFONT& lf, bool scale)
{
    FontKey key;
    key.face = lf.lfFaceName;
    key.height = scale ? qint32(lf.lfHeight * m_geo.textFactor) : lf.lfHeight;
    key.weight = lf.lfWeight;
    key.italic = lf.lfItalic;
    key.underline = lf.lfUnderline;
    key.strikeOut = lf.lfStrikeOut;
    return m_fonts.Get(key);
}

// Equal keys must give equal hashes, so a field may be hashed here only if the key's comparison
// looks at it too.
size_t ReportGridPainter::FontKeyHash::operator()(const FontKey& key) const
{
    return qHashMulti(0, key.face, key.height, key.weight, key.italic, key.underline, key.strikeOut);
}

// Neighbouring runs often share a font, so the last entry is tried before the map is searched.
// m_last points into the map and relies on entries staying in place while others are added.
ReportGridPainter::CachedFont& ReportGridPainter::FontCache::Get(const FontKey& key)
{
    if (m_last != nullptr && key == m_lastKey) {
        return *m_last;
    }
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        // Made from the fields the key holds: the only ones a font is made from.
        LOGFONT lf;
        // A height scaled down to 0 is made 1 for the font alone. The key keeps its 0, so the next
        // request for it still finds this entry.
        lf.lfFaceName = key.face;
        lf.lfHeight = key.height == 0 ? 1 : key.height;
        lf.lfWeight = key.weight;
        lf.lfItalic = key.italic;
        lf.lfUnderline = key.underline;
        lf.lfStrikeOut = key.strikeOut;
        CachedFont entry;
        entry.font = FontFromLogFont(lf, nullptr);
        const QFontMetrics fm(entry.font);
        entry.ascent = fm.ascent();
        entry.descent = fm.descent();
        it = m_fonts.emplace(key, std::move(entry)).first;
    }
    m_lastKey = key;
    m_last = &it->second;
    return it->second;
}

// The shortcut has to go together with the entries, or Get would hand out a reference to a
// destroyed one. References obtained earlier end here as well.
void ReportGridPainter::FontCache::clear()
{
    m_last = nullptr;
    m_lastKey = FontKey();
    m_fonts.clear();
}

// Widths are kept per font entry, so the text alone is enough as a key. When 32768 texts are held,
// the whole table is dropped before the next one goes in.
int ReportGridPainter::CachedFont::Width(const QString& run)
{
    // Enough for many screens of distinct texts; past it the widths are
    // measured afresh rather than kept without end.
    constexpr qsizetype kMostWidths = 1 << 15;
    const auto it = m_widths.constFind(run);
    if (it != m_widths.constEnd()) {
        return *it;
    }
    if (m_widths.size() >= kMostWidths) {
        m_widths.clear();
    }
    const int width = QFontMetrics(font).horizontalAdvance(run);
    m_widths.insert(run, width);
    return width;
}

// The cell must lie inside the grid and have a stored text; ShownText tests both before it calls.
// The display text is worked out again when the stored text, number format or edit state differs
// from what the entry was made with.
const QString& ReportGridPainter::ShownTexts::Get(const CLxbbData& grid, int editState, int col, int row)
{
    const size_t cells = size_t(std::max(0, grid.nColNum)) * size_t(std::max(0, grid.nRowNum));
    // This looks at the number of cells alone, so a 4 by 6 grid that becomes 6 by 4 keeps its 24
    // entries. The comparison further down decides whether an entry still fits its cell.
    if (m_cells.size() != cells) {
        m_cells.assign(cells, Entry());
    }
    Entry& e = m_cells[size_t(grid.CellIndex(col, row))];
    const QString& stored = grid.arrCellText.at(grid.CellIndex(col, row));
    // A cell without a number format of its own is treated as having {2, 2}.
    const IntPair format = grid.arrNumFormat.value(grid.CellIndex(col, row), IntPair{2, 2});
    // The kept copy shares the text's data: as long as it does, the text is
    // unchanged, for a change would have made the cell a new copy.
    const bool same = e.editState == editState && e.format == format && e.stored.size() == stored.size()
        && e.stored.constData() == stored.constData();
    if (!same) {
        e.shown = CellText::GetCellDisplayText(grid, editState, col, row, true, true);
        e.stored = stored;
        e.format = format;
        e.editState = editState;
    }
    return e.shown;
}

// Goes through the cache of shown texts when there is one and the cell has a stored text, and
// otherwise works the text out afresh. Both ways read the edit state from the document, which must
// exist.
QString ReportGridPainter::ShownText(int col, int row) const
{
    const CLxbbData& g = Grid();
    if (m_shown != nullptr && g.IsCell(col, row) && g.arrCellText.size() > g.CellIndex(col, row)) {
        return m_shown->Get(g, m_doc->nEditState, col, row);
    }
    return CellText::GetCellDisplayText(g, m_doc->nEditState, col, row, true, true);
}

// ---- painting ---------------------------------------------------------------------

void ReportGridPainter::DrawHeaders(QPainter& p)
{
    // The strips start beside the margins with the first shown column and row, and they stop at
    // the client's edge. Their positions are summed from there and not taken from CellOrigin, so
    // they keep their place when the grid is scrolled.
    const CLxbbData& g = Grid();
    const QSize margins = m_geo.margins;
    const int left = m_geo.client.left;
    const int top = m_geo.client.top;
    if (margins.width() > 0 && margins.height() > 0) {
        DrawHeaderCell(p, -1, -1, {left, top, left + margins.width(), top + margins.height()});
    }
    if (margins.height() > 0) {
        int x = left + margins.width();
        for (int c = m_geo.firstCol; c < g.nColNum && x < m_geo.client.right; ++c) {
            const int w = ColumnExtent(c);
            DrawHeaderCell(p, c, -1, {x, top, x + w, top + margins.height()});
            x += w;
        }
    }
    if (margins.width() > 0) {
        int y = top + margins.height();
        for (int r = m_geo.firstRow; r < g.nRowNum && y < m_geo.client.bottom; ++r) {
            const int h = RowExtent(r);
            DrawHeaderCell(p, -1, r, {left, y, left + margins.width(), y + h});
            y += h;
        }
    }
}

// An index of -1 tells which kind of header this is: row -1 is a column header, col -1 a row
// header, and both -1 the corner, which gets no label. Row 0 is labelled 1.
void ReportGridPainter::DrawHeaderCell(QPainter& p, int col, int row, const PixRect& rect)
{
    if (rect.IsEmpty()) {
        return;
    }
    const bool selected = GridSelection::IsCellSelected(Grid(), col, row);
    QColor face = ContrastColor(SysColour(kButtonFace), !selected);
    QColor text = ContrastColor(SysColour(kWindowText), !selected);
    QColor light = ContrastColor(SysColour(kWindow), !selected);
    FillRect(p, rect, face);
    FillRect(p, {rect.left, rect.top, rect.left + 2, rect.bottom}, light);
    FillRect(p, {rect.left, rect.top, rect.right, rect.top + 2}, light);
    QString label;
    if (col >= 0) {
        label = ColumnIndexToLetters(col);
    } else if (row >= 0) {
        label = QString::number(row + 1);
    }
    if (!label.isEmpty()) {
        LOGFONT lf;
        // Scale 100 gives a height of 16 and scale 50 gives 6.
        lf.lfHeight = m_geo.scale * 20 / 100 - 4;
        lf.lfWeight = 600;
        lf.lfCharSet = 134;
        lf.lfFaceName = QStringLiteral("宋体");
        // The header font's height follows the scale already.
        CachedFont& f = FontFor(lf, false);
        const PixRect inner{rect.left + 2, rect.top + 2, rect.right - 1, rect.bottom - 1};
        p.save();
        p.setClipRect(inner.ToQRect());
        p.setFont(f.font);
        p.setPen(text);
        const int w = f.Width(label);
        // drawText takes the baseline, so the descent is taken off to let the lowest strokes end 3
        // pixels above the inner bottom edge.
        p.drawText(inner.left + (inner.Width() - w) / 2, inner.bottom - 3 - f.descent, label);
        p.restore();
    }
    // The dark edges come last and so win over the light ones where they cross in the corners.
    FillRect(p, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, text);
    FillRect(p, {rect.right - 1, rect.top, rect.right, rect.bottom}, text);
}

void ReportGridPainter::DrawCellAsGrid(QPainter& p, int col, int row, const PixRect& rect)
{
    const CLxbbDoc* doc = m_doc;
    const CellAttributes a = doc->GetCellAttributes(col, row);
    const QString text = ShownText(col, row);
    DrawCellContent(p, col, row, rect, COLORREF(a.colour), a.align, a.spanStart, a.spanEnd, text, a.lineStyle);
    DrawCellLines(p, col, row, CellRect(col, row), a.lineStyle, a.lineColour, a.align, a.spanStart);
}

// Draws the cells from the first shown one until the client area is full, then blanks what lies
// beyond the grid. With skipCurrent the current cell is left out, for a caller that paints it
// through DrawCurrentCell, but its width still counts towards the next cell's position.
void ReportGridPainter::DrawGrid(QPainter& p, bool skipCurrent)
{
    const CLxbbData& g = Grid();
    const bool emptyGrid = g.nRowNum <= 0 || g.nColNum <= 0;
    const int clientRight = m_geo.client.right;
    const int clientBottom = m_geo.client.bottom;
    const QPoint origin = CellOrigin(m_geo.firstCol, m_geo.firstRow);
    int y = origin.y();
    int lastBottom = y;
    int lastRight = origin.x();
    bool columnsRanOut = false;
    int r = m_geo.firstRow;
    for (; r < g.nRowNum && y <= clientBottom; ++r) {
        const int bottom = y + RowExtent(r);
        int x = origin.x();
        int c = m_geo.firstCol;
        for (; c < g.nColNum && x <= clientRight; ++c) {
            const int right = x + ColumnExtent(c);
            if (!(skipCurrent && c == g.nCurCol && r == g.nCurRow)) {
                DrawCellAsGrid(p, c, r, {x, y, right, bottom});
            }
            x = right;
        }
        lastRight = x;
        // The loop may have stopped at the client's edge instead of the last column; in that case
        // there is nothing to blank on the right.
        columnsRanOut = c >= g.nColNum;
        y = bottom;
    }
    // The blank area starts one pixel further on, so a thin closing line, which lies exactly on
    // lastRight, is not wiped.
    if (columnsRanOut && lastRight + 1 < clientRight) {
        FillRect(p, {lastRight + 1, m_geo.client.top, clientRight, clientBottom}, SysColour(kWindow));
    }
    lastBottom = y;
    if (r >= g.nRowNum && lastBottom + 1 < clientBottom) {
        FillRect(p, {m_geo.client.left, lastBottom + 1, clientRight, clientBottom}, SysColour(kWindow));
    }
    // A grid without rows or columns has no cells to cover old pixels, so the whole area inside
    // the margins is blanked.
    if (emptyGrid) {
        FillRect(p, {m_geo.client.left + m_geo.margins.width(), m_geo.client.top + m_geo.margins.height(), clientRight,
                     clientBottom},
                 SysColour(kWindow));
    }
}

// The end column and row are not included: c0 = 0 and c1 = 3 print columns 0, 1 and 2. The block
// lands where CellOrigin puts its first cell, so the geometry must be set up for the page before
// the call.
void ReportGridPainter::PrintCellBlock(QPainter& p, int c0, int r0, int c1, int r1)
{
    const QPoint origin = CellOrigin(c0, r0);
    int y = origin.y();
    for (int r = r0; r < r1; ++r) {
        const int h = RowExtent(r);
        // Rows and columns of no extent are hidden. They are skipped completely, or their border
        // lines would still be printed.
        if (h == 0) {
            continue;
        }
        int x = origin.x();
        for (int c = c0; c < c1; ++c) {
            const int w = ColumnExtent(c);
            if (w == 0) {
                continue;
            }
            const PixRect cell{x, y, x + w, y + h};
            const CellAttributes a = m_doc->GetCellAttributes(c, r);
            const QString text = ShownText(c, r);
            DrawCellContent(p, c, r, cell, COLORREF(a.colour), a.align, a.spanStart, a.spanEnd, text, a.lineStyle);
            DrawCellLines(p, c, r, cell, a.lineStyle, a.lineColour, a.align, a.spanStart);
            x += w;
        }
        y += h;
    }
}

// Fills a cell and places its text. Horizontal codes are 0 left, 1 right, 2 centred and 3 spread
// out; vertical 0 is centred, 2 is at the top, 4 is a span over rows, and other values put the
// text at the bottom. Spans are handed on to DrawSpannedCell.
void ReportGridPainter::DrawCellContent(QPainter& p, int col, int row, const PixRect& rect, COLORREF background,
                                        IntPair align, IntPair spanStart, IntPair spanEnd, const QString& text,
                                        const std::array<int, 4>& styles)
{
    if (col < 0 || row < 0) {
        return;
    }
    const bool selected = ShownSelected(col, row);
    const QColor bg = ContrastColor(ColorFromRef(background), !selected);
    if (align.second == 4 || IsSpanCode(align.first)) {
        p.save();
        // The painter's background colour is how the cell's colour reaches DrawSpannedCell and
        // DrawTextRuns; neither takes it as an argument.
        p.setBackground(bg);
        DrawSpannedCell(p, col, row, rect, align, spanStart, spanEnd, styles);
        p.restore();
        return;
    }
    PixRect fill = rect;
    // A thick line reaches one pixel into the cell when the unit is 1, so the fill starts one
    // pixel further in on that side.
    if (styles[0] == 2) {
        fill.left += 1;
    }
    if (styles[1] == 2) {
        fill.top += 1;
    }
    FillRect(p, fill, bg);
    if (text.isEmpty()) {
        return;
    }
    const int u = m_geo.unit;
    // With unit 1, a cell of 100 by 30 at the origin leaves 5 to 95 across and 3 to 27 down, a
    // text area of 90 by 24.
    const PixRect tr{rect.left + 5 * u, rect.top + u + 2, rect.right - 5 * u, rect.bottom - u - 2};
    FillRect(p, tr, bg);
    QString shown = text;
    int gaps = 0;
    if (align.first == 3) {
        gaps = CellText::InsertSpacingCodes(shown);
    }
    const QSize size = DrawTextRuns(nullptr, col, row, shown, {});
    const int w = size.width();
    const int h = size.height();
    const int W = tr.Width();
    const int H = tr.Height();
    int x = tr.left;
    // y is the bottom of the text, not its baseline. In a room 24 high, a text 16 high ends 4
    // above the bottom when centred and 16 below the top when top aligned. Text taller than the
    // room stays on the bottom edge and is cut at the top.
    int y = tr.bottom;
    if (align.second == 0 && h < H) {
        y = tr.bottom - (H - h) / 2;
    } else if (align.second == 2 && h < H) {
        y = tr.top + h;
    }
    int gap = 0;
    switch (align.first) {
    case 1:
        if (w < W) {
            x = tr.right - w;
        }
        break;
    // For a text wider than the room this goes left of the text area, so the clip cuts both ends
    // alike.
    case 2: x = tr.left + (W - w) / 2; break;
    case 3:
        if (w < W) {
            // The spare width is shared among the gaps inside the text and one margin at each end.
            // With 40 pixels to spare and 2 gaps, 40 / 4 gives 10: the text starts 10 in and ends
            // 10 before the right edge.
            gap = (W - w) / (gaps + 2);
            x = tr.left + gap;
        }
        break;
    default: break;
    }
    p.save();
    p.setBackground(bg);
    const QPoint pos(x, y);
    TextRunArgs args;
    args.pos = &pos;
    args.clip = &tr;
    args.gap = gap;
    DrawTextRuns(&p, col, row, shown, args);
    p.restore();
}

// A span's text covers several cells, yet each call paints just the part that falls into rect.
// Cells of a span can therefore be drawn one by one and in any order. The background colour is
// read from the painter, so the caller must set it first.
void ReportGridPainter::DrawSpannedCell(QPainter& p, int col, int row, const PixRect& rect, IntPair align,
                                        IntPair spanStart, IntPair spanEnd, const std::array<int, 4>& styles)
{
    CLxbbDoc* doc = m_doc;
    const CLxbbData& g = doc->bbData;
    const QColor bg = p.background().color();
    spanStart = ClipCorner(spanStart, g);
    spanEnd = ClipCorner(spanEnd, g);
    const bool spanCols = IsSpanCode(align.first);
    const bool spanRows = align.second == 4;
    PixRect own = rect;
    // Inside a span there are no lines, so only a cell on the span's own left or top edge gives up
    // a pixel to a thick one.
    if (spanCols && col == spanStart.first && styles[0] == 2) {
        own.left += 1;
    }
    if (spanRows && row == spanStart.second && styles[1] == 2) {
        own.top += 1;
    }
    FillRect(p, own.Intersected(m_geo.drawArea), bg);
    // In a span over columns the text is taken from the first column, whichever cell is being
    // drawn.
    const int textCol = spanCols ? spanStart.first : col;
    // An end corner that lies before the start is raised to it, so the span covers at least one
    // column, and likewise one row.
    const int lastCol = spanCols ? std::max(spanEnd.first, textCol) : col;
    const int firstRow = spanRows ? spanStart.second : row;
    const int lastRow = spanRows ? std::max(spanEnd.second, firstRow) : row;
    const QPoint o = CellOrigin(textCol, firstRow);
    PixRect span{o.x(), o.y(), o.x(), o.y()};
    for (int c = textCol; c <= lastCol; ++c) {
        span.right += ColumnExtent(c);
    }
    for (int r = firstRow; r <= lastRow; ++r) {
        span.bottom += RowExtent(r);
    }
    const PixRect clip = m_geo.drawArea.Intersected(own).Intersected(span);
    if (clip.IsEmpty()) {
        return;
    }
    const int u = m_geo.unit;
    const PixRect tr{span.left + 5 * u, span.top + u + 2, span.right - 5 * u, span.bottom - u - 2};
    const int hAlign = spanCols ? align.first - 4 : align.first;
    // Returns the left edge of the text and sets gap through the reference, so gap may be read
    // only after this call.
    const auto placeX = [&](const QString& text, int w, int gaps, int& gap) {
        gap = 0;
        const int W = tr.Width();
        switch (hAlign) {
        case 1: return w < W ? tr.right - w : tr.left;
        case 2: return tr.left + (W - w) / 2;
        case 3:
            if (w < W) {
                gap = (W - w) / (gaps + 2);
                return tr.left + gap;
            }
            return tr.left;
        default: Q_UNUSED(text); return tr.left;
        }
    };
    const auto lineText = [&](int r, int& gaps) {
        QString t = ShownText(textCol, r);
        gaps = hAlign == 3 ? CellText::InsertSpacingCodes(t) : 0;
        return t;
    };
    p.save();
    // A span over columns with one or two rows shows the first row's text as a single line. A
    // taller span, or one over rows alone, goes on to the code below, where each row gives a line
    // of its own.
    if (spanCols && lastRow - firstRow + 1 <= 2) {
        int gaps = 0;
        const QString text = lineText(firstRow, gaps);
        if (text.isEmpty()) {
            p.restore();
            return;
        }
        const QSize size = DrawTextRuns(nullptr, textCol, firstRow, text, {});
        const int H = tr.Height();
        int y = tr.bottom;
        // Vertical code 4 marks the row span and names no position, so it is centred like code 0.
        if ((align.second == 0 || align.second == 4) && size.height() < H) {
            y = tr.bottom - (H - size.height()) / 2;
        } else if (align.second == 2 && size.height() < H) {
            y = tr.top + size.height();
        }
        int gap = 0;
        const QPoint pos(placeX(text, size.width(), gaps, gap), y);
        TextRunArgs args;
        args.pos = &pos;
        const PixRect textClip = clip.Intersected(tr);
        args.clip = &textClip;
        args.gap = gap;
        DrawTextRuns(&p, textCol, firstRow, text, args);
        p.restore();
        return;
    }
    // One line per row of the span, spread evenly over its height.
    struct Line {
        QString text;
        int gaps = 0;
        QSize size;
        int row = 0;
    };
    QList<Line> lines;
    int total = 0;
    for (int r = firstRow; r <= lastRow; ++r) {
        Line line;
        line.row = r;
        line.text = lineText(r, line.gaps);
        line.size = DrawTextRuns(nullptr, textCol, r, line.text, {});
        // Rows without visible text are dropped here, so they take no height and no share of the
        // spacing.
        if (line.size.width() > 0) {
            total += line.size.height();
            lines.append(line);
        }
    }
    if (lines.isEmpty()) {
        p.restore();
        return;
    }
    const int spacing = (span.Height() - total) / int(lines.size());
    int y = span.top;
    bool firstLine = true;
    for (const Line& line : lines) {
        const int roomTop = y;
        y += spacing / 2 + line.size.height();
        int gap = 0;
        const QPoint pos(placeX(line.text, line.size.width(), line.gaps, gap), y);
        // The clip starts where the previous line's share ended, which protects that line, but it
        // reaches down to the end of the span. DrawTextRuns fills the sides over this whole
        // height, so the lines have to be drawn from the top down.
        const PixRect lineClip =
            PixRect{span.left - 3, roomTop - (firstLine ? 3 : 0), span.right + 3, span.bottom}.Intersected(clip);
        TextRunArgs args;
        args.pos = &pos;
        args.clip = &lineClip;
        args.gap = gap;
        if (!lineClip.IsEmpty()) {
            DrawTextRuns(&p, textCol, line.row, line.text, args);
        }
        y += spacing / 2;
        firstLine = false;
    }
    p.restore();
}

// Draws when it has a painter and a position, finds a character when hitX is not negative, and
// otherwise measures. The from, to and hit indexes count GBK bytes of the text after the page
// characters are replaced, leaving out format codes. Codes before args.from are still applied, so
// text that starts in the middle has the right font and colour.
QSize ReportGridPainter::DrawTextRuns(QPainter* p, int col, int row, const QString& input, TextRunArgs args)
{
    CLxbbDoc* doc = m_doc;
    const CLxbbData& g = Grid();
    const bool drawing = p != nullptr && args.pos != nullptr;
    const bool hitTest = args.hitX >= 0;
    const int u = m_geo.unit;

    // The page characters show as nothing on the screen and as the page's
    // number and the job's page count on paper.
    QString text = input;
    text.replace(QChar(kPageNumber), m_geo.paper ? QString::number(m_geo.pageNo) : QString());
    text.replace(QChar(kPageCount), m_geo.paper ? QString::number(m_geo.pageCount) : QString());

    LOGFONT font;
    // args.font works both ways: the walk starts from it, and the font in force at the end is
    // written back to it. Without it the walk starts from the default font.
    if (args.font) {
        font = *args.font;
    } else {
        CFileTool::DefaultFont(font);
    }
    // Black, the colour the stored codes are written against: a text colour
    // taken from the desktop theme could have no partner to show a selected
    // cell in.
    COLORREF colour = CellText::DefaultTextColour();
    const QColor background = p ? p->background().color() : SysColour(kWindow);

    // The in-cell text selection of the current cell.
    int selLo = -1;
    int selHi = -1;
    if (doc && !m_geo.paper && g.nSelMode == 1 && col == g.nCurCol && row == g.nCurRow &&
        g.nTextSelStart != g.nTextSelEnd) {
        // The start lies behind the end when the selection was made backwards: 8 and 3 become 3 to
        // 8.
        selLo = std::min(g.nTextSelStart, g.nTextSelEnd);
        selHi = std::max(g.nTextSelStart, g.nTextSelEnd);
    }
    const bool cellSelected = ShownSelected(col, row);

    // A quarter of the integer range stands for no clip, which leaves room to widen it and to take
    // differences without overflow.
    PixRect clip = args.clip ? *args.clip : PixRect{INT_MIN / 4, INT_MIN / 4, INT_MAX / 4, INT_MAX / 4};
    int x = drawing ? args.pos->x() : 0;
    // The part left of the text is filled here, because the runs paint just their own extent. The
    // widened clip stays in force for the runs and for the closing fill on the right.
    if (drawing && x > clip.left) {
        clip = {clip.left - u, clip.top - u, clip.right + 2 * u, clip.bottom + u};
        FillRect(*p, {clip.left, clip.top, x, clip.bottom}, background);
    }

    int totalWidth = 0;
    int height = 0;
    bool anyVisible = false;
    bool hitFound = false;
    int vb = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (args.to >= 0 && vb >= args.to) {
            break;
        }
        if (text[i] == QChar(CellText::kEsc)) {
            const qsizetype len = CFileTool::FormatCodeLength(text, i);
            // The font and colour of such a code still matter to a caller that reads them back
            // through args, so it is applied before the walk ends. A gap code is excepted because
            // its width must still be added.
            if (i + len >= n && (i + 1 >= n || text[i + 1] != u'I')) {
                // A code at the very end changes nothing that shows.
                CellText::ApplyFormatCode(QStringView(text).mid(i, len), font, colour);
                break;
            }
            if (i + 1 < n && text[i + 1] == u'I') {
                if (drawing && args.gap > 0) {
                    const CachedFont& f = FontFor(font);
                    const int h = f.ascent + f.descent;
                    FillRect(*p, PixRect{x, args.pos->y() - h, x + args.gap, args.pos->y()}.Intersected(clip),
                             background);
                }
                x += args.gap;
                totalWidth += args.gap;
            } else {
                CellText::ApplyFormatCode(QStringView(text).mid(i, len), font, colour);
            }
            // Stepping by at least 1 keeps the loop moving even if the code's length comes out as
            // 0.
            i += std::max<qsizetype>(len, 1);
            continue;
        }
        // A run: up to the next code, the selection's ends, the from and to
        // indexes, or one character when hit testing.
        qsizetype j = i;
        int vbEnd = vb;
        while (j < n && text[j] != QChar(CellText::kEsc)) {
            // The tests wait until the run holds a character, since a run that begins on a
            // boundary would otherwise be empty and the loop would stand still. With a selection
            // from 4 to 6, ten single-byte characters split into 0 to 4, 4 to 6 and 6 to 10.
            if (j > i) {
                if (hitTest || vbEnd == args.from || vbEnd == selLo || vbEnd == selHi) {
                    break;
                }
                if (args.to >= 0 && vbEnd >= args.to) {
                    break;
                }
            }
            // Two counts run side by side: vbEnd in GBK bytes, where a Chinese character counts 2,
            // and j in the string's own units.
            vbEnd += GbkCharBytes(text, j);
            j += std::max<qsizetype>(GbkCharUnits(text, j), 1);
        }
        const QString run = text.mid(i, j - i);
        const int runStart = vb;
        i = j;
        vb = vbEnd;
        // Skipped runs add no width, so the text appears to begin at args.from. A two-byte
        // character with args.from in its middle ends after it and is kept whole.
        if (vbEnd <= args.from) {
            continue;
        }
        anyVisible = true;
        CachedFont& f = FontFor(font);
        const int w = f.Width(run);
        const int h = f.ascent + f.descent;
        if (drawing) {
            // Runs are broken at both ends of the selection, so a run lies either wholly inside or
            // wholly outside it.
            const bool inSelection = selLo >= 0 && runStart >= selLo && vbEnd <= selHi;
            QColor ink = ColorFromRef(colour);
            QColor paper = background;
            if (inSelection) {
                ink = ContrastColor(ink, false);
                paper = ContrastColor(paper, false);
            }
            const int bottom = args.pos->y();
            const PixRect extent = PixRect{x, bottom - h, x + w, bottom}.Intersected(clip);
            if (!extent.IsEmpty() && m_geo.paper) {
                // On paper the text is not clipped, and the page is white already.
                if (paper != Qt::white) {
                    p->fillRect(extent.ToQRect(), paper);
                }
                p->setFont(f.font);
                p->setPen(ink);
                p->drawText(x, bottom - f.descent, run);
            } else if (!extent.IsEmpty()) {
                p->save();
                p->setClipRect(extent.ToQRect());
                p->fillRect(extent.ToQRect(), paper);
                p->setFont(f.font);
                // Callers have already switched the background of a selected cell, so the ink is
                // the one colour left to switch here.
                p->setPen(cellSelected ? ContrastColor(ink, false) : ink);
                p->drawText(x, bottom - f.descent, run);
                p->restore();
            }
        }
        // The hit is the first character whose right edge lies beyond hitX. With characters 8 wide
        // and hitX 20, the edges are 8, 16 and 24, so the index is 2. The returned width then
        // includes that character.
        if (hitTest && !hitFound && args.hitX < totalWidth + w) {
            if (args.hitIndex) {
                *args.hitIndex = runStart;
            }
            hitFound = true;
            totalWidth += w;
            height = std::max(height, h);
            break;
        }
        x += w;
        totalWidth += w;
        height = std::max(height, h);
    }
    // With nothing shown, the height is still that of a line in the current font, and the width
    // holds no more than the gaps.
    if (!anyVisible) {
        const CachedFont& f = FontFor(font);
        height = f.ascent + f.descent;
        totalWidth = std::max(0, totalWidth);
    }
    // A position beyond the last character gives the index after it.
    if (hitTest && !hitFound && args.hitIndex) {
        *args.hitIndex = vb;
    }
    if (drawing && x < clip.right) {
        FillRect(*p, {x, clip.top, clip.right, clip.bottom}, background);
    }
    if (args.font) {
        *args.font = font;
    }
    if (args.colourOut) {
        // The end counts as selected when the character before it is, so vb equal to selLo does
        // not count while vb equal to selHi does.
        const bool endInSelection = selLo >= 0 && vb > selLo && vb <= selHi;
        *args.colourOut =
            cellSelected || endInSelection ? RefFromColor(ContrastColor(ColorFromRef(colour), false)) : colour;
    }
    return {totalWidth, height};
}

// A cell draws its left and top lines. Its right and bottom lines are the neighbours' left and top
// ones, so they are drawn here for the closing column and row only. Styles and colours are indexed
// 0 left, 1 top, 2 right and 3 bottom.
void ReportGridPainter::DrawCellLines(QPainter& p, int col, int row, const PixRect& rect,
                                      const std::array<int, 4>& styles, const std::array<int, 4>& colours,
                                      IntPair align, IntPair spanStart)
{
    const CLxbbData& g = Grid();
    // On paper the block being printed closes its own right and bottom.
    const int lastCol = m_geo.closeCol;
    const int lastRow = m_geo.closeRow;
    // The strip just outside the grid is wiped before the closing line goes on, so that a wider
    // line drawn there earlier leaves no trace.
    if (!m_geo.paper && row == lastRow) {
        FillRect(p, {rect.left, rect.bottom, rect.right + 3, rect.bottom + 3}, SysColour(kWindow));
    } else if (!m_geo.paper && col == lastCol) {
        FillRect(p, {rect.right, rect.top, rect.right + 3, rect.bottom}, SysColour(kWindow));
    }
    spanStart = ClipCorner(spanStart, g);
    // A span's inner edges stay without lines: the left line is kept in its first column alone,
    // and the top line below in its first row alone.
    if (!(IsSpanCode(align.first) && col != spanStart.first)) {
        DrawLine(p, col, row, {rect.left, rect.top}, {rect.left, rect.bottom}, styles[0], COLORREF(colours[0]), 0);
    }
    if (!(align.second == 4 && row != spanStart.second)) {
        DrawLine(p, col, row, {rect.left, rect.top}, {rect.right, rect.top}, styles[1], COLORREF(colours[1]), 1);
    }
    if (col == lastCol) {
        DrawLine(p, col, row, {rect.right, rect.top}, {rect.right, rect.bottom}, styles[2], COLORREF(colours[2]), 2);
    }
    if (row == lastRow) {
        DrawLine(p, col, row, {rect.left, rect.bottom}, {rect.right, rect.bottom}, styles[3], COLORREF(colours[3]), 3);
    }
}

// Style 0 draws nothing, 2 is three units wide, 3 is dotted, and other styles are one unit wide.
// The line counts as vertical when both ends share an x.
void ReportGridPainter::DrawLine(QPainter& p, int col, int row, QPoint from, QPoint to, int style, COLORREF colour,
                                 int side)
{
    if (style == 0) {
        return;
    }
    const int u = m_geo.unit;
    const bool selected = ShownSelected(col, row);
    const QColor c = ContrastColor(ColorFromRef(colour), !selected);
    int width = style == 2 ? 3 * u : u;
    // A thick line lies partly before its coordinate. On the first shown column or row that part
    // would run into the headers, so the line is drawn thin there.
    if (!m_geo.paper && ((side == 0 && col == m_geo.firstCol) || (side == 1 && row == m_geo.firstRow))) {
        width = u;
    }
    const int half = width / 2;
    from -= QPoint(half, half);
    to -= QPoint(half, half);
    if (style == 3) {
        p.save();
        QPen pen(c, u, Qt::DotLine);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawLine(from, from.x() == to.x() ? QPoint(to.x(), to.y() - 1) : QPoint(to.x() - 1, to.y()));
        p.restore();
        return;
    }
    // A solid pen of that width centred on the line, the end point left out.
    if (from.x() == to.x()) {
        // With unit 1, a thick line at x 100 from y 50 to 80 fills x 98 to 100 and y 49 to 80,
        // which lets thick lines meet in the corners. A thin one fills x 100 and y 50 to 79.
        FillRect(p, {from.x() - half, from.y(), from.x() - half + width, to.y() + width - 1}, c);
    } else {
        FillRect(p, {from.x(), from.y() - half, to.x() + width - 1, from.y() - half + width}, c);
    }
}

// Draws the lines around a cell again, or around its whole span. The range is one column and one
// row larger, because the right and bottom lines belong to the neighbours there: for column 2, row
// 3 it covers columns 2 to 3 and rows 3 to 4, unless the grid ends sooner.
void ReportGridPainter::RedrawCellFrame(QPainter& p, int col, int row)
{
    const CLxbbData& g = Grid();
    if (!g.IsCell(col, row)) {
        return;
    }
    const CLxbbDoc* doc = m_doc;
    const CellAttributes a = doc->GetCellAttributes(col, row);
    int c0 = col;
    int r0 = row;
    int c1 = col;
    int r1 = row;
    if (IsSpanCode(a.align.first) || a.align.second == 4) {
        const IntPair s = ClipCorner(a.spanStart, g);
        const IntPair e = ClipCorner(a.spanEnd, g);
        c0 = std::min(s.first, e.first);
        r0 = std::min(s.second, e.second);
        c1 = std::max(s.first, e.first);
        r1 = std::max(s.second, e.second);
    }
    c1 = std::min(c1 + 1, g.nColNum - 1);
    r1 = std::min(r1 + 1, g.nRowNum - 1);
    for (int r = std::max(r0, m_geo.firstRow); r <= r1; ++r) {
        for (int c = std::max(c0, m_geo.firstCol); c <= c1; ++c) {
            // Cells strictly inside the range do not touch the frame and are passed over.
            if (r != r0 && r != r1 && c != c0 && c != c1) {
                continue;
            }
            const CellAttributes b = doc->GetCellAttributes(c, r);
            DrawCellLines(p, c, r, CellRect(c, r), b.lineStyle, b.lineColour, b.align, b.spanStart);
        }
    }
}

// Paints the current cell either like an ordinary one, when not active, or with a highlight frame
// and the text being edited. A cell scrolled off to the left or top is not drawn. The active form
// also writes to the document's data: it moves nFirstChar so that the caret stays in view.
void ReportGridPainter::DrawCurrentCell(QPainter& p, int col, int row, const PixRect* given, bool active)
{
    CLxbbDoc* doc = m_doc;
    CLxbbData& g = doc->bbData;
    if (!g.IsCell(col, row) || col < m_geo.firstCol || row < m_geo.firstRow) {
        return;
    }
    const PixRect rect = given ? *given : CellRect(col, row);
    const bool selected = GridSelection::IsCellSelected(g, col, row);
    const QColor frame = ContrastColor(SysColour(active ? kHighlight : kWindow), !selected);
    const CellAttributes a = doc->GetCellAttributes(col, row);
    const auto innerFrame = [&] {
        const QRect r = rect.Deflated(2, 2).ToQRect();
        if (r.width() > 0 && r.height() > 0) {
            p.save();
            p.setPen(QPen(frame, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.restore();
        }
    };
    if (!active) {
        innerFrame();
        const QString text = ShownText(col, row);
        const PixRect drawRect = IsSpanCode(a.align.first) ? m_geo.drawArea : rect;
        DrawCellContent(p, col, row, drawRect, COLORREF(a.colour), a.align, a.spanStart, a.spanEnd, text, a.lineStyle);
        DrawCellLines(p, col, row, rect, a.lineStyle, a.lineColour, a.align, a.spanStart);
        RedrawCellFrame(p, col, row);
        return;
    }
    // The caret and nFirstChar count in this text, so the display text from ShownText must not be
    // used in its place.
    const QString text = CellText::GetCellPart(g, col, row, doc->nEditState);
    const QColor bg = ContrastColor(ColorFromRef(COLORREF(a.colour)), !selected);
    // Four strips 2 pixels wide fill the rim, the frame takes the next pixel, and the text area
    // starts 3 pixels in, so the parts do not paint over one another.
    FillRect(p, {rect.left, rect.top, rect.right, rect.top + 2}, bg);
    FillRect(p, {rect.left, rect.bottom - 2, rect.right, rect.bottom}, bg);
    FillRect(p, {rect.left, rect.top, rect.left + 2, rect.bottom}, bg);
    FillRect(p, {rect.right - 2, rect.top, rect.right, rect.bottom}, bg);
    DrawCellLines(p, col, row, rect, a.lineStyle, a.lineColour, a.align, a.spanStart);
    innerFrame();
    const PixRect tr = rect.Deflated(3, 3);
    p.save();
    p.setBackground(bg);
    if (text.isEmpty()) {
        FillRect(p, tr, bg);
        p.restore();
        return;
    }
    // Keep the caret inside the cell: scroll the text when it runs past the edge.
    if (g.nCaret < g.nFirstChar) {
        g.nFirstChar = 0;
    }
    TextRunArgs measure;
    measure.from = g.nFirstChar;
    measure.to = g.nCaret;
    const int toCaret = DrawTextRuns(nullptr, col, row, text, measure).width();
    // The overshoot tells how much text has to leave on the left. With a room of 100 and the caret
    // at 130, hitX is 30; with characters 8 wide and nFirstChar 0 that hits index 3.
    if (tr.Width() > 0 && toCaret >= tr.Width()) {
        TextRunArgs hit;
        hit.from = g.nFirstChar;
        hit.hitX = toCaret - tr.Width();
        int index = g.nFirstChar;
        hit.hitIndex = &index;
        DrawTextRuns(nullptr, col, row, text, hit);
        const QString visible = CellText::GetVisibleText(text);
        // The character hit is only partly beyond the edge, so the view starts after it: index 3
        // becomes 4, 32 pixels go, and the caret stands at 98 of 100. The step is the character's
        // full byte count, so a two-byte character is not split.
        if (index < g.nCaret) {
            int raw = index;
            const int rawIndex = CellText::VisibleToRawIndex(visible, raw);
            index += rawIndex < visible.size() ? GbkCharBytes(visible, rawIndex) : 1;
        }
        // The first shown character must not pass the caret, or the caret would lie outside the
        // view.
        g.nFirstChar = std::min(index, int(g.nCaret));
    }
    const QPoint pos(tr.left, tr.bottom);
    TextRunArgs args;
    args.pos = &pos;
    args.clip = &tr;
    args.from = g.nFirstChar;
    DrawTextRuns(&p, col, row, text, args);
    p.restore();
}
