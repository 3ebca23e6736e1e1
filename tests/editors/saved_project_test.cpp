// After every kind of record move, saving and reopening the project gives the
// same project, and the solver the same factor of safety for the same surfaces.
#include <cmath>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "analysis/command_line.h"
#include "editor_fixtures.h"
#include "editors/section_positions.h"
#include "editors/surface_tables.h"
#include "model/data_file.h"
#include "model/project_codes.h"
#include "model/surface_records.h"
#include "platform/scripted_dialogs.h"
#include "support/test_support.h"

namespace vek {
namespace {

// Writes the state to path and reads it back into a fresh State that set_default_data has primed
// first, so any field the file does not carry keeps its default rather than garbage. Both statuses
// are checked with EXPECT, not ASSERT, so a failed write or read is reported and the half-read
// copy is still returned for comparison.
std::unique_ptr<State> saved_and_read(State& st, const std::filesystem::path& path) {
    const FileStatus written = write_data_file(st, path);
    EXPECT_TRUE(written.ok()) << written.message();
    auto back = std::make_unique<State>();
    set_default_data(*back);
    const FileStatus read = read_data_file(*back, path);
    EXPECT_TRUE(read.ok()) << read.message();
    return back;
}

// Compares the counts, each section's X and the signatures of every surface and material record
// that test::records_of builds. The material count is not compared directly: unequal material
// lists already make the signature vectors differ.
void expect_same_project(const State& a, const State& b) {
    EXPECT_EQ(a.layer_count, b.layer_count);
    EXPECT_EQ(a.piezo_surface_count, b.piezo_surface_count);
    EXPECT_EQ(a.discontinuity_count, b.discontinuity_count);
    EXPECT_EQ(a.surface_count, b.surface_count);
    EXPECT_EQ(a.section_count, b.section_count);
    for (int s = 1; s <= a.section_count; ++s) EXPECT_EQ(a.section_x(s), b.section_x(s)) << "section " << s;
    const test::Records ra = test::records_of(a, false), rb = test::records_of(b, false);
    EXPECT_EQ(ra.surfaces, rb.surfaces);
    EXPECT_EQ(ra.materials, rb.materials);
}

// One parameter of the suite: name becomes the test's suffix through the naming lambda of the
// instantiation, and run makes the edit on the labelled project.
struct Change {
    const char* name;
    std::function<void(State&)> run;
};

class SavedProject : public ::testing::TestWithParam<Change> {};

// The project starts as labelled_project(3, 2, 2). The edit runs with scripted dialogs attached,
// so any message it raises must have been scripted.
TEST_P(SavedProject, ReopensAsItWasAfterTheChange) {
    test::TempDir dir;
    auto st = test::labelled_project(3, 2, 2);
    ScriptedDialogs dialogs;
    st->services.dialogs = &dialogs;
    GetParam().run(*st);
    dialogs.verify();
    // The services are reset before saving, so writing and reading run with no dialogs attached
    // and the comparison depends only on the stored data.
    st->services = Services{};
    auto back = saved_and_read(*st, dir / "changed.VEK");
    expect_same_project(*st, *back);
}

// Insertion at layer_count + 1 puts the new layer on top, above every existing layer. Each lambda
// asserts its own outcome, so a refused move fails inside run rather than later at the comparison.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfChange, SavedProject,
    ::testing::Values(Change{"LayerInserted", [](State& st) { ASSERT_TRUE(insert_layer(st, 2)); }},
                      Change{"LayerAddedOnTop", [](State& st) { ASSERT_TRUE(insert_layer(st, st.layer_count + 1)); }},
                      Change{"LayerDeleted", [](State& st) { ASSERT_TRUE(delete_layer(st, 1)); }},
                      Change{"PiezometricSurfaceAdded", [](State& st) { ASSERT_TRUE(add_piezo_surface(st)); }},
                      Change{"PiezometricSurfaceDeleted", [](State& st) { ASSERT_TRUE(delete_piezo_surface(st, 1)); }},
                      Change{"SectionInsertedAndPlaced",
                             [](State& st) {
                                 // Row 2 gets a blank section at X 0, and typing 5 places it
                                 // between section 1 and the old section 2, so Continue accepts
                                 // the order and closes. Three sections become 4.
                                 SectionPositionsTable t(st);
                                 t.load();
                                 t.click_row(2);
                                 t.insert_section();
                                 t.edit_changed("5");
                                 t.continue_chain();
                                 ASSERT_TRUE(t.closed());
                                 ASSERT_EQ(st.section_count, 4);
                             }},
                      Change{"SectionDeletedThenCancelled",
                             [](State& st) {
                                 // Deleting row 2 takes a section out for good, leaving 2. Add
                                 // appends a blank one, which Cancel takes back, so 2 remain.
                                 SectionPositionsTable t(st);
                                 t.load();
                                 t.click_row(2);
                                 t.delete_section();
                                 t.add_section();
                                 t.cancel();
                                 ASSERT_EQ(st.section_count, 2);
                             }},
                      Change{"LayerWindowAddThenCancel",
                             [](State& st) {
                                 // In the layer window the added layer and its typed name survive
                                 // Cancel: afterwards the project has 4 layers and material 4 is
                                 // named "Fill".
                                 LayerSurfacesTable t(st);
                                 t.load();
                                 t.shown();
                                 t.add_layer();
                                 t.edit_changed("Fill");
                                 t.cancel();
                                 ASSERT_EQ(st.layer_count, 4);
                                 ASSERT_EQ(st.material_names(4), "Fill");
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the same factor of safety ----

// One row of 121 columns 0.5 apart, the ground at 10 up to Y 20 rising to 30
// at Y 40; Coulomb soil under a water table (a piezometric surface on the
// sections) and the circle of radius 25 about (Y 30, Z 40) as the stored
// ellipsoid.
std::unique_ptr<State> slope() {
    auto st = std::make_unique<State>();
    set_default_data(*st);
    st->project_title = "Slope";
    st->data_set_title = "record moves";
    st->input_by = "test";
    st->layer_count = 1;
    st->piezo_surface_count = 1;
    st->discontinuity_count = 0;
    st->material_count = 1;
    // One layer plus one piezometric surface gives 2 here, and the sliding surface makes it 3
    // surfaces in all.
    st->layer_piezo_count = 2;
    st->surface_count = 3;
    // GridSpec fields run rows, columns, X from, X to, Y from, Y to. One row with X 0 to 0 makes
    // the grid two-dimensional, and Y from 0 to 60 over 121 columns gives the 60 / 120 = 0.5
    // spacing.
    test::set_grid(*st, test::GridSpec{1, 121, 0, 0, 0, 60});
    st->material_names(1) = "Soil";
    st->material_type(1) = kCoulomb;
    st->material_unit_weight(1) = 19;
    st->material_cohesion(1) = 8;
    st->material_cohesion_vertical(1) = 8;
    st->material_friction_angle(1) = 28;
    st->material_friction_angle_vertical(1) = 28;
    st->material_pore_pressure(1) = -1;  // piezometric surface 1
    st->section_count = 2;
    st->section_x(1) = 0;
    st->section_x(2) = 1;
    for (int s = 1; s <= 2; ++s) {
        // Points are given as (Y, Z). Surface 1 is the ground surface, and surface 2, the water
        // table, runs 1 to 8 below it, so the soil is partly submerged.
        test::set_line(*st, s, 1, {{0, 10}, {20, 10}, {40, 30}, {60, 30}});
        test::set_line(*st, s, 2, {{0, 9}, {20, 9.5f}, {40, 22}, {60, 22}});
    }
    // An aspect ratio of 1 makes the ellipsoid a sphere. Its lowest point is at Z 40 − 25 = 15,
    // the same as the tangent plane elevation.
    st->ellipsoid_centre_x = 0;
    st->ellipsoid_centre_y = 30;
    st->ellipsoid_centre_z = 40;
    st->tangent_plane_elevation = 15;
    st->ellipsoid_aspect_ratio = 1;
    st->ellipsoid_radius = 25;
    return st;
}

// Runs the solver's command line in this process with argc 4 and captures its standard output and
// error. The factor of safety is taken from the first output line that begins with
// "factor_of_safety ".
std::string factor_of_safety(const std::filesystem::path& file, const char* method) {
    const std::string path = file.string();
    const char* argv[] = {"vek-solve", path.c_str(), "--method", method};
    std::ostringstream out, err;
    const int status = run_solve_command(4, argv, out, err);
    EXPECT_EQ(status, 0) << out.str() << err.str();
    std::istringstream in(out.str());
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("factor_of_safety ", 0) == 0) return line.substr(17);
    // An empty result means no such line was printed, which the caller asserts against.
    return "";
}

// The comparison is between the printed strings, so both files must give the same digits, not
// merely close values.
TEST(SavedProject, TheSolverGivesTheSameFactorOfSafetyAfterMovesThatKeepTheSurfaces) {
    test::TempDir dir;
    auto st = slope();
    // The before file is written from the untouched slope, so both files are solved from the same
    // starting project.
    ASSERT_TRUE(write_data_file(*st, dir / "before.VEK").ok());
    // A layer put in below and taken out again, a second piezometric surface
    // added in front of the sliding surface, and the first one's copy deleted:
    // the same ground, water and sliding surface under other indexes for a while.
    ASSERT_TRUE(insert_layer(*st, 1));
    // Trace: inserting layer 1 pushes the soil to layer 2. Adding a piezometric surface puts it at
    // surface 4, ahead of the sliding surface, which becomes 5. Deleting layer 1 leaves soil 1,
    // piezometric 1 and 2 at surfaces 2 and 3, and sliding surface 4.
    ASSERT_TRUE(add_piezo_surface(*st));
    ASSERT_TRUE(delete_layer(*st, 1));
    copy_surface_record(*st, 2, 3);  // piezometric 2 = piezometric 1
    // The soil is pointed at piezometric surface 2, the copy. Deleting surface 1 then leaves no
    // material using it, and renumbers the soil's reference from −2 to −1.
    st->material_pore_pressure(1) = -2;
    ASSERT_TRUE(delete_piezo_surface(*st, 1));  // the soil follows surface 2, now 1
    EXPECT_EQ(st->material_pore_pressure(1), -1.0f);
    ASSERT_TRUE(write_data_file(*st, dir / "after.VEK").ok());
    // Greater than 0.5 is a check that each method produced a real result before the two files are
    // compared.
    for (const char* method : {"bishop", "spencer"}) {
        const std::string before = factor_of_safety(dir / "before.VEK", method);
        ASSERT_FALSE(before.empty());
        EXPECT_GT(std::stod(before), 0.5) << method;
        EXPECT_EQ(factor_of_safety(dir / "after.VEK", method), before) << method;
    }
}

}  // namespace
}  // namespace vek
