// Pagination of a report: the body cut into page columns and page rows, each
// page repeating the fixed region around its share of the body.
#include "report/CLxbbDoc.h"

#include <QList>
#include <QSize>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Sizes from a file may be negative; such a column or row takes no room.
int SizeAt(const QList<qint32>& sizes, int i)
{
    // value() gives 0 for an index past the end, so a size list shorter than the grid reads as
    // lines without room.
    return std::max<qint32>(0, sizes.value(i));
}

// Sums the lines from "from" up to but not including "to"; a negative start counts as 0 and an
// empty range gives 0. The sum stays in 64 bits, and callers that need an int pass it through
// Saturate.
long long SumSizes(const QList<qint32>& sizes, int from, int to)
{
    long long sum = 0;
    for (int i = std::max(0, from); i < to; ++i) {
        sum += SizeAt(sizes, i);
    }
    return sum;
}

int Saturate(long long v)
{
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The page breaking both axes share. In a print state every body line is
// printed with its own copy of the fixed region, so it counts with the
// fixed extent and forced breaks do not apply. Calls boundary(c) for every
// line c that ends a page; stops early when it returns true.
template <class IsBreak, class Boundary>
void WalkPages(const QList<qint32>& sizes, int first, int end, long long room, long long fixed, bool state,
               IsBreak isBreak, Boundary boundary)
{
    const long long extra = state ? fixed : 0;
    long long s = 0;
    for (int c = first; c < end; ++c) {
        // With a fixed extent of 30 and room 200, lines of 40 count 70 each in a print state, so
        // two go on a page; outside it four do.
        s += SizeAt(sizes, c) + extra;
        // Looks one line ahead, and reaching the room already counts as overflow: with room 100,
        // two lines of 50 fall on two pages, and lines of 40, 40, 40 end the first page at the
        // second line.
        const bool nextOverflows = c + 1 < end && s + SizeAt(sizes, c + 1) + extra >= room;
        // A single line larger than the room still closes its own page, so each page takes at
        // least one line. A forced break k ends the page after line k + 1, and c > 0 keeps isBreak
        // from being asked about -1.
        if (nextOverflows || s >= room || (!state && c > 0 && isBreak(c - 1))) {
            s = 0;
            if (boundary(c)) {
                return;
            }
        }
    }
}

} // namespace

QSize CLxbbDoc::SumExtent(int c0, int r0, int c1, int r1) const
{
    return {Saturate(SumSizes(bbData.arrColWidth, c0, c1)), Saturate(SumSizes(bbData.arrRowHeight, r0, r1))};
}

GridRect CLxbbDoc::PrintFixedRegion() const
{
    const CLxbbData& g = bbData;
    const int cols = std::max(0, g.nColNum);
    const int rows = std::max(0, g.nRowNum);
    GridRect f;
    f.left = std::clamp(g.rectStatic.left, 0, cols);
    // The right part gets only what the left part leaves, so no column is fixed twice: of 5
    // columns, left 3 and right 4 become 3 and 2, and the body is empty.
    f.right = std::clamp(g.rectStatic.right, 0, cols - f.left);
    f.top = std::clamp(g.rectStatic.top, 0, rows);
    f.bottom = std::clamp(g.rectStatic.bottom, 0, rows - f.top);
    return f;
}

int CLxbbDoc::PrintScale() const
{
    return std::clamp(bbData.nLpFact, 10, 400);
}

bool CLxbbDoc::GetBodyRange(PageCells& body) const
{
    const GridRect f = PrintFixedRegion();
    // The ends c1 and r1 are exclusive. The range is filled in even when the result is false.
    body = {f.left, f.top, bbData.nColNum - f.right, bbData.nRowNum - f.bottom};
    return body.c0 < body.c1 && body.r0 < body.r1;
}

bool CLxbbDoc::GetPrintableSize(int scale, QSize& size) const
{
    const CLxbbData& g = bbData;
    scale = std::clamp(scale, 10, 400);
    const long long left = std::max(0, g.rectBound.left);
    const long long top = std::max(0, g.rectBound.top);
    const long long right = std::max(0, g.rectBound.right);
    const long long bottom = std::max(0, g.rectBound.bottom);
    // Margins come off the paper first, then the scale is applied as a percentage, so sizes are in
    // unscaled grid units: 2000 left between the margins gives 1000 at scale 200 and 4000 at 50.
    long long w = (g.sizePaper.width() - left - right) * 100 / scale;
    long long h = (g.sizePaper.height() - top - bottom) * 100 / scale;
    PageCells body;
    if (!GetBodyRange(body)) {
        // Without a body the size is still set, with no fixed region taken off, but the false
        // result tells callers not to paginate.
        size = {Saturate(w), Saturate(h)};
        return false;
    }
    const GridRect f = PrintFixedRegion();
    w -= SumSizes(g.arrColWidth, 0, f.left) + SumSizes(g.arrColWidth, g.nColNum - f.right, g.nColNum);
    h -= SumSizes(g.arrRowHeight, 0, f.top) + SumSizes(g.arrRowHeight, g.nRowNum - f.bottom, g.nRowNum);
    size = {Saturate(w), Saturate(h)};
    return w > 0 && h > 0;
}

bool CLxbbDoc::IsColumnBreak(int k) const
{
    return bbData.arrColBreak.contains(k);
}

bool CLxbbDoc::IsRowBreak(int k) const
{
    return bbData.arrRowBreak.contains(k);
}

QSize CLxbbDoc::CountPages(int scale) const
{
    const CLxbbData& g = bbData;
    QSize room;
    PageCells body;
    if (!GetPrintableSize(scale, room) || !GetBodyRange(body)) {
        return {0, 0};
    }
    const QSize fixed = SumExtent(0, 0, body.c0, body.r0) + SumExtent(body.c1, body.r1, g.nColNum, g.nRowNum);
    // Boundaries lie between pages, so counting starts at 1. The callback returns false to keep
    // the walk going to the end.
    int cols = 1;
    WalkPages(g.arrColWidth, body.c0, body.c1, room.width(), fixed.width(), bPrintByColumns != 0,
              [this](int k) { return IsColumnBreak(k); }, [&cols](int) { ++cols; return false; });
    int rows = 1;
    WalkPages(g.arrRowHeight, body.r0, body.r1, room.height(), fixed.height(), bPrintByRows != 0,
              [this](int k) { return IsRowBreak(k); }, [&rows](int) { ++rows; return false; });
    return {cols, rows};
}

// Page numbers start at 0 and the returned ends are exclusive. The scale is PrintScale(), so the
// pages match a count from CountPages only when that was given the same scale.
PageCells CLxbbDoc::GetPageRange(int pageCol, int pageRow) const
{
    const CLxbbData& g = bbData;
    QSize room;
    PageCells body;
    if (!GetPrintableSize(PrintScale(), room) || !GetBodyRange(body)) {
        return {};
    }
    const QSize fixed = SumExtent(0, 0, body.c0, body.r0) + SumExtent(body.c1, body.r1, g.nColNum, g.nRowNum);
    // The start moves past every boundary before the page's own.
    const auto range = [](int first, int end, int page, auto walk) {
        int p = 0;
        int start = first;
        int stop = end;
        walk([&](int c) {
            if (p >= page) {
                stop = c + 1;
                return true;
            }
            ++p;
            start = c + 1;
            return false;
        });
        return std::pair<int, int>(start, stop);
    };
    const auto cols = range(body.c0, body.c1, pageCol, [&](auto boundary) {
        WalkPages(g.arrColWidth, body.c0, body.c1, room.width(), fixed.width(), bPrintByColumns != 0,
                  [this](int k) { return IsColumnBreak(k); }, boundary);
    });
    const auto rows = range(body.r0, body.r1, pageRow, [&](auto boundary) {
        WalkPages(g.arrRowHeight, body.r0, body.r1, room.height(), fixed.height(), bPrintByRows != 0,
                  [this](int k) { return IsRowBreak(k); }, boundary);
    });
    return {cols.first, rows.first, cols.second, rows.second};
}
