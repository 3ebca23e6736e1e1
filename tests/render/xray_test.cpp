// The x-ray view: its set-up worked by hand, ticks that draw one grid row each
// from the last to the first, Stop and Continue, and a row counter that the grid
// no longer holds.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "layered_project.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "platform/recording_canvas.h"
#include "render/fitting.h"
#include "render/force_arrows.h"
#include "render/xray.h"

namespace vek {
namespace {

using test::kLayer1;
using test::kLayer2;
using test::kPiezo1;
using test::kSliding;
using test::kWaterColour;

class XrayTest : public ::testing::Test {
protected:
    void use(std::unique_ptr<State> s) {
        st = std::move(s);
        w.attach(*st);
        w.views.calls.clear();
        xray().forget();
    }
    RecordingCanvas& xray() { return *w.views.recording(ViewWindow::PicXray); }
    bool running() { return w.views.timer_enabled(ViewWindow::PicXray, kXrayTimer); }
    bool shown(const char* button) { return w.views.control_visible(ViewWindow::PicXray, button); }
    // The records the next tick adds.
    std::vector<CanvasRecord> tick() {
        const std::size_t before = xray().records().size();
        xray_tick(*st);
        return {xray().records().begin() + static_cast<std::ptrdiff_t>(before), xray().records().end()};
    }
    std::unique_ptr<State> st;
    test::FakeWindows w;
};

// 50 rows over Y 5..25 with elevations 10..40.
std::unique_ptr<State> fifty_rows(float exaggeration) {
    auto st = test::make_plan_project(50, 3, 0, 49, 5, 25, 1, 0);
    for (int i = 1; i <= 50; ++i)
        for (int j = 1; j <= 3; ++j) st->surface_elevation(i, j, 1) = 10;
    st->surface_elevation(20, 2, 1) = 40;
    st->vertical_exaggeration = exaggeration;
    st->data_file_path = "C:\\SLOPE.VEK";
    return st;
}

TEST_F(XrayTest, SetUpOfFiftyRows) {
    struct Case {
        float exaggeration;
        double h;  // (30 x exaggeration / 3) / 51
    };
    for (const Case& c : {Case{1, 0.196078}, Case{2, 0.392157}}) {
        SCOPED_TRACE(c.exaggeration);
        EXPECT_NEAR(c.h, 10.0 * c.exaggeration / 51, 1e-6);
        use(fifty_rows(c.exaggeration));
        start_xray_view(*st);
        const double v = 5 * c.h;
        EXPECT_NEAR(st->xray_step_y, c.h, 1e-6);
        EXPECT_NEAR(st->xray_step_z, v, 1e-5);
        // The width grows by a third of the exaggerated height range, the height
        // becomes 8/3 of it.
        EXPECT_NEAR(st->data_width, 20 + 10 * c.exaggeration, 1e-4);
        EXPECT_NEAR(st->data_height, 80 * c.exaggeration, 1e-4);
        EXPECT_FLOAT_EQ(st->data_left, 5);
        EXPECT_FLOAT_EQ(st->data_bottom, 10 * c.exaggeration);
        EXPECT_NEAR(st->xray_offset_y, 5 - c.h, 1e-6);
        EXPECT_NEAR(st->xray_offset_z, 50 * v, 5e-4);  // 49.0196 at exaggeration 1
        EXPECT_EQ(st->xray_row, 50);
        EXPECT_FLOAT_EQ(st->fit_margin, 0.1f);
        EXPECT_EQ(st->view_box_kind, kViewBoxXray);
        EXPECT_TRUE(running());
        EXPECT_TRUE(shown(kXrayStop));
        EXPECT_EQ(xray().draw_width(), 1);
        EXPECT_EQ(w.main.caption(), "BREVA_W          File C:\\SLOPE.VEK         X-RAY VIEW");
        // The global box holds the x-ray fit, and the window shows it.
        EXPECT_NEAR(xray().scale_left(), st->view_left, 1e-5);
        EXPECT_NEAR(xray().scale_top(), st->view_top, 1e-5);

        // Row 50 first, at Y min and raised by 49 v; row 1 last, shifted by 49 h.
        std::vector<CanvasRecord> rec = tick();
        ASSERT_FALSE(rec.empty());
        EXPECT_EQ(rec[0].op, CanvasOp::Point);
        EXPECT_NEAR(rec[0].x1, 5, 1e-4);
        EXPECT_NEAR(rec[0].y1, 49 * v + 10 * c.exaggeration, 1e-3);
        for (int n = 2; n <= 49; ++n) tick();
        EXPECT_TRUE(running());
        rec = tick();
        EXPECT_NEAR(rec[0].x1, 5 + 49 * c.h, 1e-3);
        EXPECT_NEAR(rec[0].y1, 10 * c.exaggeration, 1e-3);
        EXPECT_EQ(st->xray_row, 0);
        EXPECT_FALSE(running());
        EXPECT_FALSE(shown(kXrayStop));
        EXPECT_FALSE(shown(kXrayContinue));
    }
}

// The layered project: elevations 2..14, so h = (12 / 3) / 4 = 1 and v = 5.
TEST_F(XrayTest, TicksDrawOneRowEachFromTheBack) {
    use(test::make_layered_project());
    start_xray_view(*st);
    ASSERT_FLOAT_EQ(st->xray_step_y, 1);
    ASSERT_FLOAT_EQ(st->xray_step_z, 5);
    for (int row = 3; row >= 1; --row) {
        SCOPED_TRACE(row);
        const std::vector<CanvasRecord> rec = tick();
        // Surfaces 4, 2 and 1 (the piezometric surface 3 is left out): a point, then
        // three segments each.
        ASSERT_EQ(rec.size(), 12u);
        const double oy = 3 - row, oz = 5 * (row - 1);
        const int surfaces[] = {4, 2, 1};
        const Colour colours[] = {kSliding, kLayer2, kLayer1};
        for (int s = 0; s < 3; ++s) {
            const CanvasRecord& p = rec[4 * s];
            EXPECT_EQ(p.op, CanvasOp::Point);
            EXPECT_NEAR(p.x1, oy, 1e-4);
            EXPECT_NEAR(p.y1, oz + test::layered_elevation(row, 1, surfaces[s]), 1e-4);
            for (int j = 2; j <= 4; ++j) {
                const CanvasRecord& l = rec[4 * s + j - 1];
                EXPECT_EQ(l.colour, colours[s]);
                EXPECT_NEAR(l.x2, oy + 10 * (j - 1), 1e-4);
                EXPECT_NEAR(l.y2, oz + test::layered_elevation(row, j, surfaces[s]), 1e-4);
            }
        }
        EXPECT_EQ(st->xray_row, row - 1);
        EXPECT_EQ(running(), row > 1);
    }
    for (const CanvasRecord& r : xray().records()) EXPECT_NE(r.colour, kPiezo1);
    EXPECT_FALSE(shown(kXrayStop));
    EXPECT_FALSE(shown(kXrayContinue));
    // A tick after the end draws nothing.
    EXPECT_TRUE(tick().empty());
}

TEST_F(XrayTest, WaterLayersAndAnUndefinedSlidingSurface) {
    use(test::make_layered_project(false));
    st->material_type(1) = kWater;
    start_xray_view(*st);
    const std::vector<CanvasRecord> rec = tick();
    ASSERT_EQ(rec.size(), 8u);  // surfaces 2 and 1 only
    EXPECT_EQ(rec[1].colour, kLayer2);
    EXPECT_EQ(rec[5].colour, kWaterColour);
}

TEST_F(XrayTest, ArrowsOfTheRowsForcesAndThrusts) {
    // Five rows at X 0, 5, .., 20; forces at X 12 and 12.5 belong to row 3 (X 10,
    // band 7.5 < |X| <= 12.5), the one at X 12.6 to row 4.
    use(test::make_plan_project(5, 3, 0, 20, 0, 20, 1, 0));
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) st->surface_elevation(i, j, 1) = static_cast<float>(j);  // 1..3
    st->vertical_exaggeration = 2;
    st->external_force_count = 3;
    const float xs[] = {12, 12.5f, 12.6f};
    for (int k = 1; k <= 3; ++k) {
        st->external_force_point_x(k) = xs[k - 1];
        st->external_force_point_y(k) = 10;
        st->external_force_point_z(k) = 2;
        st->external_force_horizontal_component(k) = 0;
        st->external_force_vertical_component(k) = 30;
    }
    st->external_force_horizontal_skipped(2) = 1;
    st->row_toe_thrust(3) = 60;
    st->row_toe_thrust_y(3) = 4;
    st->row_toe_thrust_z(3) = 1;
    st->row_crack_thrust(3) = 15;
    st->row_crack_thrust_z(3) = 3;
    st->tension_crack_y = 16;
    compute_max_force(*st);
    ASSERT_FLOAT_EQ(st->largest_force, 60);
    start_xray_view(*st);
    // Elevations 1..3 doubled: range 4, h = 4 / 3 / 6, v = 5 h.
    const double h = 4.0 / 3 / 6, v = 5 * h;

    const std::vector<CanvasRecord> row5 = tick();
    const std::vector<CanvasRecord> row4 = tick();
    const std::vector<CanvasRecord> row3 = tick();
    auto red = [](const std::vector<CanvasRecord>& r) {
        std::vector<CanvasRecord> out;
        for (const CanvasRecord& x : r)
            if (x.op == CanvasOp::Line && x.colour == 255) out.push_back(x);
        return out;
    };
    EXPECT_TRUE(red(row5).empty());
    EXPECT_EQ(red(row4).size(), 5u);  // one force: two shafts, one head
    const std::vector<CanvasRecord> red3 = red(row3);
    ASSERT_EQ(red3.size(), 10u);  // two forces
    const double sh = std::fabs(xray().scale_height()), sw = std::fabs(xray().scale_width());
    const double s = sh / 6 / 60;
    // Row 3 at oy = 2 h, oz = 2 v; the force's point at (oy + 10, oz + 2 x 2).
    const double oy = 2 * h, oz = 2 * v;
    const CanvasRecord& shaft = red3[1];
    EXPECT_NEAR(shaft.x1, oy + 10, 1e-4);
    EXPECT_NEAR(shaft.y1, oz + 4, 1e-4);
    EXPECT_NEAR(shaft.y2 - shaft.y1, 30 * s, 1e-4);
    const CanvasRecord& head = red3[2];
    EXPECT_NEAR(head.x2 - head.x1, -sw / 265, 1e-4);
    EXPECT_NEAR(head.y2 - head.y1, sh / 40, 1e-4);
    for (const CanvasRecord& r : red3) EXPECT_EQ(r.width, 1);

    std::vector<CanvasRecord> blue;
    for (const CanvasRecord& x : row3)
        if (x.op == CanvasOp::Line && x.colour == 0xFF0000) blue.push_back(x);
    ASSERT_EQ(blue.size(), 10u);
    // Toe thrust 60 at (oy + 4, oz + 1 x 2), horizontal -60 s; crack 15 at (oy + 16, oz + 6).
    EXPECT_NEAR(blue[0].x1, oy + 4, 1e-4);
    EXPECT_NEAR(blue[0].y1, oz + 2, 1e-4);
    EXPECT_NEAR(blue[0].x2, oy + 4 + 60 * s, 1e-4);
    EXPECT_NEAR(blue[5].x1, oy + 16, 1e-4);
    EXPECT_NEAR(blue[5].y1, oz + 6, 1e-4);
    EXPECT_NEAR(blue[5].x2, oy + 16 + 15 * s, 1e-4);
}

TEST_F(XrayTest, StopAndContinueGoOnWithTheNextRow) {
    use(test::make_layered_project());
    start_xray_view(*st);
    tick();
    xray_stop(*st);
    EXPECT_FALSE(running());
    EXPECT_TRUE(shown(kXrayContinue));
    EXPECT_FALSE(shown(kXrayStop));
    xray_continue(*st);
    EXPECT_TRUE(running());
    EXPECT_TRUE(shown(kXrayStop));
    EXPECT_FALSE(shown(kXrayContinue));
    const std::vector<CanvasRecord> rec = tick();
    ASSERT_FALSE(rec.empty());
    EXPECT_NEAR(rec[0].x1, 1, 1e-5);  // row 2: one step right, one step down
    EXPECT_NEAR(rec[0].y1, 5 + test::layered_elevation(2, 1, 4), 1e-4);

    // Starting again after a pause restarts from the last row on a cleared picture;
    // Continue stays visible beside Stop.
    xray_stop(*st);
    start_xray_view(*st);
    EXPECT_EQ(st->xray_row, 3);
    EXPECT_TRUE(running());
    EXPECT_TRUE(shown(kXrayStop));
    EXPECT_TRUE(shown(kXrayContinue));
    EXPECT_EQ(xray().records().back().op, CanvasOp::Clear);
}

TEST_F(XrayTest, ARowTheGridNoLongerHoldsEndsTheAnimation) {
    struct Case {
        const char* name;
        void (*change)(State&);
    };
    const Case cases[] = {
        {"counter beyond the rows", [](State& s) { s.xray_row = 9; }},
        {"grid cut to two rows",
         [](State& s) {
             s.grid_rows = 2;
             allocate_grid_arrays(s);
         }},
        {"counter below 1", [](State& s) { s.xray_row = -4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(test::make_layered_project());
        start_xray_view(*st);
        c.change(*st);
        EXPECT_TRUE(tick().empty());
        EXPECT_FALSE(running());
        EXPECT_FALSE(shown(kXrayStop));
        EXPECT_FALSE(shown(kXrayContinue));
    }
}

}  // namespace
}  // namespace vek
