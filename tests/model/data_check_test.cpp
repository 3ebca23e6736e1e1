/*
 * Exercises check_input_data, which fills input_error_count, input_error_messages and
 * input_error_fatal of a State. Each test builds a project that passes via sound_project, changes
 * one thing, runs the check and compares the whole ordered message list and the fatal flag. The
 * cases cover material strength by type, lines reaching the grid edges, unused piezometric
 * surfaces and discontinuities, non-finite values and physical bounds. Findings already in the
 * state are replaced on each call, so the same State can be checked again.
 */
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/data_check.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "surface_test_project.h"

namespace vek {
namespace {

using test::GridSpec;

// Two Coulomb layers and one piezometric surface (used by layer 2) on a 3-row grid
// over Y 0..10; every line spans the grid on both sections.
std::unique_ptr<State> sound_project(int rows = 3, int piezos = 1, int discontinuities = 0) {
    // With one row, the fourth GridSpec field drops from 10 to 0; the two-dimensional line case
    // uses that one-row project.
    auto st = test::make_project(2, piezos, GridSpec{rows, 3, 0, rows > 1 ? 10.0f : 0.0f, 0, 10}, discontinuities);
    // Materials are the two layers followed by the discontinuities, so material 3 is discontinuity
    // 1. Each gets the Coulomb values 20, 5 and 30, which pass every test.
    for (int m = 1; m <= 2 + discontinuities; ++m) {
        st->material_type(m) = kCoulomb;
        st->material_unit_weight(m) = 20;
        st->material_cohesion(m) = 5;
        st->material_friction_angle(m) = 30;
    }
    // A negative pore pressure names a piezometric surface by number, as the -1 and -2 cases show.
    // Here layer 2 uses surface 1; without this, surface 1 would draw an "is not associated"
    // warning.
    if (piezos > 0) st->material_pore_pressure(2) = -1;
    for (int s = 1; s <= 2; ++s)
        for (int k = 1; k <= 2 + piezos; ++k) test::set_line(*st, s, k, {{0, 1}, {10, 2}});
    // plane_count ends equal to discontinuities, and plane d names discontinuity d, so every
    // discontinuity is part of the sliding surface.
    for (int d = 1; d <= discontinuities; ++d) {
        st->plane_count = static_cast<std::int16_t>(d);
        st->plane_discontinuity(d) = static_cast<float>(d);
    }
    return st;
}

// Gathers messages 1..input_error_count, so each test compares the full list in order.
std::vector<std::string> messages(const State& st) {
    std::vector<std::string> out;
    for (int n = 1; n <= st.input_error_count; ++n) out.push_back(st.input_error_messages(n));
    return out;
}

// Stale findings (count 3, fatal set) must be cleared by the check.
TEST(DataCheck, SoundProjectHasNoFindings) {
    auto st = sound_project();
    st->input_error_count = 3;
    st->input_error_fatal = kTrue;
    check_input_data(*st);
    EXPECT_EQ(st->input_error_count, 0);
    EXPECT_EQ(st->input_error_fatal, kFalse);
}

// Each case changes one material of a project that has a discontinuity. The expected list is
// "properties incorrect!" repeated once per failed test. For example, a Coulomb layer with unit
// weight, cohesion and friction all 0 expects it twice, while friction 30 alone expects none. Any
// failure makes the result fatal. Per the case names, types 1 to 5 are Coulomb, anisotropic,
// non-linear, hard and water. Type 0 is checked as Coulomb, and any other code fails once.
TEST(DataCheck, MaterialTests) {
    struct Case {
        const char* name;
        int material;  // 1: a layer; 3: the discontinuity
        int type;
        // pore_pressure is either a ratio or minus a piezometric surface number. -0.5 and -1.5
        // fail for not naming a whole surface, and -2 fails because only surface 1 exists.
        float unit_weight, c, cv, phi, phiv, uniaxial, pore_pressure;
        int failures;
    };
    const Case cases[] = {
        {"Coulomb in order", 1, 1, 20, 5, 0, 30, 0, 0, 0, 0},
        {"Coulomb: unit weight, cohesion and friction 0", 1, 1, 0, 0, 0, 0, 0, 0, 0, 2},
        {"Coulomb: cohesion -1, friction 0 (signs only)", 1, 1, 20, -1, 0, 0, 0, 0, 0, 1},
        {"Coulomb: cohesion 0, friction -5 (signs only)", 1, 1, 20, 0, 0, -5, 0, 0, 0, 1},
        {"Coulomb: negative unit weight and cohesion", 1, 1, -1, -1, 0, 30, 0, 0, 0, 2},
        {"Coulomb: friction only", 1, 1, 20, 0, 0, 30, 0, 0, 0, 0},
        {"Water layer with unit weight 0", 1, 5, 0, 0, 0, 0, 0, 0, 0, 0},
        {"Hard layer with unit weight 0", 1, 4, 0, 0, 0, 0, 0, 0, 0, 0},
        {"discontinuity of type 1 without strength, unit weight 0", 3, 1, 0, 0, 0, 0, 0, 0, 0, 1},
        {"discontinuity of type 1 in order, unit weight 0", 3, 1, 0, 2, 0, 25, 0, 0, 0, 0},
        {"Anisotropic: cohesions 5 and 0, frictions 30 and 30", 1, 2, 20, 5, 0, 30, 30, 0, 0, 0},
        {"Anisotropic: cohesions 5 and 0, frictions 30 and 0", 1, 2, 20, 5, 0, 30, 0, 0, 0, 1},
        {"Anisotropic: both cohesions, no friction", 1, 2, 20, 5, 3, 0, 0, 0, 0, 0},
        {"Anisotropic: negative vertical friction", 1, 2, 20, 5, 5, 30, -1, 0, 0, 1},
        {"Anisotropic: unit weight 0", 1, 2, 0, 5, 5, 30, 30, 0, 0, 1},
        {"Non-linear: uniaxial strength 0", 1, 3, 20, 0, 0, 0, 0, 0, 0, 1},
        {"Non-linear: uniaxial strength 10", 1, 3, 20, 0, 0, 0, 0, 10, 0, 0},
        {"Non-linear: unit weight and uniaxial strength 0", 1, 3, 0, 0, 0, 0, 0, 0, 0, 2},
        {"pore pressure ratio 0.25", 1, 1, 20, 5, 0, 30, 0, 0, 0.25f, 0},
        {"piezometric surface 1 (exists)", 1, 1, 20, 5, 0, 30, 0, 0, -1, 0},
        {"piezometric surface 2 (the project has one)", 1, 1, 20, 5, 0, 30, 0, 0, -2, 1},
        {"piezometric surface -0.5 (no surface number)", 1, 1, 20, 5, 0, 30, 0, 0, -0.5f, 1},
        {"piezometric surface -1.5 (no surface number)", 1, 1, 20, 5, 0, 30, 0, 0, -1.5f, 1},
        {"discontinuity naming a missing surface", 3, 1, 0, 2, 0, 25, 0, 0, -3, 1},
        {"two tests and a missing surface", 1, 1, 0, 0, 0, 0, 0, 0, -2, 3},
        // A type not yet chosen is checked as Coulomb, unit weight included.
        {"type 0 in order", 1, 0, 20, 5, 0, 30, 0, 0, 0, 0},
        {"type 0: negative unit weight", 1, 0, -1e6f, 5, 0, 30, 0, 0, 0, 1},
        {"type 0: unit weight, cohesion and friction 0", 1, 0, 0, 0, 0, 0, 0, 0, 0, 2},
        {"type 0: negative cohesion", 1, 0, 20, -1, 0, 30, 0, 0, 0, 1},
        // A code no strength type has is refused whatever its values.
        {"type 6 in order", 1, 6, 20, 5, 0, 30, 0, 0, 0, 1},
        {"type -1 in order", 1, -1, 20, 5, 0, 30, 0, 0, 0, 1},
        {"type 99 with negative unit weight", 1, 99, -19, 5, 0, 30, 0, 0, 0, 1},
        {"discontinuity of type 32767", 3, 32767, 0, 2, 0, 25, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        auto st = sound_project(3, 1, 1);
        const int m = c.material;
        // The type field is 16-bit, which is why 32767 is the largest type tried.
        st->material_type(m) = static_cast<std::int16_t>(c.type);
        st->material_unit_weight(m) = c.unit_weight;
        st->material_cohesion(m) = c.c;
        st->material_cohesion_vertical(m) = c.cv;
        st->material_friction_angle(m) = c.phi;
        st->material_friction_angle_vertical(m) = c.phiv;
        st->material_uniaxial_strength(m) = c.uniaxial;
        st->material_pore_pressure(m) = c.pore_pressure;
        check_input_data(*st);
        const std::string text = "Material # " + std::to_string(m) + ": properties incorrect!";
        EXPECT_EQ(messages(*st), std::vector<std::string>(static_cast<std::size_t>(c.failures), text)) << c.name;
        EXPECT_EQ(st->input_error_fatal, c.failures > 0 ? kTrue : kFalse) << c.name;
    }
}

// Replaces one line on one section with the given points, or with none. The findings here are
// warnings, so fatal stays false. A one-row model does not need points on section 2. Surface 3,
// the piezometric line, is still named "layer 3" in the text.
TEST(DataCheck, LinesOnTheSections) {
    struct Case {
        const char* name;
        int rows;
        int section, surface;
        std::vector<std::pair<float, float>> line;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no points on section 2 of a three-dimensional model", 3, 2, 1, {}, {"No points in section  2, layer  1."}},
        {"no points on section 2 of a two-dimensional model", 1, 2, 1, {}, {}},
        {"starts and ends inside the grid",
         3,
         1,
         2,
         {{1, 5}, {9, 5}},
         {"Layer  2 in section  1 does not extend to left boundary.",
          "Layer  2 in section  1 does not extend to right boundary."}},
        {"starts before and ends after the grid", 3, 1, 2, {{-1, 5}, {11, 5}}, {}},
        {"starts inside the grid",
         3,
         2,
         1,
         {{0.5f, 5}, {10, 5}},
         {"Layer  1 in section  2 does not extend to left boundary."}},
        {"piezometric surface without points on section 1", 3, 1, 3, {}, {"No points in section  1, layer  3."}},
    };
    for (const Case& c : cases) {
        auto st = sound_project(c.rows);
        // The count is zeroed first, so an empty point list leaves the line with no points.
        st->section_point_count(c.section, c.surface) = 0;
        if (!c.line.empty()) {
            int m = 0;
            for (const auto& [y, z] : c.line) {
                ++m;
                st->section_point_y(c.section, m, c.surface) = y;
                st->section_point_z(c.section, m, c.surface) = z;
            }
            st->section_point_count(c.section, c.surface) = static_cast<std::int16_t>(m);
        }
        check_input_data(*st);
        EXPECT_EQ(messages(*st), c.expected) << c.name;
        EXPECT_EQ(st->input_error_fatal, kFalse) << c.name;
    }
}

// Lines entered from a grid file or by constant depth are not checked for section points. Neither
// is surface 4, the sliding surface in this project.
TEST(DataCheck, OnlyCrossSectionBasedLayerAndPiezometricLinesAreExamined) {
    auto st = sound_project();
    st->section_point_count(1, 1) = 0;
    st->surface_input_method(1) = kInputGridFile;  // grid file
    st->section_point_count(2, 3) = 0;
    st->surface_input_method(3) = kInputConstantDepth;  // constant depth
    st->section_point_count(1, 4) = 0;                  // the sliding surface
    check_input_data(*st);
    EXPECT_EQ(st->input_error_count, 0);
}

// Plane 1 names discontinuity 2, leaving discontinuity 1 unused, and no material uses surface 2.
// Both warnings appear, the surface's first, and neither is fatal.
TEST(DataCheck, UnusedPiezometricSurfacesAndDiscontinuitiesAreWarnings) {
    auto st = sound_project(3, 2, 2);
    st->plane_count = 1;
    st->plane_discontinuity(1) = 2;
    check_input_data(*st);
    EXPECT_EQ(messages(*st), (std::vector<std::string>{
                                 "Piezo Surface # 2 is not associated with any material or discontinuity.",
                                 "Discontinuity # 1 is not associated with any part of the sliding surface.",
                             }));
    EXPECT_EQ(st->input_error_fatal, kFalse);

    // With no planes both discontinuities are unused. Material 3, discontinuity 1, now uses
    // surface 2, so that surface's warning disappears.
    st->plane_count = 0;
    st->material_pore_pressure(3) = -2;  // a discontinuity uses surface 2
    check_input_data(*st);
    EXPECT_EQ(messages(*st), (std::vector<std::string>{
                                 "Discontinuity # 1 is not associated with any part of the sliding surface.",
                                 "Discontinuity # 2 is not associated with any part of the sliding surface.",
                             }));
}

// Findings come in this order: materials, section points, piezometric surfaces, discontinuities.
// Freeing surface 1 and zeroing layer 2's unit weight gives one fatal finding among three
// warnings, and the result is fatal.
TEST(DataCheck, FindingsInTheirOrder) {
    auto st = sound_project(3, 1, 1);
    st->plane_count = 0;
    st->material_pore_pressure(2) = 0;
    st->material_unit_weight(2) = 0;
    st->section_point_count(2, 1) = 0;
    check_input_data(*st);
    EXPECT_EQ(messages(*st), (std::vector<std::string>{
                                 "Material # 2: properties incorrect!",
                                 "No points in section  2, layer  1.",
                                 "Piezo Surface # 1 is not associated with any material or discontinuity.",
                                 "Discontinuity # 1 is not associated with any part of the sliding surface.",
                             }));
    EXPECT_EQ(st->input_error_fatal, kTrue);
}

// A value beyond what a 4-byte float holds (an infinity) or a NaN anywhere in
// the project is a fatal finding that names where it lies; nothing else is
// reported for a project sound but for it.
TEST(DataCheck, EveryNonFiniteValueIsAFatalErrorNamingItsPlace) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::function<void(State&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {[&](State& st) { st.water_unit_weight = inf; }, "The unit weight of water is not a finite number!"},
        {[&](State& st) { st.grid_xmax = nan; }, "The greatest X of the grid is not a finite number!"},
        {[&](State& st) { st.material_cohesion(2) = nan; }, "The cohesion of material # 2 is not a finite number!"},
        {[&](State& st) { st.material_unit_weight(1) = inf; },
         "The unit weight of material # 1 is not a finite number!"},
        {[&](State& st) { st.section_point_z(2, 2, 3) = inf; },
         "The Z of point 2 of line 3 in section 2 is not a finite number!"},
        {[&](State& st) { st.section_point_y(1, 1, 1) = -inf; },
         "The Y of point 1 of line 1 in section 1 is not a finite number!"},
        {[&](State& st) { st.section_x(2) = inf; }, "The X of section 2 is not a finite number!"},
        {[&](State& st) { st.surface_elevation.row(2, 3)[2] = inf; },
         "The elevation of surface 2 at grid row 3, column 2 is not a finite number!"},
        {[&](State& st) { st.base_z = -inf; }, "The base elevation is not a finite number!"},
        {[&](State& st) { st.ellipsoid_radius = inf; }, "The radius of the ellipsoid is not a finite number!"},
        {[&](State& st) { st.grid_search_lower_right_z = nan; },
         "The lower right Z of the grid search is not a finite number!"},
        {[&](State& st) { st.auto_search_centre_spacing = inf; },
         "The centre spacing of the automatic search is not a finite number!"},
        {[&](State& st) {
             // The force count is raised to 2 so that force 2 lies within the forces that are
             // checked.
             st.external_force_count = 2;
             st.external_force_vertical_component(2) = -inf;
         },
         "The vertical component of external force 2 is not a finite number!"},
        {[&](State& st) { st.plane_dip(1) = nan; }, "The dip of wedge plane 1 is not a finite number!"},
        {[&](State& st) { st.tension_crack_depth = inf; }, "The depth of the tension crack is not a finite number!"},
        {[&](State& st) { st.earthquake_acceleration = nan; }, "The earthquake acceleration is not a finite number!"},
    };
    for (const Case& c : cases) {
        auto st = sound_project(3, 1, 1);
        check_input_data(*st);
        ASSERT_EQ(st->input_error_count, 0) << c.message;
        c.spoil(*st);
        check_input_data(*st);
        EXPECT_EQ(messages(*st), (std::vector<std::string>{c.message}));
        EXPECT_EQ(st->input_error_fatal, kTrue) << c.message;
    }
}

// Several bad nodes of one surface on the grid give one finding: the first.
TEST(DataCheck, ANonFiniteSurfaceOnTheGridIsReportedOnceAtItsFirstNode) {
    // Rows 2 and 3 of surface 3 are all infinite, yet one message names row 2, column 1. The scan
    // reports each surface at its first bad node only.
    auto st = sound_project(3, 1);
    for (int i = 2; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) st->surface_elevation.row(3, i)[j] = std::numeric_limits<float>::infinity();
    check_input_data(*st);
    EXPECT_EQ(messages(*st),
              (std::vector<std::string>{"The elevation of surface 3 at grid row 2, column 1 is not a finite number!"}));
}

// Values no soil, rock or load can have are fatal findings naming the material
// or discontinuity and the value; values on the bounds pass. The project is
// sound but for the one value (two layers, a piezometric surface, a
// discontinuity: material 3 is discontinuity 1).
TEST(DataCheck, ValuesBeyondPhysicalBoundsAreFatalAndNameTheirPlace) {
    struct Case {
        const char* name;
        std::function<void(State&)> set;
        std::vector<std::string> expected;  // empty: the value passes
    };
    // Shared tail of the friction-angle messages. The bounds 0 and 90 both pass.
    const std::string phi_range = " is out of range (0 to 90 degrees)!";
    // Values are printed as given, 3.4E+38 in exponent form. Negative Coulomb cohesion or friction
    // gives only "properties incorrect!", but the vertical values and non-linear layers get range
    // messages. Crack water is checked only when a crack mode is set, and crack depth only by
    // depth. A discontinuity's unit weight is not checked, and it is named "Discontinuity # 1",
    // not material 3.
    const Case cases[] = {
        {"friction angle 90 (a hard layer's)", [](State& st) { st.material_friction_angle(1) = 90; }, {}},
        {"friction angle 90.01",
         [](State& st) { st.material_friction_angle(1) = 90.01f; },
         {"Material # 1: the friction angle 90.01" + phi_range}},
        {"friction angle 225 (a slip for 22.5)",
         [](State& st) { st.material_friction_angle(2) = 225; },
         {"Material # 2: the friction angle 225" + phi_range}},
        {"friction angle 0 with cohesion", [](State& st) { st.material_friction_angle(1) = 0; }, {}},
        {"Coulomb friction angle -0.01: the sign test alone",
         [](State& st) { st.material_friction_angle(1) = -0.01f; },
         {"Material # 1: properties incorrect!"}},
        {"discontinuity's friction angle 91",
         [](State& st) { st.material_friction_angle(3) = 91; },
         {"Discontinuity # 1: the friction angle 91" + phi_range}},
        {"vertical friction angle 90.01 of a Coulomb layer",
         [](State& st) { st.material_friction_angle_vertical(1) = 90.01f; },
         {"Material # 1: the vertical friction angle 90.01" + phi_range}},
        {"vertical friction angle -0.01 of a Coulomb layer",
         [](State& st) { st.material_friction_angle_vertical(1) = -0.01f; },
         {"Material # 1: the vertical friction angle -0.01" + phi_range}},
        {"anisotropic vertical friction angle 90",
         [](State& st) {
             st.material_type(1) = kAnisotropic;
             st.material_cohesion_vertical(1) = 5;
             st.material_friction_angle_vertical(1) = 90;
         },
         {}},
        {"anisotropic vertical friction angle 135",
         [](State& st) {
             st.material_type(1) = kAnisotropic;
             st.material_cohesion_vertical(1) = 5;
             st.material_friction_angle_vertical(1) = 135;
         },
         {"Material # 1: the vertical friction angle 135" + phi_range}},
        {"hard layer at 90",
         [](State& st) {
             st.material_type(1) = kHardLayer;
             st.material_friction_angle(1) = 90;
         },
         {}},
        {"hard layer at 90.5",
         [](State& st) {
             st.material_type(1) = kHardLayer;
             st.material_friction_angle(1) = 90.5f;
         },
         {"Material # 1: the friction angle 90.5" + phi_range}},
        {"non-linear layer with friction angle -1 (no sign test of its own)",
         [](State& st) {
             st.material_type(1) = kNonLinear;
             st.material_uniaxial_strength(1) = 10;
             st.material_friction_angle(1) = -1;
         },
         {"Material # 1: the friction angle -1" + phi_range}},
        {"non-linear layer with cohesion -0.01",
         [](State& st) {
             st.material_type(1) = kNonLinear;
             st.material_uniaxial_strength(1) = 10;
             st.material_cohesion(1) = -0.01f;
         },
         {"Material # 1: the cohesion -0.01 is out of range (0 or more)!"}},
        {"Coulomb vertical cohesion -0.01",
         [](State& st) { st.material_cohesion_vertical(2) = -0.01f; },
         {"Material # 2: the vertical cohesion -0.01 is out of range (0 or more)!"}},
        {"Coulomb cohesion -0.01: the sign test alone",
         [](State& st) { st.material_cohesion(2) = -0.01f; },
         {"Material # 2: properties incorrect!"}},
        {"water layer with unit weight 0",
         [](State& st) {
             st.material_type(1) = kWater;
             st.material_unit_weight(1) = 0;
         },
         {}},
        {"water layer with unit weight -0.01",
         [](State& st) {
             st.material_type(1) = kWater;
             st.material_unit_weight(1) = -0.01f;
         },
         {"Material # 1: the unit weight -0.01 is out of range (0 or more)!"}},
        {"discontinuity's unit weight -5 (it has none)", [](State& st) { st.material_unit_weight(3) = -5; }, {}},
        {"pore pressure ratio 1", [](State& st) { st.material_pore_pressure(1) = 1; }, {}},
        {"pore pressure ratio 1.01",
         [](State& st) { st.material_pore_pressure(1) = 1.01f; },
         {"Material # 1: the pore pressure ratio 1.01 is out of range (0 to 1)!"}},
        {"discontinuity's pore pressure ratio 2.5",
         [](State& st) { st.material_pore_pressure(3) = 2.5f; },
         {"Discontinuity # 1: the pore pressure ratio 2.5 is out of range (0 to 1)!"}},
        {"unit weight of water 0", [](State& st) { st.water_unit_weight = 0; }, {}},
        {"unit weight of water -9.81",
         [](State& st) { st.water_unit_weight = -9.81f; },
         {"The unit weight of water -9.81 is out of range (0 or more)!"}},
        {"earthquake acceleration 5", [](State& st) { st.earthquake_acceleration = 5; }, {}},
        {"earthquake acceleration 5.01",
         [](State& st) { st.earthquake_acceleration = 5.01f; },
         {"The earthquake acceleration 5.01 is out of range (0 to 5)!"}},
        {"earthquake acceleration 3.4E+38",
         [](State& st) { st.earthquake_acceleration = 3.4e38f; },
         {"The earthquake acceleration 3.4E+38 is out of range (0 to 5)!"}},
        {"earthquake acceleration 0", [](State& st) { st.earthquake_acceleration = 0; }, {}},
        {"earthquake acceleration -0.01",
         [](State& st) { st.earthquake_acceleration = -0.01f; },
         {"The earthquake acceleration -0.01 is out of range (0 to 5)!"}},
        {"crack water 100 percent",
         [](State& st) {
             st.tension_crack_mode = kCrackAtY;
             st.tension_crack_water_percent = 100;
         },
         {}},
        {"crack water 100.1 percent",
         [](State& st) {
             st.tension_crack_mode = kCrackAtY;
             st.tension_crack_water_percent = 100.1f;
         },
         {"The water in the tension crack 100.1 is out of range (0 to 100 percent)!"}},
        {"crack water -0.1 percent, crack by depth",
         [](State& st) {
             st.tension_crack_mode = kCrackByDepth;
             st.tension_crack_water_percent = -0.1f;
         },
         {"The water in the tension crack -0.1 is out of range (0 to 100 percent)!"}},
        {"crack water 150 percent without a crack",
         [](State& st) {
             st.tension_crack_mode = kCrackNone;
             st.tension_crack_water_percent = 150;
         },
         {}},
        {"crack depth -0.01",
         [](State& st) {
             st.tension_crack_mode = kCrackByDepth;
             st.tension_crack_depth = -0.01f;
         },
         {"The depth of the tension crack -0.01 is out of range (0 or more)!"}},
        {"crack depth 0", [](State& st) { st.tension_crack_mode = kCrackByDepth; }, {}},
        {"crack depth -3 with the crack by its Y",
         [](State& st) {
             st.tension_crack_mode = kCrackAtY;
             st.tension_crack_depth = -3;
         },
         {}},
    };
    // A fresh project per case. The result is fatal exactly when any message is expected.
    for (const Case& c : cases) {
        auto st = sound_project(3, 1, 1);
        c.set(*st);
        check_input_data(*st);
        EXPECT_EQ(messages(*st), c.expected) << c.name;
        EXPECT_EQ(st->input_error_fatal, c.expected.empty() ? kFalse : kTrue) << c.name;
    }
}

}  // namespace
}  // namespace vek
