// The operations of the report document that change the drawing attributes
// and the shape of its edited grid: lines and backgrounds, alignment with
// merged blocks, column widths and row heights, inserted and deleted rows and
// columns. Every one keeps the arrays at the sizes the counts ask for.
#include "report/CLxbbDoc.h"

#include "platform/fw/ModalSeam.h"
#include "report/GridSelection.h"
#include "report/ReportCursor.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <climits>
#include <type_traits>

namespace {

// In 0.1 mm, so 7 mm, and the width below is 30 mm. These two, the line values and the cell colour
// serve a grid that has no row or column to copy from; otherwise a new line takes its look from a
// neighbour.
constexpr int kNewRowHeight = 70;
constexpr int kNewColumnWidth = 300;
// The first of a pair belongs to the vertical segment running down from a grid point, the second
// to the horizontal segment running right from it. The colours pair up the same way.
constexpr IntPair kNewLineStyle{1, 1};
constexpr IntPair kNewLineColour{0xC0C0C0, 0xC0C0C0};
// A fixed white, not the desktop's window colour: the report must look the
// same on every machine and on paper.
constexpr qint32 kNewCellColour = 0xFFFFFF;
// Given to inserted cells even when a neighbour is copied: the drawing attributes are repeated,
// the number format and the text are not.
constexpr IntPair kNewNumFormat{2, 2};

// The code modulo 4 is the plain alignment left when a merge ends, so 5 falls back to 1. In a
// pair, first merges across columns and second across rows; a cell can be merged in one direction
// without the other.
bool IsSpan(int code)
{
    return code >= 4;
}

// The list with the block put in times over at position at.
template <class T>
void InsertRepeated(QList<T>& list, qsizetype at, const QList<T>& block, int times)
{
    QList<T> out;
    out.reserve(list.size() + block.size() * times);
    out.append(list.mid(0, at));
    for (int i = 0; i < times; ++i) {
        out.append(block);
    }
    out.append(list.mid(at));
    list = std::move(out);
}

// Puts n values into each of the lines of width entries, at position at
// of the line; valueOf(line) gives them.
template <class T, class F>
void InsertInEachLine(QList<T>& list, int lines, int width, int at, int n, F valueOf)
{
    // Cells are stored row after row, so new columns touch each line. All offsets count in the old
    // width, which holds because list is replaced at the end. Two lines of 3 entries with at 1 and
    // n 2 grow from 6 to 10 entries, the new ones at 1, 2 and 6, 7.
    QList<T> out;
    out.reserve(list.size() + qsizetype(lines) * n);
    for (int l = 0; l < lines; ++l) {
        const qsizetype base = qsizetype(l) * width;
        out.append(list.mid(base, at));
        const T value = valueOf(l);
        for (int i = 0; i < n; ++i) {
            out.append(value);
        }
        // The length is needed: without it mid would run on into the following lines. It is 0 when
        // the values go to the end of the line.
        out.append(list.mid(base + at, width - at));
    }
    list = std::move(out);
}

// Needs at + n to be no more than width, which CanDeleteRowsColumns ensures for the cell arrays.
// The point arrays have lines one entry longer, so their last entry survives.
template <class T>
void RemoveInEachLine(QList<T>& list, int lines, int width, int at, int n)
{
    QList<T> out;
    out.reserve(list.size() - qsizetype(lines) * n);
    for (int l = 0; l < lines; ++l) {
        const qsizetype base = qsizetype(l) * width;
        out.append(list.mid(base, at));
        out.append(list.mid(base + at + n, width - at - n));
    }
    list = std::move(out);
}

// A block corner part after count lines from pos were deleted.
void MoveCornerPart(qint32& first, qint32& last, int pos, int count)
{
    if (count <= 0) {
        return;
    }
    const int end = pos + count;
    // A corner behind the deleted lines moves by count; one among them goes to the nearest line
    // left inside the block. With pos 3 and count 2, a block 2..6 becomes 2..4 and a block 4..7
    // becomes 3..5. A block 3..4 becomes 3..2: first past last tells the caller that nothing of it
    // is left.
    const auto shift = [&](qint32& v, bool isLast) {
        if (v >= end) {
            v -= count;
        } else if (v >= pos) {
            v = isLast ? pos - 1 : pos;
        }
    };
    shift(first, false);
    shift(last, true);
}

} // namespace

QString CLxbbDoc::DamagedGridText()
{
    return QStringLiteral("报表数据已损坏（行列数与数据不符，或合并单元格超出表格），不能进行此操作！");
}

bool CLxbbDoc::IsGridIntact() const
{
    const CLxbbData& g = bbData;
    // Must come first: the loop reads three arrays up to the cell count and would run past the end
    // of a shorter one.
    if (!g.HasConsistentSizes()) {
        return false;
    }
    const auto inside = [](int v, int count) { return v >= 0 && v < count; };
    for (int i = 0; i < g.CellCount(); ++i) {
        const IntPair& a = g.arrAlign.at(i);
        const IntPair& s = g.arrSpanStart.at(i);
        const IntPair& e = g.arrSpanEnd.at(i);
        // Corners count only where the code says merged, and each direction is held against its
        // own count.
        if (IsSpan(a.first) && !(inside(s.first, g.nColNum) && inside(e.first, g.nColNum))) {
            return false;
        }
        if (IsSpan(a.second) && !(inside(s.second, g.nRowNum) && inside(e.second, g.nRowNum))) {
            return false;
        }
    }
    return true;
}

bool CLxbbDoc::RefuseDamagedGrid() const
{
    if (IsGridIntact()) {
        return false;
    }
    fw::AfxMessageBox(DamagedGridText(), fw::MB_OK | fw::MB_ICONSTOP);
    return true;
}

GridRect CLxbbDoc::OperationRange() const
{
    const CLxbbData& g = bbData;
    // Below mode 2 the rectangle may be left over from earlier, so the current cell is taken
    // instead.
    const GridRect range =
        g.nSelMode >= 2 ? g.rectSel.Normalized() : GridRect{g.nCurCol, g.nCurRow, g.nCurCol, g.nCurRow};
    return GridSelection::ClampedRect(g, range);
}

bool CLxbbDoc::HasMultipleSelection() const
{
    // OperationRange still answers with the current rectangle alone in this case, so an operation
    // that cannot serve several rectangles has to ask here first.
    return bbData.nSelMode == 2 && !bbData.arrSelRects.isEmpty();
}

// Takes one segment of each side as a sample, then walks the whole range and clears the flag of a
// side where a segment differs. The result is built in a local, so out keeps its content when
// false is returned.
bool CLxbbDoc::GetLineSettings(LineSettings& out) const
{
    const CLxbbData& g = bbData;
    if (g.nRowNum <= 0 || g.nColNum <= 0 || HasMultipleSelection() || !IsGridIntact()) {
        return false;
    }
    const GridRect rg = OperationRange();
    const int L = rg.left, T = rg.top, R = rg.right, B = rg.bottom;
    const auto style = [&](int r, int c) { return g.arrLineStyle.at(g.PointIndex(c, r)); };
    const auto colour = [&](int r, int c) { return g.arrLineColor.at(g.PointIndex(c, r)); };

    LineSettings s;
    s.styleFlags = {1, 1, 1, 1};
    s.colourFlags = {1, 1, 1, 1};
    s.innerStyleFlag = s.innerColourFlag = s.backgroundFlag = 1;
    // The right side is the vertical segment at point column R + 1, the bottom the horizontal one
    // at point row B + 1: for columns 1..3 and rows 2..5 these are 4 and 6. There is one more row
    // and column of points than of cells, so both exist at the grid's edge too.
    s.styles = {style(T, L).first, style(T, L).second, style(B, R + 1).first, style(B + 1, R).second};
    s.colours = {colour(T, L).first, colour(T, L).second, colour(B, R + 1).first, colour(B + 1, R).second};
    s.background = g.arrCellColor.at(g.CellIndex(L, T));
    // A difference of 2 means three rows or more; the sample is then the line under the first row.
    // Horizontal and vertical inner lines are both compared with this one sample, so a range where
    // they differ is not uniform.
    if (B - T >= 2) {
        s.innerStyle = style(T + 1, L).second;
        s.innerColour = colour(T + 1, L).second;
    } else if (R - L >= 2) {
        s.innerStyle = style(T, L + 1).first;
        s.innerColour = colour(T, L + 1).first;
    } else {
        // Too few inner lines to tell: reported as thin grey, not uniform.
        s.innerStyle = 1;
        s.innerColour = 0xC0C0C0;
        // The loops below can only clear flags, so these stay 0. Handed back unchanged to
        // ApplyLines, they leave the inner lines of a range of, say, 2 by 2 cells as they are.
        s.innerStyleFlag = s.innerColourFlag = 0;
    }
    const auto check = [](int value, int sample, int& flag) {
        if (value != sample) {
            flag = 0;
        }
    };
    // Vertical segments (first of each point) of rows T..B.
    for (int i = T; i <= B; ++i) {
        // Runs one point past R for the right side, while the rows stop at B: the vertical segment
        // starting at point row B + 1 belongs to the row below the range.
        for (int j = L; j <= R + 1; ++j) {
            const int st = style(i, j).first;
            const int co = colour(i, j).first;
            if (j == L) {
                check(st, s.styles[0], s.styleFlags[0]);
                check(co, s.colours[0], s.colourFlags[0]);
            } else if (j == R + 1) {
                check(st, s.styles[2], s.styleFlags[2]);
                check(co, s.colours[2], s.colourFlags[2]);
            } else {
                check(st, s.innerStyle, s.innerStyleFlag);
                check(co, s.innerColour, s.innerColourFlag);
            }
        }
    }
    // Horizontal segments (second of each point) of columns L..R.
    for (int i = T; i <= B + 1; ++i) {
        for (int j = L; j <= R; ++j) {
            const int st = style(i, j).second;
            const int co = colour(i, j).second;
            if (i == T) {
                check(st, s.styles[1], s.styleFlags[1]);
                check(co, s.colours[1], s.colourFlags[1]);
            } else if (i == B + 1) {
                check(st, s.styles[3], s.styleFlags[3]);
                check(co, s.colours[3], s.colourFlags[3]);
            } else {
                check(st, s.innerStyle, s.innerStyleFlag);
                check(co, s.innerColour, s.innerColourFlag);
            }
        }
    }
    for (int r = T; r <= B && s.backgroundFlag; ++r) {
        for (int c = L; c <= R; ++c) {
            check(g.arrCellColor.at(g.CellIndex(c, r)), s.background, s.backgroundFlag);
        }
    }
    out = s;
    return true;
}

// Writes through the same point layout that GetLineSettings reads, and a flag of 0 keeps the old
// value. A segment is stored once for the two cells beside it, so the outer lines set here are
// also borders of the neighbouring cells.
void CLxbbDoc::ApplyLines(const LineSettings& s)
{
    CLxbbData& g = bbData;
    if (g.nRowNum <= 0 || g.nColNum <= 0 || HasMultipleSelection() || !IsGridIntact()) {
        return;
    }
    const GridRect rg = OperationRange();
    const int L = rg.left, T = rg.top, R = rg.right, B = rg.bottom;
    const auto set = [](qint32& target, int flag, int value) {
        if (flag) {
            target = value;
        }
    };
    for (int i = T; i <= B + 1; ++i) {
        for (int j = L; j <= R + 1; ++j) {
            const int p = g.PointIndex(j, i);
            IntPair& st = g.arrLineStyle[p];
            IntPair& co = g.arrLineColor[p];
            if (i <= B) {
                // The index into the side arrays, or -1 for an inner line. In a range one column
                // wide, j takes just L and R + 1, so no vertical segment counts as inner.
                const int edge = j == L ? 0 : (j == R + 1 ? 2 : -1);
                set(st.first, edge < 0 ? s.innerStyleFlag : s.styleFlags[edge], edge < 0 ? s.innerStyle : s.styles[edge]);
                set(co.first, edge < 0 ? s.innerColourFlag : s.colourFlags[edge],
                    edge < 0 ? s.innerColour : s.colours[edge]);
            }
            // The horizontal segment starting at point column R + 1 lies to the right of the range
            // and is left alone.
            if (j <= R) {
                const int edge = i == T ? 1 : (i == B + 1 ? 3 : -1);
                set(st.second, edge < 0 ? s.innerStyleFlag : s.styleFlags[edge],
                    edge < 0 ? s.innerStyle : s.styles[edge]);
                set(co.second, edge < 0 ? s.innerColourFlag : s.colourFlags[edge],
                    edge < 0 ? s.innerColour : s.colours[edge]);
            }
        }
    }
    if (s.backgroundFlag) {
        for (int r = T; r <= B; ++r) {
            std::fill_n(g.arrCellColor.begin() + g.CellIndex(L, r), R - L + 1, s.background);
        }
    }
}

// Not const, since clamping may change the stored selection. The results are set before the first
// return, so an empty or damaged grid answers with alignment 0, 0 and both directions uniform.
void CLxbbDoc::GetSelectionAlignment(IntPair& align, int& hUniform, int& vUniform, int& multiple)
{
    CLxbbData& g = bbData;
    align = IntPair{0, 0};
    hUniform = vUniform = 1;
    multiple = 0;
    if (g.nRowNum <= 0 || g.nColNum <= 0 || !IsGridIntact()) {
        return;
    }
    multiple = HasMultipleSelection() ? 1 : 0;
    if (g.nSelMode < 2) {
        const GridRect cell = OperationRange();
        align = g.arrAlign.at(g.CellIndex(cell.left, cell.top));
        // For one cell a span code says nothing about a uniform selection.
        hUniform = align.first > 3 ? 0 : 1;
        vUniform = align.second > 3 ? 0 : 1;
        return;
    }
    GridSelection::ClampSelection(g);
    // Codes are compared whole: a merged 5 beside a plain 1 is not uniform, although both align
    // alike.
    align = g.arrAlign.at(g.CellIndex(g.rectSel.left, g.rectSel.top));
    QList<GridRect> rects = GridSelection::SelectionRects(g);
    for (const GridRect& rc : rects) {
        for (int r = rc.top; r <= rc.bottom; ++r) {
            for (int c = rc.left; c <= rc.right; ++c) {
                const IntPair& a = g.arrAlign.at(g.CellIndex(c, r));
                if (a.first != align.first) {
                    hUniform = 0;
                }
                if (a.second != align.second) {
                    vUniform = 0;
                }
                if (!hUniform && !vUniform) {
                    return;
                }
            }
        }
    }
}

int CLxbbDoc::SetSelectionAlignment(int h, int v, bool setH, bool setV)
{
    CLxbbData& g = bbData;
    if (g.nRowNum <= 0 || g.nColNum <= 0 || !IsGridIntact()) {
        return 0;
    }
    // Codes no grid knows (a damaged caller) are refused.
    if ((setH && (h < 0 || h > 7)) || (setV && (v < 0 || v > 4 || v == 3))) {
        return 0;
    }
    if (g.nSelMode < 2) {
        const GridRect cell = OperationRange();
        IntPair& a = g.arrAlign[g.CellIndex(cell.left, cell.top)];
        // A single cell cannot form a block, so a span code is cut to its plain part: h 5 on a
        // cell holding 1 gives 1, and nothing is done. The direction not asked for keeps its code,
        // even a span.
        const IntPair next{setH ? h % 4 : a.first, setV ? v % 4 : a.second};
        if (next == a) {
            return 0;
        }
        // The other cells of the block would keep naming a cell that has left it, so the block is
        // taken apart first. That sets this cell's code to 0 in the directions asked for, hence
        // next is worked out before and written after.
        DissolveBlock(cell.left, cell.top, setH, setV);
        g.arrAlign[g.CellIndex(cell.left, cell.top)] = next;
        return 1;
    }
    // Merging needs one rectangle; plain codes go on to each of the selected ones.
    if (HasMultipleSelection() && ((setH && IsSpan(h)) || (setV && IsSpan(v)))) {
        return 0;
    }
    // The stored rectangles and the current one, normalised and inside the grid.
    GridSelection::ClampSelection(g);
    const QList<GridRect> rects = GridSelection::SelectionRects(g);
    for (const GridRect& rc : rects) {
        // A block may reach out of the rectangle. With a block in columns 1..4 and a selection of
        // 3..5, columns 1 and 2 would otherwise go on naming corners 1..4 after 3..5 got new ones.
        UnmergeRect(rc.left, rc.top, rc.right, rc.bottom, setH, setV);
        ApplyAlignToRect(h, v, rc.left, rc.top, rc.right, rc.bottom, setH, setV);
    }
    // The cells are not compared with their old values here, so 1 does not prove a change.
    return 1;
}

void CLxbbDoc::UnmergeRect(int left, int top, int right, int bottom, bool h, bool v)
{
    CLxbbData& g = bbData;
    const GridRect rc = GridSelection::ClampedRect(g, GridRect{left, top, right, bottom}.Normalized());
    if (g.CellCount() == 0) {
        return;
    }
    for (int r = rc.top; r <= rc.bottom; ++r) {
        for (int c = rc.left; c <= rc.right; ++c) {
            const IntPair& a = g.arrAlign.at(g.CellIndex(c, r));
            // DissolveBlock clears the codes of the whole block, so its remaining cells no longer
            // pass this test and the block is handled once.
            if ((h && IsSpan(a.first)) || (v && IsSpan(a.second))) {
                DissolveBlock(c, r, h, v);
            }
        }
    }
}

// Each cell of a block carries the corners of the whole block, so any of its cells will do as the
// starting point. Nothing happens for a cell that is merged in neither direction.
void CLxbbDoc::DissolveBlock(int col, int row, bool h, bool v)
{
    CLxbbData& g = bbData;
    if ((!h && !v) || !g.IsCell(col, row)) {
        return;
    }
    const int index = g.CellIndex(col, row);
    const IntPair a = g.arrAlign.at(index);
    if (!IsSpan(a.first) && !IsSpan(a.second)) {
        return;
    }
    const IntPair s = g.arrSpanStart.at(index);
    const IntPair e = g.arrSpanEnd.at(index);
    // Corners are kept inside the grid whatever a file says.
    const auto limit = [](int x, int count) { return std::clamp(x, 0, count - 1); };
    // In a direction without a merge the block is one line thick. A cell at column 3, row 5 merged
    // over columns 2..4 with a plain vertical code gives columns 2..4 of row 5 and touches no
    // other row.
    const int c0 = IsSpan(a.first) ? limit(s.first, g.nColNum) : col;
    const int c1 = IsSpan(a.first) ? limit(e.first, g.nColNum) : col;
    const int r0 = IsSpan(a.second) ? limit(s.second, g.nRowNum) : row;
    const int r1 = IsSpan(a.second) ? limit(e.second, g.nRowNum) : row;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const int i = g.CellIndex(c, r);
            // Clears plain codes as well: with both h and v set, a block merged across columns
            // also loses its vertical alignment.
            if (h) {
                g.arrAlign[i].first = 0;
                g.arrSpanStart[i].first = 0;
                g.arrSpanEnd[i].first = 0;
            }
            if (v) {
                g.arrAlign[i].second = 0;
                g.arrSpanStart[i].second = 0;
                g.arrSpanEnd[i].second = 0;
            }
        }
    }
}

// Does not look at blocks already there, so UnmergeRect has to run before it. With h 5 over
// columns 2..4, each cell of the rectangle gets code 5 and the corners 2 and 4, which
// DissolveBlock and the deletion rely on.
void CLxbbDoc::ApplyAlignToRect(int h, int v, int left, int top, int right, int bottom, bool setH, bool setV)
{
    CLxbbData& g = bbData;
    if (g.CellCount() == 0) {
        return;
    }
    const GridRect rc = GridSelection::ClampedRect(g, GridRect{left, top, right, bottom}.Normalized());
    for (int r = rc.top; r <= rc.bottom; ++r) {
        for (int c = rc.left; c <= rc.right; ++c) {
            const int i = g.CellIndex(c, r);
            if (setH) {
                g.arrAlign[i].first = h;
                g.arrSpanStart[i].first = IsSpan(h) ? rc.left : 0;
                g.arrSpanEnd[i].first = IsSpan(h) ? rc.right : 0;
            }
            if (setV) {
                g.arrAlign[i].second = v;
                g.arrSpanStart[i].second = IsSpan(v) ? rc.top : 0;
                g.arrSpanEnd[i].second = IsSpan(v) ? rc.bottom : 0;
            }
        }
    }
}

void CLxbbDoc::GetSizeSelection(GridRect& range, int& width, int& height, int& widthUniform,
                                int& heightUniform) const
{
    const CLxbbData& g = bbData;
    range = OperationRange();
    width = height = 0;
    widthUniform = heightUniform = 1;
    // Merged blocks do not matter for sizes, so the array lengths are checked without
    // IsGridIntact. The range is filled in even then, with sizes 0 and both directions not
    // uniform.
    if (g.nRowNum <= 0 || g.nColNum <= 0 || !g.HasConsistentSizes()) {
        widthUniform = heightUniform = 0;
        return;
    }
    width = g.arrColWidth.at(range.left);
    height = g.arrRowHeight.at(range.top);
    for (int c = range.left; c <= range.right; ++c) {
        if (g.arrColWidth.at(c) != width) {
            widthUniform = 0;
        }
    }
    for (int r = range.top; r <= range.bottom; ++r) {
        if (g.arrRowHeight.at(r) != height) {
            heightUniform = 0;
        }
    }
}

void CLxbbDoc::SetSizes(GridRect range, int width, int height, bool setWidth, bool setHeight)
{
    CLxbbData& g = bbData;
    if (g.nRowNum <= 0 || g.nColNum <= 0 || !g.HasConsistentSizes()) {
        return;
    }
    // Limited to the grid: longer size arrays than counts would make the
    // report unreadable.
    range = GridSelection::ClampedRect(g, range.Normalized());
    // Each direction is judged by itself: width -1 with height 50 still sets the heights.
    setHeight = setHeight && height >= 0 && height <= kMaxSize;
    setWidth = setWidth && width >= 0 && width <= kMaxSize;
    if (setHeight) {
        std::fill(g.arrRowHeight.begin() + range.top, g.arrRowHeight.begin() + range.bottom + 1, height);
    }
    if (setWidth) {
        std::fill(g.arrColWidth.begin() + range.left, g.arrColWidth.begin() + range.right + 1, width);
    }
}

// A position outside the grid appends. The current cell and the selection stay as they are, unlike
// in DeleteRowsColumns.
void CLxbbDoc::InsertRows(int pos, int count)
{
    CLxbbData& g = bbData;
    if (count <= 0 || !IsGridIntact()) {
        return;
    }
    if (pos < 0 || pos > g.nRowNum) {
        pos = g.nRowNum;
    }
    // The row the new ones copy: the one at pos, the last one when appending, -1 when there is
    // none.
    const int t = g.nRowNum == 0 ? -1 : (pos < g.nRowNum ? pos : g.nRowNum - 1);
    const int cols = g.nColNum;
    const int points = cols + 1;
    if (t >= 0) {
        // A block holding row t grows, one below it moves down.
        for (int i = 0; i < g.CellCount(); ++i) {
            // Must run before the rows are copied below, so that the copies carry the new corners.
            // Inserting 2 rows with t = 2 turns a block 1..3 into 1..5 and a block 3..4 into 5..6.
            // When appending, a block that ends in the last row grows too.
            if (IsSpan(g.arrAlign.at(i).second)) {
                if (g.arrSpanStart[i].second > t) {
                    g.arrSpanStart[i].second += count;
                }
                if (g.arrSpanEnd[i].second >= t) {
                    g.arrSpanEnd[i].second += count;
                }
            }
        }
    }
    g.arrRowHeight.insert(pos, count, t >= 0 ? g.arrRowHeight.at(t) : kNewRowHeight);

    // Copies of row t look the same before or after it, so they go after it. The lines at the
    // bottom of the grid stay last: appending to 3 rows puts the copies at point row 3 and moves
    // the closing line down. Without rows that closing line is the sole one, and the new ones go
    // above it.
    const qsizetype pointAt = qsizetype(t + 1) * points;
    const QList<IntPair> styles =
        t >= 0 ? g.arrLineStyle.mid(qsizetype(t) * points, points) : QList<IntPair>(points, kNewLineStyle);
    const QList<IntPair> colours =
        t >= 0 ? g.arrLineColor.mid(qsizetype(t) * points, points) : QList<IntPair>(points, kNewLineColour);
    InsertRepeated(g.arrLineStyle, pointAt, styles, count);
    InsertRepeated(g.arrLineColor, pointAt, colours, count);

    const qsizetype cellAt = qsizetype(t + 1) * cols;
    const auto rowOf = [&](const auto& list, const auto& fallback) {
        using T = std::decay_t<decltype(fallback)>;
        return t >= 0 ? list.mid(qsizetype(t) * cols, cols) : QList<T>(cols, fallback);
    };
    const QList<qint32> cellColours = rowOf(g.arrCellColor, kNewCellColour);
    const QList<IntPair> aligns = rowOf(g.arrAlign, IntPair{});
    const QList<IntPair> starts = rowOf(g.arrSpanStart, IntPair{});
    const QList<IntPair> ends = rowOf(g.arrSpanEnd, IntPair{});
    InsertRepeated(g.arrCellColor, cellAt, cellColours, count);
    InsertRepeated(g.arrAlign, cellAt, aligns, count);
    InsertRepeated(g.arrSpanStart, cellAt, starts, count);
    InsertRepeated(g.arrSpanEnd, cellAt, ends, count);

    // Content differs from row to row, so here the place is pos and not t + 1. With pos 1 and
    // count 2, the text of old row 1 ends up in row 3, below two empty rows.
    const qsizetype textAt = qsizetype(pos) * cols;
    g.arrNumFormat.insert(textAt, qsizetype(cols) * count, kNewNumFormat);
    g.arrCellText.insert(textAt, qsizetype(cols) * count, QString());
    // Raised last, since the loop over the blocks above needs the cell count of the old shape.
    g.nRowNum += count;
}

// The counterpart of InsertRows, with the same choice of t and the same order of steps. As the
// arrays run row by row, the new entries are put into each line separately.
void CLxbbDoc::InsertColumns(int pos, int count)
{
    CLxbbData& g = bbData;
    if (count <= 0 || !IsGridIntact()) {
        return;
    }
    if (pos < 0 || pos > g.nColNum) {
        pos = g.nColNum;
    }
    const int t = g.nColNum == 0 ? -1 : (pos < g.nColNum ? pos : g.nColNum - 1);
    const int cols = g.nColNum;
    const int rows = g.nRowNum;
    if (t >= 0) {
        for (int i = 0; i < g.CellCount(); ++i) {
            // Block corners first again, as copyOf below repeats the corners of column t into the
            // new columns.
            if (IsSpan(g.arrAlign.at(i).first)) {
                if (g.arrSpanStart[i].first > t) {
                    g.arrSpanStart[i].first += count;
                }
                if (g.arrSpanEnd[i].first >= t) {
                    g.arrSpanEnd[i].first += count;
                }
            }
        }
    }
    g.arrColWidth.insert(pos, count, t >= 0 ? g.arrColWidth.at(t) : kNewColumnWidth);

    const QList<IntPair> oldStyles = g.arrLineStyle;
    const QList<IntPair> oldColours = g.arrLineColor;
    // Point lines number one more than the rows and are one entry longer than the columns. Each
    // takes its copy from its own point t, so the vertical line closing the grid on the right
    // stays last.
    InsertInEachLine(g.arrLineStyle, rows + 1, cols + 1, t + 1, count, [&](int line) {
        return t >= 0 ? oldStyles.at(qsizetype(line) * (cols + 1) + t) : kNewLineStyle;
    });
    InsertInEachLine(g.arrLineColor, rows + 1, cols + 1, t + 1, count, [&](int line) {
        return t >= 0 ? oldColours.at(qsizetype(line) * (cols + 1) + t) : kNewLineColour;
    });

    const auto copyOf = [&](auto& list, auto fallback) {
        const auto old = list;
        InsertInEachLine(list, rows, cols, t + 1, count, [&](int row) {
            return t >= 0 ? old.at(qsizetype(row) * cols + t) : fallback;
        });
    };
    copyOf(g.arrCellColor, kNewCellColour);
    copyOf(g.arrAlign, IntPair{});
    copyOf(g.arrSpanStart, IntPair{});
    copyOf(g.arrSpanEnd, IntPair{});
    // At pos rather than t + 1, so that the content of column pos moves right and the new cells
    // stand before it.
    InsertInEachLine(g.arrNumFormat, rows, cols, pos, count, [](int) { return kNewNumFormat; });
    InsertInEachLine(g.arrCellText, rows, cols, pos, count, [](int) { return QString(); });
    g.nColNum += count;
}

// a and c are the first column and the column count, b and d the same for rows. One count may be
// 0, and deleting all rows or columns is allowed. With 5 columns, a 3 fits c 2 but not c 3.
bool CLxbbDoc::CanDeleteRowsColumns(int a, int b, int c, int d) const
{
    const CLxbbData& g = bbData;
    return !(c < 0 || d < 0 || (c == 0 && d == 0) || a < 0 || b < 0 || (a >= g.nColNum && b >= g.nRowNum)
             || a + c > g.nColNum || b + d > g.nRowNum);
}

bool CLxbbDoc::DeleteRowsColumns(int a, int b, int c, int d)
{
    CLxbbData& g = bbData;
    if (!CanDeleteRowsColumns(a, b, c, d) || !IsGridIntact()) {
        return false;
    }
    int cols = g.nColNum;
    int rows = g.nRowNum;
    // Rows go first, and rows is lowered at once, because the column step below walks the lines
    // that are left.
    if (d > 0) {
        const qsizetype cellFrom = qsizetype(b) * cols;
        const qsizetype cellCount = qsizetype(d) * cols;
        g.arrCellText.remove(cellFrom, cellCount);
        g.arrCellColor.remove(cellFrom, cellCount);
        g.arrAlign.remove(cellFrom, cellCount);
        g.arrSpanStart.remove(cellFrom, cellCount);
        g.arrSpanEnd.remove(cellFrom, cellCount);
        g.arrNumFormat.remove(cellFrom, cellCount);
        g.arrRowHeight.remove(b, d);
        // The top lines of the deleted rows go; the line under the last one stays.
        g.arrLineStyle.remove(qsizetype(b) * (cols + 1), qsizetype(d) * (cols + 1));
        g.arrLineColor.remove(qsizetype(b) * (cols + 1), qsizetype(d) * (cols + 1));
        rows -= d;
    }
    // Removes point columns a to a + c - 1, the left lines of the deleted columns; the line right
    // of the last one stays.
    if (c > 0) {
        RemoveInEachLine(g.arrCellText, rows, cols, a, c);
        RemoveInEachLine(g.arrCellColor, rows, cols, a, c);
        RemoveInEachLine(g.arrAlign, rows, cols, a, c);
        RemoveInEachLine(g.arrSpanStart, rows, cols, a, c);
        RemoveInEachLine(g.arrSpanEnd, rows, cols, a, c);
        RemoveInEachLine(g.arrNumFormat, rows, cols, a, c);
        RemoveInEachLine(g.arrLineStyle, rows + 1, cols + 1, a, c);
        RemoveInEachLine(g.arrLineColor, rows + 1, cols + 1, a, c);
        g.arrColWidth.remove(a, c);
        cols -= c;
    }
    // The counts must be set before the loop and AdjustPointAfterDelete, which both work with the
    // new shape.
    g.nColNum = cols;
    g.nRowNum = rows;
    for (int i = 0; i < g.CellCount(); ++i) {
        IntPair& al = g.arrAlign[i];
        IntPair& s = g.arrSpanStart[i];
        IntPair& e = g.arrSpanEnd[i];
        if (IsSpan(al.first)) {
            MoveCornerPart(s.first, e.first, a, c);
            // One column left, or none, is no block. Columns 2..4 with 3 and 4 deleted become
            // 2..2, so code 5 turns into plain 1 and the corners into 0. The test also runs with c
            // = 0, where a block one column wide loses its span code as well.
            if (s.first >= e.first) {
                al.first %= 4;
                s.first = e.first = 0;
            }
        }
        if (IsSpan(al.second)) {
            MoveCornerPart(s.second, e.second, b, d);
            if (s.second >= e.second) {
                al.second %= 4;
                s.second = e.second = 0;
            }
        }
    }
    AdjustPointAfterDelete(g.nCurCol, g.nCurRow, a, b, c, d);
    AdjustPointAfterDelete(g.rectSel.left, g.rectSel.top, a, b, c, d);
    AdjustPointAfterDelete(g.rectSel.right, g.rectSel.bottom, a, b, c, d);
    ReportCursor(g).ShowCurrentCell();
    return true;
}

void CLxbbDoc::AdjustPointAfterDelete(int& x, int& y, int a, int b, int c, int d) const
{
    const CLxbbData& g = bbData;
    const auto move = [](int& v, int pos, int count, int limit) {
        // With pos 3 and count 2, positions 3 and 4 end at 3 and position 6 at 4. The limit is the
        // new count, so a point behind a deleted tail falls back to the last line, and to 0 in an
        // empty grid.
        if (v > pos && v < pos + count) {
            v = pos;
        } else if (v >= pos + count) {
            v -= count;
        }
        v = std::clamp(v, 0, std::max(limit - 1, 0));
    };
    move(x, a, c, g.nColNum);
    move(y, b, d, g.nRowNum);
}

namespace {

// 0.1 mm of one pixel at the report's screen scale; 0 without factors.
double PixelsToTenths(int pixels, int scale, double factor)
{
    // factor is pixels per 0.1 mm at 100 percent. At scale 50 and factor 0.4 a tenth takes 0.2
    // pixels, so 60 pixels give 300, which is 30 mm.
    const double perTenth = std::clamp(scale, 25, 200) * factor * 0.01;
    return perTenth > 0 ? pixels / perTenth : 0;
}

void SetSizeAt(QList<qint32>& sizes, int i, double value)
{
    if (i < 0) {
        return;
    }
    if (sizes.size() <= i) {
        sizes.resize(i + 1, 0);
    }
    // Limited while still a double, because converting a value outside the integer range is
    // undefined. The fraction is cut off, so 299.9 becomes 299.
    sizes[i] = qint32(std::clamp(value, 0.0, double(INT_MAX)));
}

} // namespace

void CLxbbDoc::SetColumnWidthPixels(int col, int pixels)
{
    SetSizeAt(bbData.arrColWidth, col, PixelsToTenths(pixels, bbData.nScrFact, dScreenFactorX));
}

void CLxbbDoc::SetRowHeightPixels(int row, int pixels)
{
    SetSizeAt(bbData.arrRowHeight, row, PixelsToTenths(pixels, bbData.nScrFact, dScreenFactorY));
}

void CLxbbDoc::ApplySizeToSelection(int col, int row, int pixels)
{
    CLxbbData& g = bbData;
    // A drag on a header outside the selection must not resize the selected lines, and several
    // rectangles give no single range to resize.
    if (g.nSelMode != 2 || !g.arrSelRects.isEmpty() || !GridSelection::IsCellSelected(g, col, row)) {
        return;
    }
    const GridRect r = GridSelection::ClampedRect(g, g.rectSel.Normalized());
    // A negative row means that a column header was dragged. The other index of the clamped
    // rectangle plays no part, as a size belongs to the whole column or row.
    if (row < 0) {
        for (int c = r.left; c <= r.right; ++c) {
            SetColumnWidthPixels(c, pixels);
        }
    } else {
        for (int i = r.top; i <= r.bottom; ++i) {
            SetRowHeightPixels(i, pixels);
        }
    }
}
