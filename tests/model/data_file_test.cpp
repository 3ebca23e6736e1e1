/*
 * Tests the project data file in both directions. write_data_file lays a State out as CR LF lines,
 * and each number on them is framed by a leading blank (or its minus sign) and a trailing blank.
 * read_data_file parses that layout back, recomputes the derived counts and grid spacings, and
 * resizes the grid arrays. Round trips fill every field, or every 4-byte value, and require each
 * value back bit for bit and a second write identical byte for byte. Refusal cases edit single
 * lines of the quarry fixture and check the error number, the description and that the target
 * project is untouched. Other cases cover grid files found beside the project, the busy pointer
 * and a refused write that leaves the old file in place.
 */
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/data_check.h"
#include "model/data_file.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_file_fixtures.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "support/project_floats.h"
#include "support/test_support.h"

namespace vek {
namespace {

using test::default_project;
using test::reset_project;
using test::zone_line;

// Folder of the fixture projects, taken from the VEK_TEST_DATA definition the build supplies;
// quarry.VEK and the map-coordinate project are read from here.
const std::filesystem::path kData = VEK_TEST_DATA;

// ---- the writer's layout ------------------------------------------------------

// The example project of two Coulomb layers on the default grid: the whole file,
// line by line, from the layout.
TEST(DataFileWriter, TwoLayerProjectLineByLine) {
    // Every line not set below keeps the default project's values, so the expected text also pins
    // those defaults: the 50 by 50 grid, interpolation method 1 and ellipsoid aspect ratio 1.
    auto st = default_project();
    st->layer_count = 2;
    st->material_names(1) = "Sand";
    st->material_type(1) = kCoulomb;
    st->material_unit_weight(1) = 20;
    st->material_cohesion(1) = 5;
    st->material_friction_angle(1) = 30;
    st->material_pore_pressure(1) = 0.3f;
    st->material_names(2) = "Clay";
    st->material_type(2) = kCoulomb;
    st->material_unit_weight(2) = 18;
    st->material_cohesion(2) = 10;
    // Clay sets its vertical cohesion and friction angle and Sand does not, so Sand's first number
    // line carries 0 in the fourth and sixth places and Clay's carries 10 and 25.
    st->material_cohesion_vertical(2) = 10;
    st->material_friction_angle(2) = 25;
    st->material_friction_angle_vertical(2) = 25;
    // Only surface 1 of section 1 gets points, so every other point count is written as a single
    // zero line.
    st->section_point_count(1, 1) = 2;
    st->section_point_y(1, 1, 1) = 0;
    st->section_point_z(1, 1, 1) = 10;
    st->section_point_y(1, 2, 1) = 100;
    st->section_point_z(1, 2, 1) = -5.5f;

    test::TempDir dir;
    const auto path = dir / "two.VEK";
    ASSERT_TRUE(write_data_file(*st, path).ok());

    // Text lines such as the three titles are written whole, with no number framing, each ending
    // in CR LF.
    std::string expected = "Project Title\r\nData Set Title\r\nName\r\n";
    // Counts line: water unit weight, layers, piezometric surfaces, discontinuities. The next two
    // lines hold the extents as Y min, Y max, X min, X max, then columns, rows and sections.
    expected += zone_line({" 9.81 ", " 2 ", " 0 ", " 0 "});
    expected += zone_line({" 0 ", " 100 ", " 0 ", " 100 "});
    expected += zone_line({" 50 ", " 50 ", " 2 "});
    // Interpolation method, then the axisymmetric axis X and Y.
    expected += zone_line({" 1 ", " 0 ", " 0 "});
    expected += "Sand\r\n";
    // Each material is a name line and two number lines; the first holds unit weight, type
    // (kCoulomb written as 1), cohesion, vertical cohesion, friction angle and vertical friction
    // angle.
    expected += zone_line({" 20 ", " 1 ", " 5 ", " 0 ", " 30 ", " 0 "});
    // The second line ends with pore pressure and bbar written twice as two pairs; 0.3 is written
    // as .3, with no leading zero.
    expected += zone_line({" 0 ", " 0 ", " 0 ", " 0 ", " .3 ", " 0 ", " .3 ", " 0 "});
    expected += "Clay\r\n";
    expected += zone_line({" 18 ", " 1 ", " 10 ", " 10 ", " 25 ", " 25 "});
    expected += zone_line({" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "});
    // Three surfaces: 2 layers + 0 piezometric + 1. Each line is input method, depth and grid-file
    // name, here the default name *.GRD.
    for (int k = 0; k < 3; ++k) expected += zone_line({" 0 ", " 0 ", "*.GRD"});
    // Each section is its X line, then for every surface a point-count line followed by that many
    // Y Z lines; surfaces 2 and 3 have none, hence the two single zeros.
    expected += zone_line({" 0 "});  // section 1 at X = 0
    expected += zone_line({" 2 "});
    expected += zone_line({" 0 ", " 10 "});
    // A negative value puts its minus sign where a positive one has its leading blank.
    expected += zone_line({" 100 ", "-5.5 "});
    expected += zone_line({" 0 "}) + zone_line({" 0 "});
    expected += zone_line({" 100 "});  // section 2 at X = 100
    expected += zone_line({" 0 "}) + zone_line({" 0 "}) + zone_line({" 0 "});
    expected += zone_line({" 0 "});                                     // base of Z
    // Ellipsoid centre X, Y, Z, tangent plane elevation, aspect ratio and radius.
    expected += zone_line({" 0 ", " 0 ", " 0 ", " 0 ", " 1 ", " 0 "});  // ellipsoid
    // Grid search upper-left Y and Z, lower-right Y and Z, tangent spacing, points along Y and Z,
    // then the common point Y and Z.
    expected += zone_line({" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "});
    // Automatic search start Y and Z, centre spacing and tangent spacing.
    expected += zone_line({" 0 ", " 0 ", " 0 ", " 0 "});
    expected += zone_line({" 0 "});  // no wedge planes
    expected += zone_line({" 0 "});  // no external forces
    // Tension crack mode, Y, depth and water percent; the earthquake acceleration line then closes
    // the file.
    expected += zone_line({" 0 ", " 0 ", " 0 ", " 0 "});
    expected += zone_line({" 0 "});
    // The whole file is compared, so any change to field order, number format or line endings
    // fails here.
    EXPECT_EQ(test::read_file(path), expected);
}

TEST(DataFileWriter, BlankNamesAreSubstitutedInFileAndProject) {
    auto st = default_project();
    st->layer_count = 1;
    // One layer and one discontinuity make two materials, both named blank below.
    st->discontinuity_count = 1;
    st->material_names(1) = "";
    st->material_names(2) = "";
    st->surface_grd_file(1) = "";
    st->surface_grd_file(2) = "slide.grd";
    test::TempDir dir;
    // The writer puts the substitutes into the State itself, not only into the file, so the
    // caller's project shows them after the save.
    ASSERT_TRUE(write_data_file(*st, dir / "p.VEK").ok());
    EXPECT_EQ(st->material_names(1), "Material");
    EXPECT_EQ(st->material_names(2), "Material");
    EXPECT_EQ(st->surface_grd_file(1), "*.GRD");
    EXPECT_EQ(st->surface_grd_file(2), "slide.grd");
    // 1 layer + 1 discontinuity = 2 materials, so both substituted names are written.
    EXPECT_EQ(st->material_count, 2);  // derived counts recomputed from the base counts

    const std::string text = test::read_file(dir / "p.VEK");
    // The substitute stands as a line of its own between line ends.
    EXPECT_NE(text.find("\r\nMaterial\r\n"), std::string::npos);
    EXPECT_NE(text.find(zone_line({" 0 ", " 0 ", "*.GRD"})), std::string::npos);
    EXPECT_NE(text.find(zone_line({" 0 ", " 0 ", "slide.grd"})), std::string::npos);
}

TEST(DataFileWriter, NoPlanesNoForcesAreSingleZeros) {
    auto st = default_project();
    test::TempDir dir;
    ASSERT_TRUE(write_data_file(*st, dir / "p.VEK").ok());
    const std::string text = test::read_file(dir / "p.VEK");
    // ... auto search line, then 0, 0, then the tension crack line.
    const std::string tail = zone_line({" 0 ", " 0 ", " 0 ", " 0 "}) + zone_line({" 0 "}) + zone_line({" 0 "}) +
                             zone_line({" 0 ", " 0 ", " 0 ", " 0 "}) + zone_line({" 0 "});
    // Guards substr, which would throw if the file were shorter than the expected tail.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(DataFileWriter, ShowsAndRestoresTheBusyPointer) {
    auto st = default_project();
    RecordedPointer pointer;
    st->services.pointer = &pointer;
    test::TempDir dir;
    ASSERT_TRUE(write_data_file(*st, dir / "p.VEK").ok());
    // busy_calls counts the switch to the busy pointer; is_busy being false afterwards shows the
    // write put it back.
    EXPECT_EQ(pointer.busy_calls, 1);
    EXPECT_FALSE(pointer.is_busy());
}

// ---- round trip -------------------------------------------------------------------

// A project that gives every field of the file a value of its own.
void fill_every_field(State& st) {
    // Text fields carry commas, doubled and leading blanks and a backslash, all of which a line-
    // or comma-based reader could lose.
    st.project_title = "Dam, east abutment  (stage 2)";
    st.data_set_title = "  Case B, undrained";
    st.input_by = "A. N. Other, P.Eng.";
    st.water_unit_weight = 62.4f;
    st.layer_count = 3;
    st.piezo_surface_count = 1;
    st.discontinuity_count = 1;
    st.grid_ymin = -12.5f;
    st.grid_ymax = 187.5f;
    st.grid_xmin = 5;
    st.grid_xmax = 95;
    st.grid_cols = 41;
    st.grid_rows = 19;
    st.section_count = 3;
    st.interpolation_method = 3;
    st.axisymmetric_axis_x = -250;
    st.axisymmetric_axis_y = 1.25e6f;
    // Index 0 is unused because materials count from 1; material 2 is blank, so the writer names
    // it "Material" before the comparison.
    const char* names[] = {"", "Fill, compacted", "", "Clay  (soft), wet", "Bedding plane, 12 deg"};
    const float bbar[] = {0, 0.8f, 0.7f, 0.6f, 0.5f};
    for (int m = 1; m <= 4; ++m) {
        // b = m gives each material its own values, including eighths and magnitudes such as 1.5e4
        // and 1e-3.
        const float b = static_cast<float>(m);
        st.material_names(m) = names[m];
        st.material_type(m) = static_cast<std::int16_t>(m + 1);
        st.material_unit_weight(m) = 110 + b;
        st.material_cohesion(m) = 100 * b;
        st.material_cohesion_vertical(m) = 100 * b + 50;
        st.material_friction_angle(m) = 20 + b;
        st.material_friction_angle_vertical(m) = 21.5f + b;
        st.material_coefficient_a(m) = 0.125f * b;
        st.material_coefficient_b(m) = 0.75f + b;
        st.material_uniaxial_strength(m) = 1.5e4f * b;
        st.material_coefficient_d(m) = 1e-3f * b;
        // Material 2 takes -1 for pore pressure; the others take 0.05 times their number.
        st.material_pore_pressure(m) = m == 2 ? -1.0f : 0.05f * b;
        st.material_bbar(m) = bbar[m];
    }
    for (int k = 1; k <= 5; ++k) {
        // Surfaces 2 and 4 use input method 2 (constant depth) and the rest use 0. Surface 5's
        // name has a drive, backslashes and a comma.
        st.surface_input_method(k) = static_cast<std::int16_t>(k == 2 || k == 4 ? 2 : 0);
        st.surface_depth(k) = 1.5f * static_cast<float>(k);
        st.surface_grd_file(k) = k == 5 ? "C:\\surfaces\\slip, trial 3.grd" : "layer " + std::to_string(k) + ".grd";
    }
    for (int s = 1; s <= 3; ++s) {
        st.section_x(s) = 45.0f * static_cast<float>(s - 1);
        for (int k = 1; k <= 5; ++k) {
            // n = (s + k) % 4 runs from 0 to 3: s = 1, k = 3 gives 0, an empty line, and s = 1, k
            // = 2 gives 3 points.
            const int n = (s + k) % 4;  // some lines empty
            st.section_point_count(s, k) = static_cast<std::int16_t>(n);
            for (int p = 1; p <= n; ++p) {
                // Y steps by 60 from -12.5, and Z drops by 3 per surface and by 0.5 per point, so
                // every point differs from its neighbours.
                st.section_point_y(s, p, k) = -12.5f + 60.0f * static_cast<float>(p - 1);
                st.section_point_z(s, p, k) = 100.25f - 3.0f * static_cast<float>(k) - 0.5f * static_cast<float>(p);
            }
        }
    }
    st.base_z = -40;
    st.ellipsoid_centre_x = 50;
    st.ellipsoid_centre_y = 75.5f;
    st.ellipsoid_centre_z = 180;
    st.tangent_plane_elevation = 60.25f;
    st.ellipsoid_aspect_ratio = 2.5f;
    st.ellipsoid_radius = 95;
    st.grid_search_upper_left_y = 40;
    st.grid_search_upper_left_z = 200;
    st.grid_search_lower_right_y = 90;
    st.grid_search_lower_right_z = 150;
    st.grid_search_tangent_spacing = 2.5f;
    st.grid_search_points_y = 6;
    st.grid_search_points_z = 5;
    st.common_point_y = 12;
    st.common_point_z = 97;
    st.auto_search_start_y = 60;
    st.auto_search_start_z = 170;
    st.auto_search_centre_spacing = 4;
    st.auto_search_tangent_spacing = 1.25f;
    st.plane_count = 3;
    for (int n = 1; n <= 3; ++n) {
        const float b = static_cast<float>(n);
        st.plane_x(n) = 10 * b;
        st.plane_y(n) = 20 * b;
        st.plane_z(n) = 90 - b;
        // Only plane 2 refers to discontinuity 1, the single discontinuity set above.
        st.plane_discontinuity(n) = n == 2 ? 1.0f : 0.0f;
        st.plane_dip(n) = 15 * b;
        st.plane_dip_direction(n) = -30 + 25 * b;
    }
    st.external_force_count = 2;
    for (int f = 1; f <= 2; ++f) {
        const float b = static_cast<float>(f);
        st.external_force_horizontal_component(f) = -1500 * b;
        st.external_force_vertical_component(f) = 2.5e5f * b;
        st.external_force_point_x(f) = 50;
        st.external_force_point_y(f) = 33.3f * b;
        st.external_force_point_z(f) = 101.75f;
    }
    // The by-depth mode, with both crack Y and depth given values.
    st.tension_crack_mode = kCrackByDepth;
    st.tension_crack_y = 150;
    st.tension_crack_depth = 7.5f;
    st.tension_crack_water_percent = 50;
    st.earthquake_acceleration = 0.125f;
}

// Compares every field the file holds with exact float equality, material by material, surface by
// surface and section by section.
void expect_every_field(const State& a, const State& b) {
    EXPECT_EQ(a.project_title, b.project_title);
    EXPECT_EQ(a.data_set_title, b.data_set_title);
    EXPECT_EQ(a.input_by, b.input_by);
    EXPECT_EQ(a.water_unit_weight, b.water_unit_weight);
    EXPECT_EQ(a.layer_count, b.layer_count);
    EXPECT_EQ(a.piezo_surface_count, b.piezo_surface_count);
    EXPECT_EQ(a.discontinuity_count, b.discontinuity_count);
    EXPECT_EQ(a.grid_ymin, b.grid_ymin);
    EXPECT_EQ(a.grid_ymax, b.grid_ymax);
    EXPECT_EQ(a.grid_xmin, b.grid_xmin);
    EXPECT_EQ(a.grid_xmax, b.grid_xmax);
    EXPECT_EQ(a.grid_cols, b.grid_cols);
    EXPECT_EQ(a.grid_rows, b.grid_rows);
    EXPECT_EQ(a.section_count, b.section_count);
    EXPECT_EQ(a.interpolation_method, b.interpolation_method);
    EXPECT_EQ(a.axisymmetric_axis_x, b.axisymmetric_axis_x);
    EXPECT_EQ(a.axisymmetric_axis_y, b.axisymmetric_axis_y);
    for (int m = 1; m <= 4; ++m) {
        SCOPED_TRACE("material " + std::to_string(m));
        EXPECT_EQ(a.material_names(m), b.material_names(m));
        EXPECT_EQ(a.material_type(m), b.material_type(m));
        EXPECT_EQ(a.material_unit_weight(m), b.material_unit_weight(m));
        EXPECT_EQ(a.material_cohesion(m), b.material_cohesion(m));
        EXPECT_EQ(a.material_cohesion_vertical(m), b.material_cohesion_vertical(m));
        EXPECT_EQ(a.material_friction_angle(m), b.material_friction_angle(m));
        EXPECT_EQ(a.material_friction_angle_vertical(m), b.material_friction_angle_vertical(m));
        EXPECT_EQ(a.material_coefficient_a(m), b.material_coefficient_a(m));
        EXPECT_EQ(a.material_coefficient_b(m), b.material_coefficient_b(m));
        EXPECT_EQ(a.material_uniaxial_strength(m), b.material_uniaxial_strength(m));
        EXPECT_EQ(a.material_coefficient_d(m), b.material_coefficient_d(m));
        EXPECT_EQ(a.material_pore_pressure(m), b.material_pore_pressure(m));
        EXPECT_EQ(a.material_bbar(m), b.material_bbar(m));
    }
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE("surface " + std::to_string(k));
        EXPECT_EQ(a.surface_input_method(k), b.surface_input_method(k));
        EXPECT_EQ(a.surface_depth(k), b.surface_depth(k));
        EXPECT_EQ(a.surface_grd_file(k), b.surface_grd_file(k));
    }
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(a.section_x(s), b.section_x(s));
        for (int k = 1; k <= 5; ++k) {
            SCOPED_TRACE("section " + std::to_string(s) + " surface " + std::to_string(k));
            // On a count mismatch, ASSERT returns from this helper, so the loop below never reads
            // points past a shorter count.
            ASSERT_EQ(a.section_point_count(s, k), b.section_point_count(s, k));
            for (int p = 1; p <= a.section_point_count(s, k); ++p) {
                EXPECT_EQ(a.section_point_y(s, p, k), b.section_point_y(s, p, k));
                EXPECT_EQ(a.section_point_z(s, p, k), b.section_point_z(s, p, k));
            }
        }
    }
    EXPECT_EQ(a.base_z, b.base_z);
    EXPECT_EQ(a.ellipsoid_centre_x, b.ellipsoid_centre_x);
    EXPECT_EQ(a.ellipsoid_centre_y, b.ellipsoid_centre_y);
    EXPECT_EQ(a.ellipsoid_centre_z, b.ellipsoid_centre_z);
    EXPECT_EQ(a.tangent_plane_elevation, b.tangent_plane_elevation);
    EXPECT_EQ(a.ellipsoid_aspect_ratio, b.ellipsoid_aspect_ratio);
    EXPECT_EQ(a.ellipsoid_radius, b.ellipsoid_radius);
    EXPECT_EQ(a.grid_search_upper_left_y, b.grid_search_upper_left_y);
    EXPECT_EQ(a.grid_search_upper_left_z, b.grid_search_upper_left_z);
    EXPECT_EQ(a.grid_search_lower_right_y, b.grid_search_lower_right_y);
    EXPECT_EQ(a.grid_search_lower_right_z, b.grid_search_lower_right_z);
    EXPECT_EQ(a.grid_search_tangent_spacing, b.grid_search_tangent_spacing);
    EXPECT_EQ(a.grid_search_points_y, b.grid_search_points_y);
    EXPECT_EQ(a.grid_search_points_z, b.grid_search_points_z);
    EXPECT_EQ(a.common_point_y, b.common_point_y);
    EXPECT_EQ(a.common_point_z, b.common_point_z);
    EXPECT_EQ(a.auto_search_start_y, b.auto_search_start_y);
    EXPECT_EQ(a.auto_search_start_z, b.auto_search_start_z);
    EXPECT_EQ(a.auto_search_centre_spacing, b.auto_search_centre_spacing);
    EXPECT_EQ(a.auto_search_tangent_spacing, b.auto_search_tangent_spacing);
    EXPECT_EQ(a.plane_count, b.plane_count);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(a.plane_x(n), b.plane_x(n));
        EXPECT_EQ(a.plane_y(n), b.plane_y(n));
        EXPECT_EQ(a.plane_z(n), b.plane_z(n));
        EXPECT_EQ(a.plane_discontinuity(n), b.plane_discontinuity(n));
        EXPECT_EQ(a.plane_dip(n), b.plane_dip(n));
        EXPECT_EQ(a.plane_dip_direction(n), b.plane_dip_direction(n));
    }
    EXPECT_EQ(a.external_force_count, b.external_force_count);
    for (int f = 1; f <= 2; ++f) {
        EXPECT_EQ(a.external_force_horizontal_component(f), b.external_force_horizontal_component(f));
        EXPECT_EQ(a.external_force_vertical_component(f), b.external_force_vertical_component(f));
        EXPECT_EQ(a.external_force_point_x(f), b.external_force_point_x(f));
        EXPECT_EQ(a.external_force_point_y(f), b.external_force_point_y(f));
        EXPECT_EQ(a.external_force_point_z(f), b.external_force_point_z(f));
    }
    EXPECT_EQ(a.tension_crack_mode, b.tension_crack_mode);
    EXPECT_EQ(a.tension_crack_y, b.tension_crack_y);
    EXPECT_EQ(a.tension_crack_depth, b.tension_crack_depth);
    EXPECT_EQ(a.tension_crack_water_percent, b.tension_crack_water_percent);
    EXPECT_EQ(a.earthquake_acceleration, b.earthquake_acceleration);
}

TEST(DataFileRoundTrip, EveryFieldComesBack) {
    auto saved = default_project();
    fill_every_field(*saved);
    test::TempDir dir;
    const auto path = dir / "every field.VEK";
    const FileStatus w = write_data_file(*saved, path);
    ASSERT_TRUE(w.ok()) << w.message();
    EXPECT_EQ(saved->material_names(2), "Material");  // the writer named the blank one

    auto opened = default_project();
    RecordedMainWindow window;
    RecordedPointer pointer;
    opened->services.main_window = &window;
    opened->services.pointer = &pointer;
    // The read goes into a cleared data set that has recording window and pointer services, so its
    // effects on the menus and the pointer can be checked.
    clear_data_set(*opened);
    const FileStatus r = read_data_file(*opened, path);
    ASSERT_TRUE(r.ok()) << r.message();
    expect_every_field(*saved, *opened);

    // Derived counts and spacings: NS = 3 + 1 + 1, NM = 3 + 1; (95 - 5) / 18 and 200 / 40.
    EXPECT_EQ(opened->surface_count, 5);
    // layer_piezo_count is 3 + 1 and material_count is 3 + 1; rows run along X and columns along
    // Y.
    EXPECT_EQ(opened->layer_piezo_count, 4);
    EXPECT_EQ(opened->material_count, 4);
    EXPECT_EQ(opened->grid_dx, 5.0f);
    EXPECT_EQ(opened->grid_dy, 5.0f);
    // The elevation array takes rows by columns from the file's grid and one more surface slot
    // than surface_count, 6 for 5.
    EXPECT_EQ(opened->surface_elevation.rows(), 19);
    EXPECT_EQ(opened->surface_elevation.cols(), 41);
    EXPECT_EQ(opened->surface_elevation.surfaces(), 6);
    EXPECT_EQ(opened->col_weight.rows(), 19);
    // A freshly read file has no sliding surface defined; the read enables the data menus and
    // refreshes the 3D menus exactly once.
    EXPECT_EQ(opened->sliding_surface_defined, kFalse);
    EXPECT_TRUE(window.data_menus_enabled);
    EXPECT_EQ(window.update_3d_menus_calls, 1);
    EXPECT_FALSE(pointer.is_busy());

    // Written again, the file is the same byte for byte.
    const auto again = dir / "again.VEK";
    // Written from the read State, any field the reader lost or rounded would change the bytes.
    ASSERT_TRUE(write_data_file(*opened, again).ok());
    EXPECT_EQ(test::read_file(again), test::read_file(path));
}

// ---- every 4-byte value at real-world coordinates ------------------------------------

struct FloatAt {
    std::string field;
    std::size_t element;
    float value;
};

// Collects the floats in for_each_float's order, so the lists of two States line up element by
// element.
std::vector<FloatAt> floats_of(State& st) {
    std::vector<FloatAt> all;
    test::for_each_float(st, [&](const char* field, std::size_t element, float& v) {
        all.push_back({field, element, v});
    });
    return all;
}

// Compares bit patterns rather than values: 0.0 and -0.0 differ here, and a NaN matches only a NaN
// with the same bits.
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Every 4-byte value of the project, found through its field table, set to a
// value seven digits do not carry, on a grid at map coordinates: saved and read
// back, every value the file holds comes back bit for bit, and every other is
// the reset project's. A value written with fewer digits than it needs comes
// back as neither, whatever field it is in.
TEST(DataFileRoundTrip, EveryFourByteValueComesBackBitForBitAtMapCoordinates) {
    auto saved = default_project();
    fill_every_field(*saved);
    std::size_t n = 0;
    // Every float is overwritten with the n-th value of value_seven_digits_miss, including fields
    // the file does not hold. A writer that emits only seven significant digits therefore fails.
    test::for_each_float(*saved, [&](const char*, std::size_t, float& v) { v = test::value_seven_digits_miss(n++); });
    // A grid the reader takes: extents in order, the spacings it works out.
    saved->grid_xmin = 5123400.5f;
    saved->grid_xmax = 5123460.5f;
    saved->grid_ymin = 345600.25f;
    saved->grid_ymax = 345680.25f;
    // The spacings are set to what the reader derives: 60 / (19 - 1) along rows and 80 / (41 - 1)
    // = 2 along columns. Left at their filled values, they would come back as neither the saved
    // value nor the reset value and fail the check below.
    saved->grid_dx = (saved->grid_xmax - saved->grid_xmin) / static_cast<float>(saved->grid_rows - 1);
    saved->grid_dy = (saved->grid_ymax - saved->grid_ymin) / static_cast<float>(saved->grid_cols - 1);
    // 5123400.5 and 345600.25 need eight significant digits, which these asserts confirm.
    ASSERT_FALSE(test::seven_digits_carry(saved->grid_xmin));
    ASSERT_FALSE(test::seven_digits_carry(saved->grid_ymin));

    test::TempDir dir;
    const FileStatus w = write_data_file(*saved, dir / "map.VEK");
    ASSERT_TRUE(w.ok()) << w.message();
    // Read into a reset project; a second reset project is the reference for the values the file
    // leaves alone.
    auto opened = reset_project();
    const FileStatus r = read_data_file(*opened, dir / "map.VEK");
    ASSERT_TRUE(r.ok()) << r.message();
    auto reset = reset_project();

    const std::vector<FloatAt> a = floats_of(*saved), b = floats_of(*opened), z = floats_of(*reset);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), z.size());
    std::set<std::string> carried;
    int values_carried = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Each value must come back exactly or equal its reset value. A value that matches both is
        // not counted as carried, since it proves nothing about the file.
        const bool back = same_bits(b[i].value, a[i].value);
        const bool not_held = same_bits(b[i].value, z[i].value);
        ASSERT_TRUE(back || not_held) << a[i].field << "[" << a[i].element << "] saved " << exact_plain_text(a[i].value)
                                      << ", read back " << exact_plain_text(b[i].value);
        if (back && !not_held) {
            carried.insert(a[i].field);
            ++values_carried;
        }
    }
    // The coordinates and the rest of what the file holds came back, not just
    // the values it leaves to the reset.
    for (const char* field : {"grid_xmin",
                              "grid_xmax",
                              "grid_ymin",
                              "grid_ymax",
                              "axisymmetric_axis_x",
                              "axisymmetric_axis_y",
                              "section_x",
                              "section_point_y",
                              "section_point_z",
                              "surface_depth",
                              "base_z",
                              "ellipsoid_centre_x",
                              "ellipsoid_centre_y",
                              "ellipsoid_centre_z",
                              "tangent_plane_elevation",
                              "grid_search_upper_left_y",
                              "common_point_z",
                              "auto_search_start_y",
                              "plane_x",
                              "plane_y",
                              "plane_z",
                              "plane_dip_direction",
                              "external_force_point_x",
                              "external_force_point_y",
                              "external_force_point_z",
                              "tension_crack_y",
                              "material_cohesion",
                              "material_bbar",
                              "earthquake_acceleration",
                              "water_unit_weight"})
        EXPECT_EQ(carried.count(field), 1u) << field;
    // More than 150 carried values shows the arrays were covered, not only a few scalars.
    EXPECT_GT(values_carried, 150);

    // Written again, the file is the same byte for byte.
    ASSERT_TRUE(write_data_file(*opened, dir / "again.VEK").ok());
    EXPECT_EQ(test::read_file(dir / "again.VEK"), test::read_file(dir / "map.VEK"));
}

// The slope of three layers moved to map coordinates (X 5123400.5..5123460.5,
// Y 345600.25..345680.25, elevations near 1200.5) opened, saved and opened
// again: every 4-byte value as it was, the extents as the file gives them.
TEST(DataFileRoundTrip, MapCoordinateProjectSavedAndOpenedAgainIsTheSame) {
    auto first = reset_project();
    // The fixture already holds map coordinates that need eight significant digits, and the first
    // read must keep them whole.
    ASSERT_TRUE(read_data_file(*first, kData / "map-coordinates-layers.VEK").ok());
    EXPECT_EQ(first->grid_xmin, 5123400.5f);
    EXPECT_EQ(first->grid_xmax, 5123460.5f);
    EXPECT_EQ(first->grid_ymin, 345600.25f);
    EXPECT_EQ(first->grid_ymax, 345680.25f);
    EXPECT_EQ(first->section_x(1), 5123400.5f);
    EXPECT_EQ(first->section_point_y(1, 2, 1), 345630.25f);
    EXPECT_EQ(first->ellipsoid_centre_y, 345622.25f);
    test::TempDir dir;
    ASSERT_TRUE(write_data_file(*first, dir / "saved.VEK").ok());
    auto second = reset_project();
    ASSERT_TRUE(read_data_file(*second, dir / "saved.VEK").ok());
    const std::vector<FloatAt> a = floats_of(*first), b = floats_of(*second);
    ASSERT_EQ(a.size(), b.size());
    // Stricter than the previous test: every float must match, whether the file holds it or not,
    // since both States start from reset and read the same content.
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_TRUE(same_bits(a[i].value, b[i].value))
            << a[i].field << "[" << a[i].element << "] " << exact_plain_text(a[i].value) << " became "
            << exact_plain_text(b[i].value);
    // Its grid line holds the extents whole.
    std::string grid_line = zone_line({" 345600.25 ", " 345680.25 ", " 5123400.5 ", " 5123460.5 "});
    // file_lines returns lines without their endings, so the two characters of CR LF that
    // zone_line adds are cut off before comparing line index 4, the extents line.
    grid_line.resize(grid_line.size() - 2);
    EXPECT_EQ(test::file_lines(dir / "saved.VEK").at(4), grid_line);
}

TEST(DataFileRoundTrip, OneRowAndOneColumnGrids) {
    struct Case {
        std::int16_t rows, cols;
        // A grid of one row or one column takes a spacing of 1 along that direction instead of
        // dividing by zero; for example, 1 x 21 gives dx 1 and dy 100 / 20 = 5.
        float dx, dy;  // (100 - 0) / (count - 1), or 1.0 for a single line
    };
    for (const Case c : {Case{1, 21, 1.0f, 5.0f}, Case{11, 1, 10.0f, 1.0f}, Case{1, 1, 1.0f, 1.0f}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
        auto st = default_project();
        st->grid_rows = c.rows;
        st->grid_cols = c.cols;
        test::TempDir dir;
        ASSERT_TRUE(write_data_file(*st, dir / "p.VEK").ok());
        auto back = reset_project();
        ASSERT_TRUE(read_data_file(*back, dir / "p.VEK").ok());
        EXPECT_EQ(back->grid_rows, c.rows);
        EXPECT_EQ(back->grid_cols, c.cols);
        EXPECT_EQ(back->grid_dx, c.dx);
        EXPECT_EQ(back->grid_dy, c.dy);
        EXPECT_EQ(back->surface_elevation.rows(), c.rows);
        EXPECT_EQ(back->surface_elevation.cols(), c.cols);
    }
}

TEST(DataFileRoundTrip, GridFileSurfaceIsReadFromItsFile) {
    test::TempDir dir;
    // 3 columns along Y over 0..20, 2 rows along X over 0..10.
    const auto grd = dir / "top, v2.grd";
    // A DSAA text grid of 3 by 2 nodes, with ranges 0..20 and 0..10, values 1 to 6 and a blank
    // line after each row. Its name has a comma and a blank that the data file must keep.
    test::write_file(grd, "DSAA\r\n 3 2\r\n 0 20\r\n 0 10\r\n 1 6\r\n 1 2 3\r\n\r\n 4 5 6\r\n\r\n");
    auto st = default_project();
    st->grid_rows = 2;
    st->grid_cols = 3;
    st->grid_xmax = 10;
    st->grid_ymax = 20;
    st->surface_input_method(1) = kInputGridFile;
    // The full path is stored, so the reader can find the file whatever the current folder is.
    st->surface_grd_file(1) = grd.string();
    ASSERT_TRUE(write_data_file(*st, dir / "p.VEK").ok());

    auto back = reset_project();
    const FileStatus r = read_data_file(*back, dir / "p.VEK");
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(back->surface_grd_file(1), grd.string());
    // File row i becomes grid row i: (1,1) is 1 and (2,3) is 6.
    const float expected[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(back->surface_elevation(i, j, 1), expected[i - 1][j - 1]);
}

// A project and its ground grid kept in one folder, the grid named without a
// folder: read from another current folder, the grid comes from beside the
// project; the name stays as it was given, also through a save.
struct GridBesideProject : ::testing::Test {
    // Two separate temporary folders: the project is written into project_dir, and the tests make
    // current_dir the current folder, so the two lookup places differ.
    test::TempDir project_dir, current_dir;
    const std::string grid = "DSAA\r\n 3 2\r\n 0 20\r\n 0 10\r\n 1 6\r\n 1 2 3\r\n\r\n 4 5 6\r\n\r\n";

    // The default project on the grid of `grid`, layer 1 from grid file `name`.
    std::filesystem::path write_project(const std::string& name) {
        auto st = default_project();
        st->grid_rows = 2;
        st->grid_cols = 3;
        st->grid_xmax = 10;
        st->grid_ymax = 20;
        st->surface_input_method(1) = kInputGridFile;
        st->surface_grd_file(1) = name;
        for (int m = 1; m <= st->material_count; ++m) {  // sound materials: no other fatal finding
            st->material_unit_weight(m) = 20;
            st->material_cohesion(m) = 5;
            st->material_friction_angle(m) = 30;
        }
        const auto path = project_dir / "slope.VEK";
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(write_data_file(*st, path).ok());
        return path;
    }
};

TEST_F(GridBesideProject, BareAndRelativeNamesAreReadFromBesideTheProject) {
    std::filesystem::create_directory(project_dir / "grids");
    test::write_file(project_dir / "top.grd", grid);
    test::write_file(project_dir.path() / "grids" / "top.grd", grid);
    // A file of the same name in the current folder, of other values, is not taken.
    test::write_file(current_dir / "top.grd", "DSAA\r\n 3 2\r\n 0 20\r\n 0 10\r\n 0 0\r\n 0 0 0\r\n 0 0 0\r\n");
    // Changes the current folder for the scope of cwd. project_dir is never current, so getting
    // the values 1..6 proves the lookup went beside the project and not to the zero-filled copy.
    const test::CurrentFolder cwd(current_dir.path());
    // A bare name and a name with a subfolder both resolve against the project's folder.
    for (const std::string name : {"top.grd", "grids/top.grd"}) {
        SCOPED_TRACE(name);
        const auto path = write_project(name);
        auto back = reset_project();
        ScriptedDialogs dialogs;  // nothing to say
        back->services.dialogs = &dialogs;
        ASSERT_TRUE(read_data_file(*back, path).ok());
        // An empty verify result means the read raised no message the script did not expect.
        EXPECT_EQ(dialogs.verify(), "");
        const float expected[2][3] = {{1, 2, 3}, {4, 5, 6}};
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 3; ++j) EXPECT_EQ(back->surface_elevation(i, j, 1), expected[i - 1][j - 1]);
        EXPECT_EQ(back->surface_grd_unread(1), kFalse);
        // Saved elsewhere, the name is written as it was given.
        EXPECT_EQ(back->surface_grd_file(1), name);
        ASSERT_TRUE(write_data_file(*back, current_dir / "copy.VEK").ok());
        // The written surface line is input method 1 (grid file), depth 0 and the name as given,
        // not the path where it was found.
        EXPECT_NE(test::read_file(current_dir / "copy.VEK").find(zone_line({" 1 ", " 0 ", name})), std::string::npos);
    }
}

TEST_F(GridBesideProject, FileInTheCurrentFolderOnlyIsStillFound) {
    // No copy beside the project, so the current folder is the only place the grid can come from.
    test::write_file(current_dir / "top.grd", grid);
    const test::CurrentFolder cwd(current_dir.path());
    const auto path = write_project("top.grd");
    auto back = reset_project();
    ASSERT_TRUE(read_data_file(*back, path).ok());
    EXPECT_EQ(back->surface_elevation(2, 3, 1), 6.0f);
    EXPECT_EQ(back->surface_grd_unread(1), kFalse);
}

// A grid file that cannot be read does not end the read of the project: the
// message names the surface and the file, the surface is marked unread and the
// data check then refuses to go on.
TEST_F(GridBesideProject, UnreadGridFileIsNamedMarkedAndStopsTheDataCheck) {
    // No grid is written anywhere, so both lookups fail.
    const test::CurrentFolder cwd(current_dir.path());
    const auto path = write_project("top.grd");
    auto back = reset_project();
    ScriptedDialogs dialogs;
    // Missing: the message says so and names both places it was looked for.
    dialogs.expect_message(std::string("Grid file not found.\n\nGround: top.grd\nIt was looked for at:\n") +
                           (project_dir / "top.grd").string() + "\n" +
                           (std::filesystem::path(current_dir.path()) / "top.grd").string());
    back->services.dialogs = &dialogs;
    // The read itself succeeds; the missing grid shows only as the message and the unread flag.
    ASSERT_TRUE(read_data_file(*back, path).ok());
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(back->surface_grd_unread(1), kTrue);
    // check_input_data turns the unread flag into a fatal finding, and its message is the last one
    // in the list.
    check_input_data(*back);
    EXPECT_EQ(back->input_error_fatal, kTrue);
    ASSERT_GE(back->input_error_count, 1);
    EXPECT_EQ(back->input_error_messages(back->input_error_count),
              "Ground: the grid file top.grd was not read. Use 'Edit Stratigraphic Layer Surfaces' to correct.");

    // Read again once the file is there: nothing left to report.
    test::write_file(project_dir / "top.grd", grid);
    auto again = reset_project();
    ASSERT_TRUE(read_data_file(*again, path).ok());
    EXPECT_EQ(again->surface_grd_unread(1), kFalse);
    check_input_data(*again);
    EXPECT_EQ(again->input_error_fatal, kFalse);
}

// ---- the hand-written fixture ---------------------------------------------------

TEST(DataFileReader, QuarryFixtureFieldByField) {
    auto st = reset_project();
    const FileStatus r = read_data_file(*st, kData / "quarry.VEK");
    ASSERT_TRUE(r.ok()) << r.message();

    EXPECT_EQ(st->project_title, "Quarry slope, north face");
    EXPECT_EQ(st->data_set_title, "Case A,  drained");
    EXPECT_EQ(st->input_by, "R. Engineer");
    EXPECT_EQ(st->water_unit_weight, 9.81f);
    EXPECT_EQ(st->layer_count, 2);
    EXPECT_EQ(st->piezo_surface_count, 1);
    EXPECT_EQ(st->discontinuity_count, 1);
    // 2 layers, 1 piezometric surface and 1 discontinuity give 2 + 1 = 3 materials, 2 + 1 = 3
    // layers with piezometric surfaces, and 3 + 1 = 4 surfaces.
    EXPECT_EQ(st->material_count, 3);
    EXPECT_EQ(st->layer_piezo_count, 3);
    EXPECT_EQ(st->surface_count, 4);
    // Row 5 is Y min, Y max, X min, X max.
    EXPECT_EQ(st->grid_ymin, 0.0f);
    EXPECT_EQ(st->grid_ymax, 100.0f);
    EXPECT_EQ(st->grid_xmin, 10.0f);
    EXPECT_EQ(st->grid_xmax, 60.0f);
    EXPECT_EQ(st->grid_cols, 11);
    EXPECT_EQ(st->grid_rows, 6);
    EXPECT_EQ(st->section_count, 2);
    EXPECT_EQ(st->grid_dx, 10.0f);  // (60 - 10) / 5
    EXPECT_EQ(st->grid_dy, 10.0f);  // 100 / 10
    EXPECT_EQ(st->interpolation_method, 2);
    EXPECT_EQ(st->axisymmetric_axis_x, 5.5f);
    EXPECT_EQ(st->axisymmetric_axis_y, -3.0f);

    EXPECT_EQ(st->material_names(1), "Sand, silty");
    EXPECT_EQ(st->material_unit_weight(1), 19.5f);
    EXPECT_EQ(st->material_type(1), kCoulomb);
    EXPECT_EQ(st->material_cohesion(1), 5.0f);
    EXPECT_EQ(st->material_cohesion_vertical(1), 5.0f);
    EXPECT_EQ(st->material_friction_angle(1), 32.0f);
    EXPECT_EQ(st->material_friction_angle_vertical(1), 32.0f);
    EXPECT_EQ(st->material_pore_pressure(1), 0.25f);
    EXPECT_EQ(st->material_bbar(1), 0.0f);
    EXPECT_EQ(st->material_names(2), "Rock");
    EXPECT_EQ(st->material_type(2), kHardLayer);
    EXPECT_EQ(st->material_friction_angle(2), 90.0f);
    EXPECT_EQ(st->material_pore_pressure(2), 0.3f);  // the later of the two pairs
    EXPECT_EQ(st->material_bbar(2), 0.4f);
    EXPECT_EQ(st->material_names(3), "  Joint set 1");  // the whole line
    EXPECT_EQ(st->material_type(3), kNonLinear);
    EXPECT_EQ(st->material_unit_weight(3), 20.0f);
    EXPECT_EQ(st->material_coefficient_a(3), 1.5f);
    EXPECT_EQ(st->material_coefficient_b(3), 0.7f);
    EXPECT_EQ(st->material_uniaxial_strength(3), 2500.0f);
    EXPECT_EQ(st->material_coefficient_d(3), 0.01f);
    EXPECT_EQ(st->material_pore_pressure(3), -1.0f);
    EXPECT_EQ(st->material_bbar(3), 0.5f);

    // Index 0 is unused. Surface 2 uses method 1 under the name *.GRD, and surface 3 uses constant
    // depth 3.5 with its grid-file name kept as read.
    const std::int16_t methods[] = {0, 0, 1, 2, 0};
    const float depths[] = {0, 0, 0, 3.5f, 0};
    const char* files[] = {"", "*.GRD", "missing folder/ground file.grd", "*.GRD", "*.GRD"};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(st->surface_input_method(k), methods[k]) << k;
        EXPECT_EQ(st->surface_depth(k), depths[k]) << k;
        EXPECT_EQ(st->surface_grd_file(k), files[k]) << k;
    }

    EXPECT_EQ(st->section_x(1), 10.0f);
    ASSERT_EQ(st->section_point_count(1, 1), 3);
    EXPECT_EQ(st->section_point_y(1, 2, 1), 50.0f);
    EXPECT_EQ(st->section_point_z(1, 2, 1), 15.0f);
    EXPECT_EQ(st->section_point_z(1, 3, 1), 10.0f);
    // Zero point counts are kept as read: surfaces 2 and 3 at section 1, and surface 4 at section
    // 2.
    EXPECT_EQ(st->section_point_count(1, 2), 0);
    EXPECT_EQ(st->section_point_count(1, 3), 0);
    ASSERT_EQ(st->section_point_count(1, 4), 2);
    EXPECT_EQ(st->section_point_y(1, 1, 4), 20.0f);
    EXPECT_EQ(st->section_point_z(1, 2, 4), 5.0f);
    EXPECT_EQ(st->section_x(2), 60.0f);
    ASSERT_EQ(st->section_point_count(2, 1), 2);
    EXPECT_EQ(st->section_point_z(2, 1, 1), 22.5f);
    EXPECT_EQ(st->section_point_y(2, 2, 1), 100.0f);
    EXPECT_EQ(st->section_point_z(2, 2, 1), 12.5f);
    EXPECT_EQ(st->section_point_count(2, 4), 0);

    EXPECT_EQ(st->base_z, -5.0f);
    EXPECT_EQ(st->ellipsoid_centre_x, 35.0f);
    EXPECT_EQ(st->ellipsoid_centre_y, 50.0f);
    EXPECT_EQ(st->ellipsoid_centre_z, 80.0f);
    EXPECT_EQ(st->tangent_plane_elevation, 12.0f);
    EXPECT_EQ(st->ellipsoid_aspect_ratio, 1.5f);
    EXPECT_EQ(st->ellipsoid_radius, 45.0f);
    EXPECT_EQ(st->grid_search_upper_left_y, 20.0f);
    EXPECT_EQ(st->grid_search_upper_left_z, 70.0f);
    EXPECT_EQ(st->grid_search_lower_right_y, 80.0f);
    EXPECT_EQ(st->grid_search_lower_right_z, 40.0f);
    EXPECT_EQ(st->grid_search_tangent_spacing, 2.0f);
    EXPECT_EQ(st->grid_search_points_y, 5.0f);
    EXPECT_EQ(st->grid_search_points_z, 4.0f);
    EXPECT_EQ(st->common_point_y, 50.0f);
    EXPECT_EQ(st->common_point_z, 30.0f);
    EXPECT_EQ(st->auto_search_start_y, 40.0f);
    EXPECT_EQ(st->auto_search_start_z, 60.0f);
    EXPECT_EQ(st->auto_search_centre_spacing, 2.5f);
    EXPECT_EQ(st->auto_search_tangent_spacing, 1.0f);
    ASSERT_EQ(st->plane_count, 2);
    EXPECT_EQ(st->plane_x(1), 30.0f);
    EXPECT_EQ(st->plane_y(1), 45.0f);
    EXPECT_EQ(st->plane_z(1), 10.0f);
    EXPECT_EQ(st->plane_discontinuity(1), 4.0f);
    EXPECT_EQ(st->plane_dip(1), 35.0f);
    EXPECT_EQ(st->plane_dip_direction(1), 0.0f);
    EXPECT_EQ(st->plane_y(2), 60.0f);
    EXPECT_EQ(st->plane_dip_direction(2), 15.0f);
    ASSERT_EQ(st->external_force_count, 1);
    EXPECT_EQ(st->external_force_horizontal_component(1), -100.0f);
    EXPECT_EQ(st->external_force_vertical_component(1), 250.0f);
    EXPECT_EQ(st->external_force_point_x(1), 35.0f);
    EXPECT_EQ(st->external_force_point_y(1), 55.0f);
    EXPECT_EQ(st->external_force_point_z(1), 30.0f);
    EXPECT_EQ(st->tension_crack_mode, kCrackAtY);
    EXPECT_EQ(st->tension_crack_y, 75.0f);
    EXPECT_EQ(st->tension_crack_depth, 0.0f);
    EXPECT_EQ(st->tension_crack_water_percent, 50.0f);
    EXPECT_EQ(st->earthquake_acceleration, 0.15f);

    // The grid arrays follow the file's grid: 6 rows, 11 columns, surfaces 0..5.
    EXPECT_EQ(st->surface_elevation.rows(), 6);
    EXPECT_EQ(st->surface_elevation.cols(), 11);
    EXPECT_EQ(st->surface_elevation.surfaces(), 5);
}

// ---- refused files --------------------------------------------------------------

std::vector<std::string> fixture_lines() { return test::file_lines(kData / "quarry.VEK"); }

// The fixture text with one line replaced; at() throws if the index is past the 48 lines.
std::string with_line(std::size_t index, const std::string& replacement) {
    auto lines = fixture_lines();
    lines.at(index) = replacement;
    return test::join_lines(lines);
}

// The fixture cut to its first count lines, for files that end early.
std::string first_lines(std::size_t count) {
    auto lines = fixture_lines();
    lines.resize(count);
    return test::join_lines(lines);
}

// Pins the indices that the refusal tables edit: 3 is the counts line, 21 the first point count
// (3), 41 the plane count and 44 the force count. If the fixture changes, this test fails first.
TEST(DataFileReader, FixtureLineIndicesAreAsTheTableAssumes) {
    const auto lines = fixture_lines();
    ASSERT_EQ(lines.size(), 48u);
    EXPECT_EQ(lines[3].substr(0, 5), " 9.81");
    EXPECT_EQ(lines[21], " 3 ");
    EXPECT_EQ(lines[41], " 2 ");
    EXPECT_EQ(lines[44], " 1 ");
}

TEST(DataFileReader, BadFilesAreRefusedAndTheProjectStaysAsItWas) {
    // content builds the file text when the case runs; in_message is a fragment the description
    // must contain.
    struct Case {
        const char* name;
        std::function<std::string()> content;
        int error_number;
        const char* in_message;
    };
    // Error numbers by cause: 62 for an early end, 9 for a count out of range, 13 for text where a
    // number stands, 6 for overflow, 5 for extents and codes. For example, " 9.81  50  1  1" gives
    // 50 + 1 = 51 layers with piezometric surfaces, and " 9.81  2  1  99" gives 2 + 99 = 101
    // materials. 40000 is beyond the two-byte range and 1E39 beyond the float range.
    const std::vector<Case> cases = {
        {"empty file", [] { return std::string(); }, 62, "line 1"},
        {"titles only", [] { return first_lines(3); }, 62, "Input past end of file"},
        {"ends inside the materials", [] { return first_lines(12); }, 62, "Input past end of file"},
        {"last line missing", [] { return first_lines(47); }, 62, "earthquake"},
        {"ends inside a line", [] { return first_lines(38) + " 35  50"; }, 62, "Input past end of file"},
        {"no layer", [] { return with_line(3, " 9.81  0  1  1"); }, 9, "line 4"},
        {"51 layers and piezometric surfaces", [] { return with_line(3, " 9.81  50  1  1"); }, 9,
         "piezometric surfaces"},
        {"101 materials", [] { return with_line(3, " 9.81  2  1  99"); }, 9, "discontinuities"},
        {"negative piezometric count", [] { return with_line(3, " 9.81  2 -1  1"); }, 9, "piezometric"},
        {"no grid column", [] { return with_line(5, " 0  6  2"); }, 9, "grid columns"},
        {"3001 grid rows", [] { return with_line(5, " 11  3001  2"); }, 9, "grid rows"},
        {"27 sections", [] { return with_line(5, " 11  6  27"); }, 9, "cross-sections"},
        {"negative sections", [] { return with_line(5, " 11  6 -1"); }, 9, "cross-sections"},
        {"302 points on a line", [] { return with_line(21, " 302 "); }, 9, "line 22"},
        {"101 wedge planes", [] { return with_line(41, " 101 "); }, 9, "wedge planes"},
        {"101 external forces", [] { return with_line(44, " 101 "); }, 9, "external forces"},
        {"text for a count", [] { return with_line(5, " eleven  6  2"); }, 13, "Type mismatch"},
        {"count beyond two bytes", [] { return with_line(5, " 40000  6  2"); }, 6, "Overflow"},
        {"number beyond four bytes", [] { return with_line(3, " 1E39  2  1  1"); }, 6, "Overflow"},
        // A grid of several lines spans a positive extent along each direction.
        {"reversed Y extent", [] { return with_line(4, " 100 , 0, 10 ,60"); }, 5, "Incorrect .GRD file"},
        {"empty Y extent", [] { return with_line(4, " 100 , 100, 10 ,60"); }, 5, "extent along Y"},
        {"reversed X extent", [] { return with_line(4, " 0 , 100, 60 ,10"); }, 5, "extent along X on line 5"},
        {"empty X extent", [] { return with_line(4, " 0 , 100, 10 ,10"); }, 5, "Incorrect .GRD file"},
        {"interpolation method 0", [] { return with_line(6, " 0             5.5          -3 "); }, 5,
         "interpolation method on line 7"},
        {"interpolation method 4", [] { return with_line(6, " 4             5.5          -3 "); }, 5, "is 4, where 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const auto path = dir / "bad.VEK";
        test::write_file(path, c.content());

        auto st = default_project();
        RecordedMainWindow window;
        RecordedPointer pointer;
        st->services.main_window = &window;
        st->services.pointer = &pointer;
        clear_data_set(*st);
        // The target is a cleared default project with window and pointer recorders and its file
        // path set to the bad file.
        st->data_file_path = path.string();

        const FileStatus r = read_data_file(*st, path);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error_number, c.error_number) << r.description;
        EXPECT_NE(r.description.find(c.in_message), std::string::npos) << r.description;
        // rfind from position 0 checks that the message begins with the framed error number.
        EXPECT_EQ(r.message().rfind("Error # " + std::to_string(c.error_number) + " occured: ", 0), 0u) << r.message();

        // The reset project is untouched: defaults, counts and arrays agree.
        EXPECT_EQ(st->project_title, "Project Title");
        EXPECT_EQ(st->material_names(1), "Material Name");
        EXPECT_EQ(st->layer_count, 1);
        EXPECT_EQ(st->surface_count, 2);
        EXPECT_EQ(st->grid_rows, 50);
        EXPECT_EQ(st->grid_cols, 50);
        EXPECT_EQ(st->section_count, 2);
        EXPECT_EQ(st->section_point_count(1, 1), 0);
        EXPECT_EQ(st->surface_elevation.rows(), 50);
        EXPECT_EQ(st->surface_elevation.surfaces(), 3);
        // After a refused read, the data menus stay disabled and the pointer is not left busy.
        EXPECT_FALSE(window.data_menus_enabled);
        EXPECT_FALSE(pointer.is_busy());

        // ... and usable: it saves and opens again.
        ASSERT_TRUE(write_data_file(*st, dir / "after.VEK").ok());
        auto back = reset_project();
        EXPECT_TRUE(read_data_file(*back, dir / "after.VEK").ok());
    }
}

// A code outside its field's codes is refused where it is read, naming the
// item, the line and the codes; the project read before stays whole. Type 0
// (not yet chosen) is read as it stands.
TEST(DataFileReader, CodesOutsideTheirFieldAreRefusedNamingItemAndLine) {
    const std::string types =
        "0 (not chosen), 1 (Coulomb), 2 (Anisotropic), 3 (Non-linear), 4 (Hard Layer) or 5 (Water)";
    const std::string methods = "0 (cross-section based), 1 (grid file) or 2 (constant depth)";
    const std::string modes = "0 (none), 1 (by Y-coordinate) or 2 (by depth)";
    struct Case {
        std::size_t index;
        const char* line;
        std::string message;
    };
    // Builds the exact description: the item, its 1-based line, the file name without folder, the
    // value as read and the allowed codes.
    const auto message = [](const std::string& what, int line, int value, const std::string& codes) {
        return "Invalid procedure call or argument: " + what + " on line " + std::to_string(line) + " of bad.VEK is " +
               std::to_string(value) + ", where " + codes + " can be held";
    };
    // Each index is 0-based and its message line is index + 1. The values include both int16
    // extremes, which fail the code range rather than overflowing.
    const std::vector<Case> cases = {
        {8, " 19.5  -1  5  5  32  32", message("the type of material 1", 9, -1, types)},
        {8, " 19.5  6  5  5  32  32", message("the type of material 1", 9, 6, types)},
        {8, "-19  99  5  5  32  32", message("the type of material 1", 9, 99, types)},
        {8, " 19.5  32767  5  5  32  32", message("the type of material 1", 9, 32767, types)},
        {11, " 24  -32768  0  0  90  90", message("the type of material 2", 12, -32768, types)},
        {14, " 20  7  0  0  0  0", message("the type of material 3", 15, 7, types)},
        {16, " -1  0  *.GRD", message("the input method of surface 1", 17, -1, methods)},
        {17, " 3  0  x.grd", message("the input method of surface 2", 18, 3, methods)},
        {19, " 9  0  *.GRD", message("the input method of surface 4", 20, 9, methods)},
        {46, "-1  75  0  50", message("the tension crack mode", 47, -1, modes)},
        {46, " 3  75  0  50", message("the tension crack mode", 47, 3, modes)},
        {46, " 7  75  0  50", message("the tension crack mode", 47, 7, modes)},
        {6, " 0  5.5  -3",
         message("the interpolation method", 7, 0, "1 (orthogonal), 2 (oblique) or 3 (axisymmetric)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto st = reset_project();
        // Each case first loads the quarry project into st and then reads the bad file into the
        // same State, so a refusal is checked against a loaded project, not defaults.
        ASSERT_TRUE(read_data_file(*st, kData / "quarry.VEK").ok());
        test::TempDir dir;
        test::write_file(dir / "bad.VEK", with_line(c.index, c.line));
        const FileStatus r = read_data_file(*st, dir / "bad.VEK");
        EXPECT_EQ(r.error_number, 5);
        // Exact equality, so the wording, the code lists and the file name in the message are all
        // fixed.
        EXPECT_EQ(r.description, c.message);
        // The project read before is as it was.
        EXPECT_EQ(st->project_title, "Quarry slope, north face");
        EXPECT_EQ(st->material_type(1), kCoulomb);
        EXPECT_EQ(st->material_type(2), kHardLayer);
        EXPECT_EQ(st->material_type(3), kNonLinear);
        EXPECT_EQ(st->material_unit_weight(1), 19.5f);
        EXPECT_EQ(st->surface_input_method(1), kInputCrossSections);
        EXPECT_EQ(st->surface_input_method(3), kInputConstantDepth);
        EXPECT_EQ(st->tension_crack_mode, kCrackAtY);
        EXPECT_EQ(st->interpolation_method, 2);
        EXPECT_EQ(st->grid_rows, 6);
        EXPECT_EQ(st->surface_elevation.rows(), 6);
    }
    // Every code of each field is read as it stands.
    for (int type = 0; type <= 5; ++type) {
        auto st = reset_project();
        test::TempDir dir;
        // The type replaces only the second number on material 1's first number line.
        test::write_file(dir / "t.VEK", with_line(8, " 19.5  " + std::to_string(type) + "  5  5  32  32"));
        ASSERT_TRUE(read_data_file(*st, dir / "t.VEK").ok()) << type;
        EXPECT_EQ(st->material_type(1), type);
    }
    for (int mode = 0; mode <= 2; ++mode) {
        auto st = reset_project();
        test::TempDir dir;
        test::write_file(dir / "t.VEK", with_line(46, " " + std::to_string(mode) + "  75  0  50"));
        ASSERT_TRUE(read_data_file(*st, dir / "t.VEK").ok()) << mode;
        EXPECT_EQ(st->tension_crack_mode, mode);
    }
}

// One row has no extent along X to speak of (the section files have X 1 to 1),
// one column none along Y.
TEST(DataFileReader, SingleLineGridNeedsNoExtentAlongIt) {
    // Each string is an extents line and a counts line separated by '|'. The first has 11 columns
    // over Y 1..1 and is refused with 5. The others have one row, so an empty (5..5) or reversed
    // (60..10) X extent is accepted.
    for (const char* lines : {" 1 , 1, 10 ,60|11 6 0", " 0 , 100, 5 ,5|11 1 0", " 0 , 100, 60 ,10|11 1 0"}) {
        SCOPED_TRACE(lines);
        const std::string text(lines);
        auto all = fixture_lines();
        all.at(4) = text.substr(0, text.find('|'));
        const std::string counts = text.substr(text.find('|') + 1);
        // The counts line sets 0 sections, so the section lines are dropped below to keep the rest
        // of the file in step.
        all.at(5) = counts;
        // No sections: drop their lines (lines 21 to 37 of the file).
        test::TempDir dir;
        const auto path = dir / "one.VEK";
        auto st = reset_project();
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (i < 20 || i >= 37) kept.push_back(all[i]);
        test::write_file(path, test::join_lines(kept));
        const FileStatus r = read_data_file(*st, path);
        if (counts == "11 6 0") {
            EXPECT_EQ(r.error_number, 5) << r.description;  // six rows over X 1 to 1
        } else {
            EXPECT_TRUE(r.ok()) << r.message();
            EXPECT_EQ(st->grid_rows, 1);
        }
    }
}

TEST(DataFileReader, RefusedFileLeavesALoadedProjectWhole) {
    // A read refused partway through, at the plane count, leaves the quarry project already
    // loaded, grid arrays included.
    auto st = reset_project();
    ASSERT_TRUE(read_data_file(*st, kData / "quarry.VEK").ok());
    test::TempDir dir;
    test::write_file(dir / "bad.VEK", with_line(41, " 101 "));
    EXPECT_EQ(read_data_file(*st, dir / "bad.VEK").error_number, 9);
    EXPECT_EQ(st->project_title, "Quarry slope, north face");
    EXPECT_EQ(st->plane_count, 2);
    EXPECT_EQ(st->grid_rows, 6);
    EXPECT_EQ(st->surface_elevation.rows(), 6);
}

TEST(DataFileReader, MissingFileIsError53) {
    auto st = default_project();
    test::TempDir dir;
    // An absent file fails with 53 and changes nothing in the project.
    const FileStatus r = read_data_file(*st, dir / "none.VEK");
    EXPECT_EQ(r.error_number, 53);
    EXPECT_EQ(st->project_title, "Project Title");
}

// ---- safe save -------------------------------------------------------------------

TEST(DataFileWriter, RefusedWriteLeavesTheOldFile) {
    struct Case {
        const char* name;
        std::function<void(State&)> spoil;
        int error_number;
    };
    // Each spoil leaves a project the writer refuses: 5 for text it cannot frame on a line, 9 for
    // counts out of range, 6 for values that are not finite.
    const std::vector<Case> cases = {
        {"grid-file name with a comma and a quotation mark", [](State& s) { s.surface_grd_file(1) = "a\"b, c.grd"; },
         5},
        {"title with a line break", [](State& s) { s.project_title = "two\r\nlines"; }, 5},
        {"material name with a line break", [](State& s) { s.material_names(1) = "a\nb"; }, 5},
        {"more points than a line holds", [](State& s) { s.section_point_count(1, 1) = 302; }, 9},
        {"no layer", [](State& s) { s.layer_count = 0; }, 9},
        {"an infinite value", [](State& s) { s.ellipsoid_radius = std::numeric_limits<float>::infinity(); }, 6},
        {"an undefined value", [](State& s) { s.section_x(2) = std::numeric_limits<float>::quiet_NaN(); }, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const auto path = dir / "p.VEK";
        // A known prior file, whose bytes a refused write must leave as they were.
        test::write_file(path, "the good file");
        auto st = default_project();
        c.spoil(*st);
        const FileStatus r = write_data_file(*st, path);
        EXPECT_EQ(r.error_number, c.error_number) << r.description;
        EXPECT_EQ(test::read_file(path), "the good file");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
                  1);  // no temporary file left behind
    }
}

TEST(DataFileWriter, MissingFolderIsReported) {
    auto st = default_project();
    test::TempDir dir;
    const FileStatus r = write_data_file(*st, dir / "no folder" / "p.VEK");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error_number, 76);
    // The writer reports 76 and does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "no folder"));
}

TEST(DataFileWriter, GridFileNamesReadBackWhole) {
    // A comma, a quotation mark, a leading or trailing blank or backslashes, each on its own,
    // survive a write and a read. The refused-write cases show that a comma together with a
    // quotation mark is refused.
    const std::vector<std::string> names = {"plain.grd",           "with, comma.grd",     " leading blank.grd",
                                            "trailing blank.grd ", "inner \"quote\".grd", "C:\\a b\\c.grd"};
    auto st = default_project();
    // With the default single layer, the writer derives 1 + 4 + 1 = 6 surfaces, one per name.
    st->piezo_surface_count = 4;
    st->surface_count = 6;
    for (std::size_t i = 0; i < names.size(); ++i) st->surface_grd_file(static_cast<int>(i) + 1) = names[i];
    test::TempDir dir;
    const FileStatus w = write_data_file(*st, dir / "p.VEK");
    ASSERT_TRUE(w.ok()) << w.message();
    auto back = reset_project();
    ASSERT_TRUE(read_data_file(*back, dir / "p.VEK").ok());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(back->surface_grd_file(static_cast<int>(i) + 1), names[i]);
}

TEST(FileStatus, MessageFramesNumberAndDescription) {
    EXPECT_EQ((FileStatus{53, "File not found"}).message(), "Error # 53 occured: File not found");
    // A default FileStatus is ok and frames no message.
    EXPECT_EQ(FileStatus{}.message(), "");
    EXPECT_TRUE(FileStatus{}.ok());
}

}  // namespace
}  // namespace vek
