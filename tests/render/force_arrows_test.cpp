// Force arrows and the force scale.
#include <vector>

#include <gtest/gtest.h>

#include "platform/recording_canvas.h"
#include "render/force_arrows.h"
#include "render_test_project.h"

namespace vek {
namespace {

// Tests draw_force_arrow and compute_max_force against a RecordingCanvas and a small plan project.
// lines_of and expect_lines compare the recorded Line operations, in drawing order, with
// hand-worked world coordinates. world_canvas sets a 40 x 40 world box with y increasing upward.
// The parameterised cases check that the force scale is the largest absolute force component or
// row thrust.
struct Seg {
    double x1, y1, x2, y2;
};

std::vector<Seg> lines_of(const RecordingCanvas& c) {
    std::vector<Seg> out;
    for (const CanvasRecord& r : c.records_of(CanvasOp::Line)) out.push_back({r.x1, r.y1, r.x2, r.y2});
    return out;
}

// Asserts the count first so the index loop below cannot run past the recorded lines; SCOPED_TRACE
// names the failing segment.
void expect_lines(const RecordingCanvas& c, const std::vector<Seg>& want) {
    const std::vector<Seg> got = lines_of(c);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x1, want[i].x1, 1e-6);
        EXPECT_NEAR(got[i].y1, want[i].y1, 1e-6);
        EXPECT_NEAR(got[i].x2, want[i].x2, 1e-6);
        EXPECT_NEAR(got[i].y2, want[i].y2, 1e-6);
    }
}

RecordingCanvas& world_canvas(RecordingCanvas& c) {
    // A negative height (top 40, bottom 0) turns y upward, so the expected coordinates below read
    // as world values.
    c.set_scale(0, 40, 40, 0);  // y upward
    return c;
}

// Arguments are tip x, y, vertical v, horizontal h, head half-width 0.5, head length 2, and
// colour. With v = 5 and h = -3, the shafts run to y + 5 and x + 3, and the heads' backs sit 2
// units along each shaft.
TEST(ForceArrowTest, DownwardAndLeftPointingShareTheTip) {
    RecordingCanvas c(400, 400);
    draw_force_arrow(world_canvas(c), 10, 20, 5, -3, 0.5, 2, 255);
    expect_lines(c, {{10, 20, 13, 20},
                     {10, 20, 10, 25},
                     {10, 20, 9.5, 22},
                     {10, 20, 10.5, 22},
                     {9.5, 22, 10.5, 22},
                     {10, 20, 12, 20.5},
                     {10, 20, 12, 19.5},
                     {12, 20.5, 12, 19.5}});
    for (const CanvasRecord& r : c.records_of(CanvasOp::Line)) EXPECT_EQ(r.colour, 255u);
}

// A zero vertical component still records its zero-length shaft but gets no head, so only one
// head's three lines follow.
TEST(ForceArrowTest, HorizontalOnlyHasOneHeadAndAZeroLengthVerticalShaft) {
    RecordingCanvas c(400, 400);
    draw_force_arrow(world_canvas(c), 10, 20, 0, 4, 0.5, 2, 0xFF0000);
    // h > 0: shaft to the left of the tip, head pointing toward +x (back at x - b).
    expect_lines(c, {{10, 20, 6, 20}, {10, 20, 10, 20}, {10, 20, 8, 20.5}, {10, 20, 8, 19.5}, {8, 20.5, 8, 19.5}});
}

// v = -6 puts the shaft 6 below the tip and the head's back at y - 2.
TEST(ForceArrowTest, UpwardForceLiesBelowTheTipAndPointsUp) {
    RecordingCanvas c(400, 400);
    draw_force_arrow(world_canvas(c), 10, 20, -6, 0, 0.5, 2, 255);
    expect_lines(c, {{10, 20, 10, 20}, {10, 20, 10, 14}, {10, 20, 9.5, 18}, {10, 20, 10.5, 18}, {9.5, 18, 10.5, 18}});
}

TEST(ForceArrowTest, DrawnInThePicturesDrawWidth) {
    RecordingCanvas c(400, 400);
    world_canvas(c).set_draw_width(3);
    draw_force_arrow(c, 10, 20, 1, 1, 0.5, 2, 255);
    // The width set on the canvas before the call reaches every line of the arrow.
    for (const CanvasRecord& r : c.records_of(CanvasOp::Line)) EXPECT_EQ(r.width, 3);
}

// ---- force scale ----

struct MaxForceCase {
    const char* name;
    std::vector<std::pair<float, float>> forces;  // (horizontal, vertical)
    std::vector<float> toe, crack;                // per row 1..
    float expected;
};

// Each case checks a different source: an empty project gives 0, sign is ignored, and a row's toe
// or crack thrust can exceed every force component.
const MaxForceCase kMaxForceCases[] = {
    {"nothing", {}, {0, 0, 0}, {0, 0, 0}, 0},
    {"forces", {{5, 3}, {6, 10}}, {0, 0, 0}, {0, 0, 0}, 10},
    {"negative_components", {{-7, 2}, {1, -9}}, {0, 0, 0}, {0, 0, 0}, 9},
    {"toe_thrust_absolute", {{5, 3}, {6, 10}}, {0, -12, 0}, {0, 0, 0}, 12},
    {"crack_thrust", {{1, 1}}, {-2, 0, 0}, {0, 0, 15.5f}, 15.5f},
};

class MaxForceTest : public ::testing::TestWithParam<MaxForceCase> {};

TEST_P(MaxForceTest, LargestAbsoluteComponentOrThrust) {
    const MaxForceCase& c = GetParam();
    auto st = test::make_plan_project(3, 3, 0, 10, 0, 10);
    st->external_force_count = static_cast<std::int16_t>(c.forces.size());
    for (std::size_t k = 0; k < c.forces.size(); ++k) {
        st->external_force_horizontal_component(static_cast<int>(k) + 1) = c.forces[k].first;
        st->external_force_vertical_component(static_cast<int>(k) + 1) = c.forces[k].second;
    }
    for (std::size_t i = 0; i < c.toe.size(); ++i) st->row_toe_thrust(static_cast<int>(i) + 1) = c.toe[i];
    for (std::size_t i = 0; i < c.crack.size(); ++i) st->row_crack_thrust(static_cast<int>(i) + 1) = c.crack[i];
    // The sentinel 99 exceeds every expected value, so each case shows that the result is
    // recomputed, not kept.
    st->largest_force = 99;
    compute_max_force(*st);
    EXPECT_EQ(st->largest_force, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MaxForceTest, ::testing::ValuesIn(kMaxForceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MaxForceTest, RowsBeyondThePerRowArraysAreNotRead) {
    auto st = test::make_plan_project(2, 2, 0, 10, 0, 10);
    st->row_toe_thrust(2) = -4;
    // Row 2's thrust of magnitude 4 is still found, while rows 3..40 lie beyond the arrays created
    // for 2 rows and are skipped.
    st->grid_rows = 40;  // count changed, arrays not yet re-created
    compute_max_force(*st);
    EXPECT_EQ(st->largest_force, 4);
}

}  // namespace
}  // namespace vek
