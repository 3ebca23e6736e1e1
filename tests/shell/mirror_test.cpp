// Mirror of the model: the reflection of every Y of the project, worked by hand;
// mirroring twice; what is left alone; the command's rebuild and redraw; a built
// sliding surface cleared; and a slope entered facing +Y, once mirrored, solved to
// the same factor of safety as the same slope entered facing -Y.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/column_fixture.h"
#include "analysis/command_line.h"
#include "analysis/sliding_surface.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/rebuild.h"
#include "model/state.h"
#include "model/surface_test_project.h"
#include "model/view_codes.h"
#include "platform/pointer.h"
#include "render/view_port.h"
#include "shell/mirror.h"

namespace vek {
namespace {

using test::GridSpec;

struct Services {
    RecordedMainWindow main_window;
    RecordedPointer pointer;
    RecordedViews views;
    void attach(State& st) {
        st.services.main_window = &main_window;
        st.services.pointer = &pointer;
        st.services.views = &views;
    }
};

// ---- worked cases ----------------------------------------------------------------

// Grid from Y = 20 to Y = 120 (Y0 = 120): every reflected quantity set once.
std::unique_ptr<State> worked_project() {
    auto st = test::make_project(2, 1, GridSpec{3, 11, 0, 40, 20, 120});
    test::set_line(*st, 1, 1, {{20, 5}, {50, 7}, {120, 9}});
    test::set_line(*st, 2, 3, {{30, 12}});
    st->ellipsoid_centre_y = 45;
    st->grid_search_upper_left_y = 40;
    st->grid_search_lower_right_y = 90;
    st->common_point_y = 30;
    st->auto_search_start_y = 60.5f;
    st->plane_count = 3;
    st->plane_y(1) = 25;
    st->plane_y(2) = 70;
    st->plane_y(3) = 119;
    st->plane_dip_direction(1) = 30;
    st->plane_dip_direction(2) = 0;
    st->plane_dip_direction(3) = -45;
    st->external_force_count = 2;
    st->external_force_point_y(1) = 110;
    st->external_force_point_y(2) = 20;
    st->external_force_horizontal_component(1) = 250;
    st->external_force_horizontal_component(2) = -40;
    st->tension_crack_y = 100;
    st->axisymmetric_axis_y = -30;
    st->moment_centre_y = 65;
    return st;
}

TEST(Mirror, WorkedCases) {
    auto st = worked_project();
    mirror_model(*st);

    EXPECT_EQ(st->grid_ymin, 0.0f);
    EXPECT_EQ(st->grid_ymax, 100.0f);
    EXPECT_EQ(st->grid_dy, 10.0f);  // the extent keeps its length

    // A line at Y = 20, 50, 120 (elevations 5, 7, 9) becomes Y = 0, 70, 100 with 9, 7, 5.
    ASSERT_EQ(st->section_point_count(1, 1), 3);
    const float y[] = {0, 70, 100}, z[] = {9, 7, 5};
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(st->section_point_y(1, p, 1), y[p - 1]) << "point " << p;
        EXPECT_EQ(st->section_point_z(1, p, 1), z[p - 1]) << "point " << p;
    }
    // A single point at Y = 30 moves to Y = 90.
    EXPECT_EQ(st->section_point_y(2, 1, 3), 90.0f);
    EXPECT_EQ(st->section_point_z(2, 1, 3), 12.0f);

    EXPECT_EQ(st->ellipsoid_centre_y, 75.0f);
    // Reflected and exchanged: upper-left stays the smaller Y.
    EXPECT_EQ(st->grid_search_upper_left_y, 30.0f);
    EXPECT_EQ(st->grid_search_lower_right_y, 80.0f);
    EXPECT_EQ(st->common_point_y, 90.0f);
    EXPECT_EQ(st->auto_search_start_y, 59.5f);
    EXPECT_EQ(st->plane_y(1), 95.0f);
    EXPECT_EQ(st->plane_y(2), 50.0f);
    EXPECT_EQ(st->plane_y(3), 1.0f);
    EXPECT_EQ(st->plane_dip_direction(1), 150.0f);
    EXPECT_EQ(st->plane_dip_direction(2), -180.0f);
    EXPECT_EQ(st->plane_dip_direction(3), -135.0f);
    // A force applied at Y = 110 moves to Y = 10; its push along Y turns with the model.
    EXPECT_EQ(st->external_force_point_y(1), 10.0f);
    EXPECT_EQ(st->external_force_point_y(2), 100.0f);
    EXPECT_EQ(st->external_force_horizontal_component(1), -250.0f);
    EXPECT_EQ(st->external_force_horizontal_component(2), 40.0f);
    EXPECT_EQ(st->tension_crack_y, 20.0f);
    EXPECT_EQ(st->axisymmetric_axis_y, 150.0f);
    EXPECT_EQ(st->moment_centre_y, 55.0f);  // the point of the axis of rotation
}

struct DipCase {
    float before, after;
};

TEST(Mirror, DipDirectionsMeasuredFromMinusYTurnAboutTheXAxis) {
    // d > 0: 180 - d; d <= 0: -180 - d.
    const DipCase cases[] = {{30, 150}, {0, -180}, {-45, -135},    {90, 90},        {-90, -90},
                             {180, 0},  {-180, 0}, {0.5f, 179.5f}, {-179.5f, -0.5f}};
    auto st = test::make_project(1, 0, GridSpec{3, 3, 0, 10, 0, 10});
    st->plane_count = static_cast<std::int16_t>(std::size(cases));
    for (int i = 1; i <= st->plane_count; ++i) st->plane_dip_direction(i) = cases[i - 1].before;
    mirror_model(*st);
    for (int i = 1; i <= st->plane_count; ++i)
        EXPECT_EQ(st->plane_dip_direction(i), cases[i - 1].after) << "dip direction " << cases[i - 1].before;
}

TEST(Mirror, LeavesXElevationsCountsAndOtherParametersAlone) {
    auto st = worked_project();
    st->section_x(1) = 3;
    st->section_x(2) = 37;
    st->ellipsoid_centre_x = 12;
    st->ellipsoid_centre_z = 66;
    st->tangent_plane_elevation = 4;
    st->ellipsoid_aspect_ratio = 0.5f;
    st->grid_search_upper_left_z = 70;
    st->grid_search_lower_right_z = 50;
    st->common_point_z = 8;
    st->auto_search_start_z = 77;
    st->plane_x(1) = 6;
    st->plane_z(1) = 9;
    st->plane_dip(1) = 35;
    st->external_force_point_x(1) = 14;
    st->external_force_point_z(1) = 33;
    st->external_force_vertical_component(1) = 500;
    st->tension_crack_depth = 2.5f;
    st->tension_crack_water_percent = 50;
    st->axisymmetric_axis_x = -7;
    test::fill_surface(*st, 1, 3.25f);
    mirror_model(*st);

    EXPECT_EQ(st->grid_xmin, 0.0f);
    EXPECT_EQ(st->grid_xmax, 40.0f);
    EXPECT_EQ(st->grid_dx, 20.0f);
    EXPECT_EQ(st->grid_rows, 3);
    EXPECT_EQ(st->grid_cols, 11);
    EXPECT_EQ(st->section_count, 2);
    EXPECT_EQ(st->section_x(1), 3.0f);
    EXPECT_EQ(st->section_x(2), 37.0f);
    EXPECT_EQ(st->section_point_count(1, 1), 3);
    EXPECT_EQ(st->section_point_count(2, 3), 1);
    EXPECT_EQ(st->section_point_count(1, 2), 0);
    EXPECT_EQ(st->ellipsoid_centre_x, 12.0f);
    EXPECT_EQ(st->ellipsoid_centre_z, 66.0f);
    EXPECT_EQ(st->tangent_plane_elevation, 4.0f);
    EXPECT_EQ(st->ellipsoid_aspect_ratio, 0.5f);
    EXPECT_EQ(st->grid_search_upper_left_z, 70.0f);
    EXPECT_EQ(st->grid_search_lower_right_z, 50.0f);
    EXPECT_EQ(st->common_point_z, 8.0f);
    EXPECT_EQ(st->auto_search_start_z, 77.0f);
    EXPECT_EQ(st->plane_x(1), 6.0f);
    EXPECT_EQ(st->plane_z(1), 9.0f);
    EXPECT_EQ(st->plane_dip(1), 35.0f);
    EXPECT_EQ(st->external_force_point_x(1), 14.0f);
    EXPECT_EQ(st->external_force_point_z(1), 33.0f);
    EXPECT_EQ(st->external_force_vertical_component(1), 500.0f);
    EXPECT_EQ(st->tension_crack_depth, 2.5f);
    EXPECT_EQ(st->tension_crack_water_percent, 50.0f);
    EXPECT_EQ(st->axisymmetric_axis_x, -7.0f);
    // Node values are the rebuild's business, not the mirror's.
    EXPECT_EQ(st->surface_elevation(2, 4, 1), 3.25f);
    // Entries past the counts are not touched.
    EXPECT_EQ(st->plane_y(4), 0.0f);
    EXPECT_EQ(st->external_force_point_y(3), 0.0f);
}

// ---- twice -------------------------------------------------------------------------

// Every value the mirror reflects, in the order of the state.
std::vector<float> reflected_values(const State& st) {
    std::vector<float> v{st.grid_ymin,
                         st.grid_ymax,
                         st.ellipsoid_centre_y,
                         st.grid_search_upper_left_y,
                         st.grid_search_lower_right_y,
                         st.common_point_y,
                         st.auto_search_start_y,
                         st.tension_crack_y,
                         st.axisymmetric_axis_y,
                         st.moment_centre_y};
    for (int s = 1; s <= st.section_count; ++s)
        for (int k = 1; k <= st.surface_count; ++k) {
            v.push_back(st.section_point_count(s, k));
            for (int p = 1; p <= st.section_point_count(s, k); ++p) {
                v.push_back(st.section_point_y(s, p, k));
                v.push_back(st.section_point_z(s, p, k));
            }
        }
    for (int i = 1; i <= st.plane_count; ++i) {
        v.push_back(st.plane_y(i));
        v.push_back(st.plane_dip_direction(i));
    }
    for (int f = 1; f <= st.external_force_count; ++f) {
        v.push_back(st.external_force_point_y(f));
        v.push_back(st.external_force_horizontal_component(f));
    }
    return v;
}

// A small project over Y 0..64 whose values are exact in binary, so that the
// reflections are exact too.
std::unique_ptr<State> small_project(float ymin, float ymax) {
    auto st = test::make_project(2, 1, GridSpec{3, 9, 0, 20, ymin, ymax});
    test::set_line(*st, 1, 1, {{ymin, 1}, {ymin + 8.5f, 2}, {ymin + 40.25f, 3}, {ymax, 4}});
    test::set_line(*st, 2, 1, {{ymin, 1.5f}, {ymax, 2.5f}});
    test::set_line(*st, 1, 2, {{ymin, 10}, {ymin + 16, 20}, {ymax, 30}});
    test::set_line(*st, 2, 2, {{ymin + 0.75f, 11}, {ymin + 63, 29}});
    test::set_line(*st, 1, 3, {{ymin + 32, 8}});
    st->ellipsoid_centre_y = ymin + 24;
    st->grid_search_upper_left_y = ymin + 12;
    st->grid_search_lower_right_y = ymin + 36.5f;
    st->common_point_y = ymin + 5;
    st->auto_search_start_y = ymin + 30;
    st->plane_count = 2;
    st->plane_y(1) = ymin + 10;
    st->plane_y(2) = ymin + 50;
    st->plane_dip_direction(1) = 20;
    st->plane_dip_direction(2) = -160;
    st->external_force_count = 1;
    st->external_force_point_y(1) = ymin + 44;
    st->external_force_horizontal_component(1) = 12.5f;
    st->tension_crack_y = ymin + 56;
    st->axisymmetric_axis_y = ymin - 16;
    st->moment_centre_y = ymin + 20;
    return st;
}

TEST(Mirror, TwiceGivesTheProjectBackExactly) {
    auto st = small_project(0, 64);
    const std::vector<float> before = reflected_values(*st);
    mirror_model(*st);
    EXPECT_NE(reflected_values(*st), before);
    mirror_model(*st);
    EXPECT_EQ(reflected_values(*st), before);
}

TEST(Mirror, TwiceFromAGridNotStartingAtZeroGivesItBackShiftedToZero) {
    auto shifted = small_project(16, 80);
    auto at_zero = small_project(0, 64);
    mirror_model(*shifted);
    mirror_model(*shifted);
    EXPECT_EQ(reflected_values(*shifted), reflected_values(*at_zero));
}

TEST(Mirror, ALineOfAnyLengthTheStorageHoldsIsMirroredWhole) {
    auto st = test::make_project(1, 0, GridSpec{1, 11, 0, 0, 0, 300});
    const int n = 301;
    for (int p = 1; p <= n; ++p) {
        st->section_point_y(1, p, 1) = static_cast<float>(p - 1);
        st->section_point_z(1, p, 1) = static_cast<float>(1000 + p);
    }
    st->section_point_count(1, 1) = n;
    mirror_model(*st);
    ASSERT_EQ(st->section_point_count(1, 1), n);
    for (int p = 1; p <= n; ++p) {
        // Point p now holds what point n + 1 - p held, at Y = 300 - (n - p).
        ASSERT_EQ(st->section_point_y(1, p, 1), static_cast<float>(p - 1)) << "point " << p;
        ASSERT_EQ(st->section_point_z(1, p, 1), static_cast<float>(1000 + n + 1 - p)) << "point " << p;
    }
}

// ---- the command -------------------------------------------------------------------

struct CommandCase {
    const char* name;
    int rows;
    std::vector<std::string> calls;
    std::string pic_caption;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class MirrorCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(MirrorCommand, RebuildsFromTheMirroredLinesAndRedraws) {
    const CommandCase& c = GetParam();
    // Ground falling from 30 at Y = 0 to 10 at Y = 100 on both sections; a layer top
    // 4 below it at constant depth. Grid Y 0..100 by 10.
    auto st = test::make_project(2, 0, GridSpec{c.rows, 11, 0, c.rows > 1 ? 20.0f : 0.0f, 0, 100});
    test::set_line(*st, 1, 2, {{0, 30}, {100, 10}});
    test::set_line(*st, 2, 2, {{0, 30}, {100, 10}});
    st->surface_input_method(1) = kInputConstantDepth;
    st->surface_depth(1) = 4;
    Services sv;
    sv.attach(*st);
    st->view_code = kViewLongitudinalSection;
    mirror_model_command(*st);

    // Mirrored ground: 10 at Y = 0 rising to 30 at Y = 100, z = 10 + y / 5.
    for (int i = 1; i <= c.rows; ++i)
        for (int j = 1; j <= 11; ++j) {
            const float y = 10.0f * static_cast<float>(j - 1);
            EXPECT_FLOAT_EQ(st->surface_elevation(i, j, 2), 10 + y / 5) << i << ", " << j;
            EXPECT_FLOAT_EQ(st->surface_elevation(i, j, 1), 6 + y / 5) << i << ", " << j;
        }
    EXPECT_EQ(st->view_code, kViewIsometry);
    EXPECT_EQ(sv.views.calls, c.calls);
    EXPECT_EQ(sv.views.window_caption(ViewWindow::Pic), c.pic_caption);
    // The busy pointer during the mirror and again during the rebuild, default after.
    EXPECT_EQ(sv.pointer.busy_calls, 2);
    EXPECT_EQ(sv.pointer.restore_calls, 2);
    EXPECT_FALSE(sv.pointer.is_busy());
}

INSTANTIATE_TEST_SUITE_P(
    Views, MirrorCommand,
    ::testing::Values(CommandCase{"several_rows_isometry_of_the_ground", 3, {"draw_isometry 2"}, ""},
                      CommandCase{
                          "one_row_longitudinal_section", 1, {"draw_longitudinal_section"}, "LONGITUDINAL SECTION"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MirrorCommand, SurfaceFromAGridFileKeepsItsNodeValues) {
    auto st = test::make_project(2, 0, GridSpec{2, 3, 0, 10, 0, 10});
    test::set_line(*st, 1, 2, {{0, 30}, {10, 10}});
    test::set_line(*st, 2, 2, {{0, 30}, {10, 10}});
    st->surface_input_method(1) = kInputGridFile;
    const float grid_values[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j) st->surface_elevation(i, j, 1) = grid_values[i - 1][j - 1];
    mirror_model_command(*st);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(st->surface_elevation(i, j, 1), grid_values[i - 1][j - 1]);
    EXPECT_EQ(st->surface_elevation(1, 1, 2), 10.0f);
    EXPECT_EQ(st->surface_elevation(1, 3, 2), 30.0f);
}

// Axisymmetric interpolation: section 1 turned about a vertical axis outside the
// grid. With the axis mirrored too, the rebuilt surface is the mirror image of the
// one before: node (i, j) takes the value node (i, cols + 1 - j) had.
TEST(MirrorCommand, AxisymmetricSurfaceComesOutAsTheMirrorImage) {
    auto st = test::make_project(1, 0, GridSpec{5, 11, -20, 20, 0, 100});
    st->interpolation_method = 3;
    st->axisymmetric_axis_x = 0;
    st->axisymmetric_axis_y = -50;
    test::set_line(*st, 1, 1, {{0, 40}, {50, 35}, {90, 20}, {140, 12}, {200, 10}});
    rebuild_all_surfaces(*st);
    std::vector<float> before;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 11; ++j) before.push_back(st->surface_elevation(i, j, 1));
    // The surface is not symmetric in Y, so the comparison below can fail.
    ASSERT_GT(before[0] - before[10], 5.0f);

    mirror_model_command(*st);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 11; ++j)
            EXPECT_NEAR(st->surface_elevation(i, j, 1), before[static_cast<std::size_t>((i - 1) * 11 + (11 - j))], 1e-4)
                << i << ", " << j;
}

// ---- a built sliding surface --------------------------------------------------------

TEST(MirrorCommand, ClearsABuiltSlidingSurfaceAndDisablesSolve) {
    auto st = test::make_project(1, 0, GridSpec{3, 21, 0, 20, 0, 100});
    test::set_line(*st, 1, 1, {{0, 10}, {40, 10}, {60, 30}, {100, 30}});
    test::set_line(*st, 2, 1, {{0, 10}, {40, 10}, {60, 30}, {100, 30}});
    Services sv;
    sv.attach(*st);
    rebuild_all_surfaces(*st);
    st->material_unit_weight(1) = 20;
    st->tension_crack_mode = kCrackAtY;
    st->tension_crack_y = 80;
    st->tension_crack_water_percent = 100;
    st->water_unit_weight = 9.81f;
    st->trial_centre_x = 10;
    st->trial_centre_y = 45;
    st->trial_centre_z = 50;
    st->trial_radius = 45;
    st->trial_aspect_ratio = 1;
    st->surface_type = kSurfaceEllipsoid;
    clear_sliding_surface(*st);
    build_ellipsoid_surface(*st);
    prepare_sliding_surface(*st);
    st->col_discontinuity(2, 5) = 1;  // a discontinuity field
    st->sliding_surface_defined = kTrue;
    sv.main_window.set_solve_menu_enabled(true);
    sv.main_window.set_solve_single_trial_enabled(true);
    // The surface was built: the test below has something to clear.
    ASSERT_LT(st->surface_elevation(2, 10, 2), 29.0f);
    ASSERT_GT(st->row_crack_thrust(2), 0.0f);

    mirror_model_command(*st);

    EXPECT_EQ(st->sliding_surface_defined, kFalse);
    EXPECT_FALSE(sv.main_window.solve_menu_enabled);
    EXPECT_FALSE(sv.main_window.solve_single_trial_enabled);
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 21; ++j) {
            EXPECT_EQ(st->col_base_inclination_x(i, j), 0.0f) << i << ", " << j;
            EXPECT_EQ(st->col_base_inclination_y(i, j), 0.0f) << i << ", " << j;
            EXPECT_EQ(st->col_discontinuity(i, j), 0) << i << ", " << j;
        }
        EXPECT_EQ(st->row_crack_thrust(i), 0.0f) << i;
    }
    // The ground is mirrored; the surface's parameters are kept, reflected, for the
    // next build.
    EXPECT_EQ(st->surface_elevation(2, 1, 1), 30.0f);
    EXPECT_EQ(st->surface_elevation(2, 21, 1), 10.0f);
    EXPECT_EQ(st->tension_crack_y, 20.0f);
}

TEST(Mirror, WithoutASlidingSurfaceLeavesTheSolveMenuToTheRebuild) {
    auto st = test::make_project(1, 0, GridSpec{3, 3, 0, 10, 0, 10});
    RecordedMainWindow main_window;
    st->services.main_window = &main_window;
    main_window.set_solve_menu_enabled(true);
    main_window.set_solve_single_trial_enabled(true);
    mirror_model(*st);
    EXPECT_TRUE(main_window.solve_menu_enabled);
    EXPECT_TRUE(main_window.solve_single_trial_enabled);
}

// ---- the factor of safety of a reversed slope ----------------------------------------

// A 1:1 slope from a toe at elevation 20 to a crest at 60, over Y 0..120, entered
// either facing -Y (toe at Y 40, crest at Y 80: the way the program slides) or
// facing +Y (the same slope reflected by hand about Y = 60). One soil with a
// piezometric surface, a tension crack behind the crest and a load on the crest
// pushing toward the slope.
struct SlopeCase {
    const char* name;
    int rows;      // 1: two-dimensional
    float aspect;  // of the ellipsoid
    std::int16_t method;
};

std::unique_ptr<State> slope(const SlopeCase& c, bool facing_plus_y) {
    const float half_width = 40;
    auto st = test::make_project(
        1, 1,
        GridSpec{c.rows, c.rows > 1 ? 61 : 121, c.rows > 1 ? -half_width : 0, c.rows > 1 ? half_width : 0, 0, 120});
    st->section_x(1) = -half_width;
    st->section_x(2) = half_width;
    for (int s = 1; s <= 2; ++s) {
        if (facing_plus_y) {
            test::set_line(*st, s, 1, {{0, 60}, {40, 60}, {80, 20}, {120, 20}});
            test::set_line(*st, s, 2, {{0, 45}, {40, 40}, {80, 18}, {120, 18}});
        } else {
            test::set_line(*st, s, 1, {{0, 20}, {40, 20}, {80, 60}, {120, 60}});
            test::set_line(*st, s, 2, {{0, 18}, {40, 18}, {80, 40}, {120, 45}});
        }
    }
    st->material_type(1) = kCoulomb;
    st->material_unit_weight(1) = 20;
    st->material_cohesion(1) = 10;
    st->material_friction_angle(1) = 30;
    st->material_pore_pressure(1) = -1;  // piezometric surface 1
    st->water_unit_weight = 9.81f;
    st->deg_to_rad = 3.14f / 180.0f;
    st->analysis_method = c.method;

    st->ellipsoid_centre_x = 0;
    st->ellipsoid_centre_y = facing_plus_y ? 75 : 45;
    st->ellipsoid_centre_z = 85;
    st->tangent_plane_elevation = 15;
    st->ellipsoid_aspect_ratio = c.aspect;

    st->tension_crack_mode = kCrackAtY;
    st->tension_crack_y = facing_plus_y ? 20 : 100;
    st->tension_crack_water_percent = 50;

    st->external_force_count = 1;
    st->external_force_point_x(1) = 0;
    st->external_force_point_y(1) = facing_plus_y ? 25 : 95;
    st->external_force_point_z(1) = 55;  // within the mass behind the crest
    st->external_force_horizontal_component(1) = facing_plus_y ? -150.0f : 150.0f;
    st->external_force_vertical_component(1) = 400;
    return st;
}

// What the ellipsoid window's Continue and the single-trial command do: the trial
// from the stored parameters, built, prepared, checked and solved.
void solve_stored_ellipsoid(State& st) {
    take_stored_ellipsoid(st);
    test::build_checked_ellipsoid(st);
    solve_bishop_janbu(st);
}

void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.name; }

class ReversedSlope : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(ReversedSlope, MirroredGivesTheFactorOfSafetyOfTheSlopeEnteredFacingMinusY) {
    const SlopeCase& c = GetParam();

    auto entered = slope(c, false);
    rebuild_all_surfaces(*entered);
    solve_stored_ellipsoid(*entered);
    ASSERT_EQ(entered->trial_failed, kFalse);
    const float fs = entered->factor_of_safety;
    ASSERT_GT(fs, 0.5f);
    ASSERT_LT(fs, 5.0f);
    ASSERT_GT(entered->row_crack_thrust((c.rows + 1) / 2), 0.0f);  // the crack cuts the mass

    auto reversed = slope(c, true);
    rebuild_all_surfaces(*reversed);
    // Solved as entered, the reversed slope does not give the same answer.
    solve_stored_ellipsoid(*reversed);
    EXPECT_NE(reversed->factor_of_safety, fs);

    mirror_model_command(*reversed);
    EXPECT_EQ(reversed->sliding_surface_defined, kFalse);
    solve_stored_ellipsoid(*reversed);
    ASSERT_EQ(reversed->trial_failed, kFalse);
    EXPECT_EQ(reversed->factor_of_safety, fs);
    EXPECT_EQ(reversed->slide_volume, entered->slide_volume);
    EXPECT_EQ(reversed->slide_weight, entered->slide_weight);
    EXPECT_EQ(reversed->active_column_count, entered->active_column_count);
    EXPECT_EQ(reversed->external_force_horizontal, entered->external_force_horizontal);
    EXPECT_EQ(reversed->crack_water_thrust, entered->crack_water_thrust);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReversedSlope,
                         ::testing::Values(SlopeCase{"bishop_2d", 1, 1, 1}, SlopeCase{"janbu_2d", 1, 1, 2},
                                           SlopeCase{"bishop_3d", 9, 0.5f, 1}, SlopeCase{"janbu_3d", 9, 0.5f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vek
