// Fitting the world into a window, worked by hand, and the elevation range.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/recording_canvas.h"
#include "render/fitting.h"
#include "render_test_project.h"

namespace vek {
namespace {

struct FitCase {
    const char* name;
    float left, bottom, width, height;  // data
    float win_w, win_h, off_x, off_y, margin;
    // Expected box (worked by hand) and the editor's level 3.
    double v_left, v_bottom, v_right, v_top, pick;
    double e_left, e_bottom, e_right, e_top;
};

// Width fitted 100 x 50 in 1000 x 800, m 0.1: s = 100 / 0.8 / 1000 = 0.125, W = 125,
// H = 100; the 50 of slack split, 25 each side; editor bottom margin m W = 12.5.
// Height fitted 100 x 100 in 1000 x 500: s = 100 / 0.8 / 500 = 0.25, W = 250, H = 125;
// editor: all free room left, right end of the data m W = 25 from the right edge.
// Equal ratios (100 x 50 in 1000 x 500): the width is fitted, which only the
// editor shows: its bottom margin is m W = 12.5 (a height fit would give m H = 6.25).
// Flat data at bottom 10: width fitted, centred on 10 (H = 100).
// Offset strip (plan of active columns, 1000 x 500, 0..100 x 0..50, m 0.11):
// s = 100 / 0.78 / 770; the box spans the whole window.
const FitCase kFitCases[] = {
    {"width_fitted", 0, 0, 100, 50, 1000, 800, 0, 0, 0.1f, -12.5, -25, 112.5, 75, 1.25, -12.5, -12.5, 112.5, 87.5},
    {"height_fitted", 0, 0, 100, 100, 1000, 500, 0, 0, 0.1f, -75, -12.5, 175, 112.5, 2.5, -125, -12.5, 125, 112.5},
    {"equal_ratio", 0, 0, 100, 50, 1000, 500, 0, 0, 0.1f, -12.5, -6.25, 112.5, 56.25, 1.25, -12.5, -12.5, 112.5, 50},
    {"flat", 0, 10, 100, 0, 1000, 800, 0, 0, 0.1f, -12.5, -40, 112.5, 60, 1.25, -12.5, -2.5, 112.5, 97.5},
    {"offset_strip", 0, 0, 100, 50, 770, 500, 230, 0, 0.11f, -(100.0 / 0.78 / 770 * 230) - 0.11 * (100.0 / 0.78),
     -(100.0 / 0.78 / 770 * 500 - 50) / 2, -(0.11 * 100.0 / 0.78) + 100.0 / 0.78,
     -(100.0 / 0.78 / 770 * 500 - 50) / 2 + 100.0 / 0.78 / 770 * 500, (100.0 / 0.78 / 770 * 1000) / 100, 0, 0, 0, 0},
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, BoxAsWorkedByHand) {
    const FitCase& c = GetParam();
    auto st = std::make_unique<State>();
    st->data_left = c.left;
    st->data_bottom = c.bottom;
    st->data_width = c.width;
    st->data_height = c.height;
    st->window_width = c.win_w;
    st->window_height = c.win_h;
    st->window_offset_x = c.off_x;
    st->window_offset_y = c.off_y;
    st->fit_margin = c.margin;
    fit_scale_box(*st);
    const double tol = 1e-4 * (std::fabs(c.v_right - c.v_left) + 1);
    EXPECT_NEAR(st->view_left, c.v_left, tol);
    EXPECT_NEAR(st->view_bottom, c.v_bottom, tol);
    EXPECT_NEAR(st->view_right, c.v_right, tol);
    EXPECT_NEAR(st->view_top, c.v_top, tol);
    EXPECT_NEAR(st->pick_tolerance, c.pick, tol);
    EXPECT_GT(st->view_top, st->view_bottom);

    if (c.off_x == 0) {
        const float vl = st->view_left, vb = st->view_bottom;
        fit_scale_box_editor(*st);
        EXPECT_NEAR(st->zoom_left(3), c.e_left, tol);
        EXPECT_NEAR(st->zoom_bottom(3), c.e_bottom, tol);
        EXPECT_NEAR(st->zoom_right(3), c.e_right, tol);
        EXPECT_NEAR(st->zoom_top(3), c.e_top, tol);
        // The editor's fit leaves the view box alone.
        EXPECT_EQ(st->view_left, vl);
        EXPECT_EQ(st->view_bottom, vb);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FitTest, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FitTest, OffsetStripMatchesTheActiveColumnsExample) {
    // About -52.40 .. 114.10 across and -16.63 .. 66.63 up; the grid starts 230 + 0.11 x 770
    // = 314.7 window units from the left edge.
    auto st = std::make_unique<State>();
    st->data_width = 100;
    st->data_height = 50;
    st->window_width = 770;
    st->window_height = 500;
    st->window_offset_x = 230;
    st->fit_margin = 0.11f;
    fit_scale_box(*st);
    EXPECT_NEAR(st->view_left, -52.40, 0.005);
    EXPECT_NEAR(st->view_right, 114.10, 0.005);
    EXPECT_NEAR(st->view_bottom, -16.63, 0.005);
    EXPECT_NEAR(st->view_top, 66.63, 0.005);
    const double s = (st->view_right - st->view_left) / 1000.0;
    EXPECT_NEAR((0 - st->view_left) / s, 314.7, 0.05);
}

TEST(FitTest, ZeroDataWidthGivesAnEmptyBoxThatNoWindowTakes) {
    auto st = std::make_unique<State>();
    st->data_left = 5;
    st->data_width = 0;
    st->data_height = 10;
    st->window_width = 1000;
    st->window_height = 800;
    st->fit_margin = 0.1f;
    fit_scale_box(*st);  // data ratio taken as 0.01: width fitted with a zero scale
    EXPECT_EQ(st->view_right - st->view_left, 0.0f);

    RecordingCanvas canvas(1000, 800);
    ASSERT_TRUE(canvas.set_scale(0, 10, 10, 0));
    EXPECT_FALSE(apply_view_box(canvas, *st));
    EXPECT_EQ(canvas.scale_left(), 0);  // the old box stays
    EXPECT_EQ(canvas.scale_width(), 10);
}

TEST(FitTest, ZeroWindowIsRefusedByTheCanvas) {
    auto st = std::make_unique<State>();
    st->data_width = 100;
    st->data_height = 50;
    st->window_width = 0;
    st->window_height = 0;
    st->fit_margin = 0.1f;
    fit_scale_box(*st);
    RecordingCanvas canvas(0, 0);
    EXPECT_FALSE(apply_view_box(canvas, *st));
}

TEST(FitTest, EditorFitOfAWideWindowPutsTheDataTopAboveTheBox) {
    // 100 x 24 in 1000 x 250 (ratio .24 < .25: width fitted): s = .125, W = 125, H = 31.25;
    // bottom = -m W = -12.5, top = 18.75 < 24.
    auto st = std::make_unique<State>();
    st->data_width = 100;
    st->data_height = 24;
    st->window_width = 1000;
    st->window_height = 250;
    st->fit_margin = 0.1f;
    fit_scale_box_editor(*st);
    EXPECT_NEAR(st->zoom_bottom(3), -12.5, 1e-5);
    EXPECT_NEAR(st->zoom_top(3), 18.75, 1e-5);
    EXPECT_LT(st->zoom_top(3), 24);
}

// ---- elevation range ----

class ElevationRangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two layers, one piezometric surface, the sliding surface: 4 surfaces on 2 x 3.
        st = test::make_plan_project(2, 3, 0, 10, 0, 20, 2, 1);
        fill(1, 10);
        fill(2, 30);
        fill(3, 25);
        fill(4, -50);  // the sliding surface
        st->surface_elevation(2, 3, 2) = 34;
        st->surface_elevation(1, 2, 1) = 7;
        st->base_z = -100;
    }
    void fill(int k, float z) {
        for (int i = 1; i <= st->grid_rows; ++i)
            for (int j = 1; j <= st->grid_cols; ++j) st->surface_elevation(i, j, k) = z;
    }
    std::unique_ptr<State> st;
};

TEST_F(ElevationRangeTest, WithoutSlidingSurfaceItsSlotIsNotRead) {
    st->sliding_surface_defined = kFalse;
    compute_elevation_range(*st);
    EXPECT_EQ(st->elevation_min, 7);
    EXPECT_EQ(st->elevation_max, 34);
}

TEST_F(ElevationRangeTest, SlidingSurfaceLowersTheMinimumDownToBase) {
    st->sliding_surface_defined = kTrue;
    compute_elevation_range(*st);
    EXPECT_EQ(st->elevation_min, -50);
    st->base_z = -20;
    compute_elevation_range(*st);
    EXPECT_EQ(st->elevation_min, -20);
    EXPECT_EQ(st->elevation_max, 34);
}

TEST_F(ElevationRangeTest, AllSurfacesBelowBaseGiveAMinimumAboveTheMaximum) {
    st->base_z = 100;
    compute_elevation_range(*st);
    EXPECT_EQ(st->elevation_min, 100);
    EXPECT_EQ(st->elevation_max, 34);
}

TEST_F(ElevationRangeTest, GridArraysSmallerThanTheCountsAreNotOverrun) {
    st->grid_rows = 50;  // counts changed without re-creating the arrays
    st->grid_cols = 50;
    st->surface_count = 9;
    st->sliding_surface_defined = kTrue;
    compute_elevation_range(*st);
    EXPECT_EQ(st->elevation_min, -50);
    EXPECT_EQ(st->elevation_max, 34);
}

// ---- main caption ----

TEST(ViewCaptionTest, PrefixHasTenBlanksAndTheSuffixNine) {
    auto st = std::make_unique<State>();
    test::FakeWindows w;
    w.attach(*st);
    st->data_file_path = "C:\\A.VEK";
    set_view_main_caption(*st, kSuffixPlan);
    EXPECT_EQ(w.main.caption(), "BREVA_W          File C:\\A.VEK         PLAN, COLUMN ASSEMBLY");
}

}  // namespace
}  // namespace vek
