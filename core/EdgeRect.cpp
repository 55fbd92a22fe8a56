/*
 * Intersects rectangles by their inner edges, moving crossed edges together so that no width or
 * height turns negative.
 */
#include "core/EdgeRect.h"

#include <algorithm>

EdgeRect EdgeRect::Intersected(const EdgeRect& o) const
{
    EdgeRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    if (r.right < r.left) {
        r.right = r.left;
    }
    if (r.bottom < r.top) {
        r.bottom = r.top;
    }
    return r;
}
