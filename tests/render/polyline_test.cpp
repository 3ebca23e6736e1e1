// A polyline on the recording canvas: the lines between consecutive points.
#include <gtest/gtest.h>

#include "platform/recording_canvas.h"

namespace vek {
namespace {

// Four points give three segments in order, with exact world end points and the colour passed in.
// Each segment has the draw width set beforehand, and the current point ends at the last point
// (30, 25).
TEST(PolylineTest, RecordsTheSegmentsInOrderAndEndsAtTheLastPoint) {
    RecordingCanvas c(200, 100);
    c.set_scale(0, 50, 100, 0);
    c.set_draw_width(3);
    const float xs[] = {0, 10, 20, 30}, ys[] = {5, 15, 5, 25};
    c.polyline(xs, ys, 4, 255);
    const auto lines = c.records_of(CanvasOp::Line);
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lines[i].x1, xs[i], 1e-9);
        EXPECT_NEAR(lines[i].y1, ys[i], 1e-9);
        EXPECT_NEAR(lines[i].x2, xs[i + 1], 1e-9);
        EXPECT_NEAR(lines[i].y2, ys[i + 1], 1e-9);
        EXPECT_EQ(lines[i].colour, 255u);
        EXPECT_EQ(lines[i].width, 3);
    }
    EXPECT_NEAR(c.current_x(), 30, 1e-9);
    EXPECT_NEAR(c.current_y(), 25, 1e-9);
}

// A count of 1 or 0, and null arrays even with a count of 5, all record no line.
TEST(PolylineTest, FewerThanTwoPointsDrawNothing) {
    RecordingCanvas c(200, 100);
    const double xs[] = {1}, ys[] = {1};
    c.polyline(xs, ys, 1, 255);
    c.polyline(xs, ys, 0, 255);
    c.polyline(static_cast<const double*>(nullptr), nullptr, 5, 255);
    EXPECT_EQ(c.count(CanvasOp::Line), 0u);
}

}  // namespace
}  // namespace vek
