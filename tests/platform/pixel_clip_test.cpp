// Clipping lines and polygons to a pixel box before they reach a device.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pixel_clip.h"

namespace vek {
namespace {

// The clipped endpoints expected below put the box's edges at x 0 and 100 and y 0 and 50.
const PixelBox kBox{0, 0, 100, 50};

// The "outside, misses the corner" case runs at slope 1 from (90, -20), so it is at y -10 when x
// is 100 and reaches y 0 only at x 110, passing outside the corner (100, 0).
TEST(PixelClip, Lines) {
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        bool kept;
        double ex1, ey1, ex2, ey2;
    };
    // A NaN endpoint must be refused, not clipped.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"inside", 10, 10, 90, 40, true, 10, 10, 90, 40},
        {"crosses left and right", -100, 25, 200, 25, true, 0, 25, 100, 25},
        // From (-50, -25) to (150, 75): slope 1/2, enters at (0, 0), leaves at (100, 50).
        {"diagonal through corners", -50, -25, 150, 75, true, 0, 0, 100, 50},
        {"vertical cut at top", 30, -1e12, 30, 20, true, 30, 0, 30, 20},
        {"outside above", 10, -10, 90, -5, false, 0, 0, 0, 0},
        {"outside, misses the corner", 90, -20, 120, 10, false, 0, 0, 0, 0},
        {"not finite", nan, 10, 20, 20, false, 0, 0, 0, 0},
        {"extreme integers", -2147483648.0, 25, 2147483647.0, 25, true, 0, 25, 100, 25},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // clip_line gets copies, and the clipped endpoints are then read back from them.
        double x1 = k.x1, y1 = k.y1, x2 = k.x2, y2 = k.y2;
        // An ASSERT failure returns from the whole test body, so the cases after a wrong verdict
        // are not run.
        ASSERT_EQ(clip_line(x1, y1, x2, y2, kBox), k.kept);
        if (!k.kept) continue;
        EXPECT_NEAR(x1, k.ex1, 1e-6);
        EXPECT_NEAR(y1, k.ey1, 1e-6);
        EXPECT_NEAR(x2, k.ex2, 1e-6);
        EXPECT_NEAR(y2, k.ey2, 1e-6);
    }
}

// Even-odd rule, written out independently of the clipper.
template <typename P>
bool inside_even_odd(const std::vector<P>& ring, double x, double y) {
    // A ray is cast to the right of (x, y), and the result flips at each edge it crosses. With an
    // empty ring, i < n is false at once and the result is false.
    bool in = false;
    const std::size_t n = ring.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = ring[i].x, yi = ring[i].y, xj = ring[j].x, yj = ring[j].y;
        // j trails i and starts at n - 1, so the closing edge is counted. Horizontal edges fail
        // the first test, so yj - yi is never zero. For the square (10,10)-(90,40) at (50,20),
        // only the edge at x 90 lies to the right, so there is one flip and the point is inside.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

TEST(PixelClip, PolygonKeepsTheFilledAreaInsideTheBox) {
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    const std::int32_t small = std::numeric_limits<std::int32_t>::min();
    const std::vector<std::vector<PixelPoint>> polygons = {
        {{10, 10}, {90, 10}, {90, 40}, {10, 40}},                         // inside
        {{small, small}, {big, small}, {big, big}, {small, big}},         // covers everything
        {{-500, 25}, {50, -400}, {600, 25}, {50, 30}},                    // concave, spikes out
        {{0, 0}, {200, 20}, {20, 200}, {150, 150}, {5, 45}, {-300, 20}},  // self-crossing
    };
    // The buffers are reused for every polygon, so each check reads out as the result of this call
    // only.
    std::vector<PixelPointF> out, scratch;
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        SCOPED_TRACE(p);
        const auto& poly = polygons[p];
        clip_polygon(poly.data(), static_cast<int>(poly.size()), kBox, out, scratch);
        for (const PixelPointF& q : out) {
            EXPECT_GE(q.x, kBox.left);
            EXPECT_LE(q.x, kBox.right);
            EXPECT_GE(q.y, kBox.top);
            EXPECT_LE(q.y, kBox.bottom);
        }
        // The samples sit at 0.5, 3.5, … so none lies on the box's edges.
        for (double x = 0.5; x < 100; x += 3)
            for (double y = 0.5; y < 50; y += 3)
                EXPECT_EQ(inside_even_odd(out, x, y), inside_even_odd(poly, x, y)) << x << "," << y;
    }
    EXPECT_TRUE(polygon_inside(polygons[0].data(), 4, kBox));
    EXPECT_FALSE(polygon_inside(polygons[2].data(), 4, kBox));
}

}  // namespace
}  // namespace vek
