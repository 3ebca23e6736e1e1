/*
 * Tests read_brv_file, which imports a project in the older BRV text layout into State. One test
 * checks the old_dam.BRV fixture field by field. The others feed the reader variants of that
 * fixture, made by editing its lines by index, or hand-built text, through a temporary file.
 * FixtureLineIndicesAreAsTheVariantsAssume pins those indices, so a change to the fixture fails
 * there first. A refused file must give the stated error number and message and leave the reset
 * project and the window as they were; a read project must save and reload in the current VEK
 * layout.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/data_file.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_file_fixtures.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/pointer.h"
#include "support/test_support.h"

namespace vek {
namespace {

using test::reset_project;

// Folder of the test data files, given to the build as VEK_TEST_DATA.
const std::filesystem::path kData = VEK_TEST_DATA;

TEST(BrvFileReader, OldDamFixtureFieldByField) {
    auto st = reset_project();
    RecordedMainWindow window;
    RecordedPointer pointer;
    // Set true beforehand so the test can see the reader turn the solve menu off.
    window.solve_menu_enabled = true;
    st->services.main_window = &window;
    st->services.pointer = &pointer;
    const FileStatus r = read_brv_file(*st, kData / "old_dam.BRV");
    ASSERT_TRUE(r.ok()) << r.message();

    EXPECT_EQ(st->project_title, "Old dam, downstream slope");
    EXPECT_EQ(st->data_set_title, "Case 1969");
    EXPECT_EQ(st->input_by, "T. Author");
    EXPECT_EQ(st->axisymmetric_axis_x, 12.5f);
    EXPECT_EQ(st->axisymmetric_axis_y, -4.0f);
    EXPECT_EQ(st->water_unit_weight, 62.4f);
    EXPECT_EQ(st->layer_count, 2);
    EXPECT_EQ(st->piezo_surface_count, 0);
    EXPECT_EQ(st->discontinuity_count, 1);
    EXPECT_EQ(st->material_count, 3);
    EXPECT_EQ(st->layer_piezo_count, 2);
    EXPECT_EQ(st->surface_count, 3);

    // First Y 10, spacings 2 along Y and 5 along X, 21 columns and 11 rows:
    // X runs 0..(11 - 1) * 5 = 50, Y runs 10..(21 - 1) * 2 + 10 = 50.
    EXPECT_EQ(st->grid_cols, 21);
    EXPECT_EQ(st->grid_rows, 11);
    EXPECT_EQ(st->grid_xmin, 0.0f);
    EXPECT_EQ(st->grid_xmax, 50.0f);
    EXPECT_EQ(st->grid_ymin, 10.0f);
    EXPECT_EQ(st->grid_ymax, 50.0f);
    EXPECT_EQ(st->grid_dx, 5.0f);
    EXPECT_EQ(st->grid_dy, 2.0f);
    // Two cross-sections: the third number on the grid line " 21  11  2".
    EXPECT_EQ(st->section_count, 2);

    // Coulomb: its own six values; the non-linear ones stay 0.
    EXPECT_EQ(st->material_names(1), "Clay");
    // Materials, sections, surfaces and points are all numbered from 1.
    EXPECT_EQ(st->material_unit_weight(1), 120.0f);
    EXPECT_EQ(st->material_type(1), kCoulomb);
    EXPECT_EQ(st->material_cohesion(1), 200.0f);
    EXPECT_EQ(st->material_cohesion_vertical(1), 150.0f);
    EXPECT_EQ(st->material_friction_angle(1), 28.0f);
    EXPECT_EQ(st->material_friction_angle_vertical(1), 26.0f);
    EXPECT_EQ(st->material_pore_pressure(1), 0.2f);
    EXPECT_EQ(st->material_bbar(1), 0.0f);
    EXPECT_EQ(st->material_coefficient_a(1), 0.0f);
    EXPECT_EQ(st->material_uniaxial_strength(1), 0.0f);
    // Non-linear: the coefficients; cohesion and friction stay 0.
    EXPECT_EQ(st->material_names(2), "Weak rock");
    EXPECT_EQ(st->material_type(2), kNonLinear);
    EXPECT_EQ(st->material_unit_weight(2), 140.0f);
    EXPECT_EQ(st->material_coefficient_a(2), 2.5f);
    EXPECT_EQ(st->material_coefficient_b(2), 0.6f);
    EXPECT_EQ(st->material_uniaxial_strength(2), 1000.0f);
    EXPECT_EQ(st->material_coefficient_d(2), 0.05f);
    EXPECT_EQ(st->material_pore_pressure(2), -1.0f);
    EXPECT_EQ(st->material_bbar(2), 0.3f);
    EXPECT_EQ(st->material_cohesion(2), 0.0f);
    EXPECT_EQ(st->material_friction_angle(2), 0.0f);
    EXPECT_EQ(st->material_names(3), "Shear zone");
    EXPECT_EQ(st->material_friction_angle(3), 12.0f);

    // Sections: the sliding surface (3) had no points on section 1 and takes the
    // ground line (2) there; on section 2 it keeps its own.
    EXPECT_EQ(st->section_x(1), 0.0f);
    EXPECT_EQ(st->section_x(2), 50.0f);
    // Surface 2 is the ground line and surface 3 the sliding surface; both have 3 points on
    // section 1 because 3 copied 2.
    ASSERT_EQ(st->section_point_count(1, 2), 3);
    ASSERT_EQ(st->section_point_count(1, 3), 3);
    const float ground_y[] = {0, 50, 100}, ground_z[] = {60, 55, 35};
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(st->section_point_y(1, p, 3), ground_y[p - 1]);
        EXPECT_EQ(st->section_point_z(1, p, 3), ground_z[p - 1]);
    }
    ASSERT_EQ(st->section_point_count(2, 3), 2);
    EXPECT_EQ(st->section_point_y(2, 1, 3), 20.0f);
    EXPECT_EQ(st->section_point_z(2, 2, 3), 30.0f);
    // The list after the sliding surface is kept and not used.
    ASSERT_EQ(st->section_point_count(1, 4), 1);
    EXPECT_EQ(st->section_point_y(1, 1, 4), 5.0f);
    EXPECT_EQ(st->section_point_count(2, 4), 0);

    EXPECT_EQ(st->tension_crack_y, 45.0f);
    // The crack position is read even though the mode says there is no crack.
    EXPECT_EQ(st->tension_crack_mode, kCrackNone);
    EXPECT_EQ(st->ellipsoid_aspect_ratio, 2.0f);
    EXPECT_EQ(st->ellipsoid_centre_x, 25.0f);
    EXPECT_EQ(st->ellipsoid_centre_y, 40.0f);
    EXPECT_EQ(st->ellipsoid_centre_z, 90.0f);
    EXPECT_EQ(st->tangent_plane_elevation, 20.0f);
    // The radius is 0 while the centre, aspect ratio and tangent plane elevation are set.
    EXPECT_EQ(st->ellipsoid_radius, 0.0f);
    EXPECT_EQ(st->earthquake_acceleration, 0.1f);
    ASSERT_EQ(st->external_force_count, 1);
    EXPECT_EQ(st->external_force_horizontal_component(1), 500.0f);
    EXPECT_EQ(st->external_force_vertical_component(1), -200.0f);
    EXPECT_EQ(st->external_force_point_x(1), 25.0f);
    EXPECT_EQ(st->external_force_point_y(1), 60.0f);
    EXPECT_EQ(st->external_force_point_z(1), 55.0f);
    ASSERT_EQ(st->plane_count, 1);
    EXPECT_EQ(st->plane_x(1), 25.0f);
    EXPECT_EQ(st->plane_y(1), 30.0f);
    EXPECT_EQ(st->plane_z(1), 40.0f);
    EXPECT_EQ(st->plane_discontinuity(1), 1.0f);
    EXPECT_EQ(st->plane_dip(1), 35.0f);
    EXPECT_EQ(st->plane_dip_direction(1), 180.0f);

    // Fields the older layout lacks keep their defaults.
    EXPECT_EQ(st->interpolation_method, 1);
    EXPECT_EQ(st->base_z, 0.0f);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(st->surface_input_method(k), kInputCrossSections);
        EXPECT_EQ(st->surface_grd_file(k), "");
    }
    // No sliding surface counts as defined after import, even though surface 3 has section points.
    EXPECT_EQ(st->sliding_surface_defined, kFalse);

    // Every surface is filled from its sections (orthogonal interpolation).
    // Ground at node (1, 1), X 0, Y 10: on section 1, 60 + 10 * (55 - 60) / 50 = 59.
    // At node (6, 1), X 25: halfway to section 2's 58 + 10 * (33 - 58) / 100 = 55.5.
    // At node (11, 21), X 50, Y 50: on section 2, 58 + 50 * (33 - 58) / 100 = 45.5.
    EXPECT_NEAR(st->surface_elevation(1, 1, 2), 59.0, 1e-4);
    // 57.25 is the mean of 59 and 55.5, since X 25 lies halfway between the sections at X 0 and X
    // 50.
    EXPECT_NEAR(st->surface_elevation(6, 1, 2), 57.25, 1e-4);
    EXPECT_NEAR(st->surface_elevation(11, 21, 2), 45.5, 1e-4);
    // The sliding surface took the ground line on section 1.
    EXPECT_NEAR(st->surface_elevation(1, 1, 3), 59.0, 1e-4);

    // A successful read turns the solve menu off and the data menus on, refreshes the 3D menus
    // exactly once and leaves the pointer idle.
    EXPECT_FALSE(window.solve_menu_enabled);
    EXPECT_TRUE(window.data_menus_enabled);
    EXPECT_EQ(window.update_3d_menus_calls, 1);
    EXPECT_FALSE(pointer.is_busy());
}

// ---- variants of the fixture ------------------------------------------------------

std::vector<std::string> brv_lines() { return test::file_lines(kData / "old_dam.BRV"); }

// Line indices of the fixture used below.
constexpr std::size_t kFlagLine = 3, kCountsLine = 5, kGridLine = 7, kFirstPointCount = 19;
constexpr std::size_t kExtraList1 = 27, kSlidingOn2 = 36, kExtraList2 = 39, kForceLine = 41;
constexpr std::size_t kPlaneLine = 45, kTableFirst = 48, kListsLine = 50, kFirstList = 51;

// Guards the constants above: if the fixture gains or loses a line, this fails with the text
// found, before the variants edit the wrong lines.
TEST(BrvFileReader, FixtureLineIndicesAreAsTheVariantsAssume) {
    const auto l = brv_lines();
    ASSERT_EQ(l.size(), 54u);
    EXPECT_EQ(l[kFlagLine], " 1  0 -1");
    EXPECT_EQ(l[kCountsLine], " 62.4  2  0  1");
    EXPECT_EQ(l[kGridLine], " 21  11  2");
    EXPECT_EQ(l[kFirstPointCount], " 2");
    EXPECT_EQ(l[kExtraList1], " 1");
    EXPECT_EQ(l[kSlidingOn2], " 2");
    EXPECT_EQ(l[kExtraList2], " 0");
    EXPECT_EQ(l[kForceLine], " .1  1");
    EXPECT_EQ(l[kPlaneLine], " 0  1  2");
    EXPECT_EQ(l[kTableFirst], " 1  2  3  4  5");
    EXPECT_EQ(l[kListsLine], " 0  0  0  0  0  0  0  0  3");
    EXPECT_EQ(l[kFirstList], " 1.5  2.5");
}

// Edits applied to the fixture's lines, from the last index down.
using Edit = std::function<void(std::vector<std::string>&)>;

// Edits run in the order given, each on the result of the one before. Listing them from the
// highest index down means an erase never shifts a line that a later edit points at, as with
// erase(39, 1) before erase(27, 2).
std::string edited(const std::vector<Edit>& edits) {
    auto lines = brv_lines();
    for (const auto& e : edits) e(lines);
    return test::join_lines(lines);
}

// text replaces the whole element and may itself hold CR LF pairs, which join_lines writes out as
// more lines; at throws std::out_of_range for an index past the end.
Edit set(std::size_t index, std::string text) {
    return [=](std::vector<std::string>& l) { l.at(index) = text; };
}
// Removes count lines starting at from; from + count must not exceed the number of lines.
Edit erase(std::size_t from, std::size_t count) {
    return [=](std::vector<std::string>& l) {
        l.erase(l.begin() + static_cast<std::ptrdiff_t>(from), l.begin() + static_cast<std::ptrdiff_t>(from + count));
    };
}

// Each call writes to t.BRV in a fresh temporary folder, which is why refusal messages name t.BRV.
FileStatus read_text_as_brv(State& st, const std::string& text) {
    test::TempDir dir;
    test::write_file(dir / "t.BRV", text);
    return read_brv_file(st, dir / "t.BRV");
}

// The third flag value -1 in the fixture adds a list after the sliding surface on each section.
// With 0 those lists go: the count 1 and its point line at indices 27 and 28, and the count 0 at
// index 39.
TEST(BrvFileReader, WithoutTheFlagEachSectionHoldsNsLists) {
    auto st = reset_project();
    const FileStatus r =
        read_text_as_brv(*st, edited({erase(kExtraList2, 1), erase(kExtraList1, 2), set(kFlagLine, " 1  0  0")}));
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(st->section_point_count(1, 3), 3);  // ground line again
    EXPECT_EQ(st->section_point_count(2, 3), 2);
    // With the extra lists gone, section 1 holds no points for list 4.
    EXPECT_EQ(st->section_point_count(1, 4), 0);
    EXPECT_EQ(st->tension_crack_y, 45.0f);  // the groups after the sections are where they should be
    EXPECT_EQ(st->plane_dip_direction(1), 180.0f);
}

// Section 2's sliding-surface count becomes 0 and its two point lines go, so that section also
// copies the ground line; the check below then holds for both sections.
TEST(BrvFileReader, SlidingSurfaceWithoutPointsTakesTheGroundEverywhere) {
    auto st = reset_project();
    const FileStatus r = read_text_as_brv(*st, edited({erase(kSlidingOn2 + 1, 2), set(kSlidingOn2, " 0")}));
    ASSERT_TRUE(r.ok()) << r.message();
    for (int s = 1; s <= 2; ++s) {
        ASSERT_EQ(st->section_point_count(s, 3), st->section_point_count(s, 2)) << s;
        for (int p = 1; p <= st->section_point_count(s, 2); ++p) {
            EXPECT_EQ(st->section_point_y(s, p, 3), st->section_point_y(s, p, 2));
            EXPECT_EQ(st->section_point_z(s, p, 3), st->section_point_z(s, p, 2));
        }
    }
}

// With one row there is no extent along X: xmin and xmax are both 0 and dx becomes 1 instead of
// the file's 5, while dy keeps 2.
TEST(BrvFileReader, OneRowGivesZeroExtentAndUnitSpacing) {
    auto st = reset_project();
    RecordedMainWindow window;
    st->services.main_window = &window;
    const FileStatus r = read_text_as_brv(*st, edited({set(kGridLine, " 21  1  2")}));
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(st->grid_rows, 1);
    EXPECT_EQ(st->grid_xmin, 0.0f);
    EXPECT_EQ(st->grid_xmax, 0.0f);
    EXPECT_EQ(st->grid_dx, 1.0f);
    EXPECT_EQ(st->grid_dy, 2.0f);
    EXPECT_EQ(st->surface_elevation.rows(), 1);
    // The 3D menus are still refreshed once for the one-row grid.
    EXPECT_EQ(window.update_3d_menus_calls, 1);
}

// With one column, Y stays at its first value 10 and dy becomes 1 in place of 2.
TEST(BrvFileReader, OneColumnGivesUnitSpacingAlongY) {
    auto st = reset_project();
    const FileStatus r = read_text_as_brv(*st, edited({set(kGridLine, " 1  11  2")}));
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(st->grid_ymin, 10.0f);
    EXPECT_EQ(st->grid_ymax, 10.0f);
    EXPECT_EQ(st->grid_dy, 1.0f);
}

TEST(BrvFileReader, DroppedTableAndLists) {
    // No table entries: the two table lines go.
    auto st = reset_project();
    // The third value on the plane line counts the table entries; setting it to 0 and erasing the
    // two table lines keeps the file consistent.
    FileStatus r = read_text_as_brv(*st, edited({erase(kTableFirst, 2), set(kPlaneLine, " 0  1  0")}));
    EXPECT_TRUE(r.ok()) << r.message();
    // A first list of length 0 stands for two values: with only one there, the
    // reads run one item further and the file ends too soon.
    st = reset_project();
    r = read_text_as_brv(*st, edited({set(kFirstList, " 1.5")}));
    // 62 goes with the message "Input past end of file", as in the refused cases below.
    EXPECT_EQ(r.error_number, 62) << r.description;
}

// NS = 51 with the list after the sliding surface: that list has no room in the
// section arrays and is read and dropped.
TEST(BrvFileReader, ListAfterTheLargestSurfaceCountIsDropped) {
    // Index 3 holds the flags with -1, index 5 water 9.81 and 50 layers, and index 7 a grid of 3
    // columns, 2 rows and 1 section; 50 materials M1 to M50 with the same values follow.
    std::string t = "T\r\nD\r\nA\r\n 0 0 -1\r\n 0 0 0\r\n 9.81 50 0 0\r\n 0 0 1 0 1\r\n 3 2 1\r\n 0 0\r\n";
    for (int m = 1; m <= 50; ++m) t += "M" + std::to_string(m) + "\r\n 20 1\r\n 1 1 30 30 0 0\r\n";
    t += " 0\r\n";
    // Section 1 gets 50 two-point lists: list k has points (0, k) and (2, k).
    for (int k = 1; k <= 50; ++k) t += " 2\r\n 0 " + std::to_string(k) + "\r\n 2 " + std::to_string(k) + "\r\n";
    t += " 0\r\n";          // sliding surface: none, takes the ground line
    t += " 1\r\n 7 7\r\n";  // list 52
    t += " 0 1 0 0 0 0\r\n 0 0\r\nF\r\nU\r\n 0 0 0\r\nT\r\n 0 0 0 0 0 0 0 1 0\r\n 0\r\n 0 0 0 0 0\r\n";
    auto st = reset_project();
    const FileStatus r = read_text_as_brv(*st, t);
    ASSERT_TRUE(r.ok()) << r.message();
    // 50 layers and no piezometric surfaces give the 51 surfaces expected.
    EXPECT_EQ(st->surface_count, 51);
    EXPECT_EQ(st->section_point_count(1, 51), 2);
    // The empty sliding list took list 50's points, whose second point is (2, 50), hence z 50.
    EXPECT_EQ(st->section_point_z(1, 2, 51), 50.0f);
    EXPECT_EQ(st->material_names(50), "M50");
}

TEST(BrvFileReader, BadFilesAreRefusedAndTheProjectStaysAsItWas) {
    // Each case gives the error number and a piece of text the description must contain.
    struct Case {
        const char* name;
        std::string content;
        int error_number;
        const char* in_message;
    };
    const std::vector<Case> cases = {
        {"empty", "", 62, "line 1"},
        {"ends after the sections", edited({[](auto& l) { l.resize(40); }}), 62, "Input past end of file"},
        {"no layer", edited({set(kCountsLine, " 62.4  0  0  1")}), 9, "layers"},
        {"52 surfaces", edited({set(kCountsLine, " 62.4  2  49  1")}), 9, "piezometric"},
        {"3001 columns", edited({set(kGridLine, " 3001  11  2")}), 9, "grid columns"},
        {"27 sections", edited({set(kGridLine, " 21  11  27")}), 9, "cross-sections"},
        {"302 points", edited({set(kFirstPointCount, " 302")}), 9, "points"},
        {"101 forces", edited({set(kForceLine, " .1  101")}), 9, "external forces"},
        {"101 planes", edited({set(kPlaneLine, " 0  101  2")}), 9, "wedge planes"},
        {"11 table entries", edited({set(kPlaneLine, " 0  1  11")}), 9, "table"},
        {"11 values in a list", edited({set(kListsLine, " 0 0 0 0 0 0 0 11 3")}), 9, "list"},
        {"text for a count", edited({set(kCountsLine, " 62.4  two  0  1")}), 13, "Type mismatch"},
        {"count beyond two bytes", edited({set(kGridLine, " 21  99999  2")}), 6, "Overflow"},
        // A material type no strength type has, named with its line.
        {"material type 6", edited({set(10, " 120  6")}), 5,
         "the type of material 1 on line 11 of t.BRV is 6, where 0"},
        {"material type -1", edited({set(16, " 125 -1")}), 5, "the type of material 3 on line 17 of t.BRV is -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto st = reset_project();
        RecordedMainWindow window;
        window.solve_menu_enabled = true;
        st->services.main_window = &window;
        const FileStatus r = read_text_as_brv(*st, c.content);
        EXPECT_EQ(r.error_number, c.error_number) << r.description;
        EXPECT_NE(r.description.find(c.in_message), std::string::npos) << r.description;
        // All of these are the reset project's values, so nothing from the bad file reached the
        // state.
        EXPECT_EQ(st->project_title, "Project Title");
        EXPECT_EQ(st->water_unit_weight, 9.81f);
        EXPECT_EQ(st->layer_count, 1);
        EXPECT_EQ(st->grid_rows, 50);
        EXPECT_EQ(st->grid_cols, 50);
        EXPECT_EQ(st->surface_elevation.rows(), 50);
        EXPECT_EQ(st->surface_elevation.surfaces(), 3);
        EXPECT_TRUE(window.solve_menu_enabled);  // nothing asked of the window
        EXPECT_FALSE(window.data_menus_enabled);
        test::TempDir dir;
        // The untouched project still writes out in the current layout.
        EXPECT_TRUE(write_data_file(*st, dir / "after.VEK").ok());
    }
}

// The spacings stand on the line before the counts: first Y 10, spacing 2 along
// Y, 5 along X, for 21 columns and 11 rows. A spacing that is not above 0
// along an axis of more than one grid line is refused, naming it and its line;
// along an axis of one line it is not used (the spacing there is 1).
TEST(BrvFileReader, SpacingNotAboveZeroIsRefusedNamingItAndItsLine) {
    constexpr std::size_t kSpacingLine = kGridLine - 1;
    struct Case {
        const char* name;
        const char* spacings;
        const char* counts;
        const char* message;  // "" for a file read
    };
    const Case cases[] = {
        {"-1 along X", " 10  0  2  0 -1", " 21  11  2",
         "the grid spacing along X on line 7 of t.BRV is -1, where a grid of 11 rows needs a spacing above 0"},
        {"0 along X", " 10  0  2  0  0", " 21  11  2", "the grid spacing along X on line 7 of t.BRV is 0, where"},
        {"-2.5 along Y", " 10  0 -2.5  0  5", " 21  11  2",
         "the grid spacing along Y on line 7 of t.BRV is -2.5, where a grid of 21 columns needs a spacing above 0"},
        {"0 along Y", " 10  0  0  0  5", " 21  11  2", "the grid spacing along Y on line 7 of t.BRV is 0, where"},
        {"spacings on lines of their own", " 10\r\n 0\r\n 2\r\n 0\r\n-1", " 21  11  2",
         "the grid spacing along X on line 11 of t.BRV is -1"},
        {"-1 along X, one row", " 10  0  2  0 -1", " 21  1  2", ""},
        {"0 along Y, one column", " 10  0  0  0  5", " 1  11  2", ""},
        {"the fixture's own", " 10  0  2  0  5", " 21  11  2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto st = reset_project();
        RecordedMainWindow window;
        st->services.main_window = &window;
        const FileStatus r = read_text_as_brv(*st, edited({set(kGridLine, c.counts), set(kSpacingLine, c.spacings)}));
        // An empty message marks a file that must read; its spacings must then be above 0, because
        // an axis of one line takes 1.
        if (*c.message == '\0') {
            ASSERT_TRUE(r.ok()) << r.message();
            EXPECT_GT(st->grid_dx, 0.0f);
            EXPECT_GT(st->grid_dy, 0.0f);
            continue;
        }
        EXPECT_EQ(r.error_number, 5) << r.description;
        EXPECT_NE(r.description.find(c.message), std::string::npos) << r.description;
        // The project in memory is the reset one still.
        EXPECT_EQ(st->project_title, "Project Title");
        EXPECT_EQ(st->grid_rows, 50);
        // The reset grid's spacing, compared exactly with the same float expression 100 / 49.
        EXPECT_EQ(st->grid_dx, 100.0f / 49.0f);
        EXPECT_FALSE(window.data_menus_enabled);
    }
}

// The older file of a slope whose spacing along X is -1 (kept as it came):
// refused, and the project as it was.
TEST(BrvFileReader, OlderFileWithANegativeSpacingIsRefused) {
    auto st = reset_project();
    // The file is read from the data folder as it is, so its own name appears in the message.
    const FileStatus r = read_brv_file(*st, kData / "older_negative_spacing.BRV");
    EXPECT_EQ(r.error_number, 5);
    EXPECT_NE(r.description.find("the grid spacing along X on line 7 of older_negative_spacing.BRV is -1"),
              std::string::npos)
        << r.description;
    EXPECT_EQ(st->project_title, "Project Title");
}

// Reads the fixture, writes it as VEK, reads that into a second reset project and checks that
// values from each part of the import survive.
TEST(BrvFileReader, ConvertedProjectSavesInTheCurrentLayout) {
    auto st = reset_project();
    ASSERT_TRUE(read_brv_file(*st, kData / "old_dam.BRV").ok());
    test::TempDir dir;
    ASSERT_TRUE(write_data_file(*st, dir / "old_dam.VEK").ok());
    auto back = reset_project();
    ASSERT_TRUE(read_data_file(*back, dir / "old_dam.VEK").ok());
    EXPECT_EQ(back->grid_xmax, 50.0f);
    EXPECT_EQ(back->grid_ymax, 50.0f);
    EXPECT_EQ(back->grid_dx, 5.0f);
    EXPECT_EQ(back->grid_dy, 2.0f);
    EXPECT_EQ(back->material_coefficient_a(2), 2.5f);
    EXPECT_EQ(back->section_point_count(1, 3), 3);
    EXPECT_EQ(back->tension_crack_y, 45.0f);
}

}  // namespace
}  // namespace vek
