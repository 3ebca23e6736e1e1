// Axes: tick spacing, first candidates, and the drawn ticks of a few pictures.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/recording_canvas.h"
#include "render/axes.h"
#include "render_test_project.h"

namespace vek {
namespace {

TEST(TickSpacingTest, LadderRowsWithBoundariesInTheRowAbove) {
    const std::pair<double, double> cases[] = {
        {0.5, 0.25},       {2.99, 0.25},      {3, 0.5},        {4, 0.5},        {5, 0.5},        {5.01, 1},
        {10, 1},           {10.5, 2},         {20, 2},         {20.1, 5},       {50, 5},         {100, 10},
        {150, 20},         {500, 50},         {1000, 100},     {2000, 200},     {5000, 500},     {10000, 1000},
        {20000, 2000},     {50000, 5000},     {100000, 10000}, {200000, 20000}, {500000, 50000}, {1000000, 100000},
        {1000001, 500000}, {1500000, 500000},
    };
    for (const auto& [extent, spacing] : cases) EXPECT_EQ(tick_spacing(extent), spacing) << extent;
}

TEST(FirstTickTest, MultipleOfTheSpacingTakenTowardZero) {
    struct C {
        double edge, spacing, first;
    };
    const C cases[] = {
        {-7.3, 5, -5},      {7.3, 5, 5},    {2.5, 1, 2},        {3.5, 1, 4},  // halves to even
        {-7.3, 0.5, -7},    {7.36, 0.5, 7}, {0.37, 0.25, 0.25}, {-7.3, 0.25, -7.25}, {1e12 + 0.3, 500000, 1e12},
        {-1e15, 20, -1e15},
    };
    for (const C& c : cases) EXPECT_DOUBLE_EQ(first_tick(c.edge, c.spacing), c.first) << c.edge << " " << c.spacing;
}

class AxesTest : public ::testing::Test {
protected:
    void SetUp() override {
        st = test::make_plan_project(2, 2, 0, 10, 20, 80);
        w.attach(*st);
    }
    std::vector<CanvasRecord> lines() const { return canvas.records_of(CanvasOp::Line); }
    std::vector<CanvasRecord> texts() const { return canvas.records_of(CanvasOp::Text); }
    std::unique_ptr<State> st;
    test::FakeWindows w;
    RecordingCanvas canvas{1000, 800};
};

TEST_F(AxesTest, SectionWithExaggerationTwoIsLabelledInTrueElevations) {
    // Picture 0..100 across, heights 0..200 drawn (elevations 0..100 at exaggeration 2).
    st->vertical_exaggeration = 2;
    ASSERT_TRUE(canvas.set_scale(0, 200, 100, 0));
    canvas.set_fore_colour(0x123456);
    canvas.set_draw_width(3);
    draw_axes(*st, canvas, kFalse);

    // W = 100: ticks every 10; H = 100 after the division: every 10.
    // Axis lines at yA = 100/38 and xA = 4; horizontal ticks from 10 (0 lies left of
    // xA + W/120) to 100; vertical ticks from 100 down to 10.
    const double yA = 100.0 / 38, xA = 4;
    const auto ls = lines();
    ASSERT_EQ(ls.size(), 10u + 10u + 2u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const CanvasRecord& t = ls[i];
        EXPECT_NEAR(t.x1, 10.0 * (i + 1), 1e-4);
        EXPECT_NEAR(t.x2, 10.0 * (i + 1), 1e-4);
        EXPECT_NEAR(t.y1, yA, 1e-4);
        EXPECT_NEAR(t.y2, yA + 1, 1e-4);  // short tick: H / 100
        EXPECT_EQ(t.colour, kAxisGrey);
        EXPECT_EQ(t.width, 1);
    }
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const CanvasRecord& t = ls[10 + i];
        EXPECT_NEAR(t.y1, 100.0 - 10 * i, 1e-4);
        EXPECT_NEAR(t.x1, xA, 1e-4);
        EXPECT_NEAR(t.x2, xA + 100.0 / 120, 1e-4);
    }
    // The tick of elevation 50 is drawn where the picture height 100 lies: pixel row 400.
    EXPECT_NEAR(ls[15].py1, 400, 1e-6);
    // Axis lines across and up the picture.
    EXPECT_NEAR(ls[20].x1, xA, 1e-4);
    EXPECT_NEAR(ls[20].x2, 100, 1e-4);
    EXPECT_NEAR(ls[21].y2, 100, 1e-4);

    const auto ts = texts();
    ASSERT_EQ(ts.size(), 20u);
    EXPECT_EQ(ts[0].text, " 10");
    EXPECT_EQ(ts[9].text, " 100");
    EXPECT_EQ(ts[10].text, " 100");
    EXPECT_EQ(ts[19].text, " 10");
    for (const auto& t : ts) EXPECT_EQ(t.colour, kAxisGrey);
    // Label placement with the recorder's metrics (8.25 pt at 96 dpi: 5.5 px a
    // character, 13.75 px a line; 0.1 world unit a pixel across, 0.125 up):
    // " 10" centred on its tick just below the axis line; " 100" ending one blank
    // left of the vertical axis, centred on its tick.
    EXPECT_NEAR(ts[0].x1, 10 - 3 * 5.5 * 0.1 / 2, 1e-4);
    EXPECT_NEAR(ts[0].y1, yA - 100.0 / 225, 1e-4);
    EXPECT_NEAR(ts[10].x1, xA - 5 * 5.5 * 0.1, 1e-4);
    EXPECT_NEAR(ts[10].y1, 100 + 13.75 * 0.125 / 2, 1e-4);

    // Scale box, fore colour restored; draw width left at 1.
    EXPECT_EQ(canvas.scale_left(), 0);
    EXPECT_EQ(canvas.scale_top(), 200);
    EXPECT_EQ(canvas.scale_width(), 100);
    EXPECT_EQ(canvas.scale_height(), -200);
    EXPECT_EQ(canvas.fore_colour(), 0x123456u);
    EXPECT_EQ(canvas.draw_width(), 1);
}

TEST_F(AxesTest, SpacingFollowsThePictureWidth) {
    struct C {
        double width;
        double spacing;
    };
    for (const C c : {C{4, 0.5}, C{5, 0.5}, C{10, 1}, C{1500000, 500000}}) {
        RecordingCanvas pic(1000, 800);
        ASSERT_TRUE(pic.set_scale(0, c.width, c.width, 0));
        draw_axes(*st, pic, kFalse);
        std::vector<double> xs;
        for (const auto& r : pic.records_of(CanvasOp::Line))
            if (r.x1 == r.x2 && std::fabs(r.y2 - r.y1) < c.width / 50) xs.push_back(r.x1);
        ASSERT_GE(xs.size(), 2u) << c.width;
        EXPECT_NEAR(xs[1] - xs[0], c.spacing, c.spacing * 1e-5) << c.width;
    }
}

TEST_F(AxesTest, CandidatesStartAtTheEdgeOrSkipPastTheVerticalAxis) {
    // Width 40: spacing 5. Left at -7.3: the first tick is -5 (right of xA + W/120 = -5.367).
    ASSERT_TRUE(canvas.set_scale(-7.3, 40, 32.7, 0));
    draw_axes(*st, canvas, kFalse);
    EXPECT_NEAR(lines()[0].x1, -5, 1e-5);
    // Left at 7.3: candidate 5, skipped past 7.3 + 1.6 + 0.333 to 10.
    RecordingCanvas pic(1000, 800);
    ASSERT_TRUE(pic.set_scale(7.3, 40, 47.3, 0));
    draw_axes(*st, pic, kFalse);
    EXPECT_NEAR(pic.records_of(CanvasOp::Line)[0].x1, 10, 1e-5);
    // No horizontal tick at or left of xA + W/120, no vertical tick at or below yA + H/100.
    const double xa = 7.3 + 40.0 / 25 + 40.0 / 120, ya = 40.0 / 38 + 0.4;
    for (const auto& r : pic.records_of(CanvasOp::Line)) {
        if (r.colour != kAxisGrey) continue;
        if (r.x1 == r.x2 && r.y2 > r.y1 && r.y2 - r.y1 < 1) {
            EXPECT_GT(r.x1, xa);
        }
        if (r.y1 == r.y2 && r.x2 - r.x1 < 1) {
            EXPECT_GT(r.y1, ya);
        }
    }
}

TEST_F(AxesTest, EndsAtLargeCoordinatesAndTinySpacings) {
    struct Box {
        double left, top, right, bottom;
    };
    const Box boxes[] = {
        {1e9, 2, 1e9 + 2, 0},    // spacing 0.25 far from the origin
        {1e15, 2, 1e15 + 2, 0},  // far beyond what a 4-byte float can step
        {0, 1e30, 1e30, 0},      // a huge picture: spacing 500000
        {-1e300, 1, 1e300, 0},   // beyond any float
    };
    for (const Box& b : boxes) {
        RecordingCanvas pic(1000, 800);
        ASSERT_TRUE(pic.set_scale(b.left, b.top, b.right, b.bottom));
        draw_axes(*st, pic, kFalse);  // must return
        EXPECT_LE(pic.count(CanvasOp::Line), 2u * kMaxTicksPerAxis + 2);
        EXPECT_EQ(pic.scale_left(), b.left);
        EXPECT_EQ(pic.scale_top(), b.top);
    }
}

TEST_F(AxesTest, GridLinesOnlyForTheEditorWithTheGridItemChecked) {
    struct C {
        Flag flag;
        bool checked;
        bool long_ticks;
        bool limits;
    };
    for (const C c : {C{kTrue, true, true, true}, C{kTrue, false, false, true}, C{kFalse, true, false, false}}) {
        RecordingCanvas pic(1000, 800);
        ASSERT_TRUE(pic.set_scale(0, 100, 100, 0));
        w.main.grid_item_checked = c.checked;
        draw_axes(*st, pic, c.flag);
        const auto ls = pic.records_of(CanvasOp::Line);
        const CanvasRecord& first_h = ls[0];
        EXPECT_NEAR(first_h.y2, c.long_ticks ? 100 : 100.0 / 38 + 1, 1e-4);
        std::size_t magenta =
            std::count_if(ls.begin(), ls.end(), [](const auto& r) { return r.colour == kAxisMagenta; });
        EXPECT_EQ(magenta, c.limits ? 2u : 0u);
        if (c.limits) {
            const CanvasRecord& m1 = ls[ls.size() - 2];
            EXPECT_NEAR(m1.x1, 20, 1e-5);  // grid_ymin
            EXPECT_NEAR(m1.y1, 100, 1e-5);
            EXPECT_NEAR(m1.y2, 0, 1e-5);
            EXPECT_NEAR(ls.back().x1, 80, 1e-5);  // grid_ymax
        }
        if (c.long_ticks) {
            // A vertical-axis tick runs to the right edge.
            const auto it = std::find_if(ls.begin(), ls.end(), [](const auto& r) {
                return r.y1 == r.y2 && r.x1 == 4 && std::fabs(r.y1 - 100.0 / 38) > 1e-3;
            });
            ASSERT_NE(it, ls.end());
            EXPECT_NEAR(it->x2, 100, 1e-5);
        }
    }
}

TEST_F(AxesTest, ZeroExaggerationIsNotDividedBy) {
    for (float vx : {0.0f, -2.0f}) {
        RecordingCanvas pic(1000, 800);
        st->vertical_exaggeration = vx;
        ASSERT_TRUE(pic.set_scale(0, 200, 100, 0));
        draw_axes(*st, pic, kFalse);
        // Labelled as with no exaggeration: the top tick is 200.
        const auto ts = pic.records_of(CanvasOp::Text);
        ASSERT_FALSE(ts.empty());
        const auto it = std::find_if(ts.begin(), ts.end(), [](const auto& t) { return t.text == " 200"; });
        EXPECT_NE(it, ts.end());
        EXPECT_EQ(pic.scale_top(), 200);
        EXPECT_EQ(pic.scale_height(), -200);
    }
}

}  // namespace
}  // namespace vek
