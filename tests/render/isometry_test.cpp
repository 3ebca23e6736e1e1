// The isometric view and the critical-surface isometry, as recorded primitives
// checked against the projection worked out independently.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "layered_project.h"
#include "platform/recording_canvas.h"
#include "render/isometry.h"

namespace vek {
namespace {

using test::kLayer1;
using test::kLayer2;
using test::kPiezo1;
using test::kSliding;

// The projection, written out from its definition: the Y direction at theta =
// angle * 3.14 / 180 above the horizontal, the X direction at 3.1415 / 2 - theta.
struct Projection {
    double theta, phi, dx, dy, zmin, vx;
    double x(int i, int j) const { return (j - 1) * dy * std::cos(theta) - (i - 1) * dx * std::cos(phi); }
    double y(int i, int j, double z) const {
        return (j - 1) * dy * std::sin(theta) + (i - 1) * dx * std::sin(phi) + (z - zmin) * vx;
    }
};

Projection projection(double angle, double dx, double dy, double zmin, double vx) {
    const double theta = angle * 3.14 / 180;
    return Projection{theta, 3.1415 / 2 - theta, dx, dy, zmin, vx};
}

void expect_at(const CanvasRecord& r, double x, double y, double tol = 2e-4) {
    EXPECT_NEAR(r.x2, x, tol);
    EXPECT_NEAR(r.y2, y, tol);
}

TEST(IsometryAngles, TwoValuesOfPi) {
    const IsometryAngles a = isometry_angles(30.0f);
    EXPECT_NEAR(a.theta, 0.523333, 1e-6);
    EXPECT_NEAR(a.phi, 1.047417, 1e-6);  // not 60 degrees: 1.57075 - 0.523333
    // The plan directions stand at 90.0027 degrees on the screen, whatever the angle.
    for (float angle : {0.0f, 30.0f, 45.0f, 90.0f}) {
        const IsometryAngles b = isometry_angles(angle);
        EXPECT_NEAR((3.14159265358979 - b.phi - b.theta) * 180 / 3.14159265358979, 90.0027, 1e-4);
    }
    // Angle 0: Y horizontal, X nearly vertical; angle 90: Y nearly vertical.
    EXPECT_NEAR(std::cos(isometry_angles(0).phi), 0.0000463, 1e-7);
    EXPECT_NEAR(isometry_angles(90).theta, 1.57, 1e-12);
}

class IsometryTest : public ::testing::Test {
protected:
    void use(std::unique_ptr<State> s) {
        st = std::move(s);
        w.attach(*st);
        w.views.calls.clear();
        pic3().forget();
    }
    RecordingCanvas& pic3() { return *w.views.recording(ViewWindow::Pic3); }
    RecordingCanvas& plot() { return *w.views.recording(ViewWindow::Plot); }
    std::unique_ptr<State> st;
    test::FakeWindows w;
};

TEST_F(IsometryTest, WorkedExampleOfThreeByThree) {
    // DX = DY = 10, all nodes at 0 but node (2, 3) at 5: zmin 0, zmax 5.
    use(test::make_plan_project(3, 3, 0, 20, 0, 20, 1, 0));
    st->isometry_angle = 30;
    st->surface_elevation(2, 3, 1) = 5;
    draw_isometry(*st, 1);
    EXPECT_NEAR(st->data_width, 40.979, 1e-3);
    EXPECT_NEAR(st->data_left, -14.994, 1e-3);
    EXPECT_NEAR(st->data_height, 45.977, 1e-3);
    EXPECT_FLOAT_EQ(st->data_bottom, 0.0f);
    EXPECT_FLOAT_EQ(st->fit_margin, 0.05f);
    // Pass A, column 3: its point, then the segment into node (2, 3).
    const std::vector<CanvasRecord>& rec = pic3().records();
    ASSERT_GE(rec.size(), 1u + 3 + 3 + 3);
    EXPECT_EQ(rec[7].op, CanvasOp::Point);
    expect_at(rec[8], 12.325, 23.657, 1e-3);
}

TEST_F(IsometryTest, TiltedPlane) {
    // A plane rising 2 a row and 1 a column on a 3 x 4 grid, DX 5 and DY 10, seen at
    // 45 degrees with the heights doubled.
    use(test::make_plan_project(3, 4, 0, 10, 0, 30, 1, 0));
    st->isometry_angle = 45;
    st->vertical_exaggeration = 2;
    st->layer_colours(1) = std::to_string(kLayer1);
    auto plane = [](int i, int j) { return 10.0 + 2 * (i - 1) + (j - 1); };
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j) st->surface_elevation(i, j, 1) = static_cast<float>(plane(i, j));
    draw_isometry(*st, 1);
    const Projection p = projection(45, 5, 10, 10, 2);

    const std::vector<CanvasRecord>& rec = pic3().records();
    // Clear; pass A: 4 columns of a point and 2 segments; pass B: 3 rows of a point
    // and 3 segments; the front edges of surface 1 (no sliding surface defined):
    // row 1 (a point, 3 segments) and column 1 (a point, 2 segments).
    ASSERT_EQ(rec.size(), 1u + 4 * 3 + 3 * 4 + 4 + 3);
    std::size_t at = 1;
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(rec[at].op, CanvasOp::Point);
        EXPECT_EQ(rec[at].colour, kBlack);
        EXPECT_NEAR(rec[at].x1, p.x(1, j), 2e-4);
        EXPECT_NEAR(rec[at].y1, p.y(1, j, plane(1, j)), 2e-4);
        for (int i = 2; i <= 3; ++i) {
            const CanvasRecord& r = rec[at + i - 1];
            EXPECT_EQ(r.op, CanvasOp::Line);
            EXPECT_EQ(r.colour, kLayer1);
            EXPECT_EQ(r.width, 1);
            expect_at(r, p.x(i, j), p.y(i, j, plane(i, j)));
        }
        at += 3;
    }
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(rec[at].x1, p.x(i, 1), 2e-4);
        EXPECT_NEAR(rec[at].y1, p.y(i, 1, plane(i, 1)), 2e-4);
        for (int j = 2; j <= 4; ++j) expect_at(rec[at + j - 1], p.x(i, j), p.y(i, j, plane(i, j)));
        at += 4;
    }
    // A plane's rows project to straight lines: equal steps along each row.
    const double step_x = p.x(1, 2) - p.x(1, 1), step_y = p.y(1, 2, plane(1, 2)) - p.y(1, 1, plane(1, 1));
    EXPECT_NEAR(step_x, 10 * std::cos(p.theta), 1e-9);
    EXPECT_NEAR(step_y, 10 * std::sin(p.theta) + 1 * 2, 1e-9);
    for (int j = 2; j <= 4; ++j) {
        const CanvasRecord& r = rec[1 + 12 + j - 1];  // row 1 of pass B
        EXPECT_NEAR(r.x2 - r.x1, step_x, 2e-4);
        EXPECT_NEAR(r.y2 - r.y1, step_y, 2e-4);
    }
    // The front edges start at node (1, 1) again.
    EXPECT_NEAR(rec[at].x1, 0, 1e-6);
    EXPECT_NEAR(rec[at].y1, 0, 1e-6);
    expect_at(rec[at + 3], p.x(1, 4), p.y(1, 4, plane(1, 4)));
    expect_at(rec[at + 4 + 2], p.x(3, 1), p.y(3, 1, plane(3, 1)));

    // Box: data extents with the node counts, the fit of margin 0.05.
    EXPECT_NEAR(st->data_width, 3 * 5 * std::cos(p.phi) + 4 * 10 * std::cos(p.theta), 1e-4);
    EXPECT_NEAR(st->data_height, 3 * 5 * std::sin(p.phi) + 4 * 10 * std::sin(p.theta) + 7 * 2, 1e-4);  // heights 10..17
    EXPECT_NEAR(st->data_left, -3 * 5 * std::cos(p.phi), 1e-4);
}

TEST_F(IsometryTest, SlidingSurfaceStandsOutInsideTheGround) {
    // The layered project: the sliding surface lies on the ground except at columns
    // 2 and 3; a segment takes the ground colour where its end node lies exactly on
    // the ground.
    use(test::make_layered_project());
    draw_isometry(*st, 4);
    const std::vector<CanvasRecord>& rec = pic3().records();
    // Pass A, column 1 (rows 2 and 3 on the ground), column 2 (all below).
    EXPECT_EQ(rec[2].colour, kLayer2);
    EXPECT_EQ(rec[3].colour, kLayer2);
    EXPECT_EQ(rec[5].colour, kSliding);
    EXPECT_EQ(rec[6].colour, kSliding);
    // Pass B starts after 4 columns of 3 records: row 1 leads into columns 2, 3, 4.
    EXPECT_EQ(rec[1 + 12 + 1].colour, kSliding);
    EXPECT_EQ(rec[1 + 12 + 2].colour, kSliding);
    EXPECT_EQ(rec[1 + 12 + 3].colour, kLayer2);
    // Front edges of surfaces 4 down to 1 (the sliding surface is defined), each
    // two polylines of a point and 3 or 2 segments, in the surfaces' own colours.
    const std::size_t edges = 1 + 12 + 12;
    ASSERT_EQ(rec.size(), edges + 4 * 7);
    const Colour colours[] = {kSliding, kPiezo1, kLayer2, kLayer1};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(rec[edges + 7 * n + 1].colour, colours[n]) << n;
        EXPECT_EQ(rec[edges + 7 * n + 5].colour, colours[n]) << n;
    }
}

TEST_F(IsometryTest, EdgesStopBelowAnUndefinedSlidingSurface) {
    use(test::make_layered_project(false));
    draw_isometry(*st, 2);
    // Mesh in the ground's colour, then the edges of surfaces 3 down to 1.
    EXPECT_EQ(pic3().records().size(), 1u + 12 + 12 + 3 * 7);
    EXPECT_EQ(pic3().records()[2].colour, kLayer2);
}

TEST_F(IsometryTest, CaptionsAndState) {
    struct Case {
        int surface;
        const char* window;
        const char* main_suffix;
        std::int16_t piezo_number;
        Colour mesh;
    };
    const Case cases[] = {
        {1, "TOP SURFACE OF LAYER  1", "         ISOMETRY, LAYER  1", -1, kLayer1},
        {2, "TOP SURFACE OF LAYER  2", "         ISOMETRY, LAYER  2", 0, kLayer2},
        {3, "PIEZOMETRIC SURFACE  1", "         ISOMETRY, LAYER  3", 1, kPiezo1},
        {4, "SLIDING SURFACE", "         ISOMETRY, LAYER  4", 2, kSliding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        use(test::make_layered_project());
        st->view_left = 1;
        st->view_top = 2;
        st->view_right = 3;
        st->view_bottom = -4;
        draw_isometry(*st, c.surface);
        EXPECT_EQ(w.views.window_caption(ViewWindow::Pic3), c.window);
        EXPECT_EQ(w.main.caption(), std::string("BREVA_W          File C:\\SLOPE.VEK") + c.main_suffix);
        EXPECT_EQ(st->isometry_piezo_number, c.piezo_number);
        EXPECT_EQ(st->isometry_surface, c.surface);
        EXPECT_EQ(pic3().records()[5].colour, c.mesh);  // column 2, into row 2: below the ground
        // The other drawings' box survives; the window has its own.
        EXPECT_FLOAT_EQ(st->view_left, 1);
        EXPECT_FLOAT_EQ(st->view_top, 2);
        EXPECT_FLOAT_EQ(st->view_right, 3);
        EXPECT_FLOAT_EQ(st->view_bottom, -4);
        EXPECT_LT(pic3().scale_left(), 0);
        ASSERT_FALSE(w.views.calls.empty());
        EXPECT_EQ(w.views.calls.front(), "show vek_pic3");
        EXPECT_EQ(w.pointer.busy_calls, 1);
        EXPECT_FALSE(w.pointer.is_busy());
        w.pointer = RecordedPointer();
    }
}

TEST_F(IsometryTest, RedrawWithoutShow) {
    use(test::make_layered_project());
    st->redraw_without_show = kTrue;
    draw_isometry(*st, 2);
    for (const std::string& call : w.views.calls) EXPECT_NE(call, "show vek_pic3");
    EXPECT_EQ(w.views.window_caption(ViewWindow::Pic3), "TOP SURFACE OF LAYER  2");
    EXPECT_EQ(w.main.caption(), "BREVA_W          File C:\\SLOPE.VEK         ISOMETRY, LAYER  2");
    EXPECT_GT(pic3().records().size(), 1u);
}

TEST_F(IsometryTest, CriticalSurfaceCaption) {
    struct Case {
        const char* name;
        float fs, best;
        const char* caption;
    };
    const Case cases[] = {
        {"solved: rounded to three decimals", 1.1f, 1.23456f, "SLIDING SURFACE, FS= 1.235"},
        {"solved: trailing zeros dropped", 1.1f, 1.2f, "SLIDING SURFACE, FS= 1.2"},
        {"solved: below one", 0.9f, 0.953f, "SLIDING SURFACE, FS= .953"},
        {"last trial failed: unrounded", 0.0f, 1.234567f, "SLIDING SURFACE, FS= 1.234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(test::make_layered_project());
        st->factor_of_safety = c.fs;
        st->best_trial_fs = c.best;
        draw_critical_surface_isometry(*st);
        EXPECT_EQ(w.views.window_caption(ViewWindow::Plot), c.caption);
    }
}

TEST_F(IsometryTest, CriticalSurfaceIsFittedToItsProjectedExtents) {
    // The layered project (3 rows, 4 columns, DX = DY = 10, elevations 2..14) on the
    // 1000 x 800 plot picture at 30 degrees. The extents use the node counts:
    // A = 3 DX cos phi, B = 4 DY cos theta; width A + B, height A tan phi + B tan theta
    // + 12, left -A, bottom 0.
    use(test::make_layered_project());
    st->best_trial_fs = 1.5f;
    draw_critical_surface_isometry(*st);
    const Projection p = projection(30, 10, 10, 2, 1);
    const double A = 3 * 10 * std::cos(p.phi), B = 4 * 10 * std::cos(p.theta);
    const double width = A + B, height = A * std::tan(p.phi) + B * std::tan(p.theta) + 12;
    // About 49.6 across and 58.0 up: taller than the picture's 0.8, so the height is
    // fitted with margin 0.05: s = height / 0.9 / 800, the width centred.
    ASSERT_GT(height / width, 0.8);
    const double s = height / 0.9 / 800, W = 1000 * s, H = 800 * s;
    const double left = -A - (W - width) / 2, bottom = -0.05 * H;
    EXPECT_NEAR(plot().scale_left(), left, 1e-4);
    EXPECT_NEAR(plot().scale_width(), W, 1e-4);
    EXPECT_NEAR(plot().scale_top(), bottom + H, 1e-4);
    EXPECT_NEAR(plot().scale_height(), -H, 1e-4);
}

TEST_F(IsometryTest, CriticalSurfaceMeshAndRefresh) {
    use(test::make_layered_project());
    plot().forget();
    st->view_left = 1;
    st->view_top = 2;
    st->view_right = 3;
    st->view_bottom = -4;
    st->best_trial_fs = 1.5f;
    draw_critical_surface_isometry(*st);

    // Every node one step further than its predecessor: along X (4 columns) a point
    // and 3 segments, the first level; along Y (3 rows) a point and 4 segments.
    const Projection p = projection(30, 10, 10, 2, 1);
    auto px = [&](int pp, int q) { return q * 10 * std::cos(p.theta) - pp * 10 * std::cos(p.phi); };
    auto py = [&](int pp, int q, double z) { return q * 10 * std::sin(p.theta) + pp * 10 * std::sin(p.phi) + (z - 2); };
    const std::vector<CanvasRecord>& rec = plot().records();
    ASSERT_EQ(rec.size(), 1u + 4 * 4 + 3 * 5 + 4 * (5 + 4));
    const double z21 = test::layered_elevation(2, 1, 4);
    EXPECT_NEAR(rec[1].x1, px(0, 0), 2e-4);
    EXPECT_NEAR(rec[1].y1, py(0, 0, test::layered_elevation(1, 1, 4)), 2e-4);
    expect_at(rec[2], px(1, 0), py(1, 0, test::layered_elevation(1, 1, 4)));  // level
    EXPECT_NEAR(rec[2].y2, rec[2].y1 + 10 * std::sin(p.phi), 2e-4);
    expect_at(rec[3], px(2, 0), py(2, 0, z21));
    for (std::size_t n = 2; n < 1 + 16 + 15; ++n) {
        if (rec[n].op == CanvasOp::Line) {
            EXPECT_EQ(rec[n].colour, kSliding) << n;
        }
    }
    // Front edges of surfaces 4 down to 1.
    const std::size_t edges = 1 + 16 + 15;
    EXPECT_EQ(rec[edges + 1].colour, kSliding);
    EXPECT_EQ(rec[edges + 9 + 1].colour, kPiezo1);
    EXPECT_EQ(rec[edges + 27 + 1].colour, kLayer1);
    expect_at(rec[edges + 27 + 4], px(0, 4), py(0, 4, test::layered_elevation(1, 4, 1)));

    // The box of the other drawings is kept; the isometry window was redrawn
    // without being shown, with the sliding surface.
    EXPECT_FLOAT_EQ(st->view_left, 1);
    EXPECT_FLOAT_EQ(st->view_bottom, -4);
    EXPECT_EQ(st->surface_index, 4);
    EXPECT_EQ(st->isometry_surface, 4);
    EXPECT_EQ(st->redraw_without_show, kFalse);
    EXPECT_EQ(w.views.window_caption(ViewWindow::Pic3), "SLIDING SURFACE");
    EXPECT_EQ(w.main.caption(), "BREVA_W          File C:\\SLOPE.VEK         ISOMETRY, LAYER  4");
    EXPECT_GT(pic3().records().size(), 1u);
    ASSERT_FALSE(w.views.calls.empty());
    EXPECT_EQ(w.views.calls.front(), "show vek_plot");
    for (const std::string& call : w.views.calls) EXPECT_NE(call, "show vek_pic3");
}

}  // namespace
}  // namespace vek
