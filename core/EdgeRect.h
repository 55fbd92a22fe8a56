#pragma once
// A rectangle by its edges, right and bottom just outside it: the geometry of
// report grids, of card forms and of remembered window positions, in whatever
// unit their owner draws in.
#include <QRect>

struct EdgeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    // The common part; an empty rectangle at the crossing when there is none.
    EdgeRect Intersected(const EdgeRect& o) const;
    EdgeRect Deflated(int dx, int dy) const { return {left + dx, top + dy, right - dx, bottom - dy}; }
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    static EdgeRect FromQRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
    bool operator==(const EdgeRect&) const = default;
};
