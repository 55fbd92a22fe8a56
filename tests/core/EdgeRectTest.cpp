// Rectangles by their edges, as the report grid, the card forms and the
// remembered window positions use them.
#include "core/EdgeRect.h"

#include <gtest/gtest.h>

namespace {

TEST(EdgeRectTest, RightAndBottomLieOutsideAndACrossingWithoutCommonPartIsEmpty)
{
    const EdgeRect r{10, 20, 30, 50};
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 30);
    EXPECT_TRUE(r.Contains(10, 20));
    EXPECT_FALSE(r.Contains(30, 20));
    EXPECT_FALSE(r.Contains(10, 50));
    EXPECT_EQ(r.ToQRect(), QRect(10, 20, 20, 30));
    EXPECT_EQ(r.Deflated(2, 3), (EdgeRect{12, 23, 28, 47}));

    struct Case {
        EdgeRect other;
        EdgeRect common;
    };
    const Case cases[] = {
        {{0, 0, 100, 100}, {10, 20, 30, 50}},  // around it
        {{20, 0, 40, 30}, {20, 20, 30, 30}},   // overlapping a corner
        {{30, 20, 40, 50}, {30, 20, 30, 50}},  // touching: empty, at the edge
        {{40, 60, 50, 70}, {40, 60, 40, 60}},  // apart: empty, at the crossing
    };
    for (const Case& c : cases) {
        const EdgeRect common = r.Intersected(c.other);
        EXPECT_EQ(common, c.common) << c.other.left << ',' << c.other.top;
        EXPECT_EQ(common.IsEmpty(), c.common.Width() == 0 || c.common.Height() == 0);
        EXPECT_GE(common.Width(), 0);
        EXPECT_GE(common.Height(), 0);
    }
}

TEST(EdgeRectTest, AQRectAndBackGiveTheSameRectangle)
{
    for (const QRect& q : {QRect(10, 20, 30, 40), QRect(-5, -7, 0, 3), QRect(0, 0, 1, 1)}) {
        const EdgeRect r = EdgeRect::FromQRect(q);
        EXPECT_EQ(r.Width(), q.width());
        EXPECT_EQ(r.Height(), q.height());
        EXPECT_EQ(r.ToQRect(), q);
    }
    EXPECT_EQ(EdgeRect::FromQRect(QRect(10, 20, 30, 40)), (EdgeRect{10, 20, 40, 60}));
}

} // namespace
